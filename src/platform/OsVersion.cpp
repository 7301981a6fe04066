/*
 * Fills a version record either from an answer set by OverrideOsVersion or from uname and the
 * os-release text. The override is consulted first, under a lock that guards it against being
 * replaced during the copy. Both paths start from a cleared record and cut the distribution text
 * to the same length.
 */
#include "platform/OsVersion.h"

#include <sys/utsname.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string_view>

namespace {

std::mutex g_overrideLock;
std::unique_ptr<OsVersionAnswer> g_override;

constexpr std::size_t kCsdVersionRoom = 127;

std::string ReadOsRelease() {
  // The file's own rules: /etc/os-release, and /usr/lib/os-release where that is missing.
  for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::ifstream file(path);
    // Only a file that cannot be opened leads to the next path; an empty one still ends the
    // search.
    if (!file) continue;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }
  return std::string();
}

// Cuts at a byte boundary that does not split a UTF-8 sequence.
void CutToRoom(std::string* text, std::size_t room) {
  if (text->size() <= room) return;
  // The byte at end is the first one dropped. If it continues a character, the cut moves back to
  // that character's start: with a room of 127 and a two-byte character at 126 and 127, 126 bytes
  // remain.
  std::size_t end = room;
  while (end > 0 && (static_cast<unsigned char>((*text)[end]) & 0xC0) == 0x80) --end;
  text->resize(end);
}

bool ParseNumber(const char** cursor, std::uint32_t* value) {
  const char* p = *cursor;
  if (*p < '0' || *p > '9') return false;
  std::uint64_t number = 0;
  while (*p >= '0' && *p <= '9') {
    // Accumulation stops once the 32-bit limit is reached, so number cannot overflow 64 bits
    // however many digits follow. The remaining digits are still consumed, and the result is
    // clamped to 0xFFFFFFFF.
    if (number < 0xFFFFFFFFu) number = number * 10 + static_cast<unsigned>(*p - '0');
    ++p;
  }
  *value = number > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(number);
  *cursor = p;
  return true;
}

}  // namespace

bool ParseKernelRelease(const char* release, std::uint32_t* major, std::uint32_t* minor, std::uint32_t* build) {
  std::uint32_t* parts[] = {major, minor, build};
  for (std::uint32_t* part : parts) *part = 0;
  if (release == nullptr) return false;
  const char* cursor = release;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      if (*cursor != '.') break;
      ++cursor;
    }
    // Only a missing first number is a failure: "6.1.x" keeps 6, 1, 0 and returns true.
    if (!ParseNumber(&cursor, parts[i])) return i > 0;
  }
  return true;
}

std::string ParsePrettyName(const std::string& osRelease) {
  std::istringstream lines(osRelease);
  std::string line;
  while (std::getline(lines, line)) {
    std::string_view rest(line);
    if (rest.substr(0, 12) != "PRETTY_NAME=") continue;
    rest.remove_prefix(12);
    // Values follow shell quoting: in double quotes a backslash keeps the next character;
    // single quotes keep everything.
    std::string value;
    if (!rest.empty() && (rest.front() == '"' || rest.front() == '\'')) {
      const char quote = rest.front();
      for (std::size_t i = 1; i < rest.size() && rest[i] != quote; ++i) {
        // A backslash that ends the line has nothing to escape and is kept as it is.
        if (quote == '"' && rest[i] == '\\' && i + 1 < rest.size()) ++i;
        value += rest[i];
      }
    } else {
      value.assign(rest);
      while (!value.empty() && (value.back() == ' ' || value.back() == '\r')) value.pop_back();
    }
    return value;
  }
  return std::string();
}

bool QueryOsVersion(OsVersionInfo* info, bool extended) {
  if (info == nullptr) return false;
  *info = OsVersionInfo();
  {
    std::lock_guard<std::mutex> lock(g_overrideLock);
    if (g_override) {
      // An extended query needs both flags set; on failure info keeps its cleared state.
      if (!g_override->basicSucceeds || (extended && !g_override->extendedSucceeds)) return false;
      *info = g_override->info;
      CutToRoom(&info->csdVersion, kCsdVersionRoom);
      if (!extended) info->suiteMask = 0;
      return true;
    }
  }
  struct utsname name;
  if (uname(&name) != 0) return false;
  info->platformId = std::strcmp(name.sysname, "Linux") == 0 ? VER_PLATFORM_LINUX : 0;
  // The result is not checked: a release without a leading number leaves three zeros and the query
  // still succeeds.
  ParseKernelRelease(name.release, &info->majorVersion, &info->minorVersion, &info->buildNumber);
  info->csdVersion = ParsePrettyName(ReadOsRelease());
  CutToRoom(&info->csdVersion, kCsdVersionRoom);
  return true;
}

void OverrideOsVersion(const OsVersionAnswer* answer) {
  std::lock_guard<std::mutex> lock(g_overrideLock);
  g_override = answer != nullptr ? std::make_unique<OsVersionAnswer>(*answer) : nullptr;
}
