/*
 * Lists folders depth first and hands the entries to a callback; the list functions run on the
 * same walk. WalkFolder checks and opens the start folder, then Walk keeps a stack of open folders
 * and one relative path that grows and shrinks with it. Subfolders are opened through their
 * parent's descriptor, not by full path. ListFiles gathers paths in a FoundFiles buffer through
 * CollectFile and fills the caller's list after the walk, even if the walk reported an error.
 */
#include "corvella/FileWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FileUtilsInternal.h"
#include "corvella/FileUtils.h"
#include "corvella/Status.h"
#include "foundation/ExportGuard.h"

using namespace corvella_files;

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// Opens a folder for listing, relative to an open folder (or the working folder for
// AT_FDCWD). followLink decides whether a symbolic link in the last component is accepted.
DirHandle OpenFolder(int at, const char* name, bool followLink) {
  const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
  const int fd = ::openat(at, name, flags);
  if (fd < 0) return DirHandle();
  DIR* dir = ::fdopendir(fd);
  // fdopendir takes over the descriptor only when it succeeds; from then on closedir closes it.
  if (dir == nullptr) ::close(fd);
  return DirHandle(dir);
}

// Folds ASCII capitals only, whatever the locale, so lowerText must already be lower case. A name
// that is too short differs at its terminator, so the loop stops there; "recycled2" passes the
// loop for "recycled" and fails the final test.
bool EqualsNoCase(const char* name, const char* lowerText) {
  for (; *lowerText != '\0'; ++name, ++lowerText) {
    char c = *name;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != *lowerText) return false;
  }
  return *name == '\0';
}

bool HasRecycleName(const char* name) { return EqualsNoCase(name, "recycled") || EqualsNoCase(name, "recycler"); }
bool HasInternetCacheName(const char* name) { return EqualsNoCase(name, "temporary internet files"); }

enum class EntryKind { kFile, kFolder, kLinkedFolder, kNone };

// The type from readdir settles most cases without a system call. kNone stands for an entry that
// cannot be queried, such as one just deleted or a link without a target; Walk passes over it
// without an error.
EntryKind KindOf(int folderFd, const dirent* entry) {
  struct stat info;
  switch (entry->d_type) {
    case DT_DIR:
      return EntryKind::kFolder;
    case DT_LNK:
      break;
    case DT_UNKNOWN:
      // Some file systems leave the type to a separate query.
      if (::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::kNone;
      if (S_ISDIR(info.st_mode)) return EntryKind::kFolder;
      if (!S_ISLNK(info.st_mode)) return EntryKind::kFile;
      break;
    default:
      return EntryKind::kFile;
  }
  // Flags 0 follow the link, so it counts as what it points to. A linked folder stays distinct
  // because Walk reports it but does not enter it, which also keeps link cycles from looping.
  if (::fstatat(folderFd, entry->d_name, &info, 0) != 0) return EntryKind::kNone;
  return S_ISDIR(info.st_mode) ? EntryKind::kLinkedFolder : EntryKind::kFile;
}

// A folder being listed, and the length of its path relative to the start folder.
struct Level {
  DirHandle dir;
  // Counts the trailing slash: 0 for the start folder, 2 for "a/".
  std::size_t relativeLength;
};

unsigned int Walk(const CStr& start, DirHandle startDir, FolderWalkCallback callback, void* context,
                  unsigned int options) {
  const bool continueAfterErrors = (options & WALK_CONTINUE_AFTER_ERRORS) != 0;
  unsigned int lastError = RESULT_OK;
  // Returns true when the walk must end now with code.
  auto failed = [&](unsigned int code) {
    if (code == RESULT_OK) return false;
    // A cancel from the callback ends the walk even when errors are to be passed over.
    if (code == RESULT_CANCELLED || !continueAfterErrors) return true;
    // A later success does not clear this, so a walk that ran to its end still returns the last
    // error it met.
    lastError = code;
    return false;
  };

  std::string relative;
  std::vector<Level> levels;
  levels.push_back(Level{std::move(startDir), 0});
  while (!levels.empty()) {
    DIR* dir = levels.back().dir.get();
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      levels.pop_back();
      // Back in the parent, the child's name is cut off: "a/b/" returns to "a/" when the parent's
      // length is 2.
      if (!levels.empty()) relative.resize(levels.back().relativeLength);
      continue;
    }
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;

    const int folderFd = ::dirfd(dir);
    const EntryKind kind = KindOf(folderFd, entry);
    if (kind == EntryKind::kNone) continue;
    if (kind == EntryKind::kFile) {
      const unsigned int code = callback(start, relative.c_str(), name, 0, context);
      if (failed(code)) return code;
      continue;
    }
    // A folder is reported before its contents, and also when it is a link, is not descended into
    // or is skipped below.
    if ((options & WALK_REPORT_FOLDERS) != 0) {
      const unsigned int code = callback(start, relative.c_str(), name, 1, context);
      if (failed(code)) return code;
    }
    if (kind != EntryKind::kFolder || (options & WALK_DESCEND) == 0) continue;
    // The cheap name test comes first, so the full path is built and the folder queried only for
    // the few names that can match.
    if ((HasRecycleName(name) || HasInternetCacheName(name)) &&
        IsSkippedFolder((start + relative.c_str()) + name) != 0) {
      continue;
    }
    // O_NOFOLLOW: a folder swapped for a link after it was listed is not entered.
    DirHandle child = OpenFolder(folderFd, name, false);
    if (!child) {
      if (failed(RESULT_FOLDER_UNLISTABLE)) return RESULT_FOLDER_UNLISTABLE;
      continue;
    }
    // name points into the parent's directory stream, which is not read again until this child is
    // popped, so it is still valid here.
    relative += name;
    relative += '/';
    levels.push_back(Level{std::move(child), relative.size()});
  }
  return lastError;
}

// The paths a list walk found, one after the other with their terminators. They go into the
// caller's list only at the end, so that the list grows once instead of once every few
// thousand files.
struct FoundFiles {
  std::string text;
  // Offsets into text, not pointers, because text may move as it grows.
  std::vector<std::size_t> starts;
};

// Plain joining is enough: WalkFolder passes the start folder with its trailing slash, and
// relativePath is empty or ends in one.
unsigned int CollectFile(const char* startFolder, const char* relativePath, const char* name, int isFolder,
                         void* context) {
  if (isFolder != 0) return RESULT_OK;
  auto* found = static_cast<FoundFiles*>(context);
  found->starts.push_back(found->text.size());
  found->text.append(startFolder).append(relativePath).append(name).push_back('\0');
  return RESULT_OK;
}

unsigned int ListFiles(const char* folder, CStrList* list, unsigned int options) {
  if (list == nullptr) return RESULT_MISSING_ARGUMENT;
  return CallGuardedStatus([&]() -> unsigned int {
    FoundFiles found;
    const unsigned int result = WalkFolder(folder, &CollectFile, &found, options);
    const int count = static_cast<int>(found.starts.size());
    if (count == 0) return result;
    const int first = list->GetCount();
    // Tested by subtraction, since first + count could overflow an int.
    if (count > 0x7FFFFFFF - first) return RESULT_OUT_OF_MEMORY;
    // Setting the last new element first makes the list grow in one step; the entries it already
    // had stay in front.
    list->SetAtGrow(first + count - 1, CStr());
    if (list->GetCount() != first + count) return RESULT_OUT_OF_MEMORY;
    for (int i = 0; i < count; ++i) {
      const CStr path(found.text.c_str() + found.starts[static_cast<std::size_t>(i)]);
      if (static_cast<const char*>(path) == nullptr) return RESULT_OUT_OF_MEMORY;
      list->SetAtGrow(first + i, path);
    }
    return result;
  });
}

}  // namespace

// A recycle name needs only to be a real folder. The internet cache name must also carry the
// system attribute, so a user's own folder of that name is still walked.
int IsSkippedFolder(const char* folder) {
  return CallGuarded(0, [&] {
    const CStr name = GetFileObjectNameComponent(ToForwardSlashes(folder));
    const bool recycle = HasRecycleName(name);
    if (!recycle && !HasInternetCacheName(name)) return 0;
    if (IsDirectory(folder) == 0) return 0;
    if (recycle) return 1;
    return (ReadStoredAttributes(SystemPath(folder)) & kAttributeSystem) != 0 ? 1 : 0;
  });
}

unsigned int WalkFolder(const char* startFolder, FolderWalkCallback callback, void* context, unsigned int options) {
  if (callback == nullptr) return RESULT_MISSING_ARGUMENT;
  return CallGuardedStatus([&]() -> unsigned int {
    if (startFolder == nullptr || IsDirectory(startFolder) == 0) return RESULT_FOLDER_MISSING;
    // A skipped start folder counts as success without a single callback.
    if ((options & WALK_NO_START_CHECK) == 0 && IsSkippedFolder(startFolder) != 0) return RESULT_OK;
    const CStr start = AddTrailingSlash(startFolder);
    // The start folder itself may be reached through a link; only links below it are not
    // followed.
    DirHandle dir = OpenFolder(AT_FDCWD, SystemPath(start).c_str(), true);
    if (!dir) return RESULT_FOLDER_UNLISTABLE;
    return Walk(start, std::move(dir), callback, context, options);
  });
}

unsigned int EnumerateFiles(const char* folder, CStrList* list) { return ListFiles(folder, list, 0); }

unsigned int EnumerateFilesRecursive(const char* folder, CStrList* list) {
  // A subfolder that cannot be listed does not stop the walk: the caller gets the other files
  // together with the error code.
  return ListFiles(folder, list, WALK_DESCEND | WALK_CONTINUE_AFTER_ERRORS);
}
