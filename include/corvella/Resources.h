// The library's own resources: strings, bitmaps, icons and cursors in the calling thread's
// language (see Language.h), falling back to English where a language lacks one.
//
// Image handles belong to the caller: release a bitmap with Corvella_DeleteBitmap and an
// icon or cursor with Corvella_DestroyIcon. Releasing null, a handle twice, or a pointer the
// library did not hand out does nothing.
#pragma once

#include "corvella/CStr.h"
#include "corvella/CorvellaExport.h"

class QImage;
class CorvellaBitmap;
class CorvellaIcon;
using HBITMAP = CorvellaBitmap*;
using HICON = CorvellaIcon*;

// String id of the string table; the empty text when there is no such string.
CORVELLA_API CStr Corvella_LoadString(int id);
// Bitmap id at its own size; null when there is none. Only the low 16 bits of id count.
CORVELLA_API HBITMAP Corvella_LoadBitmap(int id);
// Icon id at 32 x 32 pixels; null when there is none. Only the low 16 bits of id count.
CORVELLA_API HICON Corvella_LoadIcon(int id);
// Icon id at 16 x 16 pixels; null when there is none. Only the low 16 bits of id count.
CORVELLA_API HICON Corvella_LoadIconSmall(int id);
// Cursor id (an icon with a hot spot); null when there is none. Only the low 16 bits count.
CORVELLA_API HICON Corvella_LoadCursor(int id);

CORVELLA_API void Corvella_DeleteBitmap(HBITMAP bitmap);
CORVELLA_API void Corvella_DestroyIcon(HICON icon);

// The pixels of a live handle, valid until the handle is released; null otherwise.
CORVELLA_API const QImage* Corvella_GetBitmapImage(HBITMAP bitmap);
// The pixels of a live icon or cursor and its hot spot (the centre for icons); null otherwise.
CORVELLA_API const QImage* Corvella_GetIconImage(HICON icon, int* hotspotX, int* hotspotY);
