/*
 * Turns a setting into an executable path and starts it detached; an empty text carries a failed
 * lookup through to HandOff, which then returns false.
 */
#include "HandOffProgram.h"

#include <cstdlib>

#include "corvella/Registry.h"
#include "platform/DetachedProcess.h"

CStr ConfiguredProgram(const HandOffSetting& setting) {
  const char* variable = std::getenv(setting.variable);
  if (variable != nullptr && *variable != '\0') return CStr(variable);
  CStr value("");
  if (RegistryGetString(HKEY_LOCAL_MACHINE, kSharedSettingsKey, setting.valueName, &value) != 0) return CStr("");
  return value;
}

CStr FindHandOffProgram(const HandOffSetting& setting, const std::vector<std::string>& defaults) {
  const CStr configured = ConfiguredProgram(setting);
  // Returns even when FindExecutable finds nothing, so a mistyped setting never falls through to a
  // default.
  if (!configured.IsEmpty()) return CStr(FindExecutable(static_cast<const char*>(configured)).c_str());
  for (const std::string& candidate : defaults) {
    const std::string found = FindExecutable(candidate);
    if (!found.empty()) return CStr(found.c_str());
  }
  return CStr("");
}

bool HandOff(const CStr& program, const char* argument) {
  if (program.IsEmpty()) return false;
  // A null argument is still passed as one empty argument, which keeps the argument count fixed.
  return StartDetached(static_cast<const char*>(program), {argument != nullptr ? argument : ""});
}
