// Launching for a Wine prefix: a Windows command line becomes the program
// and arguments Wine is given, found as Windows finds them on the prefix's
// drives; documents that are no business of the prefix go to the desktop.
#include "support/Files.h"
#include "support/ScopedEnv.h"
#include "support/ShellRecorder.h"
#include "wine/WineShell.h"

#include <QtTest>

using namespace orv::test;

class WineShellTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // All fixture paths live under this temporary directory, so a failed creation would make
        // every later check meaningless.
        QVERIFY(dir_.isValid());
        prefix_ = dir_.filePath("prefix");
        // Each of these files is created along with its parent folders, so later lookups find real
        // files, including names with spaces, parentheses and a second space inside the file name.
        for (const char* file : {"drive_c/Program Files/App/uninst.exe", "drive_c/Program Files (x86)/Game/unins000.exe",
                                 "drive_c/Program Files (x86)/Two Words/Setup/un setup.exe",
                                 "drive_c/uninst/remove me.bat", "drive_c/Program Files/App/ReadMe.txt"}) {
            QVERIFY(QDir().mkpath(QFileInfo(QDir(prefix_).filePath(file)).path()));
            QVERIFY(writeFile(QDir(prefix_).filePath(file), "MZ"));
        }
        // The drive letters are symlinks under dosdevices: c: points relatively to ../drive_c
        // inside the prefix, while d: points to a folder outside the prefix.
        QVERIFY(QDir().mkpath(prefix_ + "/dosdevices"));
        QVERIFY(QFile::link("../drive_c", prefix_ + "/dosdevices/c:"));
        QVERIFY(QFile::link(dir_.filePath("data"), prefix_ + "/dosdevices/d:"));
        // Made with a capital S so that the lookup of D:\setup can only succeed by matching names
        // without regard to case.
        QVERIFY(QDir().mkpath(dir_.filePath("data/Setup")));
    }

    void commandLinesAsWindowsRunsThem_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("folder");  // below the prefix

        QTest::newRow("quoted program")
            << "\"C:\\Program Files (x86)\\Game\\unins000.exe\" /SILENT"
            << QStringList{"C:\\Program Files (x86)\\Game\\unins000.exe", "/SILENT"}
            << "drive_c/Program Files (x86)/Game";
        // The expected split shows the unquoted path being read through its spaces up to the name
        // of an existing file, with the rest becoming arguments.
        QTest::newRow("spaces without quotes")
            << "C:\\Program Files\\App\\uninst.exe /S" << QStringList{"C:\\Program Files\\App\\uninst.exe", "/S"}
            << "drive_c/Program Files/App";
        // Neither the missing .exe suffix nor the changed letter case stops the program from being
        // found, and the argument keeps the spelling it was given.
        QTest::newRow("without .exe, other case")
            << "c:\\PROGRAM FILES\\app\\UNINST /S /D=x"
            << QStringList{"c:\\PROGRAM FILES\\app\\UNINST", "/S", "/D=x"} << "drive_c/Program Files/App";
        QTest::newRow("spaces in the file name too")
            << "C:\\Program Files (x86)\\Two Words\\Setup\\un setup.exe -uninstall"
            << QStringList{"C:\\Program Files (x86)\\Two Words\\Setup\\un setup.exe", "-uninstall"}
            << "drive_c/Program Files (x86)/Two Words/Setup";
        QTest::newRow("spaces without quotes, no arguments")
            << "C:\\uninst\\remove me.bat" << QStringList{"C:\\uninst\\remove me.bat"} << "drive_c/uninst";
        // MsiExec.exe is not on the prefix's drives here, yet it stays the program, and the
        // working folder falls back to drive_c.
        QTest::newRow("Windows Installer product")
            << "MsiExec.exe /X{6F1C0F80-5E0A-4B0E-9B8D-0123456789AB}"
            << QStringList{"MsiExec.exe", "/X{6F1C0F80-5E0A-4B0E-9B8D-0123456789AB}"} << "drive_c";
        // Quotes are removed inside an argument as well as around it: /D="C:\a b" yields /D=C:\a
        // b, and the backslash in a\"b keeps the quote as a literal character.
        QTest::newRow("quoted arguments")
            << "\"C:\\Program Files\\App\\uninst.exe\" /D=\"C:\\a b\" \"two words\" a\\\"b"
            << QStringList{"C:\\Program Files\\App\\uninst.exe", "/D=C:\\a b", "two words", "a\"b"}
            << "drive_c/Program Files/App";
        QTest::newRow("a tool of the prefix")
            << "reg delete \"HKLM\\Software\\App\" /f" << QStringList{"reg", "delete", "HKLM\\Software\\App", "/f"}
            << "drive_c";
        // An unfound program is still passed on as written, and the working folder falls back to
        // drive_c.
        QTest::newRow("missing program") << "C:\\Gone\\uninst.exe /S" << QStringList{"C:\\Gone\\uninst.exe", "/S"}
                                         << "drive_c";
    }
    void commandLinesAsWindowsRunsThem()
    {
        QFETCH(QString, commandLine);
        QFETCH(QStringList, arguments);
        QFETCH(QString, folder);
        const orv::wine::WineShell shell(prefix_);
        const auto launch = shell.launchFor(commandLine);
        QCOMPARE(launch.arguments, arguments);
        // Both sides are canonicalised because the expected folder is given under drive_c, while
        // the shell may reach it through the dosdevices symlinks.
        QCOMPARE(QDir(QDir(prefix_).filePath(folder)).canonicalPath(), QDir(launch.folder).canonicalPath());
    }

    void blankCommandLineRunsNothing()
    {
        orv::wine::WineShell shell(prefix_);
        // A line of only spaces gives no arguments at all, not a single empty one.
        QVERIFY(shell.launchFor("   ").arguments.isEmpty());
        // winExec reports a blank command line with the same code it uses for a file that cannot
        // be found.
        QCOMPARE(shell.winExec("  ", orv::platform::SW_SHOWNORMAL), orv::platform::WINEXEC_FILE_NOT_FOUND);
    }

    void windowsPathsOnThePrefixDrives_data()
    {
        QTest::addColumn<QString>("windowsPath");
        QTest::addColumn<QString>("unixPath");  // below the test folder; empty when there is none
        QTest::newRow("exact") << "C:\\Program Files\\App\\uninst.exe" << "prefix/drive_c/Program Files/App/uninst.exe";
        QTest::newRow("any case, forward slashes") << "c:/program files/APP/Uninst.EXE"
                                                   << "prefix/drive_c/Program Files/App/uninst.exe";
        QTest::newRow("another drive") << "D:\\setup" << "data/Setup";
        // The .. step is resolved, so the path lands on the same file as the exact spelling.
        QTest::newRow("dot-dot") << "C:\\Program Files\\App\\..\\App\\uninst.exe" << "prefix/drive_c/Program Files/App/uninst.exe";
        QTest::newRow("missing file") << "C:\\Program Files\\App\\gone.exe" << QString();
        // Q: has no link under dosdevices, so there is no drive to map it to.
        QTest::newRow("drive not mapped") << "Q:\\x" << QString();
        QTest::newRow("relative") << "App\\uninst.exe" << QString();
    }
    void windowsPathsOnThePrefixDrives()
    {
        QFETCH(QString, windowsPath);
        QFETCH(QString, unixPath);
        const orv::wine::WineShell shell(prefix_);
        const QString found = shell.unixPath(windowsPath);
        // A path with no mapping must give an empty string, not a guessed location.
        if (unixPath.isEmpty())
            QCOMPARE(found, QString());
        else
            QCOMPARE(QFileInfo(found).canonicalFilePath(), QFileInfo(dir_.filePath(unixPath)).canonicalFilePath());
    }

    // Links and documents of the desktop are opened by the desktop, with
    // the request as it came.
    void linksAndDocumentsGoToTheDesktop()
    {
        // The recorder is shared with the shell, so each desktop open the shell makes can be
        // inspected here afterwards.
        auto desktop = std::make_shared<ShellRecorder::Calls>();
        orv::wine::WineShell shell(prefix_, desktop);
        QVERIFY(writeFile(dir_.filePath("report.txt"), "text"));
        for (const QString& file : {QStringLiteral("https://example.org/help"), QStringLiteral("mailto:a@b.org"),
                                    dir_.filePath("report.txt")})
            QCOMPARE(shell.shellExecute({nullptr, QString(), file, QString(), "c:\\", 1}), orv::platform::SHELL_ACCEPTED);
        // All three requests, a web link, a mail link and a Unix file, reached the desktop.
        QCOMPARE(desktop->opens.size(), 3);
        QCOMPARE(desktop->opens[0].file, QStringLiteral("https://example.org/help"));
        QCOMPARE(desktop->opens[2].file, dir_.filePath("report.txt"));
        // A Windows path that names no file fails with SE_ERR_FNF, and the unchanged count
        // confirms that nothing was sent to the desktop.
        QCOMPARE(shell.shellExecute({nullptr, QString(), "C:\\Program Files\\App\\gone.bat", QString(), QString(), 1}),
                 orv::platform::SE_ERR_FNF);
        QCOMPARE(desktop->opens.size(), 3);
        // A document on one of the prefix's drives goes by its Unix path.
        QCOMPARE(shell.shellExecute({nullptr, QString(), "c:\\program files\\app\\readme.TXT", QString(), QString(), 1}),
                 orv::platform::SHELL_ACCEPTED);
        // A document found on drive c: goes to the desktop as its Unix path, in the file's real
        // case.
        QCOMPARE(desktop->opens.size(), 4);
        QCOMPARE(QFileInfo(desktop->opens[3].file).canonicalFilePath(),
                 QFileInfo(prefix_ + "/drive_c/Program Files/App/ReadMe.txt").canonicalFilePath());
    }

    // A registry file goes to the import that asks, on the prefix.
    void registryFilesGoToTheImportOfThePrefix()
    {
        const QString recorded = dir_.filePath("import-arguments");
        const QString importer = dir_.filePath("importer.sh");
        QVERIFY(writeFile(importer, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + recorded.toUtf8() + "'\n"));
        // Without the owner execute bit the script could not be run as the importer.
        QVERIFY(QFile::setPermissions(importer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(writeFile(dir_.filePath("backup.reg"), "Windows Registry Editor Version 5.00\r\n"));
        auto desktop = std::make_shared<ShellRecorder::Calls>();
        {
            // The variable is set only for this block, so the shell is both built and called while
            // it names the script.
            ScopedEnv importerSetting("ORVINTALE_REG_IMPORT", QFile::encodeName(importer));
            orv::wine::WineShell shell(prefix_, desktop);
            QCOMPARE(shell.shellExecute({nullptr, QString(), dir_.filePath("backup.reg"), QString(), QString(), 1}),
                     orv::platform::SHELL_ACCEPTED);
        }
        // QTRY_COMPARE retries until the file matches or times out, since the script may finish
        // after shellExecute has returned.
        QTRY_COMPARE(readFile(recorded), ("--wine-prefix\n" + prefix_ + "\n" + dir_.filePath("backup.reg") + "\n").toUtf8());
        // A registry file is handed only to the importer and never also to the desktop.
        QVERIFY(desktop->opens.isEmpty());
    }

private:
    QTemporaryDir dir_;
    // The prefix folder under dir_, filled in by initTestCase and used by every test.
    QString prefix_;
};

// Runs the tests without creating a GUI application object.
QTEST_GUILESS_MAIN(WineShellTest)
#include "tst_wine_shell.moc"
