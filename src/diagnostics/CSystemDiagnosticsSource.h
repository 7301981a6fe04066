// The diagnostics report's values as the running system gives them: the system information,
// file, product and registry functions of the library, and the X11 display's windows.
#pragma once

#include <memory>

#include "CDiagnosticsSource.h"

class CTopLevelWindows;

class CSystemDiagnosticsSource : public CDiagnosticsSource {
 public:
  CSystemDiagnosticsSource();
  ~CSystemDiagnosticsSource() override;
  CSystemDiagnosticsSource(const CSystemDiagnosticsSource&) = delete;
  CSystemDiagnosticsSource& operator=(const CSystemDiagnosticsSource&) = delete;

  std::time_t Now() override;
  void UseUserLocale() override;

  DiagSystemValues GetSystemValues() override;
  DiagUserValues GetUserValues() override;
  DiagVisualValues GetVisualValues(HWND window) override;
  DiagProgramValues GetProgramValues() override;
  DiagProductValues GetProductValues() override;

  int IsDirectory(const char* folder) override;
  unsigned int ListFiles(const char* folder, bool recursive, const FileVisitor& visit) override;
  std::uint32_t GetFileSize(const char* path) override;
  CStr GetFileVersionString(const char* path) override;

  int IsDevice(const char* drive) override;
  DiagDriveValues GetDriveValues(const char* drive) override;

  std::vector<std::int32_t> ListTopLevelWindows() override;
  unsigned int GetWindowInformation(std::int32_t window, DiagWindowInfo* info) override;

  void ExportRegistryKey(HKEY root, const char* path, CStr* text) override;

 private:
  // The display connection, opened at the first question about windows and kept for the run.
  CTopLevelWindows& Windows();

  std::unique_ptr<CTopLevelWindows> m_windows;
};
