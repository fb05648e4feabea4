// The leftover finder on a small prefix made on disk: every kind it finds
// (the install folder, Start Menu and desktop shortcuts read with liblnk,
// menu and desktop launchers as Wine's menu builder writes them with their
// menu files and menu folders, file types, the icons only they name), and
// every rule that keeps it from proposing something: what a registered
// program uses, the system's folders, what lies outside the prefix or is
// reached through a link out of it, a launcher of another prefix. Then the
// embedded store, where only a folder in the home counts, and the readers
// it is built on: paths mapped through dosdevices, Exec lines, shortcuts.

#include "AcmeProgram.h"
#include "LeftoverWorld.h"
#include "leftovers/DesktopEntry.h"
#include "leftovers/LeftoverFinder.h"
#include "leftovers/PathMap.h"
#include "leftovers/ShellLinkFile.h"

#include <QtTest>

#include <functional>

using namespace orv;
using namespace orv::test;
using leftovers::LeftoverFinder;
using leftovers::ProgramValues;

namespace {

// Builds a finder for one prefix from the world's places, the still-registered programs and
// openCommands, and runs it on the removed program's values. The items come back as text lines,
// "kind|path|sure" or "kind|path|suspected", with a fourth field "if empty" on folders. An empty
// prefix, as the embedded store test passes, asks for the store's rules instead of a prefix's.
QStringList find(const LeftoverWorld& world, const ProgramValues& removed, const QList<ProgramValues>& registered,
                 const QString& prefix)
{
    return itemTexts(LeftoverFinder(prefix, world.places(), registered, openCommands).find(removed));
}

// Whether any item's path is path.
bool proposes(const QStringList& items, const QString& path)
{
    // Only the second field is compared, and it must be equal as a whole. Kind and certainty play
    // no part, and a folder such as ".../Acme" does not match an item for ".../Acme/Acme Tool.lnk"
    // inside it.
    for (const QString& item : items)
        if (item.section(u'|', 1, 1) == path)
            return true;
    return false;
}

}  // namespace

// Each private slot is one test. A slot ending in _data fills the rows that QtTest feeds, one by
// one, to the slot of the same name without the suffix.
class TestLeftoverFinder : public QObject {
    Q_OBJECT
private slots:
    void everyKindIsFoundAndNothingElse();
    void menuFoldersStayWhileTheyHoldSomethingElse();
    void derivedFolderIsOnlySuspected();
    void desktopShortcutsInTheHomesDesktop();
    void neverProposed_data();
    void neverProposed();
    void embeddedStoreProposesOnlyAFolderInTheHome_data();
    void embeddedStoreProposesOnlyAFolderInTheHome();
    void windowsPathsMapThroughDosdevices_data();
    void windowsPathsMapThroughDosdevices();
    void execLinesOfTheMenuBuilder_data();
    void execLinesOfTheMenuBuilder();
    void shortcutsAreReadWithLiblnk();
};

// One installed program and one other registered program. The whole output must match exactly, in
// this order: the install folder, shortcuts, menu launchers with their menu files, the desktop
// launcher, the file type, then icons. Each folder comes after the files it holds.
void TestLeftoverFinder::everyKindIsFoundAndNothingElse()
{
    LeftoverWorld world;
    QVERIFY(world.ok());
    QVERIFY(installAcme(world));
    const QString apps = world.applications();
    // Menu folders carry "if empty" as a fourth field. Only the icon sizes listed here are
    // expected, so any other file in the world's icon folders must not be reported.
    const QStringList expected{
        "folder|" + world.c("Program Files/Acme Tool") + "|sure",
        "shortcut|" + world.startMenu() + "/Acme/Acme Tool.lnk|sure",
        "shortcut|" + world.startMenu() + "/Acme/Uninstall Acme.lnk|sure",
        "shortcut|" + world.startMenu() + "/Acme|sure|if empty",
        "shortcut|" + world.c("users/me/Desktop/Acme Tool.lnk") + "|sure",
        "menu launcher|" + apps + "/wine/Programs/Acme/Acme Tool.desktop|sure",
        "menu launcher|" + apps + "/wine/Programs/Acme/Uninstall Acme.desktop|sure",
        "menu launcher|" + world.menus() + "/wine-Programs-Acme-Acme Tool.menu|sure",
        "menu launcher|" + world.menus() + "/wine-Programs-Acme-Uninstall Acme.menu|sure",
        "menu launcher|" + apps + "/wine/Programs/Acme|sure|if empty",
        "desktop launcher|" + world.desktop() + "/Acme Tool.desktop|sure",
        "file type|" + apps + "/wine-extension-acme.desktop|sure",
        "icon|" + world.data() + "/icons/hicolor/16x16/apps/6906_acme.0.png|sure",
        "icon|" + world.data() + "/icons/hicolor/16x16/apps/81B2_uninst.0.png|sure",
        "icon|" + world.data() + "/icons/hicolor/48x48/apps/6906_acme.0.png|sure",
        "icon|" + world.data() + "/icons/hicolor/48x48/apps/81B2_uninst.0.png|sure",
    };
    const QStringList found = find(world, acme(), {other()}, world.prefix);
    QCOMPARE(found, expected);
    // The install folder is found from a quoted uninstaller too, and a
    // path given in another case finds the same folder.
    ProgramValues byUninstaller = acme();
    // Without InstallLocation and DisplayIcon, the folder can only come from the uninstall string,
    // which acme() gives in quotes according to the comment above.
    byUninstaller.installLocation.clear();
    byUninstaller.displayIcon.clear();
    // This finder is built without openCommands. installFolder alone is checked, not a whole find.
    QCOMPARE(LeftoverFinder(world.prefix, world.places(), {other()}).installFolder(byUninstaller),
             world.c("Program Files/Acme Tool"));
    ProgramValues otherCase = acme();
    // A lower-case drive, other letter case and a trailing backslash must still yield the same
    // list. The expected paths keep the spelling the folders have on disk.
    otherCase.installLocation = "c:\\PROGRAM FILES\\acme tool\\";
    QCOMPARE(find(world, otherCase, {other()}, world.prefix), expected);
}

// A folder is no longer proposed once it holds anything that is not the removed program's, but the
// program's own files inside it still are.
void TestLeftoverFinder::menuFoldersStayWhileTheyHoldSomethingElse()
{
    LeftoverWorld world;
    QVERIFY(world.ok());
    QVERIFY(installAcme(world));
    // The user's own file in the Start Menu folder, a launcher of another
    // program in the menu folder.
    QVERIFY(world.file(world.startMenu() + "/Acme/readme.txt", "mine"));
    // A second launcher in the same menu folder, for a shortcut and folder that are not Acme's. It
    // keeps the menu folder and is itself never proposed.
    QVERIFY(world.menuLauncher("Acme/Other", "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Other.lnk",
                               "C:\\Program Files\\Other", "1234_other.0"));
    const QStringList found = find(world, acme(), {other()}, world.prefix);
    QVERIFY(proposes(found, world.startMenu() + "/Acme/Acme Tool.lnk"));
    QVERIFY(!proposes(found, world.startMenu() + "/Acme"));
    QVERIFY(proposes(found, world.applications() + "/wine/Programs/Acme/Acme Tool.desktop"));
    QVERIFY(!proposes(found, world.applications() + "/wine/Programs/Acme"));
    QVERIFY(!proposes(found, world.applications() + "/wine/Programs/Acme/Other.desktop"));
}

// With InstallLocation cleared, the install folder has to be derived from the other values, so it
// is reported as suspected and not as sure.
void TestLeftoverFinder::derivedFolderIsOnlySuspected()
{
    LeftoverWorld world;
    QVERIFY(world.ok());
    QVERIFY(installAcme(world));
    ProgramValues removed = acme();
    removed.installLocation.clear();
    const QStringList found = find(world, removed, {other()}, world.prefix);
    // value(0) gives an empty string when nothing is found, so an empty result fails this
    // comparison instead of reading past the list's end.
    QCOMPARE(found.value(0), "folder|" + world.c("Program Files/Acme Tool") + "|suspected");
    // What points into a folder only suspected is only suspected too: a
    // guessed folder may be a maker's folder that other programs share.
    QVERIFY(found.contains("menu launcher|" + world.applications() + "/wine/Programs/Acme/Acme Tool.desktop|suspected"));
    // Every single item has to be suspected, not only the folder and the launcher checked above.
    for (const QString& item : found)
        QVERIFY2(item.contains("|suspected"), qPrintable(item));
}

// Wine links a user's Desktop to the home's desktop folder: the shortcuts
// there are found in the home itself; a Desktop linked anywhere else is not
// followed.
void TestLeftoverFinder::desktopShortcutsInTheHomesDesktop()
{
    LeftoverWorld world;
    QVERIFY(world.ok());
    QVERIFY(installAcme(world));
    // The prefix's Desktop folder becomes a symlink to the home's desktop folder, as Wine makes
    // it.
    QVERIFY(QDir(world.c("users/me/Desktop")).removeRecursively());
    QVERIFY(QFile::link(world.desktop(), world.c("users/me/Desktop")));
    // A shortcut into Acme's folder with its working folder, and one into another program's folder
    // with none. Only the first may be proposed.
    QVERIFY(world.shortcut(world.desktop() + "/Acme Tool.lnk", (kAcmeFolder + "\\acme.exe").toLatin1(), kAcmeFolder));
    QVERIFY(world.shortcut(world.desktop() + "/Other.lnk", "C:\\Program Files\\Other\\other.exe"));
    QStringList found = find(world, acme(), {other()}, world.prefix);
    // The item is reported under its path in the home, not under the path through the prefix's
    // link, as the next check but one also requires.
    QVERIFY2(found.contains("shortcut|" + world.desktop() + "/Acme Tool.lnk|sure"), qPrintable(found.join('\n')));
    QVERIFY(!proposes(found, world.desktop() + "/Other.lnk"));
    QVERIFY(!proposes(found, world.c("users/me/Desktop/Acme Tool.lnk")));
    // Linked elsewhere: not followed, and the home's desktop is not looked at.
    QVERIFY(QFile::remove(world.c("users/me/Desktop")));
    QVERIFY(QFile::link(world.outside, world.c("users/me/Desktop")));
    found = find(world, acme(), {other()}, world.prefix);
    QVERIFY(!proposes(found, world.desktop() + "/Acme Tool.lnk"));
}

// Each row pairs a set-up function with a path that must never be proposed. The function may
// change the world, the removed program's values or the registered list. neverProposed resolves
// the path: %OUTSIDE% is replaced, an absolute path stays, one starting with .local or Desktop is
// taken from the home, any other from the prefix, and an empty one means the prefix itself.
void TestLeftoverFinder::neverProposed_data()
{
    QTest::addColumn<std::function<bool(LeftoverWorld&, ProgramValues&, QList<ProgramValues>&)>>("setUp");
    QTest::addColumn<QString>("never");  // relative to the world's prefix, or absolute
    using SetUp = std::function<bool(LeftoverWorld&, ProgramValues&, QList<ProgramValues>&)>;
    const QString acmePath = "drive_c/Program Files/Acme Tool";

    // Registers one more program, keyed "Plugin", with a single value set. The conditional
    // expression picks the member as an lvalue, and any name other than the first three sets
    // modifyPath.
    auto otherValue = [](const char* which, const QString& value) -> SetUp {
        const QString name = which;
        return [name, value](LeftoverWorld&, ProgramValues&, QList<ProgramValues>& registered) {
            ProgramValues user;
            user.key = "Plugin";
            (name == "InstallLocation" ? user.installLocation
             : name == "UninstallString" ? user.uninstallString
             : name == "DisplayIcon" ? user.displayIcon
                                      : user.modifyPath) = value;
            registered.append(user);
            return true;
        };
    };
    QTest::newRow("another program's InstallLocation lies in it")
        << otherValue("InstallLocation", kAcmeFolder + "\\Plugins\\Spell") << acmePath;
    QTest::newRow("another program's UninstallString lies in it")
        << otherValue("UninstallString", "\"" + kAcmeFolder + "\\shared\\unins001.exe\" /SILENT") << acmePath;
    QTest::newRow("another program's DisplayIcon lies in it")
        << otherValue("DisplayIcon", kAcmeFolder + "\\shared\\icon.ico,0") << acmePath;
    QTest::newRow("another program's ModifyPath lies in it")
        << otherValue("ModifyPath", kAcmeFolder + "\\setup.exe /modify") << acmePath;
    QTest::newRow("another program's folder, written in another case")
        << otherValue("InstallLocation", "c:\\program files\\ACME TOOL") << acmePath;
    // Here the removed program's folder lies inside a registered program's folder, instead of the
    // other way round.
    QTest::newRow("it lies in another program's InstallLocation")
        << SetUp([](LeftoverWorld&, ProgramValues& removed, QList<ProgramValues>& registered) {
               removed.installLocation = kAcmeFolder + "\\data";
               ProgramValues suite;
               suite.installLocation = kAcmeFolder;
               registered.append(suite);
               return true;
           })
        << acmePath + "/data";
    // Another program gives Acme's own folder as its InstallLocation, so Acme's launcher, which
    // points into it, must stay.
    QTest::newRow("a launcher into another program's folder")
        << otherValue("InstallLocation", kAcmeFolder) << ".local/share/applications/wine/Programs/Acme/Acme Tool.desktop";

    // Points InstallLocation at a system folder. The uninstall string becomes an MsiExec command,
    // which maps to no path according to the "a program found on the path" row, and the icon is
    // cleared. That leaves the location as the only value that leads into the prefix.
    auto location = [](const QString& value) -> SetUp {
        return [value](LeftoverWorld&, ProgramValues& removed, QList<ProgramValues>&) {
            removed.installLocation = value;
            removed.uninstallString = "MsiExec.exe /X{00000000-0000-0000-0000-000000000001}";
            removed.displayIcon.clear();
            return true;
        };
    };
    QTest::newRow("the drive's root") << location("C:\\") << "drive_c";
    QTest::newRow("windows") << location("C:\\windows") << "drive_c/windows";
    QTest::newRow("in windows") << location("C:\\windows\\system32") << "drive_c/windows/system32";
    QTest::newRow("Program Files") << location("C:\\Program Files") << "drive_c/Program Files";
    QTest::newRow("Program Files (x86)") << location("C:\\Program Files (x86)") << "drive_c/Program Files (x86)";
    QTest::newRow("Common Files") << location("C:\\Program Files\\Common Files") << "drive_c/Program Files/Common Files";
    QTest::newRow("ProgramData") << location("C:\\ProgramData") << "drive_c/ProgramData";
    QTest::newRow("users") << location("C:\\users") << "drive_c/users";
    QTest::newRow("a user's profile") << location("C:\\users\\me") << "drive_c/users/me";
    QTest::newRow("a profile's AppData") << location("C:\\users\\me\\AppData\\Local") << "drive_c/users/me/AppData/Local";
    // Replacing slashes in "%PREFIX%" changes nothing, since it has none. neverProposed fills in
    // the prefix with backslashes after set-up, so a prefix /t/pfx becomes "Z:\t\pfx", and drive Z
    // maps to the root. The empty path to avoid is the prefix itself.
    QTest::newRow("the prefix itself") << location("Z:" + QString("%PREFIX%").replace('/', '\\')) << "";
    // With no location or icon, the only value left is an uninstaller in system32, so a folder
    // derived from it would be system32.
    QTest::newRow("the system's uninstaller's folder")
        << SetUp([](LeftoverWorld&, ProgramValues& removed, QList<ProgramValues>&) {
               removed.installLocation.clear();
               removed.displayIcon.clear();
               removed.uninstallString = "C:\\windows\\system32\\msiexec.exe /X{0}";
               return true;
           })
        << "drive_c/windows/system32";
    QTest::newRow("outside the prefix")
        << SetUp([](LeftoverWorld& world, ProgramValues& removed, QList<ProgramValues>&) {
               // A Z: path to a folder under world.outside, made to exist with a program file so
               // that it could be found.
               removed.installLocation = "Z:" + QString(world.outside + "/Acme").replace('/', '\\');
               return world.file(world.outside + "/Acme/acme.exe");
           })
        << "%OUTSIDE%/Acme";
    QTest::newRow("through a link out of the prefix")
        << SetUp([](LeftoverWorld& world, ProgramValues& removed, QList<ProgramValues>&) {
               removed.installLocation = "C:\\Program Files\\Linked";
               // The folder under Program Files is a symlink to a folder outside the prefix. The
               // check in neverProposed also accepts a path that is a link.
               return world.file(world.outside + "/Linked/acme.exe") &&
                      QFile::link(world.outside + "/Linked", world.c("Program Files/Linked"));
           })
        << "drive_c/Program Files/Linked";
    QTest::newRow("a desktop shortcut reached through a link out of the prefix")
        << SetUp([](LeftoverWorld& world, ProgramValues&, QList<ProgramValues>&) {
               // The prefix's Desktop becomes a link to a folder outside that holds an Acme
               // shortcut. Its path through the prefix must not be proposed.
               return QDir(world.c("users/me/Desktop")).removeRecursively() &&
                      world.shortcut(world.outside + "/desk/Acme Tool.lnk", (kAcmeFolder + "\\acme.exe").toLatin1()) &&
                      QFile::link(world.outside + "/desk", world.c("users/me/Desktop"));
           })
        << "drive_c/users/me/Desktop/Acme Tool.lnk";
    QTest::newRow("a launcher of another prefix")
        << SetUp([](LeftoverWorld& world, ProgramValues&, QList<ProgramValues>&) {
               // A menu launcher pointing into Acme's folder, made for a prefix under
               // world.outside, not for the world's own prefix.
               return world.menuLauncher("Acme Beta/Acme Tool", "C:\\users\\me\\Desktop\\x.lnk", kAcmeFolder,
                                         "7777_acme.0", world.outside + "/other-prefix");
           })
        << ".local/share/applications/wine/Programs/Acme Beta/Acme Tool.desktop";
    QTest::newRow("a launcher of Wine's default prefix")
        << SetUp([](LeftoverWorld& world, ProgramValues&, QList<ProgramValues>&) {
               // The world's own launcher text with the "env WINEPREFIX=..." part cut out, so its
               // Exec line names no prefix at all. execLinesOfTheMenuBuilder shows that such a
               // line parses with an empty prefix.
               QByteArray text = LeftoverWorld::launcher("Acme", world.prefix, kAcmeFolder + "\\acme.exe", kAcmeFolder, "");
               text.replace("env WINEPREFIX=\"" + world.prefix.toUtf8() + "\" ", "");
               return world.file(world.desktop() + "/Acme default.desktop", text);
           })
        << "Desktop/Acme default.desktop";
    QTest::newRow("a file type of another prefix")
        << SetUp([](LeftoverWorld& world, ProgramValues&, QList<ProgramValues>&) {
               // A file type made for a prefix outside, but naming Acme's icon.
               return world.fileType("acme2", "AcmeFile", "6906_acme.0", world.outside + "/other-prefix");
           })
        << ".local/share/applications/wine-extension-acme2.desktop";
    QTest::newRow("an icon that another prefix's launcher names")
        << SetUp([](LeftoverWorld& world, ProgramValues&, QList<ProgramValues>&) {
               // The uninstaller's icon is found for Acme in the first test. Once a launcher of
               // another prefix names it, it has to stay.
               return world.desktopLauncher("Acme elsewhere", "C:\\x\\acme.exe", "C:\\x", "81B2_uninst.0",
                                            world.outside + "/other-prefix");
           })
        << ".local/share/icons/hicolor/48x48/apps/81B2_uninst.0.png";
}

void TestLeftoverFinder::neverProposed()
{
    QFETCH(std::function<bool(LeftoverWorld&, ProgramValues&, QList<ProgramValues>&)>, setUp);
    QFETCH(QString, never);
    LeftoverWorld world;
    QVERIFY(world.ok());
    QVERIFY(installAcme(world));
    ProgramValues removed = acme();
    removed.installLocation.replace("%PREFIX%", world.prefix);
    QList<ProgramValues> registered{other()};
    QVERIFY(setUp(world, removed, registered));
    removed.installLocation.replace("%PREFIX%", QString(world.prefix).replace('/', '\\'));
    QString path = never;
    path.replace("%OUTSIDE%", world.outside);
    // Resolves the row's path, e.g. ".local/share/..." becomes home + "/.local/share/...", and ""
    // becomes the prefix with no slash added.
    if (!path.startsWith('/'))
        path = (path.startsWith(".local") || path.startsWith("Desktop") ? world.home : world.prefix) +
               (path.isEmpty() ? "" : "/" + path);
    // The path has to exist on disk, or be a link, so that a row cannot pass just because nothing
    // was there to propose.
    QVERIFY2(QFileInfo::exists(path) || QFileInfo(path).isSymLink(), qPrintable(path));
    const QStringList found = find(world, removed, registered, world.prefix);
    QVERIFY2(!proposes(found, path), qPrintable(found.join('\n')));
    // Nothing is proposed outside the prefix's drive C and the user's folders.
    for (const QString& item : found) {
        const QString itemPath = item.section(u'|', 1, 1);
        QVERIFY2(itemPath.startsWith(world.prefix + "/drive_c/") || itemPath.startsWith(world.home + "/"),
                 qPrintable(itemPath));
    }
}

// Rows for the embedded store, where the finder runs with no prefix. %HOME% and %OUTSIDE% are
// replaced by the world's folders, and only a program's own folder in the home is proposed.
void TestLeftoverFinder::embeddedStoreProposesOnlyAFolderInTheHome_data()
{
    QTest::addColumn<QString>("location");  // %HOME%, %OUTSIDE%
    QTest::addColumn<bool>("proposed");
    QTest::newRow("a program's folder in the home") << "%HOME%/apps/acme" << true;
    QTest::newRow("the home itself") << "%HOME%" << false;
    QTest::newRow("the home's config folder") << "%HOME%/.config" << false;
    QTest::newRow("the home's data folder") << "%HOME%/.local/share" << false;
    QTest::newRow("the desktop") << "%HOME%/Desktop" << false;
    QTest::newRow("outside the home") << "%OUTSIDE%/acme" << false;
    QTest::newRow("through a link out of the home") << "%HOME%/apps/linked" << false;
    QTest::newRow("a Windows path") << "C:\\Program Files\\Acme Tool" << false;
    QTest::newRow("a folder another program lies in") << "%HOME%/apps" << false;
    QTest::newRow("a folder in the trash") << "%HOME%/.local/share/Trash/files/acme" << false;
    QTest::newRow("a folder in a Wine prefix in the home") << "%HOME%/games/pfx/drive_c/acme" << false;
}

// The world gets folders that look like programs in several places: in the home, outside it,
// behind a link, in the trash and inside a prefix made in the home. A registered program, "tool",
// also lives under apps.
void TestLeftoverFinder::embeddedStoreProposesOnlyAFolderInTheHome()
{
    QFETCH(QString, location);
    QFETCH(bool, proposed);
    LeftoverWorld world;
    QVERIFY(world.ok());
    QVERIFY(installAcme(world));
    QVERIFY(world.file(world.home + "/apps/acme/acme"));
    QVERIFY(world.file(world.home + "/apps/tool/tool"));
    QVERIFY(world.file(world.outside + "/acme/acme"));
    QVERIFY(QFile::link(world.outside + "/acme", world.home + "/apps/linked"));
    QVERIFY(world.file(world.home + "/.local/share/Trash/files/acme/acme"));
    for (const char* file : {"system.reg", "user.reg", "drive_c/acme/acme"})
        QVERIFY(world.file(world.home + "/games/pfx/" + file));
    // Launchers that name the folder are the prefix's business, not the store's.
    QVERIFY(world.desktopLauncher("acme", "Z:" + QString(world.home + "/apps/acme/acme").replace('/', '\\'),
                                  {}, "1111_acme.0"));
    ProgramValues removed;
    removed.key = "acme";
    removed.installLocation = QString(location).replace("%HOME%", world.home).replace("%OUTSIDE%", world.outside);
    ProgramValues tool;
    tool.key = "tool";
    tool.installLocation = world.home + "/apps/tool";
    // An empty prefix selects the store's rules. "tool" being registered is what keeps %HOME%/apps
    // from being proposed.
    const QStringList found = find(world, removed, {tool}, QString());
    if (proposed)
        QCOMPARE(found, QStringList{"folder|" + removed.installLocation + "|sure"});
    else
        QCOMPARE(found, QStringList());
}

// kind picks the PathMap method. expected is a path below drive C, an absolute path, or empty when
// nothing maps.
void TestLeftoverFinder::windowsPathsMapThroughDosdevices_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("kind");  // path, program or icon
    QTest::addColumn<QString>("expected");  // relative to drive C, absolute, or empty
    QTest::newRow("a folder") << "C:\\Program Files\\Acme Tool" << "path" << "Program Files/Acme Tool";
    QTest::newRow("quoted") << "\"C:\\Program Files\\Acme Tool\"" << "path" << "Program Files/Acme Tool";
    // Names that exist on disk come back in their on-disk case. The "missing names" row shows that
    // names not on disk keep their given spelling.
    QTest::newRow("another case") << "c:\\PROGRAM FILES\\acme tool\\ACME.EXE" << "path" << "Program Files/Acme Tool/acme.exe";
    QTest::newRow("missing names keep theirs") << "C:\\Program Files\\Gone\\Away" << "path" << "Program Files/Gone/Away";
    QTest::newRow("drive Z is the root") << "Z:\\usr\\bin" << "path" << "/usr/bin";
    QTest::newRow("a drive the prefix lacks") << "Q:\\data" << "path" << "";
    QTest::newRow("not a path") << "acme" << "path" << "";
    QTest::newRow("quoted program with arguments")
        << "\"C:\\Program Files\\Acme Tool\\uninst.exe\" /S" << "program" << "Program Files/Acme Tool/uninst.exe";
    // Unquoted with spaces, the program ends at ".exe" and the arguments after it are dropped.
    // This holds even when the program is gone.
    QTest::newRow("unquoted program with spaces")
        << "C:\\Program Files\\Acme Tool\\uninst.exe /S /D=x" << "program" << "Program Files/Acme Tool/uninst.exe";
    QTest::newRow("unquoted program that is gone")
        << "C:\\Program Files\\Gone Tool\\unins000.exe /SILENT" << "program" << "Program Files/Gone Tool/unins000.exe";
    QTest::newRow("a program found on the path") << "MsiExec.exe /X{1}" << "program" << "";
    // An icon's index after the comma, including a negative one, is dropped.
    QTest::newRow("an icon with its index") << "\"C:\\Program Files\\Acme Tool\\acme.exe\",0" << "icon"
                                            << "Program Files/Acme Tool/acme.exe";
    QTest::newRow("an icon without quotes") << "C:\\Program Files\\Acme Tool\\acme.exe,-101" << "icon"
                                            << "Program Files/Acme Tool/acme.exe";
}

void TestLeftoverFinder::windowsPathsMapThroughDosdevices()
{
    QFETCH(QString, value);
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    LeftoverWorld world;
    QVERIFY(world.ok());
    QVERIFY(installAcme(world));
    const leftovers::PathMap paths(world.prefix);
    const QString mapped = kind == "program" ? paths.programPath(value)
                           : kind == "icon"  ? paths.iconPath(value)
                                             : paths.unixPath(value);
    // Turns a path below drive C into the world's drive C path, and leaves empty or absolute
    // expectations as they are.
    QCOMPARE(mapped, expected.isEmpty() || expected.startsWith('/') ? expected : world.c(expected));
    // The store maps no Windows path at all.
    if (!expected.startsWith('/'))
        QCOMPARE(leftovers::PathMap().unixPath(value), QString());
}

void TestLeftoverFinder::execLinesOfTheMenuBuilder_data()
{
    QTest::addColumn<QString>("exec");
    QTest::addColumn<bool>("isWine");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("progId");
    // As written in the file; the desktop entry's own escaping is undone by the reader.
    QTest::newRow("a menu launcher")
        << "env WINEPREFIX=\"/home/me/.wine\" wine-stable C:\\\\\\\\ProgramData\\\\\\\\Microsoft\\\\\\\\Windows"
           "\\\\\\\\Start\\\\ Menu\\\\\\\\Programs\\\\\\\\Acme\\\\\\\\Acme\\\\ Tool.lnk"
        << true << "/home/me/.wine" << "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Acme\\Acme Tool.lnk"
        << "";
    // The target is found behind plain "wine", in a prefix with a blank in its name, and the blank
    // after ".exe" that the menu builder adds is dropped.
    QTest::newRow("a desktop launcher")
        << "env WINEPREFIX=\"/p q\" wine C:\\\\\\\\Program\\\\ Files\\\\\\\\Acme\\\\ Tool\\\\\\\\acme.exe "
        << true << "/p q" << "C:\\Program Files\\Acme Tool\\acme.exe" << "";
    // Through start /Unix, the target is the Unix path that follows, with its escaped blank
    // undone.
    QTest::newRow("an older launcher through start /unix")
        << "env WINEPREFIX=\"/w\" wine C:\\\\\\\\windows\\\\\\\\command\\\\\\\\start.exe /Unix /w/dosdevices/c:/users/Public/"
           "Start\\\\ Menu/Programs/A.lnk"
        << true << "/w" << "/w/dosdevices/c:/users/Public/Start Menu/Programs/A.lnk" << "";
    // A file type's ProgIDOpen gives a progId and no target.
    QTest::newRow("a file type") << "env WINEPREFIX=\"/w\" wine start /ProgIDOpen AcmeFile %f" << true << "/w" << ""
                                 << "AcmeFile";
    QTest::newRow("the default prefix") << "wine-stable C:\\\\\\\\a.exe" << true << "" << "C:\\a.exe" << "";
    QTest::newRow("not Wine") << "env FOO=1 gimp %U" << false << "" << "" << "";
}

void TestLeftoverFinder::execLinesOfTheMenuBuilder()
{
    QFETCH(QString, exec);
    QFETCH(bool, isWine);
    QFETCH(QString, prefix);
    QFETCH(QString, target);
    QFETCH(QString, progId);
    // The Exec line is wrapped in a Desktop Entry group so that parse accepts it. Validity is
    // checked before the line is split.
    const leftovers::DesktopEntry entry = leftovers::DesktopEntry::parse(("[Desktop Entry]\nExec=" + exec + "\n").toUtf8());
    QVERIFY(entry.valid);
    const leftovers::WineExec parsed = leftovers::parseWineExec(entry.exec);
    QCOMPARE(parsed.isWine, isWine);
    QCOMPARE(parsed.prefix, prefix);
    QCOMPARE(parsed.target, target);
    QCOMPARE(parsed.progId, progId);
}

// Reads a shortcut from the test data folder, which ORV_LEFTOVERS_DATA names, and checks its
// target and working folder.
void TestLeftoverFinder::shortcutsAreReadWithLiblnk()
{
    // One that Wine made (a script's CreateShortcut in a real prefix).
    const leftovers::ShellLinkFile wine = leftovers::ShellLinkFile::read(QStringLiteral(ORV_LEFTOVERS_DATA) +
                                                                         "/wine-acme-tool.lnk");
    QVERIFY2(wine.ok(), qPrintable(wine.error));
    QCOMPARE(wine.localPath, "C:\\Program Files\\Acme Tool\\acme.exe");
    QCOMPARE(wine.workingDirectory, "C:\\Program Files\\Acme Tool");
    // One the tests write.
    QTemporaryDir dir;
    const QString made = dir.filePath("made.lnk");
    // shellLinkBytes writes the local path as bytes and the working folder as counted UTF-16. Both
    // have to come back unchanged.
    QVERIFY(writeFile(made, shellLinkBytes("C:\\Games\\x.exe", "C:\\Games")));
    const leftovers::ShellLinkFile written = leftovers::ShellLinkFile::read(made);
    QVERIFY2(written.ok(), qPrintable(written.error));
    QCOMPARE(written.localPath, "C:\\Games\\x.exe");
    QCOMPARE(written.workingDirectory, "C:\\Games");
    // Cut short, not a shortcut, a folder: an error, no target.
    for (const QByteArray& bytes : {shellLinkBytes("C:\\Games\\x.exe").left(60), QByteArray("[Desktop Entry]\n")}) {
        QVERIFY(writeFile(made, bytes));
        const leftovers::ShellLinkFile broken = leftovers::ShellLinkFile::read(made);
        QVERIFY(!broken.ok());
        QVERIFY(broken.localPath.isEmpty());
    }
    // Reading a folder instead of a file has to fail as well.
    QVERIFY(!leftovers::ShellLinkFile::read(dir.path()).ok());
}

QTEST_GUILESS_MAIN(TestLeftoverFinder)
#include "tst_leftover_finder.moc"
