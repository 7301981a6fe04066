/*
 * Lists the IPv4 addresses of the interfaces that are up and picks one from such a list as dotted
 * text. Addresses travel as host-order numbers, first byte highest, which the class masks and the
 * formatting rely on.
 */
#include "platform/HostAddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <memory>

namespace {

struct InterfaceListFree {
  void operator()(struct ifaddrs* list) const { freeifaddrs(list); }
};

std::string DottedText(std::uint32_t address) {
  return std::to_string(address >> 24) + '.' + std::to_string((address >> 16) & 0xFF) + '.' +
         std::to_string((address >> 8) & 0xFF) + '.' + std::to_string(address & 0xFF);
}

}  // namespace

std::vector<std::uint32_t> InterfaceAddresses() {
  std::vector<std::uint32_t> addresses;
  struct ifaddrs* raw = nullptr;
  if (getifaddrs(&raw) != 0) return addresses;
  const std::unique_ptr<struct ifaddrs, InterfaceListFree> list(raw);
  for (const struct ifaddrs* entry = list.get(); entry != nullptr; entry = entry->ifa_next) {
    // An interface without an address has a null ifa_addr, so that test must come before the
    // family is read.
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET || (entry->ifa_flags & IFF_UP) == 0) continue;
    const auto* inet = reinterpret_cast<const struct sockaddr_in*>(entry->ifa_addr);
    addresses.push_back(ntohl(inet->sin_addr.s_addr));
  }
  return addresses;
}

int AddressClass(std::uint32_t address) {
  if ((address & 0xFFFFFF00u) == 0x7F000000u) return 1;
  if ((address & 0xFF000000u) == 0x0A000000u || (address & 0xFFFF0000u) == 0xC0A80000u) return 2;
  return 3;
}

std::string ChooseHostAddress(const std::vector<std::uint32_t>& addresses) {
  int bestClass = 0;
  std::uint32_t best = 0;
  for (std::uint32_t address : addresses) {
    const int addressClass = AddressClass(address);
    if (addressClass > bestClass) {
      bestClass = addressClass;
      best = address;
    }
    if (addressClass == 3) break;
  }
  return bestClass == 0 ? std::string() : DottedText(best);
}
