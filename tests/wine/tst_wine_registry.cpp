// The registry calls over a Wine prefix's files: the same Windows rules as
// the program's own store, the roots and links of a prefix, the uninstall
// key as Wine's uninstaller sees it, and how changes reach the files: all
// at once, keeping what did not change, never behind a running server.
#include "regapi/CurrentRegistry.h"
#include "regapi/RegistryApi.h"
#include "regapi/RegistryBulk.h"
#include "support/Files.h"
#include "support/MessageRecorder.h"
#include "support/RegistryFixtures.h"
#include "support/ScopedEnv.h"
#include "support/TempWinePrefix.h"
#include "wine/WineImportScript.h"
#include "wine/WineRegistry.h"
#include "wine/WineServer.h"

#include <QtTest>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace orv::test;

namespace {

// The 32-bit view's own path. Tests use it to reach an entry where it lives, not through the
// merged key that kUninstall names.
const QString kUninstall32 = QStringLiteral("SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall");

// Reads a test input from the ORV_WINE_DATA folder as raw bytes; the name is appended after a
// slash.
QByteArray data(const char* name) { return readFile(QStringLiteral(ORV_WINE_DATA "/") + name); }

// A prefix with programs in each of the places Wine's uninstaller looks,
// and entries it leaves out.
const QByteArray kPrograms = data("programs-machine.txt");
// User-file text. It is always passed with kPrograms, as the second TempWinePrefix argument, so
// per-user entries join the merged list.
const QByteArray kUserPrograms = data("programs-user.txt");


// Returns the machine file as UTF-8 text so that checks can search it with QString literals.
QString machine(const TempWinePrefix& prefix) { return QString::fromUtf8(prefix.machineText()); }

// Only the inode is compared. A file replaced by renaming a new one over it gets a new inode,
// while a file rewritten in place keeps its inode, so equality tells the two cases apart.
struct FileIdentity {
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
// The stat result is not checked. On failure the zero-initialised struct gives inode 0.
FileIdentity identity(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return {st.st_ino};
}

// A process that holds a write lock on a file as a running Wine server
// holds its lock, until the object goes.
class LockHolder {
public:
    // Two pipes are used. "ready" carries one status byte from child to parent; "release" is never
    // written, and the child waits on it for end-of-file. If a pipe cannot be made, the object
    // stays with pid -1 and held() false.
    explicit LockHolder(const QString& file)
    {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            return;
        // Encoded before fork so that the child only calls plain system functions on prepared
        // bytes.
        const QByteArray path = QFile::encodeName(file);
        // The lock is taken in a forked child because fcntl record locks belong to a process. A
        // lock held by the test process itself would not show up as someone else's when it checks.
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            const int fd = ::open(path.constData(), O_RDWR | O_CREAT, 0600);
            // Zeroed l_start and l_len with SEEK_SET make the lock cover the whole file, from
            // offset 0 to end.
            struct flock lock {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            // F_SETLK does not wait. '1' is sent only if both the open and the lock succeed; '0'
            // otherwise.
            const char ok = (fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0) ? '1' : '0';
            if (::write(ready[1], &ok, 1) != 1)
                ::_exit(1);
            char byte;
            // read() blocks until the parent closes the write end, then returns 0. The child
            // exits, and the system drops its lock with the process.
            while (::read(release[0], &byte, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        // The parent keeps only the write end of "release"; closing it is what lets the child go.
        release_ = release[1];
        char ok = '0';
        // Blocks until the child reports, so held() is settled once the constructor returns. A
        // child that died before writing gives end-of-file and false.
        held_ = ::read(ready[0], &ok, 1) == 1 && ok == '1';
        ::close(ready[0]);
    }
    // Closing must come before waiting: the child only exits after it sees end-of-file, so waiting
    // first would hang forever.
    ~LockHolder()
    {
        if (release_ >= 0)
            ::close(release_);
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
    }
    // Whether the child managed to take the lock.
    bool held() const { return held_; }
    // The child's id. Tests compare it with the pid the server lookup reports.
    pid_t pid() const { return pid_; }

private:
    // Stays -1 when the pipes fail, so the destructor waits for nothing.
    pid_t pid_ = -1;
    // Write end of the release pipe; -1 when there is nothing to close.
    int release_ = -1;
    // False until the child sends '1'.
    bool held_ = false;
};

// Whether another process finds a write lock on file.
bool lockedForOthers(const QString& file)
{
    // Encoded before fork for the same reason as in LockHolder.
    const QByteArray path = QFile::encodeName(file);
    // The query runs in a child because F_GETLK never reports the asking process's own locks. The
    // child counts as another process, so locks held by this test process do show up.
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(path.constData(), O_RDONLY);
        // Asking about a whole-file write lock reports any lock, read or write, that would
        // conflict with it.
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        ::_exit(fd >= 0 && ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK ? 1 : 0);
    }
    // Zero, so a child that was not reaped normally reads as "not locked".
    int status = 0;
    ::waitpid(child, &status, 0);
    // Only a normal exit with status 1 means a lock was found. A failed open exits 0 and so counts
    // as unlocked.
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

// Sets up the server folder of a prefix the way Wine packaged with private
// temporary folders does: the prefix's "wineserver" file names a folder
// below $TMPDIR, which holds server-<device>-<inode>/lock.
QString makeServerLock(const QString& prefix, const QString& tmp)
{
    // Device and inode of the prefix folder go into the server folder name below.
    struct stat st {};
    ::stat(QFile::encodeName(prefix).constData(), &st);
    // Both numbers are lower-case hex without padding; device 0x803 and inode 0x1a2b give
    // "wine-Test01/server-803-1a2b".
    const QString folder = QStringLiteral("wine-Test01/server-%1-%2").arg(qulonglong(st.st_dev), 0, 16).arg(qulonglong(st.st_ino), 0, 16);
    // The prefix's "wineserver" file holds only the folder name, which is taken as relative to the
    // temporary folder. An empty string is returned on any failure, and callers check for it.
    if (!QDir(tmp).mkpath(folder) || !writeFile(QDir(prefix).filePath("wineserver"), "wine-Test01"))
        return {};
    // The lock file is created empty; LockHolder later opens this same path.
    const QString lock = QDir(tmp).filePath(folder + "/lock");
    // Returns the lock path, or empty if it could not be written.
    return writeFile(lock, {}) ? lock : QString();
}

// A writer of this program at work in another process: it holds its new
// file "<file>.orvintale-<pid>.tmp" (and its lock) until the object goes.
class WriterAtWork {
public:
    // Same pipe handshake as LockHolder. Here the child creates the temporary file itself and
    // holds an flock() lock, a different kind from the fcntl lock LockHolder takes.
    explicit WriterAtWork(const QString& file)
    {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            return;
        // The target file name; the temporary name is built from it in the child.
        const QByteArray base = QFile::encodeName(file);
        // The child's own pid goes into the temporary name, as a writer's file carries its
        // writer's id.
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            // Uses getpid() in the child. The parent derives the same name from pid_ below.
            const QByteArray temp = base + ".orvintale-" + QByteArray::number(::getpid()) + ".tmp";
            // O_EXCL fails if the name already exists, so the child never takes over another file.
            const int fd = ::open(temp.constData(), O_RDWR | O_CREAT | O_EXCL, 0600);
            // The exclusive flock marks the file as still in use by a live writer.
            const char ok = (fd >= 0 && ::flock(fd, LOCK_EX) == 0) ? '1' : '0';
            if (::write(ready[1], &ok, 1) != 1)
                ::_exit(1);
            char byte;
            // Waits until the parent closes its end of the release pipe.
            while (::read(release[0], &byte, 1) > 0) {
            }
            ::unlink(temp.constData());
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        // Closing this end in the destructor ends the child.
        release_ = release[1];
        char ok = '0';
        // The child reports once the file exists and is locked. Until then the parent does not go
        // on.
        working_ = ::read(ready[0], &ok, 1) == 1 && ok == '1';
        ::close(ready[0]);
        // Built from the parent's view of the child's id; it names the same file the child
        // created.
        temp_ = file + QStringLiteral(".orvintale-%1.tmp").arg(pid_);
    }
    // Close before waitpid, for the same reason as in LockHolder.
    ~WriterAtWork()
    {
        if (release_ >= 0)
            ::close(release_);
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
    }
    // True once the child has created and locked its file.
    bool working() const { return working_; }
    // Full path of the child's temporary file, so tests can check that it survives.
    const QString& temp() const { return temp_; }

private:
    // -1 when the pipes could not be made.
    pid_t pid_ = -1;
    int release_ = -1;
    bool working_ = false;
    // Empty when the constructor returned early.
    QString temp_;
};

// The id of a process that has ended (and whose id no process has now).
pid_t endedProcess()
{
    // The child exits at once, and waitpid reaps it, so its id is freed.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // kill(pid, 0) only tests whether the process exists. If the id has already been reused, 0 is
    // returned instead, and callers require a value above 0.
    return ::kill(child, 0) != 0 ? child : 0;
}

// Skips two leading bytes and reads the rest as UTF-16 units in host byte order. For example, 10
// bytes give (10 - 2) / 2 = 4 units, and an odd trailing byte is dropped.
QString utf16Text(const QByteArray& le)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(le.constData() + 2), (le.size() - 2) / 2);
}

}  // namespace

// Each test builds its own temporary prefix and works through the registry calls.
class WineRegistryTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test, even a failed one. It resets the replace hook so a lambda that
    // captures a destroyed test's locals is never called later.
    void cleanup() { orv::wine::setWineReplaceHook(nullptr); }

    // Key names are checked: case-insensitive lookup, Wine's enumeration order, and exact round
    // trips of every value type.
    void namesOrderAndTypesFollowTheRegistryRules()
    {
        TempWinePrefix prefix;
        QVERIFY(prefix.ok());
        // The key is created once under "b".
        QVERIFY(createKey(HKEY_LOCAL_MACHINE, "Software\\Names\\b"));
        // The path differs only by case, so it reaches the existing "b" and adds "deeper" beneath
        // it.
        QVERIFY(createKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\NAMES\\B\\deeper"));  // the same "b"
        for (const char* name : {"_x", "Z", "a", "B2", "10", "9", "\xC3\x84rger"})
            QVERIFY(createKey(HKEY_LOCAL_MACHINE, QByteArray("Software\\Names\\") + name));
        // Names are compared in lower case, character by character, not as numbers: '1' (0x31) <
        // '9' (0x39) < '_' (0x5F) < 'a' (0x61). "b" precedes "b2" as its prefix, and the name
        // whose first unit is above 0x7F comes last.
        QCOMPARE(subKeyNames(HKEY_LOCAL_MACHINE, "software\\names"),
                 QStringList({"10", "9", "_x", "a", "b", "B2", "Z", QString::fromUtf8("\xC3\x84rger")}));  // as Wine orders them
        // The other case form of the non-ASCII first letter finds the key, so case folding goes
        // beyond ASCII.
        QVERIFY(keyExists(HKEY_LOCAL_MACHINE, "software\\names\\\xC3\xA4RGER"));

        // Every type and its bytes come back exactly; text in any language.
        const QList<TypedData> values = {
            {REG_SZ, QByteArray("Gr\xC3\xB6\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC\0", 13)},
            {REG_SZ, QByteArray("no terminating NUL")},
            {REG_EXPAND_SZ, QByteArray("%ProgramFiles%\\x\0", 17)},
            {REG_MULTI_SZ, QByteArray("one\0two\0\0", 9)},
            {REG_DWORD, QByteArray("\x01\0\0\0", 4)},
            {REG_DWORD, QByteArray("\x07\0", 2)},
            {REG_BINARY, QByteArray("\0\xFF\x10", 3)},
            {REG_BINARY, QByteArray()},
            {REG_QWORD, QByteArray("12345678")},
            {0x7FFF0001u, QByteArray("\x10\x20", 2)},
        };
        // Values are stored as v0 to v9. The list includes a REG_SZ without a terminating NUL, a
        // 2-byte DWORD, an empty binary value and an unknown type number; each must come back with
        // exactly the same type and bytes.
        for (int i = 0; i < values.size(); ++i)
            QVERIFY(setRaw(HKEY_LOCAL_MACHINE, "Software\\Names\\b", QByteArray("v") + QByteArray::number(i),
                           values[i].type, values[i].data));
        // Reopening drops what the registry held in memory, so the reads that follow come from the
        // files alone.
        QVERIFY(useWinePrefixAgain(prefix));  // what was written is what is read from the files
        // Key and value names are given in other cases ("SOFTWARE\\names\\B", "V0"), so both are
        // looked up without regard to case.
        for (int i = 0; i < values.size(); ++i)
            QCOMPARE(readRaw(HKEY_LOCAL_MACHINE, "SOFTWARE\\names\\B", QByteArray("V") + QByteArray::number(i)),
                     std::optional<TypedData>(values[i]));
    }

    // Checks that each failure gives the status code the Windows registry calls use.
    void statusesAreTheRegistrysOwn()
    {
        TempWinePrefix prefix;
        QVERIFY(prefix.ok());
        QVERIFY(createKey(HKEY_LOCAL_MACHINE, "Del\\Parent\\Child"));
        // RegDeleteKey does not delete subtrees: a key that still has a subkey is refused.
        QCOMPARE(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Del\\Parent"), ERROR_ACCESS_DENIED);
        QCOMPARE(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Del\\Missing"), ERROR_FILE_NOT_FOUND);
        // Opened before the key is deleted, so the handle outlives its key.
        HKEY child = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Del\\Parent\\Child", 0, KEY_ALL_ACCESS, &child), ERROR_SUCCESS);
        QCOMPARE(RegDeleteValueA(child, "nothing"), ERROR_FILE_NOT_FOUND);
        QCOMPARE(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Del\\Parent\\Child"), ERROR_SUCCESS);
        DWORD size = 0;
        // Calls on a handle to a deleted key fail with ERROR_KEY_DELETED, not with not-found.
        QCOMPARE(RegQueryValueExA(child, "x", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
        QCOMPARE(RegSetValueExA(child, "x", 0, REG_SZ, reinterpret_cast<const BYTE*>("y"), 2), ERROR_KEY_DELETED);
        // Closing such a handle still succeeds.
        QCOMPARE(RegCloseKey(child), ERROR_SUCCESS);
        // An empty subkey names the root itself, and deleting a root is refused.
        QCOMPARE(RegDeleteKeyA(HKEY_LOCAL_MACHINE, ""), ERROR_ACCESS_DENIED);
        QCOMPARE(RegDeleteKeyA(HKEY_CLASSES_ROOT, ""), ERROR_ACCESS_DENIED);
        HKEY key = 0;
        // A single name of 256 characters is rejected when a key is created.
        QCOMPARE(RegCreateKeyA(HKEY_LOCAL_MACHINE, QByteArray(256, 'k').constData(), &key), ERROR_INVALID_PARAMETER);
        // An empty component between two backslashes is invalid on create.
        QCOMPARE(RegCreateKeyA(HKEY_LOCAL_MACHINE, "a\\\\b", &key), ERROR_INVALID_PARAMETER);
        // The same empty component on open gives not-found instead.
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Del\\\\Parent", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
        QVERIFY(createKey(HKEY_LOCAL_MACHINE, "Tree\\a\\b\\c"));
        // RegDeleteTree takes the name case-insensitively and removes the key with all its
        // subkeys.
        QCOMPARE(RegDeleteTreeA(HKEY_LOCAL_MACHINE, "tree"), ERROR_SUCCESS);
        QVERIFY(!keyExists(HKEY_LOCAL_MACHINE, "Tree"));
        // The deleted subtree is also gone from the machine file, not only from memory.
        QVERIFY(!machine(prefix).contains("Tree"));
        // Writing to a new hive directly under HKEY_USERS fails.
        QVERIFY(!setString(HKEY_USERS, "NewHive", "v", "x"));  // HKEY_USERS holds the prefix's users only
    }

    // A new value takes its place in Wine's order (by name, in lower
    // case), a rewritten one keeps its place and name; a file whose values
    // stand in another order is enumerated in its order.
    void valuesStandInTheFilesOrder()
    {
        // The machine file lists the values in the order zeta, Alpha, mid, which is not sorted.
        TempWinePrefix prefix("\n[Software\\\\App] 1797240000\n#time=1dd8bac54e55428\n\"zeta\"=\"1\"\n\"Alpha\"=\"2\"\n"
                              "\"mid\"=\"3\"\n");
        QVERIFY(prefix.ok());
        // Reads the names again on each call, so every check sees the current state.
        auto names = [] {
            QStringList list;
            for (const RawValue& value : valuesOf(HKEY_LOCAL_MACHINE, "Software\\App"))
                list << value.name;
            return list;
        };
        // Enumeration follows the file's order rather than sorting it.
        QCOMPARE(names(), QStringList({"zeta", "Alpha", "mid"}));
        // Rewriting "ALPHA" keeps the stored name "Alpha" and its place.
        QVERIFY(setString(HKEY_LOCAL_MACHINE, "Software\\App", "ALPHA", "rewritten"));
        QVERIFY(setString(HKEY_LOCAL_MACHINE, "Software\\App", "beta", "new"));
        QVERIFY(setString(HKEY_LOCAL_MACHINE, "Software\\App", "_under", "new"));
        // This result matches putting each new name before the first existing name that sorts
        // after it in lower case. "_under" and "beta" both come before "zeta".
        QCOMPARE(names(), QStringList({"_under", "beta", "zeta", "Alpha", "mid"}));
        QCOMPARE(readString(HKEY_LOCAL_MACHINE, "Software\\App", "alpha"), std::optional<QString>("rewritten"));

        // Starts from an empty key, so insertion order alone decides the result.
        QVERIFY(createKey(HKEY_LOCAL_MACHINE, "Software\\Sorted"));
        for (const char* name : {"b", "C", "_x", "a"})
            QVERIFY(setDword(HKEY_LOCAL_MACHINE, "Software\\Sorted", name, 1));
        QStringList sorted;
        for (const RawValue& value : valuesOf(HKEY_LOCAL_MACHINE, "Software\\Sorted"))
            sorted << value.name;
        // Sorted in lower case: '_' < 'a' < 'b' < 'c', so "C" ends up last.
        QCOMPARE(sorted, QStringList({"_x", "a", "b", "C"}));
    }

    void rootsOfAPrefix()
    {
        // The machine file comes from test data. The user file holds one Control Panel key with an
        // empty value.
        TempWinePrefix prefix(data("links-machine.txt"),
                              "\n[Control Panel\\\\Desktop] 1797240000\n#time=1dd8bac54e55428\n\"Wallpaper\"=\"\"\n");
        QVERIFY(prefix.ok());
        // The default value (empty name) of ".txt" is read through HKEY_CLASSES_ROOT.
        QCOMPARE(readString(HKEY_CLASSES_ROOT, ".txt", ""), std::optional<QString>("txtfile"));
        QVERIFY(keyExists(HKEY_CURRENT_USER, "Control Panel\\Desktop"));
        // The user file's keys appear under HKEY_CURRENT_USER only, never under
        // HKEY_LOCAL_MACHINE.
        QVERIFY(!keyExists(HKEY_LOCAL_MACHINE, "Control Panel"));
        // HKEY_USERS lists ".Default" and the prefix's user.
        QCOMPARE(subKeyNames(HKEY_USERS, ""), QStringList({".Default", "S-1-5-21-0-0-0-1000"}));
        // The same user key is also reachable through that user's own name.
        QVERIFY(keyExists(HKEY_USERS, "S-1-5-21-0-0-0-1000\\Control Panel\\Desktop"));
        // The 32-bit view of the classes is a link, followed as Wine does.
        QCOMPARE(readString(HKEY_LOCAL_MACHINE, "Software\\Wow6432Node\\Classes\\Interface\\"
                                                "{00000000-0000-0000-C000-000000000046}", ""),
                 std::optional<QString>("IUnknown"));
        // A write through HKEY_CURRENT_USER lands in the user file.
        QVERIFY(setString(HKEY_CURRENT_USER, "Software\\Policies", "v", "user file"));
        QVERIFY(prefix.userText().contains("[Software\\\\Policies] "));
        // The machine file stays unchanged.
        QVERIFY(!prefix.machineText().contains("Policies"));
    }

    // The uninstall key shows what Wine's uninstaller lists, from the three
    // places it looks; each entry is read and changed where it lives.
    void uninstallKeyMergesTheViews()
    {
        // Entries are spread over the machine file's two views and the user file.
        TempWinePrefix prefix(kPrograms, kUserPrograms);
        QVERIFY(prefix.ok());
        // The merged list is sorted and names each entry once. Entries the uninstaller leaves out,
        // such as "Runtime", are missing from it.
        QCOMPARE(subKeyNames(HKEY_LOCAL_MACHINE, kUninstall),
                 QStringList({"Both", "Game", "Native", "PerUser", "{11111111-2222-3333-4444-555555555555}"}));
        // A lower-case name finds the entry in its own view.
        QCOMPARE(readString(HKEY_LOCAL_MACHINE, kUninstall + "\\game", "Publisher"), std::optional<QString>("Some Studio"));
        // "Both" exists in two views; while the 64-bit copy exists, it is the one shown.
        QCOMPARE(readString(HKEY_LOCAL_MACHINE, kUninstall + "\\Both", "DisplayName"),
                 std::optional<QString>("Both, 64-bit copy"));
        QCOMPARE(readString(HKEY_LOCAL_MACHINE, kUninstall + "\\PerUser", "DisplayName"),
                 std::optional<QString>("Installed for this user"));
        // Left out of the list, still there by name.
        QCOMPARE(readString(HKEY_LOCAL_MACHINE, kUninstall + "\\Runtime", "DisplayName"),
                 std::optional<QString>("Runtime part"));
        // RegQueryInfoKey must count the merged list, 5 entries, not the subkeys of any single
        // view.
        DWORD subKeys = 0;
        HKEY key = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstall.toUtf8().constData(), 0, KEY_READ, &key), ERROR_SUCCESS);
        QCOMPARE(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr),
                 ERROR_SUCCESS);
        QCOMPARE(subKeys, DWORD(5));
        RegCloseKey(key);

        // Changes land in the key the entry lives in.
        QVERIFY(setString(HKEY_LOCAL_MACHINE, kUninstall + "\\Game", "DisplayName", "Renamed game"));
        // "Game" lives in the 32-bit view, so the change is written to the Wow6432Node block of
        // the machine file.
        QVERIFY(machine(prefix).contains("[Software\\\\Wow6432Node\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall"
                                         "\\\\Game] "));
        QCOMPARE(readString(HKEY_LOCAL_MACHINE, kUninstall32 + "\\Game", "DisplayName"),
                 std::optional<QString>("Renamed game"));
        QCOMPARE(RegDeleteKeyA(HKEY_LOCAL_MACHINE, (kUninstall + "\\Game").toUtf8().constData()), ERROR_SUCCESS);
        // After the delete, the name no longer appears anywhere in the machine file.
        QVERIFY(!machine(prefix).contains("Game"));
        // "PerUser" lives in the user file, so that is the file the delete changes.
        QCOMPARE(RegDeleteKeyA(HKEY_LOCAL_MACHINE, (kUninstall + "\\PerUser").toUtf8().constData()), ERROR_SUCCESS);
        QVERIFY(!prefix.userText().contains("PerUser"));
        // With the 64-bit copy gone, the 32-bit one of the same name shows.
        QCOMPARE(RegDeleteKeyA(HKEY_LOCAL_MACHINE, (kUninstall + "\\Both").toUtf8().constData()), ERROR_SUCCESS);
        QCOMPARE(readString(HKEY_LOCAL_MACHINE, kUninstall + "\\Both", "DisplayName"),
                 std::optional<QString>("Both, 32-bit copy"));
        // A new entry goes to the prefix's own view.
        QVERIFY(setString(HKEY_LOCAL_MACHINE, kUninstall + "\\Fresh", "DisplayName", "Fresh"));
        QVERIFY(setString(HKEY_LOCAL_MACHINE, kUninstall + "\\Fresh", "UninstallString", "x"));
        // The new entry is written under the plain 64-bit path.
        QVERIFY(machine(prefix).contains("[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Fresh] "));
        // The final list has "Game" and "PerUser" gone, "Both" still shown through its 32-bit
        // copy, and "Fresh" added.
        QCOMPARE(subKeyNames(HKEY_LOCAL_MACHINE, kUninstall),
                 QStringList({"Both", "Fresh", "Native", "{11111111-2222-3333-4444-555555555555}"}));
    }

    // The calls that read or write many items at once answer as the
    // one-item calls do, also on the merged uninstall key.
    void bulkCallsAnswerAsOneItemCalls_data()
    {
        // Rows are: the merged key, one real view, and a parent key that lies on the path to both.
        QTest::addColumn<QString>("key");
        QTest::newRow("merged uninstall key") << kUninstall;
        QTest::newRow("32-bit uninstall key") << kUninstall32;
        QTest::newRow("on the way to the uninstall key") << QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion");
    }
    void bulkCallsAnswerAsOneItemCalls()
    {
        QFETCH(QString, key);
        TempWinePrefix prefix(kPrograms, kUserPrograms);
        QVERIFY(prefix.ok());
        HKEY handle = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.toUtf8().constData(), 0, KEY_READ, &handle), ERROR_SUCCESS);
        std::vector<orv::platform::SubKeyValue> bulk;
        // The lower-case value name checks that the bulk call also ignores case.
        QCOMPARE(orv::regapi::RegEnumKeysWithValueA(handle, "displayname", bulk), ERROR_SUCCESS);
        RegCloseKey(handle);
        const QStringList names = subKeyNames(HKEY_LOCAL_MACHINE, key.toUtf8());
        // The bulk call must give the same count and order as subKeyNames.
        QCOMPARE(int(bulk.size()), names.size());
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(QString::fromStdString(bulk[i].name), names[i]);
            DWORD type = 0;
            std::string data;
            const bool found = readValue(HKEY_LOCAL_MACHINE, (key + "\\" + names[i]).toUtf8(), "DisplayName", type, data);
            // Success must match exactly whether the one-item read finds the value; data is
            // compared only when found.
            QCOMPARE(bulk[i].status == ERROR_SUCCESS, found);
            if (found) {
                QCOMPARE(bulk[i].type, type);
                QCOMPARE(bulk[i].data, data);
            }
        }
        // Several values of each subkey at once.
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.toUtf8().constData(), 0, KEY_READ, &handle), ERROR_SUCCESS);
        // "Missing" is absent from every subkey, so the per-value not-found status is checked as
        // well.
        const std::string_view valueNames[] = {"displayname", "UninstallString", "SystemComponent", "Missing"};
        int visited = 0;
        QCOMPARE(orv::regapi::RegEnumKeysWithValuesA(
                     handle, valueNames,
                     [&](std::string_view name, std::span<const orv::platform::ValueRead> values) {
                         // Returning false stops the enumeration and makes a mismatch visible
                         // through the visited count.
                         if (visited >= names.size() || QString::fromUtf8(name.data(), qsizetype(name.size())) != names[visited])
                             return false;
                         for (std::size_t v = 0; v < std::size(valueNames); ++v) {
                             DWORD type = 0;
                             std::string data;
                             const bool found = readValue(HKEY_LOCAL_MACHINE, (key + "\\" + names[visited]).toUtf8(),
                                                          QByteArray(valueNames[v].data(), qsizetype(valueNames[v].size())),
                                                          type, data);
                             if ((values[v].status == ERROR_SUCCESS) != found ||
                                 (found && (values[v].type != type || values[v].data != data)))
                                 return false;
                         }
                         // Counts subkeys that matched in both name and values.
                         ++visited;
                         return true;
                     }),
                 ERROR_SUCCESS);
        RegCloseKey(handle);
        // Without this check, an enumeration that stopped early or called back for no subkey would
        // still pass.
        QCOMPARE(visited, names.size());
    }

    void valuesWrittenTogetherLandWhereTheEntryLives()
    {
        TempWinePrefix prefix(kPrograms);
        QVERIFY(prefix.ok());
        // Four bytes in little-endian order, a DWORD of 0x10 = 16.
        const std::string version = "2.0", size = std::string("\x10\0\0\0", 4);
        const std::vector<orv::platform::ValueWrite> values = {
            {"DisplayVersion", REG_SZ, version}, {"EstimatedSize", REG_DWORD, size}};
        HKEY game = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, (kUninstall + "\\Game").toUtf8().constData(), 0, KEY_ALL_ACCESS, &game),
                 ERROR_SUCCESS);
        // Preset to 99 so the test can see whether the call overwrote it.
        std::size_t failed = 99;
        // Both values are written in one call through a handle on the merged key.
        QCOMPARE(orv::regapi::RegSetValuesA(game, values, &failed), ERROR_SUCCESS);
        // The values land in the 32-bit view, where "Game" lives.
        QCOMPARE(readString(HKEY_LOCAL_MACHINE, kUninstall32 + "\\Game", "DisplayVersion"), std::optional<QString>("2.0"));
        QCOMPARE(readRaw(HKEY_LOCAL_MACHINE, kUninstall32 + "\\Game", "EstimatedSize"),
                 std::optional<TypedData>({REG_DWORD, QByteArray("\x10\0\0\0", 4)}));
        // Reopens so the value is checked in the file, not only in memory.
        QVERIFY(useWinePrefixAgain(prefix));  // in the file, not only in memory
        QCOMPARE(readString(HKEY_LOCAL_MACHINE, kUninstall32 + "\\Game", "DisplayVersion"), std::optional<QString>("2.0"));
        RegCloseKey(game);

        // A file that cannot be written takes none of them.
        QVERIFY(QFile::setPermissions(prefix.machinePath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        QVERIFY(useWinePrefixAgain(prefix));
        const QByteArray before = prefix.machineText();
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, (kUninstall + "\\Native").toUtf8().constData(), 0, KEY_ALL_ACCESS, &game),
                 ERROR_SUCCESS);
        // The failed write reports access denied.
        QCOMPARE(orv::regapi::RegSetValuesA(game, values, &failed), ERROR_ACCESS_DENIED);
        // failed is reported as 0 on this failure.
        QCOMPARE(failed, std::size_t(0));
        RegCloseKey(game);
        // Nothing was written: the file is unchanged.
        QCOMPARE(prefix.machineText(), before);
        // No value was applied in memory either.
        QCOMPARE(readString(HKEY_LOCAL_MACHINE, kUninstall + "\\Native", "DisplayVersion"), std::nullopt);
    }

    void uninstallKeyOfA32BitPrefix()
    {
        TempWinePrefix prefix;
        QVERIFY(prefix.ok());
        // The machine file gets a header marking a 32-bit prefix and one uninstall entry under the
        // plain path.
        QVERIFY(writeFile(prefix.machinePath(), wineHeader("REGISTRY\\\\Machine", "win32") +
                                                    "\n[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Old]"
                                                    " 1797240000\n\"DisplayName\"=\"Old\"\n\"UninstallString\"=\"x\"\n"));
        QVERIFY(useWinePrefixAgain(prefix));
        // On a 32-bit prefix the plain key is the only view, so its entry is listed.
        QCOMPARE(subKeyNames(HKEY_LOCAL_MACHINE, kUninstall), QStringList({"Old"}));
        QVERIFY(setString(HKEY_LOCAL_MACHINE, kUninstall + "\\New", "UninstallString", "y"));
        // A new entry is not written into a Wow6432Node block.
        QVERIFY(!machine(prefix).contains("Wow6432Node"));
    }

    // A change replaces the file with a complete new one; the keys it did
    // not touch keep their lines.
    void changesReplaceTheFileKeepingWhatDidNotChange()
    {
        // Checks that a change replaces the whole file while the untouched blocks keep their text.
        TempWinePrefix prefix(kPrograms);
        QVERIFY(prefix.ok());
        const QByteArray before = prefix.machineText();
        // Taken before the change, to compare inodes after it.
        const FileIdentity file = identity(prefix.machinePath());
        QVERIFY(setString(HKEY_LOCAL_MACHINE, kUninstall + "\\Native", "DisplayVersion", "2.0"));
        // A new inode shows the file was replaced by a new one, not rewritten in place.
        QVERIFY(!(identity(prefix.machinePath()) == file));
        // No temporary file is left beside the three registry files.
        QCOMPARE(QDir(prefix.folder()).entryList(QDir::Files), QStringList({"system.reg", "user.reg", "userdef.reg"}));
        const QByteArray after = prefix.machineText();
        const QByteArray nativeBlock = "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Native]";
        // Splitting on '[' gives the header first and then one piece per key block; mid(1) skips
        // the header.
        for (const QByteArray& block : before.split('[').mid(1)) {
            // split() removed the '[', so the Native prefix is compared without it.
            if (!block.startsWith(nativeBlock.mid(1)))
                QVERIFY2(after.contains('[' + block), block.constData());
        }
        // The second block of the old file must not reappear unchanged.
        QVERIFY(!after.contains("[" + before.split('[').at(2)));
        // The new value is placed before "UninstallString", since 'd' sorts before 'u' in lower
        // case.
        QVERIFY(after.contains("\"DisplayVersion\"=\"2.0\"\n\"UninstallString\"=\"C:\\\\native\\\\uninst.exe /S\""));
    }

    // Checks that a read-only machine file refuses every change and leaves the file as it was.
    void readOnlyFileRefusesChanges()
    {
        TempWinePrefix prefix(kPrograms);
        QVERIFY(prefix.ok());
        QVERIFY(QFile::setPermissions(prefix.machinePath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const QByteArray before = prefix.machineText();
        // Records the messages the refused calls send.
        MessageRecorder messages;
        QVERIFY(!setString(HKEY_LOCAL_MACHINE, kUninstall + "\\Native", "DisplayName", "x"));
        QCOMPARE(RegDeleteKeyA(HKEY_LOCAL_MACHINE, (kUninstall + "\\Native").toUtf8().constData()), ERROR_ACCESS_DENIED);
        QVERIFY(!createKey(HKEY_LOCAL_MACHINE, "Software\\New"));
        QCOMPARE(prefix.machineText(), before);
        // Each refusal says why.
        QCOMPARE(messages.requests.size(), 3);
        for (const auto& request : messages.requests)
            QVERIFY2(request.text.contains(prefix.machinePath()) && request.text.contains("read-only") &&
                         request.text.contains("not changed"),
                     qPrintable(request.text));
        QCOMPARE(readString(HKEY_LOCAL_MACHINE, kUninstall + "\\Native", "DisplayName"),
                 std::optional<QString>("Native program"));
        // Only the machine file is read-only; the user file still takes changes.
        QVERIFY(setString(HKEY_CURRENT_USER, "Software\\Still", "v", "writable"));
    }

    // Checks that changes inside a transaction reach the files all together or not at all.
    void transactionIsAllOrNothing()
    {
        TempWinePrefix prefix(kPrograms);
        QVERIFY(prefix.ok());
        const QByteArray machineBefore = prefix.machineText(), userBefore = prefix.userText();
        {
            // Must report success before the changes begin.
            orv::regapi::RegistryTransaction transaction;
            QCOMPARE(transaction.status(), ERROR_SUCCESS);
            QVERIFY(setString(HKEY_LOCAL_MACHINE, "Software\\Undone", "v", "x"));
            QVERIFY(setString(HKEY_CURRENT_USER, "Software\\UndoneToo", "v", "x"));
            // The change is visible in memory at once but not yet written to the file.
            QCOMPARE(prefix.machineText(), machineBefore);  // nothing written before the commit
        }
        // Destroyed without commit: the changes are gone from memory as well as from the files.
        QVERIFY(!keyExists(HKEY_LOCAL_MACHINE, "Software\\Undone"));
        QVERIFY(!keyExists(HKEY_CURRENT_USER, "Software\\UndoneToo"));
        QCOMPARE(prefix.machineText(), machineBefore);
        QCOMPARE(prefix.userText(), userBefore);
        {
            orv::regapi::RegistryTransaction transaction;
            QVERIFY(setString(HKEY_LOCAL_MACHINE, "Software\\Kept", "v", "x"));
            QCOMPARE(RegDeleteKeyA(HKEY_LOCAL_MACHINE, (kUninstall + "\\Native").toUtf8().constData()), ERROR_SUCCESS);
            // Commit writes both changes, a set and a delete, in the same machine file.
            QCOMPARE(transaction.commit(), ERROR_SUCCESS);
        }
        QVERIFY(prefix.machineText().contains("[Software\\\\Kept] "));
        QVERIFY(!prefix.machineText().contains("Native"));
    }

    // Another process's change (Wine's, or this program's in another
    // window) is seen; and one made while this process changes the file is
    // kept beside this process's own.
    void changesOfOthersAreSeenAndKept()
    {
        TempWinePrefix prefix(kPrograms);
        QVERIFY(prefix.ok());
        // The current registry, made by TempWinePrefix, read before the other registry makes its
        // changes.
        auto first = orv::regapi::registry();
        QString error;
        // A second, separate registry on the same folder stands in for another process.
        auto second = orv::wine::openWineRegistry(prefix.folder(), &error);
        QVERIFY2(second, qPrintable(error));
        // Reading first loads this registry's view before the other one changes the file.
        QCOMPARE(readString(HKEY_LOCAL_MACHINE, kUninstall + "\\Native", "DisplayName"),
                 std::optional<QString>("Native program"));
        // Swaps in the second registry for the calls that follow; the first is restored
        // afterwards.
        orv::regapi::setRegistry(second);
        QVERIFY(setString(HKEY_LOCAL_MACHINE, kUninstall + "\\Native", "DisplayName", "Changed elsewhere"));
        QCOMPARE(RegDeleteKeyA(HKEY_LOCAL_MACHINE, (kUninstall32 + "\\Game").toUtf8().constData()), ERROR_SUCCESS);
        orv::regapi::setRegistry(first);
        // The first registry sees the change the second made to the file.
        QCOMPARE(readString(HKEY_LOCAL_MACHINE, kUninstall + "\\Native", "DisplayName"),
                 std::optional<QString>("Changed elsewhere"));
        QVERIFY(!subKeyNames(HKEY_LOCAL_MACHINE, kUninstall).contains("Game"));

        // Wine saves the file in the middle of this process's change.
        {
            // Holds this process's change uncommitted while the file is swapped underneath it.
            orv::regapi::RegistryTransaction transaction;
            QVERIFY(setString(HKEY_LOCAL_MACHINE, "Software\\Mine", "v", "mine"));
            QByteArray saved = prefix.machineText();
            saved += "\n[Software\\\\Theirs] 1797240000\n#time=1dd8bac54e55428\n\"v\"=\"theirs\"\n";
            QVERIFY(writeFile(prefix.machinePath() + ".wine", saved));
            // The file is replaced by rename, as a save does, so the first registry's copy is out
            // of date.
            QVERIFY(QFile::remove(prefix.machinePath()) && QFile::rename(prefix.machinePath() + ".wine", prefix.machinePath()));
            // The commit must merge its change into what the other writer saved.
            QCOMPARE(transaction.commit(), ERROR_SUCCESS);
        }
        QVERIFY(prefix.machineText().contains("\"v\"=\"theirs\""));
        QVERIFY(prefix.machineText().contains("\"v\"=\"mine\""));
        QCOMPARE(readString(HKEY_LOCAL_MACHINE, "Software\\Theirs", "v"), std::optional<QString>("theirs"));
    }

    // While a Wine server holds the prefix's lock, the files are not
    // written: the change goes to Wine, and when Wine cannot make it, it is
    // refused with a message that says how to stop the server.
    void runningServerIsNeverWrittenBehind()
    {
        // A temporary folder used as TMPDIR, so the server lookup finds the test's lock folder.
        QTemporaryDir tmp;
        TempWinePrefix prefix(kPrograms);
        QVERIFY(prefix.ok());
        ScopedEnv tmpdir("TMPDIR", QFile::encodeName(tmp.path()));
        // Creates the lock file that the server lookup is expected to use.
        const QString lock = makeServerLock(prefix.folder(), tmp.path());
        QVERIFY(!lock.isEmpty());
        const orv::wine::WineServer server(prefix.folder());
        // The lookup finds exactly this lock file.
        QCOMPARE(server.lockFiles(), QStringList{lock});
        // The file exists but nobody holds a lock on it, so no server counts as running.
        QCOMPARE(server.runningPid(), 0L);

        // Another process now holds the lock, as a running server would.
        LockHolder running(lock);
        QVERIFY(running.held());
        // The reported pid is the lock holder's.
        QCOMPARE(server.runningPid(), long(running.pid()));
        // Points the Wine command at a path that does not exist, so the change cannot be handed to
        // Wine.
        ScopedEnv noWine("ORVINTALE_WINE", QFile::encodeName(tmp.filePath("no-wine-here")));
        const QByteArray before = prefix.machineText();
        MessageRecorder messages;
        // The change is refused, neither written to the file nor applied in memory.
        QCOMPARE(RegDeleteKeyA(HKEY_LOCAL_MACHINE, (kUninstall + "\\Native").toUtf8().constData()), ERROR_ACCESS_DENIED);
        QCOMPARE(prefix.machineText(), before);
        QVERIFY(subKeyNames(HKEY_LOCAL_MACHINE, kUninstall).contains("Native"));
        // One message, naming the prefix, the stop command and the server's pid.
        QCOMPARE(messages.requests.size(), 1);
        const QString text = messages.requests[0].text;
        QVERIFY2(text.contains(prefix.folder()) && text.contains("wineserver -k") &&
                     text.contains(QString::number(running.pid())) && text.contains("not changed"),
                 qPrintable(text));
    }

    void noServerStartsWhileTheFileIsReplaced()
    {
        QTemporaryDir tmp;
        TempWinePrefix prefix(kPrograms);
        QVERIFY(prefix.ok());
        ScopedEnv tmpdir("TMPDIR", QFile::encodeName(tmp.path()));
        const QString lock = makeServerLock(prefix.folder(), tmp.path());
        QVERIFY(!lock.isEmpty());
        // Filled by the hook with one result per check.
        QList<bool> lockedWhileReplacing;
        // The hook runs while the new file replaces the old one, with the server lock expected to
        // be held.
        orv::wine::setWineReplaceHook([&](const QString& file) {
            QCOMPARE(file, prefix.machinePath());
            // Another process sees the lock held.
            lockedWhileReplacing << lockedForOthers(lock);
            // Asking meanwhile whether a server runs gives nothing of the lock up.
            QCOMPARE(orv::wine::WineServer(prefix.folder()).runningPid(), 0L);
            // Checked again after the query.
            lockedWhileReplacing << lockedForOthers(lock);
        });
        QVERIFY(setString(HKEY_LOCAL_MACHINE, "Software\\Written", "v", "x"));  // two changes: key, value
        // Two replacements, for the key and then the value, each give two checks: four trues.
        QCOMPARE(lockedWhileReplacing, QList<bool>({true, true, true, true}));
        // Once the write is done, no lock is left.
        QVERIFY(!lockedForOthers(lock));  // and free again afterwards
        QVERIFY(prefix.machineText().contains("[Software\\\\Written] "));
    }

    // Names Wine keeps apart (its server does not join every pair that a
    // plain upper-casing joins) stay apart: all are listed, each keeps its
    // values, and a write elsewhere in the file keeps every one.
    void namesWineKeepsApartStayApart()
    {
        // Names in the file's escaped form. Each pair would become one name under a plain
        // upper-casing.
        const QList<QByteArray> names = {"XS", "X\\x17f", "XI", "X\\x131", "Y\\xb5", "Y\\x39c", "\\x3c3", "\\x3c2"};
        QByteArray blocks;
        // One uninstall block is built per name; its display name repeats the escaped name.
        for (const QByteArray& name : names)
            blocks += "\n[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\" + name +
                      "] 1797240000\n\"DisplayName\"=\"" + name + "\"\n\"UninstallString\"=\"x\"\n";
        TempWinePrefix prefix(blocks);
        QVERIFY(prefix.ok());
        // All eight are listed; none is merged with its partner.
        QCOMPARE(subKeyNames(HKEY_LOCAL_MACHINE, kUninstall).size(), names.size());
        // The name given in real characters finds the block stored with the escape.
        QCOMPARE(readString(HKEY_LOCAL_MACHINE, kUninstall + QString::fromUtf8("\\X\xC5\xBF"), "DisplayName"),
                 std::optional<QString>(QString::fromUtf8("X\xC5\xBF")));
        QCOMPARE(readString(HKEY_LOCAL_MACHINE, kUninstall + "\\XS", "DisplayName"), std::optional<QString>("XS"));
        // A write to one member of a pair.
        QVERIFY(setString(HKEY_LOCAL_MACHINE, kUninstall + QString::fromUtf8("\\Y\xC2\xB5"), "Comments", "mine"));
        // A write to a different key, which makes the whole file be written again.
        QVERIFY(setString(HKEY_LOCAL_MACHINE, "Software\\Elsewhere", "v", "x"));
        // Each escaped block name is still in the file exactly as given.
        for (const QByteArray& name : names)
            QVERIFY2(prefix.machineText().contains("Uninstall\\\\" + name + "] "), name.constData());
        // Reopens so the checks read from the rewritten file.
        QVERIFY(useWinePrefixAgain(prefix));
        QCOMPARE(subKeyNames(HKEY_LOCAL_MACHINE, kUninstall).size(), names.size());
        // The value written to one name is not seen through its partner.
        QCOMPARE(readString(HKEY_LOCAL_MACHINE, kUninstall + QString::fromUtf8("\\Y\xCE\x9C"), "Comments"), std::nullopt);
    }

    // A value of odd-length text (hex(1) data that Wine keeps as it is)
    // written back as it reads stays as it is, and a rewrite of its key
    // keeps it.
    void oddLengthTextStaysAsWineKeepsIt()
    {
        // Text of three bytes, an odd length, stored as hex(1).
        TempWinePrefix prefix("\n[Software\\\\Odd] 1797240000\n#time=1dd8bac54e55428\n\"odd\"=hex(1):41,00,42\n");
        QVERIFY(prefix.ok());
        // Read back raw, with its type and bytes as they are.
        const std::optional<TypedData> read = readRaw(HKEY_LOCAL_MACHINE, "Software\\Odd", "odd");
        QVERIFY(read);
        const QByteArray before = prefix.machineText();
        // Writing back the same type and bytes leaves the file byte-for-byte the same.
        QVERIFY(setRaw(HKEY_LOCAL_MACHINE, "Software\\Odd", "odd", read->type, read->data));
        QCOMPARE(prefix.machineText(), before);
        // A change to another value of the same key makes the key's block be written again.
        QVERIFY(setString(HKEY_LOCAL_MACHINE, "Software\\Odd", "other", "x"));
        // The odd value keeps its hex(1) form in the rewritten block.
        QVERIFY(prefix.machineText().contains("\n\"odd\"=hex(1):41,00,42\n"));
    }

    // A writer killed after it wrote its new file leaves that file; the
    // next write removes what writers that have gone left, and nothing else.
    void leftoversOfWritersThatHaveGoneAreRemoved()
    {
        // Checks that a later write cleans up only the temporary files left by writers that have
        // ended.
        TempWinePrefix prefix(kPrograms);
        QVERIFY(prefix.ok());
        // The child dies in the middle of its write, after its temporary file exists.
        const pid_t killed = ::fork();
        if (killed == 0) {
            // The replace hook runs just before the file is replaced, so the kill leaves the
            // temporary file behind.
            orv::wine::setWineReplaceHook([](const QString&) { ::raise(SIGKILL); });
            setString(HKEY_LOCAL_MACHINE, "Software\\Killed", "v", "x");
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(killed, &status, 0);
        // The child must have died from the signal, not exited.
        QVERIFY(WIFSIGNALED(status));
        // The leftover is named after the file it was to replace, plus the writer's pid.
        const QString killedTemp = prefix.machinePath() + QStringLiteral(".orvintale-%1.tmp").arg(killed);
        QVERIFY(QFile::exists(killedTemp));

        // A pid with no live process, so files named after it count as abandoned.
        const pid_t ended = endedProcess();
        QVERIFY(ended > 0);
        // A leftover beside the user file, expected to be removed as well.
        const QString endedUserTemp = prefix.userPath() + QStringLiteral(".orvintale-%1.tmp").arg(ended);
        // Named after this test's parent, a live process that holds no lock on the file: expected
        // to be kept.
        const QString unlockedOfLiveProcess = prefix.machinePath() + QStringLiteral(".orvintale-%1.tmp").arg(::getppid());
        // Kept as well: a pid that is not a number, an extra suffix, and a file other than a
        // registry file.
        const QStringList others = {prefix.machinePath() + ".orvintale-x1.tmp",
                                    prefix.machinePath() + QStringLiteral(".orvintale-%1.tmp.keep").arg(ended),
                                    prefix.folder() + QStringLiteral("/other.reg.orvintale-%1.tmp").arg(ended),
                                    unlockedOfLiveProcess};
        QStringList left = others;
        left << endedUserTemp;
        for (const QString& file : left)
            QVERIFY(writeFile(file, "left"));
        // A live writer whose temporary file is locked; it must survive the cleanup.
        WriterAtWork atWork(prefix.machinePath());
        QVERIFY(atWork.working());

        // The next write is what triggers the cleanup.
        QVERIFY(setString(HKEY_LOCAL_MACHINE, "Software\\Next", "v", "x"));
        QVERIFY(!QFile::exists(killedTemp));
        QVERIFY(!QFile::exists(endedUserTemp));
        QVERIFY(QFile::exists(atWork.temp()));
        for (const QString& file : others)
            QVERIFY2(QFile::exists(file), qPrintable(file));
        // The killed writer's change never reached the file.
        QVERIFY(!prefix.machineText().contains("Killed"));
    }

    // A registry file that is a symbolic link is written through the link,
    // as Wine writes it: the file it names is replaced in its own folder.
    void linkedFileIsWrittenThroughTheLink_data()
    {
        // The link is made with an absolute or a relative target.
        QTest::addColumn<bool>("relative");
        QTest::newRow("absolute link") << false;
        QTest::newRow("relative link") << true;
    }
    void linkedFileIsWrittenThroughTheLink()
    {
        QFETCH(bool, relative);
        TempWinePrefix prefix(kPrograms, {}, false);
        QVERIFY(prefix.ok());
        QTemporaryDir shared;
        const QString target = shared.filePath("system.reg");
        // The real file is moved out of the prefix, and the prefix keeps only a link to it.
        QVERIFY(QFile::rename(prefix.machinePath(), target));
        QVERIFY(QFile::link(relative ? QDir(prefix.folder()).relativeFilePath(target) : target, prefix.machinePath()));
        // Reopens so the registry reads through the link.
        QVERIFY(useWinePrefixAgain(prefix));
        QVERIFY(setString(HKEY_LOCAL_MACHINE, "Software\\Through", "v", "the link"));
        // The link itself is not replaced by a regular file.
        QVERIFY(QFileInfo(prefix.machinePath()).isSymLink());
        // The target the link names gets the change.
        QVERIFY(readFile(target).contains("[Software\\\\Through] "));
        // No temporary file is left beside the target, hidden ones included.
        QCOMPARE(QDir(shared.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"system.reg"});
        // The prefix folder still has only its three names.
        QCOMPARE(QDir(prefix.folder()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList({"system.reg", "user.reg", "userdef.reg"}));
        // Read back through the link, also by another registry.
        QVERIFY(useWinePrefixAgain(prefix));
        QCOMPARE(readString(HKEY_LOCAL_MACHINE, "Software\\Through", "v"), std::optional<QString>("the link"));
    }

    // A file with other names (hard links) cannot be replaced without
    // leaving the others behind: it is left as it is, and the message says why.
    void hardLinkedFileIsLeftAsItIs()
    {
        // Checks that a file with a second name is not replaced.
        TempWinePrefix prefix(kPrograms);
        QVERIFY(prefix.ok());
        QTemporaryDir elsewhere;
        const QString other = elsewhere.filePath("shared-system.reg");
        // Gives the machine file a second name in another folder.
        QVERIFY(::link(QFile::encodeName(prefix.machinePath()).constData(), QFile::encodeName(other).constData()) == 0);
        const QByteArray before = prefix.machineText();
        // Recorded to show the file is not replaced.
        const FileIdentity file = identity(prefix.machinePath());
        MessageRecorder messages;
        // The write is refused rather than splitting the two names apart.
        QVERIFY(!setString(HKEY_LOCAL_MACHINE, "Software\\Linked", "v", "x"));
        QCOMPARE(messages.requests.size(), 1);
        const QString text = messages.requests[0].text;
        QVERIFY2(text.contains(prefix.machinePath()) && text.contains("hard link") && text.contains("not changed"),
                 qPrintable(text));
        QCOMPARE(prefix.machineText(), before);
        // Same inode: the file was not replaced.
        QVERIFY(identity(prefix.machinePath()) == file);
        QVERIFY(!keyExists(HKEY_LOCAL_MACHINE, "Software\\Linked"));
        // The user file has no second name, so writes to it still succeed.
        QVERIFY(setString(HKEY_CURRENT_USER, "Software\\Still", "v", "writable"));  // the other files are not shared
    }

    // The change file for Wine's "reg import" names values as the import
    // reads them: line breaks escaped, every UTF-16 unit as it is.
    void importScriptNamesValuesAsTheImportReadsThem()
    {
        using orv::wine::WineChange;
        // Root 0 appears as HKEY_LOCAL_MACHINE and root 1 as HKEY_CURRENT_USER in the text checked
        // below.
        const std::vector<WineChange> changes = {
            {WineChange::SetValue, 0, "Software\\App", {"line\nbreak\rx \"q\" b\\s", REG_SZ, std::string("a\0\0\0", 4)}},
            {WineChange::SetValue, 0, "Software\\App", {"lone \xED\xA0\x80 \xF0\x9F\x98\x80", REG_DWORD, std::string(4, '\0')}},
            {WineChange::DeleteValue, 1, "Software\\K\xC3\xA9y", {"gone\n", REG_NONE, {}}},
        };
        // The script is UTF-16; utf16Text skips its first two bytes.
        const QString text = utf16Text(orv::wine::wineImportScript(changes));
        // Line feed, carriage return, quote and backslash are escaped. REG_SZ data becomes hex(1)
        // bytes, and lines end with "\r\n".
        QVERIFY2(text.contains("[HKEY_LOCAL_MACHINE\\Software\\App]\r\n\"line\\nbreak\\rx \\\"q\\\" b\\\\s\"=hex(1):61,00,00,00\r\n"),
                 qPrintable(text));
        // A lone surrogate (0xD800) is kept as a single unit, next to a full surrogate pair; the
        // DWORD is written as hex(4).
        QVERIFY2(text.contains(QStringLiteral("\"lone ") + QChar(0xD800) + QStringLiteral(" ") + QString::fromUtf8("\xF0\x9F\x98\x80") +
                               "\"=hex(4):00,00,00,00"),
                 qPrintable(text));
        // A deleted value is written as "=-" under its own key.
        QVERIFY2(text.contains(QString::fromUtf8("[HKEY_CURRENT_USER\\Software\\K\xC3\xA9y]\r\n\"gone\\n\"=-")), qPrintable(text));
    }

    // While a server runs, a change that Wine's import cannot make exactly
    // is refused with a message, never reported as made.
    void changesWinesImportCannotMakeAreRefusedWhileAServerRuns()
    {
        // Sets up a running server, as in the tests above, with a command that accepts every
        // import.
        QTemporaryDir tmp;
        TempWinePrefix prefix(kPrograms);
        QVERIFY(prefix.ok());
        ScopedEnv tmpdir("TMPDIR", QFile::encodeName(tmp.path()));
        const QString lock = makeServerLock(prefix.folder(), tmp.path());
        QVERIFY(!lock.isEmpty());
        // The lock is held, so every change must go through Wine.
        LockHolder running(lock);
        QVERIFY(running.held());
        // /bin/true exits with 0, so every import run reports success.
        ScopedEnv wine("ORVINTALE_WINE", "/bin/true");  // takes every import
        MessageRecorder messages;
        // A key name with a line break is refused.
        QVERIFY(!createKey(HKEY_LOCAL_MACHINE, "Software\\Line\nBreak"));
        // REG_SZ without a terminating NUL is refused.
        QVERIFY(!setRaw(HKEY_LOCAL_MACHINE, "Software\\App", "v", REG_SZ, QByteArray("no terminating NUL")));
        // REG_MULTI_SZ without its final NUL is refused.
        QVERIFY(!setRaw(HKEY_LOCAL_MACHINE, "Software\\App", "v", REG_MULTI_SZ, QByteArray("a\0b", 3)));
        // One message per refusal, each naming the stop command and the import.
        QCOMPARE(messages.requests.size(), 3);
        for (const auto& request : messages.requests)
            QVERIFY2(request.text.contains("not changed") && request.text.contains("wineserver -k") &&
                         request.text.contains("Wine's reg import"),
                     qPrintable(request.text));
        // The first message names the line break as the reason.
        QVERIFY(messages.requests[0].text.contains("line break"));
        // What the import carries goes to Wine.
        QVERIFY(setString(HKEY_LOCAL_MACHINE, "Software\\App", "line\nbreak", "x"));
        // An empty REG_SZ is accepted.
        QVERIFY(setRaw(HKEY_LOCAL_MACHINE, "Software\\App", "empty", REG_SZ, QByteArray()));
        // No further messages are sent.
        QCOMPARE(messages.requests.size(), 3);
    }

    // The files are written before a server is kept from starting, which
    // gives up when kept waiting for seconds: it is kept only while the
    // new files replace the old.
    void serverIsKeptFromStartingOnlyWhileFilesAreReplaced()
    {
        // Checks when the server lock is taken during a write.
        QTemporaryDir tmp;
        TempWinePrefix prefix(kPrograms);
        QVERIFY(prefix.ok());
        ScopedEnv tmpdir("TMPDIR", QFile::encodeName(tmp.path()));
        const QString lock = makeServerLock(prefix.folder(), tmp.path());
        QVERIFY(!lock.isEmpty());
        QList<bool> lockedWhileWriting;
        // The write hook runs while the new file is written, before it replaces the old one.
        orv::wine::setWineWriteHook([&](const QString& file) {
            QCOMPARE(file, prefix.machinePath());
            lockedWhileWriting << lockedForOthers(lock);
        });
        QVERIFY(setString(HKEY_LOCAL_MACHINE, "Software\\Written", "v", "x"));
        orv::wine::setWineWriteHook(nullptr);
        // Two writes, key and value; neither held the lock while writing.
        QCOMPARE(lockedWhileWriting, QList<bool>({false, false}));  // two changes: key, value
        QVERIFY(prefix.machineText().contains("[Software\\\\Written] "));
    }

    // Wine saves the file while a key is being made: the change is made
    // again on what Wine saved, and the handle given back opens the key.
    void keyMadeWhileWineSavesKeepsAWorkingHandle()
    {
        // Checks that a key created while Wine saves the file still gets a working handle.
        TempWinePrefix prefix;
        QVERIFY(prefix.ok());
        int calls = 0;
        // On the first write only, a block is appended to the file, as if Wine had saved in the
        // meantime.
        orv::wine::setWineWriteHook([&](const QString& file) {
            if (calls++ == 0)
                QVERIFY(writeFile(file, readFile(file) + "\n[Software\\\\FromWine] 1700000000\n\"w\"=\"1\"\n"));
        });
        HKEY key = 0;
        DWORD disposition = 0;
        const LONG created = RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Fresh", 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, &key, &disposition);
        orv::wine::setWineWriteHook(nullptr);
        QCOMPARE(created, ERROR_SUCCESS);
        // At least two writes: the change was made again on top of Wine's save.
        QVERIFY(calls >= 2);  // written again after Wine's save
        // "x" with its NUL, two bytes.
        const QByteArray data("x", 2);
        // The handle from the retried create still works.
        QCOMPARE(RegSetValueExA(key, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>(data.constData()), 2),
                 ERROR_SUCCESS);
        RegCloseKey(key);
        QVERIFY(prefix.machineText().contains("[Software\\\\Fresh] "));
        // Both the new key and Wine's block are in the file.
        QVERIFY(prefix.machineText().contains("[Software\\\\FromWine] "));
        QVERIFY(keyExists(HKEY_LOCAL_MACHINE, "Software\\Fresh"));
    }

private:
    // Reopens the registry from the prefix's files, printing the error on failure.
    static bool useWinePrefixAgain(const TempWinePrefix& prefix)
    {
        QString error;
        const bool ok = orv::regapi::useWinePrefix(prefix.folder(), &error);
        if (!ok)
            qWarning("%s", qPrintable(error));
        return ok;
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(WineRegistryTest)
#include "tst_wine_registry.moc"
