// The library's own resources: strings, bitmaps, icons and cursors in the calling thread's
// language (see Language.h), falling back to English where a language lacks one.
//
// Image handles belong to the caller: release a bitmap with Corvella_DeleteBitmap and an
// icon or cursor with Corvella_DestroyIcon. Releasing null, a handle twice, or a pointer the
// library did not hand out does nothing.
#pragma once

#include <cstddef>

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

// A product's own images (a splash bitmap, the icon of its dialogs), from a file or from memory:
// PNG, SVG, or any other format the desktop's image readers know, found from the content. They
// are released like the library's own. Null when the file cannot be read, the data is no image
// (or a larger one than 8192 pixels a side), or pixels is negative.
//
// A bitmap at the image's own size (an SVG at the size it gives itself).
CORVELLA_API HBITMAP Corvella_LoadBitmapFromFile(const char* path);
CORVELLA_API HBITMAP Corvella_LoadBitmapFromData(const void* data, std::size_t size);
// An icon scaled to pixels x pixels (0: the image's own size), its hot spot in the middle.
CORVELLA_API HICON Corvella_LoadIconFromFile(const char* path, int pixels);
CORVELLA_API HICON Corvella_LoadIconFromData(const void* data, std::size_t size, int pixels);

CORVELLA_API void Corvella_DeleteBitmap(HBITMAP bitmap);
CORVELLA_API void Corvella_DestroyIcon(HICON icon);

// The pixels of a live handle, valid until the handle is released; null otherwise.
CORVELLA_API const QImage* Corvella_GetBitmapImage(HBITMAP bitmap);
// The pixels of a live icon or cursor and its hot spot (the centre for icons); null otherwise.
CORVELLA_API const QImage* Corvella_GetIconImage(HICON icon, int* hotspotX, int* hotspotY);
