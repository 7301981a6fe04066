/*
 * Composes a message in the user's mail program by running an external opener, and checks the
 * address it may carry. SendMail finds the opener, builds its argument list, waits for it and
 * turns its exit status into a result code. The recipient has to pass two tests, one for form and
 * one for characters with a special meaning; failing either drops the recipient but still hands
 * over the rest.
 */
#include "MailHandOff.h"

#include <cstring>
#include <string>
#include <vector>

#include "corvella/Registry.h"
#include "corvella/Status.h"
#include "framework/UiApplication.h"
#include "platform/DetachedProcess.h"
#include "web/HandOffProgram.h"

namespace {

constexpr char kSupportAddressValue[] = "SupportAddress";
constexpr int kMinimumAddressLength = 8;
// xdg-email's exit status when it finds no mail program it can use.
constexpr int kOpenerNoMailProgram = 3;

// Characters that would make an opener read the address as an option, a second recipient or a
// part of a mailto: address other than the recipient (a header, an attachment).
bool IsPlainRecipient(const char* address) {
  if (address[0] == '-') return false;
  for (const char* c = address; *c != '\0'; ++c) {
    const auto byte = static_cast<unsigned char>(*c);
    // The cast keeps bytes above 0x7F, as in UTF-8 text, from comparing as negative, and so as
    // control characters, where char is signed.
    if (byte < 0x20 || byte == 0x7F || std::strchr("?&#%,;:<>\"'()[]\\", *c) != nullptr) return false;
  }
  return true;
}

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

bool IsValidMailAddress(const char* address) {
  if (address == nullptr) return false;
  const std::string_view text(address);
  if (text.size() < kMinimumAddressLength || text.find(' ') != std::string_view::npos) return false;
  const std::size_t at = text.find('@');
  const std::size_t dot = text.rfind('.');
  // With the at sign at index 8 and the last full stop at index 4, as when only the name part has
  // one, this fails; with 2 and 4 it holds.
  return at != std::string_view::npos && dot != std::string_view::npos && dot > at;
}

CStr SupportAddress() {
  CStr value("");
  if (RegistryGetString(HKEY_LOCAL_MACHINE, kSharedSettingsKey, kSupportAddressValue, &value) == 0 &&
      !value.IsEmpty())
    return value;
  return CStr(CORVELLA_SUPPORT_ADDRESS);
}

unsigned int SendMail(const char* to, const char* subject, const char* body, const char* attachment) {
  const CStr opener = FindHandOffProgram(kMailOpenerSetting, {"xdg-email"});
  if (opener.IsEmpty()) return RESULT_NOT_FOUND;
  // A std::string must not be built from a null pointer, so a missing subject or body becomes an
  // empty argument after its option.
  std::vector<std::string> arguments = {"--utf8", "--subject", OrEmpty(subject), "--body", OrEmpty(body)};
  if (attachment != nullptr && *attachment != '\0') {
    arguments.emplace_back("--attach");
    arguments.emplace_back(attachment);
  }
  if (IsValidMailAddress(to) && IsPlainRecipient(to)) arguments.emplace_back(to);
  const int status = RunAndWait(static_cast<const char*>(opener), arguments, &PumpWaitingMessages);
  switch (status) {
    case 0:
    case kProgramStatusUnknown:
      return RESULT_OK;
    case kOpenerNoMailProgram:
      return RESULT_NOT_FOUND;
    default:
      return RESULT_SYSTEM_ERROR;
  }
}
