/*
 * Pins down how one folder's entry is read from the text of a user-dirs file, with the given home
 * folder put in place of $HOME. An empty result covers both an absent entry and an unusable one.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Folders.h"

namespace {

TEST(Folders, UserDirsEntriesExpandHomeAndTheLastLineWins) {
  const std::string file =
      "# written by the desktop\n"
      "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
      "XDG_DOCUMENTS_DIR=\"/data/docs/\"\n"
      "XDG_MUSIC_DIR=\"$HOME\"\n"
      "  XDG_VIDEOS_DIR = \"$HOME/My \\\"Videos\\\"\"\n"
      "XDG_PICTURES_DIR=\"relative/pictures\"\n"
      "XDG_TEMPLATES_DIR=\"$HOMEtemplates\"\n"
      "XDG_DOWNLOAD_DIR=\"$HOME/open\n"
      "XDG_PUBLICSHARE_DIR=$HOME/Public\n"
      "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n";
  // The empty results from PICTURES to PUBLICSHARE come from a relative path, a $HOME with no
  // slash after it, a missing closing quote and a value without quotes.
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {
      {"DESKTOP", "/home/u/Schreibtisch"},
      {"DOCUMENTS", "/home/u/Documents"},
      {"MUSIC", "/home/u"},
      {"VIDEOS", "/home/u/My \"Videos\""},
      {"PICTURES", ""},
      {"TEMPLATES", ""},
      {"DOWNLOAD", ""},
      {"PUBLICSHARE", ""},
      {"MISSING", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseUserDirsEntry(file, c.name, "/home/u"), c.expected);
  }
  // The trailing slash is dropped. In the table above the later DOCUMENTS line hides this one.
  EXPECT_EQ(ParseUserDirsEntry("XDG_DOCUMENTS_DIR=\"/data/docs/\"\n", "DOCUMENTS", "/home/u"), "/data/docs");
  EXPECT_EQ(ParseUserDirsEntry(file, "DESKTOP", ""), "") << "no home folder to expand";
}

}  // namespace
