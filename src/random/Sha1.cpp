/*
 * Computes SHA-1 digests with one of two compression functions, one in plain C++ and one using the
 * x86 SHA instructions. The constructor picks one, and Update and Final reach it through
 * m_pfnCompress alone, so buffering and padding are written once for both. Update compresses whole
 * 64-byte blocks and keeps the remainder in m_buffer; Final pads that remainder, writes the digest
 * and resets the object for the next message.
 */
#include "random/Sha1.h"

#include <string.h>

#include <cstring>

#include "corvella/CVariant.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define CORVELLA_SHA1_HAVE_SHANI 1
#endif

namespace {

constexpr std::uint32_t kInitialState[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};

inline std::uint32_t Rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

inline std::uint32_t LoadBigEndian(const std::uint8_t* p) {
  // Built byte by byte, so neither the host's byte order nor the alignment of p matters: 01 02 03
  // 04 gives 0x01020304.
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

void CompressPortable(std::uint32_t state[5], const std::uint8_t* blocks, std::size_t count) {
  std::uint32_t w[80];
  for (; count > 0; --count, blocks += CSha1::kBlockSize) {
    for (int t = 0; t < 16; ++t) w[t] = LoadBigEndian(blocks + 4 * t);
    for (int t = 16; t < 80; ++t) w[t] = Rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    auto step = [&](std::uint32_t f, std::uint32_t k, std::uint32_t wt) {
      const std::uint32_t temp = Rotl(a, 5) + f + e + k + wt;
      e = d;
      d = c;
      c = Rotl(b, 30);
      b = a;
      a = temp;
    };
    // Four stages of 20 rounds: b selects between c and d, then parity, then the majority of the
    // three, then parity again, each with its own constant.
    for (int t = 0; t < 20; ++t) step((b & c) | (~b & d), 0x5A827999u, w[t]);
    for (int t = 20; t < 40; ++t) step(b ^ c ^ d, 0x6ED9EBA1u, w[t]);
    for (int t = 40; t < 60; ++t) step((b & c) | (b & d) | (c & d), 0x8F1BBCDCu, w[t]);
    for (int t = 60; t < 80; ++t) step(b ^ c ^ d, 0xCA62C1D6u, w[t]);
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
  }
  // The schedule is derived from the hashed bytes, which may be the pool's state.
  explicit_bzero(w, sizeof w);
}

#ifdef CORVELLA_SHA1_HAVE_SHANI

bool ProcessorHasShaExtensions() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
  // The leaf 1 flags are taken out now because the leaf 7 query below overwrites ecx.
  const bool ssse3 = (ecx & bit_SSSE3) != 0;
  const bool sse41 = (ecx & bit_SSE4_1) != 0;
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return false;
  return ssse3 && sse41 && (ebx & bit_SHA) != 0;
}

// Four rounds with message quad wi: e carries the fifth word (plus the message) into the next
// four rounds, prev keeps the working state those rounds start from.
#define CORVELLA_SHA1_ROUNDS(wi, f)       \
  e = _mm_sha1nexte_epu32(prev, wi);      \
  prev = abcd;                            \
  abcd = _mm_sha1rnds4_epu32(abcd, e, f);
// The next message quad from the four before it; a is the oldest and is replaced.
#define CORVELLA_SHA1_SCHEDULE(a, b, c, d) a = _mm_sha1msg2_epu32(_mm_xor_si128(_mm_sha1msg1_epu32(a, b), c), d);

// Takes and updates state just as CompressPortable does. The target attribute enables these
// instructions for this function without enabling them for the rest of the file. Call it only
// after ProcessorHasShaExtensions has returned true; a processor without them raises an illegal
// instruction.
__attribute__((target("sha,sse4.1,ssse3"))) void CompressShaExtensions(std::uint32_t state[5],
                                                                         const std::uint8_t* blocks,
                                                                         std::size_t count) {
  // Reverses the 16 bytes: big-endian words, word 0 in the highest lane.
  const __m128i byteOrder = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
  // 0x1B reverses the four lanes, putting a in the highest one, where the SHA instructions expect
  // it; the same shuffle before the final store undoes this.
  __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
  __m128i e0 = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);
  for (; count > 0; --count, blocks += CSha1::kBlockSize) {
    const __m128i abcdSaved = abcd;
    const __m128i e0Saved = e0;
    __m128i w0 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks)), byteOrder);
    __m128i w1 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 16)), byteOrder);
    __m128i w2 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 32)), byteOrder);
    __m128i w3 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 48)), byteOrder);
    // The first four rounds add the fifth word as it stands; later groups derive theirs from prev,
    // which sha1nexte rotates by 30 first.
    __m128i e = _mm_add_epi32(e0, w0);
    __m128i prev = abcd;
    abcd = _mm_sha1rnds4_epu32(abcd, e, 0);
    // The second argument picks the round function and constant, and changes after five groups of
    // four rounds. From round 16 on, each group needs its message quad scheduled first.
    CORVELLA_SHA1_ROUNDS(w1, 0)
    CORVELLA_SHA1_ROUNDS(w2, 0)
    CORVELLA_SHA1_ROUNDS(w3, 0)
    CORVELLA_SHA1_SCHEDULE(w0, w1, w2, w3)
    CORVELLA_SHA1_ROUNDS(w0, 0)
    CORVELLA_SHA1_SCHEDULE(w1, w2, w3, w0)
    CORVELLA_SHA1_ROUNDS(w1, 1)
    CORVELLA_SHA1_SCHEDULE(w2, w3, w0, w1)
    CORVELLA_SHA1_ROUNDS(w2, 1)
    CORVELLA_SHA1_SCHEDULE(w3, w0, w1, w2)
    CORVELLA_SHA1_ROUNDS(w3, 1)
    CORVELLA_SHA1_SCHEDULE(w0, w1, w2, w3)
    CORVELLA_SHA1_ROUNDS(w0, 1)
    CORVELLA_SHA1_SCHEDULE(w1, w2, w3, w0)
    CORVELLA_SHA1_ROUNDS(w1, 1)
    CORVELLA_SHA1_SCHEDULE(w2, w3, w0, w1)
    CORVELLA_SHA1_ROUNDS(w2, 2)
    CORVELLA_SHA1_SCHEDULE(w3, w0, w1, w2)
    CORVELLA_SHA1_ROUNDS(w3, 2)
    CORVELLA_SHA1_SCHEDULE(w0, w1, w2, w3)
    CORVELLA_SHA1_ROUNDS(w0, 2)
    CORVELLA_SHA1_SCHEDULE(w1, w2, w3, w0)
    CORVELLA_SHA1_ROUNDS(w1, 2)
    CORVELLA_SHA1_SCHEDULE(w2, w3, w0, w1)
    CORVELLA_SHA1_ROUNDS(w2, 2)
    CORVELLA_SHA1_SCHEDULE(w3, w0, w1, w2)
    CORVELLA_SHA1_ROUNDS(w3, 3)
    CORVELLA_SHA1_SCHEDULE(w0, w1, w2, w3)
    CORVELLA_SHA1_ROUNDS(w0, 3)
    CORVELLA_SHA1_SCHEDULE(w1, w2, w3, w0)
    CORVELLA_SHA1_ROUNDS(w1, 3)
    CORVELLA_SHA1_SCHEDULE(w2, w3, w0, w1)
    CORVELLA_SHA1_ROUNDS(w2, 3)
    CORVELLA_SHA1_SCHEDULE(w3, w0, w1, w2)
    CORVELLA_SHA1_ROUNDS(w3, 3)
    e0 = _mm_sha1nexte_epu32(prev, e0Saved);
    // The sha1nexte above has already added the saved fifth word, so only the other four are left
    // to add.
    abcd = _mm_add_epi32(abcd, abcdSaved);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(abcd, 0x1B));
  state[4] = static_cast<std::uint32_t>(_mm_extract_epi32(e0, 3));
}

#undef CORVELLA_SHA1_ROUNDS
#undef CORVELLA_SHA1_SCHEDULE

#endif

bool ProcessorEngineAvailable() {
#ifdef CORVELLA_SHA1_HAVE_SHANI
  // The static makes the processor query run once, on first use, even when several threads arrive
  // together.
  static const bool available = ProcessorHasShaExtensions();
  return available;
#else
  return false;
#endif
}

}  // namespace

CSha1::CSha1(Engine engine) : m_pfnCompress(&CompressPortable) {
#ifdef CORVELLA_SHA1_HAVE_SHANI
  if (engine == Engine::Best && ProcessorEngineAvailable()) m_pfnCompress = &CompressShaExtensions;
#else
  static_cast<void>(engine);
#endif
  Init();
}

CSha1::~CSha1() {
  explicit_bzero(m_state, sizeof m_state);
  explicit_bzero(m_buffer, sizeof m_buffer);
}

bool CSha1::HasProcessorEngine() { return ProcessorEngineAvailable(); }

void CSha1::Init() {
  std::memcpy(m_state, kInitialState, sizeof m_state);
  m_nLength = 0;
  explicit_bzero(m_buffer, sizeof m_buffer);
  m_nBuffered = 0;
}

void CSha1::Update(const void* data, std::size_t length) {
  if (data == nullptr || length == 0) return;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  m_nLength += length;
  if (m_nBuffered > 0) {
    // Tops up a partial block first. With 6 bytes buffered and 70 arriving, 58 complete the block
    // and 12 are left to buffer below.
    const std::size_t take = length < kBlockSize - m_nBuffered ? length : kBlockSize - m_nBuffered;
    std::memcpy(m_buffer + m_nBuffered, bytes, take);
    m_nBuffered += take;
    bytes += take;
    length -= take;
    if (m_nBuffered < kBlockSize) return;
    m_pfnCompress(m_state, m_buffer, 1);
    m_nBuffered = 0;
  }
  // Whole blocks are hashed where they lie, without a copy.
  if (length >= kBlockSize) {
    m_pfnCompress(m_state, bytes, length / kBlockSize);
    bytes += length / kBlockSize * kBlockSize;
    length %= kBlockSize;
  }
  // The buffer is empty here and fewer than 64 bytes are left, so m_nBuffered stays below
  // kBlockSize between calls; Final relies on that to store its 0x80 byte.
  std::memcpy(m_buffer, bytes, length);
  m_nBuffered = length;
}

void CSha1::Final(std::uint8_t digest[kDigestSize]) {
  const std::uint64_t bits = m_nLength * 8;
  m_buffer[m_nBuffered++] = 0x80;
  // The last 8 bytes are reserved for the bit length. With 55 bytes buffered the marker makes 56
  // and one block is enough; with 56 it makes 57, so this block is zero-filled and the length goes
  // into another.
  if (m_nBuffered > kBlockSize - 8) {
    std::memset(m_buffer + m_nBuffered, 0, kBlockSize - m_nBuffered);
    m_pfnCompress(m_state, m_buffer, 1);
    m_nBuffered = 0;
  }
  std::memset(m_buffer + m_nBuffered, 0, kBlockSize - 8 - m_nBuffered);
  for (int i = 0; i < 8; ++i) m_buffer[kBlockSize - 1 - i] = static_cast<std::uint8_t>(bits >> (8 * i));
  m_pfnCompress(m_state, m_buffer, 1);
  // The digest is written only after all input has been consumed, so it may overwrite the hashed
  // buffer, as MixLocked does with the pool's state.
  for (int i = 0; i < 5; ++i) {
    digest[4 * i] = static_cast<std::uint8_t>(m_state[i] >> 24);
    digest[4 * i + 1] = static_cast<std::uint8_t>(m_state[i] >> 16);
    digest[4 * i + 2] = static_cast<std::uint8_t>(m_state[i] >> 8);
    digest[4 * i + 3] = static_cast<std::uint8_t>(m_state[i]);
  }
  // DrawLocked depends on this reset, as it hashes block after block with one object.
  Init();
}

void CSha1::Hash(const void* data, std::size_t length, std::uint8_t digest[kDigestSize]) {
  CSha1 sha;
  sha.Update(data, length);
  sha.Final(digest);
}

void HashToVariant(const void* data, unsigned length, CVariant* out) {
  if (out == nullptr) return;
  std::uint8_t digest[CSha1::kDigestSize];
  CSha1::Hash(data, data != nullptr ? length : 0, digest);
  out->SetBinary(digest, sizeof digest);
  explicit_bzero(digest, sizeof digest);
}
