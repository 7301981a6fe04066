/*
 * Turns the version record into one code and answers the other version questions from it.
 * VersionCode does the mapping, GetWindowsVersion wraps it, and the platform, the texts and the
 * IsWindows checks all derive from that call, so they agree as long as the record does not change.
 * The record is queried again each time. Code 0 stands for a version not in the table; it belongs
 * to neither platform, so IsWindowsNT and IsWindows9x can both return 0.
 */
#include "SystemInfoInternal.h"
#include "corvella/SystemInfo.h"
#include "foundation/ExportGuard.h"
#include "platform/OsVersion.h"

using namespace corvella_sysinfo;

namespace {

std::uint32_t VersionCode() {
  OsVersionInfo info;
  if (!QueryOsVersion(&info, false)) return 0;
  if (info.platformId == VER_PLATFORM_WIN32_WINDOWS) {
    if (info.majorVersion != 4) return 0;
    // The second character of the service-pack text tells the updated releases apart.
    const char marker = info.csdVersion.size() > 1 ? info.csdVersion[1] : '\0';
    switch (info.minorVersion) {
      // A text of " C" has 'C' at index 1 and makes 4.0 the OSR2 release; an empty text or one of
      // a single character leaves the marker at '\0' and gives the plain release.
      case 0: return marker == 'C' ? WINDOWS_95_OSR2 : WINDOWS_95;
      case 10: return marker == 'A' ? WINDOWS_98_SE : WINDOWS_98;
      case 90: return WINDOWS_ME;
      default: return 0;
    }
  }
  if (info.platformId == VER_PLATFORM_WIN32_NT) {
    if (info.majorVersion == 3) return WINDOWS_NT3;
    if (info.majorVersion == 4) return WINDOWS_NT4;
    if (info.majorVersion == 5 && info.minorVersion == 0) return WINDOWS_2000;
    if (info.majorVersion == 5 && info.minorVersion == 1) {
      // The suite mask that separates Home from Professional is taken from a second, extended
      // query, made for version 5.1 alone. If it fails the result is 0 rather than a guess between
      // the two.
      OsVersionInfo extended;
      if (!QueryOsVersion(&extended, true)) return 0;
      return (extended.suiteMask & VER_SUITE_PERSONAL) != 0 ? WINDOWS_XP_HOME : WINDOWS_XP_PROFESSIONAL;
    }
  }
  return 0;
}

}  // namespace

bool corvella_sysinfo::ReportsWindows9x() { return IsWindows9x() != 0; }

std::uint32_t GetWindowsVersion() { return CallGuarded(std::uint32_t{0}, [] { return VersionCode(); }); }

std::uint32_t GetWindowsPlatform() {
  const std::uint32_t version = GetWindowsVersion();
  // Each version code carries its platform as a bit, so masking is enough. Code 0 has neither bit
  // and stays 0.
  return (version & WINDOWS_PLATFORM_9X) != 0 ? WINDOWS_PLATFORM_9X : version & WINDOWS_PLATFORM_NT;
}

CStr GetWindowsVersionString() {
  return CallGuarded(EmptyText(), [] {
    switch (GetWindowsVersion()) {
      case WINDOWS_95: return CStr("Windows 95");
      case WINDOWS_95_OSR2: return CStr("Windows 95 OSR2");
      case WINDOWS_98: return CStr("Windows 98");
      case WINDOWS_98_SE: return CStr("Windows 98 SE");
      case WINDOWS_ME: return CStr("Windows Me");
      case WINDOWS_NT3: return CStr("Windows NT 3");
      case WINDOWS_NT4: return CStr("Windows NT 4");
      case WINDOWS_2000: return CStr("Windows 2000");
      case WINDOWS_XP_HOME: return CStr("Windows XP Home");
      case WINDOWS_XP_PROFESSIONAL: return CStr("Windows XP Professional");
      default: return CStr("Unknown Windows");
    }
  });
}

CStr GetWindowsPlatformString() {
  return CallGuarded(EmptyText(), [] {
    switch (GetWindowsPlatform()) {
      case WINDOWS_PLATFORM_9X: return CStr("Windows 95/98/ME");
      case WINDOWS_PLATFORM_NT: return CStr("Windows NT/2000/XP");
      default: return CStr("Unknown Windows Platform");
    }
  });
}

int IsWindowsNT() { return GetWindowsPlatform() == WINDOWS_PLATFORM_NT ? 1 : 0; }
int IsWindows9x() { return GetWindowsPlatform() == WINDOWS_PLATFORM_9X ? 1 : 0; }

int IsWindows95() {
  // Read once into a local, so both comparisons judge the same answer.
  const std::uint32_t version = GetWindowsVersion();
  return version == WINDOWS_95 || version == WINDOWS_95_OSR2 ? 1 : 0;
}

int IsWindows98() {
  const std::uint32_t version = GetWindowsVersion();
  return version == WINDOWS_98 || version == WINDOWS_98_SE ? 1 : 0;
}

int IsWindowsMe() { return GetWindowsVersion() == WINDOWS_ME ? 1 : 0; }
int IsWindowsNT4() { return GetWindowsVersion() == WINDOWS_NT4 ? 1 : 0; }
