// The helpers the dialogs share: moving a window by its background, opening
// documents and links through the shell, and the real modal runner.

#include "support/ShellRecorder.h"
#include "ui/DialogRunner.h"
#include "ui/DragForm.h"
#include "ui/ShellOpen.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <stdexcept>

using namespace orv;

namespace {

// Shell services whose document opening fails with an error.
struct FailingShell : test::ShellRecorder::Calls {
    qintptr shellExecute(const platform::ShellExecuteRequest&) override
    {
        throw std::runtime_error("the shell is not there");
    }
};

// Closes a dialog with a result from the event loop that shows it, noting
// what held at that moment.
class CloseWhenShown : public QObject {
public:
    CloseWhenShown(QDialog& dialog, int result) : dialog_(dialog), result_(result) { dialog.installEventFilter(this); }

    bool shown = false;
    bool modal = false;   // the application's active modal window then
    int loopLevel = -1;   // the event loop's depth then

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &dialog_ && event->type() == QEvent::Show && !shown) {
            shown = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    modal = QApplication::activeModalWidget() == &dialog_;
                    loopLevel = QThread::currentThread()->loopLevel();
                    dialog_.done(result_);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QDialog& dialog_;
    int result_;
};

}  // namespace

class TestWindowHelpers : public QObject {
    Q_OBJECT
private slots:
    void shellOpenReturnsTheShellsAnswer_data();
    void shellOpenReturnsTheShellsAnswer();
    void shellOpenGivesZeroWhenTheCallFails();
    void openUrlOpensOnBehalfOfItsOwner();
    void dragFormTakesThePointerFromTheGrab();
    void dragFormWithoutANativeWindowDoesNothing();
    void runModalRunsTheWindowsOwnLoop_data();
    void runModalRunsTheWindowsOwnLoop();
};

void TestWindowHelpers::shellOpenReturnsTheShellsAnswer_data()
{
    QTest::addColumn<qintptr>("answer");
    QTest::newRow("accepted") << platform::SHELL_ACCEPTED;
    QTest::newRow("file not found") << platform::SE_ERR_FNF;
    QTest::newRow("no association") << platform::SE_ERR_NOASSOC;
}

void TestWindowHelpers::shellOpenReturnsTheShellsAnswer()
{
    QFETCH(qintptr, answer);
    test::ShellRecorder shell;
    shell->openResult = answer;
    QCOMPARE(ui::ShellOpen(QStringLiteral("/opt/app/unMSN.bat")), answer);
    QCOMPARE(shell->opens.size(), 1);
    const platform::ShellExecuteRequest& request = shell->opens[0];
    QCOMPARE(request.owner, nullptr);
    QVERIFY(request.operation.isEmpty());
    QCOMPARE(request.file, QStringLiteral("/opt/app/unMSN.bat"));
    QVERIFY(request.parameters.isEmpty());
    QVERIFY(request.directory.isEmpty());
    QCOMPARE(request.showCmd, platform::SW_SHOWNORMAL);
}

void TestWindowHelpers::shellOpenGivesZeroWhenTheCallFails()
{
    auto previous = platform::setShellServices(std::make_shared<FailingShell>());
    const qintptr result = ui::ShellOpen(QStringLiteral("/opt/app/readme.txt"));
    platform::setShellServices(previous);
    QCOMPARE(result, qintptr(0));
}

void TestWindowHelpers::openUrlOpensOnBehalfOfItsOwner()
{
    test::ShellRecorder shell;
    shell->openResult = platform::SE_ERR_NOASSOC;  // not looked at, not reported
    QWidget owner;
    ui::OpenURL(QStringLiteral("https://orvintale.example/sourcecode"), &owner);
    QCOMPARE(shell->opens.size(), 1);
    QCOMPARE(shell->opens[0].owner, &owner);
    QCOMPARE(shell->opens[0].file, QStringLiteral("https://orvintale.example/sourcecode"));
    QVERIFY(shell->opens[0].operation.isEmpty());
    QCOMPARE(shell->opens[0].showCmd, platform::SW_SHOWNORMAL);
}

void TestWindowHelpers::dragFormTakesThePointerFromTheGrab()
{
    QWidget window;
    window.resize(200, 100);
    auto* background = new QWidget(&window);
    background->setGeometry(0, 0, 200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    background->grabMouse();
    QCOMPARE(QWidget::mouseGrabber(), background);
    ui::DragForm(background);
    QCOMPARE(QWidget::mouseGrabber(), nullptr);  // the window manager moves the window now
}

void TestWindowHelpers::dragFormWithoutANativeWindowDoesNothing()
{
    QWidget never;  // never shown: no native window
    ui::DragForm(&never);
    ui::DragForm(nullptr);
    QVERIFY(!never.windowHandle());
}

void TestWindowHelpers::runModalRunsTheWindowsOwnLoop_data()
{
    QTest::addColumn<int>("result");
    QTest::newRow("accepted") << int(QDialog::Accepted);
    QTest::newRow("rejected") << int(QDialog::Rejected);
}

// With no test runner installed, runModal is QDialog::exec(): the window is
// application-modal in an event loop of its own, and runModal returns its
// result once it is closed.
void TestWindowHelpers::runModalRunsTheWindowsOwnLoop()
{
    QFETCH(int, result);
    ui::DialogRunner installed = ui::setDialogRunner(nullptr);
    QVERIFY(!installed);
    QWidget owner;
    owner.show();
    QDialog dialog(&owner);
    CloseWhenShown closer(dialog, result);
    const int outerLevel = QThread::currentThread()->loopLevel();
    QCOMPARE(ui::runModal(dialog), result);
    QVERIFY(closer.shown);
    QVERIFY(closer.modal);
    QCOMPARE(closer.loopLevel, outerLevel + 1);
    QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
    QVERIFY(!dialog.isVisible());
}

QTEST_MAIN(TestWindowHelpers)
#include "tst_window_helpers.moc"
