// CRegistryHive: one hive file of the registry, an SQLite database in WAL mode.
//
// A file holds one or more key trees, each named by a number (the root's handle value; the
// user's file also holds the overlay of HKEY_LOCAL_MACHINE). Keys are rows with their parent
// and their full native path inside the tree; values belong to a key and keep their type as
// a number and their data as raw bytes. Names and paths compare with ASCII case ignored.
//
// The process keeps one connection per file and serialises its use with a lock, so one hive
// may be used from several threads. Values read are kept in memory; a commit by any connection
// makes the next read forget just the values it changed. The journal is bounded: it is copied into the hive after a
// burst of writes and when the connection closes. Every change runs in its own BEGIN IMMEDIATE transaction;
// other processes wait for each other through the busy time-out. Paths passed in are
// already checked native paths ("A\B\C", no empty components; "" is the tree's root).
#pragma once

#include <sqlite3.h>
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CHiveChangeRing.h"
#include "platform/CHiveValueCache.h"

class CRegistryHive {
 public:
  enum class Result {
    Ok,
    NotFound,  // the key (or value) does not exist
    Failed     // the database could not be used; LastError() says why
  };

  struct Value {
    std::uint32_t type = 0;
    std::vector<unsigned char> data;
  };

  struct OpenOptions {
    bool writable = true;          // create the folder and file when missing, open for writing
    unsigned folderMode = 0700;    // permission bits of folders created on the way
    unsigned fileMode = 0600;      // permission bits of a new hive file
    bool keepJournalFiles = false; // leave -wal and -shm in place on close (readers that may
                                   // not create files need them)
  };

  // Opens the hive file. When writing is asked for but the file or its folder cannot be
  // written, the file is opened for reading if it exists. Null when it cannot be used at all
  // (missing and not creatable, not a database, a format this code does not know); *error
  // then says why, and the file is left exactly as it was.
  static std::shared_ptr<CRegistryHive> Open(const std::string& file, const OpenOptions& options,
                                             std::string* error);
  // Copies the journal into the hive file and empties it (when the hive is writable and no
  // other process is in the middle of a change for long), then closes the connection.
  ~CRegistryHive();
  CRegistryHive(const CRegistryHive&) = delete;
  CRegistryHive& operator=(const CRegistryHive&) = delete;

  bool IsWritable() const { return m_writable; }
  const std::string& File() const { return m_file; }

  // The root of a tree always exists, even before anything was written into it.
  Result KeyExists(std::int64_t tree, std::string_view path);
  // Without data only the type is read. Small values are kept in memory and served from there
  // until any connection (in any process) commits a change to the file.
  Result ReadValue(std::int64_t tree, std::string_view path, std::string_view name, Value* value,
                   bool withData = true);
  // How many value reads went to the file rather than to the values kept in memory.
  std::uint64_t FileReads();
  Result EnumKeys(std::int64_t tree, std::string_view path, std::vector<std::string>* names);
  Result EnumValues(std::int64_t tree, std::string_view path, std::vector<std::string>* names);

  // Creates the key and the keys on the way to it.
  Result CreateKey(std::int64_t tree, std::string_view path);
  // Creates the key when needed, then writes the value (a value of the same name is replaced
  // in place, keeping its position among the key's values).
  Result SetValue(std::int64_t tree, std::string_view path, std::string_view name, std::uint32_t type,
                  const void* data, std::size_t size);
  // NotFound when the key or the value does not exist.
  Result DeleteValue(std::int64_t tree, std::string_view path, std::string_view name);
  // Deletes the key, its values and all keys below it in one transaction. The root of a tree
  // cannot be deleted (Failed).
  Result DeleteKey(std::int64_t tree, std::string_view path);

  // The reason of the last failure on the calling thread.
  static const std::string& LastError();

 private:
  enum StatementId {
    kFindKey,
    kReadValue,
    kInsertKey,
    kUpsertValue,
    kDeleteValue,
    kDeleteTreeValues,
    kDeleteTreeKeys,
    kEnumKeys,
    kEnumValues,
    kChangesSince,
    kLastChange,
    kBegin,
    kCommit,
    kRollback,
    kStatementCount
  };

  struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
  };
  struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
  };
  class Transaction;
  // The header of SQLite's wal-index: it changes with every committed transaction.
  static constexpr std::size_t kWalHeaderBytes = 48;
  using ChangeStamp = std::array<unsigned char, kWalHeaderBytes>;

  CRegistryHive(std::string file, sqlite3* db, bool writable);
  bool Configure(const OpenOptions& options, std::string* error);
  // The file's user_version and its number of schema objects; false when it cannot be read.
  bool ReadSchemaState(int* version, int* tables);
  sqlite3_stmt* Statement(StatementId id);
  // Runs change (which returns a Result) in its own transaction under the lock, and commits
  // when it succeeded.
  // What a change did to values, for the other processes' memory of them (see CHiveChangeRing).
  struct ChangedValue {
    bool recordable = false;  // one value changed (or none: an empty name), as named here
    std::int64_t key = 0;
    std::string_view name;
  };
  template <typename Change>
  Result Write(Change&& change, const ChangedValue* changed = nullptr);
  // Failed, with the database's own reason added to what.
  Result Fail(const char* what);
  // Failed, for a reason of this code's own.
  Result Refuse(const char* why);
  // Id of the key, or 0 when it does not exist; -1 on failure.
  std::int64_t FindKey(std::int64_t tree, std::string_view path);
  // Id of the new key, or -1.
  std::int64_t InsertKey(std::int64_t tree, std::int64_t parent, std::string_view name, std::string_view path);
  // Id of the key after creating it and its parents; -1 on failure. Needs a transaction.
  std::int64_t EnsureKey(std::int64_t tree, std::string_view path);
  // Finds the connection's mapping of the wal-index (once, after a first read).
  void MapWalIndex();
  // False when there is no mapping or a writer is updating the header just now.
  bool ReadChangeStamp(ChangeStamp* stamp);
  void ForgetCachedValues();
  // True when the file notes its changes (see the change log in the implementation).
  bool HasChangeLog();
  // Forgets the values changed since the last note seen; false when that cannot be told (no
  // notes, or notes dropped unseen), and then nothing is known about the values in memory.
  bool ForgetChangedValues();
  // Forgets the values the ring names on the way from the stamp of the values in memory to
  // stamp; false when the ring does not know the whole way.
  bool ForgetRingChanges(const ChangeStamp& stamp);
  // Empties the memory and starts it afresh at the stamp and the newest note; false when the
  // notes cannot be read (nothing is then kept).
  bool StartCaching(const ChangeStamp& stamp);
  Result ListNames(StatementId id, std::int64_t tree, std::string_view path, std::vector<std::string>* names);

  std::string m_file;
  bool m_writable;
  pid_t m_opener;  // the process that opened the connection
  std::mutex m_lock;
  std::unique_ptr<sqlite3, DatabaseCloser> m_db;
  const volatile unsigned char* m_walIndex = nullptr;
  bool m_walIndexTried = false;
  CHiveValueCache m_cache;  // the values read, while the stamp below is current
  bool m_hasChangeLog = false;
  std::int64_t m_lastChange = -1;  // the newest change note seen; -1 when none is known
  std::uint64_t m_fileReads = 0;
  ChangeStamp m_cacheStamp{};
  bool m_cacheStampValid = false;
  std::unique_ptr<CHiveChangeRing> m_ring;  // writable hives only
  // Declared after the connection so that they are finalized before it closes.
  std::unique_ptr<sqlite3_stmt, StatementFinalizer> m_statements[kStatementCount];
};
