// Keeps a dialog window within the available area of its screen. A dialog whose texts would
// make it taller than the area shows its tallest wrapped text in a scrolling pane that takes
// the height left over, so the rest of the dialog (its buttons above all) stays in view.
#pragma once

class QRect;
class QWidget;

// Moves the tallest wrapped text label of window into a scrolling pane when the window (with
// its frame) is taller than area, and lets the window's layout settle. Returns whether the
// window fits area afterwards; a window without such a text, or one too tall for other
// reasons, is left as it is.
bool FitWindowToScreen(QWidget* window, const QRect& area);
