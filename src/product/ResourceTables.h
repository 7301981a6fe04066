// Layout of the resource tables that corvella-rc generates from resources/.
#pragma once

#include <cstddef>

namespace corvella_rc {

struct StringEntry {
  int id;
  const char* text;  // UTF-8
};

struct StringTable {
  const char* language;  // "EN", "DE", ... in language index order
  const StringEntry* entries;  // ascending by id
  int count;
};

// A text of a dialog template: key is a control's numeric ID, a widget's object name, or
// "caption" for the window title. Every language lists the keys in English's order.
struct DialogTextEntry {
  int templateId;
  const char* key;
  const char* text;  // UTF-8
};

struct DialogTextTable {
  const char* language;
  const DialogTextEntry* entries;
  int count;
};

enum class ImageKind { Bitmap = 0, Icon = 1, Cursor = 2 };
enum class ImageFormat { Svg, Png };

struct ImageEntry {
  ImageKind kind;
  int id;
  int language;  // language index, or -1 when the image serves every language
  ImageFormat format;
  int hotspotX;  // cursor hot spot in source units, -1 when not given
  int hotspotY;
  const unsigned char* data;
  std::size_t size;
};

extern const StringTable kStringTables[];
extern const int kStringTableCount;
extern const DialogTextTable kDialogTextTables[];
extern const int kDialogTextTableCount;
extern const ImageEntry kImages[];
extern const int kImageCount;

}  // namespace corvella_rc
