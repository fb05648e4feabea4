// The installed prefix the tests with real installers copy
// (support/InstalledPrefix.h): every program its installer registered, in
// the registry view its installer chose; the launchers Wine's menu builder
// wrote, naming the copy; a copy that changes nothing of the fixture; and an
// uninstaller run in it that removes what its installer made and nothing of
// the program beside it, while Wine's launchers stay behind.

#include "regapi/CurrentRegistry.h"
#include "regapi/RegistryApi.h"
#include "support/Files.h"
#include "support/InstalledPrefix.h"

#include <QtTest>

using namespace orv;
using namespace orv::test;

namespace {

// Whether the copy's registry has the program's uninstall entry, read as
// the program reads it, from the registry view its installer wrote.
bool registered(const InstalledPrefix& prefix, const InstalledProgram& program)
{
    QString error;
    if (!regapi::useWinePrefix(prefix.path(), &error))
        return false;
    const QString view = program.view32 ? "SOFTWARE\\Wow6432Node\\" : "SOFTWARE\\";
    const QByteArray key = (view + "Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + program.key).toUtf8();
    HKEY opened = 0;
    const bool found = RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.constData(), 0, KEY_READ, &opened) == ERROR_SUCCESS;
    if (found)
        RegCloseKey(opened);
    regapi::setRegistry(nullptr);
    return found;
}

QStringList without(QStringList entries, const QString& part)
{
    entries.removeIf([&](const QString& entry) { return entry.contains(part); });
    return entries;
}

}  // namespace

class TestWineInstallers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!InstalledPrefix::wineInstalled())
            QSKIP("Wine is not installed: no real installers to run");
        QVERIFY2(InstalledPrefix::available(),
                 "the installed prefix was not made (tests/wine/installers/make-installed-prefix.sh)");
    }
    void cleanup() { regapi::setRegistry(nullptr); }

    void aCopyIsAPrefixOfItsOwn()
    {
        InstalledPrefix prefix;
        QVERIFY(prefix.ok());
        for (const InstalledProgram& program : installed::kAll) {
            QVERIFY2(registered(prefix, program), qPrintable(program.key));
            QVERIFY2(QFileInfo::exists(prefix.driveC(program.folder) + "/" + program.exe), qPrintable(program.folder));
            const QByteArray launcher = readFile(prefix.menuLauncher(program, program.name));
            QVERIFY2(launcher.contains("WINEPREFIX=\"" + QFile::encodeName(prefix.path()) + "\""), launcher.constData());
            QVERIFY2(launcher.contains("\nPath=" + QFile::encodeName(prefix.path()) + "/dosdevices/c:/"),
                     launcher.constData());
            QVERIFY(QFileInfo::exists(prefix.menuFile(program, program.name)));
        }
        // The 32-bit layout: its entry only under Wow6432Node (the registry
        // calls find it through the merged uninstall key either way).
        const QByteArray machine = readFile(prefix.file("system.reg"));
        QVERIFY(machine.contains("[Software\\\\Wow6432Node\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\UmbrellaTracker]"));
        QVERIFY(!machine.contains("[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\UmbrellaTracker]"));
        // Without a Desktop folder in the home, the desktop is the home itself.
        QCOMPARE(QFileInfo(prefix.file("drive_c/users/" + prefix.userName() + "/Desktop")).symLinkTarget(),
                 prefix.home());
        QVERIFY(QFileInfo::exists(prefix.home() + "/Acme Writer.desktop"));
        QVERIFY(QFileInfo::exists(prefix.file("drive_c/users/Public/Desktop/Acme Writer.lnk")));

        // What a test writes stays in its copy.
        const QString settings = "drive_c/users/" + prefix.userName() + "/AppData/Roaming/Initech/Notes/settings.ini";
        const QString fixture = InstalledPrefix::templatePath() + "/prefix/" + settings;
        const QByteArray before = readFile(fixture);
        QVERIFY(!before.isEmpty());
        QFile copied(prefix.file(settings));
        QVERIFY(copied.open(QIODevice::WriteOnly | QIODevice::Append));
        QVERIFY(copied.write("changed\r\n") > 0);
        copied.close();
        QCOMPARE(readFile(fixture), before);
    }

    // The uninstaller removes its program's files, shortcuts and entry, and
    // nothing of the program that shares its vendor and Start Menu folders;
    // Wine's launchers, menu files and icons of the removed program stay.
    void anUninstallerLeavesWinesLaunchers()
    {
        InstalledPrefix prefix;
        QVERIFY(prefix.ok());
        const InstalledProgram& writer = installed::kAcmeWriter;
        const QString painter = prefix.driveC(installed::kAcmePainter.folder);
        const QString startMenu = prefix.file("drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Acme");
        const QStringList before = prefix.snapshot();

        QString error;
        QVERIFY2(prefix.uninstall(writer, &error), qPrintable(error));
        QVERIFY(!registered(prefix, writer));
        QVERIFY(registered(prefix, installed::kAcmePainter));
        QVERIFY(!QFileInfo::exists(prefix.driveC(writer.folder)));
        QVERIFY(!QFileInfo::exists(startMenu + "/Acme Writer.lnk"));
        QVERIFY(!QFileInfo::exists(prefix.file("drive_c/users/Public/Desktop/Acme Writer.lnk")));
        QVERIFY(QFileInfo::exists(prefix.menuLauncher(writer, "Acme Writer")));
        QVERIFY(QFileInfo::exists(prefix.menuLauncher(writer, "Uninstall Acme Writer")));
        QVERIFY(QFileInfo::exists(prefix.menuFile(writer, "Acme Writer")));
        QVERIFY(QFileInfo::exists(prefix.home() + "/Acme Writer.desktop"));
        // Acme Painter is as it was (its files, shortcuts, launchers, icons).
        const QStringList after = prefix.snapshot();
        for (const QString& entry : without(without(before, "Writer"), ".reg "))
            QVERIFY2(after.contains(entry) || entry.contains("/Temp/"), qPrintable(entry));
        QVERIFY(QFileInfo::exists(painter + "/painter.exe"));
        QVERIFY(QFileInfo::exists(startMenu + "/Acme Painter.lnk"));
    }
};

QTEST_GUILESS_MAIN(TestWineInstallers)
#include "tst_wine_installers.moc"
