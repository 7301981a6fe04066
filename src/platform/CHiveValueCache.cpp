/*
 * Keeps values read from a hive in an open-addressed table with linear probing, each value in one
 * heap block. Find and Store first have MakeKey write the lowered key into the shared m_key, and
 * Probe then compares against that buffer, so the order of the two matters. m_byName lists the
 * same blocks by value name, which lets Forget reach them without a path. A block sits in both
 * structures, so removing it from one means removing it from the other.
 */
#include "platform/CHiveValueCache.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/AsciiCase.h"

namespace {

// Must be a power of two: probes wrap with size - 1 as a bit mask, and Grow only doubles.
constexpr std::size_t kFirstSlots = 64;
// Blocks start on a cache line, so that a value with a key of usual length (a block of up to
// 128 bytes) spans two lines, which the processor fetches together.
constexpr std::align_val_t kBlockAlignment{64};

}  // namespace

struct CHiveValueCache::Block {
  std::uint64_t hash;
  std::int64_t keyId;
  std::uint32_t type;
  std::uint32_t keyBytes;
  std::uint32_t nameOffset;  // where the name begins within the key
  std::uint32_t dataBytes;
  bool exists;
  // The key, then the data, follow the block's fields.
  const char* Bytes() const { return reinterpret_cast<const char*>(this + 1); }
  char* Bytes() { return reinterpret_cast<char*>(this + 1); }
  std::string_view Key() const { return {Bytes(), keyBytes}; }
  std::string_view Name() const { return Key().substr(nameOffset); }
  const unsigned char* Data() const { return reinterpret_cast<const unsigned char*>(Bytes() + keyBytes); }
};

CHiveValueCache::CHiveValueCache(std::size_t maxValues, std::size_t maxBytes)
    : m_maxValues(maxValues), m_maxBytes(maxBytes), m_slots(kFirstSlots) {}

CHiveValueCache::~CHiveValueCache() { Clear(); }

std::uint64_t CHiveValueCache::MakeKey(std::int64_t tree, std::string_view path, std::string_view name) {
  // The layout is tree, path, a NUL, name: path "Soft" with name "Run" takes 8 + 4 + 1 + 3 = 16
  // bytes, and the name starts at 13.
  m_key.resize(sizeof tree + path.size() + 1 + name.size());
  char* out = m_key.data();
  std::memcpy(out, &tree, sizeof tree);
  out = std::transform(path.begin(), path.end(), out + sizeof tree, LowerAscii);
  *out++ = '\0';
  std::transform(name.begin(), name.end(), out, LowerAscii);
  return std::hash<std::string_view>{}(m_key);
}

std::size_t CHiveValueCache::Probe(std::uint64_t hash) const {
  const std::size_t mask = m_slots.size() - 1;
  // The walk ends because Store keeps at least half of the slots free.
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = m_slots[i];
    // Comparing hashes first avoids touching the blocks of most other values; the key decides,
    // since two keys may share a hash.
    if (slot.block == nullptr || (slot.hash == hash && slot.block->Key() == m_key)) return i;
  }
}

bool CHiveValueCache::Find(std::int64_t tree, std::string_view path, std::string_view name, Found* found) {
  if (m_count == 0) return false;
  const Block* block = m_slots[Probe(MakeKey(tree, path, name))].block;
  if (block == nullptr) return false;
  found->exists = block->exists;
  found->type = block->type;
  found->data = block->Data();
  found->size = block->dataBytes;
  return true;
}

void CHiveValueCache::Store(std::int64_t tree, std::string_view path, std::string_view name, bool exists,
                            std::uint32_t type, const unsigned char* data, std::size_t size, std::int64_t keyId) {
  const std::uint64_t hash = MakeKey(tree, path, name);
  // The old value goes first, so that it counts against neither limit below.
  if (const Block* held = m_slots[Probe(hash)].block; held != nullptr) EraseBlock(held);
  const std::size_t bytes = m_key.size() + size;
  if (m_count >= m_maxValues || m_bytes + bytes > m_maxBytes) Clear();
  // With 64 slots the 33rd value gives (32 + 1) * 2 = 66, so the table doubles to 128 first.
  if ((m_count + 1) * 2 > m_slots.size()) Grow();

  void* memory = ::operator new(sizeof(Block) + bytes, kBlockAlignment);
  auto* block = new (memory) Block{hash,
                                   keyId,
                                   type,
                                   static_cast<std::uint32_t>(m_key.size()),
                                   static_cast<std::uint32_t>(m_key.size() - name.size()),
                                   static_cast<std::uint32_t>(size),
                                   exists};
  std::memcpy(block->Bytes(), m_key.data(), m_key.size());
  if (size != 0) std::memcpy(block->Bytes() + m_key.size(), data, size);
  // Probed again because erasing, clearing or growing may have changed which slot is free; m_key
  // still holds this key.
  m_slots[Probe(hash)] = Slot{hash, block};
  ++m_count;
  m_bytes += bytes;
  const auto named = m_byName.find(block->Name());
  if (named != m_byName.end()) named->second.push_back(block);
  else m_byName.emplace(std::string(block->Name()), std::vector<Block*>{block});
}

void CHiveValueCache::Forget(std::int64_t keyId, std::string_view loweredName) {
  const auto named = m_byName.find(loweredName);
  if (named == m_byName.end()) return;
  std::vector<Block*>& blocks = named->second;
  for (std::size_t k = 0; k < blocks.size();) {
    Block* block = blocks[k];
    if (block->exists && block->keyId != keyId) {
      ++k;
      continue;
    }
    // The last block fills the hole and k stays, so the moved block is examined next.
    blocks[k] = blocks.back();
    blocks.pop_back();
    // EraseBlock would edit the very list being walked here, so only the slot is erased.
    EraseSlot(SlotOf(block));
  }
  if (blocks.empty()) m_byName.erase(named);
}

void CHiveValueCache::Clear() {
  if (m_count != 0) {
    for (Slot& slot : m_slots) {
      if (slot.block != nullptr) FreeBlock(slot.block);
      slot = Slot{};
    }
  }
  m_byName.clear();
  m_count = 0;
  m_bytes = 0;
}

// Only slots are rewritten; the blocks stay where they are, so the pointers in m_byName remain
// valid.
void CHiveValueCache::Grow() {
  std::vector<Slot> old(m_slots.size() * 2);
  old.swap(m_slots);
  const std::size_t mask = m_slots.size() - 1;
  for (const Slot& slot : old) {
    if (slot.block == nullptr) continue;
    std::size_t i = slot.hash & mask;
    while (m_slots[i].block != nullptr) i = (i + 1) & mask;
    m_slots[i] = slot;
  }
}

void CHiveValueCache::EraseSlot(std::size_t i) {
  Block* block = m_slots[i].block;
  m_bytes -= block->keyBytes + block->dataBytes;
  --m_count;
  FreeBlock(block);
  // Moves each later value of the run back into the gap unless the gap lies before its home
  // slot, where a probe for it would never start.
  const std::size_t mask = m_slots.size() - 1;
  for (std::size_t j = (i + 1) & mask; m_slots[j].block != nullptr; j = (j + 1) & mask) {
    const std::size_t home = m_slots[j].hash & mask;
    // With the gap at 5 and a value at 7, home 6 stays and home 4 moves. Across the wrap of 64
    // slots, with the gap at 62 and a value at 1, homes 63 and 0 stay and home 60 moves.
    const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
    if (stays) continue;
    m_slots[i] = m_slots[j];
    i = j;
  }
  m_slots[i] = Slot{};
}

// The name index comes first, because its look-up reads the name from the block that EraseSlot
// frees.
void CHiveValueCache::EraseBlock(const Block* block) {
  const auto named = m_byName.find(block->Name());
  if (named != m_byName.end()) {
    std::vector<Block*>& blocks = named->second;
    const auto at = std::find(blocks.begin(), blocks.end(), block);
    if (at != blocks.end()) {
      *at = blocks.back();
      blocks.pop_back();
    }
    if (blocks.empty()) m_byName.erase(named);
  }
  EraseSlot(SlotOf(block));
}

std::size_t CHiveValueCache::SlotOf(const Block* block) const {
  const std::size_t mask = m_slots.size() - 1;
  // The block must be in the table, since only finding its address ends the loop.
  std::size_t i = block->hash & mask;
  while (m_slots[i].block != block) i = (i + 1) & mask;
  return i;
}

void CHiveValueCache::FreeBlock(Block* block) {
  // Built by placement new in aligned raw memory, the block is destroyed by hand and released with
  // the same alignment.
  block->~Block();
  ::operator delete(block, kBlockAlignment);
}
