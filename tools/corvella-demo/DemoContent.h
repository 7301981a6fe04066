// What the demo shows: the library's strings per language, its product table and its images,
// gathered through the public interface only.
#pragma once

#include <corvella/Corvella.h>

#include <QImage>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

struct StringRow {
  int id;
  QString caption;   // what the string is for, in the demo's own words
  std::string text;  // UTF-8, as the library returned it (after formatting, where noted)
};

struct StringGroup {
  QString title;
  std::vector<StringRow> rows;
};

struct LanguageStrings {
  std::uint16_t index = 0;
  std::string code;  // LanguageCode(index)
  std::vector<StringGroup> groups;
};

// Loads the strings of every language, switching the calling thread's language to each in
// turn and restoring it afterwards. On a missing string, returns false and says which in error.
bool CollectAllLanguages(std::vector<LanguageStrings>& languages, std::string& error);

void PrintLanguage(const LanguageStrings& language, std::FILE* out);

// One product of the table as the library describes it, in the language it was collected in.
struct ProductEntry {
  std::string id;
  std::string title;           // Corvella_GetProductAppTitleMajorVersion
  std::string version;         // empty for a product without version text
  std::string configPath;      // Corvella_GetProductConfigPath
  std::string workingDir;      // Corvella_GetProductWorkingDir
  std::string appDataDir;      // Corvella_GetProductUserApplicationDataDir
  std::string tempDir;         // Corvella_GetProductTempDir
};

struct ProductTable {
  std::uint16_t language = 0;
  std::string code;
  std::string effectiveId;  // Corvella_GetProductID of the suite: shows a "productid" file at work
  std::vector<ProductEntry> products;
};

// Reads every product of the table with the calling thread switched to language, restoring
// the thread's language afterwards. On a product the library does not know, returns false and
// says which in error.
bool CollectProducts(std::uint16_t language, ProductTable& table, std::string& error);

void PrintProducts(const ProductTable& table, std::FILE* out);

struct BitmapRelease {
  void operator()(CorvellaBitmap* bitmap) const { Corvella_DeleteBitmap(bitmap); }
};
struct IconRelease {
  void operator()(CorvellaIcon* icon) const { Corvella_DestroyIcon(icon); }
};
using BitmapHandle = std::unique_ptr<CorvellaBitmap, BitmapRelease>;
using IconHandle = std::unique_ptr<CorvellaIcon, IconRelease>;

struct DemoImage {
  int id = 0;
  QString fileStem;             // name of the PNG written for it
  const QImage* image = nullptr;  // owned by the library, valid while the handle lives
  QPoint hotspot;
};

// The library's bitmaps, icons (32 and 16 pixels) and cursor, loaded in the calling thread's
// language. Every handle is released when the set is destroyed.
class ImageSet {
 public:
  bool Load(std::string& error);

  const std::vector<DemoImage>& Bitmaps() const { return m_bitmaps; }
  const std::vector<DemoImage>& LargeIcons() const { return m_largeIcons; }
  const std::vector<DemoImage>& SmallIcons() const { return m_smallIcons; }
  const DemoImage& Cursor() const { return m_cursor; }
  // Every image above, in display order.
  std::vector<const DemoImage*> All() const;

 private:
  bool AddIcon(int id, bool small, std::string& error);

  std::vector<BitmapHandle> m_bitmapHandles;
  std::vector<IconHandle> m_iconHandles;
  std::vector<DemoImage> m_bitmaps;
  std::vector<DemoImage> m_largeIcons;
  std::vector<DemoImage> m_smallIcons;
  DemoImage m_cursor;
};

// The ids the demo loads.
inline constexpr int kBitmapIds[] = {2017, 2023, 2046};
inline constexpr int kIconIds[] = {2037, 128};
inline constexpr int kCursorId = 129;
inline constexpr int kApplicationIconId = 128;
// The products of the family, in the order of the library's table.
inline constexpr const char* kProductIds[] = {"TEST", "BSU6", "COFR6", "KKP6",  "DCK2", "PAL",  "PALSERVER",
                                              "TRE6", "NIC5", "NIC6",  "DGD",   "CAMV5", "TSW"};
