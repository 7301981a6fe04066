// The control that has the focus when a dialog opens. A dialog for entering text starts in its
// first field; any other starts on its default button. A check box (ticked by a habitual Space)
// or a destructive choice never starts with the focus.
#pragma once

class QWidget;

// Set to true on a button (in its template) whose click destroys or discards something: it is
// never the starting focus, even as the default button.
inline constexpr char kDestructiveChoiceProperty[] = "destructiveChoice";

// The control of window that should start with the focus. chosen is the control the dialog's
// own code gave the focus (null when none): it is kept unless the rule forbids it. Returns the
// first editable text field in tab order when there is one; else the default push button;
// else the first push button in tab order. Controls that are hidden or disabled never count;
// null when nothing fits.
QWidget* StartingFocus(QWidget* window, QWidget* chosen);

// Whether control may never start with the focus: a check box, a radio button or a button
// marked as a destructive choice.
bool IsBarredFromStartingFocus(const QWidget* control);
