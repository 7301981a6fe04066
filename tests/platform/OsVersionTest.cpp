/*
 * Checks the parts of the system's version: numbers parsed from the kernel's release string and a
 * name parsed from os-release text. The combined query is then compared with uname, and with an
 * injected answer that takes the system's place. That answer outlives the call that sets it, so
 * the test must withdraw it.
 */
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <string>

#include "platform/OsVersion.h"

namespace {

TEST(OsVersion, KernelReleaseGivesMajorMinorAndBuild) {
  // A part that is absent reads as 0, and one too big for 32 bits is held at the maximum:
  // 99999999999 gives 0xFFFFFFFF instead of wrapping.
  const struct {
    const char* release;
    bool ok;
    std::uint32_t major, minor, build;
  } cases[] = {
      {"6.1.0-18-amd64", true, 6, 1, 0},
      {"5.15.153.1-microsoft-standard-WSL2", true, 5, 15, 153},
      {"6.8", true, 6, 8, 0},
      {"4", true, 4, 0, 0},
      {"3.10.0.x", true, 3, 10, 0},
      {"99999999999.1.2", true, 0xFFFFFFFF, 1, 2},
      {"linux", false, 0, 0, 0},
      {"", false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.release);
    // Starting from 7 shows that all three outputs are written even on failure, when they must
    // become 0.
    std::uint32_t major = 7, minor = 7, build = 7;
    EXPECT_EQ(ParseKernelRelease(c.release, &major, &minor, &build), c.ok);
    EXPECT_EQ(major, c.major);
    EXPECT_EQ(minor, c.minor);
    EXPECT_EQ(build, c.build);
  }
}

TEST(OsVersion, PrettyNameIsUnquoted) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", "Debian GNU/Linux 12 (bookworm)"},
      {"PRETTY_NAME='Single \"quoted\"'\n", "Single \"quoted\""},
      {"PRETTY_NAME=\"Say \\\"hi\\\" \\\\o/\"\n", "Say \"hi\" \\o/"},
      {"PRETTY_NAME=Plain\r\n", "Plain"},
      {"# PRETTY_NAME=\"commented\"\nNAME=x\n", ""},
      {"PRETTY_NAME=\"unterminated", "unterminated"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParsePrettyName(c.text), c.expected);
  }
}

TEST(OsVersion, RunningSystemIsTheKernelWithTheDistributionsName) {
  OsVersionInfo info;
  ASSERT_TRUE(QueryOsVersion(&info, true));
  struct utsname name;
  ASSERT_EQ(uname(&name), 0);
  std::uint32_t major, minor, build;
  ParseKernelRelease(name.release, &major, &minor, &build);
  EXPECT_EQ(info.platformId, VER_PLATFORM_LINUX);
  EXPECT_EQ(info.majorVersion, major);
  EXPECT_EQ(info.minorVersion, minor);
  EXPECT_EQ(info.buildNumber, build);
  EXPECT_LE(info.csdVersion.size(), 127u);
}

TEST(OsVersion, InjectedAnswerReplacesTheSystemUntilWithdrawn) {
  OsVersionAnswer answer;
  answer.info.platformId = VER_PLATFORM_WIN32_NT;
  answer.info.majorVersion = 5;
  answer.info.minorVersion = 1;
  // 200 characters go in and 127 must come out, the same limit the real system's text is held to
  // above.
  answer.info.csdVersion = std::string(200, 'x');
  answer.info.suiteMask = VER_SUITE_PERSONAL;
  // This fails only the extended query, the one called with true; the basic one still succeeds.
  answer.extendedSucceeds = false;
  OverrideOsVersion(&answer);
  OsVersionInfo info;
  EXPECT_TRUE(QueryOsVersion(&info, false));
  EXPECT_EQ(info.platformId, VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(info.suiteMask, 0) << "the basic record has no suite mask";
  EXPECT_EQ(info.csdVersion.size(), 127u);
  EXPECT_FALSE(QueryOsVersion(&info, true));
  OverrideOsVersion(nullptr);
  ASSERT_TRUE(QueryOsVersion(&info, false));
  EXPECT_EQ(info.platformId, VER_PLATFORM_LINUX);
}

}  // namespace
