// CConfig: a product's settings store on its registry key.
//
// A CConfig holds the product's configuration key path ("Software/Corvella/Coffer/6"), set by
// the constructor and never changed, so it can be copied and shared freely. Each operation
// names a root, a section (a key path below the base path; empty for the base path itself) and
// a value name, and forwards to the registry functions. Reads never fail: a missing or
// unreadable value gives the empty value (empty text, 0, an empty variant). Writes report
// nothing; a write that cannot be stored is lost silently. Writing creates the keys on the way.
//
// Where the library keeps its own settings (one root per setting, for reading and writing):
//   - "DontShowDialogs" section: HKEY_CURRENT_USER, below the base path;
//   - "StartHidden": HKEY_CURRENT_USER, at the base path;
//   - "Language": HKEY_CURRENT_USER, at the base path;
//   - the autostart entry: HKEY_CURRENT_USER, key Software\Microsoft\Windows\CurrentVersion\Run,
//     mirrored to the desktop's autostart folder.
#pragma once

#include <cstdint>

#include "corvella/CStr.h"
#include "corvella/CVariant.h"
#include "corvella/CorvellaExport.h"
#include "corvella/Registry.h"

class CORVELLA_API CConfig {
 public:
  // Copies the base path (forward or back slashes; a trailing slash is allowed).
  explicit CConfig(const char* basePath);

  const CStr& GetBasePath() const { return m_strBasePath; }

  // 1 when the value exists under root at the section's key, else 0.
  int ValueExists(HKEY root, const char* section, const char* name) const;
  // The text of a REG_SZ (or REG_EXPAND_SZ) value; the empty text when it is missing, of
  // another type or unreadable.
  CStr GetString(HKEY root, const char* section, const char* name) const;
  // The REG_DWORD value; 0 when it is missing, of another type or unreadable.
  std::uint32_t GetDWORD(HKEY root, const char* section, const char* name) const;
  void SetDWORD(HKEY root, const char* section, const char* name, std::uint32_t value) const;
  // The value loaded with CVariant::ReadFromRegistry (a string, a 32-bit number or a binary
  // buffer); an empty variant when it is missing or unreadable.
  CVariant GetVariant(HKEY root, const char* section, const char* name) const;
  // Stores a string, a 32-bit number or a binary buffer with CVariant::WriteToRegistry; other
  // kinds of variant are not stored.
  void SetVariant(HKEY root, const char* section, const char* name, CVariant value) const;

  // The stored answer of a dialog whose "don't show again" box was ticked; 0 when none.
  std::uint32_t GetDontShow(const char* name) const;
  void SetDontShow(const char* name, std::uint32_t value) const;
  // With a name: forgets that dialog's answer. With an empty or null name: forgets every
  // answer (the section's key stays).
  void ResetDontShow(const char* name) const;

  // 1 when the Run key holds a value called name, else 0.
  int GetAutostart(const char* name) const;
  // Flag nonzero: stores under the Run key the value name with the text '"' + the running
  // executable's path with backslashes + '" /booting', and writes the desktop's autostart entry
  // NAME.desktop starting the executable with /booting. Flag 0: removes both. Nothing happens
  // for an empty name, or (flag nonzero) when the executable's path cannot be found.
  void SetAutostart(const char* name, int flag) const;

  // The product's "StartHidden" option (value "StartHidden" at the base path) as 0 or 1.
  int GetStartHidden(const char* name) const;
  // Stores 1 when flag is nonzero, else 0.
  void SetStartHidden(const char* name, int flag) const;

  // The language index (0 EN, 1 DE, 2 FR, 3 ES, 4 IT, 5 NL) of the text value "Language" at the
  // base path, any unknown code giving 0; when that value is missing or empty, the language of
  // the calling thread's locale.
  std::uint16_t GetLanguage() const;

 private:
  CStr m_strBasePath;
};
