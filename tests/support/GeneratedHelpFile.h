// Compiled help files of a given size for the tests and benchmarks that need many pages: a
// help project of generated pages, table of contents and keyword index, compiled with chmcmd
// once and kept in a folder for the next run.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"

struct HelpFileShape {
  int pages = 0;                 // HTML pages, p1.htm ...
  int contentsEntries = 0;       // entries of the table of contents: books of ten (one + nine under it)
  std::size_t keywordBytes = 0;  // the keyword index is at least this long
};

namespace generated_help {

// A fixed pseudo-random sequence, the same on every run.
class Sequence {
 public:
  std::uint32_t Next(std::uint32_t below) {
    m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(m_state >> 33) % below;
  }

 private:
  std::uint64_t m_state = 0x5eed;
};

// Made-up words of two to four syllables; one in sixteen carries an umlaut or a sharp s.
inline std::vector<std::string> Vocabulary(std::size_t count) {
  static const char* const kSyllables[] = {"ka", "ri", "mo", "len", "tu", "sa", "ver", "do", "pan", "el",
                                           "or", "bi", "stan", "qu", "ne", "fa", "wil", "ho", "zu", "ter"};
  static const char* const kMarked[] = {"\xC3\xA4", "\xC3\xB6", "\xC3\xBC", "\xC3\x9F"};  // ä ö ü ß
  Sequence sequence;
  std::vector<std::string> words;
  for (std::size_t i = 0; i < count; ++i) {
    std::string word;
    const std::uint32_t syllables = 2 + sequence.Next(3);
    for (std::uint32_t s = 0; s < syllables; ++s) word += kSyllables[sequence.Next(20)];
    if (i % 16 == 0) word += kMarked[sequence.Next(4)];
    words.push_back(word + std::to_string(i % 7));
  }
  return words;
}

inline std::string Words(Sequence& sequence, const std::vector<std::string>& vocabulary, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += ' ';
    text += vocabulary[sequence.Next(static_cast<std::uint32_t>(vocabulary.size()))];
  }
  return text;
}

inline std::string Entry(const std::string& name, const std::vector<std::pair<std::string, std::string>>& pages) {
  std::string entry = "<LI> <OBJECT type=\"text/sitemap\">\n<param name=\"Name\" value=\"" + name + "\">\n";
  for (const auto& [title, local] : pages) {
    if (!title.empty()) entry += "<param name=\"Name\" value=\"" + title + "\">\n";
    entry += "<param name=\"Local\" value=\"" + local + "\">\n";
  }
  return entry + "</OBJECT>\n";
}

inline std::string PageName(int page) {
  std::string name = "p";
  name += std::to_string(page);
  name += ".htm";
  return name;
}

// Writes the project NAME.hhp with its pages, toc.hhc and keywords.hhk into folder.
inline void WriteProject(const std::string& folder, const std::string& name, const HelpFileShape& shape) {
  std::filesystem::create_directories(folder);
  const std::vector<std::string> vocabulary = Vocabulary(4000);
  Sequence sequence;
  std::vector<std::string> titles;
  std::ofstream project(folder + "/" + name + ".hhp");
  project << "[OPTIONS]\nCompatibility=1.1 or later\nCompiled file=" << name
          << ".chm\nContents file=toc.hhc\nIndex file=keywords.hhk\nDefault topic=p1.htm\n"
             "Display compile progress=No\nLanguage=0x409 English (United States)\nTitle=Generated Help\n\n[FILES]\n";
  for (int page = 1; page <= shape.pages; ++page) {
    const std::string title = "Topic " + std::to_string(page) + " " + Words(sequence, vocabulary, 2);
    titles.push_back(title);
    std::ofstream html(folder + "/" + PageName(page));
    html << "<html>\n<head>\n<title>" << title << "</title>\n</head>\n<body>\n<h1>" << title << "</h1>\n";
    for (int paragraph = 0; paragraph < 3; ++paragraph) html << "<p>" << Words(sequence, vocabulary, 25) << ".</p>\n";
    html << "</body>\n</html>\n";
    project << PageName(page) << "\n";
  }
  std::ofstream contents(folder + "/toc.hhc");
  contents << "<HTML>\n<BODY>\n<UL>\n";
  for (int entry = 0; entry < shape.contentsEntries; ++entry) {
    const int page = 1 + static_cast<int>(static_cast<long long>(entry) * shape.pages / shape.contentsEntries);
    if (entry % 10 == 1) contents << "<UL>\n";
    contents << Entry(titles[static_cast<std::size_t>(page - 1)], {{"", PageName(page)}});
    if (entry % 10 == 9 || entry + 1 == shape.contentsEntries) contents << "</UL>\n";
  }
  contents << "</UL>\n</BODY>\n</HTML>\n";
  std::ofstream keywords(folder + "/keywords.hhk");
  keywords << "<HTML>\n<BODY>\n<UL>\n";
  std::size_t written = 0;
  for (int keyword = 0; written < shape.keywordBytes; ++keyword) {
    std::vector<std::pair<std::string, std::string>> pages;
    const std::uint32_t count = 1 + sequence.Next(3);
    for (std::uint32_t i = 0; i < count; ++i) {
      const int page = 1 + static_cast<int>(sequence.Next(static_cast<std::uint32_t>(shape.pages)));
      pages.emplace_back(titles[static_cast<std::size_t>(page - 1)], PageName(page));
    }
    const std::string entry = Entry(Words(sequence, vocabulary, 2) + " " + std::to_string(keyword), pages);
    keywords << entry;
    written += entry.size();
  }
  keywords << "</UL>\n</BODY>\n</HTML>\n";
}

}  // namespace generated_help

// A help file of the shape, compiled with the chmcmd program at chmcmd unless it is in folder
// already: folder/NAME-PAGES-ENTRIES-BYTES.chm. Empty when it cannot be made.
inline std::string GeneratedHelpFile(const std::string& folder, const std::string& prefix, const HelpFileShape& shape,
                                     const std::string& chmcmd) {
  const std::string name = prefix + "-" + std::to_string(shape.pages) + "-" + std::to_string(shape.contentsEntries) +
                           "-" + std::to_string(shape.keywordBytes);
  const std::string file = folder + "/" + name + ".chm";
  if (std::filesystem::exists(file)) return file;
  const std::string project = folder + "/" + name + "-project";
  std::filesystem::remove_all(project);
  generated_help::WriteProject(project, name, shape);
  // chmcmd writes the file into its working folder.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(project);
  const pid_t pid = StartProgram({chmcmd, "--no-html-scan", "--verbosity", "0", name + ".hhp"}, {}, nullptr);
  std::filesystem::current_path(before);
  const bool compiled = pid > 0 && WaitExitCode(pid) == 0 && std::filesystem::exists(project + "/" + name + ".chm");
  if (compiled) std::filesystem::rename(project + "/" + name + ".chm", file);
  std::filesystem::remove_all(project);
  return compiled ? file : std::string();
}
