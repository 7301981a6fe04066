// The arithmetic behind the dialog scaling ratios, apart from the fonts and screens it is fed
// with, so that any resolution and font can be checked.
#pragma once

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
int DialogPixelRatioX(int clientX, DialogBaseUnits window, DialogBaseUnits standard);
int DialogPixelRatioY(int clientY, DialogBaseUnits window, DialogBaseUnits standard);
