// Bitmap skins for dialog windows: a bitmap drawn as the window's background, with the
// labels, check boxes and radio buttons over it transparent. All state lives in properties of
// the window (prefix "BitmapDialog_", see WindowProps.h) and ends with it:
//
//   "BitmapDialog_Active"            1 while skinning is on
//   "BitmapDialog_hBitmapNew"        a bitmap handed in and not yet prepared (0 once prepared)
//   "BitmapDialog_hBitmap"           the bitmap prepared
//   "BitmapDialog_hDCBitmap"         the prepared picture (the bitmap stretched to the client
//                                    area), a QPixmap* owned by the skin
//   "BitmapDialog_Mode"              1: the window takes the bitmap's size; other values keep
//                                    the window's size and stretch the bitmap
//   "BitmapDialog_DefaultWindowProc" the skin installed on the window (its event filter)
//
// The bitmap handle stays the caller's; the skin reads its pixels when it prepares them.
#pragma once

#include <QBrush>

#include "corvella/Resources.h"
#include "framework/WinDefs.h"

class QPainter;

// Installs the skin on window once; further calls do nothing. Nothing is drawn until a bitmap
// is set.
void BitmapDialog_Subclass(HWND window);
// Turns skinning on with bitmap in mode. In mode 1 the window's client area becomes the
// bitmap's size times the dialog pixel ratios / 100 (fixed; the frame is added around it).
// The whole window is repainted.
void BitmapDialog_SetBitmap(HWND window, HBITMAP bitmap, int mode);
// Prepares a bitmap handed in (stretching it to the client area) and paints the prepared skin
// at (0, 0) in the client size. FALSE when nothing is prepared (no bitmap, or its handle was
// released before it could be read): the window's own background shows then.
BOOL BitmapDialog_Paint(HWND window, QPainter* painter);
// The background of control: for type CTLCOLOR_STATIC while skinning is on and a control of
// the class "Static" or "Button" (GetClassNameStr), no brush (the skin shows through);
// otherwise defaultBrush.
QBrush BitmapDialog_CtlColor(HWND window, const QBrush& defaultBrush, HWND control, int type);

// The control type the colour query names for control (CTLCOLOR_STATIC for labels, check
// boxes, radio buttons and group boxes, CTLCOLOR_BTN for push buttons, CTLCOLOR_EDIT,
// CTLCOLOR_LISTBOX, CTLCOLOR_DLG for the window itself).
int CtlColorType(HWND control);
// Gives control the background brush: none makes it transparent, any other fills it.
void ApplyControlBrush(HWND control, const QBrush& brush);
