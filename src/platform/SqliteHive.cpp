#include "SqliteHive.h"

#include "RegistryNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace orv::platform {
namespace {

// "ORVR" in the SQLite header marks a registry store of this program.
constexpr std::int64_t kApplicationId = 0x4F525652;
// open refuses a store whose user_version differs from this; createStore writes it.
constexpr std::int64_t kSchemaVersion = 1;
// Beyond this many cached keys the caches start afresh.
constexpr std::size_t kCacheLimit = 200000;
// Values of this many sibling keys are read together while a key's subkeys
// are walked one after another, as a list fill does.
constexpr int kValuesBlock = 64;
// Length of the start of the -shm file that is mapped and compared by refresh; a shorter file is
// not watched at all.
constexpr std::size_t kShmHeaderSize = 48;

// Root keys have parent 0, which no row id takes because AUTOINCREMENT starts at 1 and never
// reuses a deleted id, so a cached id of a deleted key cannot come back as another key. The unique
// (parent, fold) index makes names that differ only in case one key; a value's fold is unique
// within its key, and seq records the order of creation.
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
CREATE INDEX vals_by_seq ON vals(key, seq);
)sql";

// Whether name, upper-cased, is fold; without building the upper-cased
// copy when the name is plain ASCII.
bool sameFoldedName(const std::string& name, const std::string& fold)
{
    // Compares byte by byte with ASCII upper-casing; the first byte at or above 0x80 hands the
    // whole name to foldName instead. Example: "Path" against "PATH" matches, while "Pat" against
    // "PATH" passes the loop and fails on the length check below.
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c >= 0x80)
            return foldName(name) == fold;
        // An ASCII prefix folds byte for byte, so a difference here is final.
        const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
        if (i >= fold.size() || upper != fold[i])
            return false;
    }
    return name.size() == fold.size();
}

QString describe(const QString& path, const QString& problem)
{
    return QStringLiteral("Registry store \"%1\" %2").arg(QDir::toNativeSeparators(path), problem);
}

bool fileWritable(const QString& path)
{
    // A file without any write permission bit counts as read-only for
    // everyone, the superuser included, as a read-only file does on Windows.
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    if (::stat(native.constData(), &st) != 0)
        return false;
    // A path that cannot be stat-ed, such as a missing file, counts as not writable.
    return (st.st_mode & 0222) != 0 && ::access(native.constData(), W_OK) == 0;
}

// Creates a new, empty store at path. It is built under a temporary name and
// moved into place, so an interrupted creation never leaves a half store.
bool createStore(const QString& path, const std::vector<std::string>& rootNames, QString* error)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        *error = describe(path, QStringLiteral("cannot be created: the folder cannot be made"));
        return false;
    }
    // The folder is limited to its owner, whether it was just made or already existed.
    QFile::setPermissions(info.absolutePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The process id keeps two processes creating at once from sharing a temporary file; a
    // leftover from an earlier run is removed first.
    const QString temp = path + QStringLiteral(".new-%1").arg(::getpid());
    QFile::remove(temp);
    {
        sqlite::Database db;
        if (db.open(QFile::encodeName(temp).toStdString(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) != SQLITE_OK) {
            *error = describe(path, QStringLiteral("cannot be created: %1").arg(QString::fromStdString(db.lastError())));
            QFile::remove(temp);
            return false;
        }
        bool ok = db.exec("BEGIN") == SQLITE_OK && db.exec(kSchema) == SQLITE_OK;
        sqlite::Statement insert;
        // Each root row has parent 0 and stores its name both as given and folded.
        ok = ok && insert.prepare(db, "INSERT INTO keys(parent, name, fold) VALUES(0, ?1, ?2)") == SQLITE_OK;
        for (const std::string& root : rootNames) {
            if (!ok)
                break;
            insert.bindText(1, root);
            insert.bindText(2, foldName(root));
            ok = insert.step() == SQLITE_DONE;
            insert.reset();
        }
        const std::string pragmas = "PRAGMA application_id = " + std::to_string(kApplicationId) +
                                    "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";";
        ok = ok && db.exec(pragmas.c_str()) == SQLITE_OK && db.exec("COMMIT") == SQLITE_OK;
        if (!ok) {
            *error = describe(path, QStringLiteral("cannot be created: %1").arg(QString::fromStdString(db.lastError())));
            // The statement is released first so that the connection has none left when it closes,
            // before the temporary file is removed.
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
            *error = describe(path, QStringLiteral("cannot be created in its folder"));
            return false;
        }
    }
    // Also true when another process's store now stands at path; open then checks that store like
    // any other.
    return true;
}

// A store file shorter than its header says has lost its end. The header's
// page count is trusted only when SQLite marks it valid, and only while no
// write-ahead log holds pages that a checkpoint has not yet copied back.
// Other damage shows when the damaged pages are read: SQLite then refuses
// the call and never writes over them.
QString truncation(const QString& path)
{
    // With a non-empty write-ahead log the main file may be shorter than its header says, so no
    // verdict is given.
    if (QFileInfo(path + QStringLiteral("-wal")).size() > 0)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray header = file.read(100);
    if (header.size() < 100)
        return QStringLiteral("is damaged (shorter than its header)");
    auto be32 = [&](int at) {
        return quint32(quint8(header[at])) << 24 | quint32(quint8(header[at + 1])) << 16 |
               quint32(quint8(header[at + 2])) << 8 | quint32(quint8(header[at + 3]));
    };
    // The page size is the big-endian 16-bit number at offset 16, where 1 stands for 65536.
    quint32 pageSize = quint32(quint8(header[16])) << 8 | quint8(header[17]);
    if (pageSize == 1)
        pageSize = 65536;
    const quint32 pages = be32(28);
    // The page count at offset 28 is valid only when the change counter at 24 equals the
    // version-valid number at 92; a zero count or a mismatch gives no verdict.
    if (pages == 0 || be32(24) != be32(92))
        return {};
    // Example: 4096-byte pages and a count of 10 expect 40960 bytes; a file of 32768 bytes gives
    // "truncated: 32768 of 40960 bytes".
    if (static_cast<qint64>(pages) * pageSize > file.size())
        return QStringLiteral("is damaged (truncated: %1 of %2 bytes)").arg(file.size()).arg(qint64(pages) * pageSize);
    return {};
}

}  // namespace

// Runs a change as one transaction, unless an outer transaction is open.
class SqliteHive::WriteScope {
public:
    // A read-only store gives ERROR_ACCESS_DENIED without touching the database. Inside an outer
    // transaction the scope joins it: own_ stays false, so commit does nothing and the destructor
    // leaves rollback to the owner of that transaction.
    explicit WriteScope(SqliteHive& hive) : hive_(hive)
    {
        if (!hive_.writable_) {
            status_ = ERROR_ACCESS_DENIED;
            return;
        }
        if (hive_.inTransaction_)
            return;
        // BEGIN IMMEDIATE takes the write lock at once; refresh then drops caches filled before
        // another connection's commit, before the change relies on them.
        const int rc = hive_.beginStmt_.step();
        hive_.beginStmt_.reset();
        if (rc != SQLITE_DONE) {
            status_ = hive_.fail(rc);
            return;
        }
        own_ = true;
        hive_.refresh();
    }
    ~WriteScope()
    {
        // Still owned when the change returned early or the commit failed; caches are cleared
        // because rows read during the rolled-back transaction may no longer exist.
        if (own_) {
            hive_.rollbackStmt_.step();
            hive_.rollbackStmt_.reset();
            hive_.clearCaches();
        }
    }
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;

    LONG status() const { return status_; }
    LONG commit()
    {
        if (!own_)
            return ERROR_SUCCESS;
        const int rc = hive_.commitStmt_.step();
        hive_.commitStmt_.reset();
        // own_ stays set here, so the destructor runs ROLLBACK.
        if (rc != SQLITE_DONE)
            return hive_.fail(rc);  // the destructor rolls back
        own_ = false;
        return ERROR_SUCCESS;
    }

private:
    SqliteHive& hive_;
    LONG status_ = ERROR_SUCCESS;
    bool own_ = false;
};

std::unique_ptr<SqliteHive> SqliteHive::open(const QString& path, const std::vector<std::string>& rootNames,
                                             QString* error)
{
    // A missing file is created first; an existing file is never rebuilt, whatever it holds.
    if (!QFileInfo::exists(path) && !createStore(path, rootNames, error))
        return nullptr;

    std::unique_ptr<SqliteHive> hive(new SqliteHive);
    hive->path_ = path;
    // Writability decides the open flags, whether WAL is switched on and whether the -shm file is
    // watched.
    hive->writable_ = fileWritable(path);
    const std::string native = QFile::encodeName(path).toStdString();
    const int flags = hive->writable_ ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    if (hive->db_.open(native, flags) != SQLITE_OK) {
        *error = describe(path, QStringLiteral("cannot be opened: %1").arg(QString::fromStdString(hive->db_.lastError())));
        return nullptr;
    }
    // Waits up to 15 seconds for other connections' locks before a call fails as busy.
    sqlite3_busy_timeout(hive->db_.handle(), 15000);

    auto pragma = [&](const char* sql, std::int64_t& value, QString& problem) {
        sqlite::Statement stmt;
        int rc = stmt.prepare(hive->db_, sql);
        if (rc == SQLITE_OK)
            rc = stmt.step();
        if (rc != SQLITE_ROW) {
            problem = rc == SQLITE_NOTADB ? QStringLiteral("is not a registry store (not a database file)")
                                          : QStringLiteral("cannot be read: %1").arg(QString::fromStdString(hive->db_.lastError()));
            return false;
        }
        value = stmt.columnInt(0);
        return true;
    };
    QString problem;
    std::int64_t appId = 0, version = 0;
    if (!pragma("PRAGMA application_id", appId, problem) || !pragma("PRAGMA user_version", version, problem)) {
        *error = describe(path, problem);
        return nullptr;
    }
    if (appId != kApplicationId) {
        *error = describe(path, QStringLiteral("is not a registry store of this program"));
        return nullptr;
    }
    if (version != kSchemaVersion) {
        *error = describe(path, QStringLiteral("has store version %1, which this program does not know (it knows %2)")
                                    .arg(version).arg(kSchemaVersion));
        return nullptr;
    }
    // Pages are read through a memory map rather than one read call each.
    hive->db_.exec("PRAGMA mmap_size = 1073741824");
    // Checked only after the id and version, so a foreign file is reported as such rather than as
    // damaged.
    if (const QString damage = truncation(path); !damage.isEmpty()) {
        *error = describe(path, damage);
        return nullptr;
    }
    if (hive->writable_) {
        if (hive->db_.exec("PRAGMA journal_mode = WAL") != SQLITE_OK ||
            hive->db_.exec("PRAGMA synchronous = NORMAL") != SQLITE_OK) {
            *error = describe(path, QStringLiteral("cannot be opened for writing: %1")
                                        .arg(QString::fromStdString(hive->db_.lastError())));
            return nullptr;
        }
    }
    // Preparing fails when a table or column that the statements name is absent, reported as an
    // unexpected layout.
    if (!hive->prepareStatements()) {
        *error = describe(path, QStringLiteral("has an unexpected layout: %1").arg(QString::fromStdString(hive->db_.lastError())));
        return nullptr;
    }
    // Each root name must exist as a child of 0; roots_ keeps its folded name with its id for
    // rootId and isRoot.
    for (const std::string& root : rootNames) {
        std::int64_t id = 0;
        std::string fold = foldName(root);
        if (hive->findChild(0, fold, id) != ERROR_SUCCESS) {
            *error = describe(path, QStringLiteral("lacks the root key %1").arg(QString::fromStdString(root)));
            return nullptr;
        }
        hive->roots_.emplace_back(std::move(fold), id);
    }
    // Watched only once WAL mode is on, since the -shm file belongs to WAL mode.
    if (hive->writable_)
        hive->watchSharedMemory();
    return hive;
}

bool SqliteHive::prepareStatements()
{
    // Rows come in primary-key order (no second lookup through the seq
    // index); loadValues puts each key's values in creation order.
    std::string keyList = "?1";
    // The IN list has one placeholder per block slot, and the single-value form adds the folded
    // name after them; slots a block does not fill are bound to -1, an id no key has.
    for (int i = 2; i <= kValuesBlock; ++i)
        keyList += ", ?" + std::to_string(i);
    const std::string valuesBlockSql = "SELECT key, name, type, data, seq FROM vals WHERE key IN (" + keyList + ")";
    const std::string oneValueBlockSql = "SELECT key, type, data FROM vals WHERE key IN (" + keyList + ") AND fold = ?" +
                                         std::to_string(kValuesBlock + 1);
    // A new value gets its key's highest seq plus one; an existing value keeps its name spelling
    // and seq and takes only the new type and data. Tree deletes walk from ?1 through every
    // descendant; the key delete skips ?2, so binding the target itself keeps it, and 0 skips
    // nothing.
    const std::pair<sqlite::Statement*, const char*> statements[] = {
        {&dataVersionStmt_, "PRAGMA data_version"},
        {&findChildStmt_, "SELECT id FROM keys WHERE parent = ?1 AND fold = ?2"},
        {&insertKeyStmt_, "INSERT INTO keys(parent, name, fold) VALUES(?1, ?2, ?3)"},
        {&aliveStmt_, "SELECT 1 FROM keys WHERE id = ?1"},
        {&childrenStmt_, "SELECT id, name, fold FROM keys WHERE parent = ?1 ORDER BY fold"},
        {&anyChildStmt_, "SELECT 1 FROM keys WHERE parent = ?1 LIMIT 1"},
        {&upsertValueStmt_,
         "INSERT INTO vals(key, fold, name, type, data, seq) VALUES(?1, ?2, ?3, ?4, ?5,"
         " (SELECT COALESCE(MAX(seq), 0) + 1 FROM vals WHERE key = ?1))"
         " ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data"},
        {&deleteValueStmt_, "DELETE FROM vals WHERE key = ?1 AND fold = ?2"},
        {&deleteKeyValuesStmt_, "DELETE FROM vals WHERE key = ?1"},
        {&deleteKeyStmt_, "DELETE FROM keys WHERE id = ?1"},
        {&deleteTreeValuesStmt_,
         "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION ALL SELECT k.id FROM keys k JOIN tree t ON k.parent = t.id)"
         " DELETE FROM vals WHERE key IN (SELECT id FROM tree)"},
        {&deleteTreeKeysStmt_,
         "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION ALL SELECT k.id FROM keys k JOIN tree t ON k.parent = t.id)"
         " DELETE FROM keys WHERE id IN (SELECT id FROM tree) AND id <> ?2"},
        {&valuesBlockStmt_, valuesBlockSql.c_str()},
        {&oneValueBlockStmt_, oneValueBlockSql.c_str()},
        {&beginStmt_, "BEGIN IMMEDIATE"},
        {&commitStmt_, "COMMIT"},
        {&rollbackStmt_, "ROLLBACK"},
    };
    for (const auto& [stmt, sql] : statements) {
        if (stmt->prepare(db_, sql) != SQLITE_OK)
            return false;
    }
    return true;
}

// The mapping and the descriptor are each released only when watchSharedMemory obtained them.
SqliteHive::~SqliteHive()
{
    if (shmHeader_)
        ::munmap(const_cast<unsigned char*>(shmHeader_), kShmHeaderSize);
    if (shmFd_ >= 0)
        ::close(shmFd_);
}

void SqliteHive::watchSharedMemory()
{
    const QByteArray shm = QFile::encodeName(path_ + QStringLiteral("-shm"));
    // Opened read-only and mapped shared, so other processes' commits show in the mapped bytes
    // without a read call.
    shmFd_ = ::open(shm.constData(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (shmFd_ < 0 || ::fstat(shmFd_, &st) != 0 || st.st_size < static_cast<off_t>(kShmHeaderSize))
        return;  // without it every call asks the file itself
    void* mapped = ::mmap(nullptr, kShmHeaderSize, PROT_READ, MAP_SHARED, shmFd_, 0);
    if (mapped != MAP_FAILED)
        shmHeader_ = static_cast<const unsigned char*>(mapped);
}

LONG SqliteHive::fail(int sqliteCode)
{
    // Masking keeps the primary code of an extended result, so SQLITE_READONLY_DBMOVED counts as
    // read-only; SQLITE_BUSY and every other code fall to the default.
    switch (sqliteCode & 0xFF) {
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH: return ERROR_ACCESS_DENIED;
    case SQLITE_FULL: return 112;             // disk full
    case SQLITE_NOMEM: return ERROR_OUTOFMEMORY;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return ERROR_BADDB;
    default: return 1016;                     // registry I/O failed
    }
}

// All caches go together because siblings_ holds indexes into childrenCache_ lists and the others
// rest on the same ids.
void SqliteHive::clearCaches()
{
    pathCache_.clear();
    childIdCache_.clear();
    childrenCache_.clear();
    siblings_.clear();
    valuesCache_.clear();
    oneValueCache_.clear();
    aliveCache_.clear();
}

// Drops the caches when another connection has committed since the last look.
void SqliteHive::refresh()
{
    // Inside an outer transaction this connection holds the write lock, so no other connection can
    // commit and the check is skipped.
    if (inTransaction_)
        return;
    if (shmHeader_) {
        unsigned char header[kShmHeaderSize];
        // The header is copied before comparing so a concurrent writer cannot change it between
        // the comparison and the saved copy; an unchanged header after a first data_version read
        // means nothing needs asking.
        std::memcpy(header, shmHeader_, kShmHeaderSize);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (dataVersion_ >= 0 && std::memcmp(header, lastHeader_, kShmHeaderSize) == 0)
            return;
        std::memcpy(lastHeader_, header, kShmHeaderSize);
    }
    // data_version changes only when another connection commits, so this connection's own commits
    // never clear the caches; its write paths update or erase entries themselves.
    std::int64_t version = dataVersion_;
    if (dataVersionStmt_.step() == SQLITE_ROW)
        version = dataVersionStmt_.columnInt(0);
    dataVersionStmt_.reset();
    if (version != dataVersion_) {
        clearCaches();
        dataVersion_ = version;
    }
    // Only four caches are counted; the other three are cleared with them.
    if (pathCache_.size() + childIdCache_.size() + valuesCache_.size() + oneValueCache_.size() > kCacheLimit)
        clearCaches();
}

// An unknown root name gives 0, the parent of the roots, which matches no key row, so checkAlive
// on it gives ERROR_KEY_DELETED.
std::int64_t SqliteHive::rootId(std::string_view rootName) const
{
    const std::string fold = foldName(rootName);
    for (const auto& [name, id] : roots_) {
        if (name == fold)
            return id;
    }
    return 0;
}

// deletePath uses this to refuse removing a root key.
bool SqliteHive::isRoot(std::int64_t key) const
{
    return std::any_of(roots_.begin(), roots_.end(), [key](const auto& root) { return root.second == key; });
}

// parent is taken by value, so lookup can pass the same variable as parent and out; out is written
// only on success.
LONG SqliteHive::findChild(std::int64_t parent, const std::string& fold, std::int64_t& out)
{
    sqlite::ResetOnExit resetter(findChildStmt_);
    findChildStmt_.bind(1, parent);
    findChildStmt_.bindText(2, fold);
    const int rc = findChildStmt_.step();
    if (rc == SQLITE_ROW) {
        out = findChildStmt_.columnInt(0);
        return ERROR_SUCCESS;
    }
    return rc == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : fail(rc);
}

// A key once found stays in aliveCache_ until the caches are cleared; refresh runs first so
// another connection's deletion clears it. A missing key gives ERROR_KEY_DELETED, the answer for a
// handle whose key is gone.
LONG SqliteHive::checkAlive(std::int64_t key)
{
    refresh();
    if (aliveCache_.count(key))
        return ERROR_SUCCESS;
    sqlite::ResetOnExit resetter(aliveStmt_);
    aliveStmt_.bind(1, key);
    const int rc = aliveStmt_.step();
    if (rc == SQLITE_ROW) {
        aliveCache_.insert(key);
        return ERROR_SUCCESS;
    }
    return rc == SQLITE_DONE ? ERROR_KEY_DELETED : fail(rc);
}

// levels must be consecutive pieces of one backslash-separated path, since the span from the first
// to the end of the last is folded as one string. Example: base 5 with "Software" and "Orv" gives
// "5\SOFTWARE\ORV"; the walk looks up "SOFTWARE" under 5 and caches it as "5\SOFTWARE", say id 12,
// then "ORV" as "12\ORV". Children found stay cached even when a later level is missing; only a
// complete path enters pathCache_. Empty levels give "5" and return base.
LONG SqliteHive::lookup(std::int64_t base, const Levels& levels, std::int64_t& out, std::string& cacheKey)
{
    // Folding keeps backslashes, so the whole path is folded in one go.
    cacheKey = std::to_string(base);
    if (!levels.empty()) {
        const char* begin = levels.front().data();
        const char* end = levels.back().data() + levels.back().size();
        cacheKey += '\\';
        appendFolded(cacheKey, std::string_view(begin, static_cast<std::size_t>(end - begin)));
    }
    if (const auto it = pathCache_.find(cacheKey); it != pathCache_.end()) {
        out = it->second;
        return ERROR_SUCCESS;
    }
    std::int64_t current = base;
    std::size_t pos = cacheKey.find('\\');
    while (pos != std::string::npos) {
        const std::size_t next = cacheKey.find('\\', pos + 1);
        const std::string fold = cacheKey.substr(pos + 1, next == std::string::npos ? std::string::npos : next - pos - 1);
        std::string childKey = std::to_string(current) + '\\' + fold;
        if (const auto it = childIdCache_.find(childKey); it != childIdCache_.end()) {
            current = it->second;
        } else {
            if (const LONG status = findChild(current, fold, current); status != ERROR_SUCCESS)
                return status;
            childIdCache_.emplace(std::move(childKey), current);
        }
        pos = next;
    }
    pathCache_.emplace(cacheKey, current);
    out = current;
    return ERROR_SUCCESS;
}

// The base is checked first so a deleted base reports ERROR_KEY_DELETED rather than a missing
// child.
LONG SqliteHive::openPath(std::int64_t base, const Levels& levels, std::int64_t& out)
{
    if (const LONG status = checkAlive(base); status != ERROR_SUCCESS)
        return status;
    std::string cacheKey;
    return lookup(base, levels, out, cacheKey);
}

// Names are checked for length before anything is read or locked; a path that already exists
// returns without a transaction, with created false.
LONG SqliteHive::createPath(std::int64_t base, const Levels& levels, std::int64_t& out, bool& created)
{
    created = false;
    for (std::string_view level : levels) {
        if (registryNameLength(level) > REG_MAX_KEY_NAME)
            return ERROR_INVALID_PARAMETER;
    }
    if (const LONG status = checkAlive(base); status != ERROR_SUCCESS)
        return status;
    std::string cacheKey;
    if (lookup(base, levels, out, cacheKey) == ERROR_SUCCESS)
        return ERROR_SUCCESS;

    WriteScope scope(*this);
    if (scope.status() != ERROR_SUCCESS)
        return scope.status();
    // Checked again under the write lock, since another connection may have deleted base after the
    // first check; the loop below asks the database rather than the caches for the same reason.
    if (const LONG status = checkAlive(base); status != ERROR_SUCCESS)
        return status;
    std::int64_t current = base;
    std::vector<std::int64_t> touched;
    std::vector<std::pair<std::string, std::int64_t>> createdKeys;
    for (std::string_view level : levels) {
        const std::string fold = foldName(level);
        std::int64_t child = 0;
        const LONG status = findChild(current, fold, child);
        if (status == ERROR_FILE_NOT_FOUND) {
            sqlite::ResetOnExit resetter(insertKeyStmt_);
            insertKeyStmt_.bind(1, current);
            insertKeyStmt_.bindText(2, level);
            insertKeyStmt_.bindText(3, fold);
            const int rc = insertKeyStmt_.step();
            // An early return leaves the scope to roll back every key inserted so far.
            if (rc != SQLITE_DONE)
                return fail(rc);
            child = sqlite3_last_insert_rowid(db_.handle());
            touched.push_back(current);
            createdKeys.emplace_back(std::to_string(current) + '\\' + fold, child);
            created = true;
        } else if (status != ERROR_SUCCESS) {
            return status;
        }
        current = child;
    }
    if (const LONG status = scope.commit(); status != ERROR_SUCCESS)
        return status;
    // After the commit the parents' cached child lists lack the new keys, so they are dropped,
    // while the new ids join the child and alive caches.
    for (std::int64_t parent : touched)
        childrenCache_.erase(parent);
    for (auto& [childKey, id] : createdKeys) {
        childIdCache_[std::move(childKey)] = id;
        aliveCache_.insert(id);
    }
    pathCache_[cacheKey] = current;
    out = current;
    return ERROR_SUCCESS;
}

// LIMIT 1 stops at the first child; no row means no subkeys.
LONG SqliteHive::hasChildren(std::int64_t key, bool& result)
{
    sqlite::ResetOnExit resetter(anyChildStmt_);
    anyChildStmt_.bind(1, key);
    const int rc = anyChildStmt_.step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return fail(rc);
    result = rc == SQLITE_ROW;
    return ERROR_SUCCESS;
}

LONG SqliteHive::deletePath(std::int64_t base, const Levels& levels, bool wholeTree)
{
    if (const LONG status = checkAlive(base); status != ERROR_SUCCESS)
        return status;
    std::int64_t target = 0;
    std::string cacheKey;
    if (const LONG status = lookup(base, levels, target, cacheKey); status != ERROR_SUCCESS)
        return status;
    // Example: wholeTree with no levels empties base of its values and subkeys but keeps base,
    // which is how a root can be cleared; any other delete of a root is refused.
    const bool clearOnly = wholeTree && levels.empty();  // empty the key, keep it
    if (!clearOnly && isRoot(target))
        return ERROR_ACCESS_DENIED;

    WriteScope scope(*this);
    if (scope.status() != ERROR_SUCCESS)
        return scope.status();
    // A target deleted by another connection before the lock counts as already absent.
    if (const LONG status = checkAlive(target); status != ERROR_SUCCESS)
        return status == ERROR_KEY_DELETED ? ERROR_FILE_NOT_FOUND : status;
    int rc = SQLITE_DONE;
    // Values go first, then keys; ?2 is the target in the clearOnly case, keeping it, and 0
    // otherwise, excluding no key.
    if (wholeTree) {
        {
            sqlite::ResetOnExit resetter(deleteTreeValuesStmt_);
            deleteTreeValuesStmt_.bind(1, target);
            rc = deleteTreeValuesStmt_.step();
        }
        if (rc == SQLITE_DONE) {
            sqlite::ResetOnExit resetter(deleteTreeKeysStmt_);
            deleteTreeKeysStmt_.bind(1, target);
            deleteTreeKeysStmt_.bind(2, clearOnly ? target : 0);
            rc = deleteTreeKeysStmt_.step();
        }
    } else {
        bool children = false;
        if (const LONG status = hasChildren(target, children); status != ERROR_SUCCESS)
            return status;
        // A plain delete removes only a key without subkeys.
        if (children)
            return ERROR_ACCESS_DENIED;
        {
            sqlite::ResetOnExit resetter(deleteKeyValuesStmt_);
            deleteKeyValuesStmt_.bind(1, target);
            rc = deleteKeyValuesStmt_.step();
        }
        if (rc == SQLITE_DONE) {
            sqlite::ResetOnExit resetter(deleteKeyStmt_);
            deleteKeyStmt_.bind(1, target);
            rc = deleteKeyStmt_.step();
        }
    }
    if (rc != SQLITE_DONE)
        return fail(rc);
    if (const LONG status = scope.commit(); status != ERROR_SUCCESS)
        return status;
    // So many ids may be gone that every cache is dropped rather than edited.
    clearCaches();
    return ERROR_SUCCESS;
}

// Subkeys come sorted by folded name. The returned list lives in childrenCache_ and stays valid
// until that entry is erased or the caches are cleared; each child's parent and position go into
// siblings_ for blockFrom.
const std::vector<SqliteHive::Child>* SqliteHive::children(std::int64_t key, LONG& status)
{
    status = checkAlive(key);
    if (status != ERROR_SUCCESS)
        return nullptr;
    if (const auto it = childrenCache_.find(key); it != childrenCache_.end())
        return &it->second;
    std::vector<Child> list;
    sqlite::ResetOnExit resetter(childrenStmt_);
    childrenStmt_.bind(1, key);
    int rc;
    const std::string prefix = std::to_string(key) + '\\';
    while ((rc = childrenStmt_.step()) == SQLITE_ROW) {
        const std::int64_t id = childrenStmt_.columnInt(0);
        siblings_[id] = Sibling{key, list.size()};
        childIdCache_[prefix + childrenStmt_.columnText(2)] = id;
        aliveCache_.insert(id);
        list.push_back(Child{childrenStmt_.columnText(1), id});
    }
    if (rc != SQLITE_DONE) {
        status = fail(rc);
        return nullptr;
    }
    return &childrenCache_.emplace(key, std::move(list)).first->second;
}

// Reads the values of key, and of the siblings that follow it in the
// enumeration when its parent's subkeys are being walked.
// key and the keys that follow it in its parent's enumeration whose values
// are not cached yet, up to a block; key alone when no enumeration is cached.
std::vector<std::int64_t> SqliteHive::blockFrom(std::int64_t key) const
{
    // Example: a cached listing A(10), B(11), C(12) with B's values already cached, asked for A,
    // gives 10 and 12, at most kValuesBlock ids; a key that never appeared in a listing yields
    // just itself.
    std::vector<std::int64_t> keys{key};
    if (const auto sibling = siblings_.find(key); sibling != siblings_.end()) {
        const auto parent = childrenCache_.find(sibling->second.parent);
        if (parent != childrenCache_.end()) {
            const std::vector<Child>& list = parent->second;
            for (std::size_t i = sibling->second.index + 1; i < list.size() && keys.size() < kValuesBlock; ++i) {
                if (!valuesCache_.count(list[i].id))
                    keys.push_back(list[i].id);
            }
        }
    }
    return keys;
}

// Reads one value (by folded name) of key and of the block that follows it.
LONG SqliteHive::loadValueOfBlock(std::int64_t key, const std::string& fold)
{
    // Every key of the block is first recorded as lacking the value, so a key without a matching
    // row is remembered as not found; rows then fill in the keys that have it. On failure the
    // whole block is forgotten.
    const std::vector<std::int64_t> keys = blockFrom(key);
    sqlite::ResetOnExit resetter(oneValueBlockStmt_);
    for (int i = 0; i < kValuesBlock; ++i)
        oneValueBlockStmt_.bind(i + 1, i < static_cast<int>(keys.size()) ? keys[static_cast<std::size_t>(i)] : -1);
    oneValueBlockStmt_.bindText(kValuesBlock + 1, fold);
    for (std::int64_t id : keys)
        oneValueCache_[id] = OneValue{fold, false, 0, {}};
    int rc;
    while ((rc = oneValueBlockStmt_.step()) == SQLITE_ROW) {
        OneValue& value = oneValueCache_[oneValueBlockStmt_.columnInt(0)];
        value.found = true;
        value.type = static_cast<DWORD>(oneValueBlockStmt_.columnInt(1));
        value.data = oneValueBlockStmt_.columnBlob(2);
    }
    if (rc != SQLITE_DONE) {
        for (std::int64_t id : keys)
            oneValueCache_.erase(id);
        return fail(rc);
    }
    return ERROR_SUCCESS;
}

LONG SqliteHive::loadValues(std::int64_t key)
{
    // Each key of the block starts with an empty list and loses its single-value entry, which the
    // full list supersedes; a key without rows thus caches as having no values.
    const std::vector<std::int64_t> keys = blockFrom(key);
    sqlite::ResetOnExit resetter(valuesBlockStmt_);
    for (int i = 0; i < kValuesBlock; ++i)
        valuesBlockStmt_.bind(i + 1, i < static_cast<int>(keys.size()) ? keys[static_cast<std::size_t>(i)] : -1);
    std::vector<std::vector<Value>*> lists;
    lists.reserve(keys.size());
    for (std::int64_t id : keys) {
        auto& list = valuesCache_[id];
        list.clear();
        lists.push_back(&list);
        oneValueCache_.erase(id);
    }
    // Rows arrive grouped by key, in primary-key order.
    std::int64_t current = -1;
    std::vector<Value>* list = nullptr;
    int rc;
    while ((rc = valuesBlockStmt_.step()) == SQLITE_ROW) {
        const std::int64_t owner = valuesBlockStmt_.columnInt(0);
        if (owner != current) {
            current = owner;
            list = &valuesCache_[owner];
        }
        list->push_back(Value{valuesBlockStmt_.columnText(1), static_cast<DWORD>(valuesBlockStmt_.columnInt(2)),
                              valuesBlockStmt_.columnBlob(3), valuesBlockStmt_.columnInt(4)});
    }
    if (rc != SQLITE_DONE) {
        for (std::int64_t id : keys)
            valuesCache_.erase(id);
        return fail(rc);
    }
    // Primary-key order sorts a key's values by folded name; sorting by seq restores creation
    // order, which valueAt enumerates.
    for (std::vector<Value>* loaded : lists)
        std::sort(loaded->begin(), loaded->end(), [](const Value& a, const Value& b) { return a.seq < b.seq; });
    return ERROR_SUCCESS;
}

const std::vector<SqliteHive::Value>* SqliteHive::values(std::int64_t key, LONG& status)
{
    status = checkAlive(key);
    return status == ERROR_SUCCESS ? valuesOfLiveKey(key, status) : nullptr;
}

// For callers that have already checked the key; an uncached key loads its values together with
// the block that follows it.
const std::vector<SqliteHive::Value>* SqliteHive::valuesOfLiveKey(std::int64_t key, LONG& status)
{
    auto it = valuesCache_.find(key);
    if (it == valuesCache_.end()) {
        status = loadValues(key);
        if (status != ERROR_SUCCESS)
            return nullptr;
        it = valuesCache_.find(key);
    }
    return &it->second;
}

LONG SqliteHive::subKeyAt(std::int64_t key, DWORD index, std::string& name)
{
    LONG status = ERROR_SUCCESS;
    const auto* names = children(key, status);
    if (!names)
        return status;
    // Past the end gives ERROR_NO_MORE_ITEMS, which ends an enumeration.
    if (index >= names->size())
        return ERROR_NO_MORE_ITEMS;
    name = (*names)[index].name;
    return ERROR_SUCCESS;
}

// Needs both the child list and the values, either of which may be loaded here; lengths are byte
// counts of the stored strings.
LONG SqliteHive::info(std::int64_t key, KeyInfo& result)
{
    LONG status = ERROR_SUCCESS;
    const auto* names = children(key, status);
    if (!names)
        return status;
    const auto* list = values(key, status);
    if (!list)
        return status;
    result = KeyInfo{};
    result.subKeys = static_cast<DWORD>(names->size());
    for (const Child& child : *names)
        result.maxSubKeyLen = std::max<DWORD>(result.maxSubKeyLen, static_cast<DWORD>(child.name.size()));
    result.values = static_cast<DWORD>(list->size());
    for (const Value& value : *list) {
        result.maxValueNameLen = std::max<DWORD>(result.maxValueNameLen, static_cast<DWORD>(value.name.size()));
        result.maxValueLen = std::max<DWORD>(result.maxValueLen, static_cast<DWORD>(value.data.size()));
    }
    return ERROR_SUCCESS;
}

LONG SqliteHive::getValue(std::int64_t key, std::string_view name, DWORD& type, std::string& data)
{
    LONG status = checkAlive(key);
    if (status != ERROR_SUCCESS)
        return status;
    const std::string fold = foldName(name);
    // While the keys of an enumeration are asked for one and the same value,
    // only that value is read; a second name for a key reads all its values.
    if (!valuesCache_.count(key)) {
        auto one = oneValueCache_.find(key);
        if (one == oneValueCache_.end() && siblings_.count(key)) {
            if (const LONG loaded = loadValueOfBlock(key, fold); loaded != ERROR_SUCCESS)
                return loaded;
            one = oneValueCache_.find(key);
        }
        if (one != oneValueCache_.end() && one->second.fold == fold) {
            // A cached miss answers without reading again.
            if (!one->second.found)
                return ERROR_FILE_NOT_FOUND;
            type = one->second.type;
            data = one->second.data;
            return ERROR_SUCCESS;
        }
    }
    const auto* list = valuesOfLiveKey(key, status);
    if (!list)
        return status;
    for (const Value& value : *list) {
        if (sameFoldedName(value.name, fold)) {
            type = value.type;
            data = value.data;
            return ERROR_SUCCESS;
        }
    }
    return ERROR_FILE_NOT_FOUND;
}

LONG SqliteHive::valueAt(std::int64_t key, DWORD index, std::string& name, DWORD& type, std::string& data)
{
    LONG status = ERROR_SUCCESS;
    const auto* list = values(key, status);
    if (!list)
        return status;
    if (index >= list->size())
        return ERROR_NO_MORE_ITEMS;
    // The index counts in creation order, since the list is sorted by seq.
    const Value& value = (*list)[index];
    name = value.name;
    type = value.type;
    data = value.data;
    return ERROR_SUCCESS;
}

// Runs change, which returns a status, as one transaction on the values of
// a live key; the key's cached values are dropped once it has committed.
template <typename Change>
LONG SqliteHive::changeValues(std::int64_t key, Change&& change)
{
    // The key is checked before and again after the write lock is taken; an early return or failed
    // commit leaves the scope to roll back. Only this key's value caches are dropped, since its
    // child lists and ids are unchanged.
    if (const LONG status = checkAlive(key); status != ERROR_SUCCESS)
        return status;
    WriteScope scope(*this);
    if (scope.status() != ERROR_SUCCESS)
        return scope.status();
    if (const LONG status = checkAlive(key); status != ERROR_SUCCESS)
        return status;
    if (const LONG status = change(); status != ERROR_SUCCESS)
        return status;
    if (const LONG status = scope.commit(); status != ERROR_SUCCESS)
        return status;
    valuesCache_.erase(key);
    oneValueCache_.erase(key);
    return ERROR_SUCCESS;
}

LONG SqliteHive::setValue(std::int64_t key, std::string_view name, DWORD type, std::string_view data)
{
    // The length is checked before any transaction starts.
    if (registryNameLength(name) > REG_MAX_VALUE_NAME)
        return ERROR_INVALID_PARAMETER;
    return changeValues(key, [&] {
        sqlite::ResetOnExit resetter(upsertValueStmt_);
        upsertValueStmt_.bind(1, key);
        upsertValueStmt_.bindText(2, foldName(name));
        upsertValueStmt_.bindText(3, name);
        upsertValueStmt_.bind(4, static_cast<std::int64_t>(type));
        upsertValueStmt_.bindBlob(5, data);
        const int rc = upsertValueStmt_.step();
        return rc == SQLITE_DONE ? ERROR_SUCCESS : fail(rc);
    });
}

LONG SqliteHive::deleteValue(std::int64_t key, std::string_view name)
{
    return changeValues(key, [&] {
        sqlite::ResetOnExit resetter(deleteValueStmt_);
        deleteValueStmt_.bind(1, key);
        deleteValueStmt_.bindText(2, foldName(name));
        const int rc = deleteValueStmt_.step();
        if (rc != SQLITE_DONE)
            return fail(rc);
        // No row removed means the value did not exist; that status aborts the scope, which rolls
        // back the empty transaction.
        return sqlite3_changes(db_.handle()) == 0 ? ERROR_FILE_NOT_FOUND : ERROR_SUCCESS;
    });
}

// Opens an outer transaction that later WriteScopes join, so their changes commit together; on a
// read-only store it does nothing and reports success. refresh runs before inTransaction_ is set,
// since it returns at once inside a transaction.
LONG SqliteHive::begin()
{
    if (!writable_ || inTransaction_)
        return ERROR_SUCCESS;  // writes to a read-only file are refused one by one
    const int rc = beginStmt_.step();
    beginStmt_.reset();
    if (rc != SQLITE_DONE)
        return fail(rc);
    refresh();
    inTransaction_ = true;
    return ERROR_SUCCESS;
}

LONG SqliteHive::commit()
{
    if (!inTransaction_)
        return ERROR_SUCCESS;
    const int rc = commitStmt_.step();
    commitStmt_.reset();
    // A failed commit rolls back, so the outer transaction is over either way.
    if (rc != SQLITE_DONE) {
        rollback();
        return fail(rc);
    }
    inTransaction_ = false;
    return ERROR_SUCCESS;
}

// Caches are cleared because scopes inside the outer transaction update them after their own
// commit, which does nothing there, so they may hold keys this rollback removes.
void SqliteHive::rollback()
{
    if (!inTransaction_)
        return;
    rollbackStmt_.step();
    rollbackStmt_.reset();
    inTransaction_ = false;
    clearCaches();
}

}  // namespace orv::platform
