/*
 * Checks a record of commits kept in a file whose place follows from a hive's path, written
 * through one connection and read through another. Each recorded step leads from one stamp to the
 * next and may name a changed value; following the ring succeeds only if such steps join the two
 * stamps without a gap. A file of the wrong size or layout, or a symbolic link, leaves the ring
 * closed and stays as it was.
 */
#include "platform/CHiveChangeRing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/PrivateRegistry.h"

namespace {

using Forgotten = std::vector<std::pair<std::int64_t, std::string>>;

// Follows the ring from one stamp to another, collecting the values it names on the way.
bool Follow(const CHiveChangeRing& ring, std::uint64_t from, std::uint64_t to, Forgotten* forgotten) {
  forgotten->clear();
  return ring.Follow(from, to, [&](std::int64_t key, std::string_view name) {
    // The view is copied into a string because the list outlives the callback.
    forgotten->emplace_back(key, std::string(name));
  });
}

TEST(HiveChangeRing, FollowsRecordedCommitsAndKnowsNothingPastAGap) {
  PrivateRegistry registry;
  const std::string hive = registry.Folder() + "/ring.db";
  CHiveChangeRing writer(hive, 0600);
  CHiveChangeRing reader(hive, 0600);  // another connection: the same shared record
  ASSERT_TRUE(writer.IsOpen() && reader.IsOpen());
  EXPECT_EQ(std::filesystem::status(CHiveChangeRing::FileOf(hive)).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  writer.Record(10, 11, 7, "first");
  writer.Record(11, 12, 0, "");  // a new key, no value changed
  writer.Record(12, 13, 8, "second");
  // The last step ended at 13 and this one starts at 20, so no walk can cross from one to the
  // other.
  writer.Record(20, 21, 9, "after a commit nobody recorded");
  const std::string longest(CHiveChangeRing::kMaxName, 'n');
  writer.Record(21, 22, 9, longest);
  writer.Record(22, 23, 9, longest + "x");  // too long to record

  Forgotten forgotten;
  // Three steps are walked but two names come back: the one from 11 to 12 has key 0 and no name,
  // so it is passed without a report.
  EXPECT_TRUE(Follow(reader, 10, 13, &forgotten));
  EXPECT_EQ(forgotten, (Forgotten{{7, "first"}, {8, "second"}}));
  // Equal stamps need no step at all, so this succeeds with nothing to forget.
  EXPECT_TRUE(Follow(reader, 13, 13, &forgotten));
  EXPECT_TRUE(forgotten.empty());
  EXPECT_TRUE(Follow(reader, 20, 22, &forgotten));
  EXPECT_EQ(forgotten.back(), (std::pair<std::int64_t, std::string>{9, longest}));
  // From 13 to 20 nothing is recorded, nor from 22 to 23.
  EXPECT_FALSE(Follow(reader, 10, 21, &forgotten));
  EXPECT_FALSE(Follow(reader, 21, 23, &forgotten));
  EXPECT_FALSE(Follow(reader, 99, 100, &forgotten));

  // Entries are overwritten in turn: once 64 newer ones are there, the oldest way is unknown.
  for (std::uint64_t stamp = 100; stamp < 164; ++stamp) writer.Record(stamp, stamp + 1, 1, "burst");
  EXPECT_FALSE(Follow(reader, 10, 11, &forgotten));
  EXPECT_TRUE(Follow(reader, 101, 164, &forgotten));
  // The walk takes the steps starting at 101 up to 163, which makes 164 - 101 = 63 names.
  EXPECT_EQ(forgotten.size(), 63u);
}

TEST(HiveChangeRing, AFileThatIsNotARingIsNeitherUsedNorChanged) {
  PrivateRegistry registry;
  const std::string folder = registry.Folder();
  // The second content is (8 + 64 * 16) * 8 = 8256 bytes long, so its size alone does not give it
  // away.
  struct Case {
    const char* what;
    std::string content;  // written to the ring's place; empty for the symbolic link
  } cases[] = {
      {"another size", std::string(100, 'x')},
      {"the right size, another layout", std::string((8 + 64 * 16) * 8, 'x')},
      {"a symbolic link", std::string()},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string hive = folder + "/hive" + std::to_string(n++) + ".db";
    const std::string ring = CHiveChangeRing::FileOf(hive);
    const std::string target = folder + "/elsewhere" + std::to_string(n);
    if (c.content.empty()) {
      ASSERT_EQ(::symlink(target.c_str(), ring.c_str()), 0);
    } else {
      std::ofstream(ring, std::ios::binary) << c.content;
    }
    CHiveChangeRing opened(hive, 0600);
    EXPECT_FALSE(opened.IsOpen());
    opened.Record(1, 2, 3, "ignored");
    Forgotten forgotten;
    EXPECT_FALSE(Follow(opened, 1, 2, &forgotten));
    if (c.content.empty()) {
      // The link's target never existed; if it did now, opening or recording would have followed
      // the link and created it.
      EXPECT_FALSE(std::filesystem::exists(target));
    } else {
      std::ifstream in(ring, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.content);
    }
  }
}

}  // namespace
