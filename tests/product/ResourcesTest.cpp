/*
 * Checks that strings, bitmaps, icons and cursors are found by number and language. The
 * Corvella_Load calls take only a number, so the string tests first choose a language through
 * SetLanguage or the thread locale. The ResourceLookup tests instead pass small tables and a
 * language index straight to LookupString and LookupImage, which pins the fallback order apart
 * from the real resources. Loaded images are handles: the tests read the picture through the
 * handle and then release it.
 */
#include "corvella/Resources.h"

#include <gtest/gtest.h>

#include <QImage>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "ResourceLookup.h"
#include "corvella/Language.h"
#include "platform/ThreadLocale.h"
#include "support/ScopedThreadLocale.h"
#include "support/TestEnvironment.h"

namespace {

class ResourcesTest : public ::testing::Test {
 private:
  // gtest builds a new fixture for each test, so this guard spans exactly one test and keeps its
  // language changes from reaching the next.
  ScopedThreadLocale m_keepLocale;
};

// The order is that of the language indexes: SetLanguage(1, 0) must select "DE". String 1 of each
// table holds the same code.
const char* const kCodes[] = {"EN", "DE", "FR", "ES", "IT", "NL"};

// Returns the printf conversions in order of appearance, so "%i bits" gives {"%i"}. A literal "%%"
// matches too and must therefore survive translation.
std::vector<std::string> Placeholders(const char* text) {
  static const std::regex conversion(R"(%[-+ #0']*(\*|[0-9]+)?(\.(\*|[0-9]+))?(hh|h|ll|l|L|z|j|t)?[diouxXeEfgGaAcspn%])");
  std::vector<std::string> found;
  // The regex iterators point into this string, so it has to outlive the loop.
  const std::string s = text;
  for (auto it = std::sregex_iterator(s.begin(), s.end(), conversion); it != std::sregex_iterator(); ++it)
    found.push_back(it->str());
  return found;
}

TEST_F(ResourcesTest, EachLanguageLoadsItsOwnStringTable) {
  for (std::uint16_t index = 0; index < 6; ++index) {
    SCOPED_TRACE(kCodes[index]);
    ASSERT_EQ(SetLanguage(index, 0), 0u);
    EXPECT_STREQ(Corvella_LoadString(1), kCodes[index]);
    EXPECT_STREQ(Corvella_LoadString(2), "Corvella");
  }
  // The low ten bits of a Windows language id name the primary language: 0x0C07 gives 0x07, the
  // same as 0x0407 for Germany.
  CThreadLocale::Set(0x0C07);  // German (Austria) reads the German table
  EXPECT_STREQ(Corvella_LoadString(1), "DE");
  CThreadLocale::Set(0x0416);  // Portuguese falls back to English
  EXPECT_STREQ(Corvella_LoadString(1), "EN");
}

TEST_F(ResourcesTest, QualitySentencesExistEverywhereWithTheEnglishPlaceholders) {
  std::map<int, std::string> english;
  SetLanguage(0, 0);
  for (int id = 9110; id <= 9116; ++id) english[id] = static_cast<const char*>(Corvella_LoadString(id));
  english[9101] = static_cast<const char*>(Corvella_LoadString(9101));
  EXPECT_EQ(english[9101], "%i bits");
  for (std::uint16_t index = 1; index < 6; ++index) {
    SetLanguage(index, 0);
    for (const auto& [id, text] : english) {
      SCOPED_TRACE(std::string(kCodes[index]) + " " + std::to_string(id));
      const CStr translated = Corvella_LoadString(id);
      ASSERT_GT(translated.GetLength(), 0);
      // String 9101 is just "%i bits", which a language may share with English, so only its
      // placeholders are compared.
      if (id != 9101) {
        EXPECT_NE(std::string(translated), text);  // translated, not copied
      }
      // Arguments are matched to conversions by position, so a changed, missing or reordered one
      // would format the wrong value.
      EXPECT_EQ(Placeholders(translated), Placeholders(text.c_str()));
    }
  }
}

TEST_F(ResourcesTest, MissingStringsAreEmpty) {
  // 0x10001 has 1 in its low 16 bits; cutting the number down to them would wrongly return the
  // language code.
  for (int id : {0, 5, -1, 65535, 0x10001, 123456}) {
    SCOPED_TRACE(id);
    const CStr text = Corvella_LoadString(id);
    EXPECT_STREQ(text, "");
  }
}

TEST(ResourceLookup, AStringMissingInALanguageFallsBackToEnglish) {
  using corvella_rc::StringEntry;
  using corvella_rc::StringTable;
  const StringEntry english[] = {{1, "EN"}, {7, "only in English"}, {9, "nine"}};
  const StringEntry german[] = {{1, "DE"}, {9, "neun"}};
  const StringTable tables[] = {{"EN", english, 3}, {"DE", german, 2}};
  EXPECT_STREQ(LookupString(tables, 2, 1, 9), "neun");
  EXPECT_STREQ(LookupString(tables, 2, 1, 7), "only in English");
  EXPECT_STREQ(LookupString(tables, 2, 0, 7), "only in English");
  // Number 8 is in neither table. The bare lookup reports that as null, whereas
  // Corvella_LoadString gives an empty string.
  EXPECT_EQ(LookupString(tables, 2, 1, 8), nullptr);
  EXPECT_STREQ(LookupString(tables, 2, 6, 9), "nine");  // no such language: English
}

TEST(ResourceLookup, ImagesPreferTheLanguageThenTheSharedThenEnglish) {
  using namespace corvella_rc;
  static const unsigned char byte = 0;
  // The last field, the size, differs in each entry and so tells which one was picked. The third
  // is the language index, with -1 for an image shared by all languages.
  const ImageEntry images[] = {
      {ImageKind::Bitmap, 5, 0, ImageFormat::Png, -1, -1, &byte, 1},
      {ImageKind::Bitmap, 5, 1, ImageFormat::Png, -1, -1, &byte, 2},
      {ImageKind::Bitmap, 6, -1, ImageFormat::Png, -1, -1, &byte, 3},
      {ImageKind::Bitmap, 7, 0, ImageFormat::Png, -1, -1, &byte, 4},
      {ImageKind::Icon, 5, -1, ImageFormat::Png, -1, -1, &byte, 5},
  };
  auto size = [&](ImageKind kind, int id, int language) {
    const ImageEntry* entry = LookupImage(images, 5, kind, id, language);
    return entry == nullptr ? 0u : entry->size;
  };
  EXPECT_EQ(size(ImageKind::Bitmap, 5, 1), 2u);
  // Bitmap 5 has no entry for language 2 and no shared one, so the English entry of size 1 is
  // taken.
  EXPECT_EQ(size(ImageKind::Bitmap, 5, 2), 1u);
  EXPECT_EQ(size(ImageKind::Bitmap, 6, 3), 3u);
  EXPECT_EQ(size(ImageKind::Bitmap, 7, 4), 4u);
  EXPECT_EQ(size(ImageKind::Icon, 5, 0), 5u);
  // The kind is part of the key: number 5 exists as bitmap and icon, but not as cursor.
  EXPECT_EQ(size(ImageKind::Cursor, 5, 0), 0u);
}

// True when the picture has visible pixels of more than one colour.
bool LooksDrawn(const QImage& image) {
  QRgb first = 0;
  bool seen = false;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      // Invisible pixels may hold any colour, so they don't count; a fully transparent or evenly
      // filled picture gives false.
      if (qAlpha(pixel) == 0) continue;
      if (seen && pixel != first) return true;
      first = pixel;
      seen = true;
    }
  return false;
}

TEST_F(ResourcesTest, BitmapsIconsAndCursorsLoadAtTheirSizes) {
  const struct {
    int id;
    int width;
    int height;
  } bitmaps[] = {{2017, 110, 250}, {2023, 380, 60}, {2046, 420, 280}};
  for (const auto& b : bitmaps) {
    SCOPED_TRACE(b.id);
    HBITMAP bitmap = Corvella_LoadBitmap(b.id);
    ASSERT_NE(bitmap, nullptr);
    const QImage* image = Corvella_GetBitmapImage(bitmap);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), QSize(b.width, b.height));
    EXPECT_TRUE(LooksDrawn(*image));
    image->save(QString::fromStdString(ScreenshotDir() + "/bitmap_" + std::to_string(b.id) + ".png"));
    Corvella_DeleteBitmap(bitmap);
    // A released handle must no longer lead to an image.
    EXPECT_EQ(Corvella_GetBitmapImage(bitmap), nullptr);
  }

  // The low 16 bits of 0x10000 | 2037 are 2037, and here the icon must load, unlike strings, where
  // such a number finds nothing.
  for (int id : {2037, 128, 0x10000 | 2037}) {
    SCOPED_TRACE(id);
    HICON large = Corvella_LoadIcon(id);
    HICON small = Corvella_LoadIconSmall(id);
    ASSERT_NE(large, nullptr);
    ASSERT_NE(small, nullptr);
    // Starting at -1 shows that the call really wrote the hot spot, which for a 32-pixel icon is
    // expected at its centre, 16.
    int x = -1, y = -1;
    EXPECT_EQ(Corvella_GetIconImage(large, &x, &y)->size(), QSize(32, 32));
    EXPECT_EQ(x, 16);
    EXPECT_EQ(Corvella_GetIconImage(small, nullptr, nullptr)->size(), QSize(16, 16));
    EXPECT_TRUE(LooksDrawn(*Corvella_GetIconImage(small, nullptr, nullptr)));
    Corvella_DestroyIcon(large);
    Corvella_DestroyIcon(small);
  }

  HICON cursor = Corvella_LoadCursor(129);
  ASSERT_NE(cursor, nullptr);
  int x = -1, y = -1;
  const QImage* image = Corvella_GetIconImage(cursor, &x, &y);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->size(), QSize(32, 32));
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 1);
  Corvella_DestroyIcon(cursor);
}

TEST_F(ResourcesTest, MissingImagesAndBadHandles) {
  EXPECT_EQ(Corvella_LoadBitmap(9999), nullptr);
  EXPECT_EQ(Corvella_LoadIcon(2046), nullptr);  // a bitmap number is no icon
  EXPECT_EQ(Corvella_LoadCursor(2037), nullptr);
  EXPECT_EQ(Corvella_LoadIconSmall(-1), nullptr);

  HBITMAP bitmap = Corvella_LoadBitmap(2023);
  ASSERT_NE(bitmap, nullptr);
  Corvella_DeleteBitmap(bitmap);
  Corvella_DeleteBitmap(bitmap);  // twice: ignored
  Corvella_DeleteBitmap(nullptr);
  // The address of a local variable was never handed out as a handle, so each call has to reject
  // it without treating it as an image object.
  int notAHandle = 0;
  Corvella_DeleteBitmap(reinterpret_cast<HBITMAP>(&notAHandle));
  Corvella_DestroyIcon(reinterpret_cast<HICON>(&notAHandle));
  EXPECT_EQ(Corvella_GetIconImage(reinterpret_cast<HICON>(&notAHandle), nullptr, nullptr), nullptr);
}

}  // namespace
