/*
 * Compares exact results from tables for the two text steps behind an autostart entry: quoting a
 * program path for the command line, and turning a free-form name into one file name below the
 * autostart folder.
 */
#include "platform/AutostartEntry.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

namespace {

TEST(AutostartEntry, ExecArgumentsAreQuotedForTheCommandLineAndTheFile) {
  const struct {
    const char* argument;
    const char* quoted;
  } cases[] = {
      {"/usr/bin/coffer", "\"/usr/bin/coffer\""},
      {"/opt/My App/coffer", "\"/opt/My App/coffer\""},
      {"/a\"b", "\"/a\\\\\"b\""},          // "  ->  \"  ->  \\"
      {"/a$b`c", "\"/a\\\\$b\\\\`c\""},      // $ and ` escaped for the command line
      {"/a\\b", "\"/a\\\\\\\\b\""},         // one backslash becomes four
      {"/100%", "\"/100%%\""},              // no field code
      {"/a\nb\tc", "\"/a\\nb\\tc\""},       // line breaks written as escapes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(QuoteExecArgument(c.argument), c.quoted);
  }
}

// Slashes, blanks and line breaks become underscores, and so does a leading dot: "../../etc/x"
// turns into "_._.._etc_x", a single name that cannot climb out of the folder.
TEST(AutostartEntry, NamesStayInsideTheAutostartFolder) {
  const char* config = getenv("XDG_CONFIG_HOME");
  // Building a std::string from a null pointer is undefined, so the test stops here if the
  // variable is unset.
  ASSERT_NE(config, nullptr);
  const std::string folder = std::string(config) + "/autostart/";
  const struct {
    std::string name;
    const char* file;
  } cases[] = {
      {"Coffer", "Coffer.desktop"},
      {"../../etc/x", "_._.._etc_x.desktop"},
      {".hidden", "_hidden.desktop"},
      {"", "_.desktop"},
      {"a b/c\n", "a_b_c_.desktop"},
      {std::string(300, 'n'), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 20));
    const std::string path = AutostartEntryPath(c.name);
    if (c.file != nullptr) {
      EXPECT_EQ(path, folder + c.file);
    } else {
      // 300 characters are cut to 200; with the 8 of ".desktop" the name has 208.
      EXPECT_EQ(path, folder + std::string(200, 'n') + ".desktop");
    }
  }
}

}  // namespace
