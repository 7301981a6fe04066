/*
 * Answers the report's questions by calling the library's functions and packing their results into
 * value structures. The window methods share one CTopLevelWindows, so a handle from
 * ListTopLevelWindows is looked up through the same object in GetWindowInformation. ListFiles
 * passes a folder walk on to the caller's visitor through the callback VisitFile.
 */
#include "CSystemDiagnosticsSource.h"

#include <string>

#include "corvella/FileUtils.h"
#include "corvella/FileWalk.h"
#include "corvella/Language.h"
#include "corvella/ProductInfo.h"
#include "corvella/ProductPaths.h"
#include "corvella/RegistryExport.h"
#include "corvella/SecureMemory.h"
#include "corvella/SystemInfo.h"
#include "platform/CTopLevelWindows.h"

namespace {

// The walk hands over each file's folder and name apart; the visitor wants the full path, built
// in one buffer that is reused for every file.
struct ListingContext {
  // Points to the parameter of ListFiles, so the context must not be used after that call returns.
  const CDiagnosticsSource::FileVisitor* visit;
  std::string path;
};

// Folders answer 0 without reaching the visitor, so it sees files alone. For a file, the visitor's
// own code becomes the answer to the walk.
unsigned int VisitFile(const char* startFolder, const char* relativePath, const char* name, int isFolder,
                       void* context) {
  if (isFolder != 0) return 0;
  auto* listing = static_cast<ListingContext*>(context);
  // The parts are joined without a separator, so the first two must bring their slashes:
  // "/home/a/", "docs/" and "x.txt" give "/home/a/docs/x.txt".
  listing->path.assign(startFolder).append(relativePath).append(name);
  return (*listing->visit)(listing->path.c_str());
}

}  // namespace

// Constructor and destructor are defined here because the header only declares CTopLevelWindows,
// and unique_ptr needs the complete type to delete it.
CSystemDiagnosticsSource::CSystemDiagnosticsSource() = default;

CSystemDiagnosticsSource::~CSystemDiagnosticsSource() = default;

std::time_t CSystemDiagnosticsSource::Now() { return std::time(nullptr); }

void CSystemDiagnosticsSource::UseUserLocale() { SetRuntimeLocale(GetCurrentLanguage(), 0); }

DiagSystemValues CSystemDiagnosticsSource::GetSystemValues() {
  DiagSystemValues values;
  values.versionCode = GetWindowsVersion();
  values.versionString = GetWindowsVersionString();
  values.platformString = GetWindowsPlatformString();
  values.windowsDir = GetWindowsDir();
  values.systemDir = GetWindowsSystemDir();
  values.profilesDir = GetProfilesDir();
  values.allUsersProfileDir = GetAllUsersProfileDir();
  values.allUsersDesktopDir = GetAllUsersDesktopDir();
  values.allUsersStartMenuDir = GetAllUsersStartMenuDir();
  values.allUsersAutostartDir = GetAllUsersAutostartDir();
  // The flag is kept beside the record because the report prints the record's fields only when the
  // query succeeded.
  values.versionRecordRead = QueryOsVersion(&values.versionRecord, false);
  values.ipAddressWan = GetIPAddressWAN();
  values.ipAddressLan = GetIPAddressLAN();
  values.secureMemoryLocked = IsSecureMemoryLocked() != 0;
  return values;
}

DiagUserValues CSystemDiagnosticsSource::GetUserValues() {
  DiagUserValues values;
  values.userName = GetUserName();
  values.isAdmin = IsUserAdmin();
  values.userDir = GetUserDir();
  values.desktopDir = GetUserDesktopDir();
  values.startMenuDir = GetUserStartMenuDir();
  values.autostartDir = GetUserAutostartDir();
  values.documentsDir = GetUserDocumentsDir();
  values.applicationDataDir = GetUserApplicationDataDir();
  values.recentDocumentsDir = GetUserRecentDocumentsDir();
  values.nethoodDir = GetUserNethoodDir();
  return values;
}

DiagVisualValues CSystemDiagnosticsSource::GetVisualValues(HWND window) {
  DiagVisualValues values;
  values.fontSettingDefault = IsWindowsFontSettingDefault();
  values.logicalDpiX = GetScreenLogicalDpiX();
  values.logicalDpiY = GetScreenLogicalDpiY();
  values.dialogPixelRatioX = GetDialogPixelRatioX(window);
  values.dialogPixelRatioY = GetDialogPixelRatioY(window);
  return values;
}

DiagProgramValues CSystemDiagnosticsSource::GetProgramValues() {
  DiagProgramValues values;
  values.exePath = GetExePath();
  // Tested on the path just stored, so both values speak of the same file.
  values.exeIsFile = IsFile(values.exePath);
  values.exeDir = GetExeDir();
  values.exeFile = GetExeFile();
  values.modulePath = GetModulePath();
  values.moduleDir = GetModuleDir();
  values.moduleFile = GetModuleFile();
  return values;
}

DiagProductValues CSystemDiagnosticsSource::GetProductValues() {
  DiagProductValues values;
  // The ID must come first: the calls below take it as their argument.
  values.productId = Corvella_GetProductID("");
  values.appTitle = Corvella_GetProductAppTitle(values.productId);
  values.configPath = Corvella_GetProductConfigPath(values.productId);
  values.workingDir = Corvella_GetProductWorkingDir(values.productId);
  values.userApplicationDataDir = Corvella_GetProductUserApplicationDataDir(values.productId);
  values.tempDir = Corvella_GetProductTempDir(values.productId);
  return values;
}

// The leading :: selects the library's function. Without it the name would find this method, which
// would call itself without end. The same holds for the other methods here that share a name with
// a library function.
int CSystemDiagnosticsSource::IsDirectory(const char* folder) { return ::IsDirectory(folder); }

unsigned int CSystemDiagnosticsSource::ListFiles(const char* folder, bool recursive, const FileVisitor& visit) {
  // The same walk as EnumerateFiles and EnumerateFilesRecursive, but each file goes to the
  // visitor as it is found instead of into a list: a home folder may hold millions.
  ListingContext context{&visit, std::string()};
  // The | binds tighter than ?:, so a recursive listing gets both flags and a flat one gets none.
  const unsigned int options = recursive ? WALK_DESCEND | WALK_CONTINUE_AFTER_ERRORS : 0;
  return WalkFolder(folder, &VisitFile, &context, options);
}

std::uint32_t CSystemDiagnosticsSource::GetFileSize(const char* path) { return ::GetFileSize(path); }

CStr CSystemDiagnosticsSource::GetFileVersionString(const char* path) { return ::GetFileVersionString(path); }

int CSystemDiagnosticsSource::IsDevice(const char* drive) { return ::IsDevice(drive); }

// The report asks for these values only after IsDevice has answered nonzero for the same drive.
DiagDriveValues CSystemDiagnosticsSource::GetDriveValues(const char* drive) {
  DiagDriveValues values;
  values.fileSystemName = GetDeviceFileSystemName(drive);
  values.label = GetDeviceLabel(drive);
  values.fixed = IsDeviceFixed(drive);
  values.cdrom = IsDeviceCDROM(drive);
  values.removable = IsDeviceRemoveable(drive);
  values.readOnly = IsDeviceReadOnly(drive);
  values.network = IsDeviceNetwork(drive);
  values.recycleDir = GetRecycleDir(drive);
  values.totalSpace = GetDeviceTotalSpace(drive);
  values.totalSpaceKB = GetDeviceTotalSpaceKB(drive);
  values.totalSpaceMB = GetDeviceTotalSpaceMB(drive);
  values.usedSpace = GetDeviceUsedSpace(drive);
  values.usedSpaceKB = GetDeviceUsedSpaceKB(drive);
  values.usedSpaceMB = GetDeviceUsedSpaceMB(drive);
  values.freeSpace = GetDeviceFreeSpace(drive);
  values.freeSpaceKB = GetDeviceFreeSpaceKB(drive);
  values.freeSpaceMB = GetDeviceFreeSpaceMB(drive);
  return values;
}

// The reference stays valid as long as this object, since m_windows is never replaced once set.
CTopLevelWindows& CSystemDiagnosticsSource::Windows() {
  if (!m_windows) m_windows = std::make_unique<CTopLevelWindows>();
  return *m_windows;
}

std::vector<std::int32_t> CSystemDiagnosticsSource::ListTopLevelWindows() {
  const std::vector<std::uint32_t> windows = Windows().List();
  // Converts each unsigned ID to the signed handle the report uses. 4294967295 becomes -1 here,
  // and the cast in GetWindowInformation turns it back into 4294967295.
  return std::vector<std::int32_t>(windows.begin(), windows.end());
}

unsigned int CSystemDiagnosticsSource::GetWindowInformation(std::int32_t window, DiagWindowInfo* info) {
  TopLevelWindowInfo found;
  const unsigned int result = Windows().GetInfo(static_cast<std::uint32_t>(window), &found);
  *info = DiagWindowInfo();
  // The reset stands before this test so that a failed lookup leaves default values, not those of
  // a window asked about earlier.
  if (result != 0) return result;
  info->title = found.title.c_str();
  info->className = found.className.c_str();
  info->parent = static_cast<std::int32_t>(found.parent);
  info->processId = found.processId;
  info->threadId = found.threadId;
  info->visible = found.visible ? 1 : 0;
  return 0;
}

void CSystemDiagnosticsSource::ExportRegistryKey(HKEY root, const char* path, CStr* text) {
  // The string is passed on as it came: the report calls this repeatedly with one string to gather
  // a group of keys.
  RegistryExportKey(root, path, text);
}
