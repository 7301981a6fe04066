// The running system's version, in the record shape the library's callers know from Windows.
//
// On this system the record describes the kernel and the distribution: the platform number
// VER_PLATFORM_LINUX, the kernel release's first three numbers as major, minor and build, and
// the distribution's PRETTY_NAME (from /etc/os-release) as the service-pack text.
#pragma once

#include <cstdint>
#include <string>

inline constexpr std::uint32_t VER_PLATFORM_WIN32_WINDOWS = 1;  // the Windows 95 family
inline constexpr std::uint32_t VER_PLATFORM_WIN32_NT = 2;       // the NT family
inline constexpr std::uint32_t VER_PLATFORM_LINUX = 4;          // this system's own number

// Suite bit of the extended record: a home edition.
inline constexpr std::uint16_t VER_SUITE_PERSONAL = 0x200;

struct OsVersionInfo {
  std::uint32_t platformId = 0;
  std::uint32_t majorVersion = 0;
  std::uint32_t minorVersion = 0;
  std::uint32_t buildNumber = 0;
  std::string csdVersion;  // at most 127 bytes, as the record's text field holds
  std::uint16_t suiteMask = 0;  // filled by the extended query only
};

// Fills info from the running system; extended asks for the extended record (the suite mask
// as well). False when the system cannot be asked; info is then all zero.
bool QueryOsVersion(OsVersionInfo* info, bool extended);

// What QueryOsVersion answers instead of the system, for tests: the record, and whether the
// basic and the extended query succeed.
struct OsVersionAnswer {
  OsVersionInfo info;
  bool basicSucceeds = true;
  bool extendedSucceeds = true;
};
// Makes every later QueryOsVersion of the process answer with *answer (copied); null returns to
// asking the system.
void OverrideOsVersion(const OsVersionAnswer* answer);

// The first three numbers of a kernel release ("6.1.0-18-amd64" gives 6, 1, 0); a missing
// number is 0. False when the text does not start with a number.
bool ParseKernelRelease(const char* release, std::uint32_t* major, std::uint32_t* minor, std::uint32_t* build);

// The PRETTY_NAME of an os-release text, unquoted; empty when it has none.
std::string ParsePrettyName(const std::string& osRelease);
