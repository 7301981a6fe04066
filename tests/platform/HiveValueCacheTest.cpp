#include "platform/CHiveValueCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

std::vector<unsigned char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Numbered names, written without the string concatenation GCC 12 warns about.
std::string Numbered(const char* prefix, int number) { return std::string(prefix).append(std::to_string(number)); }

void Store(CHiveValueCache& cache, std::int64_t tree, const std::string& path, const std::string& name,
           const std::string& data, std::int64_t keyId) {
  const auto bytes = Bytes(data);
  cache.Store(tree, path, name, true, 4, bytes.data(), bytes.size(), keyId);
}

void StoreMissing(CHiveValueCache& cache, std::int64_t tree, const std::string& path, const std::string& name) {
  cache.Store(tree, path, name, false, 0, nullptr, 0, 0);
}

// The data held for a value: "-" when it is held as missing, "?" when nothing is held.
std::string Held(CHiveValueCache& cache, std::int64_t tree, const std::string& path, const std::string& name) {
  CHiveValueCache::Found found;
  if (!cache.Find(tree, path, name, &found)) return "?";
  if (!found.exists) return "-";
  return std::string(reinterpret_cast<const char*>(found.data), found.size);
}

TEST(HiveValueCache, FindsWhatWasStoredWithLetterCaseIgnoredAndTreesApart) {
  CHiveValueCache cache(100, 1 << 20);
  EXPECT_EQ(Held(cache, 1, "Software\\A", "Mode"), "?");
  Store(cache, 1, "Software\\A", "Mode", "first", 7);
  StoreMissing(cache, 1, "Software\\A", "Absent");
  Store(cache, 2, "Software\\A", "Mode", "other tree", 9);
  Store(cache, 1, "Software\\A", "", "default value", 7);
  EXPECT_EQ(Held(cache, 1, "SOFTWARE\\a", "MODE"), "first");
  EXPECT_EQ(Held(cache, 1, "software\\a", "absent"), "-");
  EXPECT_EQ(Held(cache, 2, "Software\\A", "Mode"), "other tree");
  EXPECT_EQ(Held(cache, 1, "Software\\A", ""), "default value");
  // The path ends where the name begins: "A" + "Mode" is not "AM" + "ode".
  EXPECT_EQ(Held(cache, 1, "Software\\AM", "ode"), "?");
  EXPECT_EQ(cache.Count(), 4u);

  // Storing again replaces; an empty value is held as empty, not as missing.
  Store(cache, 1, "software\\a", "mode", "", 7);
  EXPECT_EQ(Held(cache, 1, "Software\\A", "Mode"), "");
  EXPECT_EQ(cache.Count(), 4u);
}

TEST(HiveValueCache, ForgetDropsTheNamedValueOfItsKeyAndEveryMissingOneOfThatName) {
  CHiveValueCache cache(100, 1 << 20);
  Store(cache, 1, "A", "Mode", "a", 10);
  Store(cache, 1, "B", "Mode", "b", 11);
  StoreMissing(cache, 1, "C", "Mode");
  StoreMissing(cache, 1, "C", "Other");
  Store(cache, 1, "A", "Other", "o", 10);

  cache.Forget(10, "mode");
  EXPECT_EQ(Held(cache, 1, "A", "Mode"), "?");
  EXPECT_EQ(Held(cache, 1, "B", "Mode"), "b");  // another key's value of that name stays
  EXPECT_EQ(Held(cache, 1, "C", "Mode"), "?");  // it may now exist under any key
  EXPECT_EQ(Held(cache, 1, "C", "Other"), "-");
  EXPECT_EQ(Held(cache, 1, "A", "Other"), "o");
  cache.Forget(99, "nothing of that name");
  EXPECT_EQ(cache.Count(), 3u);

  cache.Clear();
  EXPECT_EQ(cache.Count(), 0u);
  EXPECT_EQ(Held(cache, 1, "B", "Mode"), "?");
}

TEST(HiveValueCache, AStoreBeyondEitherLimitStartsAfresh) {
  const struct {
    std::size_t maxValues;
    std::size_t maxBytes;
  } limits[] = {{3, 1 << 20}, {100, 3 * (8 + 1 + 1 + 2 + 4)}};
  for (const auto& limit : limits) {
    SCOPED_TRACE(limit.maxValues);
    CHiveValueCache cache(limit.maxValues, limit.maxBytes);
    for (const char* name : {"v1", "v2", "v3"}) Store(cache, 1, "K", name, "data", 1);
    EXPECT_EQ(cache.Count(), 3u);
    Store(cache, 1, "K", "v4", "data", 1);
    EXPECT_EQ(cache.Count(), 1u);
    EXPECT_EQ(Held(cache, 1, "K", "v1"), "?");
    EXPECT_EQ(Held(cache, 1, "K", "v4"), "data");
    cache.Forget(1, "v4");  // the name index started afresh as well
    EXPECT_EQ(cache.Count(), 0u);
  }
}

// Many values in a table that grows, with forgetting and replacing in between, against a plain
// map: every value stays findable wherever the table has moved it.
TEST(HiveValueCache, AgreesWithAPlainMapThroughGrowthAndRemovals) {
  CHiveValueCache cache(100000, 64 << 20);
  using Id = std::tuple<std::int64_t, std::string, std::string>;  // tree, path, name
  std::map<Id, std::pair<std::string, std::int64_t>> model;       // data ("-": missing), key id
  std::mt19937 random(20261216);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int step = 0; step < 20000; ++step) {
    const std::int64_t tree = 1 + pick(2);
    const int key = pick(40);
    const std::string path = Numbered("Software\\Key", key);
    const std::string name = Numbered("v", pick(60));
    if (pick(10) < 7) {
      if (pick(8) == 0) {
        StoreMissing(cache, tree, path, name);
        model[{tree, path, name}] = {"-", 0};
      } else {
        const std::string data = std::to_string(step);
        Store(cache, tree, path, name, data, 1000 + key);
        model[{tree, path, name}] = {data, 1000 + key};
      }
    } else {
      cache.Forget(1000 + key, name);
      for (auto it = model.begin(); it != model.end();) {
        const bool named = std::get<2>(it->first) == name;
        if (named && (it->second.first == "-" || it->second.second == 1000 + key)) it = model.erase(it);
        else ++it;
      }
    }
  }
  ASSERT_GT(model.size(), 1000u);
  EXPECT_EQ(cache.Count(), model.size());
  for (std::int64_t tree = 1; tree <= 2; ++tree)
    for (int key = 0; key < 40; ++key)
      for (int n = 0; n < 60; ++n) {
        const std::string path = Numbered("Software\\Key", key);
        const std::string name = Numbered("v", n);
        const auto it = model.find({tree, path, name});
        ASSERT_EQ(Held(cache, tree, path, name), it == model.end() ? "?" : it->second.first) << path << " " << name;
      }
}

}  // namespace
