/*
 * Reads the library's strings, products and images into plain structures and prints the first two
 * as text. The string and product collectors switch the calling thread's language, check the
 * result, read, and let a guard object put the old language back. Loading stops at the first
 * failure with false and a message naming the item. ImageSet leaves the language alone and keeps
 * its handles beside the image pointers it lends out, because those pointers last only as long as
 * the handles.
 */
#include "DemoContent.h"

namespace {

// Indexes run from 0 to 5, and CollectAllLanguages walks them in that order.
constexpr std::uint16_t kLanguageCount = 6;
constexpr int kFirstProductId = 3;
constexpr int kLastProductId = 14;
// The captions of strings 9006 and 9101 quote this value and the next one, so change them
// together.
constexpr int kExampleErrorCode = 51;
constexpr int kExampleBits = 128;

// How a string is shown: as stored, or as a printf format filled with an example value.
enum class Fill { None, ExampleErrorCode, ExampleBits, MakerName };

struct WantedString {
  int id;
  const char* caption;
  Fill fill;
};

struct WantedGroup {
  const char* title;
  std::vector<WantedString> strings;
};

// Strings that each language must have: one empty text fails the whole collection. The order here
// is the order on the page and in the printout. The list is built once, on the first call.
const std::vector<WantedGroup>& RequiredGroups() {
  static const std::vector<WantedGroup> groups = {
      {"Standard dialogs",
       {{9000, "Default dialog title", Fill::None},
        {9001, "OK button", Fill::None},
        {9002, "Cancel button", Fill::None},
        {9008, "Yes button", Fill::None},
        {9009, "No button", Fill::None},
        {9021, "Error dialog title", Fill::None},
        {9006, "Error code line (51)", Fill::ExampleErrorCode},
        {9011, "About box caption (maker)", Fill::MakerName},
        {1000, "Diagnostic report subject", Fill::None}}},
      {"Passwords",
       {{9100, "Passwords differ", Fill::None},
        {9101, "Strength unit (128)", Fill::ExampleBits},
        {9110, "Rating 0: no password", Fill::None},
        {9111, "Rating 1", Fill::None},
        {9112, "Rating 2", Fill::None},
        {9113, "Rating 3", Fill::None},
        {9114, "Rating 4", Fill::None},
        {9115, "Rating 5", Fill::None},
        {9116, "Rating 6: maximum", Fill::None}}},
  };
  return groups;
}

std::string ToStd(const CStr& text) {
  const char* bytes = text;
  // Building a std::string from a null pointer is undefined, so null becomes an empty string.
  return bytes != nullptr ? std::string(bytes) : std::string();
}

// Puts the thread's language back however the collection ends.
class LanguageRestorer {
 public:
  LanguageRestorer() : m_saved(GetCurrentLanguage()) {}
  ~LanguageRestorer() { SetLanguage(m_saved, 0); }
  // A copy would set the language a second time when it is destroyed.
  LanguageRestorer(const LanguageRestorer&) = delete;
  LanguageRestorer& operator=(const LanguageRestorer&) = delete;

 private:
  std::uint16_t m_saved;
};

// Fills language step by step and returns at the first problem, so after false it may be half
// filled; CollectAllLanguages then drops it.
bool CollectLanguage(std::uint16_t index, LanguageStrings& language, std::string& error) {
  language.index = index;
  language.code = ToStd(LanguageCode(index));
  const std::string where = "language " + language.code + " (index " + std::to_string(index) + ")";

  if (const unsigned result = SetLanguage(index, 0); result != RESULT_OK) {
    error = where + ": SetLanguage returned " + std::to_string(result);
    return false;
  }

  // These two are read ahead of the groups: the code verifies the switch, and the maker is needed
  // again below as the value for string 9011.
  const CStr code = Corvella_LoadString(1);
  const CStr maker = Corvella_LoadString(2);
  if (code.IsEmpty()) {
    error = where + ": string 1 (language code) is missing";
    return false;
  }
  if (maker.IsEmpty()) {
    error = where + ": string 2 (maker) is missing";
    return false;
  }
  // String 1 names the table the text came from, so it proves the switch took effect.
  if (code != LanguageCode(index) || LanguageFromCode(code) != index) {
    error = where + ": string 1 reads \"" + ToStd(code) + "\"; the thread language did not take effect";
    return false;
  }

  StringGroup head{"Language and maker", {}};
  head.rows.push_back({1, "Language code", ToStd(code)});
  head.rows.push_back({2, "Maker", ToStd(maker)});
  language.groups.push_back(std::move(head));

  StringGroup products{"Product titles", {}};
  // Both ends are included, so 12 ids are tried. Empty ones are skipped as gaps; the language
  // fails only when no title exists at all.
  for (int id = kFirstProductId; id <= kLastProductId; ++id) {
    const CStr title = Corvella_LoadString(id);
    if (!title.IsEmpty()) products.rows.push_back({id, "Product title", ToStd(title)});
  }
  if (products.rows.empty()) {
    error = where + ": none of the product titles " + std::to_string(kFirstProductId) + ".." +
            std::to_string(kLastProductId) + " exists";
    return false;
  }
  language.groups.push_back(std::move(products));

  for (const WantedGroup& wanted : RequiredGroups()) {
    StringGroup group{wanted.title, {}};
    for (const WantedString& string : wanted.strings) {
      const CStr text = Corvella_LoadString(string.id);
      if (text.IsEmpty()) {
        error = where + ": string " + std::to_string(string.id) + " (" + string.caption + ") is missing";
        return false;
      }
      CStr shown;
      // The loaded text itself is the format, so its placeholder must fit the argument: an int for
      // the two example numbers, a C string for the maker. A Fill value added without a case here
      // would leave shown as it was constructed.
      switch (string.fill) {
        case Fill::None: shown = text; break;
        case Fill::ExampleErrorCode: shown = StrFormat(text, kExampleErrorCode); break;
        case Fill::ExampleBits: shown = StrFormat(text, kExampleBits); break;
        case Fill::MakerName: shown = StrFormat(text, static_cast<const char*>(maker)); break;
      }
      group.rows.push_back({string.id, string.caption, ToStd(shown)});
    }
    language.groups.push_back(std::move(group));
  }
  return true;
}

}  // namespace

// After a failure, languages keeps those finished before it: if index 3 fails, 0 to 2 remain.
bool CollectAllLanguages(std::vector<LanguageStrings>& languages, std::string& error) {
  LanguageRestorer restorer;
  languages.clear();
  for (std::uint16_t index = 0; index < kLanguageCount; ++index) {
    LanguageStrings language;
    if (!CollectLanguage(index, language, error)) return false;
    languages.push_back(std::move(language));
  }
  return true;
}

void PrintLanguage(const LanguageStrings& language, std::FILE* out) {
  std::fprintf(out, "=== %s (language %u) ===\n", language.code.c_str(), static_cast<unsigned>(language.index));
  for (const StringGroup& group : language.groups) {
    std::fprintf(out, "  %s\n", group.title.toUtf8().constData());
    for (const StringRow& row : group.rows)
      std::fprintf(out, "    %5d  %-28s %s\n", row.id, row.caption.toUtf8().constData(), row.text.c_str());
  }
  std::fputc('\n', out);
}

bool CollectProducts(std::uint16_t language, ProductTable& table, std::string& error) {
  // Made before SetLanguage so that it saves the caller's language; each return below restores it.
  LanguageRestorer restorer;
  table = ProductTable{};
  table.language = language;
  table.code = ToStd(LanguageCode(language));
  if (const unsigned result = SetLanguage(language, 0); result != RESULT_OK) {
    error = "product table: SetLanguage(" + std::to_string(language) + ") returned " + std::to_string(result);
    return false;
  }
  table.effectiveId = ToStd(Corvella_GetProductID("BSU6"));
  for (const char* id : kProductIds) {
    _PRODUCTINFO info;
    if (const unsigned result = Corvella_GetProductInfo(id, &info); result != RESULT_OK) {
      error = std::string("product ") + id + ": Corvella_GetProductInfo returned " + std::to_string(result);
      return false;
    }
    // The initialisers follow the field order of ProductEntry. All seven fields are strings, so
    // the compiler would not notice two swapped ones.
    table.products.push_back({id, ToStd(Corvella_GetProductAppTitleMajorVersion(id)), ToStd(info.strVersion),
                              ToStd(Corvella_GetProductConfigPath(id)), ToStd(Corvella_GetProductWorkingDir(id)),
                              ToStd(Corvella_GetProductUserApplicationDataDir(id)),
                              ToStd(Corvella_GetProductTempDir(id))});
  }
  return true;
}

void PrintProducts(const ProductTable& table, std::FILE* out) {
  std::fprintf(out, "=== Products (%s, language %u) ===\n", table.code.c_str(), static_cast<unsigned>(table.language));
  std::fprintf(out, "  Effective ID of BSU6: %s\n", table.effectiveId.c_str());
  for (const ProductEntry& product : table.products) {
    std::fprintf(out, "  %-9s  %s\n", product.id.c_str(), product.title.c_str());
    std::fprintf(out, "    %-24s %s\n", "Version", product.version.empty() ? "(none)" : product.version.c_str());
    std::fprintf(out, "    %-24s %s\n", "Configuration path", product.configPath.c_str());
    std::fprintf(out, "    %-24s %s\n", "Working folder", product.workingDir.c_str());
    std::fprintf(out, "    %-24s %s\n", "Application data folder", product.appDataDir.c_str());
    std::fprintf(out, "    %-24s %s\n", "Temporary folder", product.tempDir.c_str());
  }
  std::fputc('\n', out);
}

bool ImageSet::Load(std::string& error) {
  for (const int id : kBitmapIds) {
    // The handle owns the bitmap at once, so the early return releases it. Moving the handle into
    // the vector later leaves the bitmap, and so the image pointer, where it is.
    BitmapHandle handle(Corvella_LoadBitmap(id));
    const QImage* image = Corvella_GetBitmapImage(handle.get());
    if (image == nullptr || image->isNull()) {
      error = "bitmap " + std::to_string(id) + " could not be loaded";
      return false;
    }
    m_bitmaps.push_back({id, QStringLiteral("bitmap-%1").arg(id), image, QPoint()});
    m_bitmapHandles.push_back(std::move(handle));
  }
  // Adding both sizes per id keeps the two icon vectors in step: equal indexes mean the same id.
  // All and the demo window's Images tab rely on that.
  for (const int id : kIconIds)
    if (!AddIcon(id, false, error) || !AddIcon(id, true, error)) return false;

  IconHandle cursor(Corvella_LoadCursor(kCursorId));
  int x = 0;
  int y = 0;
  // The cursor is read through the icon functions, which also give its hot spot in x and y.
  const QImage* image = Corvella_GetIconImage(cursor.get(), &x, &y);
  if (image == nullptr || image->isNull()) {
    error = "cursor " + std::to_string(kCursorId) + " could not be loaded";
    return false;
  }
  m_cursor = {kCursorId, QStringLiteral("cursor-%1").arg(kCursorId), image, QPoint(x, y)};
  m_iconHandles.push_back(std::move(cursor));
  return true;
}

bool ImageSet::AddIcon(int id, bool small, std::string& error) {
  IconHandle handle(small ? Corvella_LoadIconSmall(id) : Corvella_LoadIcon(id));
  int x = 0;
  int y = 0;
  const QImage* image = Corvella_GetIconImage(handle.get(), &x, &y);
  const int expected = small ? 16 : 32;
  if (image == nullptr || image->isNull()) {
    error = "icon " + std::to_string(id) + " at " + std::to_string(expected) + " pixels could not be loaded";
    return false;
  }
  // Another size is an error, not something to scale: an icon that comes back at 48 x 48 when 32
  // was expected fails here.
  if (image->width() != expected || image->height() != expected) {
    error = "icon " + std::to_string(id) + " came back at " + std::to_string(image->width()) + " x " +
            std::to_string(image->height()) + " pixels instead of " + std::to_string(expected);
    return false;
  }
  // The size is part of the stem so that the two files of one id differ: icon-128-32 and
  // icon-128-16.
  DemoImage entry{id, QStringLiteral("icon-%1-%2").arg(id).arg(expected), image, QPoint(x, y)};
  (small ? m_smallIcons : m_largeIcons).push_back(entry);
  m_iconHandles.push_back(std::move(handle));
  return true;
}

// The pointers lead into this set's own members, so they must not outlive it. Call this after a
// successful Load: the cursor is added unconditionally and has a null image before that. With
// three bitmaps and two icon ids the result has 3 + 2 * 2 + 1 = 8 entries.
std::vector<const DemoImage*> ImageSet::All() const {
  std::vector<const DemoImage*> all;
  for (const DemoImage& image : m_bitmaps) all.push_back(&image);
  for (std::size_t i = 0; i < m_largeIcons.size(); ++i) {
    all.push_back(&m_largeIcons[i]);
    all.push_back(&m_smallIcons[i]);
  }
  all.push_back(&m_cursor);
  return all;
}
