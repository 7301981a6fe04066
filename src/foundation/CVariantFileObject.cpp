/*
 * Stores files and folders in a stream as tagged items plus raw content, and recreates them on
 * disk when loading. Storing a folder first scans the disk into a tree of nested file objects held
 * under tagContent, then writes the record; a file's record is followed by a four-byte length and
 * its bytes. Loading sets the stream's base path before the record is read, so that nested objects
 * find it, then checks name, folder and links before touching the disk for this object. Failures
 * travel as status codes, and each public step runs in GuardedStep, which turns exceptions into
 * such codes.
 */
#include "corvella/CVariantFileObject.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "FileUtilsInternal.h"
#include "corvella/CSerialStream.h"
#include "corvella/FileUtils.h"
#include "corvella/SecureMemory.h"
#include "corvella/Status.h"
#include "foundation/CReplacementFile.h"
#include "foundation/ExportGuard.h"
#include "platform/DriveMap.h"

namespace {

// Each folder level costs two container levels in the stream (item list, content list).
constexpr int kMaxFolderLevels = kVariantMaxNesting / 2 - 1;

// An empty text is fine here: its terminator fails the letter test, so text[1] is not read.
bool HasDrivePrefix(const char* text) {
  const char c = text[0];
  return ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && text[1] == ':';
}

// Also called with an empty component, which passes; the callers deal with empty names themselves.
// "C:" and "c:x" are both refused, while "ab:c" passes because its second character is not a
// colon.
bool IsSafeComponent(const std::string& component) {
  return component != ".." && !HasDrivePrefix(component.c_str());
}

// A single file or folder name: no separator, nothing that climbs or names a drive.
bool IsSafeName(const char* name) {
  // "." is refused here because it would name the folder itself; ".." is left to IsSafeComponent.
  if (name == nullptr || *name == '\0' || std::strcmp(name, ".") == 0) return false;
  if (std::strpbrk(name, "/\\") != nullptr) return false;
  return IsSafeComponent(name);
}

// The components of a relative folder ('/' or '\' separated); false when the folder is
// absolute or one of its components climbs or names a drive.
bool SplitRelativeFolder(const char* folder, std::vector<std::string>& components) {
  // No folder means directly below the base: the call succeeds and adds no components.
  if (folder == nullptr || *folder == '\0') return true;
  if (*folder == '/' || *folder == '\\') return false;
  std::string current;
  // The loop has no end condition because the terminator must still flush the last component.
  // "a//./b\c" yields a, b and c; "a/../b" fails at its second component.
  for (const char* p = folder;; ++p) {
    if (*p == '/' || *p == '\\' || *p == '\0') {
      if (!IsSafeComponent(current)) return false;
      if (!current.empty() && current != ".") components.push_back(current);
      current.clear();
      if (*p == '\0') break;
    } else {
      current.push_back(*p);
    }
  }
  return true;
}

// Refuses a symbolic link among the components that already exist below the base folder.
unsigned int CheckNoLinks(std::string path, const std::vector<std::string>& components) {
  // The path grows by one component per round, so each level is tested by itself. lstat does not
  // follow a link in the last position but does follow earlier ones, so testing just the full path
  // would miss a link in the middle. The base itself is not tested and may contain links.
  for (const std::string& component : components) {
    if (!path.empty() && path.back() != '/') path.push_back('/');
    path += component;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return RESULT_OK;  // the rest does not exist yet
    if (S_ISLNK(info.st_mode)) return RESULT_PATH_REFUSED;
  }
  return RESULT_OK;
}

// A string of the secure heap that came out without a buffer: the memory ran out. Every piece
// of a path is checked, since joining a missing piece to the others would name another file.
bool Missing(const CStr& text) { return static_cast<const char*>(text) == nullptr; }

// Runs one step of storing or loading a file object so that nothing thrown leaves the library:
// a failed allocation becomes status 101, anything else 1, and onThrow records it.
template <typename Body, typename OnThrow>
unsigned int GuardedStep(Body&& body, OnThrow&& onThrow) noexcept {
  // Tells a status the body returned from one the guard made out of an exception. A body that
  // returns 101 itself has already dealt with its error, so onThrow is called only when the body
  // did not reach its end.
  bool finished = false;
  const unsigned int result = CallGuardedStatus([&]() -> unsigned int {
    const unsigned int value = body();
    finished = true;
    return value;
  });
  return finished ? result : onThrow(result);
}

// Owns one block of the secure heap and frees it on each way out, exceptions included. Get() is
// null when the allocation failed, so callers test it before use. Copying is disabled because two
// owners would free the same block.
class CWorkBuffer {
 public:
  explicit CWorkBuffer(std::size_t size) : m_data(static_cast<std::uint8_t*>(SecureAlloc(size))) {}
  ~CWorkBuffer() { SecureFree(m_data); }
  CWorkBuffer(const CWorkBuffer&) = delete;
  CWorkBuffer& operator=(const CWorkBuffer&) = delete;
  std::uint8_t* Get() const { return m_data; }

 private:
  std::uint8_t* m_data;
};

}  // namespace

CVariantFileObject::CVariantFileObject() = default;

CVariantFileObject::CVariantFileObject(const CVariantFileObject& other)
    : CVariantContainer(other), m_strBasePath(other.m_strBasePath) {}

CVariantFileObject& CVariantFileObject::operator=(const CVariantFileObject& other) {
  if (this == &other) return *this;
  // The path is copied before the items are replaced, because other may be a content object held
  // inside this one's own items and could disappear with them.
  const CStr basePath(other.m_strBasePath);
  CVariantContainer::operator=(other);
  m_strBasePath = basePath;
  return *this;
}

// All three items are set even when an earlier one fails, and the result is true only if each was
// stored. A null folder or name is stored as an empty string.
bool CVariantFileObject::Describe(const char* relativeFolder, const char* name, bool isFolder) {
  const bool folder = SetByte(tagIsFolder, isFolder ? 1 : 0, 1);
  const bool named = SetString(tagName, name != nullptr ? name : "", 1);
  return SetString(tagRelativeFolder, relativeFolder != nullptr ? relativeFolder : "", 1) && folder && named;
}

// Base "C:/data", folder "docs/" and name "a.txt" give "C:/data/docs/a.txt". Only the base gets a
// slash added, so the relative folder must bring its own: "docs" would give "C:/data/docsa.txt". A
// result without a buffer means out of memory, and callers test it with Missing.
CStr CVariantFileObject::GetFullPath() const {
  const CStr base = m_strBasePath.IsEmpty() ? CStr("") : AddTrailingSlash(m_strBasePath);
  const CStr folder = GetString(tagRelativeFolder, "");
  const CStr name = GetString(tagName, "");
  if (Missing(base) || Missing(folder) || Missing(name)) return CStr();
  const CStr path = base + folder;
  if (Missing(path)) return CStr();
  const CStr full = path + name;
  return Missing(full) ? CStr() : ToForwardSlashes(full);
}

unsigned int CVariantFileObject::Serialize(CSerialStream& stream) {
  return GuardedStep([&] { return SerializeUnguarded(stream); },
                     [&](unsigned int code) { return stream.SetError(code); });
}

unsigned int CVariantFileObject::SerializeUnguarded(CSerialStream& stream) {
  switch (stream.GetMode()) {
    case CSerialStream::modeStore: {
      if (stream.GetError() != RESULT_OK) return stream.GetError();
      if (IsFolder()) {
        // The scan must come before StoreObject, since it fills the content item that the record
        // then carries. A failed scan is set on the stream before anything of this object is
        // written.
        const unsigned int scanned = ScanFolder(0);
        if (scanned != RESULT_OK) return stream.SetError(scanned);
      }
      StoreObject(stream, 0);
      return stream.GetError();
    }
    case CSerialStream::modeLoad:
      // The outermost object has no enclosing item to bound it, so the size checks depend on what
      // the stream itself has left.
      LoadObject(stream, 0, CSerialStream::kUnknownRemaining);
      return stream.GetError();
    default: return stream.SetError(RESULT_WRONG_STREAM_MODE);
  }
}

// Works out what StoreObject will write: the record, and for a file four length bytes plus the
// content. A record of 100 bytes and a file of 10 bytes make 114. A file that cannot be examined
// counts as empty here; StoreObject reports it when it fails to open it.
unsigned int CVariantFileObject::MeasureObject(int depth, std::uint64_t* size) const {
  return GuardedStep(
      [&]() -> unsigned int {
        std::uint64_t items = 0;
        const unsigned int measured = MeasureRecord(depth, &items);
        if (measured != RESULT_OK) return measured;
        *size = items;
        if (IsFolder()) return RESULT_OK;
        const CStr fullPath = GetFullPath();
        if (Missing(fullPath)) return RESULT_OUT_OF_MEMORY;
        std::uint64_t fileSize = 0;
        struct stat info {};
        const std::string path = CDriveMap::ToSystemPath(fullPath);
        if (!path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
          fileSize = static_cast<std::uint64_t>(info.st_size);
          // The length is stored in 32 bits, so 4294967295 bytes is the largest file that fits.
          if (fileSize > UINT32_MAX) return RESULT_OUT_OF_RANGE;
        }
        *size = items + 4 + fileSize;
        return RESULT_OK;
      },
      [](unsigned int code) { return code; });
}

unsigned int CVariantFileObject::StoreObject(CSerialStream& stream, int depth) const {
  return GuardedStep([&] { return StoreObjectUnguarded(stream, depth); },
                     [&](unsigned int code) { return stream.SetError(code); });
}

unsigned int CVariantFileObject::StoreObjectUnguarded(CSerialStream& stream, int depth) const {
  // A folder ends here: its files and subfolders are items of the record and no raw bytes follow.
  if (StoreRecord(stream, depth) != RESULT_OK || IsFolder()) return stream.GetError();
  CWorkBuffer buffer(kPieceSize);
  if (buffer.Get() == nullptr) return stream.SetError(RESULT_OUT_OF_MEMORY);
  const CStr fullPath = GetFullPath();
  if (Missing(fullPath)) return stream.SetError(RESULT_OUT_OF_MEMORY);
  const std::string path = CDriveMap::ToSystemPath(fullPath);
  // Non-blocking, so that a named pipe without a writer cannot hang the open. The type and size
  // are then taken from the opened descriptor, so they belong to the file that is actually read.
  corvella_files::CUniqueFd file(path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat info {};
  if (file.Get() < 0 || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return stream.SetError(RESULT_CANNOT_OPEN_FILE);
  }
  if (static_cast<std::uint64_t>(info.st_size) > UINT32_MAX) return stream.SetError(RESULT_OUT_OF_RANGE);
  // Exactly the announced number of bytes goes out, even when the file grows meanwhile.
  std::uint32_t left = static_cast<std::uint32_t>(info.st_size);
  if (stream.WriteDWORD(left) != RESULT_OK) return stream.GetError();
  while (left != 0) {
    const std::size_t want = left < kPieceSize ? left : kPieceSize;
    const ssize_t got = ::read(file.Get(), buffer.Get(), want);
    if (got < 0 && errno == EINTR) continue;
    // An end of file while bytes are still owed means the file shrank. The length is already in
    // the stream, so this has to be an error.
    if (got <= 0) return stream.SetError(RESULT_CANNOT_OPEN_FILE);
    if (stream.Write(buffer.Get(), static_cast<std::size_t>(got)) != RESULT_OK) return stream.GetError();
    left -= static_cast<std::uint32_t>(got);
  }
  return stream.GetError();
}

unsigned int CVariantFileObject::LoadObject(CSerialStream& stream, int depth, std::uint64_t limit) {
  return GuardedStep([&] { return LoadObjectUnguarded(stream, depth, limit); },
                     [&](unsigned int code) { return Fail(stream, code); });
}

unsigned int CVariantFileObject::LoadObjectUnguarded(CSerialStream& stream, int depth, std::uint64_t limit) {
  // A base path set on this object wins over the one of the stream. An empty copy of a non-empty
  // source means the copy ran out of memory, which the next check reports differently from having
  // no base at all.
  const CStr& source = m_strBasePath.IsEmpty() ? stream.GetBasePath() : m_strBasePath;
  const CStr base(source);
  if (base.IsEmpty()) return Fail(stream, source.IsEmpty() ? RESULT_PATH_REFUSED : RESULT_OUT_OF_MEMORY);

  // Content objects of a folder arrive inside the item list and take the base from the stream.
  const CStr outerBase(stream.GetBasePath());
  // A stream without any base path also gives a copy without a buffer, and that is no error.
  if (Missing(outerBase) && !Missing(stream.GetBasePath())) return Fail(stream, RESULT_OUT_OF_MEMORY);
  // Remembered so that the bytes taken by the record can later be subtracted from the limit.
  const std::uint64_t start = stream.GetCount();
  stream.SetBasePath(base);
  // Content written below another folder than the one meant is worse than no content at all.
  if (Compare(stream.GetBasePath(), base) != 0) {
    stream.SetBasePath(outerBase);
    return Fail(stream, RESULT_OUT_OF_MEMORY);
  }
  const unsigned int items = LoadRecord(stream, depth, limit, true);
  // Put back before the result is examined, so that a failed record does not leave the stream with
  // this object's base.
  stream.SetBasePath(outerBase);
  if (items != RESULT_OK) return stream.GetError();
  if (Compare(stream.GetBasePath(), outerBase) != 0) return Fail(stream, RESULT_OUT_OF_MEMORY);
  m_strBasePath = base;
  if (Missing(m_strBasePath)) return Fail(stream, RESULT_OUT_OF_MEMORY);

  const CStr name = GetString(tagName, "");
  const CStr folder = GetString(tagRelativeFolder, "");
  if (Missing(name) || Missing(folder)) return Fail(stream, RESULT_OUT_OF_MEMORY);
  const bool isFolder = IsFolder();
  std::vector<std::string> components;
  if (!IsSafeName(name) || !SplitRelativeFolder(folder, components)) return Fail(stream, RESULT_PATH_REFUSED);
  // A folder is itself created as a directory, so its own name joins the link check. A file's name
  // is examined separately just before it is replaced.
  if (isFolder) components.emplace_back(static_cast<const char*>(name));
  const CStr baseFolder = AddTrailingSlash(base);
  if (Missing(baseFolder)) return Fail(stream, RESULT_OUT_OF_MEMORY);
  const std::string systemBase = CDriveMap::ToSystemPath(baseFolder);
  if (systemBase.empty()) return Fail(stream, RESULT_PATH_REFUSED);
  const unsigned int links = CheckNoLinks(systemBase, components);
  if (links != RESULT_OK) return Fail(stream, links);
  const CStr fullPath = GetFullPath();
  if (Missing(fullPath)) return Fail(stream, RESULT_OUT_OF_MEMORY);

  if (isFolder) {
    // A folder that already exists counts as success, so loading into an existing tree adds to it.
    const unsigned int created = CreateDirectoryPath(fullPath);
    return created == RESULT_OK ? RESULT_OK : Fail(stream, created);
  }

  std::uint32_t fileSize = 0;
  const std::uint64_t used = stream.GetCount() - start;
  // The first test comes before the four bytes are subtracted, which could otherwise wrap around.
  // With a limit of 100 and 60 bytes used, the content may be at most 36 bytes. Checking against
  // the stream as well rejects an impossible length before any file is created.
  if (limit - used < 4 || stream.ReadDWORD(fileSize) != RESULT_OK || fileSize > limit - used - 4 ||
      fileSize > stream.GetRemaining()) {
    return Fail(stream, RESULT_MISSING_ARGUMENT);
  }
  const CStr joined = baseFolder + folder;
  const CStr parent = Missing(joined) ? CStr() : ToForwardSlashes(joined);
  if (Missing(parent)) return Fail(stream, RESULT_OUT_OF_MEMORY);
  const unsigned int created = CreateDirectoryPath(parent);
  if (created != RESULT_OK) return Fail(stream, created);
  const std::string target = CDriveMap::ToSystemPath(fullPath);
  struct stat info {};
  // lstat, so that a link of that name is seen as a link and refused instead of being followed.
  const bool replacing = ::lstat(target.c_str(), &info) == 0;
  if (replacing) {
    if (S_ISLNK(info.st_mode)) return Fail(stream, RESULT_PATH_REFUSED);
    if (!S_ISREG(info.st_mode)) return Fail(stream, RESULT_CANNOT_OPEN_FILE);
  }
  // No larger than the content needs, but at least one byte for an empty file, so that a null
  // buffer can only mean a failed allocation.
  CWorkBuffer buffer(fileSize < kPieceSize ? (fileSize != 0 ? fileSize : 1) : kPieceSize);
  if (buffer.Get() == nullptr) return Fail(stream, RESULT_OUT_OF_MEMORY);
  // The content goes to a new file first: a stream that breaks off or a disk that fills up
  // must not cost the user the file that was there.
  CReplacementFile file;
  if (!file.Create(target, 0666)) return Fail(stream, RESULT_CANNOT_OPEN_FILE);
  // The new file takes over the permission bits of the one it replaces, before any content is
  // written.
  if (replacing && ::fchmod(file.Fd(), info.st_mode & 07777) != 0) return Fail(stream, RESULT_CANNOT_OPEN_FILE);
  std::uint32_t left = fileSize;
  unsigned int result = RESULT_OK;
  while (left != 0 && result == RESULT_OK) {
    const std::uint32_t piece = left < kPieceSize ? left : kPieceSize;
    if (stream.Read(buffer.Get(), piece) != RESULT_OK) {
      result = RESULT_MISSING_ARGUMENT;
    } else if (!corvella_files::WriteAll(file.Fd(), buffer.Get(), piece)) {
      result = RESULT_SYSTEM_ERROR;
    }
    left -= piece;
  }
  // Reached with RESULT_OK only when every piece was read and written. An empty file skips the
  // loop and is committed all the same.
  if (result == RESULT_OK && !file.Commit()) result = RESULT_SYSTEM_ERROR;
  return result == RESULT_OK ? RESULT_OK : Fail(stream, result);
}

unsigned int CVariantFileObject::ScanFolder(int depth) {
  return GuardedStep([&] { return ScanFolderUnguarded(depth); }, [](unsigned int code) { return code; });
}

unsigned int CVariantFileObject::ScanFolderUnguarded(int depth) {
  // The object being stored has depth 0, so kMaxFolderLevels + 1 nested levels pass and a deeper
  // tree fails as a whole.
  if (depth > kMaxFolderLevels) return RESULT_OUT_OF_RANGE;
  const CStr fullPath = GetFullPath();
  if (Missing(fullPath)) return RESULT_OUT_OF_MEMORY;
  const std::string path = CDriveMap::ToSystemPath(fullPath);
  if (path.empty()) return RESULT_FOLDER_MISSING;
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno == EACCES ? RESULT_FOLDER_UNLISTABLE : RESULT_FOLDER_MISSING;
  DIR* listing = ::fdopendir(fd);
  if (listing == nullptr) {
    ::close(fd);
    // fdopendir takes over the descriptor only on success, so it is closed by hand here; otherwise
    // closedir closes it.
    return RESULT_FOLDER_UNLISTABLE;
  }
  std::vector<std::pair<std::string, bool>> entries;  // name, is a folder
  try {
    while (const dirent* entry = ::readdir(listing)) {
      if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
      struct stat info {};
      // An entry that vanished since it was listed is left out and does not fail the scan.
      if (::fstatat(::dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
      // Links could lead out of the folder or round in circles; devices and pipes have no content.
      if (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) entries.emplace_back(entry->d_name, S_ISDIR(info.st_mode));
    }
  } catch (...) {
    ::closedir(listing);
    // The listing has to be closed by hand before the exception goes on to GuardedStep, which
    // makes a status of it.
    throw;
  }
  ::closedir(listing);
  // Sorted by name, so the stored order does not depend on the order the file system lists entries
  // in. The listing is already closed, so the recursion below does not hold a descriptor open for
  // each level.
  std::sort(entries.begin(), entries.end());

  CVariant content;
  content.SetType(CVT_CONTAINER);
  List* list = content.ListValue();
  if (list == nullptr || !SetListCount(list, static_cast<int>(entries.size()))) return RESULT_OUT_OF_MEMORY;
  const CStr folder = GetString(tagRelativeFolder, "");
  const CStr name = GetString(tagName, "");
  if (Missing(folder) || Missing(name)) return RESULT_OUT_OF_MEMORY;
  // The children's relative folder is this folder's own path: "docs/" and "sub" give "docs/sub/".
  // The closing slash is what GetFullPath relies on when it appends a child's name.
  const CStr joined = folder + name;
  const CStr withSlash = Missing(joined) ? CStr() : joined + "/";
  const CStr childFolder = Missing(withSlash) ? CStr() : ToForwardSlashes(withSlash);
  if (Missing(childFolder)) return RESULT_OUT_OF_MEMORY;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    CVariant& element = list->pData[i];
    element.SetType(CVT_FILEOBJECT);
    CVariantFileObject* child = element.GetFileObject();
    if (child == nullptr) return RESULT_OUT_OF_MEMORY;
    child->SetBasePath(m_strBasePath);
    // SetBasePath reports nothing, so comparing is how a failed copy is noticed. A child with a
    // wrong base would scan or store a different place.
    if (Compare(child->GetBasePath(), m_strBasePath) != 0) return RESULT_OUT_OF_MEMORY;
    if (!child->Describe(childFolder, entries[i].first.c_str(), entries[i].second)) return RESULT_OUT_OF_MEMORY;
    if (entries[i].second) {
      // Each subfolder is scanned completely before the next entry, and the first failure ends the
      // whole scan.
      const unsigned int result = child->ScanFolder(depth + 1);
      if (result != RESULT_OK) return result;
    }
  }
  // The finished list is attached only now, so a scan that fails earlier leaves the previous
  // content item untouched. A repeated scan reuses the existing item instead of adding a second
  // one.
  if (FindIndex(tagContent) < 0 && !SetItem(tagContent, CVariant(), 0)) return RESULT_OUT_OF_MEMORY;
  CVariant* slot = GetAt(FindIndex(tagContent));
  slot->Swap(content);
  // The swap exchanges the tags too, so the tag is set again; without it a later
  // FindIndex(tagContent) would not find the item.
  slot->SetTag(tagContent);
  return RESULT_OK;
}
