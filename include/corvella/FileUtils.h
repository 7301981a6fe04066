// Paths, files and folders.
//
// Paths inside the library use '/' as separator, and a folder path ends with '/'. A path may
// start with a drive letter ("C:/Temp/"): C: is the root of the file system, other letters name
// mounted volumes, and a letter that names nothing gives a path that does not exist. When a
// path reaches the system, '\' counts as a separator as well. The empty text stands for "no
// path" and is what the text functions return on failure; a null argument counts as the
// empty text. Nothing here throws.
#pragma once

#include <cstdint>

#include "corvella/CStr.h"
#include "corvella/CorvellaExport.h"

class CVariantContainer;

// ---- Path text (pure text: nothing here looks at the file system unless it says so) ----

// Copy with every '\' replaced by '/'.
CORVELLA_API CStr ToForwardSlashes(const char* path);
// Copy with every '/' replaced by '\'.
CORVELLA_API CStr ToBackslashes(const char* path);
// ToForwardSlashes(path) ending with one '/' (appended when missing); empty stays empty.
CORVELLA_API CStr AddTrailingSlash(const char* path);
// ToForwardSlashes(path) without its final '/' when longer than one character; a bare drive
// ("C:/") and the root "/" keep theirs.
CORVELLA_API CStr RemoveTrailingSlash(const char* path);
// The last non-empty '/'-separated component: "Temp" for "C:/Temp/", "a.txt" for "C:/a.txt";
// empty for "/" and the empty path.
CORVELLA_API CStr GetFileObjectNameComponent(const char* path);
// For an existing folder: the path with trailing slash. Otherwise the text up to and
// including its last '/' (empty when it has none).
CORVELLA_API CStr GetFileObjectDirComponent(const char* path);
// The text after the last '/' (all of it when there is none).
CORVELLA_API CStr GetFileObjectFileComponent(const char* path);
// The text after the last '.' of the file name; empty when the name has no '.'.
CORVELLA_API CStr GetFileExtension(const char* path);
// The folder above folder, with trailing slash ("C:/" for "C:/Temp/"); empty for a bare drive,
// the root "/" and a single relative name.
CORVELLA_API CStr GetParentDir(const char* folder);

// ---- Tests and sizes (symbolic links are followed) ----

// 1 when path names an existing entry that is not a folder, else 0.
CORVELLA_API int IsFile(const char* path);
// 1 when path names an existing folder, else 0. A bare drive ("C:/", "C:" or "C:\") is a
// folder when its drive type is known, with or without a medium in it; the drive itself is
// never touched.
CORVELLA_API int IsDirectory(const char* path);
// Size in bytes (low 32 bits) of the file; 0xFFFFFFFF when path is not an existing file.
CORVELLA_API std::uint32_t GetFileSize(const char* path);
// Fills the four numbers (each may be null; all are set to 0 first) from the file's fixed
// version record. Files on this system carry none: the result is 200 (no version
// information), or 1 when path is an existing file that cannot be opened.
CORVELLA_API unsigned int GetFileVersion(const char* path, std::uint16_t* major, std::uint16_t* minor,
                                         std::uint16_t* build, std::uint16_t* revision);
// The four version numbers as "major.minor.build.revision"; empty when GetFileVersion fails.
CORVELLA_API CStr GetFileVersionString(const char* path);

// ---- Files and folders ----

// The whole content of the file, each CR LF turned into LF; the text ends at the first NUL
// byte. Empty when the file does not exist, is a folder, or cannot be opened or read.
CORVELLA_API CStr ReadTextFile(const char* path);
// Replaces the file's content by text with each LF written as CR LF. 0 on success, 205 when
// the file cannot be opened for writing, 1 when writing it fails.
CORVELLA_API unsigned int WriteTextFile(const char* path, const char* text);
// Removes the file (never a folder). 0 on success, 1 on failure.
CORVELLA_API unsigned int DeleteFile(const char* path);
// Creates the folder and any missing folders above it. 0 when the folder exists afterwards;
// 30 for an empty path or one longer than the system's path limit; 234 when a parent folder
// cannot be created; 1 when the folder itself cannot be created; 101 when memory ran out.
CORVELLA_API unsigned int CreateDirectoryPath(const char* path);
// path when nothing of that name exists; otherwise the first free name "folder/name (n).ext"
// (n = 1, 2, 3 ...; without the '.' when the name has no extension). Empty for an empty path
// or when no free name is found.
CORVELLA_API CStr GetUniqueFileName(const char* path);
// Creates a new folder, readable by its owner only, below parent (the system's temporary
// folder, $TMPDIR or /tmp, when parent is empty or not a folder) named prefix followed by up to
// three random decimal digits, and returns it with trailing slash. A name that exists is
// skipped; after 200 names, or when the folder cannot be made, the result is empty.
CORVELLA_API CStr CreateTempDirectory(const char* parent, const char* prefix);

// ---- File information in a CVariantContainer ----

// Item tags of the file information. Attributes are CVT_BYTE items of value 1, present only
// when the attribute is set; times are 8-byte CVT_BINARY items holding a FILETIME (100 ns
// steps since 1601-01-01 UTC, low 32 bits first, each half little-endian), present only for
// files.
enum FileInfoTag : unsigned short {
  FILEINFO_SYSTEM = 1,           // kept in the extended attribute user.DOSATTRIB
  FILEINFO_READONLY = 2,         // the owner may not write (owner's write permission bit clear)
  FILEINFO_ARCHIVE = 3,          // kept in the extended attribute user.DOSATTRIB
  FILEINFO_HIDDEN = 4,           // the name starts with '.', or kept in user.DOSATTRIB
  FILEINFO_CREATION_TIME = 110,  // birth time; where the file system records none, the
                                 // earlier of the last write and the last status change
  FILEINFO_ACCESS_TIME = 111,    // last access
  FILEINFO_WRITE_TIME = 112      // last modification
};

// Puts the file information of path (a file or folder; links are followed) into container:
// items of set attributes and, for a file, the three times, replacing items of those tags.
// An attribute that is not set leaves no item in an empty container (an existing item of its
// tag is set to 0). Returns 0, 30 for a null container, 1 when path cannot be examined.
CORVELLA_API unsigned int GetFileInfo(const char* path, CVariantContainer* container);
// The reverse: each attribute is set when its item is a nonzero byte and cleared otherwise; for
// a file, the access and write times are set from the time items present (the creation time
// cannot be changed on this system and is ignored). A name starting with '.' stays hidden.
// Returns 0; 30 for a null container; 51 when a time item is not an 8-byte binary within the
// representable range (nothing is changed then); 1 when path cannot be examined or a change
// fails, also when system, archive or hidden must be kept on a file system without extended
// attributes (the other changes are still made).
CORVELLA_API unsigned int SetFileInfo(const char* path, const CVariantContainer* container);
