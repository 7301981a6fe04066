// corvella-rc's checks of the dialog texts: a broken translation fails the build.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/ChildProcess.h"

namespace {

namespace fs = std::filesystem;

// The file name 10.ui gives the template its number, and controlId 7 is the control that the key
// 10.7 refers to. There is no control 8, which one of the cases below relies on.
constexpr char kTemplate[] = R"(<ui version="4.0"><class>T</class><widget class="QDialog" name="T">
<widget class="QLabel" name="label"><property name="controlId" stdset="0"><number>7</number></property></widget>
</widget></ui>
)";
// The reference texts; the %i lets a case change a placeholder in the translation.
constexpr char kEnglish[] = "10.caption = Title\n10.7 = %i files\n10.label = Label\n";

struct Outcome {
  int exitCode;
  std::string errors;
};

// Runs corvella-rc on a resource folder with the English texts and the German ones given.
Outcome Compile(const std::string& german, const std::string& english = kEnglish) {
  // mkdtemp writes the unique name over the X characters, so this must be a writable array and not
  // a pointer to a literal.
  char pattern[] = "/tmp/corvella-rc-test-XXXXXX";
  const fs::path root = mkdtemp(pattern);
  fs::create_directories(root / "strings");
  fs::create_directories(root / "images");
  fs::create_directories(root / "dialogs");
  // Each temporary stream closes at the end of its statement, so the files are complete before the
  // tool starts.
  std::ofstream(root / "strings/EN.txt") << "1 = EN\n";
  std::ofstream(root / "strings/DE.txt") << "1 = DE\n";
  std::ofstream(root / "dialogs/10.ui") << kTemplate;
  std::ofstream(root / "dialogs/EN.txt") << english;
  std::ofstream(root / "dialogs/DE.txt") << german;
  const std::string errors = (root / "errors.txt").string();
  const pid_t pid = StartProgram({CORVELLA_RC_TOOL, "--out", (root / "out.cpp").string(), "--strings",
                                  (root / "strings").string(), "--images", (root / "images").string(), "--dialogs",
                                  (root / "dialogs").string(), "--languages", "EN DE"},
                                 {}, nullptr, errors.c_str());
  // The error file is read only after the tool has exited, when everything has been written.
  Outcome outcome{WaitExitCode(pid), ""};
  std::ifstream in(errors);
  // Text contains no zero character, so with that delimiter getline reads the whole file, line
  // breaks included.
  std::getline(in, outcome.errors, '\0');
  fs::remove_all(root);
  return outcome;
}

}  // namespace

TEST(DialogTextsToolTest, AcceptsACompleteTranslationAndRejectsBrokenOnes) {
  struct Case {
    const char* name;
    std::string german;
    // Given for each case because some errors must stand in both languages. Were 10.8 only in the
    // German file, it could be rejected for lacking an English text before the template is
    // checked.
    std::string english;
    const char* error;  // null: the build passes
  };
  // The complete translation lists its keys in another order than the English file, so the order
  // must not matter.
  const Case cases[] = {
      {"complete", "10.label = Beschriftung\n10.caption = Titel\n10.7 = %i Dateien\n", kEnglish, nullptr},
      {"missing text", "10.caption = Titel\n10.7 = %i Dateien\n", kEnglish, "the text 10.label is missing"},
      {"placeholder changed", "10.caption = Titel\n10.7 = %s Dateien\n10.label = B\n", kEnglish,
       "has the placeholders %s where English has %i"},
      {"text English lacks", "10.caption = Titel\n10.7 = %i Dateien\n10.label = B\n10.extra = X\n", kEnglish,
       "has no English text"},
      {"control the template lacks", "10.caption = T\n10.8 = X\n", "10.caption = Title\n10.8 = X\n",
       "template 10 has no control 8"},
      {"malformed key", "10 = X\n", "10 = X\n", "the key must read TEMPLATE.CONTROL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = Compile(c.german, c.english);
    if (c.error == nullptr) {
      EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
    } else {
      EXPECT_NE(outcome.exitCode, 0);
      // The exit code alone could come from some other failure, so the message must name the
      // expected one.
      EXPECT_NE(outcome.errors.find(c.error), std::string::npos) << outcome.errors;
    }
  }
}
