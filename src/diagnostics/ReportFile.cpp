/*
 * Picks the folder for a saved report and writes the text into a newly created file. The writer
 * walks through numbered names until an exclusive create succeeds, so the create itself decides
 * whether a name is free. Once a file is open no further name is tried: a write error ends the
 * call.
 */
#include "ReportFile.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "corvella/FileUtils.h"
#include "corvella/Status.h"
#include "corvella/SystemInfo.h"
#include "foundation/FileUtilsInternal.h"

CStr ReportSaveFolder() {
  const CStr desktop = GetUserDesktopDir();
  if (!desktop.IsEmpty() && IsDirectory(desktop) != 0) return AddTrailingSlash(desktop);
  const CStr home = GetUserDir();
  if (!home.IsEmpty() && IsDirectory(home) != 0) return AddTrailingSlash(home);
  return CStr("");
}

unsigned int WriteNewReportFile(const char* folder, const char* name, const CStr& text, CStr* path) {
  const CStr first = AddTrailingSlash(folder) + (name != nullptr ? name : "");
  CStr candidate = first;
  for (int n = 0; n <= corvella_files::kMaxNumberedNames; ++n) {
    candidate = corvella_files::NumberedFileName(first, n);
    const std::string system = corvella_files::SystemPath(candidate);
    if (system.empty()) break;
    corvella_files::CUniqueFd file(
        ::open(system.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR));
    if (!file.IsOpen()) {
      // Only a taken name moves on to the next number; another error, such as a missing folder,
      // would meet the next name too.
      if (errno == EEXIST) continue;
      break;
    }
    if (path != nullptr) *path = candidate;
    const std::size_t size = static_cast<std::size_t>(text.GetLength());
    // Close is checked as well, because some file systems report a failed write only then.
    if ((size > 0 && !corvella_files::WriteAll(file.Get(), static_cast<const char*>(text), size)) || !file.Close()) {
      ::unlink(system.c_str());
      return RESULT_SYSTEM_ERROR;
    }
    return RESULT_OK;
  }
  if (path != nullptr) *path = candidate;
  return RESULT_CANNOT_WRITE_FILE;
}
