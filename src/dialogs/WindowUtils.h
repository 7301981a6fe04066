// Window utilities of the dialogs: texts and class names, captions, bringing a window to the
// front, moving and sizing, scaling pictures for large fonts, fonts, and the event pump.
// Every function accepts a null window and then does nothing (or returns the empty value).
#pragma once

#include <QFont>

#include "corvella/CStr.h"
#include "framework/UiApplication.h"
#include "framework/WinDefs.h"

// The window's text (a top-level window's title, a control's caption or contents).
CStr GetWindowTextStr(HWND window);
// The window's class in the design's names: "#32770" for dialogs, "Static" for labels and
// pictures, "Button" for buttons, check boxes, radio buttons and group boxes, "Edit",
// "ListBox", "ComboBox", "msctls_progress32", "msctls_updown32" (spin boxes); a control that
// names its own class in the property "windowClass" gets that; any other widget its Qt class.
CStr GetClassNameStr(HWND window);
// The window's rectangle (frame included) in its parent's client coordinates; screen
// coordinates for a top-level window. All zero for null.
void GetChildRect(HWND window, RECT* rect);
// Caption formatting: an empty title changes nothing; a caption holding "%s" gets the title in
// its place ("About %s" becomes "About " and the title); an empty caption becomes the title; any
// other caption stays. The title is inserted as it is, never read as a format.
void SetCaption(HWND window, const CStr& title);
// Shows the window normally (restoring it from minimised), raises it above its siblings,
// activates it and gives it the keyboard focus.
void ForceForeground(HWND window);
// Moves the window's top-left corner (frame included) to x, y; the size stays.
void MoveWindowTo(HWND window, int x, int y);
// Gives the window the outer size cx x cy (frame included); the position stays.
void SetWindowSize(HWND window, int cx, int cy);
// The top-left corner of the window rectangle (frame included) in screen coordinates.
void GetWindowPos(HWND window, POINT* point);
// With large fonts (either dialog pixel ratio above or below 100), every picture static of the
// window (a label showing a pixmap, or marked with the property "picture") takes its size times
// the ratios / 100 and stretches its picture to it.
void ScalePictureControls(HWND window);
// Gives every control of the window (not the window itself, nor windows of their own such as
// menus) the font.
void SetFontRecursive(HWND window, const QFont& font);
// A font of the face at height pixels (negative: the character height, positive: the cell
// height, which is taken as the same here; 0 keeps the default size), weight 0 to 1000 (400
// normal, 700 bold; 0 normal), italic and underlined as asked.
QFont MakeFont(const char* face, int height, int weight, BOOL italic, BOOL underline);

// Shows bitmap number bitmapId of the library's resources in the picture control named
// objectName of window (a template's bitmap static without ID); nothing when either is missing.
void ShowResourceBitmap(HWND window, const char* objectName, int bitmapId);

// Centres the window (frame included) on the available area of its screen (the primary screen
// when it has none). A window system that places windows itself (Wayland) may ignore it.
void CenterOnScreen(HWND window);
