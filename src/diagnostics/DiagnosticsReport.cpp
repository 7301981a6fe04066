/*
 * Builds the diagnostics report as text and hands it piece by piece to the caller's callback.
 * RunDiagnostics makes a CReportRun, whose Run goes through a fixed table of section methods;
 * these ask a CDiagnosticsSource for values and send them out through Line and Status. Some
 * sections keep their values in members that later sections read, so the order of the table
 * matters. Poll asks the callback between sections, and inside the longer loops, whether to go on.
 */
#include "DiagnosticsReport.h"

#include <cstdarg>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "CSystemDiagnosticsSource.h"
#include "corvella/FileUtils.h"
#include "corvella/Formatting.h"
#include "corvella/Status.h"
#include "foundation/ExportGuard.h"

namespace {

// Only executable images of the format with a version record (programs, libraries, drivers,
// controls) can carry one; the name the listing already has tells them apart, so no other file
// is opened just to find that it has none (a round trip per file on a network folder).
bool MayCarryVersion(const char* path) {
  // The entries carry no dot, and the comparison ignores case, so an extension "DLL" matches
  // "dll".
  static constexpr const char* kImageExtensions[] = {"exe", "dll", "sys", "drv", "ocx", "cpl", "scr", "mui"};
  const CStr extension = GetFileExtension(path);
  for (const char* image : kImageExtensions)
    if (CompareNoCase(extension, image) == 0) return true;
  return false;
}

// Takes an int because the source answers many questions with one: any nonzero value, not just 1,
// reads as TRUE.
const char* Bool(int value) { return value != 0 ? "TRUE" : "FALSE"; }

// File and window names may hold line breaks and other control characters; in the report they
// would split a line or forge one, so they show as '?' as in a terminal listing.
CStr Printable(CStr text) {
  const char* bytes = text;
  if (bytes == nullptr) return CStr("");
  for (const char* c = bytes; *c != '\0'; ++c) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative and would count as below 0x20;
    // the unsigned value keeps them intact.
    const auto byte = static_cast<unsigned char>(*c);
    if (byte < 0x20 || byte == 0x7F) {
      // A writable buffer is asked for only once a control character turns up. GetBuffer may move
      // the text, so the second loop starts from the offset c - bytes in the new buffer instead of
      // going on with c.
      char* buffer = text.GetBuffer(text.GetLength());
      for (char* d = buffer + (c - bytes); *d != '\0'; ++d) {
        const auto b = static_cast<unsigned char>(*d);
        if (b < 0x20 || b == 0x7F) *d = '?';
      }
      text.ReleaseBuffer();
      // The inner loop has dealt with the rest of the text, and bytes may no longer point to it,
      // so the outer loop must not continue.
      break;
    }
  }
  return text;
}

// Folds only A to Z and so does not depend on the locale that ReportInformation has set. Other
// bytes must be equal as they are.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The random pool's stored seed (the value "Seed" of a product's key "Random") predicts the
// pool's next output, from which passwords are generated; the report is mailed away, so the
// value's line keeps its name and loses its data. The text is cut into pieces that point into
// it and joined once, so the seed is never copied outside a wiped string.
CStr WithholdRandomSeeds(const CStr& text) {
  constexpr std::string_view kSeedPrefix = "\"Seed\"=";
  constexpr std::string_view kWithheld = "(withheld)";
  const std::string_view all(static_cast<const char*>(text) != nullptr ? static_cast<const char*>(text) : "");
  std::vector<std::string_view> pieces;
  // Set or cleared by each "[...]" line and kept until the next one, so a value named "Seed" under
  // another key passes unchanged.
  bool inRandomKey = false;
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find('\n', start);
    // The line feed belongs to its line, and a last line without one runs to the end of the text.
    // Joined again, the untouched lines therefore give the same bytes as before.
    end = end == std::string_view::npos ? all.size() : end + 1;
    const std::string_view line = all.substr(start, end - start);
    std::string_view content = line;
    while (!content.empty() && (content.back() == '\n' || content.back() == '\r')) content.remove_suffix(1);
    if (content.size() >= 2 && content.front() == '[' && content.back() == ']') {
      const std::string_view path = content.substr(1, content.size() - 2);
      const std::size_t separator = path.rfind('\\');
      // Only the last part of the key's path counts. "[A\B\random]" sets the flag, while
      // "[A\B\Random\Sub]" clears it again.
      inRandomKey = EqualsNoCase(separator == std::string_view::npos ? path : path.substr(separator + 1), "Random");
      pieces.push_back(line);
    } else if (inRandomKey && content.size() >= kSeedPrefix.size() &&
               EqualsNoCase(content.substr(0, kSeedPrefix.size()), kSeedPrefix)) {
      // Three pieces replace the line: the name as it was written, the marker, and the line end,
      // which starts at content.size() because content is line without it. A line "Seed"=abc with
      // CR LF becomes "Seed"=(withheld) with CR LF.
      pieces.push_back(line.substr(0, kSeedPrefix.size()));
      pieces.push_back(kWithheld);
      pieces.push_back(line.substr(content.size()));
    } else {
      pieces.push_back(line);
    }
    start = end;
  }
  std::size_t length = 0;
  // The length is summed first so that one buffer takes the whole result and never has to grow
  // while it is being filled.
  for (const std::string_view piece : pieces) length += piece.size();
  CStr result("");
  if (length == 0) return result;
  char* buffer = result.GetBuffer(static_cast<int>(length));
  // Without a buffer the result is empty; the unfiltered text is not handed on in its place.
  if (buffer == nullptr) return CStr("");
  for (const std::string_view piece : pieces) {
    std::memcpy(buffer, piece.data(), piece.size());
    buffer += piece.size();
  }
  *buffer = '\0';
  result.ReleaseBuffer();
  return result;
}

// The path is relative to root and written with forward slashes, unlike the key lines of the
// exported text, which WithholdRandomSeeds splits at backslashes.
struct RegistryKey {
  HKEY root;
  const char* path;
};

// The keys exported together as one text each.
const std::vector<std::vector<RegistryKey>>& RegistryGroups() {
  // Built once, at the first call, and kept until the program ends, so the returned reference
  // stays valid. Registry sends each inner list as one text, in this order.
  static const std::vector<std::vector<RegistryKey>> groups = {
      {{HKEY_CURRENT_USER, "SOFTWARE/Corvella"},
       {HKEY_CURRENT_USER, "SOFTWARE/HALDOR"},
       {HKEY_LOCAL_MACHINE, "SOFTWARE/Corvella"},
       {HKEY_LOCAL_MACHINE, "SOFTWARE/HALDOR"}},
      {{HKEY_CLASSES_ROOT, "*"},
       {HKEY_CLASSES_ROOT, "Directory"},
       {HKEY_CURRENT_USER, "SOFTWARE/Microsoft/Windows/CurrentVersion/Run"},
       {HKEY_LOCAL_MACHINE, "SOFTWARE/Microsoft/Windows/CurrentVersion/Run"}},
      {{HKEY_LOCAL_MACHINE, "SOFTWARE/Microsoft/Exchange/Client/Extensions"}},
      {{HKEY_LOCAL_MACHINE, "SOFTWARE/Microsoft/Windows/CurrentVersion/Uninstall"}},
  };
  return groups;
}

// One run of the report. It owns neither the callback nor the source, so both must outlive Run.
class CReportRun {
 public:
  CReportRun(const CBFXCallback* callback, HWND window, CDiagnosticsSource& source)
      : m_callback(callback), m_window(window), m_source(source) {}

  // Gives RESULT_OK after the summary. When a poll after a section asks to stop, it gives
  // RESULT_CANCELLED, and the report ends with the cancel line instead of the summary.
  unsigned int Run() {
    const std::time_t start = m_source.Now();
    int errors = 0;
    Status("Running Corvella Diagnostics");
    Line("Corvella Diagnostics");
    BlankLine();

    using Section = int (CReportRun::*)();
    // Windows, User and Client must stand before the directory sections: ExeDirectory reads
    // m_program, UserDirectory reads m_user, and the other three read m_system. Moved ahead, a
    // directory section would work with a folder that has not been filled in yet.
    static constexpr Section kSections[] = {
        &CReportRun::ReportInformation, &CReportRun::Windows,    &CReportRun::User,
        &CReportRun::VisualAspects,     &CReportRun::Client,     &CReportRun::ExeDirectory,
        &CReportRun::Drives,            &CReportRun::Explorer,   &CReportRun::WindowHandles,
        &CReportRun::Registry,          &CReportRun::UserDirectory, &CReportRun::WindowsDirectory,
        &CReportRun::SystemDirectory,   &CReportRun::DriversDirectory,
    };
    for (const Section section : kSections) {
      errors += (this->*section)();
      // Sections that stop early still return normally, so this second question is what ends the
      // run. A callback that wants to cancel must therefore keep answering nonzero; if it does so
      // only once, inside a section, the next section starts.
      if (!Poll()) {
        Line("Report canceled by user.");
        Status("Corvella Diagnostics canceled");
        return RESULT_CANCELLED;
      }
    }

    BlankLine();
    const std::time_t end = m_source.Now();
    BlankLine();
    Line("[SUMMARY]:");
    BlankLine();
    // Now is read at both ends of the run, in whole seconds: a start at 100 and an end at 163
    // print 63.
    Line("Duration: %i seconds", static_cast<int>(end - start));
    Line("Error(s): %i", errors);
    BlankLine();
    Line("End of Report");
    Status("Corvella Diagnostics complete");
    return RESULT_OK;
  }

 private:
  // The text's address travels as an unsigned long. Line and Status pass a local string that is
  // gone when they return, so the callback must copy whatever it wants to keep. Its answer to a
  // text does not stop the run; only its answer to DIAG_POLL does.
  unsigned int Dispatch(unsigned long code, const char* text) {
    if (m_callback == nullptr || m_callback->function == nullptr) return 0;
    return m_callback->function(code, reinterpret_cast<unsigned long>(text), m_callback->user, m_callback->data);
  }

  // Zero from the callback means go on. Without a callback nobody can cancel, so the answer is
  // true.
  bool Poll() {
    if (m_callback == nullptr || m_callback->function == nullptr) return true;
    return m_callback->function(DIAG_POLL, 0, m_callback->user, m_callback->data) == 0;
  }

  // The attribute numbers count the hidden this as 1, so format is 2 and the values start at 3;
  // the compiler can then check them. Printable runs after formatting and so covers every value,
  // but it would also turn a line break in format into '?', so one call makes one line.
  void Line(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    va_list args;
    va_start(args, format);
    const CStr text = Printable(FormatV(format, args));
    va_end(args);
    Dispatch(DIAG_LINE, text);
  }

  void BlankLine() { Dispatch(DIAG_LINE, ""); }

  void Status(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    va_list args;
    va_start(args, format);
    const CStr text = Printable(FormatV(format, args));
    va_end(args);
    Dispatch(DIAG_STATUS, text);
  }

  int ReportInformation() {
    Status("Report Information...");
    Line("[Report Information]");
    // Must come before the times are formatted, since %c follows the current locale.
    m_source.UseUserLocale();
    const std::time_t now = m_source.Now();
    Line("FormatTime() = \"%s\"", static_cast<const char*>(FormatTime(now, "%c")));
    Line("FormatUTCTime() = \"%s\"", static_cast<const char*>(FormatUTCTime(now, "%#c")));
    BlankLine();
    return 0;
  }

  int Windows() {
    Status("Checking Windows...");
    Line("[Windows]");
    // Kept in a member because three directory sections need the folders later.
    m_system = m_source.GetSystemValues();
    const DiagSystemValues& v = m_system;
    // The same number in decimal and in hexadecimal: 10 prints as "10, 0xa".
    Line("GetWindowsVersion() = %i, 0x%x", static_cast<int>(v.versionCode), v.versionCode);
    Line("GetWindowsVersionString() = \"%s\"", Text(v.versionString));
    Line("GetWindowsPlatformString() = \"%s\"", Text(v.platformString));
    Line("GetWindowsDir() = \"%s\"", Text(v.windowsDir));
    Line("GetWindowsSystemDir() = \"%s\"", Text(v.systemDir));
    Line("GetProfilesDir() = \"%s\"", Text(v.profilesDir));
    Line("GetAllUsersProfileDir() = \"%s\"", Text(v.allUsersProfileDir));
    Line("GetAllUsersDesktopDir() = \"%s\"", Text(v.allUsersDesktopDir));
    Line("GetAllUsersStartMenuDir() = \"%s\"", Text(v.allUsersStartMenuDir));
    Line("GetAllUsersAutostartDir() = \"%s\"", Text(v.allUsersAutostartDir));
    BlankLine();
    if (v.versionRecordRead) {
      const OsVersionInfo& record = v.versionRecord;
      Line("GetVersionEx()");
      Line("VersionInfo.dwPlatformId = %i", static_cast<int>(record.platformId));
      Line("VersionInfo.dwMajorVersion = %i", static_cast<int>(record.majorVersion));
      Line("VersionInfo.dwMinorVersion = %i", static_cast<int>(record.minorVersion));
      Line("VersionInfo.dwBuildNumber = %i", static_cast<int>(record.buildNumber));
      // Splits the build number into its 16-bit halves: 84577 is 0x14A61, which gives 19041 for
      // the low half and 1 for the high half.
      Line("VersionInfo.dwBuildNumber (LOWORD) = %i", static_cast<int>(record.buildNumber & 0xFFFF));
      Line("VersionInfo.dwBuildNumber (HIWORD) = %i", static_cast<int>(record.buildNumber >> 16));
      Line("VersionInfo.szCSDVersion = %s", record.csdVersion.c_str());
    } else {
      Line("GetVersionEx was not successful");
    }
    BlankLine();
    Line("GetIPAddressWAN = %s", Text(v.ipAddressWan));
    Line("GetIPAddressLAN = %s", Text(v.ipAddressLan));
    Line("IsSecureMemoryLocked() = %s", Bool(v.secureMemoryLocked));
    BlankLine();
    return 0;
  }

  int User() {
    Status("Checking User information...");
    Line("[User]");
    m_user = m_source.GetUserValues();
    const DiagUserValues& v = m_user;
    Line("GetUserName() = \"%s\"", Text(v.userName));
    Line("IsUserAdmin() = %s", Bool(v.isAdmin));
    Line("GetUserDir() = \"%s\"", Text(v.userDir));
    Line("GetUserDesktopDir() = \"%s\"", Text(v.desktopDir));
    Line("GetUserStartMenuDir() = \"%s\"", Text(v.startMenuDir));
    Line("GetUserAutostartDir() = \"%s\"", Text(v.autostartDir));
    Line("GetUserDocumentsDir() = \"%s\"", Text(v.documentsDir));
    Line("GetUserApplicationDataDir() = \"%s\"", Text(v.applicationDataDir));
    Line("GetUserRecentDocumentsDir() = \"%s\"", Text(v.recentDocumentsDir));
    Line("GetUserNethoodDir() = \"%s\"", Text(v.nethoodDir));
    BlankLine();
    return 0;
  }

  int VisualAspects() {
    Status("Checking visual aspects...");
    Line("[Visual aspects]");
    const DiagVisualValues v = m_source.GetVisualValues(m_window);
    Line("IsWindowsFontSettingDefault() = %s", Bool(v.fontSettingDefault));
    Line("GetDeviceCaps(GetDC(NULL),LOGPIXELSX) = %i", v.logicalDpiX);
    Line("GetDeviceCaps(GetDC(NULL),LOGPIXELSY) = %i", v.logicalDpiY);
    Line("GetDialogPixelRatioX() = %i", v.dialogPixelRatioX);
    Line("GetDialogPixelRatioY() = %i", v.dialogPixelRatioY);
    BlankLine();
    return 0;
  }

  int Client() {
    Line("[Client]");
    Status("Checking Client...");
    m_program = m_source.GetProgramValues();
    const DiagProgramValues& v = m_program;
    Line("GetExePath() = \"%s\"", Text(v.exePath));
    Line("IsFile(\"%s\") = %s", Text(v.exePath), Bool(v.exeIsFile));
    // Without a program file the rest of the section is left out, and the product values are not
    // even asked for. m_program is filled by then, so ExeDirectory still has its folder.
    if (v.exeIsFile == 0) {
      BlankLine();
      return 0;
    }
    Line("GetExeDir() = \"%s\"", Text(v.exeDir));
    Line("GetExeFile() = \"%s\"", Text(v.exeFile));
    Line("GetModulePath() = \"%s\"", Text(v.modulePath));
    Line("GetModuleDir() = \"%s\"", Text(v.moduleDir));
    Line("GetModuleFile() = \"%s\"", Text(v.moduleFile));
    BlankLine();
    const DiagProductValues p = m_source.GetProductValues();
    // Points into p or to the literal "", so p must live until the last line that prints it.
    const char* id = Text(p.productId);
    Line("Corvella_GetProductID(\"\") = \"%s\"", id);
    Line("Corvella_GetProductAppTitle(\"%s\") = \"%s\"", id, Text(p.appTitle));
    Line("Corvella_GetProductConfigPath(\"%s\") = \"%s\"", id, Text(p.configPath));
    Line("Corvella_GetProductWorkingDir(\"%s\") = \"%s\"", id, Text(p.workingDir));
    Line("Corvella_GetProductUserApplicationDataDir(\"%s\") = \"%s\"", id, Text(p.userApplicationDataDir));
    Line("Corvella_GetProductTempDir(\"%s\") = \"%s\"", id, Text(p.tempDir));
    BlankLine();
    return 0;
  }

  // The second argument chooses between a listing with all subfolders and one of the top level
  // alone; the Windows and system folders get the latter.
  int ExeDirectory() { return Directory(m_program.exeDir, true); }
  int UserDirectory() { return Directory(m_user.userDir, true); }
  int WindowsDirectory() { return Directory(m_system.windowsDir, false); }
  int SystemDirectory() { return Directory(m_system.systemDir, false); }
  // Without a system folder there is no drivers folder either; "drivers/" alone would name one
  // below the working folder.
  int DriversDirectory() {
    // The system folder must end with a slash for this to work: "/win/system/" gives
    // "/win/system/drivers/".
    return Directory(m_system.systemDir.IsEmpty() ? CStr("") : m_system.systemDir + "drivers/", true);
  }

  // Shared by the five directory sections. A folder that does not exist gives its heading and a
  // FALSE line and is not counted as an error.
  int Directory(const CStr& folder, bool recursive) {
    Status("Checking directory \"%s\"...", Text(folder));
    Line("[Directory \"%s\"]", Text(folder));
    const int exists = m_source.IsDirectory(folder);
    Line("IsDirectory() = %s", Bool(exists));
    if (exists == 0) {
      BlankLine();
      return 0;
    }
    Line("GetFileObjectNameComponent() = \"%s\"", Text(GetFileObjectNameComponent(folder)));
    // Keeps a cancel apart from the listing's own code, so that a listing the user stopped is not
    // reported as one that failed.
    bool stopped = false;
    const unsigned int result = m_source.ListFiles(folder, recursive, [&](const char* path) -> unsigned int {
      // Asked before each file, so a cancel takes effect in the middle of a large folder and costs
      // no further size or version lookup.
      if (!Poll()) {
        stopped = true;
        return RESULT_CANCELLED;
      }
      FileLine(path);
      return 0;
    });
    if (stopped) return 0;
    // The listing's code is known only once it has ended, so it follows the files.
    if (result != 0) Line("EnumerateFilesRecursive() returned %i", static_cast<int>(result));
    BlankLine();
    return 0;
  }

  void FileLine(const char* path) {
    const int size = static_cast<int>(m_source.GetFileSize(path));
    const CStr version = MayCarryVersion(path) ? m_source.GetFileVersionString(path) : CStr("");
    if (version.IsEmpty()) {
      Line("%s %i Byte(s)", path, size);
    } else {
      Line("%s %i Byte(s) (%s)", path, size, Text(version));
    }
  }

  int Drives() {
    Status("Checking drives...");
    Line("[Drives]");
    BlankLine();
    // Holds a letter, the colon and the terminator. The loop changes only the letter, which gives
    // "A:" to "Z:".
    char drive[3] = {'A', ':', '\0'};
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      drive[0] = letter;
      Drive(drive);
    }
    BlankLine();
    return 0;
  }

  void Drive(const char* drive) {
    Status("Checking drive %s...", drive);
    Line("[Drive.%s]", drive);
    const int exists = m_source.IsDevice(drive);
    Line("IsDevice() = %s", Bool(exists));
    // A letter without a device ends here, so GetDriveValues is asked only about drives that
    // exist.
    if (exists == 0) {
      BlankLine();
      return;
    }
    const DiagDriveValues v = m_source.GetDriveValues(drive);
    Line("GetDeviceFileSystemName() = \"%s\"", Text(v.fileSystemName));
    Line("GetDeviceLabel() = \"%s\"", Text(v.label));
    Line("IsDeviceFixed() = %s", Bool(v.fixed));
    Line("IsDeviceCDROM() = %s", Bool(v.cdrom));
    Line("IsDeviceRemoveable() = %s", Bool(v.removable));
    Line("IsDeviceReadOnly() = %s", Bool(v.readOnly));
    Line("IsDeviceNetwork() = %s", Bool(v.network));
    Line("GetRecycleDir() = %s", Text(v.recycleDir));
    Line("GetDeviceTotalSpace() = %G", v.totalSpace);
    // The cast fits %lu, while %x takes the value as it is: 1048576 prints as "1048576
    // (0x100000)".
    Line("GetDeviceTotalSpaceKB() = %lu (0x%x)", static_cast<unsigned long>(v.totalSpaceKB), v.totalSpaceKB);
    Line("GetDeviceTotalSpaceMB() = %lu (0x%x)", static_cast<unsigned long>(v.totalSpaceMB), v.totalSpaceMB);
    Line("GetDeviceUsedSpace() = %G", v.usedSpace);
    Line("GetDeviceUsedSpaceKB() = %lu (0x%x)", static_cast<unsigned long>(v.usedSpaceKB), v.usedSpaceKB);
    Line("GetDeviceUsedSpaceMB() = %lu (0x%x)", static_cast<unsigned long>(v.usedSpaceMB), v.usedSpaceMB);
    Line("GetDeviceFreeSpace() = %G", v.freeSpace);
    Line("GetDeviceFreeSpaceKB() = %lu (0x%x)", static_cast<unsigned long>(v.freeSpaceKB), v.freeSpaceKB);
    Line("GetDeviceFreeSpaceMB() = %lu (0x%x)", static_cast<unsigned long>(v.freeSpaceMB), v.freeSpaceMB);
    BlankLine();
  }

  int Explorer() {
    Line("[Explorer Enumeration]");
    Status("Explorer Enumeration...");
    BlankLine();
    int count = 0;
    // The loop keeps the returned list alive until it ends, so the list needs no variable of its
    // own.
    for (const std::int32_t window : m_source.ListTopLevelWindows()) {
      DiagWindowInfo info;
      // Only windows of the two Explorer classes are numbered, starting from 1. Others, and
      // windows whose lookup fails, are passed over without a line.
      if (m_source.GetWindowInformation(window, &info) == 0 &&
          (info.className == "ExploreWClass" || info.className == "CabinetWClass")) {
        ++count;
        Line("[Explorer #%i]", count);
        Line("Window Title = \"%s\"", Text(info.title));
        BlankLine();
        Status("Explorer Enumeration (Handle #%i)...", count);
      }
      // Asked for every window, matching or not, so a long list without Explorer windows can be
      // cancelled too.
      if (!Poll()) break;
    }
    BlankLine();
    return 0;
  }

  int WindowHandles() {
    Status("Window Handle Enumeration...");
    Line("[Window Handle Enumeration]");
    // Listed afresh, since windows may have opened or closed after the Explorer section. The index
    // printed below starts at 0 and is the position in this list.
    const std::vector<std::int32_t> windows = m_source.ListTopLevelWindows();
    Line("Window handle count = %i", static_cast<int>(windows.size()));
    BlankLine();
    for (std::size_t i = 0; i < windows.size(); ++i) {
      const int index = static_cast<int>(i);
      Line("[Window Handle #%i]", index);
      Line("hWnd = %i", windows[i]);
      Status("Window Handle Enumeration (Handle #%i)...", index);
      DiagWindowInfo info;
      const unsigned int result = m_source.GetWindowInformation(windows[i], &info);
      // A window may close between the listing and this lookup. A failure prints its code in place
      // of the details, and the loop goes on.
      if (result != 0) {
        Line("GetWindowInformation() returned = %i", static_cast<int>(result));
      } else {
        Line("Window Title = \"%s\"", Text(info.title));
        Line("Window Class Name = \"%s\"", Text(info.className));
        Line("hWndParent = %i", info.parent);
        Line("ProcessID = %i", static_cast<int>(info.processId));
        Line("ThreadID = %i", static_cast<int>(info.threadId));
        Line("IsWindowVisible = %s", Bool(info.visible));
      }
      if (!Poll()) break;
      BlankLine();
    }
    BlankLine();
    return 0;
  }

  int Registry() {
    Line("[Registry]");
    BlankLine();
    Status("Checking Registry...");
    for (const std::vector<RegistryKey>& group : RegistryGroups()) {
      // Starts empty for each group and is handed to the export of every key in it, so that the
      // group's keys can be filtered and sent as one text.
      CStr text("");
      for (const RegistryKey& key : group) m_source.ExportRegistryKey(key.root, key.path, &text);
      // Has to run before the text is dispatched, because whatever reaches the callback is out of
      // this code's hands.
      CStr shown = WithholdRandomSeeds(text);
      // The filter keeps line ends as they are, so the change to CR LF is made here: "a", LF, "b"
      // grows from 3 bytes to 4.
      shown.Replace("\n", "\r\n");
      // Goes to Dispatch directly because Line would turn the line ends inside the text into '?'.
      // The callback thus gets many lines in one DIAG_LINE.
      Dispatch(DIAG_LINE, Text(shown));
      if (!Poll()) break;
    }
    return 0;
  }

  // A string that could not be allocated reads as the empty text.
  static const char* Text(const CStr& text) {
    // The pointer belongs to text and must not be used after text is changed or destroyed.
    const char* bytes = text;
    return bytes != nullptr ? bytes : "";
  }

  // May be null, as may the function in it. The run then asks the source as usual but sends
  // nothing and cannot be cancelled.
  const CBFXCallback* m_callback;
  // Used only by VisualAspects, which passes it to the source for the dialog pixel ratios.
  HWND m_window;
  CDiagnosticsSource& m_source;
  // Folders that later parts of the report list.
  DiagSystemValues m_system;
  DiagUserValues m_user;
  DiagProgramValues m_program;
};

}  // namespace

// Takes the source from the caller, so the same report can be made from other values than those of
// the running system.
unsigned int RunDiagnostics(const CBFXCallback* callback, HWND window, CDiagnosticsSource& source) {
  return CallGuardedStatus([&] { return CReportRun(callback, window, source).Run(); });
}

unsigned int RunDiagnostics(const CBFXCallback* callback, HWND window) {
  return CallGuardedStatus([&] {
    // Made inside the guarded call, so that its construction and destruction are covered too, and
    // used for this one run.
    CSystemDiagnosticsSource source;
    return CReportRun(callback, window, source).Run();
  });
}
