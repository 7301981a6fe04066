/*
 * Checks the choice of one IPv4 address from a list, and that the list read from this machine's
 * interfaces holds the loopback. Public addresses rank above private ones and those above
 * loopback, and an empty list gives an empty string.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/HostAddresses.h"

namespace {

constexpr std::uint32_t Address(unsigned a, unsigned b, unsigned c, unsigned d) { return a << 24 | b << 16 | c << 8 | d; }

TEST(HostAddresses, FirstAddressOfTheHighestClassUpToThePublicOne) {
  const struct {
    const char* name;
    std::vector<std::uint32_t> addresses;
    const char* expected;
  } cases[] = {
      {"public wins", {Address(127, 0, 0, 1), Address(192, 168, 0, 5), Address(62, 1, 2, 3)}, "62.1.2.3"},
      {"private over loopback", {Address(127, 0, 0, 1), Address(10, 0, 0, 7)}, "10.0.0.7"},
      {"first of a class stays", {Address(192, 168, 1, 2), Address(10, 1, 1, 1)}, "192.168.1.2"},
      {"stop at the first public", {Address(62, 1, 2, 3), Address(80, 1, 1, 1)}, "62.1.2.3"},
      {"172.16 is not private here", {Address(10, 0, 0, 7), Address(172, 16, 0, 1)}, "172.16.0.1"},
      {"127.0.1.1 is not loopback here", {Address(127, 0, 0, 1), Address(127, 0, 1, 1)}, "127.0.1.1"},
      {"only loopback", {Address(127, 0, 0, 1)}, "127.0.0.1"},
      {"192.169 is public", {Address(10, 0, 0, 7), Address(192, 169, 0, 1)}, "192.169.0.1"},
      {"none", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChooseHostAddress(c.addresses), c.expected);
  }
}

TEST(HostAddresses, InterfacesOfThisMachineIncludeTheLoopback) {
  const std::vector<std::uint32_t> addresses = InterfaceAddresses();
  bool loopback = false;
  for (std::uint32_t address : addresses) loopback = loopback || address == Address(127, 0, 0, 1);
  EXPECT_TRUE(loopback);
}

}  // namespace
