/*
 * Stores a product's settings in the registry under one base path. Each access joins that path and
 * a section into a key, then calls the registry functions inside a guard; the string and number
 * getters hand the guard the same neutral value they return when a read fails. The "don't show",
 * start-hidden and language options are thin layers over these accessors, fixed to the current
 * user's root. Autostart is the exception: it uses the shared Run key instead of the base path,
 * and pairs the registry value with a separate autostart entry.
 */
#include "corvella/CConfig.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "corvella/FileUtils.h"
#include "corvella/Language.h"
#include "platform/AutostartEntry.h"
#include "foundation/ExportGuard.h"

namespace {

constexpr const char* kDontShowSection = "DontShowDialogs";
constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The key of a section: the base path, a separator and the section, or the base path alone for
// an empty section. Written with backslashes, the registry's own separator, so that the
// registry takes it as it is; kept on the stack when it is short, as keys usually are.
class SectionKey {
 public:
  // Base "Software/App" and section "DontShowDialogs" give "Software\App\DontShowDialogs": 12 + 1
  // + 15 = 28 characters, so the text stays in m_short. No separator is added when the base is
  // empty or already ends in a slash of either kind.
  SectionKey(const CStr& basePath, const char* section) {
    const char* base = basePath;
    const std::string_view head(base != nullptr ? base : "");
    const std::string_view tail(section != nullptr ? section : "");
    const bool separate = !tail.empty() && !head.empty() && head.back() != '/' && head.back() != '\\';
    const std::size_t length = head.size() + (separate ? 1 : 0) + tail.size();
    char* out = m_short;
    // The terminator needs a byte too, so 191 characters still fit m_short and 192 go to m_long.
    if (length >= sizeof m_short) {
      m_long.resize(length);
      out = m_long.data();
    }
    char* const text = out;
    out = std::copy(head.begin(), head.end(), out);
    if (separate) *out++ = '\\';
    out = std::copy(tail.begin(), tail.end(), out);
    *out = '\0';
    std::replace(text, out, '/', '\\');
    m_text = text;
  }
  // m_text points into the object's own storage, so a member-wise copy would still refer to the
  // source's buffer.
  SectionKey(const SectionKey&) = delete;
  SectionKey& operator=(const SectionKey&) = delete;
  operator const char*() const { return m_text; }

 private:
  char m_short[192];
  std::string m_long;
  const char* m_text;
};

}  // namespace

CConfig::CConfig(const char* basePath) : m_strBasePath(basePath != nullptr ? basePath : "") {}

int CConfig::ValueExists(HKEY root, const char* section, const char* name) const {
  // The temporary key lives until the end of the full expression, so the pointer it converts to
  // stays valid for the whole registry call.
  return CallGuarded(0, [&] { return RegistryValueExists(root, SectionKey(m_strBasePath, section), name); });
}

CStr CConfig::GetString(HKEY root, const char* section, const char* name) const {
  return CallGuarded(CStr(""), [&] {
    CStr value("");
    // A failed read and a stored empty string look the same to the caller; ValueExists is the way
    // to ask whether the value is there.
    if (RegistryGetString(root, SectionKey(m_strBasePath, section), name, &value) != 0) return CStr("");
    return value;
  });
}

std::uint32_t CConfig::GetDWORD(HKEY root, const char* section, const char* name) const {
  return CallGuarded(std::uint32_t{0}, [&] {
    std::uint32_t value = 0;
    return RegistryGetDWORD(root, SectionKey(m_strBasePath, section), name, &value) == 0 ? value : 0u;
  });
}

void CConfig::SetDWORD(HKEY root, const char* section, const char* name, std::uint32_t value) const {
  CallGuardedVoid([&] { RegistrySetDWORD(root, SectionKey(m_strBasePath, section), name, value); });
}

CVariant CConfig::GetVariant(HKEY root, const char* section, const char* name) const {
  return CallGuarded(CVariant(), [&] {
    CVariant value;
    value.ReadFromRegistry(root, SectionKey(m_strBasePath, section), name);
    return value;
  });
}

void CConfig::SetVariant(HKEY root, const char* section, const char* name, CVariant value) const {
  CallGuardedVoid([&] { value.WriteToRegistry(root, SectionKey(m_strBasePath, section), name); });
}

// A dialog with nothing stored reads as 0, the value GetDWORD gives when the read fails.
std::uint32_t CConfig::GetDontShow(const char* name) const {
  return GetDWORD(HKEY_CURRENT_USER, kDontShowSection, name);
}

void CConfig::SetDontShow(const char* name, std::uint32_t value) const {
  SetDWORD(HKEY_CURRENT_USER, kDontShowSection, name, value);
}

// A name deletes that one value; null or an empty string deletes every value listed in the
// section.
void CConfig::ResetDontShow(const char* name) const {
  CallGuardedVoid([&] {
    const SectionKey key(m_strBasePath, kDontShowSection);
    if (name != nullptr && *name != '\0') {
      RegistryDeleteValue(HKEY_CURRENT_USER, key, name);
      return;
    }
    // The whole list first, so that deleting does not disturb the listing.
    CStrList names;
    if (RegistryEnumValues(HKEY_CURRENT_USER, key, &names) != 0) return;
    for (int i = 0; i < names.GetCount(); ++i) RegistryDeleteValue(HKEY_CURRENT_USER, key, names.GetAt(i));
  });
}

// Looks only at the registry value, not at the entry that SetAutostart writes beside it.
int CConfig::GetAutostart(const char* name) const {
  return CallGuarded(0, [&] { return RegistryValueExists(HKEY_CURRENT_USER, kRunKey, name); });
}

void CConfig::SetAutostart(const char* name, int flag) const {
  CallGuardedVoid([&] {
    if (name == nullptr || *name == '\0') return;
    // The registry value and the autostart entry are removed together here and written together
    // below; changing only one would leave GetAutostart disagreeing with the entry.
    if (flag == 0) {
      RegistryDeleteValue(HKEY_CURRENT_USER, kRunKey, name);
      RemoveAutostartEntry(name);
      return;
    }
    const std::string executable = RunningExecutablePath();
    // Without a path there is nothing to start, so whatever was registered before stays as it is.
    if (executable.empty()) return;
    // The quotes keep a path with spaces together as one argument, apart from /booting.
    const CStr command = "\"" + ToBackslashes(executable.c_str()) + "\" /booting";
    RegistrySetString(HKEY_CURRENT_USER, kRunKey, name, command);
    WriteAutostartEntry(name, executable);
  });
}

// The option lives at the product's own base path; the product name the dialogs pass only
// says whose option it is, and this store already belongs to that product.
int CConfig::GetStartHidden(const char* /*name*/) const {
  // The null section makes the key the base path itself. Any non-zero number counts as set, so a
  // stored 7 reads as 1.
  return GetDWORD(HKEY_CURRENT_USER, nullptr, "StartHidden") != 0 ? 1 : 0;
}

void CConfig::SetStartHidden(const char* /*name*/, int flag) const {
  SetDWORD(HKEY_CURRENT_USER, nullptr, "StartHidden", flag != 0 ? 1 : 0);
}

std::uint16_t CConfig::GetLanguage() const {
  return CallGuarded(std::uint16_t{0}, [&] {
    const CStr code = GetString(HKEY_CURRENT_USER, nullptr, "Language");
    // With no code stored, or an empty one, the current language applies; nothing is cached, so a
    // changed setting shows at the next call.
    return code.IsEmpty() ? GetCurrentLanguage() : LanguageFromCode(code);
  });
}
