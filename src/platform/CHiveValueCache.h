// CHiveValueCache: the values one hive connection has read, by tree, key path and value name
// (ASCII letter case ignored): whether each exists, its type, its data and the id of its key.
//
// A read after a pause (a product waking up to look at a setting) finds little of this in the
// processor's caches, so a look-up is laid out to touch few lines of memory: an open-addressed
// table of hashes leads to one block per value that holds its key and data together.
//
// Not thread-safe: the hive holds its lock around every call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CHiveValueCache {
 public:
  struct Found {
    bool exists = false;
    std::uint32_t type = 0;
    const unsigned char* data = nullptr;  // valid until the cache next changes
    std::size_t size = 0;
  };

  // At most maxValues values and maxBytes bytes of keys and data; a value stored beyond either
  // limit empties the cache first.
  CHiveValueCache(std::size_t maxValues, std::size_t maxBytes);
  ~CHiveValueCache();
  CHiveValueCache(const CHiveValueCache&) = delete;
  CHiveValueCache& operator=(const CHiveValueCache&) = delete;

  // The value held for (tree, path, name); false when none is.
  bool Find(std::int64_t tree, std::string_view path, std::string_view name, Found* found);
  // Holds a value (exists false: known to be missing), replacing one held before. keyId is the
  // id of the value's key, 0 for a missing value.
  void Store(std::int64_t tree, std::string_view path, std::string_view name, bool exists, std::uint32_t type,
             const unsigned char* data, std::size_t size, std::int64_t keyId);
  // Forgets the values named loweredName under the key keyId, and every missing value of that
  // name: it may now exist under any key.
  void Forget(std::int64_t keyId, std::string_view loweredName);
  void Clear();
  std::size_t Count() const { return m_count; }

 private:
  struct Block;
  struct Slot {
    std::uint64_t hash = 0;
    Block* block = nullptr;  // null: the slot is free
  };
  // Finds a std::string key by a view of its text, without a copy.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  // Writes the lowered key of (tree, path, name) into m_key and returns its hash.
  std::uint64_t MakeKey(std::int64_t tree, std::string_view path, std::string_view name);
  // The slot holding m_key (of hash `hash`), or the free slot where it belongs.
  std::size_t Probe(std::uint64_t hash) const;
  void Grow();
  // Frees the block of slot i and closes the gap, so that every probe still finds its value.
  void EraseSlot(std::size_t i);
  // Takes a held block out of the name index and the table.
  void EraseBlock(const Block* block);
  std::size_t SlotOf(const Block* block) const;
  static void FreeBlock(Block* block);

  std::size_t m_maxValues;
  std::size_t m_maxBytes;
  std::vector<Slot> m_slots;  // a power of two, at most half of them used
  std::size_t m_count = 0;
  std::size_t m_bytes = 0;
  // The blocks by the value's lowered name, for Forget.
  std::unordered_map<std::string, std::vector<Block*>, TextHash, std::equal_to<>> m_byName;
  std::string m_key;  // the key in hand, kept to reuse its buffer
};
