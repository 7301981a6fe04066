/*
 * Looks for a helper program relative to the running program's folder and passes it on through an
 * environment variable of this process.
 */
#include "DemoPrograms.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "HandOffProgram.h"
#include "corvella/SystemInfo.h"
#include "platform/DetachedProcess.h"

void UseProgramBesideDemo(const HandOffSetting& setting, std::initializer_list<const char*> paths) {
  if (!ConfiguredProgram(setting).IsEmpty()) return;
  const CStr folder = GetExeDir();
  if (folder.IsEmpty()) return;
  for (const char* path : paths) {
    // "<prefix>/lib/corvella-help" rather than "<prefix>/bin/../lib/corvella-help".
    const std::string candidate =
        (std::filesystem::path(static_cast<const char*>(folder)) / path).lexically_normal().string();
    if (!FindExecutable(candidate).empty()) {
      // The first hit wins, so the order of paths is the order of preference.
      setenv(setting.variable, candidate.c_str(), 1);
      return;
    }
  }
}
