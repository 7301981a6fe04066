// The machine, the user and the running program: system and user folders, the program's own
// location, the system version, the user's account, drives and the computer's address.
//
// Folder results use '/' and end with exactly one '/'; a folder is returned only when it exists,
// otherwise the result is the empty text. Texts come back by value; truth values are 1 or 0.
// Every query asks the system afresh and returns its empty value (empty text, 0, 0.0) when it
// fails. Nothing here throws.
//
// The operations keep the names of the design they come from, which asked Windows. On this
// system each question is answered as follows:
//
// | Operation                   | Answer on this system                                                  |
// |-----------------------------|------------------------------------------------------------------------|
// | GetWindowsDir               | /etc/, the machine's configuration                                     |
// | GetWindowsSystemDir         | the folder of the system's shared libraries, where the C library was   |
// |                             | loaded from (/usr/lib/x86_64-linux-gnu/ on Debian), else /usr/lib/      |
// | GetTempDir                  | $TMPDIR when it is an absolute folder, else /tmp/                      |
// | GetAllUsersProfileDir       | $ALLUSERSPROFILE when it names a folder; there is no shared profile    |
// |                             | here, so it is normally empty                                          |
// | GetProfilesDir              | the folder above GetAllUsersProfileDir; when that is empty, the folder |
// |                             | that holds the accounts' home folders, /home/                          |
// | GetAllUsersDesktopDir       | none: always empty                                                     |
// | GetAllUsersStartMenuDir     | /usr/share/applications/, the system-wide application entries         |
// | GetAllUsersAutostartDir     | /etc/xdg/autostart/, the system-wide autostart entries                 |
// | GetUserDir                  | the home folder ($HOME, else the account's entry)                      |
// | GetUserDesktopDir           | XDG_DESKTOP_DIR of the XDG user directories, else ~/Desktop            |
// | GetUserDocumentsDir         | XDG_DOCUMENTS_DIR, else the Shell Folders value "Personal"             |
// | GetUserStartMenuDir         | $XDG_DATA_HOME/applications (~/.local/share/applications), else        |
// |                             | "Start Menu"                                                           |
// | GetUserAutostartDir         | $XDG_CONFIG_HOME/autostart (~/.config/autostart), else "Startup"       |
// | GetUserApplicationDataDir   | $XDG_DATA_HOME (~/.local/share)                                        |
// | GetUserRecentDocumentsDir   | no counterpart: only the Shell Folders value "Recent"                  |
// | GetUserNethoodDir           | no counterpart: only the Shell Folders value "NetHood"                 |
// | GetExePath                  | /proc/self/exe                                                         |
// | GetModulePath               | the file this library was loaded from                                  |
// | GetWindowsVersion and the   | the version record holds the kernel (platform 4, major, minor and      |
// | other version queries       | build of the release) and the distribution's PRETTY_NAME; the version  |
// |                             | code is 0, "Unknown Windows", and every IsWindows... test is 0         |
// | GetUserName                 | the effective user's login name                                        |
// | IsUserAdmin                 | uid 0, or a member of the group sudo, wheel or admin                   |
// | GetUserSID                  | S-1-22-1-<uid> (authority 22: Unix accounts; 1: a user)                |
// | Drive names and kinds       | the drive map: C: is /, D: to Z: the other volumes (see Drives below)  |
// | Drive label, file system    | the label through libblkid where the device can be read; the type of   |
// |                             | the mounted file system ("ext4")                                       |
// | Drive space                 | statvfs of the drive's folder                                          |
// | GetRecycleDir               | the recycled folders on the drive's folder, as on Windows; usually     |
// |                             | none exist                                                             |
// | GetIPAddressLAN/WAN         | the IPv4 addresses of the interfaces that are up (the host name is     |
// |                             | not resolved: it often names 127.0.1.1)                                |
//
// The user folders read the XDG user directories from $XDG_CONFIG_HOME/user-dirs.dirs. The
// Shell Folders values are read from HKEY_CURRENT_USER, so an administrator can point a folder
// elsewhere; a value is used only when the first answer is no existing folder.
#pragma once

#include <cstdint>

#include "corvella/CStr.h"
#include "corvella/CorvellaExport.h"
#include "corvella/WindowHandle.h"

// ---- System version ----
//
// Version codes: bit 16 marks the Windows 95 family, bit 17 the NT family, the low bits the
// release. This system is neither, so on it the version and platform codes are 0, the texts
// "Unknown Windows" and "Unknown Windows Platform", and every IsWindows... test is 0; the kernel
// and the distribution are in the version record the diagnostics report prints.

inline constexpr std::uint32_t WINDOWS_95 = 0x10032;
inline constexpr std::uint32_t WINDOWS_95_OSR2 = 0x10033;
inline constexpr std::uint32_t WINDOWS_98 = 0x10050;
inline constexpr std::uint32_t WINDOWS_98_SE = 0x10051;
inline constexpr std::uint32_t WINDOWS_ME = 0x1005A;
inline constexpr std::uint32_t WINDOWS_NT3 = 0x20003;
inline constexpr std::uint32_t WINDOWS_NT4 = 0x20004;
inline constexpr std::uint32_t WINDOWS_2000 = 0x20005;
inline constexpr std::uint32_t WINDOWS_XP_HOME = 0x2003C;
inline constexpr std::uint32_t WINDOWS_XP_PROFESSIONAL = 0x2003D;
inline constexpr std::uint32_t WINDOWS_PLATFORM_9X = 0x10000;
inline constexpr std::uint32_t WINDOWS_PLATFORM_NT = 0x20000;

// The version code of the running system; 0 for any other system or when it cannot be asked.
CORVELLA_API std::uint32_t GetWindowsVersion();
// 0x10000 when bit 16 of the version code is set, else the code masked with 0x20000.
CORVELLA_API std::uint32_t GetWindowsPlatform();
// "Windows 95" ... "Windows XP Professional"; "Unknown Windows" for version code 0.
CORVELLA_API CStr GetWindowsVersionString();
// "Windows 95/98/ME", "Windows NT/2000/XP" or "Unknown Windows Platform".
CORVELLA_API CStr GetWindowsPlatformString();
// 1 when the platform code is 0x20000 (NT family), else 0.
CORVELLA_API int IsWindowsNT();
// 1 when the platform code is 0x10000 (Windows 95 family), else 0.
CORVELLA_API int IsWindows9x();
// 1 for the version codes of Windows 95 and 95 OSR2, else 0.
CORVELLA_API int IsWindows95();
// 1 for the version codes of Windows 98 and 98 SE, else 0.
CORVELLA_API int IsWindows98();
// 1 for the version code of Windows Me, else 0.
CORVELLA_API int IsWindowsMe();
// 1 for the version code of Windows NT 4, else 0.
CORVELLA_API int IsWindowsNT4();

// ---- System and common folders ----
//
// Each returns the folder the table above names, with trailing slash, or the empty text when
// that folder does not exist.

CORVELLA_API CStr GetWindowsDir();
CORVELLA_API CStr GetWindowsSystemDir();
CORVELLA_API CStr GetTempDir();
// Empty, like GetUserDir, when the system reports the Windows 95 family (never on this system).
CORVELLA_API CStr GetAllUsersProfileDir();
// Empty on the Windows 95 family as well.
CORVELLA_API CStr GetProfilesDir();
CORVELLA_API CStr GetAllUsersDesktopDir();
CORVELLA_API CStr GetAllUsersStartMenuDir();
CORVELLA_API CStr GetAllUsersAutostartDir();

// ---- User folders ----
//
// Each returns the folder the table above names, with trailing slash; where the table names a
// Shell Folders value, that value is used when the first folder does not exist. The empty text
// when no folder exists.

// Empty when the system reports the Windows 95 family (never on this system).
CORVELLA_API CStr GetUserDir();
CORVELLA_API CStr GetUserDesktopDir();
CORVELLA_API CStr GetUserStartMenuDir();
CORVELLA_API CStr GetUserAutostartDir();
CORVELLA_API CStr GetUserDocumentsDir();
CORVELLA_API CStr GetUserApplicationDataDir();
CORVELLA_API CStr GetUserRecentDocumentsDir();
CORVELLA_API CStr GetUserNethoodDir();

// Shell folder numbers understood by GetSpecialFolderDir.
inline constexpr int CSIDL_PERSONAL = 0x05;
inline constexpr int CSIDL_STARTUP = 0x07;
inline constexpr int CSIDL_RECENT = 0x08;
inline constexpr int CSIDL_STARTMENU = 0x0B;
inline constexpr int CSIDL_DESKTOPDIRECTORY = 0x10;
inline constexpr int CSIDL_NETHOOD = 0x13;
inline constexpr int CSIDL_COMMON_STARTMENU = 0x16;
inline constexpr int CSIDL_COMMON_STARTUP = 0x18;
inline constexpr int CSIDL_COMMON_DESKTOPDIRECTORY = 0x19;
inline constexpr int CSIDL_APPDATA = 0x1A;

// The folder this system keeps for a shell folder number (see the table above), with trailing
// slash; empty for a number without counterpart or a folder that does not exist.
CORVELLA_API CStr GetSpecialFolderDir(int csidl);
// The text value name of the key
// "SOFTWARE\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders" of HKEY_CURRENT_USER, as
// stored; empty when it is missing or not text.
CORVELLA_API CStr ReadShellFolder(const char* name);

// ---- Program location ----

// Full path of the running executable; empty when it cannot be read.
CORVELLA_API CStr GetExePath();
// Folder of GetExePath with trailing slash.
CORVELLA_API CStr GetExeDir();
// File name of GetExePath.
CORVELLA_API CStr GetExeFile();
// Full path of the file this library was loaded from (libcorvella.so, or the program itself
// when the library is linked in statically); empty when it cannot be found.
CORVELLA_API CStr GetModulePath();
// Folder of GetModulePath with trailing slash.
CORVELLA_API CStr GetModuleDir();
// File name of GetModulePath.
CORVELLA_API CStr GetModuleFile();

// ---- User and security ----

// Login name of the user the process acts as (its effective user); empty when the account
// database has no entry.
CORVELLA_API CStr GetUserName();
// 1 for the superuser and for a member of the group sudo, wheel or admin, else 0; always 1 when
// the system reports the Windows 95 family (never on this system).
CORVELLA_API int IsUserAdmin();

// A security identifier: revision 1, a 6-byte authority (big-endian) and up to 15
// sub-authorities.
inline constexpr int SID_MAX_SUB_AUTHORITIES = 15;
struct _SID_IDENTIFIER_AUTHORITY {
  std::uint8_t Value[6];
};
struct _SID {
  std::uint8_t Revision;
  std::uint8_t SubAuthorityCount;
  _SID_IDENTIFIER_AUTHORITY IdentifierAuthority;
  std::uint32_t SubAuthority[SID_MAX_SUB_AUTHORITIES];
};

// Error codes SidToText leaves for GetSystemInfoLastError.
inline constexpr std::uint32_t ERROR_INVALID_PARAMETER = 87;     // text or size missing
inline constexpr std::uint32_t ERROR_INSUFFICIENT_BUFFER = 122;  // the text needs more room
inline constexpr std::uint32_t ERROR_INVALID_SID = 1337;         // not a valid identifier

// The identifier of the user the process acts as: S-1-22-1-<uid> (authority 22, the one of
// Unix accounts, then 1 for a user and the numeric user id) in the form of SidToText.
CORVELLA_API CStr GetUserSID();
// Writes the text form "S-1-<authority>-<sub>-<sub>..." of sid into text, which has room for
// *size bytes. The authority is decimal when its first two bytes are 0, else "0x" and twelve
// hex digits. Returns 1 on success (*size unchanged). Returns 0 when the buffer is smaller than
// 28 + 12 * SubAuthorityCount bytes: that needed size is stored in *size and the last error is
// ERROR_INSUFFICIENT_BUFFER (a null text with *size 0 asks for the size this way). Returns 0
// with ERROR_INVALID_SID for a null or invalid sid (revision other than 1, more than 15
// sub-authorities) and ERROR_INVALID_PARAMETER for a null size or null text.
CORVELLA_API int SidToText(const _SID* sid, char* text, std::uint32_t* size);
// The error code the last SidToText of the calling thread left; 0 after a success.
CORVELLA_API std::uint32_t GetSystemInfoLastError();

// ---- Drives ----
//
// A drive name is a letter and a colon ("C:", either case). C: is the root "/". The letters
// D: to Z: go, in mount order, to the other mounted file systems of block devices and network
// file systems, then to optical drives without a disc. Symbolic links named like "d:" in
// $XDG_CONFIG_HOME/corvella/dosdevices override or add letters: a link to a folder makes that
// folder the drive, a link to a device node (/dev/sr0) the device, wherever it is mounted.
// Kinds: 0 unknown, 1 no drive (letter not in use, or a device that is missing or not
// mounted), 2 removable, 3 fixed, 4 network, 5 CD-ROM (also without a disc), 6 memory.

// 1 when device is a drive name whose kind is neither 0 nor 1.
CORVELLA_API int IsDevice(const char* device);
// IsDevice and the kind: fixed, CD-ROM, removable, network.
CORVELLA_API int IsDeviceFixed(const char* device);
CORVELLA_API int IsDeviceCDROM(const char* device);
CORVELLA_API int IsDeviceRemoveable(const char* device);
// IsDevice and a CD-ROM drive: only optical drives count as read-only.
CORVELLA_API int IsDeviceReadOnly(const char* device);
CORVELLA_API int IsDeviceNetwork(const char* device);
// The mounted file system's type ("ext4", "vfat", "nfs4"); empty when device is no drive or
// nothing is mounted on it.
CORVELLA_API CStr GetDeviceFileSystemName(const char* device);
// The volume label of the drive's block device where the device can be read; empty otherwise
// (network drives, drives without a medium, devices the user may not read).
CORVELLA_API CStr GetDeviceLabel(const char* device);
// The drive's room in bytes: total, used (total minus all free room) and free (the room
// available to the calling user). Each pointer may be null; every value is set to 0 first.
// Returns 0 on success and also for a drive without a medium (all values 0), 110 when device
// is no drive, 1 when the file system cannot be asked.
CORVELLA_API unsigned int GetDeviceSpace(const char* device, double* total, double* used, double* free);
// The figures of GetDeviceSpace; 0 when it fails. The KB (bytes / 1024) and MB
// (bytes / 1,048,576) forms are truncated and held at 0xFFFFFFFF when larger.
CORVELLA_API double GetDeviceTotalSpace(const char* device);
CORVELLA_API double GetDeviceUsedSpace(const char* device);
CORVELLA_API double GetDeviceFreeSpace(const char* device);
CORVELLA_API std::uint32_t GetDeviceTotalSpaceKB(const char* device);
CORVELLA_API std::uint32_t GetDeviceUsedSpaceKB(const char* device);
CORVELLA_API std::uint32_t GetDeviceFreeSpaceKB(const char* device);
CORVELLA_API std::uint32_t GetDeviceTotalSpaceMB(const char* device);
CORVELLA_API std::uint32_t GetDeviceUsedSpaceMB(const char* device);
CORVELLA_API std::uint32_t GetDeviceFreeSpaceMB(const char* device);
// The recycle folder of a drive: device + "/recycled/" when that folder exists, else
// device + "/recycled/" + GetUserSID() + "/", else device + "/recycler/" + GetUserSID() + "/"
// (the last two not when the system reports the Windows 95 family); empty when none exists or
// device is no drive.
CORVELLA_API CStr GetRecycleDir(const char* device);

// ---- Network ----

// The dotted IPv4 address of this computer among the addresses of its active interfaces, in
// the system's order: a public address (any other than 127.0.0.x, 10.x.x.x, 192.168.x.x) at
// once, else the first 10.x.x.x or 192.168.x.x, else the first 127.0.0.x; empty when there
// is none.
CORVELLA_API CStr GetIPAddressLAN();
// The same as GetIPAddressLAN.
CORVELLA_API CStr GetIPAddressWAN();

// ---- Screen and dialog scaling ----

// The screen's logical resolution in dots per inch, horizontally and vertically (96 at the
// standard setting); 96 when there is no screen or no application object.
CORVELLA_API int GetScreenLogicalDpiX();
CORVELLA_API int GetScreenLogicalDpiY();
// 1 when the screen's horizontal logical resolution is the standard 96 dpi, else 0. Without a
// screen or an application object the standard is assumed.
CORVELLA_API int IsWindowsFontSettingDefault();
// How much larger than standard the dialogs of window are drawn, in percent, horizontally and
// vertically: the dialog font's character cell at the screen's resolution measured against the
// application's standard font at 96 dpi. 100 at the standard setting, 125 with the same fonts at
// 120 dpi. window null stands for the application's font; without a screen or application
// object the answer is 100.
CORVELLA_API int GetDialogPixelRatioX(HWND window);
CORVELLA_API int GetDialogPixelRatioY(HWND window);
