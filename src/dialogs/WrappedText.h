// Sizing of wrapped texts in the standard dialogs, whose layouts fit the window to its
// contents: a text label gets the width at which its text reads well, and the layout then gives
// it the height the wrapped lines need.
#pragma once

class QFont;
class QString;
class QWidget;

// Gives a word-wrapping label a fixed width: that of its longest line, at least about 30 and
// at most about 60 average characters (and never more than two thirds of the screen), widened
// towards the screen's width for a line that cannot break (a long path). Any other widget is
// left alone.
void FitWrappedText(QWidget* label);

// The widest line of text (line breaks included) wrapped at width in font, as a label wraps it:
// wider than width when a line cannot break.
int WidestWrappedLine(const QString& text, const QFont& font, int width);
