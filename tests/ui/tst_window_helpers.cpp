// The helpers the dialogs share: moving a window by its background, and
// opening documents and links through the shell.

#include "support/ShellRecorder.h"
#include "ui/DragForm.h"
#include "ui/ShellOpen.h"

#include <QTest>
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

QTEST_MAIN(TestWindowHelpers)
#include "tst_window_helpers.moc"
