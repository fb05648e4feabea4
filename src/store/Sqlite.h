#pragma once
// A thin RAII layer over the SQLite C library: a connection and prepared
// statements with bound parameters. Nothing here knows about the registry.

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace orv::store::sqlite {

class Statement;

class Database {
public:
    Database() = default;
    ~Database();
    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // flags as for sqlite3_open_v2; returns the SQLite result code.
    int open(const std::string& path, int flags);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    sqlite3* handle() const { return db_; }

    int exec(const char* sql);
    std::string lastError() const;

private:
    sqlite3* db_ = nullptr;
};

class Statement {
public:
    Statement() = default;
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int prepare(const Database& db, const char* sql);
    bool isPrepared() const { return stmt_ != nullptr; }

    // Parameters are numbered from 1. Text and blobs are not copied: the
    // caller keeps them alive until reset().
    void bind(int index, std::int64_t value);
    void bindText(int index, std::string_view text);
    void bindBlob(int index, std::string_view bytes);

    int step();  // SQLITE_ROW, SQLITE_DONE or an error code
    void reset();

    bool columnIsNull(int column) const;
    std::int64_t columnInt(int column) const;
    std::string columnText(int column) const;
    std::string columnBlob(int column) const;
    // The same without a copy: valid until the next step() or reset().
    std::string_view columnTextView(int column) const;
    std::string_view columnBlobView(int column) const;

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Resets a statement when leaving a scope, so it never holds a read lock.
class ResetOnExit {
public:
    explicit ResetOnExit(Statement& statement) : statement_(statement) {}
    ~ResetOnExit() { statement_.reset(); }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    Statement& statement_;
};

}  // namespace orv::store::sqlite
