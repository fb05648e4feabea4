// Commands of a real prefix run through Wine: the uninstall window starts a
// program's own uninstaller in the prefix, and its "Clear" shows the list
// as Wine left it, whether Wine's server has saved the registry by then or
// still holds it; the messenger batch file is opened by Wine in the prefix.
#include "controls/XPButton.h"
#include "entries/EntryCommands.h"
#include "entries/EntryRules.h"
#include "entries/FrmUninstall.h"
#include "platform/ProgramFolder.h"
#include "RealPrefix.h"
#include "regapi/CurrentRegistry.h"
#include "support/DialogScript.h"
#include "support/FakeMainHost.h"
#include "support/Gui.h"
#include "support/ListRows.h"
#include "support/MessageRecorder.h"
#include "support/ScopedEnv.h"
#include "wine/WineShell.h"

#include <QtTest>

using namespace orv::test;

namespace {

const QString kUninstallKey = QStringLiteral("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\");

// A 32-bit program whose uninstaller is a batch file (in a folder with a
// space, its command line without quotes) that removes the program's own
// registration from the 32-bit view, as such uninstallers do.
const QString kPrograms = QStringLiteral(
    "Windows Registry Editor Version 5.00\n\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\SelfRemoving]\n"
    "\"DisplayName\"=\"Removes itself\"\n"
    "\"UninstallString\"=\"C:\\\\Program Files (x86)\\\\Self\\\\remove me.bat\"\n\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Stays]\n"
    "\"DisplayName\"=\"Stays installed\"\n"
    "\"UninstallString\"=\"C:\\\\stays\\\\uninst.exe\"\n");
const QByteArray kUninstaller = "@echo off\r\nreg delete \"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
                                "\\SelfRemoving\" /reg:32 /f\r\n";

orv::entries::FrmUninstall* asUninstall(QDialog& dialog)
{
    return qobject_cast<orv::entries::FrmUninstall*>(&dialog);
}

}  // namespace

class WineUninstallTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!RealPrefix::wineInstalled())
            QSKIP("Wine is not installed: the commands of a real prefix cannot run");
        QVERIFY2(RealPrefix::available(), "the test prefix was not made (tests/wine/make-prefix.sh)");
        wineDebug_ = std::make_unique<ScopedEnv>("WINEDEBUG", "-all");
        dllOverrides_ = std::make_unique<ScopedEnv>("WINEDLLOVERRIDES", "mscoree,mshtml=");
    }
    void cleanup()
    {
        orv::platform::setShellServices(nullptr);
        orv::regapi::setRegistry(nullptr);
    }

    void uninstallRunsInThePrefixAndClearShowsWhatWineLeft_data()
    {
        QTest::addColumn<bool>("serverStaysUp");
        QTest::newRow("server has saved the registry") << false;
        QTest::newRow("server still holds the registry") << true;
    }
    void uninstallRunsInThePrefixAndClearShowsWhatWineLeft()
    {
        QFETCH(bool, serverStaysUp);
        RealPrefix prefix;
        QVERIFY(prefix.ok());
        QVERIFY(QDir().mkpath(prefix.file("drive_c/Program Files (x86)/Self")));
        QVERIFY(writeFile(prefix.file("drive_c/Program Files (x86)/Self/remove me.bat"), kUninstaller));
        QCOMPARE(prefix.regeditImport(kPrograms), 0);
        prefix.stopServer();
        if (serverStaysUp)
            QCOMPARE(prefix.wine({"wineserver", "-p"}), 0);

        QString error;
        QVERIFY2(orv::regapi::useWinePrefix(prefix.path(), &error), qPrintable(error));
        orv::platform::setShellServices(std::make_shared<orv::wine::WineShell>(prefix.path()));
        MessageRecorder messages;
        FakeMainHost host;
        QVERIFY(showActive(&host));
        QCOMPARE(rowTexts(*host.list), QStringList({"Removes itself", "Stays installed"}));
        QVERIFY(host.select("SelfRemoving"));

        DialogScript dialogs;
        dialogs.next("frmUninstall", [&](QDialog& dialog) {
            orv::entries::FrmUninstall* form = asUninstall(dialog);
            QVERIFY(form);
            click(orv::test::control<orv::controls::XPButton>(*form, "LblUninstall"));
            // The uninstaller has done its work once Wine no longer has the
            // entry: in the saved file, or in the running server.
            if (serverStaysUp)
                QTRY_VERIFY_WITH_TIMEOUT(prefix.wine({"wine", "reg", "query", kUninstallKey + "SelfRemoving", "/reg:32"}) == 1,
                                         120000);
            else
                QTRY_VERIFY_WITH_TIMEOUT(!readFile(prefix.file("system.reg")).contains("SelfRemoving"), 120000);
            click(orv::test::control<orv::controls::XPButton>(*form, "LblBersihkan"));
        });
        orv::entries::Show_FormUninstall(host);
        QCOMPARE(dialogs.opened, QStringList{"frmUninstall"});
        QCOMPARE(host.removedKeys, QStringList{"SelfRemoving"});
        QCOMPARE(rowTexts(*host.list), QStringList{"Stays installed"});
        QVERIFY2(messages.requests.isEmpty(), qPrintable(messages.requests.value(0).text));

        // Wine agrees once its server has saved.
        prefix.stopServer();
        QCOMPARE(prefix.wine({"wine", "reg", "query", kUninstallKey + "SelfRemoving", "/reg:32"}), 1);
        QCOMPARE(prefix.wine({"wine", "reg", "query", kUninstallKey + "Stays"}), 0);
        host.New_Refresh();
        QCOMPARE(rowTexts(*host.list), QStringList{"Stays installed"});
    }

    // The messenger removal's batch file, from the program's folder, is run
    // by Wine in the prefix.
    void batchFileOpensInThePrefix()
    {
        RealPrefix prefix;
        QVERIFY(prefix.ok());
        QVERIFY(QDir().mkpath(orv::platform::programFolder()));
        const QString batch = orv::entries::MessengerRemoval::batchFile();
        QVERIFY(writeFile(batch, "@echo off\r\necho ran in the prefix> C:\\opened.txt\r\n"));
        QString error;
        QVERIFY2(orv::regapi::useWinePrefix(prefix.path(), &error), qPrintable(error));
        orv::platform::setShellServices(std::make_shared<orv::wine::WineShell>(prefix.path()));
        MessageRecorder messages;
        messages.answers.enqueue(orv::platform::MsgAnswer::Yes);
        QVERIFY(orv::entries::MessengerRemoval::request());
        QTRY_COMPARE_WITH_TIMEOUT(readFile(prefix.file("drive_c/opened.txt")).trimmed(), QByteArray("ran in the prefix"),
                                  120000);
    }

    void cleanupTestCase()
    {
        dllOverrides_.reset();
        wineDebug_.reset();
    }

private:
    // Wine quiet and without the .NET and HTML installers, for the whole run.
    std::unique_ptr<ScopedEnv> wineDebug_;
    std::unique_ptr<ScopedEnv> dllOverrides_;
};

QTEST_MAIN(WineUninstallTest)
#include "tst_wine_uninstall.moc"
