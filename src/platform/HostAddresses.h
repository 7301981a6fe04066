// The computer's own IPv4 addresses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// IPv4 addresses of the interfaces that are up, in the system's order, each as four bytes in
// network order packed into one number (first byte highest: 0x7F000001 is 127.0.0.1).
std::vector<std::uint32_t> InterfaceAddresses();

// Class of an address: 1 for 127.0.0.x, 2 for 10.x.x.x and 192.168.x.x, 3 for every other.
int AddressClass(std::uint32_t address);

// The address a host is known by, from its addresses in order: the first one of the highest
// class, stopping at the first of class 3. Dotted text; empty for an empty list.
std::string ChooseHostAddress(const std::vector<std::uint32_t>& addresses);
