// corvella-rc: compiles the per-language string tables and the images of resources/ into one
// C++ source file with constant tables (see src/product/ResourceTables.h for their layout).
//
// String table files are UTF-8, one entry a line: "ID = TEXT". '#' starts a comment line.
// Escapes in TEXT: \n newline, \t tab, \\ backslash, \s space (to keep edge spaces).
// Image files are named KIND_ID.EXT or KIND_ID.LANG.EXT with KIND bitmap, icon or cursor
// and EXT svg or png; a cursor's hot spot is the root attribute data-hotspot="X,Y".
//
// Dialog texts (--dialogs DIR) are DIR/LANG.txt in the same line format with the key
// "TEMPLATE.CONTROL": TEMPLATE is the number of DIR/TEMPLATE.ui, CONTROL is a control's
// numeric controlId, a widget's object name, or "caption" for the window title. Every
// language must give every key English gives, with the same printf placeholders, and every
// key must name something in its template.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Entry {
  int id;
  std::string text;
  int line;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  std::cerr << where << ": error: " << what << "\n";
  std::exit(1);
}

std::string Unescape(const std::string& raw, const std::string& where) {
  std::string out;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\') {
      out += raw[i];
      continue;
    }
    if (i + 1 >= raw.size()) Fail(where, "backslash at the end of the line");
    switch (raw[++i]) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 's': out += ' '; break;
      case '\\': out += '\\'; break;
      default: Fail(where, std::string("unknown escape \\") + raw[i]);
    }
  }
  return out;
}

// One "KEY = TEXT" line of a table file, TEXT unescaped.
struct Line {
  std::string key;
  std::string text;
  int number;
  std::string where;
};

std::vector<Line> ReadLines(const fs::path& file, const char* form) {
  std::ifstream in(file);
  if (!in) Fail(file.string(), "cannot be read");
  std::vector<Line> lines;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const std::string where = file.string() + ":" + std::to_string(number);
    if (!line.empty() && line.back() == '\r') Fail(where, "CR LF line end");
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    const size_t sep = line.find(" = ");
    if (sep == std::string::npos) Fail(where, std::string("expected '") + form + "'");
    lines.push_back({line.substr(0, sep), Unescape(line.substr(sep + 3), where), number, where});
  }
  return lines;
}

std::vector<Entry> ReadTable(const fs::path& file) {
  std::vector<Entry> entries;
  for (const Line& line : ReadLines(file, "ID = TEXT")) {
    if (line.key.empty() || line.key.find_first_not_of("0123456789") != std::string::npos)
      Fail(line.where, "the ID must be a decimal number");
    const long id = std::strtol(line.key.c_str(), nullptr, 10);
    if (id < 0 || id > 65535) Fail(line.where, "the ID must lie between 0 and 65535");
    if (!entries.empty() && entries.back().id >= id)
      Fail(line.where, "IDs must be unique and in ascending order");
    entries.push_back({static_cast<int>(id), line.text, line.number});
  }
  return entries;
}

// The printf conversions of a text, in order ("%s", "%lu", "%%", ...).
std::vector<std::string> Placeholders(const std::string& text) {
  static const std::regex conversion(R"(%[-+ #0']*(\*|[0-9]+)?(\.(\*|[0-9]+))?(hh|h|ll|l|L|z|j|t|I64)?[diouxXeEfgGaAcspn%])");
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), conversion); it != std::sregex_iterator(); ++it)
    found.push_back(it->str());
  return found;
}

std::string Join(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& item : items) out += (out.empty() ? "" : " ") + item;
  return out.empty() ? "(none)" : out;
}

std::string CLiteral(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F && c != '?') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    }
  }
  return out + "\"";
}

struct Image {
  int kind;  // 0 bitmap, 1 icon, 2 cursor
  int id;
  int language;  // -1 for every language
  int format;    // 0 svg, 1 png
  int hotX, hotY;
  std::string bytes;
  std::string name;
};

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) Fail(file.string(), "cannot be read");
  std::ostringstream data;
  data << in.rdbuf();
  return data.str();
}


struct DialogText {
  int templateId;
  std::string key;
  std::string text;
  int line;
};

std::vector<DialogText> ReadDialogTexts(const fs::path& file) {
  static const std::regex keyRule(R"(([0-9]+)\.([0-9]+|[A-Za-z_][A-Za-z0-9_]*))");
  std::vector<DialogText> entries;
  for (const Line& line : ReadLines(file, "TEMPLATE.CONTROL = TEXT")) {
    std::smatch m;
    if (!std::regex_match(line.key, m, keyRule)) Fail(line.where, "the key must read TEMPLATE.CONTROL");
    const long templateId = std::strtol(m[1].str().c_str(), nullptr, 10);
    if (templateId > 65535) Fail(line.where, "template numbers are 16-bit");
    for (const auto& entry : entries)
      if (entry.templateId == templateId && entry.key == m[2].str()) Fail(line.where, "the key " + line.key + " comes twice");
    entries.push_back({static_cast<int>(templateId), m[2].str(), line.text, line.number});
  }
  return entries;
}

// Whether key names something in the template's .ui file: the window ("caption"), a control
// with that controlId, or a widget with that object name.
bool TemplateHasKey(const std::string& ui, const std::string& key) {
  if (key == "caption") return true;
  if (key.find_first_not_of("0123456789") == std::string::npos) {
    const std::regex idRule(R"(<property name="controlId"[^>]*>\s*<number>)" + key + R"(</number>)");
    return std::regex_search(ui, idRule);
  }
  return ui.find("name=\"" + key + "\"") != std::string::npos;
}

std::vector<std::vector<DialogText>> ReadAllDialogTexts(const fs::path& dir, const std::vector<std::string>& languages) {
  std::vector<std::vector<DialogText>> tables(languages.size());
  if (dir.empty() || !fs::exists(dir / "EN.txt")) return tables;
  for (size_t l = 0; l < languages.size(); ++l) tables[l] = ReadDialogTexts(dir / (languages[l] + ".txt"));
  std::map<int, std::string> templates;
  const std::string englishFile = (dir / "EN.txt").string();
  for (const auto& entry : tables[0]) {
    const std::string where = englishFile + ":" + std::to_string(entry.line);
    if (!templates.count(entry.templateId)) {
      const fs::path ui = dir / (std::to_string(entry.templateId) + ".ui");
      if (!fs::exists(ui)) Fail(where, "there is no template " + ui.string());
      templates[entry.templateId] = ReadFile(ui);
    }
    if (!TemplateHasKey(templates[entry.templateId], entry.key))
      Fail(where, "template " + std::to_string(entry.templateId) + " has no control " + entry.key);
  }
  for (size_t l = 1; l < languages.size(); ++l) {
    const std::string file = (dir / (languages[l] + ".txt")).string();
    for (const auto& english : tables[0]) {
      auto it = std::find_if(tables[l].begin(), tables[l].end(), [&](const DialogText& entry) {
        return entry.templateId == english.templateId && entry.key == english.key;
      });
      const std::string name = std::to_string(english.templateId) + "." + english.key;
      if (it == tables[l].end()) Fail(file, "the text " + name + " is missing");
      if (Placeholders(it->text) != Placeholders(english.text))
        Fail(file + ":" + std::to_string(it->line), "the text " + name + " has the placeholders " +
                                                        Join(Placeholders(it->text)) + " where English has " +
                                                        Join(Placeholders(english.text)));
    }
    for (const auto& entry : tables[l])
      if (std::none_of(tables[0].begin(), tables[0].end(), [&](const DialogText& english) {
            return english.templateId == entry.templateId && english.key == entry.key;
          }))
        Fail(file + ":" + std::to_string(entry.line),
             "the text " + std::to_string(entry.templateId) + "." + entry.key + " has no English text");
    // The generated tables list every language in English's order.
    std::vector<DialogText> ordered;
    for (const auto& english : tables[0])
      ordered.push_back(*std::find_if(tables[l].begin(), tables[l].end(), [&](const DialogText& entry) {
        return entry.templateId == english.templateId && entry.key == english.key;
      }));
    tables[l] = std::move(ordered);
  }
  return tables;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, stringsDir, imagesDir, dialogsDir, languageList;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    if (key == "--out") out = argv[i + 1];
    else if (key == "--strings") stringsDir = argv[i + 1];
    else if (key == "--images") imagesDir = argv[i + 1];
    else if (key == "--dialogs") dialogsDir = argv[i + 1];
    else if (key == "--languages") languageList = argv[i + 1];
    else Fail("corvella-rc", "unknown option " + key);
  }
  if (out.empty() || stringsDir.empty() || imagesDir.empty() || languageList.empty())
    Fail("corvella-rc", "usage: --out FILE --strings DIR --images DIR [--dialogs DIR] --languages \"EN DE ...\"");

  std::vector<std::string> languages;
  {
    std::string normalised = languageList;
    std::replace(normalised.begin(), normalised.end(), ';', ' ');
    std::istringstream list(normalised);
    for (std::string item; list >> item;) languages.push_back(item);
  }
  if (languages.empty() || languages.front() != "EN") Fail("corvella-rc", "English must come first");

  std::vector<std::vector<Entry>> tables;
  for (const auto& language : languages) tables.push_back(ReadTable(fs::path(stringsDir) / (language + ".txt")));

  std::map<int, const Entry*> english;
  for (const auto& entry : tables[0]) english[entry.id] = &entry;
  for (size_t l = 1; l < languages.size(); ++l) {
    const std::string file = (fs::path(stringsDir) / (languages[l] + ".txt")).string();
    for (const auto& entry : tables[l]) {
      const std::string where = file + ":" + std::to_string(entry.line);
      auto base = english.find(entry.id);
      if (base == english.end()) Fail(where, "string " + std::to_string(entry.id) + " has no English text");
      const auto want = Placeholders(base->second->text);
      const auto have = Placeholders(entry.text);
      if (want != have)
        Fail(where, "string " + std::to_string(entry.id) + " has the placeholders " + Join(have) +
                        " where English has " + Join(want));
    }
  }

  const auto dialogTexts = ReadAllDialogTexts(dialogsDir, languages);

  std::vector<Image> images;
  if (fs::exists(imagesDir)) {
    static const std::regex nameRule(R"((bitmap|icon|cursor)_([0-9]+)(\.([A-Z][A-Z]))?\.(svg|png))");
    std::vector<fs::path> files;
    for (const auto& item : fs::directory_iterator(imagesDir))
      if (item.is_regular_file()) files.push_back(item.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
      std::smatch m;
      const std::string name = file.filename().string();
      if (!std::regex_match(name, m, nameRule)) continue;
      Image image{};
      image.kind = m[1] == "bitmap" ? 0 : m[1] == "icon" ? 1 : 2;
      image.id = std::stoi(m[2]);
      if (image.id > 65535) Fail(file.string(), "resource numbers are 16-bit");
      image.language = -1;
      if (m[4].matched) {
        auto it = std::find(languages.begin(), languages.end(), m[4].str());
        if (it == languages.end()) Fail(file.string(), "unknown language " + m[4].str());
        image.language = static_cast<int>(it - languages.begin());
      }
      image.format = m[5] == "svg" ? 0 : 1;
      image.bytes = ReadFile(file);
      image.name = name;
      image.hotX = image.hotY = -1;
      static const std::regex hotspot(R"(data-hotspot\s*=\s*"\s*([0-9]+)\s*,\s*([0-9]+)\s*")");
      std::smatch h;
      if (image.format == 0 && std::regex_search(image.bytes, h, hotspot)) {
        image.hotX = std::stoi(h[1]);
        image.hotY = std::stoi(h[2]);
      }
      images.push_back(std::move(image));
    }
  }

  std::ostringstream code;
  code << "// Generated by corvella-rc from resources/. Do not edit.\n"
       << "#include \"ResourceTables.h\"\n\n"
       << "namespace corvella_rc {\n\n";
  for (size_t l = 0; l < languages.size(); ++l) {
    code << "static const StringEntry kStrings" << languages[l] << "[] = {\n";
    for (const auto& entry : tables[l]) code << "  {" << entry.id << ", " << CLiteral(entry.text) << "},\n";
    if (tables[l].empty()) code << "  {-1, \"\"},\n";
    code << "};\n\n";
  }
  code << "const StringTable kStringTables[] = {\n";
  for (size_t l = 0; l < languages.size(); ++l)
    code << "  {\"" << languages[l] << "\", kStrings" << languages[l] << ", " << tables[l].size() << "},\n";
  code << "};\nconst int kStringTableCount = " << languages.size() << ";\n\n";

  for (size_t l = 0; l < languages.size(); ++l) {
    code << "static const DialogTextEntry kDialogTexts" << languages[l] << "[] = {\n";
    for (const auto& entry : dialogTexts[l])
      code << "  {" << entry.templateId << ", " << CLiteral(entry.key) << ", " << CLiteral(entry.text) << "},\n";
    if (dialogTexts[l].empty()) code << "  {-1, \"\", \"\"},\n";
    code << "};\n\n";
  }
  code << "const DialogTextTable kDialogTextTables[] = {\n";
  for (size_t l = 0; l < languages.size(); ++l)
    code << "  {\"" << languages[l] << "\", kDialogTexts" << languages[l] << ", " << dialogTexts[l].size() << "},\n";
  code << "};\nconst int kDialogTextTableCount = " << languages.size() << ";\n\n";

  for (size_t i = 0; i < images.size(); ++i) {
    code << "// " << images[i].name << "\nstatic const unsigned char kImage" << i << "[] = {";
    for (size_t b = 0; b < images[i].bytes.size(); ++b)
      code << (b % 20 == 0 ? "\n  " : "") << static_cast<int>(static_cast<unsigned char>(images[i].bytes[b])) << ",";
    code << "\n};\n\n";
  }
  code << "const ImageEntry kImages[] = {\n";
  for (size_t i = 0; i < images.size(); ++i) {
    const auto& im = images[i];
    code << "  {static_cast<ImageKind>(" << im.kind << "), " << im.id << ", " << im.language << ", "
         << (im.format == 0 ? "ImageFormat::Svg" : "ImageFormat::Png") << ", " << im.hotX << ", " << im.hotY
         << ", kImage" << i << ", sizeof kImage" << i << "},\n";
  }
  if (images.empty()) code << "  {ImageKind::Bitmap, -1, -1, ImageFormat::Png, -1, -1, nullptr, 0},\n";
  code << "};\nconst int kImageCount = " << images.size() << ";\n\n}  // namespace corvella_rc\n";

  std::ofstream file(out, std::ios::binary | std::ios::trunc);
  file << code.str();
  if (!file) Fail(out, "cannot be written");
  return 0;
}
