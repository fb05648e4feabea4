// The report chooser over the real main window: its options, "&OK" writing
// the chosen report and showing it in the viewer (which deletes the report
// file), the chooser staying open with the same option, two reports in a
// row, and "&Cancel".

#include "app/FrmMain.h"
#include "controls/XPButton.h"
#include "ReportFixture.h"
#include "reports/FrmLaporan.h"
#include "reports/FrmPilihLaporan.h"
#include "reports/ReportWriter.h"
#include "support/DialogScript.h"
#include "support/DoNothingTargets.h"
#include "support/Files.h"
#include "support/Gui.h"
#include "support/MainWindowFixture.h"
#include "support/MessageRecorder.h"
#include "support/TempHome.h"
#include "support/TempRegistry.h"
#include "support/TextFit.h"
#include "ui/ListView.h"

#include <QDir>
#include <QPointer>
#include <QRadioButton>
#include <QTest>

using namespace orv;
using reports::FrmLaporan;
using reports::FrmPilihLaporan;

namespace {

// Reads an expected report from the test data folder as UTF-8. Its date line is already masked
// there.
QString expected(const QString& name)
{
    return QString::fromUtf8(test::readFile(QStringLiteral(TEST_DATA_DIR "/") + name));
}

// The shown text goes through UTF-8 bytes because maskDate works on bytes.
QString masked(const QString& text)
{
    return QString::fromUtf8(test::maskDate(text.toUtf8()));
}

}  // namespace

// MainWindowFixture provides main_, messages_ and the setup and teardown used in init and cleanup.
class TestReportChooser : public QObject, public test::MainWindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void showsItsOptions();
    void okShowsTheChosenReport_data();
    void okShowsTheChosenReport();
    void twoReportsInARow();
    void reportFileThatCannotBeWrittenShowsAnEmptyViewer();
    void cancelClosesWithoutAReport();

private:
};

// Runs before each test function. It sets up a fresh fixture with the three listed entries and the
// hidden one, then opens the main window over targets that do nothing.
void TestReportChooser::init()
{
    QVERIFY(setUpFixture());
    QVERIFY(test::addReportEntries());
    QVERIFY(openMainWindow(test::DoNothingTargets::make()));
}

// Runs after each test function. A failure here fails the test that just ran.
void TestReportChooser::cleanup()
{
    QVERIFY(tearDownFixture());
}

// The chooser is modal, so its checks run in the script's callback while it is open. Clicking
// Cancel at the end lets showReportChooser return.
void TestReportChooser::showsItsOptions()
{
    test::DialogScript dialogs;
    dialogs.next("FrmPilihLaporan", [](QDialog& dialog) {
        auto& chooser = static_cast<FrmPilihLaporan&>(dialog);
        QCOMPARE(chooser.windowTitle(), QStringLiteral("Orvintale Uninstaller - Select Report"));
        const QList<QRadioButton*> options = {test::control<QRadioButton>(chooser, "OptDName"),
                                              test::control<QRadioButton>(chooser, "OptDnameUString"),
                                              test::control<QRadioButton>(chooser, "OptDetailInformasi")};
        QStringList captions;
        // Starts below any real y, so the first option always passes the order check.
        int top = -1;
        for (QRadioButton* option : options) {
            captions << option->text();
            QVERIFY(option->mapTo(&chooser, QPoint()).y() > top);  // top to bottom in this order
            top = option->mapTo(&chooser, QPoint()).y();
        }
        QCOMPARE(captions, (QStringList{"Just View \" Display Name \"", "Display Name and Uninstall String ",
                                        "Report Information Details"}));
        QVERIFY(test::control<QRadioButton>(chooser, "OptDName")->isChecked());
        // No caption on the chooser is cut off.
        QCOMPARE(test::textsThatDoNotFit(&chooser), QStringList());
        QCOMPARE(test::control<orv::controls::XPButton>(chooser, "LblOK")->caption(), QStringLiteral("&OK"));
        QCOMPARE(test::control<orv::controls::XPButton>(chooser, "LblBatal")->caption(), QStringLiteral("&Cancel"));
        QCOMPARE(chooser.parentWidget(), static_cast<QWidget*>(app::FrmMain::instance()));
        test::click(test::control<orv::controls::XPButton>(chooser, "LblBatal"));
    });
    reports::showReportChooser(*main_);
    QCOMPARE(dialogs.opened, QStringList{"FrmPilihLaporan"});
    QVERIFY(dialogs.leftOpen.isEmpty());
}

void TestReportChooser::okShowsTheChosenReport_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("file");
    QTest::newRow("display names") << "OptDName" << "names-three.txt";
    QTest::newRow("display names and uninstall strings") << "OptDnameUString" << "uninstall-three.txt";
    QTest::newRow("details") << "OptDetailInformasi" << "details-three.txt";
}

// Callbacks are picked by dialog name, not by the order they are registered. The viewer's callback
// runs inside the chooser's, when the click on OK opens it. That is why opened lists the chooser
// first.
void TestReportChooser::okShowsTheChosenReport()
{
    QFETCH(QString, option);
    QFETCH(QString, file);
    // A report file left behind is replaced, not shown.
    QVERIFY(test::writeFile(reports::reportFilePath(), "left behind\r\n"));
    test::DialogScript dialogs;
    QString shown;
    dialogs.next("FrmLaporan", [&](QDialog& dialog) {
        auto& viewer = static_cast<FrmLaporan&>(dialog);
        shown = viewer.text();
        QVERIFY(!QFileInfo::exists(reports::reportFilePath()));  // deleted once loaded
        QCOMPARE(viewer.parentWidget(), static_cast<QWidget*>(main_.data()));  // owned by the main window
        test::click(test::control<orv::controls::XPButton>(viewer, "LblTutup"));
    });
    dialogs.next("FrmPilihLaporan", [&](QDialog& dialog) {
        auto& chooser = static_cast<FrmPilihLaporan&>(dialog);
        auto* button = test::child<QRadioButton>(&chooser, option);
        QVERIFY(button);
        // Clicked 6 pixels in from the left, halfway down, as a user would click the option.
        test::click(button, QPoint(6, button->height() / 2));
        QVERIFY(button->isChecked());
        test::click(test::control<orv::controls::XPButton>(chooser, "LblOK"));
        // The chooser stays open and active with the same option.
        QVERIFY(chooser.isVisible());
        // Retried because the chooser becomes active again only after the viewer has closed.
        QTRY_VERIFY(chooser.isActiveWindow());
        QVERIFY(button->isChecked());
        test::click(test::control<orv::controls::XPButton>(chooser, "LblBatal"));
    });

    reports::showReportChooser(*main_);

    QCOMPARE(dialogs.opened, (QStringList{"FrmPilihLaporan", "FrmLaporan"}));
    QVERIFY(dialogs.leftOpen.isEmpty());
    // The shown text, with its date masked, must match the data file byte for byte.
    QCOMPARE(masked(shown), expected(file));
    // No message box was asked for during the whole run.
    QVERIFY(messages_->requests.isEmpty());
}

// always handles every viewer that opens, and next handles the single chooser. Each press of OK
// writes a fresh report and shows it.
void TestReportChooser::twoReportsInARow()
{
    test::DialogScript dialogs;
    QStringList shown;
    dialogs.always("FrmLaporan", [&](QDialog& dialog) {
        auto& viewer = static_cast<FrmLaporan&>(dialog);
        shown << viewer.text();
        QVERIFY(!QFileInfo::exists(reports::reportFilePath()));
        test::click(test::control<orv::controls::XPButton>(viewer, "LblTutup"));
    });
    dialogs.next("FrmPilihLaporan", [&](QDialog& dialog) {
        auto& chooser = static_cast<FrmPilihLaporan&>(dialog);
        test::click(test::control<orv::controls::XPButton>(chooser, "LblOK"));
        QTRY_VERIFY(chooser.isActiveWindow());
        // The list changes between the two reports.
        QVERIFY(test::addEntry(QStringLiteral("delta"), {{"DisplayName", "Delta"}}));
        // Reloads the list, so the second report includes Delta.
        main_->New_Refresh();
        test::click(
            test::control<orv::controls::XPButton>(chooser, "LblOK"),
            QPoint(test::control<orv::controls::XPButton>(chooser, "LblOK")->width() - 8, 10));  // not a double click
        QTRY_VERIFY(chooser.isActiveWindow());
        test::click(test::control<orv::controls::XPButton>(chooser, "LblBatal"));
    });

    reports::showReportChooser(*main_);

    QCOMPARE(dialogs.opened, (QStringList{"FrmPilihLaporan", "FrmLaporan", "FrmLaporan"}));
    QCOMPARE(shown.size(), 2);
    QCOMPARE(masked(shown[0]), expected("names-three.txt"));
    const QStringList second = shown[1].split(QStringLiteral("\r\n"));
    QVERIFY(second[0].startsWith(QStringLiteral("--> Create Report On : ")));
    QCOMPARE(second[4], QStringLiteral("--> Find : 4 Installed Programs"));
    QCOMPARE(second.mid(8), (QStringList{"Alpha Suite", "Beta Tool", "Delta", "gamma player \u00fcn\u00efcode", ""}));
}

// The viewer still opens, with empty text, and no message is raised.
void TestReportChooser::reportFileThatCannotBeWrittenShowsAnEmptyViewer()
{
    // A folder in the report file's place: nothing can be deleted or written.
    QVERIFY(QDir().mkpath(reports::reportFilePath()));
    test::DialogScript dialogs;
    // Starts non-empty, so a viewer that never opened would fail the comparison with an empty
    // string.
    QString shown = QStringLiteral("not opened");
    dialogs.next("FrmLaporan", [&](QDialog& dialog) { shown = static_cast<FrmLaporan&>(dialog).text(); });
    dialogs.next("FrmPilihLaporan",
                 [&](QDialog& dialog) { test::click(test::control<orv::controls::XPButton>(dialog, "LblOK")); });
    reports::showReportChooser(*main_);
    QCOMPARE(dialogs.opened, (QStringList{"FrmPilihLaporan", "FrmLaporan"}));
    QCOMPARE(shown, QString());
    QVERIFY(messages_->requests.isEmpty());
}

// Cancel hides the chooser at once, writes no report file, and destroys the dialog once its
// deferred deletion runs.
void TestReportChooser::cancelClosesWithoutAReport()
{
    test::DialogScript dialogs;
    QPointer<QDialog> opened;
    dialogs.next("FrmPilihLaporan", [&](QDialog& dialog) {
        opened = &dialog;
        test::click(test::control<orv::controls::XPButton>(dialog, "LblBatal"));
        QVERIFY(!dialog.isVisible());
    });
    reports::showReportChooser(*main_);
    QCOMPARE(dialogs.opened, QStringList{"FrmPilihLaporan"});
    QVERIFY(dialogs.leftOpen.isEmpty());
    QVERIFY(!QFileInfo::exists(reports::reportFilePath()));
    // Deferred deletions run only in an event loop, so they are processed here by hand before the
    // pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(opened.isNull());  // destroyed when closed
}

QTEST_MAIN(TestReportChooser)
#include "tst_report_chooser.moc"
