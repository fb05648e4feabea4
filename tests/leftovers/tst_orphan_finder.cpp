// Stale Wine menu entries, found without any removal record: a table of
// homes written on disk as Wine 8's menu builder writes them (OrphanWorld.h)
// and exactly what the finder proposes in each, in its order, with the
// prefix each item belonged to and whether it is sure; then how it judges a
// launcher's command line, and the mount table it asks whether a missing
// prefix may only be on a volume that is not mounted now.

#include "OrphanWorld.h"
#include "leftovers/DesktopEntry.h"
#include "leftovers/MountTable.h"
#include "leftovers/OrphanFinder.h"

#include <QtTest>

#include <functional>
#include <unistd.h>

using namespace orv;
using namespace orv::test;
using leftovers::MountTable;
using leftovers::OrphanFinder;
using leftovers::Presence;

namespace {

using SetUp = std::function<bool(OrphanWorld&)>;

// The C++ literals hold one backslash for each doubled one, so these are plain Windows paths. Both
// Acme programs sit in "Acme Tool", which uninstallAcme removes as a whole.
const QString kAcme = "C:\\Program Files\\Acme Tool\\acme.exe";
const QString kUninst = "C:\\Program Files\\Acme Tool\\uninst.exe";
const QString kBeta = "C:\\Program Files\\Beta\\beta.exe";

// Acme: two shortcuts in the Start Menu folder "Acme", one on the desktop.
bool installAcme(OrphanWorld& world, const QString& prefix, const QString& folder = "Acme")
{
    // The two calls differ only in the trailing true, and acmeItems expects a desktop launcher for
    // Acme Tool alone. The && stops at the first failure, and the row's set-up then fails before
    // the finder runs.
    return world.install(prefix, folder + "/Acme Tool", kAcme, "6906_acme.0", true) &&
           world.install(prefix, folder + "/Uninstall Acme", kUninst, "81B2_uninst.0");
}
// Beta sits at the top of the Start Menu with no folder, so its menu file is
// wine-Programs-Beta.menu, the name later rows delete or cite.
bool installBeta(OrphanWorld& world, const QString& prefix)
{
    return world.install(prefix, "Beta", kBeta, "DD78_beta.0");
}
// A false result fails the row's set-up, so a world that was not torn down as planned never
// reaches the finder.
bool removeFolder(const QString& path)
{
    return QDir(path).removeRecursively();
}
// What Acme's uninstaller removes: its folder and its shortcuts.
bool uninstallAcme(OrphanWorld& world, const QString& prefix)
{
    // Only the Windows side goes: the program folder on drive_c and the Start Menu folder. The
    // launchers, menu files and icons on the host stay for the finder. The folder name matches
    // installAcme's default.
    return removeFolder(prefix + "/drive_c/Program Files/Acme Tool") && removeFolder(world.startMenu(prefix) + "/Acme");
}

// Acme's launchers, menu files and icons as the finder lists them, for the
// prefix written as given; desktop is where its desktop launcher is.
QStringList acmeItems(const QString& prefix, const QString& sure, const QString& desktop = "$HOME",
                      bool acmeIcon = true)
{
    // The entries are written as "prefix|kind|path|sure-or-suspected", with $DATA, $CONFIG and
    // $HOME for the world's folders. Their order is part of the result, because staleEntries
    // compares whole lists with ==. Menu launchers come first, then the desktop launcher, then the
    // menu files.
    QStringList items{
        prefix + "|menu launcher|$DATA/applications/wine/Programs/Acme/Acme Tool.desktop|" + sure,
        prefix + "|menu launcher|$DATA/applications/wine/Programs/Acme/Uninstall Acme.desktop|" + sure,
        prefix + "|desktop launcher|" + desktop + "/Acme Tool.desktop|" + sure,
        prefix + "|menu file|$CONFIG/menus/applications-merged/wine-Programs-Acme-Acme Tool.menu|" + sure,
        prefix + "|menu file|$CONFIG/menus/applications-merged/wine-Programs-Acme-Uninstall Acme.menu|" + sure};
    // Sizes go in text order, so 256x256 comes before 32x32. Within each size, Acme Tool's icon
    // comes before the uninstaller's.
    for (const char* size : {"16x16", "256x256", "32x32", "48x48"}) {
        // Pass acmeIcon false where a launcher that stays still names 6906_acme.0, for example
        // another prefix's Acme Tool or a launcher that is not Wine's. Then that icon is not
        // proposed. The uninstaller's icon is always listed.
        if (acmeIcon)
            items.append(prefix + "|icon|$DATA/icons/hicolor/" + size + "/apps/6906_acme.0.png|" + sure);
        items.append(prefix + "|icon|$DATA/icons/hicolor/" + size + "/apps/81B2_uninst.0.png|" + sure);
    }
    // The folder's .directory comes last among Acme's own items, which is why mid(0, 13) and
    // removeLast drop exactly it.
    items.append(prefix + "|menu directory|$DATA/desktop-directories/wine-Programs-Acme.directory|" + sure);
    return items;
}
// With nothing else of Wine's left: Wine's own .directory files and the
// Programs folder go too.
QStringList acmeAloneItems(const QString& prefix, const QString& sure)
{
    // Folders are listed deepest first, Programs/Acme before Programs, so each one is empty by the
    // time it is removed. The two .directory files named for Wine itself come only in this list.
    return acmeItems(prefix, sure) +
           QStringList{prefix + "|menu directory|$DATA/desktop-directories/wine-Programs.directory|" + sure,
                       prefix + "|menu directory|$DATA/desktop-directories/wine-wine.directory|" + sure,
                       prefix + "|menu folder|$DATA/applications/wine/Programs/Acme|" + sure,
                       prefix + "|menu folder|$DATA/applications/wine/Programs|" + sure};
}

// The launcher text is written byte for byte, so rows can build command lines that
// OrphanWorld::launcher would not produce.
bool writeLauncher(const QString& path, const QByteArray& desktopEntry)
{
    return OrphanWorld::file(path, desktopEntry);
}

}  // namespace

// Each test is data-driven. The _data slot adds one row per case, and its partner fetches the
// columns and checks one result per row against a fresh OrphanWorld.
class TestOrphanFinder : public QObject {
    Q_OBJECT
private slots:
    void staleEntries_data();
    void staleEntries();
    void launcherVerdicts_data();
    void launcherVerdicts();
    void mountTables_data();
    void mountTables();
    void presenceOfPaths_data();
    void presenceOfPaths();
};

// Each row pairs a set-up, which returns false if any step on disk fails, with the exact list the
// finder must produce.
void TestOrphanFinder::staleEntries_data()
{
    QTest::addColumn<SetUp>("setUp");
    QTest::addColumn<QStringList>("expected");
    // The expected lists use this form for w.prefixPath("a"), with the world's root written as
    // $ROOT.
    const QString a = "$ROOT/prefixes/a";

    QTest::newRow("a deleted prefix, nothing else of Wine's left")
        << SetUp([](OrphanWorld& w) {
               // Once the whole prefix is gone and nothing else of Wine's remains, everything is
               // sure, including Wine's own .directory files and the Programs folder.
               return w.makePrefix(w.prefixPath("a")) && installAcme(w, w.prefixPath("a")) &&
                      removeFolder(w.prefixPath("a"));
           })
        << acmeAloneItems(a, "sure");
    QTest::newRow("a folder that is no longer a prefix")
        << SetUp([](OrphanWorld& w) {
               // Only system.reg is removed and the rest of the folder stays. The expected list is
               // the same as for a deleted prefix.
               return w.makePrefix(w.prefixPath("a")) && installAcme(w, w.prefixPath("a")) &&
                      QFile::remove(w.prefixPath("a") + "/system.reg");
           })
        << acmeAloneItems(a, "sure");
    QTest::newRow("a deleted prefix beside a live one: Wine's own .directory files stay")
        << SetUp([](OrphanWorld& w) {
               // Beta's launcher in prefix b keeps the Programs folder and Wine's own .directory
               // files. Only Acme's menu folder joins Acme's items.
               return w.makePrefix(w.prefixPath("a")) && w.makePrefix(w.prefixPath("b")) &&
                      installAcme(w, w.prefixPath("a")) && installBeta(w, w.prefixPath("b")) &&
                      removeFolder(w.prefixPath("a"));
           })
        << acmeItems(a, "sure") + QStringList{a + "|menu folder|$DATA/applications/wine/Programs/Acme|sure"};
    QTest::newRow("a program gone from a prefix that exists")
        << SetUp([](OrphanWorld& w) {
               // The prefix still exists, but Acme's program files and shortcuts are gone. Beta
               // keeps the shared Wine entries in use, so the list matches the row above.
               return w.makePrefix(w.prefixPath("a")) && installAcme(w, w.prefixPath("a")) &&
                      installBeta(w, w.prefixPath("a")) && uninstallAcme(w, w.prefixPath("a"));
           })
        << acmeItems(a, "sure") + QStringList{a + "|menu folder|$DATA/applications/wine/Programs/Acme|sure"};
    QTest::newRow("only its shortcuts gone: the desktop launcher's program is there")
        << SetUp([](OrphanWorld& w) {
               // The program files stay, so the desktop launcher (which starts acme.exe) and its
               // icon 6906_acme.0 are missing from this list. The menu launchers still go with
               // their Start Menu folder, as do the uninstaller's four icons.
               return w.makePrefix(w.prefixPath("a")) && installAcme(w, w.prefixPath("a")) &&
                      installBeta(w, w.prefixPath("a")) && removeFolder(w.startMenu(w.prefixPath("a")) + "/Acme");
           })
        << QStringList{
               a + "|menu launcher|$DATA/applications/wine/Programs/Acme/Acme Tool.desktop|sure",
               a + "|menu launcher|$DATA/applications/wine/Programs/Acme/Uninstall Acme.desktop|sure",
               a + "|menu file|$CONFIG/menus/applications-merged/wine-Programs-Acme-Acme Tool.menu|sure",
               a + "|menu file|$CONFIG/menus/applications-merged/wine-Programs-Acme-Uninstall Acme.menu|sure",
               a + "|icon|$DATA/icons/hicolor/16x16/apps/81B2_uninst.0.png|sure",
               a + "|icon|$DATA/icons/hicolor/256x256/apps/81B2_uninst.0.png|sure",
               a + "|icon|$DATA/icons/hicolor/32x32/apps/81B2_uninst.0.png|sure",
               a + "|icon|$DATA/icons/hicolor/48x48/apps/81B2_uninst.0.png|sure",
               a + "|menu directory|$DATA/desktop-directories/wine-Programs-Acme.directory|sure",
               a + "|menu folder|$DATA/applications/wine/Programs/Acme|sure"};
    QTest::newRow("live programs are never touched")
        << SetUp([](OrphanWorld& w) {
               // Both prefixes exist and every shortcut is in place, so nothing is proposed.
               return w.makePrefix(w.prefixPath("a")) && w.makePrefix(w.prefixPath("b")) &&
                      installAcme(w, w.prefixPath("a")) && installBeta(w, w.prefixPath("b"));
           })
        << QStringList{};
    // Old.desktop has no WINEPREFIX, and Named gives $HOME/.wine explicitly. Both are reported
    // under $HOME/.wine. Launchers come in name order, then icons, then the emptied Programs
    // folder. No Wine .directory files were written here, so none are listed.
    QTest::newRow("Wine's default prefix, named or not")
        << SetUp([](OrphanWorld& w) {
               return writeLauncher(w.wineMenu() + "/Old.desktop",
                                    "[Desktop Entry]\nName=Old\nExec=wine C:\\\\\\\\Old\\\\\\\\old.exe \nType=Application\n"
                                    "Icon=1234_old.0\n") &&
                      writeLauncher(w.wineMenu() + "/Named.desktop",
                                    OrphanWorld::launcher("Named", w.home + "/.wine", kBeta, {}, "5678_named.0")) &&
                      w.iconFile("32x32", "1234_old.0") && w.iconFile("32x32", "5678_named.0");
           })
        << QStringList{"$HOME/.wine|menu launcher|$DATA/applications/wine/Programs/Named.desktop|sure",
                       "$HOME/.wine|menu launcher|$DATA/applications/wine/Programs/Old.desktop|sure",
                       "$HOME/.wine|icon|$DATA/icons/hicolor/32x32/apps/1234_old.0.png|sure",
                       "$HOME/.wine|icon|$DATA/icons/hicolor/32x32/apps/5678_named.0.png|sure",
                       "$HOME/.wine|menu folder|$DATA/applications/wine/Programs|sure"};
    QTest::newRow("launchers that are not Wine's are left alone, and keep what they name")
        << SetUp([](OrphanWorld& w) {
               // Game runs a program that is not Wine, yet it names Acme's icon, so acmeIcon is
               // false. Tricks names the gone prefix but runs a helper rather than wine. The
               // file-type launcher keeps AAAA_txt.0. The Programs folder still holds two
               // launchers, so only Acme's folder is listed.
               const QString gone = w.prefixPath("a");
               return w.makePrefix(gone) && installAcme(w, gone) && removeFolder(gone) &&
                      writeLauncher(w.wineMenu() + "/Game.desktop",
                                    "[Desktop Entry]\nName=Game\nExec=env LUTRIS_SKIP_INIT=1 lutris "
                                    "lutris:rungameid/3\nIcon=6906_acme.0\n") &&
                      writeLauncher(w.wineMenu() + "/Tricks.desktop",
                                    "[Desktop Entry]\nName=Tricks\nExec=env WINEPREFIX=\"" + gone.toUtf8() +
                                        "\" winetricks\n") &&
                      writeLauncher(w.applications() + "/wine-extension-txt.desktop",
                                    "[Desktop Entry]\nType=Application\nName=txtfile\nExec=env WINEPREFIX=\"" +
                                        gone.toUtf8() + "\" wine start /ProgIDOpen txtfile %f\nIcon=AAAA_txt.0\n") &&
                      w.iconFile("48x48", "AAAA_txt.0");
           })
        << acmeItems(a, "sure", "$HOME", false) +
               QStringList{a + "|menu folder|$DATA/applications/wine/Programs/Acme|sure"};
    QTest::newRow("a menu folder and its .directory shared with a live program")
        << SetUp([](OrphanWorld& w) {
               // Prefix b puts Acme Pro into the same Start Menu folder "Acme", so the host's
               // Programs/Acme folder and wine-Programs-Acme.directory stay in use. mid(0, 13)
               // keeps all fourteen of acmeItems except that .directory, and no menu folder is
               // added.
               return w.makePrefix(w.prefixPath("a")) && w.makePrefix(w.prefixPath("b")) &&
                      installAcme(w, w.prefixPath("a")) &&
                      w.install(w.prefixPath("b"), "Acme/Acme Pro", "C:\\Acme Pro\\pro.exe", "1111_pro.0") &&
                      removeFolder(w.prefixPath("a"));
           })
        << acmeItems(a, "sure").mid(0, 13);
    QTest::newRow("an icon that a launcher which stays names too")
        << SetUp([](OrphanWorld& w) {
               // Prefix b's own Acme Tool, in the folder "Acme b", names the same icon, so
               // acmeIcon is false. Prefix a's desktop launcher is still proposed.
               return w.makePrefix(w.prefixPath("a")) && w.makePrefix(w.prefixPath("b")) &&
                      installAcme(w, w.prefixPath("a")) && w.install(w.prefixPath("b"), "Acme b/Acme Tool", kAcme,
                                                                     "6906_acme.0") &&
                      removeFolder(w.prefixPath("a"));
           })
        << acmeItems(a, "sure", "$HOME", false) +
               QStringList{a + "|menu folder|$DATA/applications/wine/Programs/Acme|sure"};
    QTest::newRow("with a Desktop folder the home itself is not looked at")
        << SetUp([](OrphanWorld& w) {
               const QString gone = w.prefixPath("a");
               // With a Desktop folder, the desktop launcher is looked for at $HOME/Desktop.
               // Stray.desktop, written straight into the home, is not reported, and because it
               // stays, so does 6906_acme.0. Neither of Wine's own .directory files is expected,
               // but both menu folders are.
               return QDir().mkpath(w.desktop()) && w.makePrefix(gone) && installAcme(w, gone) &&
                      writeLauncher(w.home + "/Stray.desktop", OrphanWorld::launcher("Stray", gone, kAcme, {}, "6906_acme.0")) &&
                      removeFolder(gone);
           })
        << acmeItems(a, "sure", "$HOME/Desktop", false) +
               QStringList{a + "|menu folder|$DATA/applications/wine/Programs/Acme|sure",
                           a + "|menu folder|$DATA/applications/wine/Programs|sure"};
    QTest::newRow("a prefix on a removable volume that is not mounted: only suspected")
        << SetUp([](OrphanWorld& w) {
               // The whole disk folder below media goes and nothing is mounted. The prefix may
               // just be on a volume that is not plugged in, so every item is only suspected.
               const QString prefix = w.media + "/disk/pfx";
               return w.makePrefix(prefix) && installAcme(w, prefix) && removeFolder(w.media + "/disk");
           })
        << acmeAloneItems("$ROOT/media/disk/pfx", "suspected");
    QTest::newRow("a prefix gone from a removable volume that is mounted")
        << SetUp([](OrphanWorld& w) {
               const QString prefix = w.media + "/disk/pfx";
               // The volume counts as mounted because it is added to w.mounted before anything is
               // built. Only the prefix is removed, so its absence is certain.
               w.mounted.append({w.media + "/disk", "vfat"});
               return w.makePrefix(prefix) && installAcme(w, prefix) && removeFolder(prefix);
           })
        << acmeAloneItems("$ROOT/media/disk/pfx", "sure");
    QTest::newRow("a prefix below a mount point of the file system table, not mounted")
        << SetUp([](OrphanWorld& w) {
               // /srv is in the file system table but not among the mounted, so the missing prefix
               // below it is only suspected.
               const QString prefix = w.root + "/srv/games/pfx";
               w.declared.append(w.root + "/srv");
               return w.makePrefix(prefix) && installAcme(w, prefix) && removeFolder(w.root + "/srv/games");
           })
        << acmeAloneItems("$ROOT/srv/games/pfx", "suspected");
    QTest::newRow("a program on a drive of a live prefix that is not mounted")
        << SetUp([](OrphanWorld& w) {
               const QString prefix = w.prefixPath("a");
               // Drive d: links to a media path that nothing in this set-up creates. The missing
               // D:\Game\game.exe may be on an absent disc, so the launcher and its icon are
               // suspected, not sure.
               return w.makePrefix(prefix) && QFile::link(w.media + "/cdrom", prefix + "/dosdevices/d:") &&
                      writeLauncher(w.home + "/Game.desktop",
                                    OrphanWorld::launcher("Game", prefix, "D:\\Game\\game.exe", {}, "2222_game.0")) &&
                      w.iconFile("32x32", "2222_game.0");
           })
        << QStringList{a + "|desktop launcher|$HOME/Game.desktop|suspected",
                       a + "|icon|$DATA/icons/hicolor/32x32/apps/2222_game.0.png|suspected"};
    QTest::newRow("a drive that the prefix does not have")
        << SetUp([](OrphanWorld& w) {
               const QString prefix = w.prefixPath("a");
               // The prefix has no e: drive, so the program cannot be checked and the launcher is
               // suspected. No icon file was written, so none is listed.
               return w.makePrefix(prefix) &&
                      writeLauncher(w.home + "/Game.desktop",
                                    OrphanWorld::launcher("Game", prefix, "E:\\game.exe", {}, "2222_game.0"));
           })
        << QStringList{a + "|desktop launcher|$HOME/Game.desktop|suspected"};
    QTest::newRow("a program outside a deleted prefix still starts")
        << SetUp([](OrphanWorld& w) {
               const QString gone = w.prefixPath("a");
               const QString tool = w.home + "/apps/tool.exe";
               // The prefix is never made. Tool names an existing Unix path, and Tool Z names the
               // same file through Z:, so both stay and keep 3333_tool.0. Only Tool gone, whose
               // gone.exe does not exist, is proposed.
               return OrphanWorld::file(tool) &&
                      writeLauncher(w.wineMenu() + "/Tool.desktop",
                                    "[Desktop Entry]\nExec=env WINEPREFIX=\"" + gone.toUtf8() + "\" wine " +
                                        tool.toUtf8() + "\nIcon=3333_tool.0\n") &&
                      writeLauncher(w.wineMenu() + "/Tool Z.desktop",
                                    OrphanWorld::launcher("Tool Z", gone, "Z:" + QString(tool).replace('/', '\\'), {},
                                                          "3333_tool.0")) &&
                      writeLauncher(w.wineMenu() + "/Tool gone.desktop",
                                    "[Desktop Entry]\nExec=env WINEPREFIX=\"" + gone.toUtf8() + "\" wine " +
                                        w.home.toUtf8() + "/apps/gone.exe\n") &&
                      w.iconFile("32x32", "3333_tool.0");
           })
        << QStringList{a + "|menu launcher|$DATA/applications/wine/Programs/Tool gone.desktop|sure"};
    QTest::newRow("a menu file that names a launcher which stays")
        << SetUp([](OrphanWorld& w) {
               // The extra menu file names both Acme Tool's launcher and Beta's. Beta stays, so
               // the file is not proposed, and the list matches the row with a live prefix beside
               // a deleted one.
               return w.makePrefix(w.prefixPath("a")) && w.makePrefix(w.prefixPath("b")) &&
                      installAcme(w, w.prefixPath("a")) && installBeta(w, w.prefixPath("b")) &&
                      removeFolder(w.prefixPath("a")) &&
                      OrphanWorld::file(w.merged() + "/wine-Programs-Mixed.menu",
                                        "<Menu><Name>Applications</Name><Menu><Name>wine-wine</Name><Include>"
                                        "<Filename>wine-Programs-Acme-Acme Tool.desktop</Filename>"
                                        "<Filename>wine-Programs-Beta.desktop</Filename></Include></Menu></Menu>\n");
           })
        << acmeItems(a, "sure") + QStringList{a + "|menu folder|$DATA/applications/wine/Programs/Acme|sure"};
    // Indices 0 and 1 are the menu launchers, 2 the desktop launcher, and 3 Acme Tool's menu file.
    QStringList unusual = acmeItems(a, "sure");
    unusual.removeAt(3);  // the menu file, and the .directory it uses
    unusual.removeLast();
    QTest::newRow("a menu file not as the builder writes it stays, with what it uses")
        << SetUp([](OrphanWorld& w) {
               // The row uses the menu file for Acme Tool, the one dropped at index 3 above.
               const QString menu = w.merged() + "/wine-Programs-Acme-Acme Tool.menu";
               if (!w.makePrefix(w.prefixPath("a")) || !installAcme(w, w.prefixPath("a")))
                   return false;
               QByteArray text = readFile(menu);
               // The Layout element goes in before the four-space-indented Include. If no line
               // matched, the text would stay as built and the row would fail on its expected
               // list.
               text.replace("    <Include>", "    <Layout><Merge type=\"menus\"/></Layout>\n    <Include>");
               // The prefix is deleted only after the edited file is written back, so the finder
               // sees a stale prefix with one unusual menu file.
               return writeFile(menu, text) && removeFolder(w.prefixPath("a"));
           })
        << unusual + QStringList{a + "|menu folder|$DATA/applications/wine/Programs/Acme|sure",
                                 a + "|menu folder|$DATA/applications/wine/Programs|sure"};
    QTest::newRow("icons named by no launcher: only the menu builder's names")
        << SetUp([](OrphanWorld& w) {
               // Only ABCD_lost.0 in the apps folders is proposed, with no prefix, because no
               // launcher ties it to one. A plain name, lower-case letters, a name without the .0
               // ending, a mimetypes icon, and an icon named by full path in a launcher all stay.
               return w.iconFile("16x16", "ABCD_lost.0") && w.iconFile("48x48", "ABCD_lost.0") &&
                      w.iconFile("48x48", "firefox") && w.iconFile("48x48", "abcd_lower.0") &&
                      w.iconFile("48x48", "ABCD_noindex") && OrphanWorld::file(w.data() + "/icons/hicolor/48x48/mimetypes/ABCD_m.0.png") &&
                      writeLauncher(w.applications() + "/mine.desktop",
                                    "[Desktop Entry]\nExec=mine\nIcon=" + w.data().toUtf8() +
                                        "/icons/hicolor/48x48/apps/FFFF_mine.0.png\n") &&
                      w.iconFile("48x48", "FFFF_mine.0");
           })
        << QStringList{"|icon|$DATA/icons/hicolor/16x16/apps/ABCD_lost.0.png|sure",
                       "|icon|$DATA/icons/hicolor/48x48/apps/ABCD_lost.0.png|sure"};
    QTest::newRow("linked launchers and icon folders are not followed")
        << SetUp([](OrphanWorld& w) {
               const QString gone = w.prefixPath("a");
               const QString outside = w.root + "/outside";
               // The prefix is never made. A launcher linked in from outside, an icon folder that
               // is itself a link, and a linked icon file are all skipped rather than followed, so
               // nothing is proposed.
               return writeLauncher(outside + "/Linked.desktop",
                                    OrphanWorld::launcher("Linked", gone, kAcme, {}, "4444_linked.0")) &&
                      QDir().mkpath(w.wineMenu()) && QFile::link(outside + "/Linked.desktop", w.wineMenu() + "/Linked.desktop") &&
                      OrphanWorld::file(outside + "/icons/4444_linked.0.png") && QDir().mkpath(w.data() + "/icons/hicolor/64x64") &&
                      QFile::link(outside + "/icons", w.data() + "/icons/hicolor/64x64/apps") &&
                      QDir().mkpath(w.data() + "/icons/hicolor/72x72/apps") &&
                      QFile::link(outside + "/icons/4444_linked.0.png", w.data() + "/icons/hicolor/72x72/apps/4444_linked.0.png");
           })
        << QStringList{};
    QTest::newRow("a program named alone is looked for in the working folder")
        << SetUp([](OrphanWorld& w) {
               const QString prefix = w.prefixPath("a");
               // Path points through the prefix's dosdevices/c: at a folder on drive_c. The
               // program is named only as here.exe.
               auto entry = [&](const char* folder) {
                   return "[Desktop Entry]\nExec=env WINEPREFIX=\"" + prefix.toUtf8() + "\" wine here.exe\nPath=" +
                          prefix.toUtf8() + "/dosdevices/c:/" + folder + "\n";
               };
               // here.exe exists only in Here. Elsewhere's folder exists without it, yet that
               // launcher is not listed either. Only the launcher whose working folder does not
               // exist is proposed.
               return w.makePrefix(prefix) && OrphanWorld::file(prefix + "/drive_c/Here/here.exe") &&
                      QDir().mkpath(prefix + "/drive_c/Elsewhere") &&
                      writeLauncher(w.wineMenu() + "/Here.desktop", entry("Here")) &&
                      writeLauncher(w.wineMenu() + "/Elsewhere.desktop", entry("Elsewhere")) &&
                      writeLauncher(w.wineMenu() + "/Gone.desktop", entry("Gone"));
           })
        << QStringList{a + "|menu launcher|$DATA/applications/wine/Programs/Gone.desktop|sure"};
    QTest::newRow("a shortcut found as Wine finds it, whatever its case")
        << SetUp([](OrphanWorld& w) {
               const QString prefix = w.prefixPath("a");
               // The upper-case name is enough for the shortcut to count as present, so nothing is
               // proposed.
               return w.makePrefix(prefix) && installBeta(w, prefix) &&
                      QFile::rename(w.startMenu(prefix) + "/Beta.lnk", w.startMenu(prefix) + "/BETA.LNK");
           })
        << QStringList{};
    QTest::newRow(".directory files no menu uses; Wine's own while a Wine launcher remains")
        << SetUp([](OrphanWorld& w) {
               // Beta's menu file is removed and its launcher remains. Of the two extra .directory
               // files, only the one with a wine-Programs- name is proposed. The kde-Other file
               // and Wine's own stay.
               return w.makePrefix(w.prefixPath("b")) && installBeta(w, w.prefixPath("b")) &&
                      QFile::remove(w.merged() + "/wine-Programs-Beta.menu") &&
                      w.directory("wine-Programs-Old", "Old", "folder") && w.directory("kde-Other", "Other", "folder");
           })
        << QStringList{"|menu directory|$DATA/desktop-directories/wine-Programs-Old.directory|sure"};
    QTest::newRow("a menu folder whose launchers Wine removed itself, with its icons and .directory")
        << SetUp([](OrphanWorld& w) {
               const QString prefix = w.prefixPath("b");
               // Deleting Notes' launcher and menu file leaves its icons and
               // wine-Programs-Initech.directory behind. Empty subfolders are added below Initech.
               // Folders are expected deepest first, and no prefix is named.
               return w.makePrefix(prefix) && installBeta(w, prefix) &&
                      w.install(prefix, "Initech/Notes", "C:\\Initech\\notes.exe", "D840_notes.0") &&
                      QFile::remove(w.wineMenu() + "/Initech/Notes.desktop") &&
                      QFile::remove(w.merged() + "/wine-Programs-Initech-Notes.menu") &&
                      QDir().mkpath(w.wineMenu() + "/Initech/Empty/Deeper");
           })
        << QStringList{"|icon|$DATA/icons/hicolor/16x16/apps/D840_notes.0.png|sure",
                       "|icon|$DATA/icons/hicolor/256x256/apps/D840_notes.0.png|sure",
                       "|icon|$DATA/icons/hicolor/32x32/apps/D840_notes.0.png|sure",
                       "|icon|$DATA/icons/hicolor/48x48/apps/D840_notes.0.png|sure",
                       "|menu directory|$DATA/desktop-directories/wine-Programs-Initech.directory|sure",
                       "|menu folder|$DATA/applications/wine/Programs/Initech/Empty/Deeper|sure",
                       "|menu folder|$DATA/applications/wine/Programs/Initech/Empty|sure",
                       "|menu folder|$DATA/applications/wine/Programs/Initech|sure"};
    QTest::newRow("a .directory that the user's own menu uses")
        << SetUp([](OrphanWorld& w) {
               // The same wine-Programs-Old.directory that was proposed two rows up stays here,
               // because the user's own applications.menu names it.
               return w.directory("wine-Programs-Old", "Old", "folder") &&
                      OrphanWorld::file(w.config() + "/menus/applications.menu",
                                        "<Menu><Name>Applications</Name><Menu><Name>Old</Name>"
                                        "<Directory>wine-Programs-Old.directory</Directory></Menu></Menu>\n");
           })
        << QStringList{};
}

// Each row gets its own world, so rows cannot see each other's files. On a mismatch, both lists
// are printed one item per line.
void TestOrphanFinder::staleEntries()
{
    QFETCH(SetUp, setUp);
    QFETCH(QStringList, expected);
    OrphanWorld world;
    QVERIFY(world.ok());
    QVERIFY(setUp(world));
    const QStringList found = world.find();
    QVERIFY2(found == expected, qPrintable("found:\n" + found.join('\n') + "\nexpected:\n" + expected.join('\n')));
}

void TestOrphanFinder::launcherVerdicts_data()
{
    QTest::addColumn<QString>("exec");  // $P: a prefix that exists, $G: one that does not
    // The prefix it names; empty when it is none of Wine's launchers.
    QTest::addColumn<int>("verdict");
    QTest::addColumn<QString>("prefix");
    // Live also stands for launchers that are not judged at all, as the rows with an empty prefix
    // show.
    const int live = int(OrphanFinder::Verdict::Live), stale = int(OrphanFinder::Verdict::Stale);
    // The wine-stable, wine64 and wine-development commands, named bare or by full path, all count
    // as Wine, whether they run a Windows path or a .lnk.
    QTest::newRow("wine-stable") << "env WINEPREFIX=\"$G\" wine-stable C:\\\\\\\\x.exe" << stale << "$G";
    QTest::newRow("wine64") << "env WINEPREFIX=\"$G\" /usr/bin/wine64 C:\\\\\\\\x.exe" << stale << "$G";
    QTest::newRow("wine-development") << "env WINEPREFIX=\"$G\" wine-development x.lnk" << stale << "$G";
    // With start /unix, the verdict follows whether the Unix path exists. The prefix's system.reg
    // does, so the next row is live.
    QTest::newRow("start /unix, the shortcut gone") << "env WINEPREFIX=\"$P\" wine start /unix $P/gone.lnk" << stale
                                                   << "$P";
    QTest::newRow("start /unix, the shortcut there") << "env WINEPREFIX=\"$P\" wine start /unix $P/system.reg" << live
                                                    << "$P";
    // The file text holds backslash-backslash-quote around pfx. Undoing the entry's escapes and
    // then the command line's quoting leaves one plain quote, as the expected prefix shows.
    QTest::newRow("a prefix with blanks and quotes")
        << "env WINEPREFIX=\"$G/my \\\\\"pfx\\\\\"\" wine C:\\\\\\\\x.exe" << stale << "$G/my \"pfx\"";
    // These rows name no prefix, so they are live: a helper other than wine, a program the menu
    // builder does not start, a file-type launcher, a relative WINEPREFIX, or no Wine at all.
    QTest::newRow("winetricks is not Wine") << "env WINEPREFIX=\"$G\" winetricks" << live << "";
    QTest::newRow("winecfg is not started by the menu builder") << "env WINEPREFIX=\"$G\" winecfg" << live << "";
    QTest::newRow("a file type") << "env WINEPREFIX=\"$G\" wine start /ProgIDOpen txtfile %f" << live << "";
    QTest::newRow("a prefix that is no absolute path") << "env WINEPREFIX=\"pfx\" wine C:\\\\\\\\x.exe" << live << "";
    QTest::newRow("not Wine") << "/usr/bin/gimp %U" << live << "";
    // notepad.exe is created in lower case below, so only a case-insensitive lookup finds it.
    QTest::newRow("a live prefix's program, named in another case")
        << "env WINEPREFIX=\"$P\" wine C:\\\\\\\\WINDOWS\\\\\\\\SYSTEM32\\\\\\\\NOTEPAD.EXE" << live << "$P";
    QTest::newRow("a live prefix's program gone") << "env WINEPREFIX=\"$P\" wine C:\\\\\\\\windows\\\\\\\\gone.exe"
                                                  << stale << "$P";
}

// judge returns the verdict and writes the prefix it read into named. The placeholders are swapped
// in the same way in the command and in the expected prefix.
void TestOrphanFinder::launcherVerdicts()
{
    QFETCH(QString, exec);
    QFETCH(int, verdict);
    QFETCH(QString, prefix);
    OrphanWorld world;
    QVERIFY(world.ok());
    const QString live = world.prefixPath("live"), gone = world.prefixPath("gone");
    // makePrefix makes the live prefix, which both start /unix rows depend on.
    QVERIFY(world.makePrefix(live));
    QVERIFY(OrphanWorld::file(live + "/drive_c/windows/system32/notepad.exe"));
    // exec is copied first because replace changes the string it is called on.
    const QByteArray text = "[Desktop Entry]\nExec=" + QString(exec).replace("$P", live).replace("$G", gone).toUtf8() + "\n";
    QString named;
    QCOMPARE(int(world.finder().judge(leftovers::DesktopEntry::parse(text), &named)), verdict);
    QCOMPARE(named, QString(prefix).replace("$P", live).replace("$G", gone));
}

// The mount point is the fifth field of a mountinfo line, and the type is the first field after "
// - ", however many optional fields come before it. \040 stands for a space. The broken line adds
// nothing.
void TestOrphanFinder::mountTables_data()
{
    QTest::addColumn<QByteArray>("mountinfo");
    QTest::addColumn<QByteArray>("fstab");
    QTest::addColumn<QStringList>("mounted");  // "<point> <type>"
    QTest::addColumn<QStringList>("declared");
    QTest::newRow("the kernel's lines")
        << QByteArray("22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                      "40 22 0:35 / /media/me/USB\\040DISK rw,nosuid shared:20 master:3 - vfat /dev/sdb1 rw\n"
                      "41 22 0:36 / /net rw - autofs /etc/auto.net rw\n"
                      "broken line\n")
        << QByteArray() << QStringList{"/ ext4", "/media/me/USB DISK vfat", "/net autofs"} << QStringList{};
    // Comments and swap lines are skipped, as are leading blanks. Lines marked noauto are still
    // declared, and \040 is decoded. The root line "/" is not in the expected list.
    QTest::newRow("the file system table")
        << QByteArray()
        << QByteArray("# comment\nUUID=1 / ext4 defaults 0 1\nUUID=2 none swap sw 0 0\n"
                      "//nas/games /mnt/nas\\040games cifs noauto 0 0\n  /dev/sdc1   /srv/data ext4 noauto 0 2\n"
                      "tmpfs /tmp tmpfs defaults 0 0\n")
        << QStringList{} << QStringList{"/mnt/nas games", "/srv/data", "/tmp"};
}

// Each mount is flattened to "point type" so that the whole list can be compared in order.
void TestOrphanFinder::mountTables()
{
    QFETCH(QByteArray, mountinfo);
    QFETCH(QByteArray, fstab);
    QFETCH(QStringList, mounted);
    QFETCH(QStringList, declared);
    QStringList mounts;
    for (const MountTable::Mount& mount : MountTable::parseMountInfo(mountinfo))
        mounts.append(mount.point + " " + mount.type);
    QCOMPARE(mounts, mounted);
    QCOMPARE(MountTable::parseFstab(fstab), declared);
}

// Each path is looked up in the mount table built in presenceOfPaths, with its mounted points,
// declared points and /media.
void TestOrphanFinder::presenceOfPaths_data()
{
    QTest::addColumn<QString>("path");  // below the world's root
    QTest::addColumn<int>("presence");
    const int present = int(Presence::Present), gone = int(Presence::Gone), unsure = int(Presence::Unsure);
    QTest::newRow("there") << "home/file" << present;
    QTest::newRow("gone") << "home/nothing/pfx" << gone;
    QTest::newRow("a file where a folder would be") << "home/file/pfx" << gone;
    QTest::newRow("below the place of removable volumes, none mounted") << "media/disk/pfx" << unsure;
    QTest::newRow("gone from a mounted volume") << "media/usb/pfx" << gone;
    // home/games links into media, where no volume is mounted, so the missing target might only be
    // absent for now. The link from home/old points to a name inside the home, so it is simply
    // gone.
    QTest::newRow("a dangling link to an unmounted volume") << "home/games/pfx" << unsure;
    QTest::newRow("a dangling link within the home") << "home/old/pfx" << gone;
    QTest::newRow("a declared mount point that is not mounted") << "srv/pfx" << unsure;
    QTest::newRow("a declared mount point that is mounted") << "data/pfx" << gone;
    QTest::newRow("an automount point") << "net/host/pfx" << unsure;
    QTest::newRow("through a link that is there") << "home/link/file" << present;
    // A link that points at itself cannot be resolved. Like an unreadable folder, this gives
    // Unsure rather than Gone.
    QTest::newRow("a loop of links") << "home/loop/pfx" << unsure;
    QTest::newRow("an unreadable folder on the way") << "home/closed/pfx" << unsure;
}

void TestOrphanFinder::presenceOfPaths()
{
    QFETCH(QString, path);
    QFETCH(int, presence);
    OrphanWorld world;
    QVERIFY(world.ok());
    const QString r = world.root;
    // These are the folders the rows rely on: a file where a folder would be, the mount points of
    // the table below, and the closed folder that is made unreadable.
    QVERIFY(OrphanWorld::file(r + "/home/file") && QDir().mkpath(r + "/media/usb") && QDir().mkpath(r + "/srv") &&
            QDir().mkpath(r + "/data") && QDir().mkpath(r + "/net") && QDir().mkpath(r + "/home/closed/pfx"));
    // The link from home/games points into media, where nothing exists. The one from home/old is
    // relative and dangling, home/link points back to the home, and home/loop points at itself.
    QVERIFY(QFile::link(r + "/media/games-disk/games", r + "/home/games") && QFile::link("nowhere", r + "/home/old") &&
            QFile::link(r + "/home", r + "/home/link") && QFile::link("loop", r + "/home/loop"));
    if (path.contains("closed")) {
        // The superuser can read a folder whatever its permissions, so that row could not test an
        // unreadable folder.
        if (::geteuid() == 0)
            QSKIP("a folder that cannot be looked at: no such folder for the superuser");
        QVERIFY(QFile::setPermissions(r + "/home/closed", QFileDevice::Permissions()));
    }
    // The arguments are the mounted points with their types, then the declared points (/srv
    // unmounted, /data mounted), then the folder for removable volumes. The real "/" is mounted,
    // so every path in the world lies below a mount.
    const MountTable mounts({{"/", "ext4"}, {r + "/media/usb", "vfat"}, {r + "/data", "ext4"}, {r + "/net", "autofs"}},
                            {r + "/srv", r + "/data"}, {r + "/media"});
    const int found = int(mounts.presence(r + "/" + path));
    // Permissions are restored before QCOMPARE, which returns on failure, so the closed folder is
    // readable again either way.
    QFile::setPermissions(r + "/home/closed", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(found, presence);
}

// The tests need only a QCoreApplication. The .moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestOrphanFinder)
#include "tst_orphan_finder.moc"
