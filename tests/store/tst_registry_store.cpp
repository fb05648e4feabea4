// The store's promises: files that are not stores are refused untouched, a
// read-only file refuses writes, several processes share it without losses,
// and a change interrupted by a kill leaves nothing behind.
#include "regapi/CurrentRegistry.h"
#include "regapi/RegistryApi.h"
#include "store/NewStore.h"
#include "store/SqliteRegistry.h"
#include "support/RegistryFixtures.h"
#include "support/ScopedEnv.h"
#include "support/StoreFiles.h"
#include "support/TempRegistry.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <sys/stat.h>

#include <csignal>
#include <string>

namespace {

// Returns the SHA-256 of the whole file, or an empty array when it cannot be opened, so a file
// that vanished also compares unequal to an earlier hash.
QByteArray fileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Every key path and value below root, as text, for comparing whole stores.
void dump(HKEY key, const std::string& path, QStringList& out)
{
    // These buffer sizes bound what dump lists: any enumeration call that does not return
    // ERROR_SUCCESS, including one whose name or data does not fit, ends that loop.
    char name[800];
    BYTE data[4096];
    for (DWORD i = 0;; ++i) {
        // Both lengths are set again on each pass because each call overwrites them with the size
        // it wrote.
        DWORD nameLength = sizeof name, dataLength = sizeof data, type = 0;
        if (RegEnumValueA(key, i, name, &nameLength, nullptr, &type, data, &dataLength) != ERROR_SUCCESS)
            break;
        // Each value becomes path|name|type|hex of its data; a value v of type 1 (REG_SZ) holding
        // x and its terminator lists as path|v|1|7800.
        out << QString::fromStdString(path + "|" + name + "|" + std::to_string(type) + "|") +
                   QByteArray(reinterpret_cast<char*>(data), dataLength).toHex();
    }
    // Subkeys come after the values, depth first, each listed by its own path before its contents.
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = sizeof name;
        if (RegEnumKeyExA(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        HKEY sub = 0;
        // A subkey that cannot be opened for reading is skipped without a line.
        if (RegOpenKeyExA(key, name, 0, KEY_READ, &sub) == ERROR_SUCCESS) {
            out << QString::fromStdString(path + "\\" + name);
            dump(sub, path + "\\" + name, out);
            RegCloseKey(sub);
        }
    }
}

// Lists HKLM and then HKCU, so one snapshot covers both the machine and the user roots.
QStringList dumpAll()
{
    QStringList out;
    dump(HKEY_LOCAL_MACHINE, "HKLM", out);
    dump(HKEY_CURRENT_USER, "HKCU", out);
    return out;
}

// Two connections to one store, as two processes would have.
struct TwoConnections {
    // Declared before the connections, so it is made before they open its path and destroyed only
    // after both of them.
    QTemporaryDir dir;
    // Each call opens a separate connection on the same folder; the tests check that both are
    // non-null before using them.
    std::shared_ptr<orv::platform::RegistryBackend> first = orv::store::openSqliteRegistry(dir.path(), nullptr);
    std::shared_ptr<orv::platform::RegistryBackend> second = orv::store::openSqliteRegistry(dir.path(), nullptr);
};

}  // namespace

class RegistryStoreTest : public QObject {
    Q_OBJECT

private slots:
    // Drops the current registry after every test, so no connection stays open on a temporary
    // folder that is being removed.
    void cleanup() { orv::regapi::setRegistry(nullptr); }

    void foreignFilesAreRefusedAndLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("problem");
        // A fixed formula fills the bytes, so every run tests the same content.
        QByteArray random(8192, '\0');
        for (int i = 0; i < random.size(); ++i)
            random[i] = static_cast<char>((i * 7919 + 13) % 251);
        QTest::newRow("random bytes") << random << "not a registry store";
        QTest::newRow("empty file") << QByteArray() << "not a registry store";
        // Starts like a registry export, which the store must still refuse.
        QTest::newRow("text file") << QByteArray("Windows Registry Editor Version 5.00\r\n") << "not a registry store";
    }
    void foreignFilesAreRefusedAndLeftAlone()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        // machine.db is the file the store examines in the folder, as the error check below shows.
        const QString path = dir.filePath("machine.db");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        const QByteArray before = fileHash(path);

        QString error;
        // Opening must fail, name the file and the problem, and leave both the bytes and the size
        // exactly as written.
        QVERIFY(!orv::regapi::useRegistryFolder(dir.path(), &error));
        QVERIFY2(error.contains(path) && error.contains(problem), qPrintable(error));
        QCOMPARE(fileHash(path), before);
        QCOMPARE(QFileInfo(path).size(), content.size());
    }

    // The store made first in the default place (opened, or built aside by
    // an import) leaves the program's folder above it private, as it would
    // be had the program made it.
    void defaultStoreFolderIsPrivate_data()
    {
        // Chooses between making the default store by a plain open and by building it aside and
        // publishing it.
        QTest::addColumn<bool>("builtAside");
        QTest::newRow("opened") << false;
        QTest::newRow("built aside") << true;
    }

    void defaultStoreFolderIsPrivate()
    {
        QFETCH(bool, builtAside);
        QTemporaryDir dir;
        // XDG_DATA_HOME points into the temporary folder, so the default store folder and its
        // parent, the two the loop checks, are made inside it.
        orv::test::ScopedEnv data("XDG_DATA_HOME", dir.path().toUtf8());
        orv::test::ScopedEnv registry("ORVINTALE_REGISTRY", QByteArray());
        QString error;
        if (builtAside) {
            orv::store::NewStore store;
            // begin builds the store aside and publish moves it into the default folder.
            QVERIFY2(store.begin(orv::store::defaultRegistryFolder(), &error), qPrintable(error));
            QVERIFY2(store.publish(&error), qPrintable(error));
        } else {
            QVERIFY2(orv::store::openSqliteRegistry(orv::store::defaultRegistryFolder(), &error), qPrintable(error));
        }
        for (const char* folder : {"/orvintale-uninstaller", "/orvintale-uninstaller/registry"}) {
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(dir.path() + QLatin1String(folder)).constData(), &st), 0);
            // Only the owner may read, write or enter each folder: mode 0700.
            QCOMPARE(int(st.st_mode & 0777), 0700);
        }
    }

    void damagedOrUnknownStoresAreRefused()
    {
        QTemporaryDir dir;
        {
            orv::test::TempRegistry seed;  // a real store with some content to damage
            // 400 keys with 200-byte values make the file large enough that halving it cuts away
            // content.
            for (int i = 0; i < 400; ++i)
                QVERIFY(orv::test::setString(HKEY_LOCAL_MACHINE, ("Fill\\Key" + std::to_string(i)).c_str(), "DisplayName",
                            std::string(200, 'x').c_str()));
            // Drops the connection before the file is copied.
            orv::regapi::setRegistry(nullptr);
            // The first copy fails while the truncated folder does not exist yet; then the folder
            // is made and the copy tried again.
            QVERIFY(QFile::copy(seed.folder() + "/machine.db", dir.filePath("truncated/machine.db")) ||
                    (QDir().mkpath(dir.filePath("truncated")) &&
                     QFile::copy(seed.folder() + "/machine.db", dir.filePath("truncated/machine.db"))));
            for (const char* folder : {"newer", "cut"}) {
                QVERIFY(QDir(dir.path()).mkpath(folder));
                QVERIFY(QFile::copy(seed.folder() + "/machine.db", dir.filePath(folder + QString("/machine.db"))));
            }
        }
        QFile truncated(dir.filePath("truncated/machine.db"));
        // Keeps only the first half of the file.
        QVERIFY(truncated.resize(truncated.size() / 2));
        QFile cut(dir.filePath("cut/machine.db"));  // the last page only in part
        // Removes the last 100 bytes.
        QVERIFY(cut.resize(cut.size() - 100));

        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(dir.filePath("newer/machine.db")).constData(), &db), SQLITE_OK);
        // Stamps the copy in newer with a user_version the store must refuse; the file is
        // otherwise intact.
        QCOMPARE(sqlite3_exec(db, "PRAGMA user_version = 7", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);

        // For each damaged copy, opening fails, the error names the file and the hash is
        // unchanged; only cut also checks the wording of the message.
        for (const char* folder : {"truncated", "cut", "newer"}) {
            const QString path = dir.filePath(QString(folder) + "/machine.db");
            const QByteArray before = fileHash(path);
            QString error;
            QVERIFY(!orv::regapi::useRegistryFolder(dir.filePath(folder), &error));
            QVERIFY2(error.contains(path), qPrintable(error));
            if (QByteArray(folder) == "cut")
                QVERIFY2(error.contains("is damaged (truncated"), qPrintable(error));
            QCOMPARE(fileHash(path), before);
        }
    }

    void readOnlyFileRefusesWritesAndKeepsReading()
    {
        QTemporaryDir dir;
        // Writes one value through a normal connection, which is then closed so the permissions
        // change with no connection open.
        QVERIFY(orv::regapi::useRegistryFolder(dir.path()));
        QVERIFY(orv::test::setString(HKEY_LOCAL_MACHINE, "Software\\App", "Name", "kept"));
        orv::regapi::setRegistry(nullptr);
        const QString machine = dir.filePath("machine.db");
        // Removes every write permission from machine.db only; user.db keeps its own.
        QVERIFY(QFile::setPermissions(machine, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const QByteArray before = fileHash(machine);

        QString error;
        // A read-only machine file still opens.
        QVERIFY2(orv::regapi::useRegistryFolder(dir.path(), &error), qPrintable(error));
        HKEY key = 0;
        // Asking for KEY_ALL_ACCESS still succeeds; the refusal comes from each writing call.
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\App", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
        char text[16] = {};
        DWORD size = sizeof text;
        QCOMPARE(RegQueryValueExA(key, "Name", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
        QCOMPARE(QByteArray(text), QByteArray("kept"));
        // Setting a value, deleting a value, creating a key and deleting a tree in HKLM all give
        // ERROR_ACCESS_DENIED; the length 4 is "new" with its terminator.
        QCOMPARE(RegSetValueExA(key, "Name", 0, REG_SZ, reinterpret_cast<const BYTE*>("new"), 4), ERROR_ACCESS_DENIED);
        QCOMPARE(RegDeleteValueA(key, "Name"), ERROR_ACCESS_DENIED);
        HKEY created = 0;
        QCOMPARE(RegCreateKeyA(HKEY_LOCAL_MACHINE, "Software\\Other", &created), ERROR_ACCESS_DENIED);
        QCOMPARE(RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Software"), ERROR_ACCESS_DENIED);
        // The user file stays writable.
        HKEY user = 0;
        QCOMPARE(RegCreateKeyA(HKEY_CURRENT_USER, "Control Panel\\Desktop", &user), ERROR_SUCCESS);
        // After closing, the machine file's hash is unchanged, so none of the refused calls
        // touched it.
        orv::regapi::setRegistry(nullptr);
        QCOMPARE(fileHash(machine), before);
    }

    void changesOfAnotherConnectionAreSeen()
    {
        TwoConnections store;
        QVERIFY(store.first && store.second);
        auto first = store.first;
        auto second = store.second;
        // setRegistry chooses the connection the following Reg* calls go through.
        orv::regapi::setRegistry(first);
        QVERIFY(orv::test::setString(HKEY_LOCAL_MACHINE, "Shared", "v", "one"));
        HKEY key = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Shared", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
        char text[8] = {};
        DWORD size = sizeof text;
        // Reads once through the first connection before the second one changes the value.
        QCOMPARE(RegQueryValueExA(key, "v", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);

        orv::regapi::setRegistry(second);  // another writer changes and deletes
        QVERIFY(orv::test::setString(HKEY_LOCAL_MACHINE, "Shared", "v", "two"));
        QVERIFY(orv::test::setString(HKEY_LOCAL_MACHINE, "Shared\\Child", "c", "x"));

        // The last read overwrote size, so it is reset before reading again.
        size = sizeof text;
        QCOMPARE(RegQueryValueExA(key, "v", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
        QCOMPARE(QByteArray(text), QByteArray("two"));
        char name[16];
        DWORD length = sizeof name;
        // Index 0 finds Child, which only the second connection made.
        QCOMPARE(RegEnumKeyExA(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
        // The tree is deleted while the second connection is current; the handle opened earlier
        // through the first then reports ERROR_KEY_DELETED.
        QCOMPARE(RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Shared"), ERROR_SUCCESS);
        QCOMPARE(RegQueryValueExA(key, "v", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    }

    // New values go after every value the key has, whichever connection
    // wrote those; a rewritten value keeps its place.
    void valuesKeepCreationOrderAcrossConnections()
    {
        TwoConnections store;
        QVERIFY(store.first && store.second);
        // Each write first makes the given connection current.
        auto write = [](const std::shared_ptr<orv::platform::RegistryBackend>& connection, const char* name) {
            orv::regapi::setRegistry(connection);
            return orv::test::setString(HKEY_LOCAL_MACHINE, "Ordered", name, "x");
        };
        QVERIFY(write(store.first, "a"));
        QVERIFY(write(store.first, "b"));
        QVERIFY(write(store.second, "c"));
        QVERIFY(write(store.first, "0"));
        // Value names compare without case, so "A" rewrites "a" in its place instead of adding a
        // value; the listing below still shows a.
        QVERIFY(write(store.second, "A"));
        {
            orv::regapi::setRegistry(store.first);
            // Deleting b and adding e happen in one transaction, committed together at the end.
            orv::regapi::RegistryTransaction transaction;
            HKEY key = 0;
            QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Ordered", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
            QCOMPARE(RegDeleteValueA(key, "b"), ERROR_SUCCESS);
            RegCloseKey(key);
            QVERIFY(orv::test::setString(HKEY_LOCAL_MACHINE, "Ordered", "e", "x"));
            QCOMPARE(transaction.commit(), ERROR_SUCCESS);
        }
        QVERIFY(write(store.second, "f"));
        // Both connections must list the same order a, c, 0, e, f: b is gone, e follows every
        // earlier value, and each line ends 1|7800, a REG_SZ "x" with its terminator.
        for (const auto& connection : {store.first, store.second}) {
            orv::regapi::setRegistry(connection);
            QStringList names;
            dump(HKEY_LOCAL_MACHINE, "HKLM", names);
            QCOMPARE(names, (QStringList{"HKLM\\Ordered", "HKLM\\Ordered|a|1|7800", "HKLM\\Ordered|c|1|7800",
                                         "HKLM\\Ordered|0|1|7800", "HKLM\\Ordered|e|1|7800",
                                         "HKLM\\Ordered|f|1|7800"}));
        }
    }

    void readsWhileEnumeratingSeeEveryChange()
    {
        TwoConnections store;
        QVERIFY(store.first && store.second);
        auto first = store.first;
        auto second = store.second;
        orv::regapi::setRegistry(first);
        // Makes keys k100 to k199; three-digit suffixes keep name order the same as number order.
        for (int i = 0; i < 100; ++i) {
            const std::string key = "Parent\\k" + std::to_string(100 + i);
            QVERIFY(orv::test::setString(HKEY_LOCAL_MACHINE, key.c_str(), "DisplayName", ("n" + std::to_string(100 + i)).c_str()));
            QVERIFY(orv::test::setString(HKEY_LOCAL_MACHINE, key.c_str(), "Other", ("o" + std::to_string(100 + i)).c_str()));
        }
        // Returns the text, "<no key>" when the key does not open, or the status in angle brackets
        // when the read fails.
        auto read = [](const char* key, const char* name) {
            HKEY handle = 0;
            char text[32] = {};
            DWORD size = sizeof text;
            if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &handle) != ERROR_SUCCESS)
                return QByteArray("<no key>");
            const LONG status = RegQueryValueExA(handle, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
            RegCloseKey(handle);
            return status == ERROR_SUCCESS ? QByteArray(text) : QByteArray("<") + QByteArray::number(status) + ">";
        };
        HKEY parent = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Parent", 0, KEY_READ, &parent), ERROR_SUCCESS);
        char name[16];
        DWORD length = sizeof name;
        // Index 5 is k105, since the names sort k100, k101 and so on.
        QCOMPARE(RegEnumKeyExA(parent, 5, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
        QCOMPARE(read("Parent\\k105", "DisplayName"), QByteArray("n105"));  // reads k105.. together
        // A write through the same connection during the enumeration must show in the very next
        // read.
        QVERIFY(orv::test::setString(HKEY_LOCAL_MACHINE, "Parent\\k109", "DisplayName", "mine"));
        QCOMPARE(read("Parent\\k109", "DisplayName"), QByteArray("mine"));

        // The second connection changes k106 and removes the DisplayName of k107 while the first
        // still holds the parent open.
        orv::regapi::setRegistry(second);
        QVERIFY(orv::test::setString(HKEY_LOCAL_MACHINE, "Parent\\k106", "DisplayName", "changed"));
        HKEY k107 = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Parent\\k107", 0, KEY_ALL_ACCESS, &k107), ERROR_SUCCESS);
        QCOMPARE(RegDeleteValueA(k107, "DisplayName"), ERROR_SUCCESS);
        RegCloseKey(k107);

        orv::regapi::setRegistry(first);
        // Back on the first connection, both changes are seen.
        QCOMPARE(read("Parent\\k106", "DisplayName"), QByteArray("changed"));
        // The lower-case name still matches, since lookup ignores case, and status 2,
        // ERROR_FILE_NOT_FOUND, shows the value is gone.
        QCOMPARE(read("Parent\\k107", "displayname"), QByteArray("<2>"));
        QCOMPARE(read("Parent\\k108", "Other"), QByteArray("o108"));  // a second name reads all values
        QCOMPARE(read("Parent\\k108", "DisplayName"), QByteArray("n108"));
        // k110 lies past the keys read together and still reads its own value.
        QCOMPARE(read("Parent\\k110", "DisplayName"), QByteArray("n110"));
        RegCloseKey(parent);
    }

    void twoProcessesWriteWithoutLosses()
    {
        QTemporaryDir dir;
        // Opens the store in the empty folder before the writers start; this connection reads
        // their results afterwards.
        QVERIFY(orv::regapi::useRegistryFolder(dir.path()));
        QProcess a, b;
        // Each writer gets the folder, a value-name prefix and a count; both run at once, with two
        // minutes each to finish.
        a.start(REGISTRY_WRITER, {dir.path(), "write", "a", "1000"});
        b.start(REGISTRY_WRITER, {dir.path(), "write", "b", "1000"});
        QVERIFY(a.waitForFinished(120000) && b.waitForFinished(120000));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);
        QVERIFY(a.readAllStandardError().isEmpty() && b.readAllStandardError().isEmpty());

        HKEY key = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Concurrency", 0, KEY_READ, &key), ERROR_SUCCESS);
        DWORD values = 0;
        QCOMPARE(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                                  nullptr, nullptr),
                 ERROR_SUCCESS);
        // 1000 values from each writer and none lost gives 2000.
        QCOMPARE(values, DWORD(2000));
        // name + 1 skips the prefix letter, so a999 must hold the DWORD 999.
        for (const char* name : {"a0", "a999", "b0", "b999"}) {
            DWORD number = 0, size = 4;
            QCOMPARE(RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&number), &size), ERROR_SUCCESS);
            QCOMPARE(number, DWORD(std::stoi(name + 1)));
        }
        orv::regapi::setRegistry(nullptr);
        // Checked only after this connection is dropped.
        QCOMPARE(orv::test::storeIntegrity(dir.filePath("machine.db")), QString("ok"));
    }

    void killedChangeLeavesStoreAsBefore()
    {
        QTemporaryDir dir;
        QVERIFY(orv::regapi::useRegistryFolder(dir.path()));
        QVERIFY(orv::test::setString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Keep", "DisplayName", "stays"));
        QVERIFY(orv::test::setString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Concurrency\\old", "DisplayName", "old"));
        // A snapshot of both roots before the writer starts.
        const QStringList before = dumpAll();

        QProcess writer;
        // A bulk run with count 200000, so the writer is still working when it is killed.
        writer.start(REGISTRY_WRITER, {dir.path(), "bulk", "200000"});
        QVERIFY(writer.waitForStarted());
        QByteArray output;
        // Collects standard output until the writer reports started or exits; the one-second wait
        // lets the loop recheck its state.
        while (!output.contains("started") && writer.state() == QProcess::Running) {
            writer.waitForReadyRead(1000);
            output += writer.readAllStandardOutput();
        }
        // The kill must land in the middle: started printed, finished not.
        QVERIFY2(output.contains("started") && !output.contains("finished"), output.constData());
        ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
        QVERIFY(writer.waitForFinished(10000));
        // CrashExit confirms the signal ended the writer.
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

        // The connection kept open across the kill sees exactly the snapshot, and so does a new
        // one after the integrity check.
        QCOMPARE(dumpAll(), before);
        orv::regapi::setRegistry(nullptr);
        QCOMPARE(orv::test::storeIntegrity(dir.filePath("machine.db")), QString("ok"));
        QVERIFY(orv::regapi::useRegistryFolder(dir.path()));
        QCOMPARE(dumpAll(), before);
    }

    // A store that does not exist yet is built beside its folder and moved
    // into place whole; where a store appeared meanwhile, the built one is
    // dropped and the other left as it is; what a build of a process that
    // has ended left behind is removed by the next build.
    void newStoreIsBuiltBesideAndMovedIntoPlace()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("registry"));
        QProcess ended;
        // Runs true to obtain the id of a process that has ended, so a build folder named after it
        // counts as left behind.
        ended.start(QStringLiteral("true"), {});
        QVERIFY(ended.waitForStarted());
        const qint64 endedPid = ended.processId();
        QVERIFY(ended.waitForFinished(10000));
        // Build folders sit beside the target as <folder>.build-<pid>.
        const QString leftBuild = folder + QStringLiteral(".build-%1").arg(endedPid);
        QVERIFY(QDir().mkpath(leftBuild));
        QVERIFY(orv::store::NewStore::missing(folder));
        {
            orv::store::NewStore store;
            QString error;
            auto registry = store.begin(folder, &error);
            QVERIFY2(registry, qPrintable(error));
            // begin removes the build left by the ended process.
            QVERIFY(!QFileInfo::exists(leftBuild));
            orv::regapi::setRegistry(registry);
            QVERIFY(orv::test::setString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Built", "DisplayName", "built"));
            QVERIFY(orv::test::setString(HKEY_CURRENT_USER, "Software\\Built", "v", "user"));
            QVERIFY(!QFileInfo::exists(folder));  // nothing in place while it is built
            QVERIFY(!store.publish(&error));      // still open: refused, and the build dropped
            orv::regapi::setRegistry(nullptr);
        }
        // After the refused publish neither the target folder nor any build folder remains.
        QVERIFY(!QFileInfo::exists(folder));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

        {
            orv::store::NewStore store;
            QString error;
            auto registry = store.begin(folder, &error);
            QVERIFY2(registry, qPrintable(error));
            orv::regapi::setRegistry(std::move(registry));
            QVERIFY(orv::test::setString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Built", "DisplayName", "built"));
            QVERIFY(orv::test::setString(HKEY_CURRENT_USER, "Software\\Built", "v", "user"));
            // The registry is dropped before publish, which refuses while the store is still in
            // use.
            orv::regapi::setRegistry(nullptr);
            QVERIFY2(store.publish(&error), qPrintable(error));
        }
        // Only the published folder remains, with no build folder beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"registry"});
        QVERIFY(!orv::store::NewStore::missing(folder));
        // Both files of the published store must pass the integrity check.
        QCOMPARE(orv::test::storeIntegrity(QDir(folder).filePath("machine.db")), QString("ok"));
        QCOMPARE(orv::test::storeIntegrity(QDir(folder).filePath("user.db")), QString("ok"));
        QVERIFY(orv::regapi::useRegistryFolder(folder));
        QCOMPARE(orv::test::readString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Built", "DisplayName"), std::optional<QString>("built"));
        QCOMPARE(orv::test::readString(HKEY_CURRENT_USER, "Software\\Built", "v"), std::optional<QString>("user"));
        // The published store still takes writes after reopening.
        QVERIFY(orv::test::setString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Later", "v", "written in WAL mode"));
        orv::regapi::setRegistry(nullptr);

        // A store that appears while another is built wins.
        const QString other = dir.filePath(QStringLiteral("other"));
        orv::store::NewStore store;
        QString error;
        // A build for other begins; before it is published, a regular open makes a store in that
        // folder and writes to it.
        auto registry = store.begin(other, &error);
        QVERIFY2(registry, qPrintable(error));
        orv::regapi::setRegistry(std::move(registry));
        QVERIFY(orv::test::setString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Built", "DisplayName", "mine"));
        orv::regapi::setRegistry(nullptr);
        QVERIFY(orv::regapi::useRegistryFolder(other));
        QVERIFY(orv::test::setString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Theirs", "DisplayName", "theirs"));
        // publish must refuse, so their value stays, ours is absent, and no build folder is left.
        QVERIFY(!store.publish(&error));
        QCOMPARE(orv::test::readString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Theirs", "DisplayName"), std::optional<QString>("theirs"));
        QCOMPARE(orv::test::readString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Built", "DisplayName"), std::nullopt);
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.build-*")}, QDir::AllEntries), QStringList());
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(RegistryStoreTest)
#include "tst_registry_store.moc"
