// Where the diagnostics report takes its values from: one question per piece of the report, so
// that a test can answer with values of its own. CSystemDiagnosticsSource asks the system.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <vector>

#include "corvella/CStr.h"
#include "corvella/Registry.h"
#include "corvella/WindowHandle.h"
#include "platform/OsVersion.h"

// The system's version and folders, and the computer's address.
struct DiagSystemValues {
  std::uint32_t versionCode = 0;
  CStr versionString;
  CStr platformString;
  CStr windowsDir;
  CStr systemDir;
  CStr profilesDir;
  CStr allUsersProfileDir;
  CStr allUsersDesktopDir;
  CStr allUsersStartMenuDir;
  CStr allUsersAutostartDir;
  bool versionRecordRead = false;  // false when the version record could not be read
  OsVersionInfo versionRecord;
  CStr ipAddressWan;
  CStr ipAddressLan;
  bool secureMemoryLocked = false;  // every secret buffer of the process is locked in RAM
};

// The user's account and folders.
struct DiagUserValues {
  CStr userName;
  int isAdmin = 0;
  CStr userDir;
  CStr desktopDir;
  CStr startMenuDir;
  CStr autostartDir;
  CStr documentsDir;
  CStr applicationDataDir;
  CStr recentDocumentsDir;
  CStr nethoodDir;
};

// The screen's resolution and the dialog scaling of a window.
struct DiagVisualValues {
  int fontSettingDefault = 0;
  int logicalDpiX = 0;
  int logicalDpiY = 0;
  int dialogPixelRatioX = 0;
  int dialogPixelRatioY = 0;
};

// Where the running program and the library lie.
struct DiagProgramValues {
  CStr exePath;
  int exeIsFile = 0;
  CStr exeDir;
  CStr exeFile;
  CStr modulePath;
  CStr moduleDir;
  CStr moduleFile;
};

// The calling product as the product table knows it.
struct DiagProductValues {
  CStr productId;
  CStr appTitle;
  CStr configPath;
  CStr workingDir;
  CStr userApplicationDataDir;
  CStr tempDir;
};

// A drive's kind, label and room.
struct DiagDriveValues {
  CStr fileSystemName;
  CStr label;
  int fixed = 0;
  int cdrom = 0;
  int removable = 0;
  int readOnly = 0;
  int network = 0;
  CStr recycleDir;
  double totalSpace = 0;
  double usedSpace = 0;
  double freeSpace = 0;
  std::uint32_t totalSpaceKB = 0;
  std::uint32_t totalSpaceMB = 0;
  std::uint32_t usedSpaceKB = 0;
  std::uint32_t usedSpaceMB = 0;
  std::uint32_t freeSpaceKB = 0;
  std::uint32_t freeSpaceMB = 0;
};

// What a top-level window tells about itself.
struct DiagWindowInfo {
  CStr title;
  CStr className;
  std::int32_t parent = 0;
  std::uint32_t processId = 0;
  std::uint32_t threadId = 0;
  int visible = 0;
};

class CDiagnosticsSource {
 public:
  // Called with each file's full path; returns 0 to go on, anything else to end the listing
  // with that code.
  using FileVisitor = std::function<unsigned int(const char* path)>;

  virtual ~CDiagnosticsSource() = default;

  virtual std::time_t Now() = 0;
  // Makes the C runtime's formatting follow the user's language.
  virtual void UseUserLocale() = 0;

  virtual DiagSystemValues GetSystemValues() = 0;
  virtual DiagUserValues GetUserValues() = 0;
  virtual DiagVisualValues GetVisualValues(HWND window) = 0;
  virtual DiagProgramValues GetProgramValues() = 0;
  virtual DiagProductValues GetProductValues() = 0;

  virtual int IsDirectory(const char* folder) = 0;
  // Visits every file of folder (and of its subfolders when recursive), in the order the
  // system lists them, as each is found. Returns 0, the visitor's code when it ended the
  // listing, or the code of the listing's failure (the rest is still listed where it can be).
  virtual unsigned int ListFiles(const char* folder, bool recursive, const FileVisitor& visit) = 0;
  virtual std::uint32_t GetFileSize(const char* path) = 0;
  virtual CStr GetFileVersionString(const char* path) = 0;

  virtual int IsDevice(const char* drive) = 0;
  virtual DiagDriveValues GetDriveValues(const char* drive) = 0;

  // Handles of the top-level windows, in the system's order; empty without a display.
  virtual std::vector<std::int32_t> ListTopLevelWindows() = 0;
  // 0 and *info filled, or a nonzero code when the window cannot be read.
  virtual unsigned int GetWindowInformation(std::int32_t window, DiagWindowInfo* info) = 0;

  // Appends the key and everything below it as registry-file text with lines ending in "\n".
  virtual void ExportRegistryKey(HKEY root, const char* path, CStr* text) = 0;
};
