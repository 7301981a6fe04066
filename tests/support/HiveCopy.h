// What a backup of a hive file holds: the file copied alone, without its journal, and read with
// SQLite itself.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <set>
#include <string>
#include <system_error>

// The names of the values in a copy of the hive file made at copy; empty when the copy cannot
// be made or read.
inline std::set<std::string> ValueNamesInHiveCopy(const std::string& hive, const std::string& copy) {
  std::set<std::string> names;
  std::error_code failed;
  std::filesystem::copy_file(hive, copy, std::filesystem::copy_options::overwrite_existing, failed);
  sqlite3* db = nullptr;
  if (failed || sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return names;
  }
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT name FROM vals", -1, &statement, nullptr) == SQLITE_OK)
    while (sqlite3_step(statement) == SQLITE_ROW)
      names.insert(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return names;
}
