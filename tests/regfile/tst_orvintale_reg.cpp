// The orvintale-reg tool, run as a separate process over a temporary store.

#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

using orv::test::readFile;
using orv::test::writeFile;

namespace {

// Runs the orvintale-reg tool as a child process, with the ORVINTALE_REGISTRY environment variable
// pointing it at a store inside a temporary directory that init makes fresh for each test. The run
// helper starts the tool, waits up to a minute and puts the exit code and the UTF-8 decoded stdout
// and stderr into a Run. A timeout or crash leaves exitCode at -1. seed imports two files from the
// data folder, and snapshot exports four roots so a test can check the store is unchanged after a
// failing command. The tests cover usage errors, export round trips, root abbreviations,
// whole-or-nothing export files, import errors and imports killed part way.
const QString kTool = QStringLiteral(ORV_REG_TOOL);
const QString kData = QStringLiteral(ORV_REGFILE_DATA);

// Result of one tool run. When the process does not finish normally in time, exitCode stays -1 and
// out and err stay empty, so any comparison with a real exit code fails.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

}  // namespace

class TestOrvintaleReg : public QObject {
    Q_OBJECT

private:
    // Replaced by init before each test function and each data row, so every run starts with an
    // empty folder. Replacing the pointer destroys the old QTemporaryDir, which removes its
    // directory.
    std::unique_ptr<QTemporaryDir> dir_;

    QString path(const QString& name) const { return dir_->filePath(name); }
    // Store used when run is given an empty store argument. Calls within one test share it, so a
    // later call sees what an earlier import wrote.
    QString storeFolder() const { return dir_->filePath(QStringLiteral("registry")); }

    // fileSizeLimit: writes beyond that many bytes fail in the tool, as on a
    // full disk (0: no limit).
    Run run(const QStringList& args, const QString& store = {}, rlim_t fileSizeLimit = 0)
    {
        QProcess p;
        // Zero means no limit, so the child starts with its inherited resource limits.
        if (fileSizeLimit) {
            p.setChildProcessModifier([fileSizeLimit] {
                // Runs in the child after fork and before exec. With SIGXFSZ ignored, a write past
                // the limit fails with an error the tool must handle, instead of the signal
                // killing the tool.
                std::signal(SIGXFSZ, SIG_IGN);
                // Soft and hard limits are both set to the given byte count. For example, 65536
                // caps every file the tool writes at 64 KiB.
                const rlimit limit{fileSizeLimit, fileSizeLimit};
                setrlimit(RLIMIT_FSIZE, &limit);
            });
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORVINTALE_REGISTRY"), store.isEmpty() ? storeFolder() : store);
        p.setProcessEnvironment(env);
        p.start(kTool, args);
        Run r;
        // Output is read only after a normal finish, so a crashed run gives empty out and err as
        // well as exitCode -1.
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
            return r;
        r.exitCode = p.exitCode();
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // The whole store as the tool exports it.
    QByteArray snapshot()
    {
        QByteArray all;
        // Each root is exported to the same file, which is overwritten each round, and the bytes
        // are appended in this fixed order. Two snapshots therefore compare equal only if all four
        // exports match.
        for (const char* root : {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT", "HKEY_USERS"}) {
            const QString file = path(QStringLiteral("snapshot.reg"));
            const Run r = run({QStringLiteral("/E"), file, QString::fromLatin1(root)});
            if (r.exitCode != 0)
                return QByteArray("export failed: ") + r.err.toUtf8();
            all += readFile(file);
        }
        return all;
    }

    void seed()
    {
        // Both files go in one silent /S run. A failed check here returns only from seed: the
        // caller goes on, but QTest has already marked the test as failed.
        const Run r = run({QStringLiteral("/S"), kData + QStringLiteral("/handwritten-v5.reg"),
                           kData + QStringLiteral("/regedit4.reg")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QString());
        QCOMPARE(r.err, QString());
    }

private slots:
    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }

    void usage()
    {
        Run r = run({});
        // The exit codes the tests expect: 2 for a wrong command line, 1 for a failed operation, 0
        // for success.
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.err.contains(QStringLiteral("Usage")));
        r = run({QStringLiteral("--help")});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.contains(QStringLiteral("/E <file> <key>")));
        r = run({QStringLiteral("/E"), path(QStringLiteral("x.reg"))});
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.err.contains(QStringLiteral("/E needs a file and a key")));
        r = run({QStringLiteral("/S")});
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.err.contains(QStringLiteral("no file to import")));
        r = run({QStringLiteral("/X"), path(QStringLiteral("x.reg"))});
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.err.contains(QStringLiteral("unknown switch /X")));
    }

    void exportGivesTheHandWrittenFileBack()
    {
        seed();
        const QString out = path(QStringLiteral("out.reg"));
        // A byte-for-byte comparison, so the export must reproduce the hand-written file exactly:
        // encoding, line ends, the order of keys and values, and the trailing blank lines.
        Run r = run({QStringLiteral("/E"), out, QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvintale Fixture")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QString());
        QCOMPARE(readFile(out), readFile(kData + QStringLiteral("/handwritten-v5.reg")));

        // Export, import into an empty store, export again: the same bytes.
        const QString all = path(QStringLiteral("all.reg"));
        // Lowercase /e and the HKLM abbreviation are accepted. The export goes through a second,
        // empty store and back, so any loss in import or export shows as a byte difference.
        QCOMPARE(run({QStringLiteral("/e"), all, QStringLiteral("HKLM")}).exitCode, 0);
        const QString other = path(QStringLiteral("other-store"));
        // A bare file argument with no switch imports the file and reports it on stdout.
        r = run({all}, other);
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.contains(QStringLiteral("Imported")));
        const QString again = path(QStringLiteral("again.reg"));
        QCOMPARE(run({QStringLiteral("/E"), again, QStringLiteral("HKLM")}, other).exitCode, 0);
        QCOMPARE(readFile(again), readFile(all));
    }

    void shortRootNames_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("header");
        QTest::newRow("HKLM") << "HKLM\\Software\\X" << "[HKEY_LOCAL_MACHINE\\Software\\X]";
        QTest::newRow("HKCU") << "HKCU\\Software\\X" << "[HKEY_CURRENT_USER\\Software\\X]";
        QTest::newRow("HKCR") << "HKCR\\Software\\X" << "[HKEY_CLASSES_ROOT\\Software\\X]";
        QTest::newRow("HKU") << "HKU\\Software\\X" << "[HKEY_USERS\\Software\\X]";
        QTest::newRow("HKCC") << "HKCC\\Software\\X" << "[HKEY_CURRENT_CONFIG\\Software\\X]";
        QTest::newRow("long name") << "HKEY_CURRENT_CONFIG\\Software\\X" << "[HKEY_CURRENT_CONFIG\\Software\\X]";
    }

    void shortRootNames()
    {
        QFETCH(QString, key);
        QFETCH(QString, header);
        const QString in = path(QStringLiteral("in.reg"));
        // The input is REGEDIT4, but the export is expected in the version 5.00 format. Every
        // abbreviation must come back as the long root name.
        QVERIFY(writeFile(in, "REGEDIT4\r\n\r\n[" + key.toUtf8() + "]\r\n\"v\"=\"1\"\r\n"));
        QCOMPARE(run({in}).exitCode, 0);
        const QString out = path(QStringLiteral("out.reg"));
        const Run r = run({QStringLiteral("/E"), out, key});
        QCOMPARE(r.exitCode, 0);
        const QByteArray bytes = readFile(out);
        // Skips the two-byte byte-order mark and halves the remaining bytes to get the count of
        // UTF-16 units. For example, 102 bytes give 50 units.
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                                (bytes.size() - 2) / 2);
        // The expected export ends with one blank line after the last value.
        QCOMPARE(text, QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n") + header +
                           QStringLiteral("\r\n\"v\"=\"1\"\r\n\r\n"));
    }

    void exportOfAMissingKeyLeavesTheFile()
    {
        const QString out = path(QStringLiteral("out.reg"));
        // A known earlier content, so the test can show that a failed export leaves the file as it
        // was.
        QVERIFY(writeFile(out, "\r\n"));
        Run r = run({QStringLiteral("/E"), out, QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Nothing Here")});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Nothing Here does not exist")),
                 qPrintable(r.err));
        QCOMPARE(readFile(out), QByteArray("\r\n"));

        // An unknown root is rejected before the file is touched, with the same exit code as a
        // missing key.
        r = run({QStringLiteral("/E"), out, QStringLiteral("HKEY_NOWHERE\\x")});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains(QStringLiteral("unknown root key \"HKEY_NOWHERE\"")));
        QCOMPARE(readFile(out), QByteArray("\r\n"));

        const QString missingDir = path(QStringLiteral("no/such/dir/out.reg"));
        // Parent folders are not created, so the export fails with exit code 1.
        r = run({QStringLiteral("/E"), missingDir, QStringLiteral("HKLM")});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("cannot write")), qPrintable(r.err));
    }

    // The export replaces its file whole or leaves it byte for byte.
    void exportReplacesTheFileOrLeavesIt_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("fileSizeLimit");
        QTest::addColumn<int>("exitCode");
        // Each row gives: make the file read-only, the file-size cap in bytes (0 for none), and
        // the expected exit code.
        QTest::newRow("writable file") << false << 0 << 0;
        QTest::newRow("read-only file") << true << 0 << 1;
        // The export is over 200000 bytes, so a 64 KiB cap makes the write fail well before the
        // end.
        QTest::newRow("write fails part way") << false << 64 * 1024 << 1;
    }
    void exportReplacesTheFileOrLeavesIt()
    {
        QFETCH(bool, readOnly);
        QFETCH(int, fileSizeLimit);
        QFETCH(int, exitCode);
        QByteArray text = "Windows Registry Editor Version 5.00\r\n";
        // Each entry is about 250 characters with a 200-character value. Written as UTF-16, 500
        // entries come to roughly 250000 bytes.
        for (int i = 0; i < 500; ++i)
            text += "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Big\\Entry " + QByteArray::number(i) + "]\r\n\"v\"=\"" +
                    QByteArray(200, 'x') + "\"\r\n";
        const QString in = path(QStringLiteral("big.reg"));
        QVERIFY(writeFile(in, text));
        QCOMPARE(run({QStringLiteral("/S"), in}).exitCode, 0);

        const QString out = path(QStringLiteral("out.reg"));
        QVERIFY(writeFile(out, "earlier content\r\n"));
        // Read-only leaves only owner read, so opening the file for writing fails. ReadGroup makes
        // the writable mode unusual, so a replacement file that got a default mode would fail the
        // permission check below.
        const QFileDevice::Permissions mode =
            readOnly ? QFileDevice::ReadOwner : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
        QVERIFY(QFile::setPermissions(out, mode));
        const QFileDevice::Permissions permissions = QFileInfo(out).permissions();
        // Hidden files are included, so a temporary file left beside out.reg would show up as a
        // difference in the listing.
        const QStringList before = QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden);

        const Run r = run({QStringLiteral("/E"), out, QStringLiteral("HKLM\\SOFTWARE\\Big")}, {}, rlim_t(fileSizeLimit));
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), before);
        QCOMPARE(QFileInfo(out).permissions(), permissions);
        if (exitCode == 0) {
            QVERIFY(readFile(out).size() > 200000);
            // The first four bytes are the UTF-16LE byte-order mark followed by the 'W' of the
            // version header.
            QVERIFY(readFile(out).startsWith("\xFF\xFEW\0"));
        } else {
            // The message names the target path, followed by a reason after the colon.
            QVERIFY2(r.err.contains(QStringLiteral("cannot write %1: ").arg(out)), qPrintable(r.err));
            QCOMPARE(readFile(out), QByteArray("earlier content\r\n"));
        }
    }

    void importMessagesAndStatus()
    {
        const QString in = path(QStringLiteral("a.reg"));
        QVERIFY(writeFile(in, "Windows Registry Editor Version 5.00\r\n\r\n[HKCU\\Software\\A]\r\n\"v\"=\"1\"\r\n"));
        Run r = run({in});
        QCOMPARE(r.exitCode, 0);
        // Without /S, one line naming each imported file goes to stdout.
        QCOMPARE(r.out, QStringLiteral("Imported %1\n").arg(in));
        // /S after the file name still silences the output, so switches are accepted after file
        // arguments.
        r = run({in, QStringLiteral("/S")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QString());
    }

    void badInputIsRefusedAndChangesNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");  // in the message; %1 is the file
        QTest::newRow("missing file") << "missing.reg" << "cannot read %1: no such file";
        QTest::newRow("directory") << "." << "cannot read %1: it is a directory";
        QTest::newRow("empty file") << "empty.reg" << "%1:1: empty file";
        QTest::newRow("line of no form") << "bad-line.reg" << "%1:5: expected a [key] line";
        QTest::newRow("invalid hex") << "bad-hex.reg" << "%1:6: invalid hex byte \"zz\"";
        QTest::newRow("unterminated string") << "unterminated-string.reg" << "%1:5: unterminated string";
        QTest::newRow("unknown root") << "unknown-root.reg" << "%1:6: unknown root key \"HKEY_LOCAL_MASHEEN\"";
        QTest::newRow("key level of 256") << "long-key.reg" << "%1:6: key name";
        QTest::newRow("truncated UTF-16") << "truncated-utf16.reg" << "%1:5: truncated UTF-16 file";
        QTest::newRow("truncated hex list") << "truncated-hex.reg" << "%1:5: the file ends inside a hex list";
    }

    void badInputIsRefusedAndChangesNothing()
    {
        QFETCH(QString, file);
        QFETCH(QString, expected);
        seed();
        // The bad files first set "ok" in HKCU\Software\Bad; it must stay as it is.
        const QString setup = path(QStringLiteral("setup.reg"));
        QVERIFY(writeFile(setup, "REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Bad]\r\n\"ok\"=\"old\"\r\n"));
        QCOMPARE(run({QStringLiteral("/S"), setup}).exitCode, 0);
        // Taken after the setup import, so the comparison also covers the "ok" value that the bad
        // files try to change.
        const QByteArray before = snapshot();
        QVERIFY(!before.startsWith("export failed"));

        // The "." row passes the temporary directory itself, which gives the directory error.
        const QString name = file == u"." ? dir_->path() : kData + u'/' + file;
        const Run r = run({QStringLiteral("/S"), name});
        QCOMPARE(r.exitCode, 1);
        // Every error line begins with the tool's name.
        QVERIFY2(r.err.startsWith(QStringLiteral("orvintale-reg: ")), qPrintable(r.err));
        QVERIFY2(r.err.contains(expected.arg(name)), qPrintable(r.err));
        QCOMPARE(r.out, QString());
        QVERIFY(snapshot() == before);
    }

    void unreadableFile()
    {
        seed();
        const QByteArray before = snapshot();
        QString name;
        if (geteuid() != 0) {
            name = path(QStringLiteral("locked.reg"));
            QVERIFY(writeFile(name, "REGEDIT4\r\n[HKCU\\Software\\Locked]\r\n"));
            // Write-only for the owner, so opening the file for reading fails for any user other
            // than root.
            QVERIFY(QFile::setPermissions(name, QFileDevice::WriteOwner));
        } else {
            // Permissions do not stop root: a file whose read fails does.
            name = QStringLiteral("/proc/self/mem");
        }
        const Run r = run({name});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("cannot read %1: ").arg(name)), qPrintable(r.err));
        QVERIFY(snapshot() == before);
    }

    void laterFilesStopAtTheFirstBadOne()
    {
        const QString a = path(QStringLiteral("a.reg")), c = path(QStringLiteral("c.reg"));
        QVERIFY(writeFile(a, "REGEDIT4\r\n[HKCU\\Software\\A]\r\n"));
        QVERIFY(writeFile(c, "REGEDIT4\r\n[HKCU\\Software\\C]\r\n"));
        const QString bad = kData + QStringLiteral("/bad-line.reg");
        const Run r = run({a, bad, c});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.out.contains(QStringLiteral("Imported %1").arg(a)));
        QVERIFY(r.err.contains(QStringLiteral("%1:5:").arg(bad)));
        // The message counts the files skipped after the bad one: here only c, so 1.
        QVERIFY(r.err.contains(QStringLiteral("not imported: the 1 file(s) after %1").arg(bad)));
        const QString out = path(QStringLiteral("out.reg"));
        QCOMPARE(run({QStringLiteral("/E"), out, QStringLiteral("HKCU\\Software\\A")}).exitCode, 0);
        // Exit code 1 shows that key C was never created, while key A from the earlier file stays.
        QCOMPARE(run({QStringLiteral("/E"), out, QStringLiteral("HKCU\\Software\\C")}).exitCode, 1);
    }

    // An import that creates the store builds it beside its folder and
    // moves it into place at the end: killed at any moment, it leaves no
    // store or the whole import, never part of it; the next import removes
    // what the killed one left aside.
    void killedImportIntoANewStoreLeavesNoneOrAll()
    {
        QByteArray text = "REGEDIT4\r\n";
        // 6000 keys with three values each make the import long enough for kills at different
        // delays to land at different stages. The dword is always eight hex digits: for example, i
        // = 0 gives 00001000.
        for (int i = 0; i < 6000; ++i) {
            text += "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Many\\Key" + QByteArray::number(i) + "]\r\n";
            text += "\"DisplayName\"=\"Program " + QByteArray::number(i) + "\"\r\n\"Size\"=dword:0000" +
                    QByteArray::number(1000 + i) + "\r\n\"HKCU too\"=hex:01,02,03\r\n";
        }
        // The HKCU key comes last, so a complete store must also hold data written at the end of
        // the import.
        text += "[HKEY_CURRENT_USER\\Software\\Last]\r\n\"v\"=\"the end\"\r\n";
        const QString in = path(QStringLiteral("many.reg"));
        QVERIFY(writeFile(in, text));
        // Removes out.reg first so that a failed export cannot return an earlier file. An empty
        // result marks the failure.
        auto exported = [&](const QString& store, const QString& key) {
            const QString out = path(QStringLiteral("out.reg"));
            QFile::remove(out);
            return run({QStringLiteral("/E"), out, key}, store).exitCode == 0 ? readFile(out) : QByteArray();
        };
        // An uninterrupted import into its own store gives the exports every surviving store must
        // match.
        const QString reference = path(QStringLiteral("reference"));
        QCOMPARE(run({QStringLiteral("/S"), in}, reference).exitCode, 0);
        const QByteArray wholeMachine = exported(reference, QStringLiteral("HKLM\\SOFTWARE\\Many"));
        const QByteArray wholeUser = exported(reference, QStringLiteral("HKCU\\Software\\Last"));
        QVERIFY(!wholeMachine.isEmpty() && !wholeUser.isEmpty());

        int none = 0, all = 0;
        // Delays from 0 to 150 ms. Which outcome each delay gives depends on machine speed, so
        // only one case that left no store is required.
        const int delays[] = {0, 5, 10, 20, 30, 45, 60, 80, 110, 150};
        for (int delayMs : delays) {
            const QString store = path(QStringLiteral("store-%1").arg(delayMs));
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("ORVINTALE_REGISTRY"), store);
            p.setProcessEnvironment(env);
            p.start(kTool, {QStringLiteral("/S"), in});
            QVERIFY(p.waitForStarted());
            QThread::msleep(static_cast<unsigned long>(delayMs));
            ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
            QVERIFY(p.waitForFinished(30000));
            // machine.db is taken as the sign that the store was moved into place. Both exports
            // must then match the reference exactly.
            if (QFileInfo::exists(store + QStringLiteral("/machine.db"))) {
                ++all;
                QCOMPARE(exported(store, QStringLiteral("HKLM\\SOFTWARE\\Many")), wholeMachine);
                QCOMPARE(exported(store, QStringLiteral("HKCU\\Software\\Last")), wholeUser);
            } else {
                ++none;
                // With no machine.db, user.db must be missing too. Finding it would mean part of a
                // store was left.
                QVERIFY(!QFileInfo::exists(store + QStringLiteral("/user.db")));
            }
        }
        qInfo("killed imports: %d left no store, %d the whole import", none, all);
        QVERIFY(none > 0);  // the kill came while building at least once
        // The next import finds no store where none was left, builds one, and
        // removes the folder the killed one left aside.
        for (int delayMs : delays) {
            const QString store = path(QStringLiteral("store-%1").arg(delayMs));
            if (QFileInfo::exists(store + QStringLiteral("/machine.db")))
                continue;
            // A fresh import into each folder that was left without a store must succeed and give
            // the full content.
            QCOMPARE(run({QStringLiteral("/S"), in}, store).exitCode, 0);
            QCOMPARE(exported(store, QStringLiteral("HKLM\\SOFTWARE\\Many")), wholeMachine);
        }
        // The leftover build folders sit beside the stores in the temporary directory under a
        // ".build-" name. After the re-imports, none may remain.
        QCOMPARE(QDir(dir_->path()).entryList({QStringLiteral("*.build-*")}, QDir::AllEntries), QStringList());
    }

    void unusableStore()
    {
        // A plain file where the store folder should be, so the tool cannot open a store there and
        // exits with code 1.
        const QString notAFolder = path(QStringLiteral("plain-file"));
        QVERIFY(writeFile(notAFolder, "x"));
        const Run r = run({QStringLiteral("/E"), path(QStringLiteral("o.reg")), QStringLiteral("HKLM")}, notAFolder);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("cannot open the registry store in %1").arg(notAFolder)),
                 qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TestOrvintaleReg)
#include "tst_orvintale_reg.moc"
