// The address builder on arbitrary text: every byte of a name or value must come out as itself
// (letters, digits, '.', '-', '_') or as '%' and two upper-case hexadecimal digits, decoding
// must give the text back, and a query made of line-separated names and values must keep its
// base and hold one '=' per pair.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include "WebAddress.h"
#include "corvella/CStrList.h"

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bytes encoded stands for; traps on anything the encoder must not produce.
std::string Decode(const std::string& encoded) {
  std::string decoded;
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    const auto c = static_cast<unsigned char>(encoded[i]);
    if (c == '%') {
      if (i + 2 >= encoded.size()) __builtin_trap();
      const int high = HexValue(encoded[i + 1]);
      const int low = HexValue(encoded[i + 2]);
      if (high < 0 || low < 0) __builtin_trap();
      const auto byte = static_cast<unsigned char>(high * 16 + low);
      if (std::isalnum(byte) != 0 || byte == '.' || byte == '-' || byte == '_') __builtin_trap();
      decoded += static_cast<char>(byte);
      i += 2;
    } else if (std::isalnum(c) != 0 || c == '.' || c == '-' || c == '_') {
      decoded += static_cast<char>(c);
    } else {
      __builtin_trap();
    }
  }
  return decoded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.substr(0, text.find('\0'));

  const CStr encoded = UrlEncode(text.c_str());
  if (Decode(std::string(encoded)) != text) __builtin_trap();

  CStrList list;
  int pairs = 0;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    list.Add(CStr(text.substr(start, end - start).c_str()));
  }
  list.Add(CStr(text.substr(start).c_str()));
  if (list.GetCount() % 2 == 0) pairs = list.GetCount() / 2;
  const std::string address(BuildURL("http://host", &list));
  if (address.rfind("http://host", 0) != 0) __builtin_trap();
  std::size_t equals = 0;
  for (char c : address) equals += c == '=' ? 1 : 0;
  if (equals != static_cast<std::size_t>(pairs)) __builtin_trap();
  return 0;
}
