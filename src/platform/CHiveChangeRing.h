// CHiveChangeRing: a small shared-memory record of the latest single-value commits to a hive,
// kept in a file beside it ("HIVE-changes") by every process that writes through this library.
//
// Each entry ties the hive's commit stamp before a commit to the stamp after it and names the
// value the commit changed. A reader whose values in memory belong to an older stamp follows the
// entries from its stamp to the current one and forgets only the values they name, without a
// query of the hive. Where the chain is broken (a commit by another program, several commits at
// once, a change of many values, an entry overwritten), the reader learns nothing from the ring
// and asks the hive's own change notes instead; the ring never decides alone that a value is
// still current.
//
// Writers are serialised by a lock on the file; readers take no lock (each entry carries its
// sequence number before and after its fields, so a torn entry is seen and ignored).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CHiveChangeRing {
 public:
  // Longest value name an entry holds (lowered ASCII); commits of longer names go unrecorded.
  static constexpr std::size_t kMaxName = 88;

  // Opens the ring beside hiveFile, creating it with mode (never through a link). A ring that
  // cannot be opened or is not of this layout leaves the object unusable: IsOpen() is false,
  // nothing is recorded and nothing can be followed.
  CHiveChangeRing(const std::string& hiveFile, unsigned mode);
  ~CHiveChangeRing();
  CHiveChangeRing(const CHiveChangeRing&) = delete;
  CHiveChangeRing& operator=(const CHiveChangeRing&) = delete;

  bool IsOpen() const { return m_words != nullptr; }
  static std::string FileOf(const std::string& hiveFile) { return hiveFile + "-changes"; }

  // Records that the commit from stamp `before` to stamp `after` changed the value `name`
  // (lowered) of key `key`; key 0 with an empty name records a commit that changed no value.
  void Record(std::uint64_t before, std::uint64_t after, std::int64_t key, std::string_view loweredName);

  // Calls forget(key, loweredName) for each value changed on the way from stamp `from` to
  // stamp `to` and returns true when the whole way is recorded. On false nothing is known:
  // forget may have been called for part of the way, and the caller must find out otherwise.
  template <typename Forget>
  bool Follow(std::uint64_t from, std::uint64_t to, Forget&& forget) const {
    Entry entry;
    for (std::uint64_t stamp = from, steps = 0; stamp != to; stamp = entry.after) {
      if (++steps > kEntries || !Find(stamp, &entry)) return false;
      if (entry.nameLength != 0) forget(entry.key, std::string_view(entry.name, entry.nameLength));
    }
    return true;
  }

 private:
  static constexpr std::uint64_t kEntries = 64;
  static constexpr std::uint64_t kEntryWords = 16;  // sequence, before, after, key, length, name
  static constexpr std::uint64_t kHeaderWords = 8;  // magic, next sequence, reserved
  static constexpr std::size_t kBytes = (kHeaderWords + kEntries * kEntryWords) * 8;

  struct Entry {
    std::uint64_t after = 0;
    std::int64_t key = 0;
    std::size_t nameLength = 0;
    char name[kMaxName];
  };
  // The newest stable entry that starts at stamp `before`.
  bool Find(std::uint64_t before, Entry* entry) const;

  int m_fd = -1;
  std::uint64_t* m_words = nullptr;
};
