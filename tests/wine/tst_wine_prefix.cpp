// The backend on a real prefix made by wineboot, checked against Wine's own
// tools: the programs Wine's uninstaller lists, entries removed and
// exported, and a Wine server that runs or starts while the program changes
// the registry.
#include "RealPrefix.h"
#include "regapi/CurrentRegistry.h"
#include "regapi/RegistryApi.h"
#include "regfile/RegFileStore.h"
#include "support/MessageRecorder.h"
#include "support/RegistryFixtures.h"
#include "support/ScopedEnv.h"
#include "wine/WineRegistry.h"
#include "wine/WineServer.h"

#include <QtTest>

using namespace orv::test;

namespace {

// Programs in each place Wine's uninstaller looks, and two it leaves out
// (data/programs.reg, UTF-8).
QString programs()
{
    return QString::fromUtf8(readFile(QStringLiteral(ORV_WINE_DATA "/programs.reg")));
}

const QString kEditor = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Editor");

QStringList lines(const QString& output)
{
    QString text = output;
    text.remove(u'\r');
    return text.split(u'\n', Qt::SkipEmptyParts);
}

// Wine writes console text into a pipe in the prefix's OEM code page, not
// in UTF-8: lists are compared with every character beyond ASCII as '?'.
QStringList masked(QStringList list)
{
    for (QString& line : list) {
        for (QChar& c : line)
            if (c.unicode() > 0x7F)
                c = u'?';
    }
    return list;
}

QString useRegistryOf(const RealPrefix& prefix)
{
    QString error;
    orv::regapi::useWinePrefix(prefix.path(), &error);
    return error;
}

}  // namespace

class WinePrefixTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!RealPrefix::wineInstalled())
            QSKIP("Wine is not installed: there is no real prefix to test on");
        QVERIFY2(RealPrefix::available(), "the test prefix was not made (tests/wine/make-prefix.sh)");
    }
    void cleanup()
    {
        orv::wine::setWineReplaceHook(nullptr);
        orv::regapi::setRegistry(nullptr);
    }

    // The program lists what Wine's uninstaller lists, from the same files.
    void listIsWhatWinesUninstallerLists()
    {
        RealPrefix prefix;
        QVERIFY(prefix.ok());
        QCOMPARE(prefix.regeditImport(programs()), 0);
        prefix.stopServer();

        QByteArray wineList;
        QCOMPARE(prefix.wine({"wine", "uninstaller", "--list"}, &wineList), 0);
        QProcess program;
        program.start(PROGRAM_PATH, {"--wine-prefix", prefix.path(), "--list"});
        QVERIFY(program.waitForFinished(120000));
        QCOMPARE(program.exitCode(), 0);
        const QStringList ours = lines(QString::fromUtf8(program.readAllStandardOutput()));
        QCOMPARE(masked(ours), masked(lines(QString::fromLatin1(wineList))));
        QVERIFY(ours.contains("Game|||Kart Racer"));
        QVERIFY(ours.contains("Notes|||Notes for one user"));
        QVERIFY(ours.contains(QString::fromUtf8("Viewer|||Photo Viewer \xC3\xA9t\xC3\xA9")));
        QVERIFY(!ours.join('\n').contains("Helper") && !ours.join('\n').contains("Orphan"));
        prefix.stopServer();
    }

    // What the program removes or changes with no server running is what
    // Wine reads afterwards, and a key it exports is what Wine's regedit
    // exports.
    void wineSeesEveryChange()
    {
        RealPrefix prefix;
        QVERIFY(prefix.ok());
        QCOMPARE(prefix.regeditImport(programs()), 0);
        prefix.stopServer();
        QCOMPARE(orv::wine::WineServer(prefix.path()).runningPid(), 0L);
        QCOMPARE(useRegistryOf(prefix), QString());

        QCOMPARE(RegDeleteKeyA(HKEY_LOCAL_MACHINE, (kUninstall + "\\Game").toUtf8().constData()), ERROR_SUCCESS);
        QVERIFY(setString(HKEY_LOCAL_MACHINE, kUninstall + "\\Notes", "DisplayVersion", "1.1"));
        QString error;
        const QString ours = QDir(prefix.path()).filePath("drive_c/windows/temp/ours.reg");
        QVERIFY2(orv::regfile::exportKeyToFile(kEditor, ours, &error), qPrintable(error));

        QCOMPARE(prefix.wine({"wine", "reg", "query",
                              "HKLM\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Game"}),
                 1);
        QByteArray notes;
        QCOMPARE(prefix.wine({"wine", "reg", "query", "HKCU\\" + kUninstall + "\\Notes", "/v", "DisplayVersion"}, &notes), 0);
        QVERIFY2(notes.contains("1.1"), notes.constData());
        QCOMPARE(prefix.wine({"wine", "regedit", "/E", "C:\\windows\\temp\\wine.reg", kEditor}), 0);
        QByteArray wineExport = readFile(prefix.file("drive_c/windows/temp/wine.reg"));
        QByteArray ourExport = readFile(ours);
        QVERIFY(!wineExport.isEmpty());
        wineExport.replace(QByteArray("\r\0\n\0", 4), QByteArray("\n\0", 2));
        ourExport.replace(QByteArray("\r\0\n\0", 4), QByteArray("\n\0", 2));
        QCOMPARE(ourExport, wineExport);
        prefix.stopServer();
    }

    // While a server runs it owns the registry: the change goes through
    // Wine, which has it at once and writes it when it saves.
    void runningServerGetsTheChange()
    {
        RealPrefix prefix;
        QVERIFY(prefix.ok());
        QCOMPARE(prefix.regeditImport(programs()), 0);
        prefix.stopServer();
        QCOMPARE(useRegistryOf(prefix), QString());
        QCOMPARE(prefix.wine({"wineserver", "-p"}), 0);  // stays until told to stop
        const orv::wine::WineServer server(prefix.path());
        QTRY_VERIFY_WITH_TIMEOUT(server.runningPid() > 0, 60000);

        {
            // Without a Wine to hand the change to, it is refused, loudly.
            MessageRecorder messages;
            const QByteArray before = readFile(prefix.file("system.reg"));
            {
                ScopedEnv noWine("ORVINTALE_WINE", "/nonexistent/wine");
                QCOMPARE(RegDeleteKeyA(HKEY_LOCAL_MACHINE, (kUninstall + "\\Editor").toUtf8().constData()),
                         ERROR_ACCESS_DENIED);
            }
            QCOMPARE(messages.requests.size(), 1);
            QVERIFY2(messages.requests[0].text.contains("wineserver -k") &&
                         messages.requests[0].text.contains(QString::number(server.runningPid())),
                     qPrintable(messages.requests[0].text));
            QVERIFY(subKeyNames(HKEY_LOCAL_MACHINE, kUninstall).contains("Editor"));
            QCOMPARE(readFile(prefix.file("system.reg")), before);
        }
        QCOMPARE(RegDeleteKeyA(HKEY_LOCAL_MACHINE, (kUninstall + "\\Editor").toUtf8().constData()), ERROR_SUCCESS);
        QVERIFY(setString(HKEY_LOCAL_MACHINE, kUninstall + "\\Game", "Comments", "set while Wine ran"));
        QVERIFY(!subKeyNames(HKEY_LOCAL_MACHINE, kUninstall).contains("Editor"));
        QCOMPARE(prefix.wine({"wine", "reg", "query", kEditor}), 1);
        QByteArray game;
        QCOMPARE(prefix.wine({"wine", "reg", "query",
                              "HKLM\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Game", "/v",
                              "Comments"},
                             &game),
                 0);
        QVERIFY2(game.contains("set while Wine ran"), game.constData());

        prefix.stopServer();
        const QByteArray saved = readFile(prefix.file("system.reg"));
        QVERIFY(!saved.contains("Uninstall\\\\Editor]"));
        QVERIFY(saved.contains("\"Comments\"=\"set while Wine ran\""));
        QCOMPARE(readString(HKEY_LOCAL_MACHINE, kUninstall + "\\Game", "Comments"),
                 std::optional<QString>("set while Wine ran"));
    }

    // A server that starts while the file is replaced either waits for it
    // (its lock is held) or, where it never ran before and has no lock to
    // hold, is given the change as well: it is never lost.
    void serverStartingDuringAWriteKeepsBothChanges_data()
    {
        QTest::addColumn<bool>("ranBefore");
        QTest::newRow("server ran before") << true;
        QTest::newRow("first server of the prefix") << false;
    }
    void serverStartingDuringAWriteKeepsBothChanges()
    {
        QFETCH(bool, ranBefore);
        RealPrefix prefix;
        QVERIFY(prefix.ok());
        if (ranBefore) {
            QCOMPARE(prefix.wine({"wine", "reg", "add", "HKLM\\Software\\Warm", "/f"}), 0);
            prefix.stopServer();
        }
        const orv::wine::WineServer server(prefix.path());
        QCOMPARE(server.lockFiles().isEmpty(), !ranBefore);
        QCOMPARE(useRegistryOf(prefix), QString());

        QProcess other;
        orv::wine::setWineReplaceHook([&](const QString&) {
            if (other.state() != QProcess::NotRunning)
                return;
            prefix.setUp(other, {"wine", "reg", "add", "HKLM\\Software\\Theirs", "/v", "v", "/d", "theirs", "/f"});
            other.start();
            QVERIFY(other.waitForStarted());
            if (!ranBefore)  // let it get as far as it can: it reads the old file
                QTRY_VERIFY_WITH_TIMEOUT(server.runningPid() > 0, 60000);
        });
        QVERIFY(setDword(HKEY_LOCAL_MACHINE, "Software\\Mine", "v", 7));
        orv::wine::setWineReplaceHook(nullptr);
        QVERIFY(other.waitForFinished(300000));
        QCOMPARE(other.exitCode(), 0);
        prefix.stopServer();

        const QByteArray saved = readFile(prefix.file("system.reg"));
        QVERIFY(saved.contains("[Software\\\\Mine] "));
        QVERIFY(saved.contains("\"v\"=dword:00000007"));
        QVERIFY(saved.contains("\"v\"=\"theirs\""));
    }
};

QTEST_GUILESS_MAIN(WinePrefixTest)
#include "tst_wine_prefix.moc"
