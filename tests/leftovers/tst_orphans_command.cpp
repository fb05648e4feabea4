// "orvintale-uninstaller --orphans [--trash]" as a process, in a home made
// on disk: one "<prefix>|||<kind>|||<path>|||<sure|suspected>" line per
// stale Wine menu entry, menu file, icon and menu folder; --trash moves
// the sure ones (and nothing of a live program) and prints each one moved,
// and the trash gives them back; refused while password protection is on
// (status 3), and not with a prefix (the usage, status 2).

#include "OrphanWorld.h"
#include "app/CommandLineMode.h"
#include "support/ProgramRun.h"
#include "support/RegistryFixtures.h"
#include "support/TempRegistry.h"
#include "support/TrashNote.h"

#include <QtTest>

using namespace orv;
using namespace orv::test;

namespace {

const QString kAcme = "C:\\Program Files\\Acme Tool\\acme.exe";

}  // namespace

class TestOrphansCommand : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listsThenMovesWhatLeadsNowhere();
    void refusedUnderProtectionOrWithAPrefix_data();
    void refusedUnderProtectionOrWithAPrefix();

private:
    ProgramRun run(const QStringList& arguments) const;

    std::unique_ptr<TempRegistry> registry_;
    std::unique_ptr<OrphanWorld> world_;
};

void TestOrphansCommand::init()
{
    // Each test gets a fresh temporary registry and world from init, and cleanup drops them again,
    // so no run sees files or registry values left by another; run() hands this registry's folder
    // to the child through ORVINTALE_REGISTRY.
    registry_ = std::make_unique<TempRegistry>();
    QVERIFY(registry_->ok());
    world_ = std::make_unique<OrphanWorld>();
    OrphanWorld& w = *world_;
    QVERIFY(w.ok());
    // Acme in a prefix that is then deleted; Beta in one that stays, with
    // the icon Acme's launcher names too; a prefix on a removable volume
    // that is not mounted (its entries only suspected).
    QVERIFY(w.makePrefix(w.prefixPath("gone")) && w.makePrefix(w.prefixPath("live")));
    // Only this install passes the last argument as true, and the only "desktop launcher" the
    // listing later expects is "<home>/Acme Tool.desktop", the one left by this program.
    QVERIFY(w.install(w.prefixPath("gone"), "Acme/Acme Tool", kAcme, "6906_acme.0", true));
    // Readme's icon name "1A2B_readme.0" is used by no other launcher, so the listing below
    // expects all four of its sizes as sure icons. Acme Tool's icon is also named by Beta and must
    // stay.
    QVERIFY(w.install(w.prefixPath("gone"), "Acme/Readme", "C:\\Program Files\\Acme Tool\\readme.exe", "1A2B_readme.0"));
    QVERIFY(w.install(w.prefixPath("live"), "Beta", kAcme, "6906_acme.0"));
    // The prefix is removed only after both installs, so their launchers, menu files and icons
    // stay under the made-up home while the prefix they point at no longer exists.
    QVERIFY(QDir(w.prefixPath("gone")).removeRecursively());
    // A fresh UUID in the path means no real mount under /media can ever match it, so on every
    // machine this prefix is simply absent rather than present.
    const QString unplugged = "/media/orvintale-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces) + "/pfx";
    QVERIFY(w.file(w.wineMenu() + "/Disk.desktop",
                   OrphanWorld::launcher("Disk", unplugged, "C:\\disk.exe", {}, "")));
}

void TestOrphansCommand::cleanup()
{
    world_.reset();
    registry_.reset();
}

// Keeps the whole system environment but points HOME, the XDG data and config folders, the
// registry and ORVINTALE_HOME into the made-up world, so the child program reads and trashes only
// what init built.
ProgramRun TestOrphansCommand::run(const QStringList& arguments) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", world_->home);
    env.insert("XDG_DATA_HOME", world_->data());
    env.insert("XDG_CONFIG_HOME", world_->config());
    env.insert("ORVINTALE_REGISTRY", registry_->folder());
    env.insert("ORVINTALE_HOME", world_->root + "/program");
    return runProgram(QStringLiteral(PROGRAM_PATH), arguments, env);
}

void TestOrphansCommand::listsThenMovesWhatLeadsNowhere()
{
    const OrphanWorld& w = *world_;
    const QString gone = w.prefixPath("gone");
    // The prefix is read back from the written launcher as the text between its first two double
    // quotes. The expected line then uses exactly what OrphanWorld::launcher wrote, without
    // rebuilding the path here.
    const QString unplugged = QString::fromUtf8(readFile(w.wineMenu() + "/Disk.desktop").split('"').value(1));
    // Kept index for index with kinds[] below: 0 and 1 are the menu launchers, 2 the desktop
    // launcher, and 3 and 4 the menu files left for the two Acme entries.
    const QStringList sure{w.wineMenu() + "/Acme/Acme Tool.desktop", w.wineMenu() + "/Acme/Readme.desktop",
                           w.home + "/Acme Tool.desktop",
                           w.merged() + "/wine-Programs-Acme-Acme Tool.menu",
                           w.merged() + "/wine-Programs-Acme-Readme.menu"};
    QByteArray expected;
    const char* kinds[] = {"menu launcher", "menu launcher", "desktop launcher", "menu file", "menu file"};
    // The output is compared byte for byte, so the order is part of the check. The two sure menu
    // launchers come first, then the suspected Disk launcher, then entries 2 to 4.
    for (int i = 0; i < 2; ++i)
        expected += (gone + "|||" + kinds[i] + "|||" + sure[i] + "|||sure\n").toUtf8();
    expected += (unplugged + "|||menu launcher|||" + w.wineMenu() + "/Disk.desktop|||suspected\n").toUtf8();
    for (int i = 2; i < 5; ++i)
        expected += (gone + "|||" + kinds[i] + "|||" + sure[i] + "|||sure\n").toUtf8();
    QStringList icons;
    // The sizes are listed as a plain text sort orders them: "256x256" falls between "16x16" and
    // "32x32". Each one adds the path of the icon in that size and its expected sure line.
    for (const char* size : {"16x16", "256x256", "32x32", "48x48"}) {
        icons.append(w.data() + "/icons/hicolor/" + size + "/apps/1A2B_readme.0.png");
        expected += (gone + "|||icon|||" + icons.last() + "|||sure\n").toUtf8();
    }
    // The menu directory file and then the emptied Acme menu folder close the listing. Wine's own
    // wine-wine and wine-Programs directory files are not in it.
    expected += (gone + "|||menu directory|||" + w.directories() + "/wine-Programs-Acme.directory|||sure\n" + gone +
                 "|||menu folder|||" + w.wineMenu() + "/Acme|||sure\n")
                    .toUtf8();

    const ProgramRun listed = run({"--orphans"});
    QCOMPARE(listed.exitCode, 0);
    QVERIFY2(listed.err.isEmpty(), listed.err.constData());
    QCOMPARE(listed.out, expected);
    QVERIFY(QFileInfo::exists(sure.first()));  // listing moves nothing

    const ProgramRun moved = run({"--trash", "--orphans"});
    QCOMPARE(moved.exitCode, 0);
    QVERIFY2(moved.err.isEmpty(), moved.err.constData());
    // Keeps only the lines that end in "|||sure", so the trailing empty piece from the split and
    // the suspected Disk line drop out. With --trash the program must print exactly these, in the
    // listing's order.
    QByteArray movedLines;
    for (const QByteArray& line : expected.split('\n'))
        if (line.endsWith("|||sure"))
            movedLines += line + '\n';
    QCOMPARE(moved.out, movedLines);
    // Every sure launcher and menu file, all four Readme icons and the Acme folder must be gone.
    // The moved .directory file is checked by the trash comparison below.
    for (const QString& path : sure + icons + QStringList{w.wineMenu() + "/Acme"})
        QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
    // The live program, its shared icon, Wine's own menu files and the
    // suspected launcher stay.
    for (const QString& path :
         {w.wineMenu() + "/Beta.desktop", w.merged() + "/wine-Programs-Beta.menu",
          w.data() + "/icons/hicolor/48x48/apps/6906_acme.0.png", w.directories() + "/wine-wine.directory",
          w.directories() + "/wine-Programs.directory", w.wineMenu() + "/Disk.desktop"})
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));

    // Everything moved is in the trash, with where it came from.
    const QString trash = w.data() + "/Trash";
    // trashedFrom gives back the original path from each .trashinfo. Both lists are sorted before
    // comparing, so the order of the trash entries does not matter. There are 11 paths: 5 from
    // sure, 4 icons, the directory file and the folder.
    QStringList restored;
    for (const QString& info : QDir(trash + "/info").entryList({"*.trashinfo"}, QDir::Files))
        restored.append(trashedFrom(trash + "/info/" + info));
    restored.sort();
    QStringList movedPaths = sure + icons + QStringList{w.directories() + "/wine-Programs-Acme.directory", w.wineMenu() + "/Acme"};
    movedPaths.sort();
    QCOMPARE(restored, movedPaths);

    // Run again: nothing sure is left.
    const ProgramRun again = run({"--orphans"});
    QCOMPARE(again.exitCode, 0);
    // The Disk launcher was only suspected, so it was never moved and is now the whole listing.
    QCOMPARE(again.out, (unplugged + "|||menu launcher|||" + w.wineMenu() + "/Disk.desktop|||suspected\n").toUtf8());
}

// Protection rows must end with status 3 and the others with 2. Every row also fails the checks at
// the end of the test if anything is printed on standard output or if Acme's launcher is gone.
void TestOrphansCommand::refusedUnderProtectionOrWithAPrefix_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("protectedStore");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("protection on") << QStringList{"--orphans"} << true << 3;
    QTest::newRow("protection on, --trash") << QStringList{"--orphans", "--trash"} << true << 3;
    QTest::newRow("with a prefix") << QStringList{"--wine-prefix", "/p", "--orphans"} << false << 2;
    // "--wine-prefix" with no DIR, followed by other options, is still a prefix, so --orphans is
    // refused here too.
    QTest::newRow("the chooser") << QStringList{"--wine-prefix", "--orphans", "--trash"} << false << 2;
    QTest::newRow("with --list") << QStringList{"--orphans", "--list"} << false << 2;
    QTest::newRow("twice") << QStringList{"--orphans", "--orphans"} << false << 2;
}

void TestOrphansCommand::refusedUnderProtectionOrWithAPrefix()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, protectedStore);
    QFETCH(int, exitCode);
    // A DWORD "Orvintale Uninstaller" set to 1 under HKCU "Control Panel\Desktop" in the temporary
    // registry; the rows that set it are the ones expected to end with status 3.
    if (protectedStore) {
        const QString desktop = QStringLiteral("Control Panel\\Desktop");
        QVERIFY(test::createKey(HKEY_CURRENT_USER, desktop));
        QVERIFY(test::setDword(HKEY_CURRENT_USER, desktop, "Orvintale Uninstaller", 1));
    }
    // init made this launcher. It must still exist after any refused run, including the rows with
    // --trash.
    const QStringList before = QStringList{world_->wineMenu() + "/Acme/Acme Tool.desktop"};
    const ProgramRun refused = run(arguments);
    QCOMPARE(refused.exitCode, exitCode);
    QVERIFY(refused.out.isEmpty());
    // The protection refusal is told apart by its message. A usage refusal must print the whole
    // app::kUsage text on standard error.
    QVERIFY2(refused.err.contains(exitCode == 3 ? QByteArray("password protection is on") : QByteArray(app::kUsage)),
             refused.err.constData());
    QVERIFY(QFileInfo::exists(before.first()));
}

QTEST_GUILESS_MAIN(TestOrphansCommand)
#include "tst_orphans_command.moc"
