// Folder walks: a general walk with a callback, and lists of the files below a folder.
//
// A walk reports the entries of a folder in the order the system lists them, hidden ones
// included, and descends depth-first. Symbolic links are never walked into: a link that
// resolves to a folder is reported as a folder (when folders are reported) but not entered, so
// a link loop cannot make a walk endless; a link that resolves to anything else is reported as
// a file; a link that resolves to nothing is left out. Every entry that is not a folder (named
// pipes and device nodes too) counts as a file. Nothing here throws.
#pragma once

#include "corvella/CStr.h"
#include "corvella/CStrList.h"
#include "corvella/CorvellaExport.h"

// Called for each entry of a walk with the start folder (with trailing '/'), the entry's
// folder relative to it ("" or "sub/deeper/"), the entry's name, 1 for a folder or 0 for a
// file, and the caller's context. Returns 0 to go on, 40 to cancel the walk, or another code
// to report an error.
using FolderWalkCallback = unsigned int (*)(const char* startFolder, const char* relativePath, const char* name,
                                            int isFolder, void* context);

// Option flags of WalkFolder; combine with '|'.
enum FolderWalkOption : unsigned int {
  WALK_DESCEND = 0x01,                // walk the subfolders too
  WALK_REPORT_FOLDERS = 0x02,         // report folders to the callback (files are always reported)
  WALK_NO_START_CHECK = 0x04,         // walk the start folder even when IsSkippedFolder excludes it
  WALK_CONTINUE_AFTER_ERRORS = 0x08,  // go on after an error and return the last error at the end
};

// 1 when folder is an existing folder named "recycled" or "recycler" (any case), or named
// "temporary internet files" (any case) and carrying the system attribute; else 0.
CORVELLA_API int IsSkippedFolder(const char* folder);

// Walks startFolder. Returns 0 when done; 30 without callback; 220 when startFolder is not a
// folder; 221 when it (or, when descending, one of its subfolders) cannot be listed; 40 when
// the callback cancelled; or the callback's error code. A skipped start folder (see
// IsSkippedFolder) yields nothing and 0, and so do skipped subfolders, which are reported but
// not entered. Without WALK_CONTINUE_AFTER_ERRORS the first error ends the walk.
CORVELLA_API unsigned int WalkFolder(const char* startFolder, FolderWalkCallback callback, void* context,
                                     unsigned int options);

// Appends the full path of every file directly in folder to list. Returns the walk's code
// (30 for a null list).
CORVELLA_API unsigned int EnumerateFiles(const char* folder, CStrList* list);

// Appends the full path of every file in folder and all its subfolders to list. A subfolder
// that cannot be listed does not stop the walk: everything else is listed and 221 returned.
// Returns the walk's code (30 for a null list).
CORVELLA_API unsigned int EnumerateFilesRecursive(const char* folder, CStrList* list);
