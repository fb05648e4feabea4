#include "store/HiveFile.h"

#include "platform/ProgramFolder.h"
#include "platform/RegistryNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace orv::store {
namespace {

// "ORVR" in the SQLite header marks a registry store of this program.
constexpr std::int64_t kApplicationId = 0x4F525652;
constexpr std::int64_t kSchemaVersion = 1;
// How long a write waits for another connection's write to finish.
constexpr int kBusyTimeoutMs = 15000;

constexpr const char* kSchema = R"sql(
CREATE TABLE keys(
    id     INTEGER PRIMARY KEY AUTOINCREMENT,
    parent INTEGER NOT NULL,
    name   TEXT NOT NULL,
    fold   TEXT NOT NULL
);
CREATE UNIQUE INDEX keys_by_parent ON keys(parent, fold);
CREATE TABLE vals(
    key  INTEGER NOT NULL,
    fold TEXT NOT NULL,
    name TEXT NOT NULL,
    type INTEGER NOT NULL,
    data BLOB NOT NULL,
    seq  INTEGER NOT NULL,
    PRIMARY KEY(key, fold)
) WITHOUT ROWID;
)sql";
// Stores made before kept an index vals_by_seq(key, seq). Nothing needs it
// (a key's values are read by the primary key and put in order in memory),
// so it is no longer made; where it exists it is kept, and both kinds of
// store work with either program.

bool fileWritable(const QString& path)
{
    // A file without any write permission bit counts as read-only for
    // everyone, the superuser included, as a read-only file does on Windows.
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    if (::stat(native.constData(), &st) != 0)
        return false;
    return (st.st_mode & 0222) != 0 && ::access(native.constData(), W_OK) == 0;
}

// Creates a new, empty store at path. It is built under a temporary name and
// moved into place, so an interrupted creation never leaves a half store.
bool createStore(const QString& path, const std::vector<std::string>& rootNames, QString* error)
{
    const QFileInfo info(path);
    if (!platform::makePrivateFolder(info.absolutePath())) {
        *error = describeStoreProblem(path, QStringLiteral("cannot be created: the folder cannot be made"));
        return false;
    }
    const QString temp = path + QStringLiteral(".new-%1").arg(::getpid());
    QFile::remove(temp);
    {
        sqlite::Database db;
        if (db.open(QFile::encodeName(temp).toStdString(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) != SQLITE_OK) {
            *error = describeStoreProblem(
                path, QStringLiteral("cannot be created: %1").arg(QString::fromStdString(db.lastError())));
            QFile::remove(temp);
            return false;
        }
        bool ok = db.exec("BEGIN") == SQLITE_OK && db.exec(kSchema) == SQLITE_OK;
        sqlite::Statement insert;
        ok = ok && insert.prepare(db, "INSERT INTO keys(parent, name, fold) VALUES(0, ?1, ?2)") == SQLITE_OK;
        for (const std::string& root : rootNames) {
            if (!ok)
                break;
            const std::string fold = platform::foldName(root);
            insert.bindText(1, root);
            insert.bindText(2, fold);
            ok = insert.step() == SQLITE_DONE;
            insert.reset();
        }
        const std::string pragmas = "PRAGMA application_id = " + std::to_string(kApplicationId) +
                                    "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";";
        ok = ok && db.exec(pragmas.c_str()) == SQLITE_OK && db.exec("COMMIT") == SQLITE_OK;
        if (!ok) {
            *error = describeStoreProblem(
                path, QStringLiteral("cannot be created: %1").arg(QString::fromStdString(db.lastError())));
            insert = sqlite::Statement();
            db.close();
            QFile::remove(temp);
            return false;
        }
    }
    // rename() refuses to replace a file, so a store that another process
    // created in the meantime wins and ours is dropped.
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        if (!QFileInfo::exists(path)) {
            *error = describeStoreProblem(path, QStringLiteral("cannot be created in its folder"));
            return false;
        }
    }
    return true;
}

// A store file shorter than its header says has lost its end. The header's
// page count is trusted only when SQLite marks it valid, and only while no
// write-ahead log holds pages that a checkpoint has not yet copied back.
// Other damage shows when the damaged pages are read: SQLite then refuses
// the call and never writes over them.
//
// The file is read through the handle SQLite has open, inside a read
// transaction. Nothing here opens the file itself: closing a descriptor of
// a file drops every POSIX lock the process holds on it, SQLite's included,
// and another process that closes the store then takes itself for the last
// user and deletes the write-ahead log and its index under this one.
QString truncation(const sqlite::Database& db, const QString& path)
{
    if (QFileInfo(path + QStringLiteral("-wal")).size() > 0)
        return {};
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        return {};
    unsigned char header[100];
    const int read = file->pMethods->xRead(file, header, sizeof header, 0);
    if (read == SQLITE_IOERR_SHORT_READ)
        return QStringLiteral("is damaged (shorter than its header)");
    sqlite3_int64 size = 0;
    if (read != SQLITE_OK || file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        return {};
    auto be32 = [&](int at) {
        return quint32(header[at]) << 24 | quint32(header[at + 1]) << 16 | quint32(header[at + 2]) << 8 |
               quint32(header[at + 3]);
    };
    quint32 pageSize = quint32(header[16]) << 8 | header[17];
    if (pageSize == 1)
        pageSize = 65536;
    const quint32 pages = be32(28);
    if (pages == 0 || be32(24) != be32(92))
        return {};
    if (static_cast<qint64>(pages) * pageSize > size)
        return QStringLiteral("is damaged (truncated: %1 of %2 bytes)").arg(size).arg(qint64(pages) * pageSize);
    return {};
}

// Runs a one-row pragma; false with problem set when the file is no database.
bool readPragma(const sqlite::Database& db, const char* sql, std::int64_t& value, QString& problem)
{
    sqlite::Statement stmt;
    int rc = stmt.prepare(db, sql);
    if (rc == SQLITE_OK)
        rc = stmt.step();
    if (rc != SQLITE_ROW) {
        problem = rc == SQLITE_NOTADB
                      ? QStringLiteral("is not a registry store (not a database file)")
                      : QStringLiteral("cannot be read: %1").arg(QString::fromStdString(db.lastError()));
        return false;
    }
    value = stmt.columnInt(0);
    return true;
}

}  // namespace

QString describeStoreProblem(const QString& path, const QString& problem)
{
    return QStringLiteral("Registry store \"%1\" %2").arg(QDir::toNativeSeparators(path), problem);
}

bool HiveFile::open(const QString& path, const std::vector<std::string>& rootNames, QString* error, bool building)
{
    if (!QFileInfo::exists(path) && !createStore(path, rootNames, error))
        return false;

    writable = fileWritable(path);
    const std::string native = QFile::encodeName(path).toStdString();
    if (db.open(native, writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) != SQLITE_OK) {
        *error = describeStoreProblem(
            path, QStringLiteral("cannot be opened: %1").arg(QString::fromStdString(db.lastError())));
        return false;
    }
    sqlite3_busy_timeout(db.handle(), kBusyTimeoutMs);

    // The marks and the length are read in one read transaction, so that
    // no other connection changes the file between them.
    QString problem;
    std::int64_t appId = 0, version = 0;
    if (db.exec("BEGIN") != SQLITE_OK) {
        *error = describeStoreProblem(
            path, QStringLiteral("cannot be read: %1").arg(QString::fromStdString(db.lastError())));
        return false;
    }
    if (!readPragma(db, "PRAGMA application_id", appId, problem) ||
        !readPragma(db, "PRAGMA user_version", version, problem)) {
        *error = describeStoreProblem(path, problem);
        return false;
    }
    const QString damage = truncation(db, path);
    db.exec("COMMIT");
    if (appId != kApplicationId) {
        *error = describeStoreProblem(path, QStringLiteral("is not a registry store of this program"));
        return false;
    }
    if (version != kSchemaVersion) {
        *error = describeStoreProblem(path, QStringLiteral("has store version %1, which this program does not know "
                                                           "(it knows %2)")
                                                .arg(version)
                                                .arg(kSchemaVersion));
        return false;
    }
    if (!damage.isEmpty()) {
        *error = describeStoreProblem(path, damage);
        return false;
    }
    // Pages are read through a memory map rather than one read call each.
    db.exec("PRAGMA mmap_size = 1073741824");
    if (writable && building) {
        if (db.exec("PRAGMA locking_mode = EXCLUSIVE") != SQLITE_OK ||
            db.exec("PRAGMA journal_mode = MEMORY") != SQLITE_OK || db.exec("PRAGMA synchronous = OFF") != SQLITE_OK) {
            *error = describeStoreProblem(path, QStringLiteral("cannot be opened for writing: %1")
                                                    .arg(QString::fromStdString(db.lastError())));
            return false;
        }
    } else if (writable) {
        if (db.exec("PRAGMA journal_mode = WAL") != SQLITE_OK || db.exec("PRAGMA synchronous = NORMAL") != SQLITE_OK) {
            *error = describeStoreProblem(path, QStringLiteral("cannot be opened for writing: %1")
                                                    .arg(QString::fromStdString(db.lastError())));
            return false;
        }
    }

    sqlite::Statement findRoot;
    if (findRoot.prepare(db, "SELECT id FROM keys WHERE parent = 0 AND fold = ?1") != SQLITE_OK) {
        *error = describeStoreProblem(
            path, QStringLiteral("has an unexpected layout: %1").arg(QString::fromStdString(db.lastError())));
        return false;
    }
    roots.clear();
    for (const std::string& root : rootNames) {
        std::string fold = platform::foldName(root);
        findRoot.bindText(1, fold);
        const bool found = findRoot.step() == SQLITE_ROW;
        const std::int64_t id = found ? findRoot.columnInt(0) : 0;
        findRoot.reset();
        if (!found) {
            *error = describeStoreProblem(path, QStringLiteral("lacks the root key %1").arg(QString::fromStdString(root)));
            return false;
        }
        roots.emplace_back(std::move(fold), id);
    }
    return true;
}

}  // namespace orv::store
