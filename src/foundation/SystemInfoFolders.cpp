/*
 * Finds the well-known Windows folders among their counterparts on this system. SpecialFolderPath
 * turns a CSIDL into a path, and ExistingFolder then normalises it and lets it through only when
 * the folder exists, so callers get a usable folder with a trailing slash or the empty text. Some
 * user folders have a second source, the Shell Folders key in the registry, which is asked only
 * when the first gives nothing. The environment is read anew on each call, so a changed TMPDIR or
 * ALLUSERSPROFILE shows at once.
 */
#include <cstdlib>
#include <string>

#include "SystemInfoInternal.h"
#include "corvella/FileUtils.h"
#include "corvella/Registry.h"
#include "corvella/SystemInfo.h"
#include "foundation/ExportGuard.h"
#include "platform/AutostartEntry.h"
#include "platform/Folders.h"
#include "platform/ProgramLocation.h"

using namespace corvella_sysinfo;

namespace {

const char* const kShellFoldersKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// The shell's answer, or failing that the Shell Folders value the administrator may have set.
CStr FolderWithFallback(int csidl, const char* shellFolderValue) {
  // The registry value goes through ExistingFolder too, so a stale entry that names a removed
  // folder gives the empty text instead of a dead path.
  CStr folder = GetSpecialFolderDir(csidl);
  if (!folder.IsEmpty()) return folder;
  return ExistingFolder(static_cast<const char*>(ReadShellFolder(shellFolderValue)));
}

std::string SpecialFolderPath(int csidl) {
  switch (csidl) {
    case CSIDL_DESKTOPDIRECTORY: {
      std::string desktop = UserDirsEntry("DESKTOP");
      // The XDG user directories name ~/Desktop when the entry is missing.
      if (desktop.empty()) {
        const std::string home = UserHomeFolder();
        if (!home.empty()) desktop = home + "/Desktop";
      }
      return desktop;
    }
    case CSIDL_PERSONAL:
      return UserDirsEntry("DOCUMENTS");
    case CSIDL_STARTUP:
      return AutostartFolder();
    case CSIDL_APPDATA:
      return UserDataFolder();
    case CSIDL_STARTMENU: {
      const std::string data = UserDataFolder();
      // An unknown data folder must stay empty here; with the suffix added it would become
      // "/applications" at the root of the file system.
      return data.empty() ? data : data + "/applications";
    }
    case CSIDL_COMMON_STARTMENU:
      return "/usr/share/applications";
    case CSIDL_COMMON_STARTUP:
      return "/etc/xdg/autostart";
    default:
      // The common desktop, recent documents and network neighbourhood have no counterpart.
      return std::string();
  }
}

}  // namespace

CStr corvella_sysinfo::ExistingFolder(const char* folder) {
  CStr text = ToForwardSlashes(folder);
  // Cuts surplus slashes before exactly one is put back: "/home//" becomes "/home" and then
  // "/home/". The loop stops at length 1, so the root "/" is not cut to nothing.
  int length = text.GetLength();
  while (length > 1 && text[length - 1] == '/') --length;
  text = AddTrailingSlash(text.Left(length));
  return IsDirectory(text) != 0 ? text : EmptyText();
}

CStr GetSpecialFolderDir(int csidl) {
  return CallGuarded(EmptyText(), [&] { return ExistingFolder(SpecialFolderPath(csidl)); });
}

CStr ReadShellFolder(const char* name) {
  return CallGuarded(EmptyText(), [&] {
    CStr value;
    // RegistryGetString returns nonzero on failure. A missing name, a missing value and an empty
    // value all end as the same empty text, so callers need only IsEmpty.
    if (name == nullptr || RegistryGetString(HKEY_CURRENT_USER, kShellFoldersKey, name, &value) != 0) return EmptyText();
    return value.IsEmpty() ? EmptyText() : value;
  });
}

CStr GetWindowsDir() {
  return CallGuarded(EmptyText(), [] { return ExistingFolder("/etc"); });
}

CStr GetWindowsSystemDir() {
  return CallGuarded(EmptyText(), [] {
    CStr folder = ExistingFolder(SystemLibraryFolder());
    return folder.IsEmpty() ? ExistingFolder("/usr/lib") : folder;
  });
}

CStr GetTempDir() {
  return CallGuarded(EmptyText(), [] {
    const char* tmpdir = std::getenv("TMPDIR");
    // Only an absolute TMPDIR counts, since a relative one would change its meaning with the
    // working directory. One that names no existing folder falls through to /tmp.
    if (tmpdir != nullptr && tmpdir[0] == '/') {
      CStr folder = ExistingFolder(tmpdir);
      if (!folder.IsEmpty()) return folder;
    }
    return ExistingFolder("/tmp");
  });
}

CStr GetAllUsersProfileDir() {
  return CallGuarded(EmptyText(), [] {
    const char* profile = std::getenv("ALLUSERSPROFILE");
    // The null test must stand before profile[0] is read. A value in Windows form, such as
    // "C:\ProgramData", does not start with a slash and is passed over.
    if (ReportsWindows9x() || profile == nullptr || profile[0] != '/') return EmptyText();
    return ExistingFolder(profile);
  });
}

CStr GetProfilesDir() {
  return CallGuarded(EmptyText(), [] {
    // The shared profile lies beside the users' own, so its parent is the folder of all profiles;
    // /home is taken only when no shared profile is known.
    const CStr allUsers = GetAllUsersProfileDir();
    if (!allUsers.IsEmpty()) return GetParentDir(allUsers);
    if (ReportsWindows9x()) return EmptyText();
    return ExistingFolder("/home");
  });
}

CStr GetAllUsersDesktopDir() { return GetSpecialFolderDir(CSIDL_COMMON_DESKTOPDIRECTORY); }
CStr GetAllUsersStartMenuDir() { return GetSpecialFolderDir(CSIDL_COMMON_STARTMENU); }
CStr GetAllUsersAutostartDir() { return GetSpecialFolderDir(CSIDL_COMMON_STARTUP); }

CStr GetUserDir() {
  return CallGuarded(EmptyText(), [] { return ReportsWindows9x() ? EmptyText() : ExistingFolder(UserHomeFolder()); });
}

CStr GetUserDesktopDir() { return GetSpecialFolderDir(CSIDL_DESKTOPDIRECTORY); }
CStr GetUserStartMenuDir() { return CallGuarded(EmptyText(), [] { return FolderWithFallback(CSIDL_STARTMENU, "Start Menu"); }); }
CStr GetUserAutostartDir() { return CallGuarded(EmptyText(), [] { return FolderWithFallback(CSIDL_STARTUP, "Startup"); }); }
CStr GetUserDocumentsDir() { return CallGuarded(EmptyText(), [] { return FolderWithFallback(CSIDL_PERSONAL, "Personal"); }); }
// SpecialFolderPath has no case for CSIDL_RECENT, nor for CSIDL_NETHOOD below, so these two
// folders can come only from the registry.
CStr GetUserRecentDocumentsDir() { return CallGuarded(EmptyText(), [] { return FolderWithFallback(CSIDL_RECENT, "Recent"); }); }
CStr GetUserNethoodDir() { return CallGuarded(EmptyText(), [] { return FolderWithFallback(CSIDL_NETHOOD, "NetHood"); }); }

CStr GetUserApplicationDataDir() {
  return CallGuarded(EmptyText(), [] {
    // The Windows 95 family alone kept its application data folder only in the Shell Folders
    // list; elsewhere the shell's answer stands.
    CStr folder = GetSpecialFolderDir(CSIDL_APPDATA);
    // IsWindows95 is true for the two Windows 95 codes only, so Windows 98 and Me return the empty
    // answer without asking the registry.
    if (!folder.IsEmpty() || !IsWindows95()) return folder;
    return ExistingFolder(static_cast<const char*>(ReadShellFolder("AppData")));
  });
}
