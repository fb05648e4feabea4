// Start-up and the manifest writer: the splash window's
// hand-over for each protection switch, the first-run stamp, the main
// window's unload, and the manifest's bytes and failure message.

#include "app/AppSettings.h"
#include "app/FrmMain.h"
#include "app/FrmSplash.h"
#include "app/Manifest.h"
#include "platform/ProgramFolder.h"
#include "product/MakerSettings.h"
#include "protection/frmLogin.h"
#include "protection/PasswordHash.h"
#include "support/Files.h"
#include "support/Gui.h"
#include "support/MessageRecorder.h"
#include "support/RegistryFixtures.h"
#include "support/ShellRecorder.h"
#include "support/TempRegistry.h"
#include "support/WindowFixture.h"
#include "ui/ListView.h"
#include "ui/UiPlatform.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace orv;
using namespace orv::app;

namespace {

// Per-user key where the routing test writes the protection switch and the stored password hash
// before start-up reads them.
const QString kDesktop = QStringLiteral("Control Panel\\Desktop");
// Machine-wide key that loading the main window fills with its seven-value stamp; the tests count
// and read the values here.
const QString kProduct = QStringLiteral("Software\\Brekmoss Software\\Orvintale Uninstaller");

// The manifest line, written out independently of the code under test.
const QByteArray kExpectedManifest =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" "
    "manifestVersion=\"1.0\"><assemblyIdentity version=\"1.0.0.0\" processorArchitecture=\"X86\" "
    "name=\"Haldenrow.WindowsXP.Example\" type=\"win32\" /> <description>An example of windows XP "
    "theming.</description> <dependency> <dependentAssembly> <assemblyIdentity type=\"win32\" "
    "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\" processorArchitecture=\"X86\" "
    "publicKeyToken=\"6595b64144ccf1df\" language=\"*\" /> </dependentAssembly> </dependency> </assembly>\r\n";

// Returns the first visible top-level widget with this object name, or null if there is none.
// Hidden windows are skipped, so a window that was hidden but not yet deleted already counts as
// gone.
QWidget* topLevel(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

// Deferred deletions are sent before and after processing events, so widgets closed with
// delete-on-close are really destroyed without a running event loop. The second pass catches
// deletions posted while events were being processed, which lets QPointer checks see null
// afterwards.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Closes every top-level window and then lets the deletions run, so no window from one test is
// still around for the next.
void closeEverything()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    settle();
}

// Records, in order, when the named windows are shown or hidden and when the
// named timers tick.
class EventOrder : public QObject {
public:
    // The filter is installed on the application, so it sees the events of every object, windows
    // and timers alike. The destructor removes it, so the recorder only covers its own scope.
    explicit EventOrder(QStringList names) : names_(std::move(names)) { qApp->installEventFilter(this); }
    ~EventOrder() override { qApp->removeEventFilter(this); }

    // Entries appended in arrival order, each an object name followed by " shown", " hidden" or "
    // ticked".
    QStringList events;

protected:
    // Objects are matched only by object name, so any object carrying a listed name is recorded. A
    // QTimer receives a Timer event when it fires, so its tick is recorded before the handlers of
    // its timeout signal run.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QString name = watched->objectName();
        if (!names_.contains(name))
            return false;
        switch (event->type()) {
        case QEvent::Show: events << name + QStringLiteral(" shown"); break;
        case QEvent::Hide: events << name + QStringLiteral(" hidden"); break;
        case QEvent::Timer: events << name + QStringLiteral(" ticked"); break;
        default: break;
        }
        // Always false, so every event still reaches its target unchanged.
        return false;
    }

private:
    QStringList names_;
};

}  // namespace

using orv::test::readFile;

class TestStartup : public QObject, public test::WindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void routing_data();
    void routing();
    void splashWindow();
    void handOverAtTheSplashTimersTick();
    void firstRunStampValuesAndTypes();
    void stampRewrittenAtEveryLoad();
    void unloadClosesEveryOtherWindow();

    void manifestPath();
    void manifestWrittenWhenMissing();
    void manifestPresentIsLeftAlone();
    void manifestUnwritableFolder();
    void manifestUnderANewExecutableName();

private:
};

// A failed fixture set-up aborts the test before it touches any window.
void TestStartup::init()
{
    QVERIFY(setUpFixture());
}

// Windows are closed before the fixture is torn down, so no window outlives the state it was built
// on.
void TestStartup::cleanup()
{
    closeEverything();
    QVERIFY(tearDownFixture());
}

// Only a DWORD of 1 leads to the login window. A string "1" does not, so the switch is judged by
// both its type and its value, not by its text.
void TestStartup::routing_data()
{
    QTest::addColumn<int>("kind");  // 0 none, 1 dword, 2 string
    QTest::addColumn<quint32>("dword");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("login");
    QTest::newRow("switch 1") << 1 << 1u << QString() << true;
    QTest::newRow("switch 0") << 1 << 0u << QString() << false;
    QTest::newRow("switch 2") << 1 << 2u << QString() << false;
    QTest::newRow("switch missing") << 0 << 0u << QString() << false;
    QTest::newRow("switch a short string \"1\"") << 2 << 0u << QStringLiteral("1") << false;
    QTest::newRow("switch a long string") << 2 << 0u << QStringLiteral("enabled") << false;
}

void TestStartup::routing()
{
    QFETCH(int, kind);
    QFETCH(quint32, dword);
    QFETCH(QString, text);
    QFETCH(bool, login);
    // The key exists in every row, so "switch missing" means an absent value in an existing key.
    QVERIFY(test::createKey(HKEY_CURRENT_USER, kDesktop));
    if (kind == 1)
        QVERIFY(test::setDword(HKEY_CURRENT_USER, kDesktop, QStringLiteral("Orvintale Uninstaller"), dword));
    if (kind == 2)
        QVERIFY(test::setString(HKEY_CURRENT_USER, kDesktop, QStringLiteral("Orvintale Uninstaller"), text));
    // A single uninstall entry, so the main window's list must end up with exactly one item.
    test::addEntry(QStringLiteral("App1"), {{"DisplayName", "App One"}});
    // The password is stored only as its hash, under the value name as written. The login row
    // later types the matching plain password.
    QVERIFY(test::setString(HKEY_CURRENT_USER, kDesktop, QStringLiteral("redzx yiw Zzigqgper"),
                            protection::hashPassword(QStringLiteral("Secret 1!"))));

    QPointer<FrmSplash> splash = Main();
    QVERIFY(splash);
    QVERIFY(splash->isVisible());
    QVERIFY(test::control<QTimer>(*splash, "tmrTimer")->isActive());
    // The tick slot is called directly instead of waiting out the one-second interval.
    splash->tmrTimer_Timer();
    // The QPointer may already be null if the splash window was deleted at once, so either state
    // passes.
    QVERIFY(!splash || !splash->isVisible());  // unloaded before the next window shows
    QVERIFY(!test::control<QTimer>(*splash, "tmrTimer")->isActive());
    if (login) {
        // The login gate first; the main window is not loaded and nothing is stamped yet.
        QVERIFY(topLevel(QStringLiteral("frmLogin")) != nullptr);
        QVERIFY(FrmMain::instance() == nullptr);
        // No stamp exists before the main window loads, so the product key has no values yet.
        QVERIFY(test::valuesOf(HKEY_LOCAL_MACHINE, kProduct).isEmpty());
        // The real gate: the stored password opens the main window.
        auto* gate = qobject_cast<protection::frmLogin*>(topLevel(QStringLiteral("frmLogin")));
        QVERIFY(gate);
        QTest::keyClicks(test::control<QLineEdit>(*gate, "txtPassword"), QStringLiteral("Secret 1!"));
        // Return submits the typed password; a match creates the main window immediately.
        QTest::keyClick(test::control<QLineEdit>(*gate, "txtPassword"), Qt::Key_Return);
        QVERIFY(FrmMain::instance() != nullptr);
        // The login window goes away asynchronously, so the check is polled while events are
        // processed.
        QTRY_VERIFY(topLevel(QStringLiteral("frmLogin")) == nullptr);
    } else {
        QVERIFY(FrmMain::instance() != nullptr);
        QVERIFY(topLevel(QStringLiteral("frmLogin")) == nullptr);
    }
    // The splash window's deferred deletion runs here, after which its QPointer must be null.
    settle();
    QVERIFY(!splash);
    // Seven values are the complete first-run stamp, written in every row once the main window is
    // up.
    QCOMPARE(test::valuesOf(HKEY_LOCAL_MACHINE, kProduct).size(), 7);
    QVERIFY(FrmMain::instance()->isVisible());
    QCOMPARE(FrmMain::instance()->list().ListItems().Count(), 1);
    // No row may raise a message box on the way to the main window.
    QVERIFY(messages_->requests.isEmpty());
}

void TestStartup::splashWindow()
{
    QPointer<FrmSplash> splash = Main();
    QCOMPARE(splash->objectName(), QStringLiteral("FrmSplash"));
    QCOMPARE(splash->size(), QSize(254, 157));  // 3810 x 2355 twips
    QCOMPARE(test::control<QLabel>(*splash, "Label1")->text(), QStringLiteral("Orvintale Uninstaller"));
    QCOMPARE(test::control<QLabel>(*splash, "Label1")->palette().color(QPalette::WindowText), QColor(0, 0, 192));
    QVERIFY(test::control<QLabel>(*splash, "Label1")->font().bold());
    QCOMPARE(test::control<QLabel>(*splash, "Label1")->font().pointSizeF(), 15.75);
    QCOMPARE(test::control<QTimer>(*splash, "tmrTimer")->interval(), 1000);
    QCOMPARE(splash->palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(splash->windowTitle().isEmpty());
    const QImage image = splash->grab().toImage();
    QVERIFY(!image.isNull());
    QCOMPARE(image.pixelColor(image.width() - 3, image.height() - 3), QColor(Qt::white));  // white background
    // A screenshot is saved only when this environment variable names a folder; the checks do not
    // depend on it.
    if (const QString shots = qEnvironmentVariable("ORV_TEST_SCREENSHOTS"); !shots.isEmpty())
        image.save(shots + QStringLiteral("/FrmSplash.png"));
}

// Uses the real timer, unlike the routing test, to check the order of events around the tick.
void TestStartup::handOverAtTheSplashTimersTick()
{
    // The main window's object name is "frmmain" in lower case, so that is the name tracked.
    EventOrder order({QStringLiteral("FrmSplash"), QStringLiteral("tmrTimer"), QStringLiteral("frmmain")});
    QPointer<FrmSplash> splash = Main();
    QPointer<QTimer> timer = test::control<QTimer>(*splash, "tmrTimer");
    // Loaded: the one-second timer runs, and the splash window is all there is.
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 1000);
    QVERIFY(splash->isVisible());
    QVERIFY(FrmMain::instance() == nullptr);

    // Waits up to ten seconds for the real 1000 ms tick to create the main window.
    QTRY_VERIFY_WITH_TIMEOUT(FrmMain::instance() != nullptr, 10000);
    // The main window comes only with the tick, after the splash window went.
    QCOMPARE(order.events, (QStringList{"FrmSplash shown", "tmrTimer ticked", "FrmSplash hidden", "frmmain shown"}));
    // The timer goes with the splash window, so it cannot tick again.
    settle();
    QVERIFY(!splash);
    QVERIFY(!timer);
    QVERIFY(FrmMain::instance()->isVisible());
}

void TestStartup::firstRunStampValuesAndTypes()
{
    // Constructing the main window writes the stamp; the values are read back in the order they
    // were written.
    auto* main = new FrmMain;
    const QList<test::RawValue> values = test::valuesOf(HKEY_LOCAL_MACHINE, kProduct);
    QCOMPARE(values.size(), 7);
    const QStringList names{"FirstRun", "Author", "Email", "Company", "Url", "Product", "Version"};
    for (int i = 0; i < 7; ++i)
        QCOMPARE(values[i].name, names[i]);
    QCOMPARE(values[0].type, REG_DWORD);
    // FirstRun is a DWORD 0, stored as four zero bytes.
    QCOMPARE(values[0].data, QByteArray(4, '\0'));
    // REG_SZ data comes back as UTF-8 with one terminating NUL. For example, a 13-character author
    // text gives 14 bytes, as the rewrite test checks.
    auto sz = [](const QString& text) { return text.toUtf8() + QByteArray(1, '\0'); };
    for (int i = 1; i < 7; ++i)
        QCOMPARE(values[i].type, REG_SZ);
    QCOMPARE(values[1].data, sz("Orvintale Inc"));
    QCOMPARE(values[2].data, sz(product::kMakerEmail));
    QCOMPARE(values[3].data, sz("Orvintale Inc"));
    QCOMPARE(values[4].data, sz(product::kMakerWebSite));
    QCOMPARE(values[5].data, sz("Orvintale Uninstaller"));
    QCOMPARE(values[6].data, sz(QStringLiteral(TEST_PROJECT_VERSION)));  // CMake's project version
    // Pins the project version, so a version change also has to be made here.
    QCOMPARE(QStringLiteral(TEST_PROJECT_VERSION), QStringLiteral("3.0.53"));
    main->close();
}

void TestStartup::stampRewrittenAtEveryLoad()
{
    // Values left over from earlier runs; the load must overwrite them rather than keep them.
    QVERIFY(test::setDword(HKEY_LOCAL_MACHINE, kProduct, QStringLiteral("FirstRun"), 7));
    QVERIFY(test::setString(HKEY_LOCAL_MACHINE, kProduct, QStringLiteral("Author"), QStringLiteral("someone")));
    auto* first = new FrmMain;
    first->close();
    // The first window must be fully gone before the second is created, so the second is a fresh
    // load that writes the stamp again.
    settle();
    auto* second = new FrmMain;
    const QList<test::RawValue> values = test::valuesOf(HKEY_LOCAL_MACHINE, kProduct);
    // The count stays at seven, so the rewrite adds no values beside the stamp.
    QCOMPARE(values.size(), 7);
    QCOMPARE(values[0].data, QByteArray(4, '\0'));  // FirstRun stays 0
    QCOMPARE(values[1].data, QByteArray("Orvintale Inc\0", 14));
    second->close();
}

void TestStartup::unloadClosesEveryOtherWindow()
{
    QPointer<FrmMain> main = showMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    // The path ends in a backslash, so an entry's subkey name can be appended to it directly.
    QCOMPARE(main->uninstallKeyPath(), QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"));
    // An owned dialog, a hidden popup form and an independent window.
    QPointer<QDialog> about = new QDialog(main);
    about->setObjectName(QStringLiteral("FrmAbout"));
    about->show();
    QPointer<QWidget> popup = new QWidget;
    popup->setObjectName(QStringLiteral("FrmPopup"));
    popup->setAttribute(Qt::WA_DeleteOnClose);  // loaded, never shown
    QPointer<QWidget> option = new QWidget;
    option->setObjectName(QStringLiteral("FrmOption"));
    option->setAttribute(Qt::WA_DeleteOnClose);
    option->show();
    option->hide();  // "&OK" only hides it
    QPointer<QWidget> other = new QWidget;
    other->setObjectName(QStringLiteral("frmInformasi"));
    other->setAttribute(Qt::WA_DeleteOnClose);
    other->show();

    // Closing must be accepted. It then has to take down all four other windows, including one
    // never shown and one only hidden.
    QVERIFY(main->close());
    settle();
    QVERIFY(!main);
    QVERIFY(FrmMain::instance() == nullptr);
    QVERIFY(!about);
    QVERIFY(!popup);
    QVERIFY(!option);
    QVERIFY(!other);
    // No visible top-level window may remain; a failure reports the offending window's object
    // name.
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
}

void TestStartup::manifestPath()
{
    // The path is the folder, a slash, the name and ".exe.manifest".
    QCOMPARE(ManifestPath(QStringLiteral("/home/me/.local/share/orvintale-uninstaller"), QStringLiteral("orvintale-uninstaller")),
             QStringLiteral("/home/me/.local/share/orvintale-uninstaller/orvintale-uninstaller.exe.manifest"));
    // The root folder "/" gives "/prog.exe.manifest", with no doubled slash.
    QCOMPARE(ManifestPath(QStringLiteral("/"), QStringLiteral("prog")), QStringLiteral("/prog.exe.manifest"));
}

void TestStartup::manifestWrittenWhenMissing()
{
    QTemporaryDir dir;
    const int calls = ui::initCommonControlsCalls();
    CheckManifest(dir.path(), QStringLiteral("orvintale-uninstaller"));
    const QByteArray bytes = readFile(dir.filePath(QStringLiteral("orvintale-uninstaller.exe.manifest")));
    // 553 bytes is the expected text including its final CR LF. The following checks rule out a
    // byte-order mark and any non-ASCII byte.
    QCOMPARE(bytes.size(), 553);
    QCOMPARE(bytes, kExpectedManifest);
    QVERIFY(bytes.endsWith("</assembly>\r\n"));
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    for (char c : bytes)
        QVERIFY(uchar(c) < 128);
    QVERIFY(messages_->requests.isEmpty());
    // The common controls are initialised once after a successful write.
    QCOMPARE(ui::initCommonControlsCalls(), calls + 1);
    // The default place: the program's folder and the executable's name.
    CheckManifest();
    QCOMPARE(readFile(platform::programFolder() + QStringLiteral("/tst_startup.exe.manifest")), kExpectedManifest);
}

void TestStartup::manifestPresentIsLeftAlone()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("orvintale-uninstaller.exe.manifest"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("wrong content");  // wrong content still counts as present
    f.close();
    const int calls = ui::initCommonControlsCalls();
    // An existing file of any content is kept as it is, and the controls are still initialised.
    CheckManifest(dir.path(), QStringLiteral("orvintale-uninstaller"));
    QCOMPARE(readFile(path), QByteArray("wrong content"));
    QVERIFY(messages_->requests.isEmpty());
    QCOMPARE(ui::initCommonControlsCalls(), calls + 1);
}

void TestStartup::manifestUnwritableFolder()
{
    QTemporaryDir dir;
    // A "folder" below a plain file cannot be written, not even by root.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const int calls = ui::initCommonControlsCalls();
    // The target folder sits below a regular file, so creating the manifest must fail on every
    // account.
    CheckManifest(dir.filePath(QStringLiteral("file/sub")), QStringLiteral("orvintale-uninstaller"));
    // The failure shows exactly one message box with fixed text, title, OK button and exclamation
    // icon.
    QCOMPARE(messages_->requests.size(), 1);
    const platform::MessageRequest& m = messages_->requests.first();
    QCOMPARE(m.text, QStringLiteral("Error creating Windows XP theme file. You may be running EXE file from a network "
                                    "drive with which you dont have write permissions. Themes will not be enabled."));
    QCOMPARE(m.title, QStringLiteral("Themeing Error!"));
    QCOMPARE(m.buttons, platform::MsgButtons::Ok);
    QCOMPARE(m.icon, platform::MsgIcon::Exclamation);
    QCOMPARE(ui::initCommonControlsCalls(), calls);  // not called after a failure
}

void TestStartup::manifestUnderANewExecutableName()
{
    QTemporaryDir dir;
    // Each executable name gets its own manifest; writing under a new name leaves the old file in
    // place.
    CheckManifest(dir.path(), QStringLiteral("old-name"));
    CheckManifest(dir.path(), QStringLiteral("new-name"));
    QCOMPARE(readFile(dir.filePath(QStringLiteral("new-name.exe.manifest"))), kExpectedManifest);
    QCOMPARE(readFile(dir.filePath(QStringLiteral("old-name.exe.manifest"))), kExpectedManifest);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
