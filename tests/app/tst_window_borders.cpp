// Every window of the program with the window hints it gives the window
// manager: exactly the buttons its border has, as the window system is
// given them (the native window's flags), and, for a fixed border, a size the
// user cannot change.

#include "app/FrmAbout.h"
#include "app/FrmMain.h"
#include "app/FrmSplash.h"
#include "app/FrmWinePrefix.h"
#include "backups/FrmBackupRegistry.h"
#include "entries/FrmEditEntry.h"
#include "entries/FrmEntryBaru.h"
#include "entries/FrmHapusEntry.h"
#include "entries/FrmInformasi.h"
#include "entries/FrmRequest.h"
#include "entries/FrmUninstall.h"
#include "leftovers/FrmLeftovers.h"
#include "options/FrmOption.h"
#include "policies/frmtweak.h"
#include "protection/frmLogin.h"
#include "protection/frmPassword.h"
#include "reports/FrmLaporan.h"
#include "reports/FrmPilihLaporan.h"
#include "support/FakeMainHost.h"
#include "support/MessageRecorder.h"
#include "support/ShellRecorder.h"
#include "support/TempHome.h"
#include "support/TempRegistry.h"

#include <QTest>
#include <QWindow>

#include <functional>
#include <map>

using namespace orv;

namespace {

using Factory = std::function<QWidget*(test::FakeMainHost&)>;

// The borders, written out here: what each caption bar may show.
constexpr Qt::WindowFlags kFixedWithMinimise = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                               Qt::WindowCloseButtonHint;
constexpr Qt::WindowFlags kNoControlBox = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
constexpr Qt::WindowFlags kCloseBoxOnly = kNoControlBox | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
constexpr Qt::WindowFlags kSplash = Qt::SplashScreen | Qt::FramelessWindowHint;

const std::map<QString, Factory>& factories()
{
    static const std::map<QString, Factory> made{
        {"frmmain", [](test::FakeMainHost&) -> QWidget* { return new app::FrmMain; }},
        {"FrmSplash", [](test::FakeMainHost&) -> QWidget* { return new app::FrmSplash; }},
        {"FrmAbout", [](test::FakeMainHost& host) -> QWidget* { return new app::FrmAbout(&host); }},
        {"FrmWinePrefix",
         [](test::FakeMainHost& host) -> QWidget* {
             return new app::FrmWinePrefix(app::WinePrefixChoice({}, QStringLiteral("/home/user")), &host);
         }},
        {"frmUninstall",
         [](test::FakeMainHost& host) -> QWidget* {
             return new entries::FrmUninstall(host, QStringLiteral("k"), QStringLiteral("K"));
         }},
        {"FrmHapusEntry",
         [](test::FakeMainHost& host) -> QWidget* {
             return new entries::FrmHapusEntry(host, QStringLiteral("k"), QStringLiteral("K"));
         }},
        {"FrmEditEntry",
         [](test::FakeMainHost& host) -> QWidget* { return new entries::FrmEditEntry(host, entries::EntryEdit{}); }},
        {"FrmEntryBaru", [](test::FakeMainHost& host) -> QWidget* { return new entries::FrmEntryBaru(host); }},
        {"frmInformasi", [](test::FakeMainHost& host) -> QWidget* { return new entries::FrmInformasi(host); }},
        {"frmrequest", [](test::FakeMainHost& host) -> QWidget* { return new entries::FrmRequest(&host); }},
        {"FrmPilihLaporan", [](test::FakeMainHost& host) -> QWidget* { return new reports::FrmPilihLaporan(host); }},
        {"FrmLaporan", [](test::FakeMainHost& host) -> QWidget* { return new reports::FrmLaporan(&host); }},
        {"FrmBackupRegistry",
         [](test::FakeMainHost& host) -> QWidget* { return new backups::FrmBackupRegistry(host, [] {}); }},
        {"frmtweak", [](test::FakeMainHost& host) -> QWidget* { return new policies::frmtweak(&host); }},
        {"frmPassword", [](test::FakeMainHost& host) -> QWidget* { return new protection::frmPassword(&host); }},
        {"frmLogin", [](test::FakeMainHost&) -> QWidget* { return new protection::frmLogin([] {}, [] {}); }},
        {"FrmLeftovers",
         [](test::FakeMainHost& host) -> QWidget* {
             return new leftovers::FrmLeftovers(QStringLiteral("K"), {{leftovers::LeftoverKind::Folder, "/x", true, false, {}}},
                                                &host);
         }},
        {"FrmOption",
         [](test::FakeMainHost& host) -> QWidget* { return new options::FrmOption(host.list, &host); }},
    };
    return made;
}

}  // namespace

class TestWindowBorders : public QObject {
    Q_OBJECT
private slots:
    void eachWindowShowsItsOwnButtons_data();
    void eachWindowShowsItsOwnButtons();
};

void TestWindowBorders::eachWindowShowsItsOwnButtons_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("fixedSize");
    // "Fixed single border with a minimise button and a close box, no
    // maximise button".
    QTest::newRow("main window") << "frmmain" << int(kFixedWithMinimise) << true;
    // No caption bar, not in the taskbar.
    QTest::newRow("splash") << "FrmSplash" << int(kSplash) << true;
    // A control box without minimise or maximise: closed by its close box,
    // like "&Cancel".
    QTest::newRow("Wine prefix chooser") << "FrmWinePrefix" << int(kCloseBoxOnly) << false;
    // The leftovers' list may be long: it is resized, and closed like "&Keep".
    QTest::newRow("leftovers") << "FrmLeftovers" << int(kCloseBoxOnly) << false;
    // A fixed border without control box: a caption bar and no button.
    for (const char* name : {"FrmAbout", "frmUninstall", "FrmHapusEntry", "FrmEditEntry", "FrmEntryBaru",
                             "frmInformasi", "frmrequest", "FrmPilihLaporan", "FrmLaporan", "FrmBackupRegistry",
                             "frmtweak", "frmPassword", "frmLogin", "FrmOption"})
        QTest::newRow(name) << name << int(kNoControlBox) << true;
}

void TestWindowBorders::eachWindowShowsItsOwnButtons()
{
    QFETCH(QString, window);
    QFETCH(int, flags);
    QFETCH(bool, fixedSize);
    test::TempRegistry registry;
    QVERIFY(registry.ok());
    test::TempHome home;
    QVERIFY(home.ok());
    test::MessageRecorder messages;
    test::ShellRecorder shell;
    test::FakeMainHost host;
    QWidget* made = factories().at(window)(host);
    QVERIFY(made);
    made->setAttribute(Qt::WA_DeleteOnClose, false);
    const std::unique_ptr<QWidget> owned(made);
    QCOMPARE(made->objectName(), window);
    QCOMPARE(int(made->windowFlags()), flags);
    // What the window system is given.
    made->winId();
    QVERIFY(made->windowHandle());
    QCOMPARE(int(made->windowHandle()->flags()), flags);
    // A fixed border: the user cannot resize it, so nothing can maximise it.
    if (fixedSize) {
        QCOMPARE(made->minimumSize(), made->maximumSize());
        QCOMPARE(made->windowHandle()->minimumSize(), made->windowHandle()->maximumSize());
    }
}

QTEST_MAIN(TestWindowBorders)
#include "tst_window_borders.moc"
