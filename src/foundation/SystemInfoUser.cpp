/*
 * Tells who runs the program: the user name, whether the account is an administrator, and a
 * Windows-style SID made from the effective user ID. GetUserSID fills a _SID and has SidToText
 * format it, the same way a caller would. SidToText leaves its error code in a thread-local
 * variable that GetSystemInfoLastError reads, so the code must be fetched on the same thread and
 * before the next SidToText or GetUserSID call, since a success resets it to 0.
 */
#include <unistd.h>

#include <cstdio>

#include "SystemInfoInternal.h"
#include "corvella/SystemInfo.h"
#include "foundation/ExportGuard.h"
#include "platform/UserAccount.h"

using namespace corvella_sysinfo;

namespace {

thread_local std::uint32_t t_lastError = 0;

// The identifier authority of Unix accounts, and the sub-authority that marks a user (2 marks
// a group).
constexpr std::uint8_t kUnixAuthority = 22;
constexpr std::uint32_t kUnixUser = 1;

// Room for the longest text: "S-1-0x" with twelve hex digits and fifteen "-4294967295".
constexpr std::size_t kLongestSidText = 6 + 12 + SID_MAX_SUB_AUTHORITIES * 11 + 1;

int Fail(std::uint32_t error) {
  t_lastError = error;
  return 0;
}

int FormatSid(const _SID* sid, char* text, std::uint32_t* size) {
  if (sid == nullptr || sid->Revision != 1 || sid->SubAuthorityCount > SID_MAX_SUB_AUTHORITIES)
    return Fail(ERROR_INVALID_SID);
  if (size == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  // An upper bound that is quick to work out, not the exact length: two sub-authorities ask for 28
  // + 24 = 52 characters, although "S-1-22-1-1000" needs 14 with its terminator. A buffer below
  // the bound is refused even if the text would fit.
  const std::uint32_t needed = 28 + 12 * static_cast<std::uint32_t>(sid->SubAuthorityCount);
  if (*size < needed) {
    *size = needed;
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  // Tested after the size, so a caller may pass a null text with a size of 0 to learn the room
  // needed.
  if (text == nullptr) return Fail(ERROR_INVALID_PARAMETER);

  // Formatted into room for the longest possible text first, so the caller's buffer only ever
  // receives the finished text.
  char work[kLongestSidText];
  const std::uint8_t* authority = sid->IdentifierAuthority.Value;
  int length = std::snprintf(work, sizeof work, "S-%lu-", 1UL);
  // The authority is six bytes, highest first. When the top two are 0 the rest fits 32 bits and is
  // written in decimal, so a last byte of 22 gives "22"; otherwise all six are written in hex.
  if (authority[0] == 0 && authority[1] == 0) {
    const unsigned long value = (static_cast<unsigned long>(authority[2]) << 24) |
                                (static_cast<unsigned long>(authority[3]) << 16) |
                                (static_cast<unsigned long>(authority[4]) << 8) | authority[5];
    length += std::snprintf(work + length, sizeof work - length, "%lu", value);
  } else {
    length += std::snprintf(work + length, sizeof work - length, "0x%02hx%02hx%02hx%02hx%02hx%02hx",
                            static_cast<unsigned short>(authority[0]), static_cast<unsigned short>(authority[1]),
                            static_cast<unsigned short>(authority[2]), static_cast<unsigned short>(authority[3]),
                            static_cast<unsigned short>(authority[4]), static_cast<unsigned short>(authority[5]));
  }
  for (int i = 0; i < sid->SubAuthorityCount; ++i) {
    length += std::snprintf(work + length, sizeof work - length, "-%lu", static_cast<unsigned long>(sid->SubAuthority[i]));
  }
  // Runs up to and including length, so the terminator is copied too.
  for (int i = 0; i <= length; ++i) text[i] = work[i];
  t_lastError = 0;
  return 1;
}

}  // namespace

CStr GetUserName() {
  return CallGuarded(EmptyText(), [] { return CStr(EffectiveUserName().c_str()); });
}

int IsUserAdmin() {
  return CallGuarded(0, [] {
    // The Windows 95 family has no administrator accounts, so any user counts as one there.
    if (IsWindows9x() != 0) return 1;
    return IsAdministratorAccount(geteuid(), ProcessGroupNames()) ? 1 : 0;
  });
}

int SidToText(const _SID* sid, char* text, std::uint32_t* size) {
  return CallGuarded(0, [&] { return FormatSid(sid, text, size); });
}

std::uint32_t GetSystemInfoLastError() { return t_lastError; }

CStr GetUserSID() {
  return CallGuarded(EmptyText(), [] {
    _SID sid{};
    sid.Revision = 1;
    sid.SubAuthorityCount = 2;
    // The last byte is the lowest, so this sets the authority to 22. User ID 1000 then becomes
    // "S-1-22-1-1000".
    sid.IdentifierAuthority.Value[5] = kUnixAuthority;
    sid.SubAuthority[0] = kUnixUser;
    sid.SubAuthority[1] = static_cast<std::uint32_t>(geteuid());
    char text[kLongestSidText];
    std::uint32_t size = sizeof text;
    return SidToText(&sid, text, &size) != 0 ? CStr(text) : EmptyText();
  });
}
