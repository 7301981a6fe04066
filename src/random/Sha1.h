// CSha1: SHA-1 (FIPS 180-1) as the random pool uses it to mix in seeds and to produce output.
// The object wipes its buffered input and chaining values when it is reset or destroyed,
// because what it hashes is the pool's secret state.
#pragma once

#include <cstddef>
#include <cstdint>

class CVariant;

class CSha1 {
 public:
  static constexpr std::size_t kDigestSize = 20;
  static constexpr std::size_t kBlockSize = 64;

  // Which compression function runs: the processor's SHA instructions when it has them, or the
  // plain C one everywhere (so that both can be checked against the same vectors).
  enum class Engine { Best, Portable };

  explicit CSha1(Engine engine = Engine::Best);
  ~CSha1();
  CSha1(const CSha1&) = delete;
  CSha1& operator=(const CSha1&) = delete;

  // Starts a new message.
  void Init();
  // Adds length bytes of data to the message; null data adds nothing.
  void Update(const void* data, std::size_t length);
  // Pads the message, writes its 20-byte digest and starts a new message.
  void Final(std::uint8_t digest[kDigestSize]);

  // The digest of one buffer: Init, Update, Final in one call.
  static void Hash(const void* data, std::size_t length, std::uint8_t digest[kDigestSize]);

  // True when Engine::Best uses the processor's SHA instructions.
  static bool HasProcessorEngine();

 private:
  using CompressFunction = void (*)(std::uint32_t*, const std::uint8_t*, std::size_t);

  CompressFunction m_pfnCompress;
  std::uint32_t m_state[5];
  std::uint64_t m_nLength;  // message bytes so far
  std::uint8_t m_buffer[kBlockSize];
  std::size_t m_nBuffered;
};

// SHA-1 of length bytes at data, delivered into out as a binary variant of 20 bytes. A null out
// is ignored; null data hashes the empty message.
void HashToVariant(const void* data, unsigned length, CVariant* out);
