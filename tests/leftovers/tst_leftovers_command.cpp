// "orvintale-uninstaller [--wine-prefix DIR] --leftovers [--trash]" as a
// process: the leftovers of every program whose removal backup is in the
// prefix's backup folder, taken from this prefix, and no longer registered,
// one "<key>|||<kind>|||<path>" line each; --trash moves them and prints
// each one moved; a registry that cannot be read is exit status 1 with a
// message.

#include "AcmeProgram.h"
#include "backups/AutoBackup.h"
#include "backups/BackupFolder.h"
#include "leftovers/LeftoverFinder.h"
#include "product/RegistryOrigin.h"
#include "regapi/CurrentRegistry.h"
#include "support/ProgramRun.h"
#include "support/ScopedEnv.h"

#include <QtTest>

#include <memory>

using namespace orv;
using namespace orv::test;

namespace {

using Run = ProgramRun;

// A backup written as the automatic one is, from its parts.
QByteArray backupText(const QString& note, const QString& key, const QString& installLocation)
{
    QString text = "Windows Registry Editor Version 5.00\r\n" + note + "\r\n\r\n"
                   "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + key + "]\r\n"
                   "\"DisplayName\"=\"" + key + "\"\r\n"
                   "\"InstallLocation\"=\"" + QString(installLocation).replace("\\", "\\\\") + "\"\r\n";
    return text.toUtf8();
}

}  // namespace

class TestLeftoversCommand : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listsThenMovesTheLeftoversOfRemovedPrograms();
    void unreadableRegistryIsStatusOne();

private:
    Run run(const QStringList& arguments) const;

    std::unique_ptr<LeftoverWorld> world_;
    std::vector<std::unique_ptr<ScopedEnv>> env_;
};

void TestLeftoversCommand::init()
{
    world_ = std::make_unique<LeftoverWorld>();
    QVERIFY(world_->ok());
    QVERIFY(installAcme(*world_));
    QVERIFY(world_->registry(acmeRegistry()));
    env_ = world_->enter();
}

void TestLeftoversCommand::cleanup()
{
    regapi::setRegistry(nullptr);
    env_.clear();
    world_.reset();
}

Run TestLeftoversCommand::run(const QStringList& arguments) const
{
    return test::runProgram(QStringLiteral(PROGRAM_PATH), QStringList{"--wine-prefix", world_->prefix} + arguments);
}

void TestLeftoversCommand::listsThenMovesTheLeftoversOfRemovedPrograms()
{
    LeftoverWorld& world = *world_;
    // Acme's automatic removal backup, made on the prefix, then Acme is gone
    // from its registry.
    QString error;
    QVERIFY2(regapi::useWinePrefix(world.prefix, &error), qPrintable(error));
    const backups::BackupFolder folder = backups::BackupFolder::ofWinePrefix(world.prefix);
    const QString origin = product::RegistryOrigin::current().commentLine();
    const backups::EntryBackup backup =
        backups::backUpEntry(folder, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\", "Acme",
                             backups::EntryChange::Removed, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), origin);
    QVERIFY2(!backup.failed(), qPrintable(backup.error));
    // Other backups in the folder that must not count: a program still
    // registered, one from the embedded store, one from another prefix, one
    // made by hand (no origin), and a replaced (not removed) entry.
    QVERIFY(world.file(world.c("Program Files/Zed/zed.exe")));
    const QString zed = "C:\\Program Files\\Zed";
    QVERIFY(folder.save("removed-other-20260101-000000.reg", backupText(origin, "Other", "C:\\Program Files\\Other")));
    QVERIFY(folder.save("removed-zed-20260101-000001.reg",
                        backupText(product::RegistryOrigin::embeddedStore().commentLine(), "Zed", zed)));
    QVERIFY(folder.save("removed-zed-20260101-000002.reg",
                        backupText(product::RegistryOrigin::winePrefix(world.outside).commentLine(), "Zed", zed)));
    QVERIFY(folder.save("removed-zed-20260101-000003.reg", backupText("; made by hand", "Zed", zed)));
    QVERIFY(folder.save("replaced-zed-20260101-000004.reg", backupText(origin, "Zed", zed)));
    regapi::setRegistry(nullptr);
    const ProgramValues o = other();
    QVERIFY(world.registry(LeftoverWorld::entryBlock(o.key, {{"DisplayName", "Other Program"},
                                                             {"InstallLocation", o.installLocation},
                                                             {"UninstallString", o.uninstallString}})));

    // What the finder proposes for Acme, each as a line.
    QVERIFY(regapi::useWinePrefix(world.prefix, &error));
    leftovers::LeftoverItems items;
    QVERIFY(leftovers::findLeftovers(acme(), items, &error, world.places()));
    regapi::setRegistry(nullptr);
    // No file type: the registry no longer has Acme's ProgID, so its
    // association cannot be told to be Acme's; it stays, and so does the
    // icon it names.
    QCOMPARE(items.size(), 13);
    QVERIFY(!itemTexts(items).join('\n').contains("wine-extension-acme"));
    QVERIFY(!itemTexts(items).join('\n').contains("6906_acme.0"));
    QByteArray expected;
    for (const leftovers::LeftoverItem& item : items)
        expected += ("Acme|||" + leftovers::kindName(item.kind) + "|||" + item.path + "\n").toUtf8();

    const QStringList before = world.snapshot();
    Run listed = run({"--leftovers"});
    QCOMPARE(listed.exitCode, 0);
    QCOMPARE(listed.out, expected);
    QCOMPARE(listed.err, QByteArray());
    QCOMPARE(world.snapshot(), before);  // listing moves nothing

    Run moved = run({"--leftovers", "--trash"});
    QCOMPARE(moved.exitCode, 0);
    QCOMPARE(moved.out, expected);
    QCOMPARE(moved.err, QByteArray());
    for (const leftovers::LeftoverItem& item : items)
        QVERIFY2(!QFileInfo::exists(item.path), qPrintable(item.path));
    QCOMPARE(QDir(world.data() + "/Trash/info").entryList(QDir::Files).size(), 13);
    QVERIFY(QFileInfo::exists(world.c("Program Files/Zed/zed.exe")));
    QVERIFY(QFileInfo::exists(world.c("Program Files/Other/other.exe")));

    // Nothing is left to list.
    listed = run({"--trash", "--leftovers"});
    QCOMPARE(listed.exitCode, 0);
    QCOMPARE(listed.out, QByteArray());
}

void TestLeftoversCommand::unreadableRegistryIsStatusOne()
{
    QVERIFY(writeFile(world_->prefix + "/system.reg", "this is no registry\n"));
    for (const QStringList& arguments : {QStringList{"--leftovers"}, QStringList{"--leftovers", "--trash"}}) {
        const Run r = run(arguments);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, QByteArray());
        QVERIFY2(r.err.startsWith("orvintale-uninstaller: "), r.err.constData());
        QVERIFY2(r.err.contains(world_->prefix.toUtf8()), r.err.constData());
    }
}

QTEST_GUILESS_MAIN(TestLeftoversCommand)
#include "tst_leftovers_command.moc"
