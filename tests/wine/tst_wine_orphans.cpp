// Stale menu entries made by Wine's own menu builder: programs installed
// into two real prefixes (their Start Menu shortcuts made by a script, after
// which Wine writes the launchers, menu files, .directory files and icons),
// then one prefix deleted and, in the other, one program removed by its
// uninstaller run through Wine's own "uninstaller --remove". Then
// "orvintale-uninstaller --orphans" lists exactly what the deleted prefix
// and the removed program left, "--orphans --trash" moves it, the live
// program keeps its launcher, menu file and icons, and the trash gives
// everything back where it was.

#include "RealPrefix.h"
#include "support/Files.h"
#include "support/ProgramRun.h"
#include "support/TempHome.h"
#include "support/TrashNote.h"

#include <QDirIterator>
#include <QtTest>

using namespace orv;
using namespace orv::test;

namespace {

// A program: notepad copied as program file, and a shortcut to it in the
// all-users Start Menu folder of its own, made with Wine's script host.
bool install(const RealPrefix& prefix, const QString& name)
{
    const QString folder = prefix.file("drive_c/Program Files/" + name);
    const QByteArray script = "Set sh = CreateObject(\"WScript.Shell\")\r\n"
                              "Set fso = CreateObject(\"Scripting.FileSystemObject\")\r\n"
                              "menu = sh.SpecialFolders(\"AllUsersPrograms\") & \"\\" + name.toUtf8() + "\"\r\n"
                              "If Not fso.FolderExists(menu) Then fso.CreateFolder(menu)\r\n"
                              "Set l = sh.CreateShortcut(menu & \"\\" + name.toUtf8() + ".lnk\")\r\n"
                              "l.TargetPath = \"C:\\Program Files\\" + name.toUtf8() + "\\" + name.toLower().toUtf8() +
                              ".exe\"\r\nl.Save\r\n";
    return QDir().mkpath(folder) &&
           QFile::copy(prefix.file("drive_c/windows/system32/notepad.exe"), folder + "/" + name.toLower() + ".exe") &&
           writeFile(prefix.file("drive_c/shortcut.vbs"), script) &&
           prefix.wine({"wine", "cscript", "C:\\shortcut.vbs"}) == 0;
}

// Every file and folder below the home's menu, icon and desktop folders.
QStringList menuFiles(const TempHome& home)
{
    QStringList out;
    for (const char* folder : {"data/applications", "data/desktop-directories", "data/icons", "config/menus"}) {
        QDirIterator it(home.filePath(folder), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            out.append(it.next());
    }
    out.sort();
    return out;
}

}  // namespace

class WineOrphansTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!RealPrefix::wineInstalled())
            QSKIP("Wine is not installed: no menu builder to make launchers");
        QVERIFY2(RealPrefix::available(), "the test prefix was not made (tests/wine/make-prefix.sh)");
        qputenv("WINEDEBUG", "-all");
        qputenv("WINEDLLOVERRIDES", "mscoree,mshtml=");
    }

    void deletedPrefixAndUninstalledProgramLeaveTheMenu()
    {
        TempHome home;
        QVERIFY(home.ok());
        auto deleted = std::make_unique<RealPrefix>();
        RealPrefix live;
        QVERIFY(deleted->ok() && live.ok());
        const QString deletedPath = deleted->path();
        QVERIFY(install(*deleted, "Acme"));
        QVERIFY(install(live, "Beta"));
        QVERIFY(install(live, "Gamma"));
        // Gamma's uninstaller, as uninstallers do: its shortcut, its program
        // file and its registration go.
        QVERIFY(writeFile(live.file("drive_c/Program Files/Gamma/uninst.bat"),
                          "@echo off\r\n"
                          "del \"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Gamma\\Gamma.lnk\"\r\n"
                          "rmdir \"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Gamma\"\r\n"
                          "del \"C:\\Program Files\\Gamma\\gamma.exe\"\r\n"
                          "reg delete \"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Gamma\" /f\r\n"));
        QCOMPARE(live.regeditImport("Windows Registry Editor Version 5.00\n\n"
                                    "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Gamma]\n"
                                    "\"DisplayName\"=\"Gamma\"\n"
                                    "\"UninstallString\"=\"\\\"C:\\\\Program Files\\\\Gamma\\\\uninst.bat\\\"\"\n"),
                 0);
        // The menu builder writes on its own, a moment after each shortcut.
        const QString menu = home.filePath("data/applications/wine/Programs");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(menu + "/Acme/Acme.desktop") &&
                                     QFileInfo::exists(menu + "/Beta/Beta.desktop") &&
                                     QFileInfo::exists(menu + "/Gamma/Gamma.desktop"),
                                 120000);
        deleted->stopServer();
        live.stopServer();
        auto iconsOf = [&](const QString& launcher) {
            const QByteArray text = readFile(menu + launcher);
            const QString name = QString::fromUtf8(text.mid(text.indexOf("\nIcon=") + 6).split('\n').first());
            QStringList icons;
            QDirIterator it(home.filePath("data/icons/hicolor"), {name + ".png"}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                icons.append(it.next());
            return icons;
        };
        const QStringList acmeIcons = iconsOf("/Acme/Acme.desktop"), betaIcons = iconsOf("/Beta/Beta.desktop"),
                          gammaIcons = iconsOf("/Gamma/Gamma.desktop");
        QVERIFY(!acmeIcons.isEmpty() && !betaIcons.isEmpty() && !gammaIcons.isEmpty());

        // The prefix deleted; Gamma removed by Wine's own uninstaller.
        QVERIFY(QDir(deletedPath).removeRecursively());
        QCOMPARE(live.wine({"wine", "uninstaller", "--remove", "Gamma"}), 0);
        live.stopServer();
        QVERIFY(!QFileInfo::exists(live.file("drive_c/Program Files/Gamma/gamma.exe")));

        const QStringList before = menuFiles(home);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ORVINTALE_REGISTRY", home.filePath("store"));
        const ProgramRun listed = runProgram(QStringLiteral(PROGRAM_PATH), {"--orphans"}, env);
        QCOMPARE(listed.exitCode, 0);
        QVERIFY2(listed.err.isEmpty(), listed.err.constData());
        QStringList lines = QString::fromUtf8(listed.out).split('\n', Qt::SkipEmptyParts);
        // What the deleted prefix and the removed program left, all sure.
        const QString merged = home.filePath("config/menus/applications-merged");
        const QString directories = home.filePath("data/desktop-directories");
        // Wine removes the launchers whose shortcut is gone when the prefix
        // starts again: when that came before Gamma's uninstaller was done,
        // its launcher stays until the next start; either way its icons
        // and .directory file stay, and then no launcher tells whose.
        const bool gammaLauncher = QFileInfo::exists(menu + "/Gamma/Gamma.desktop");
        const QString gamma = gammaLauncher ? live.path() : QString();
        QStringList expected{deletedPath + "|||menu launcher|||" + menu + "/Acme/Acme.desktop|||sure",
                             deletedPath + "|||menu file|||" + merged + "/wine-Programs-Acme-Acme.menu|||sure",
                             deletedPath + "|||menu directory|||" + directories + "/wine-Programs-Acme.directory|||sure",
                             deletedPath + "|||menu folder|||" + menu + "/Acme|||sure",
                             gamma + "|||menu directory|||" + directories + "/wine-Programs-Gamma.directory|||sure"};
        if (gammaLauncher)
            expected += QStringList{gamma + "|||menu launcher|||" + menu + "/Gamma/Gamma.desktop|||sure",
                                    gamma + "|||menu file|||" + merged + "/wine-Programs-Gamma-Gamma.menu|||sure"};
        if (QFileInfo::exists(menu + "/Gamma"))  // the folder, also when Wine emptied it
            expected.append(gamma + "|||menu folder|||" + menu + "/Gamma|||sure");
        for (const QString& icon : acmeIcons)
            expected.append(deletedPath + "|||icon|||" + icon + "|||sure");
        for (const QString& icon : gammaIcons)
            expected.append(gamma + "|||icon|||" + icon + "|||sure");
        QStringList sortedLines = lines, sortedExpected = expected;
        sortedLines.sort();
        sortedExpected.sort();
        QVERIFY2(sortedLines == sortedExpected, qPrintable(lines.join('\n') + "\n--- expected:\n" + expected.join('\n')));
        QCOMPARE(menuFiles(home), before);  // listing moves nothing

        const ProgramRun moved = runProgram(QStringLiteral(PROGRAM_PATH), {"--orphans", "--trash"}, env);
        QCOMPARE(moved.exitCode, 0);
        QVERIFY2(moved.err.isEmpty(), moved.err.constData());
        QCOMPARE(QString::fromUtf8(moved.out).split('\n', Qt::SkipEmptyParts), lines);
        // The menu holds the live program alone: its launcher, menu file,
        // Wine's own menu folders and its icons stay.
        QStringList left = before;
        for (const QString& line : lines)
            left.removeAll(line.section("|||", 2, 2));
        for (const QString& path : before)
            if (path.startsWith(menu + "/Acme/") || path.startsWith(menu + "/Gamma/"))
                left.removeAll(path);
        QCOMPARE(menuFiles(home), left);
        for (const QString& path : betaIcons + QStringList{menu + "/Beta/Beta.desktop", merged + "/wine-Programs-Beta-Beta.menu",
                                                           directories + "/wine-wine.directory",
                                                           directories + "/wine-Programs.directory"})
            QVERIFY2(left.contains(path), qPrintable(path));
        QVERIFY2(left.filter("Acme").isEmpty() && left.filter("Gamma").isEmpty(), qPrintable(left.join('\n')));

        // The trash gives every item back where it was.
        const QString info = home.filePath("data/Trash/info");
        const QStringList notes = QDir(info).entryList({"*.trashinfo"}, QDir::Files, QDir::Name);
        QCOMPARE(notes.size(), lines.size());
        QStringList restored;
        // Folders first, so that what was in them goes back in.
        QStringList order = notes;
        std::sort(order.begin(), order.end(), [&](const QString& a, const QString& b) {
            return trashedFrom(info + "/" + a).size() < trashedFrom(info + "/" + b).size();
        });
        for (const QString& note : order) {
            const QString original = trashedFrom(info + "/" + note);
            const QString trashed = home.filePath("data/Trash/files/") + note.chopped(10);
            QVERIFY2(QDir().mkpath(QFileInfo(original).path()) && QFile::rename(trashed, original), qPrintable(original));
            QVERIFY(QFile::remove(info + "/" + note));
            restored.append(original);
        }
        QCOMPARE(menuFiles(home), before);
        deleted.reset();
    }
};

QTEST_MAIN(WineOrphansTest)
#include "tst_wine_orphans.moc"
