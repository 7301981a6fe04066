// CVariantFileObject: a file or folder travelling through a variant stream together with its
// content. Its items describe it: tag 100 (byte) is 1 for a folder, tag 200 (string) the
// name, tag 201 (string) the folder relative to the base path ("" or ending with '/'), tag 300
// (container) the content objects of a folder, ordered by name. The full path is the base
// path (with a trailing '/') followed by items 201 and 200.
//
// Storing reads the file (or walks the folder, skipping symbolic links and special files);
// loading writes the files and folders below the base path. A load refuses names that would
// leave the base path: absolute paths, drive letters, ".." components, and names holding a
// separator; it never follows a symbolic link below the base path.
#pragma once

#include <cstdint>

#include "corvella/CStr.h"
#include "corvella/CVariantContainer.h"
#include "corvella/CorvellaExport.h"

class CORVELLA_API CVariantFileObject : public CVariantContainer {
 public:
  enum : unsigned short { tagIsFolder = 100, tagName = 200, tagRelativeFolder = 201, tagContent = 300 };
  // Files are copied through a work buffer of this many bytes.
  static constexpr unsigned int kPieceSize = 100000;

  CVariantFileObject();
  CVariantFileObject(const CVariantFileObject& other);
  CVariantFileObject& operator=(const CVariantFileObject& other);

  // Store: a file writes its items, its size (4 bytes) and its content; a folder first lists
  // its content into item 300. Load: reads the items, then creates the folder or writes the
  // file below the base path (the stream's base path when this object has none). Returns 0;
  // 30 for a truncated or malformed stream; 51 for a file of 4 GiB or more or a folder tree
  // nested too deeply; 60; 101 when the work buffer cannot be had; 204 when the file cannot be
  // opened (or, on load, no new file can be made beside it); 1 when writing the loaded file
  // fails (a full disk); 220 when the folder to store does not exist; 221 when a name is
  // refused, no base path is known, or a symbolic link lies in the way. Running out of memory
  // anywhere gives 101. A load writes each file under a temporary name and puts it in place
  // only when complete: on any failure an existing file of that name keeps its content.
  unsigned int Serialize(CSerialStream& stream) override;

  // Sets the items of a file or folder: name, relative folder and the folder flag. False when
  // memory ran out before all three were set.
  bool Describe(const char* relativeFolder, const char* name, bool isFolder);
  void SetBasePath(const char* path) { m_strBasePath = path != nullptr ? path : ""; }
  const CStr& GetBasePath() const { return m_strBasePath; }
  // Base path (with trailing '/' when not empty) + item 201 + item 200, with '/' separators.
  // A string without buffer when memory ran out.
  CStr GetFullPath() const;
  bool IsFolder() const { return GetByte(tagIsFolder, 0) == 1; }

 protected:
  // Bytes of the object's own stream form into *size: its item record, and for a file 4 + the
  // file's size. Returns 0; 51 when it cannot be stored; 101 when memory ran out.
  unsigned int MeasureObject(int depth, std::uint64_t* size) const;
  unsigned int StoreObject(CSerialStream& stream, int depth) const;
  // Reads the object's form (at most limit bytes) and writes its file or folder.
  unsigned int LoadObject(CSerialStream& stream, int depth, std::uint64_t limit);
  // Lists a folder's content into item 300, recursively; 0, 51, 101 or 220.
  unsigned int ScanFolder(int depth);

 private:
  unsigned int SerializeUnguarded(CSerialStream& stream);
  unsigned int StoreObjectUnguarded(CSerialStream& stream, int depth) const;
  unsigned int LoadObjectUnguarded(CSerialStream& stream, int depth, std::uint64_t limit);
  unsigned int ScanFolderUnguarded(int depth);

  CStr m_strBasePath;

  friend class CVariant;
};
