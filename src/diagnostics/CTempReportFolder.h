// CTempReportFolder: the report as a file in a private folder of its own below the temporary
// folder, for a program that reads it later (the mail program, after its opener has returned).
// The file and the folder are removed when the object goes.
#pragma once

#include "corvella/CStr.h"

class CTempReportFolder {
 public:
  CTempReportFolder() = default;
  ~CTempReportFolder();
  CTempReportFolder(CTempReportFolder&& other) noexcept;
  CTempReportFolder& operator=(CTempReportFolder&& other) noexcept;
  CTempReportFolder(const CTempReportFolder&) = delete;
  CTempReportFolder& operator=(const CTempReportFolder&) = delete;

  // Makes a new folder (prefix "corvella_", owner only) and writes text into report.txt there,
  // byte for byte. 0; 1 when no folder could be made (nothing is written then); otherwise the
  // code of WriteNewReportFile, with the folder removed again.
  unsigned int Write(const CStr& text);
  // The file written; empty before a successful Write.
  const CStr& FilePath() const { return m_file; }
  // The folder, with trailing slash; empty before a successful Write.
  const CStr& FolderPath() const { return m_folder; }
  // Removes the file and the folder now.
  void Remove();

 private:
  CStr m_folder;
  CStr m_file;
};
