// CVariant: the library's tagged value. One variant holds nothing, a number of a fixed width,
// a text, a byte buffer, a list of further variants or a file object, and carries a 16-bit
// tag that names it inside a list.
//
// A variant owns its buffer (from SecureAlloc, released with SecureFree without wiping), its
// list and its file object; a reference (CVT_REFERENCE) only borrows its data. Copies are
// deep. Allocation failures never throw: they leave the variant empty or without data.
// Serialize moves a variant through a CSerialStream in a fixed binary record format:
// type (2 bytes), tag (2), payload size (4), payload; all numbers little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "corvella/CorvellaExport.h"
#include "corvella/Registry.h"

class CSerialStream;
class CVariantFileObject;

// Type codes.
inline constexpr unsigned short CVT_EMPTY = 0;        // no value
inline constexpr unsigned short CVT_BINARY = 1;       // owned byte buffer (every unknown code too)
inline constexpr unsigned short CVT_CONTAINER = 2;    // owned list of variants
inline constexpr unsigned short CVT_BYTE = 10;        // 8-bit number
inline constexpr unsigned short CVT_WORD = 20;        // 16-bit number
inline constexpr unsigned short CVT_LONG = 40;        // 32-bit number
inline constexpr unsigned short CVT_LONG2 = 41;       // 32-bit number, handled exactly like CVT_LONG
inline constexpr unsigned short CVT_QWORD = 80;       // 64-bit number
inline constexpr unsigned short CVT_REFERENCE = 100;  // borrowed pointer and length, never freed
inline constexpr unsigned short CVT_STRING = 110;     // owned NUL-terminated text
inline constexpr unsigned short CVT_FILEOBJECT = 3100;  // owned CVariantFileObject

// Containers nested deeper than this are refused by Serialize, in both directions.
inline constexpr int kVariantMaxNesting = 64;

class CORVELLA_API CVariant {
 public:
  // Orders two elements for CVariantContainer::Sort: negative when a comes before b.
  using CompareFunction = int (*)(const CVariant& a, const CVariant& b);
  // Sorts count elements in place with compare.
  using SortFunction = void (*)(CVariant* elements, int count, CompareFunction compare);

  // The list object of a CVT_CONTAINER value. Its element array comes from SecureAlloc.
  struct List {
    CompareFunction pfnCompare;  // used by Sort; the default orders by tag
    SortFunction pfnSort;        // the built-in quicksort unless replaced
    CVariant* pData;
    int nCount;
    int nAllocated;
    int nGrowBy;  // 0 = count/8, at least 4 and at most 1024
  };

  // Empty: type 0, tag 0.
  CVariant();
  CVariant(const CVariant& other);
  CVariant& operator=(const CVariant& other);

  // Releases the current value, takes the type with length 0 and keeps the tag. A container
  // gets a new empty list and a file object a new empty object (no value when that cannot be
  // allocated).
  virtual void SetType(unsigned short type);
  // SetType(CVT_EMPTY).
  virtual void Clear();
  // Stores the variant into the stream or loads it from there, by the stream's mode. Returns
  // the stream's error code: 0, 30 (error pending, or a truncated or malformed record: the
  // variant is then left empty), 51 (too deep or too large to store), 60 (stream not open),
  // 101, and for file objects 204, 220 and 221.
  virtual unsigned int Serialize(CSerialStream& stream);
  virtual ~CVariant();

  unsigned short GetType() const { return m_nType; }
  unsigned short GetTag() const { return m_nTag; }
  void SetTag(unsigned short tag) { m_nTag = tag; }
  // Byte length of a buffer, text (strlen + 1) or reference; 0 for the other types.
  unsigned int GetLength() const { return m_nLength; }

  void SetByte(std::uint8_t value);
  void SetWord(std::uint16_t value);
  // Type CVT_LONG with the value.
  void SetLong(std::uint32_t value);
  void SetQWord(std::uint64_t value);
  // Type CVT_STRING with a copy of text; a null text leaves the type without data; when the
  // copy cannot be allocated the variant is cleared.
  void SetString(const char* text);
  // Type CVT_REFERENCE: borrows length bytes at data, which must outlive the variant's use.
  void SetReference(const void* data, unsigned int length);
  // Type CVT_BINARY with n zero bytes; for n <= 0 without data; allocation failure clears.
  void AllocBinary(int n);
  // Type CVT_BINARY with a copy of n bytes of data; no data for null data or n <= 0.
  void SetBinary(const void* data, int n);
  // On a binary variant: the old bytes followed by n bytes of data; on any other type
  // SetBinary(data, n). Nothing happens for null data or n <= 0; when the larger buffer
  // cannot be allocated the variant keeps its old bytes.
  void AppendBinary(const void* data, int n);
  // Exchanges type, tag, length and the whole value with other.
  void Swap(CVariant& other);

  // The value of a fixed-width type (CVT_LONG2 reads like CVT_LONG); 0 for other types.
  std::uint8_t GetByte() const;
  std::uint16_t GetWord() const;
  std::uint32_t GetLong() const;
  std::uint64_t GetQWord() const;
  // The text of a CVT_STRING; null for other types and for a string without data.
  const char* GetString() const;
  // The bytes of a buffer, text or reference; null for other types or without data.
  const void* GetData() const;
  void* GetData();
  // The list of a CVT_CONTAINER, the object of a CVT_FILEOBJECT; null for other types.
  const List* GetList() const;
  CVariantFileObject* GetFileObject() const;

  // Loads a registry value by its type: REG_SZ as a string (the text up to its first NUL),
  // REG_DWORD as a CVT_LONG, any other type as a binary buffer with the raw bytes. The tag is
  // kept. Returns 1, leaving the variant unchanged, when the value cannot be read (missing, a
  // REG_DWORD that is not 4 bytes long, out of memory); else 0.
  unsigned int ReadFromRegistry(HKEY root, const char* path, const char* name);
  // Stores the variant so that ReadFromRegistry gives it back: a string as REG_SZ, a 32-bit
  // number (CVT_LONG, CVT_LONG2) as REG_DWORD, a binary buffer (CVT_BINARY and every code
  // handled like it) as REG_BINARY. Returns 1 and stores nothing for the other types (empty,
  // byte, word, 64-bit, reference, container, file object) and when the write fails; else 0.
  unsigned int WriteToRegistry(HKEY root, const char* path, const char* name) const;

 protected:
  // Bytes the variant's record takes in a stream (8 + payload) into *size. Returns 0; 51 when
  // the record cannot be stored (containers nested too deeply, or a size above 32 bits); 101
  // when memory ran out while measuring a file object.
  unsigned int MeasureRecord(int depth, std::uint64_t* size) const;
  // Writes the record of a variant inside depth containers.
  unsigned int StoreRecord(CSerialStream& stream, int depth) const;
  // Reads one record of at most limit bytes inside depth containers; containerOnly refuses
  // every other type. On failure the variant is left empty and the stream holds the error.
  unsigned int LoadRecord(CSerialStream& stream, int depth, std::uint64_t limit, bool containerOnly);
  // Lists the content of every folder file object in the value; 0 or the first error.
  unsigned int ScanFileObjects(int depth);
  // Deep copy of other into this empty variant; false when memory ran out (the variant is
  // then left empty, or a file object without its object).
  bool CopyFrom(const CVariant& other);
  // Characters of a CVT_STRING value, without terminator.
  std::uint32_t TextLength() const;
  // Empties the variant after a failed load and records code (30 for 0) in the stream.
  unsigned int Fail(CSerialStream& stream, unsigned int code);
  // Frees the current value without touching type or tag.
  void ReleaseValue();
  List* ListValue() const { return m_nType == CVT_CONTAINER ? reinterpret_cast<List*>(m_nValue) : nullptr; }
  static List* NewList();
  static void DeleteList(List* list);
  // Grows or shrinks the list to count elements (new ones empty); false when out of memory.
  static bool SetListCount(List* list, int count);
  // Deep copy of the elements and functions of source into the empty list target.
  static bool CopyList(List* target, const List* source);

  unsigned short m_nType;
  unsigned short m_nTag;
  unsigned int m_nLength;
  std::uintptr_t m_nValue;  // fixed-width value (low 32 bits) or pointer to the data
  unsigned int m_nValueHigh;

  friend class CVariantContainer;
  friend class CVariantFileObject;
};
