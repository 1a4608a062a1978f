#pragma once
#include <string>

struct sqlite3;

namespace eng {

/// Runs a statement that returns at most one row and gives its first column as text ("" when there is
/// no row). The SQLite result code: SQLITE_OK when the statement ran. For the engine's SQLite wrappers.
int QueryText(sqlite3* db, const char* sql, std::string& out);

} // namespace eng
