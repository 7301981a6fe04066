/*
 * Write clears any earlier report, makes a folder and then the file in it, storing each path once
 * that step has succeeded, so that Remove can undo what was reached. The destructor and move
 * assignment also clean up through Remove.
 */
#include "CTempReportFolder.h"

#include <unistd.h>

#include <utility>

#include "ReportFile.h"
#include "corvella/FileUtils.h"
#include "corvella/Status.h"
#include "corvella/SystemInfo.h"
#include "foundation/FileUtilsInternal.h"

CTempReportFolder::~CTempReportFolder() { Remove(); }

CTempReportFolder::CTempReportFolder(CTempReportFolder&& other) noexcept
    : m_folder(std::move(other.m_folder)), m_file(std::move(other.m_file)) {}

CTempReportFolder& CTempReportFolder::operator=(CTempReportFolder&& other) noexcept {
  if (this != &other) {
    // Remove empties both members, so the swap leaves other with empty paths and nothing to
    // delete.
    Remove();
    std::swap(m_folder, other.m_folder);
    std::swap(m_file, other.m_file);
  }
  return *this;
}

unsigned int CTempReportFolder::Write(const CStr& text) {
  Remove();
  CStr folder = CreateTempDirectory(GetTempDir(), "corvella_");
  if (folder.IsEmpty()) return RESULT_SYSTEM_ERROR;
  m_folder = std::move(folder);
  CStr file;
  const unsigned int result = WriteNewReportFile(m_folder, "report.txt", text, &file);
  if (result != RESULT_OK) {
    Remove();
    return result;
  }
  m_file = std::move(file);
  return RESULT_OK;
}

void CTempReportFolder::Remove() {
  // The file goes first because rmdir removes only an empty folder.
  if (!m_file.IsEmpty()) DeleteFile(m_file);
  if (!m_folder.IsEmpty()) {
    const std::string folder = corvella_files::SystemPath(m_folder);
    if (!folder.empty()) ::rmdir(folder.c_str());
  }
  m_file.Empty();
  m_folder.Empty();
}
