#include "platform/RegistryHive.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/AsciiCase.h"
#include "platform/Folders.h"

namespace {

thread_local std::string t_lastError;

constexpr int kSchemaVersion = 1;
// The wal-index layout of the unix VFS: its header and the region size the connection uses.
constexpr std::uint32_t kWalIndexVersion = 3007000;
constexpr int kWalIndexRegionBytes = 32768;
// Enough for every setting a product reads (a full cache starts again from empty).
constexpr std::size_t kMaxCachedValues = 16384;
constexpr std::size_t kMaxCachedValueBytes = 4096;
constexpr std::size_t kMaxCachedBytes = std::size_t{2} << 20;
// Long enough for several processes that each write a few thousand values at once.
constexpr int kBusyTimeoutMs = 20000;
// The journal is copied into the hive once it holds this many pages (1 MiB of 4 KiB pages), and
// a journal that was reset is cut back to this many bytes: many processes writing in turn then
// leave neither a large journal nor values that live only in it.
constexpr int kCheckpointPages = 256;
constexpr const char* kJournalLimit = "PRAGMA journal_size_limit = 1048576";
// How long closing waits for other processes to finish a change before it gives up copying the
// journal into the hive (their own close or the next burst of writes does it then).
constexpr int kCloseTimeoutMs = 2000;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS keys("
    " id INTEGER PRIMARY KEY,"
    " tree INTEGER NOT NULL,"
    " parent INTEGER NOT NULL,"
    " name TEXT NOT NULL COLLATE NOCASE,"
    " path TEXT NOT NULL COLLATE NOCASE,"
    " UNIQUE(tree, path));"
    "CREATE INDEX IF NOT EXISTS keys_by_parent ON keys(parent, name);"
    "CREATE TABLE IF NOT EXISTS vals("
    " id INTEGER PRIMARY KEY,"
    " key INTEGER NOT NULL,"
    " name TEXT NOT NULL COLLATE NOCASE,"
    " type INTEGER NOT NULL,"
    " data BLOB NOT NULL,"
    " UNIQUE(key, name));"
    "PRAGMA user_version = 1;";

// Every change of a value, whoever makes it (triggers, so that any writer of the file records
// it), is noted with the value's key and name; the newest notes are kept. A connection that has
// values in memory reads the notes made since it last looked and forgets only those values.
constexpr const char* kChangeLog =
    "CREATE TABLE IF NOT EXISTS changes(seq INTEGER PRIMARY KEY, key INTEGER NOT NULL, name TEXT NOT NULL);"
    "CREATE TRIGGER IF NOT EXISTS vals_inserted AFTER INSERT ON vals BEGIN"
    " INSERT INTO changes(key, name) VALUES(NEW.key, NEW.name);"
    " DELETE FROM changes WHERE seq <= (SELECT max(seq) FROM changes) - 1024; END;"
    "CREATE TRIGGER IF NOT EXISTS vals_updated AFTER UPDATE ON vals BEGIN"
    " INSERT INTO changes(key, name) VALUES(OLD.key, OLD.name);"
    " INSERT INTO changes(key, name) VALUES(NEW.key, NEW.name);"
    " DELETE FROM changes WHERE seq <= (SELECT max(seq) FROM changes) - 1024; END;"
    "CREATE TRIGGER IF NOT EXISTS vals_deleted AFTER DELETE ON vals BEGIN"
    " INSERT INTO changes(key, name) VALUES(OLD.key, OLD.name);"
    " DELETE FROM changes WHERE seq <= (SELECT max(seq) FROM changes) - 1024; END;";
constexpr const char* kChangeLogPresent =
    "SELECT count(*) FROM sqlite_master WHERE (type = 'table' AND name = 'changes') OR"
    " (type = 'trigger' AND name IN ('vals_inserted', 'vals_updated', 'vals_deleted'))";
constexpr int kChangeLogObjects = 4;

// The subtree below a key, the key included; the recursion follows parent links so that no
// path text is ever matched as a pattern.
#define CORVELLA_SUBTREE "WITH RECURSIVE sub(id) AS (SELECT ?1 UNION ALL SELECT k.id FROM keys k JOIN sub ON k.parent = sub.id) "

constexpr const char* kStatementText[] = {
    "SELECT id FROM keys WHERE tree = ?1 AND path = ?2",
    "SELECT v.type, v.data, k.id FROM keys k JOIN vals v ON v.key = k.id WHERE k.tree = ?1 AND k.path = ?2 AND v.name = ?3",
    "INSERT INTO keys(tree, parent, name, path) VALUES(?1, ?2, ?3, ?4)",
    "INSERT INTO vals(key, name, type, data) VALUES(?1, ?2, ?3, ?4) "
    "ON CONFLICT(key, name) DO UPDATE SET type = excluded.type, data = excluded.data",
    "DELETE FROM vals WHERE key = ?1 AND name = ?2",
    CORVELLA_SUBTREE "DELETE FROM vals WHERE key IN sub",
    CORVELLA_SUBTREE "DELETE FROM keys WHERE id IN sub",
    "SELECT name FROM keys WHERE parent = ?1 ORDER BY name",
    "SELECT name FROM vals WHERE key = ?1 ORDER BY id",
    "SELECT seq, key, name FROM changes WHERE seq >= ?1 ORDER BY seq",
    "SELECT coalesce(max(seq), 0) FROM changes",
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
};
#undef CORVELLA_SUBTREE

// Resets a cached statement when the scope that used it ends, so that it releases its read
// snapshot and the texts bound to it are no longer referenced.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : m_statement(statement) {}
  ~StatementUse() {
    if (m_statement != nullptr) sqlite3_reset(m_statement);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* m_statement;
};

int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // A null pointer would bind SQL NULL instead of the empty text.
  return sqlite3_bind_text(statement, index, text.data() != nullptr ? text.data() : "", static_cast<int>(text.size()),
                           SQLITE_STATIC);
}

bool ExecuteScript(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// A digest of a wal-index header, for the change ring. The header holds its own checksum and
// the journal's random salts, so equal digests mean the same commit.
std::uint64_t StampDigest(const unsigned char* stamp, std::size_t size) {
  std::uint64_t digest = 0xcbf29ce484222325ULL;
  for (std::size_t i = 0; i + 8 <= size; i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, stamp + i, sizeof word);
    digest = (digest ^ word) * 0x9e3779b97f4a7c15ULL;
    digest ^= digest >> 29;
  }
  return digest;
}

// The header's count of committed transactions (the wal-index's iChange).
std::uint32_t StampCommits(const unsigned char* stamp) {
  std::uint32_t commits = 0;
  std::memcpy(&commits, stamp + 8, sizeof commits);
  return commits;
}

std::string Describe(const std::string& file, sqlite3* db) {
  return file + ": " + (db != nullptr ? sqlite3_errmsg(db) : "cannot be opened");
}

}  // namespace

class CRegistryHive::Transaction {
 public:
  explicit Transaction(CRegistryHive& hive) : m_hive(hive) {
    sqlite3_stmt* begin = hive.Statement(kBegin);
    m_open = begin != nullptr && sqlite3_step(begin) == SQLITE_DONE;
    if (begin != nullptr) sqlite3_reset(begin);
  }
  ~Transaction() {
    if (!m_open) return;
    if (sqlite3_stmt* rollback = m_hive.Statement(kRollback)) {
      sqlite3_step(rollback);
      sqlite3_reset(rollback);
    }
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  bool IsOpen() const { return m_open; }
  bool Commit() {
    sqlite3_stmt* commit = m_hive.Statement(kCommit);
    if (commit == nullptr) return false;
    const int rc = sqlite3_step(commit);
    sqlite3_reset(commit);
    if (rc != SQLITE_DONE) return false;
    m_open = false;
    return true;
  }

 private:
  CRegistryHive& m_hive;
  bool m_open;
};

CRegistryHive::CRegistryHive(std::string file, sqlite3* db, bool writable)
    : m_file(std::move(file)),
      m_writable(writable),
      m_opener(::getpid()),
      m_db(db),
      m_cache(kMaxCachedValues, kMaxCachedBytes) {}

CRegistryHive::~CRegistryHive() {
  for (auto& statement : m_statements) statement.reset();
  if (::getpid() != m_opener) {
    // A child of a fork shares the connection's file descriptors but none of its locks: it
    // must neither copy the journal nor close what the parent still uses.
    static_cast<void>(m_db.release());
    return;
  }
  if (m_writable && m_db) {
    // Copies every change into the hive file and empties the journal, so that the hive alone
    // holds every value once the process has gone.
    sqlite3_busy_timeout(m_db.get(), kCloseTimeoutMs);
    sqlite3_wal_checkpoint_v2(m_db.get(), nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
  }
}

const std::string& CRegistryHive::LastError() { return t_lastError; }

std::shared_ptr<CRegistryHive> CRegistryHive::Open(const std::string& file, const OpenOptions& options,
                                                   std::string* error) {
  std::string firstError;
  bool writable = options.writable;
  if (writable) {
    const std::size_t slash = file.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(file.substr(0, slash), options.folderMode)) {
      writable = false;
      firstError = file + ": the folder cannot be created";
    }
  }
  if (writable) {
    // A new hive is made here rather than by SQLite so that it gets its permission bits (the
    // journal files SQLite makes beside it copy them). An existing file is never opened outside
    // SQLite: closing such a descriptor would drop the locks this process holds on it.
    const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, options.fileMode);
    if (fd >= 0) {
      close(fd);
    } else if (errno != EEXIST) {
      writable = false;
      firstError = file + ": cannot be created";
    }
  }
  for (const bool write : {true, false}) {
    if (write && !writable) continue;
    if (!write && access(file.c_str(), F_OK) != 0) break;
    sqlite3* db = nullptr;
    const int flags = (write ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    std::shared_ptr<CRegistryHive> hive(new CRegistryHive(file, db, write));
    std::string reason;
    if (rc == SQLITE_OK && hive->Configure(options, &reason)) return hive;
    if (reason.empty()) reason = Describe(file, db);
    if (firstError.empty()) firstError = reason;
  }
  if (firstError.empty()) firstError = file + ": the hive does not exist";
  if (error != nullptr) *error = firstError;
  return nullptr;
}

bool CRegistryHive::ReadSchemaState(int* version, int* tables) {
  // One statement, so that both numbers come from the same snapshot even while another
  // process creates the schema.
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(m_db.get(),
                         "SELECT (SELECT user_version FROM pragma_user_version), (SELECT count(*) FROM sqlite_master)",
                         -1, &raw, nullptr) != SQLITE_OK)
    return false;
  std::unique_ptr<sqlite3_stmt, StatementFinalizer> statement(raw);
  if (sqlite3_step(raw) != SQLITE_ROW) return false;
  *version = sqlite3_column_int(raw, 0);
  *tables = sqlite3_column_int(raw, 1);
  return true;
}

bool CRegistryHive::Configure(const OpenOptions& options, std::string* error) {
  sqlite3* db = m_db.get();
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  if (m_writable && sqlite3_db_readonly(db, "main") == 1) {
    *error = m_file + ": the file cannot be written";
    return false;
  }
  // Look before changing anything: a file that is not a hive of ours must stay as it is.
  int version = 0;
  int tables = 0;
  if (!ReadSchemaState(&version, &tables)) return false;
  if (version != 0 && version != kSchemaVersion) {
    *error = m_file + ": hive format " + std::to_string(version) + " is not known to this version";
    return false;
  }
  if (version == 0 && tables != 0) {
    *error = m_file + ": the file is a database of another kind; it is left untouched";
    return false;
  }
  if (version == 0 && !m_writable) {
    *error = m_file + ": the hive is empty";
    return false;
  }
  if (!m_writable) return true;

  // Switching to WAL needs a moment alone with the file; a process that starts at the same
  // time as others may find it busy even after the busy handler gave up on a race.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  for (;;) {
    const int rc = sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) break;
    if ((rc & 0xFF) != SQLITE_BUSY && (rc & 0xFF) != SQLITE_LOCKED) return false;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // In WAL mode NORMAL still keeps every committed change through a crash of the process;
  // only a power failure can take back the last commits (the file stays consistent).
  if (!ExecuteScript(db, "PRAGMA synchronous = NORMAL") || !ExecuteScript(db, kJournalLimit)) return false;
  sqlite3_wal_autocheckpoint(db, kCheckpointPages);
  m_ring = std::make_unique<CHiveChangeRing>(m_file, options.fileMode);
  if (options.keepJournalFiles) {
    int persist = 1;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
  }
  if (version == kSchemaVersion) {
    m_hasChangeLog = HasChangeLog();
    if (m_hasChangeLog) return true;
    // A hive made before changes were noted gets its notes now; without them it still works,
    // only with less kept in memory.
    Transaction transaction(*this);
    if (transaction.IsOpen() && ExecuteScript(db, kChangeLog) && transaction.Commit()) m_hasChangeLog = true;
    return true;
  }

  Transaction transaction(*this);
  if (!transaction.IsOpen() || !ReadSchemaState(&version, &tables)) return false;
  if (version == kSchemaVersion) {  // another process was quicker
    m_hasChangeLog = HasChangeLog();
    return true;
  }
  if (version != 0 || tables != 0) {
    *error = m_file + ": the file is a database of another kind; it is left untouched";
    return false;
  }
  if (!ExecuteScript(db, kSchema) || !ExecuteScript(db, kChangeLog) || !transaction.Commit()) return false;
  m_hasChangeLog = true;
  return true;
}

bool CRegistryHive::HasChangeLog() {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(m_db.get(), kChangeLogPresent, -1, &raw, nullptr) != SQLITE_OK) return false;
  std::unique_ptr<sqlite3_stmt, StatementFinalizer> statement(raw);
  return sqlite3_step(raw) == SQLITE_ROW && sqlite3_column_int(raw, 0) == kChangeLogObjects;
}

sqlite3_stmt* CRegistryHive::Statement(StatementId id) {
  auto& slot = m_statements[id];
  if (!slot) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(m_db.get(), kStatementText[id], -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK)
      return nullptr;
    slot.reset(statement);
  }
  return slot.get();
}

CRegistryHive::Result CRegistryHive::Fail(const char* what) {
  t_lastError = m_file + ": " + what + ": " + sqlite3_errmsg(m_db.get());
  return Result::Failed;
}

CRegistryHive::Result CRegistryHive::Refuse(const char* why) {
  t_lastError = m_file + ": " + why;
  return Result::Failed;
}

std::int64_t CRegistryHive::FindKey(std::int64_t tree, std::string_view path) {
  sqlite3_stmt* statement = Statement(kFindKey);
  if (statement == nullptr) return -1;
  StatementUse use(statement);
  sqlite3_bind_int64(statement, 1, tree);
  BindText(statement, 2, path);
  const int rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) return sqlite3_column_int64(statement, 0);
  return rc == SQLITE_DONE ? 0 : -1;
}

std::int64_t CRegistryHive::InsertKey(std::int64_t tree, std::int64_t parent, std::string_view name,
                                      std::string_view path) {
  sqlite3_stmt* insert = Statement(kInsertKey);
  if (insert == nullptr) return -1;
  StatementUse use(insert);
  sqlite3_bind_int64(insert, 1, tree);
  sqlite3_bind_int64(insert, 2, parent);
  BindText(insert, 3, name);
  BindText(insert, 4, path);
  if (sqlite3_step(insert) != SQLITE_DONE) return -1;
  return sqlite3_last_insert_rowid(m_db.get());
}

std::int64_t CRegistryHive::EnsureKey(std::int64_t tree, std::string_view path) {
  std::int64_t id = FindKey(tree, path);
  if (id != 0) return id;
  // Walk down from the root row of the tree (the empty path), creating what is missing.
  std::int64_t parent = FindKey(tree, std::string_view());
  if (parent == 0) parent = InsertKey(tree, 0, std::string_view(), std::string_view());
  std::size_t start = 0;
  while (parent > 0 && start < path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view prefix = path.substr(0, end);
    id = FindKey(tree, prefix);
    if (id == 0) id = InsertKey(tree, parent, path.substr(start, end - start), prefix);
    parent = id;
    start = end + 1;
  }
  return parent;
}

CRegistryHive::Result CRegistryHive::KeyExists(std::int64_t tree, std::string_view path) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (path.empty()) return Result::Ok;
  const std::int64_t id = FindKey(tree, path);
  if (id < 0) return Fail("cannot look up a key");
  return id > 0 ? Result::Ok : Result::NotFound;
}

bool CRegistryHive::ReadChangeStamp(ChangeStamp* stamp) {
  if (m_walIndex == nullptr) return false;
  // The wal-index begins with two copies of its header; a writer updates the second copy,
  // then the first. Equal copies of the known version are a stable view of the last commit.
  // Read a word at a time: the mapping is page-aligned and the header a whole number of words.
  std::uint64_t words[2 * kWalHeaderBytes / 8];
  const volatile auto* shared = reinterpret_cast<const volatile std::uint64_t*>(m_walIndex);
  for (std::size_t i = 0; i < std::size(words); ++i) words[i] = shared[i];
  unsigned char copies[2 * kWalHeaderBytes];
  std::memcpy(copies, words, sizeof copies);
  std::atomic_thread_fence(std::memory_order_acquire);
  if (std::memcmp(copies, copies + kWalHeaderBytes, kWalHeaderBytes) != 0) return false;
  std::uint32_t version = 0;
  std::memcpy(&version, copies, sizeof version);
  // A header of another layout, or one not yet initialised, tells nothing.
  if (version != kWalIndexVersion || copies[12] != 1) return false;
  std::memcpy(stamp->data(), copies, kWalHeaderBytes);
  return true;
}

void CRegistryHive::MapWalIndex() {
  m_walIndexTried = true;
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(m_db.get(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || file == nullptr ||
      file->pMethods == nullptr || file->pMethods->iVersion < 2 || file->pMethods->xShmMap == nullptr)
    return;
  // Region 0 is already mapped by the connection (a read has just run), so this only hands out
  // the connection's own mapping; it stays valid until the connection closes.
  void volatile* region = nullptr;
  if (file->pMethods->xShmMap(file, 0, kWalIndexRegionBytes, 0, &region) == SQLITE_OK && region != nullptr)
    m_walIndex = static_cast<const volatile unsigned char*>(region);
}

void CRegistryHive::ForgetCachedValues() {
  m_cache.Clear();
  m_cacheStampValid = false;
  m_lastChange = -1;
}

bool CRegistryHive::ForgetChangedValues() {
  if (!m_hasChangeLog || m_lastChange < 0) return false;
  sqlite3_stmt* statement = Statement(kChangesSince);
  if (statement == nullptr) return false;
  StatementUse use(statement);
  sqlite3_bind_int64(statement, 1, m_lastChange);
  bool first = true;
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    const std::int64_t seq = sqlite3_column_int64(statement, 0);
    if (first) {
      // The last note seen must still be there, or notes were dropped unseen.
      if (seq != m_lastChange) return false;
      first = false;
      continue;
    }
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
    const std::string_view noted(name != nullptr ? name : "",
                                 static_cast<std::size_t>(sqlite3_column_bytes(statement, 2)));
    m_cache.Forget(sqlite3_column_int64(statement, 1), LoweredAscii(noted));
    m_lastChange = seq;
  }
  return rc == SQLITE_DONE && !first;
}

bool CRegistryHive::ForgetRingChanges(const ChangeStamp& stamp) {
  if (!m_ring || !m_ring->IsOpen()) return false;
  return m_ring->Follow(StampDigest(m_cacheStamp.data(), m_cacheStamp.size()), StampDigest(stamp.data(), stamp.size()),
                        [this](std::int64_t key, std::string_view loweredName) { m_cache.Forget(key, loweredName); });
}

bool CRegistryHive::StartCaching(const ChangeStamp& stamp) {
  ForgetCachedValues();
  if (m_hasChangeLog) {
    sqlite3_stmt* statement = Statement(kLastChange);
    if (statement == nullptr) return false;
    StatementUse use(statement);
    if (sqlite3_step(statement) != SQLITE_ROW) return false;
    m_lastChange = sqlite3_column_int64(statement, 0);
  }
  m_cacheStamp = stamp;
  m_cacheStampValid = true;
  return true;
}

CRegistryHive::Result CRegistryHive::ReadValue(std::int64_t tree, std::string_view path, std::string_view name,
                                               Value* value, bool withData) {
  std::lock_guard<std::mutex> lock(m_lock);
  // A value read before is served from memory while no transaction has been committed since;
  // the stamp is taken before the query, so a cached answer is never older than the stamp.
  // After a commit (of any connection) only the values it changed are forgotten, as its notes
  // say; without usable notes everything is.
  ChangeStamp stamp;
  bool stable = ReadChangeStamp(&stamp);
  if (stable && !(m_cacheStampValid && stamp == m_cacheStamp)) {
    if (m_cacheStampValid && (ForgetRingChanges(stamp) || ForgetChangedValues())) {
      m_cacheStamp = stamp;
    } else {
      stable = StartCaching(stamp);
    }
  }
  if (CHiveValueCache::Found held; stable && m_cache.Find(tree, path, name, &held)) {
    if (!held.exists) return Result::NotFound;
    value->type = held.type;
    if (withData) value->data.assign(held.data, held.data + held.size);
    else value->data.clear();
    return Result::Ok;
  }

  ++m_fileReads;
  sqlite3_stmt* statement = Statement(kReadValue);
  if (statement == nullptr) return Fail("cannot read a value");
  StatementUse use(statement);
  sqlite3_bind_int64(statement, 1, tree);
  BindText(statement, 2, path);
  BindText(statement, 3, name);
  const int rc = sqlite3_step(statement);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) return Fail("cannot read a value");
  if (!m_walIndexTried && m_writable) MapWalIndex();
  const Result result = rc == SQLITE_ROW ? Result::Ok : Result::NotFound;
  value->data.clear();
  std::int64_t key = 0;
  if (result == Result::Ok) {
    value->type = static_cast<std::uint32_t>(sqlite3_column_int64(statement, 0));
    key = sqlite3_column_int64(statement, 2);
    if (withData || stable) {
      const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(statement, 1));
      const int size = sqlite3_column_bytes(statement, 1);
      value->data.assign(bytes, bytes + (bytes != nullptr ? size : 0));
    }
  }
  if (stable && value->data.size() <= kMaxCachedValueBytes)
    m_cache.Store(tree, path, name, result == Result::Ok, result == Result::Ok ? value->type : 0, value->data.data(),
                  value->data.size(), key);
  if (!withData) value->data.clear();
  return result;
}

std::uint64_t CRegistryHive::FileReads() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_fileReads;
}

CRegistryHive::Result CRegistryHive::ListNames(StatementId id, std::int64_t tree, std::string_view path,
                                               std::vector<std::string>* names) {
  std::lock_guard<std::mutex> lock(m_lock);
  names->clear();
  const std::int64_t key = FindKey(tree, path);
  if (key < 0) return Fail("cannot look up a key");
  if (key == 0) return path.empty() ? Result::Ok : Result::NotFound;
  sqlite3_stmt* statement = Statement(id);
  if (statement == nullptr) return Fail("cannot list names");
  StatementUse use(statement);
  sqlite3_bind_int64(statement, 1, key);
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    names->emplace_back(text != nullptr ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
  }
  if (rc != SQLITE_DONE) {
    names->clear();
    return Fail("cannot list names");
  }
  return Result::Ok;
}

CRegistryHive::Result CRegistryHive::EnumKeys(std::int64_t tree, std::string_view path,
                                              std::vector<std::string>* names) {
  return ListNames(kEnumKeys, tree, path, names);
}

CRegistryHive::Result CRegistryHive::EnumValues(std::int64_t tree, std::string_view path,
                                                std::vector<std::string>* names) {
  return ListNames(kEnumValues, tree, path, names);
}

template <typename Change>
CRegistryHive::Result CRegistryHive::Write(Change&& change, const ChangedValue* changed) {
  // What the change does to values in memory is learnt at the next read, as for changes of
  // other connections: from the ring, which this records it in, or else from the hive's notes.
  std::lock_guard<std::mutex> lock(m_lock);
  if (!m_writable) return Refuse("the hive cannot be written");
  Transaction transaction(*this);
  if (!transaction.IsOpen()) return Fail("cannot start a change");
  // The transaction holds the journal's write lock, so the header is the last commit's and no
  // other connection can commit until this one has.
  if (!m_walIndexTried) MapWalIndex();
  ChangeStamp before;
  const bool stamped = changed != nullptr && m_ring && ::getpid() == m_opener && ReadChangeStamp(&before);
  const Result result = change();
  if (result != Result::Ok) return result;  // the transaction rolls back
  if (!transaction.Commit()) return Fail("cannot commit a change");
  // Exactly one commit more than before: no other connection committed in between (nor did
  // the journal restart), so the ring may tie the two stamps to this change alone.
  ChangeStamp after;
  if (stamped && changed->recordable && ReadChangeStamp(&after) &&
      StampCommits(after.data()) == StampCommits(before.data()) + 1)
    m_ring->Record(StampDigest(before.data(), before.size()), StampDigest(after.data(), after.size()), changed->key,
                   LoweredAscii(changed->name));
  return Result::Ok;
}

CRegistryHive::Result CRegistryHive::CreateKey(std::int64_t tree, std::string_view path) {
  const ChangedValue none{true, 0, std::string_view()};
  return Write([&] { return EnsureKey(tree, path) < 0 ? Fail("cannot create a key") : Result::Ok; }, &none);
}

CRegistryHive::Result CRegistryHive::SetValue(std::int64_t tree, std::string_view path, std::string_view name,
                                              std::uint32_t type, const void* data, std::size_t size) {
  ChangedValue changed;
  const auto change = [&] {
    const std::int64_t key = EnsureKey(tree, path);
    if (key < 0) return Fail("cannot create a key");
    changed = ChangedValue{true, key, name};
    sqlite3_stmt* statement = Statement(kUpsertValue);
    if (statement == nullptr) return Fail("cannot write a value");
    StatementUse use(statement);
    sqlite3_bind_int64(statement, 1, key);
    BindText(statement, 2, name);
    sqlite3_bind_int64(statement, 3, type);
    // A non-null pointer keeps an empty value a zero-length blob rather than NULL.
    sqlite3_bind_blob64(statement, 4, size != 0 ? data : "", size, SQLITE_STATIC);
    return sqlite3_step(statement) == SQLITE_DONE ? Result::Ok : Fail("cannot write a value");
  };
  return Write(change, &changed);
}

CRegistryHive::Result CRegistryHive::DeleteValue(std::int64_t tree, std::string_view path, std::string_view name) {
  ChangedValue changed;
  const auto change = [&] {
    const std::int64_t key = FindKey(tree, path);
    if (key < 0) return Fail("cannot look up a key");
    if (key == 0) return Result::NotFound;
    changed = ChangedValue{true, key, name};
    sqlite3_stmt* statement = Statement(kDeleteValue);
    if (statement == nullptr) return Fail("cannot delete a value");
    StatementUse use(statement);
    sqlite3_bind_int64(statement, 1, key);
    BindText(statement, 2, name);
    if (sqlite3_step(statement) != SQLITE_DONE) return Fail("cannot delete a value");
    return sqlite3_changes(m_db.get()) == 0 ? Result::NotFound : Result::Ok;
  };
  return Write(change, &changed);
}

CRegistryHive::Result CRegistryHive::DeleteKey(std::int64_t tree, std::string_view path) {
  if (path.empty()) return Refuse("the root key cannot be deleted");
  return Write([&] {
    const std::int64_t key = FindKey(tree, path);
    if (key < 0) return Fail("cannot look up a key");
    if (key == 0) return Result::NotFound;
    for (const StatementId id : {kDeleteTreeValues, kDeleteTreeKeys}) {
      sqlite3_stmt* statement = Statement(id);
      if (statement == nullptr) return Fail("cannot delete a key");
      StatementUse use(statement);
      sqlite3_bind_int64(statement, 1, key);
      if (sqlite3_step(statement) != SQLITE_DONE) return Fail("cannot delete a key");
    }
    return Result::Ok;
  });
}
