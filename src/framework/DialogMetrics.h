// The arithmetic behind the dialog scaling ratios and dialog units, apart from the fonts and
// screens it is fed with, so that any resolution and font can be checked; WindowBaseUnits
// measures the font of a window.
#pragma once

class QWidget;

// A font's dialog base units: the average width of a latin letter and the height of a line,
// in pixels (each scaled by the same factor when measured against another resolution).
struct DialogBaseUnits {
  long x = 0;
  long y = 0;
};

// The dialog scaling of a client area of clientX x clientY pixels in percent, when its dialog
// font has base units window and the standard font has standard: a client extent given in
// dialog units is mapped to pixels with the window's units (rounded to the nearest pixel), and
// the mapped extent is compared with what the standard font's 1.5 x 1.625 pixels per dialog
// unit would give, truncated to a whole percent. An empty client area is measured as 1000
// pixels; units of 0 give 100.
// The base units of window's font on the screen (the application's font for null).
DialogBaseUnits WindowBaseUnits(QWidget* window);
// A horizontal extent of x dialog units in pixels (x * units.x / 4), and a vertical one of y
// dialog units (y * units.y / 8), rounded to the nearest pixel.
int DialogUnitsToPixelsX(int x, DialogBaseUnits units);
int DialogUnitsToPixelsY(int y, DialogBaseUnits units);

int DialogPixelRatioX(int clientX, DialogBaseUnits window, DialogBaseUnits standard);
int DialogPixelRatioY(int clientY, DialogBaseUnits window, DialogBaseUnits standard);
