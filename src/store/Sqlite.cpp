/*
 * Wraps a SQLite connection and its prepared statements so that each frees its handle on
 * destruction or on move-assignment. A moved-from object holds null and frees nothing. Result
 * codes pass through unchanged. The connection reports primary codes only, which callers compare
 * with SQLITE_DONE and SQLITE_ROW.
 */
#include "store/Sqlite.h"

#include <utility>

namespace orv::store::sqlite {

Database::~Database() { close(); }

Database::Database(Database&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

Database& Database::operator=(Database&& other) noexcept
{
    if (this != &other) {
        close();
        db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
}

int Database::open(const std::string& path, int flags)
{
    // Before the library's first use: no memory statistics, which would
    // take a global lock at every allocation.
    static const bool configured = (sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0), true);
    (void)configured;
    close();
    // SQLITE_OPEN_NOMUTEX drops the connection's own locking, so a connection and its statements
    // must be used by one thread at a time.
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    // Extended codes are turned off, so callers and registryStatus only ever see primary codes
    // such as SQLITE_BUSY.
    sqlite3_extended_result_codes(db_, 0);
    return SQLITE_OK;
}

void Database::close()
{
    if (db_) {
        // The _v2 close defers the real close until every statement prepared on the connection is
        // finalized.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

int Database::exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

std::string Database::lastError() const { return db_ ? sqlite3_errmsg(db_) : "no database"; }

Statement::~Statement()
{
    if (stmt_)
        sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept : stmt_(std::exchange(other.stmt_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        if (stmt_)
            sqlite3_finalize(stmt_);
        stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
}

int Statement::prepare(const Database& db, const char* sql)
{
    if (stmt_) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
    // Marked persistent because each statement is prepared once and stepped many times. On failure
    // SQLite leaves stmt_ null.
    return sqlite3_prepare_v3(db.handle(), sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
}

void Statement::bind(int index, std::int64_t value) { sqlite3_bind_int64(stmt_, index, value); }

void Statement::bindText(int index, std::string_view text)
{
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

void Statement::bindBlob(int index, std::string_view bytes)
{
    // A zero-length blob must still be a blob, not NULL.
    if (bytes.empty())
        sqlite3_bind_zeroblob(stmt_, index, 0);
    else
        sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
}

int Statement::step() { return sqlite3_step(stmt_); }

void Statement::reset()
{
    sqlite3_reset(stmt_);
    // The bindings are cleared too, so a parameter left unbound on the next run reads as NULL, not
    // as the previous value.
    sqlite3_clear_bindings(stmt_);
}

bool Statement::columnIsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

std::int64_t Statement::columnInt(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Statement::columnText(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    // A NULL column gives an empty string. The length is read after the text call, so it counts
    // the bytes of the text just returned.
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

std::string Statement::columnBlob(int column) const
{
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
    // A NULL column and a zero-length blob both give an empty string.
    return bytes ? std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

std::string_view Statement::columnTextView(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string_view();
}

std::string_view Statement::columnBlobView(int column) const
{
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
    return bytes ? std::string_view(bytes, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string_view();
}

}  // namespace orv::store::sqlite
