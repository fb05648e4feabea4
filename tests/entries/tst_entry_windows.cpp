// Every entry window as it is laid out: caption, fixed border without a
// control box, white background, its place over the owner or the screen,
// its buttons from left to right, every control inside the window with its
// text fitting, and names for assistive technology.

#include "controls/XPButton.h"
#include "entries/EntryCommands.h"
#include "EntryFixture.h"
#include "support/DialogScript.h"
#include "support/MessageRecorder.h"
#include "support/ShellRecorder.h"
#include "support/TempRegistry.h"
#include "support/TextFit.h"
#include "support/WindowFixture.h"

#include <QAccessible>
#include <QDialog>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

#include <algorithm>

using namespace orv;

// WindowFixture supplies the setUpFixture and tearDownFixture calls made around each test.
class TestEntryWindows : public QObject, public test::WindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void laidOut_data();
    void laidOut();

private:
    // The main-window host that owns each dialog under test, created fresh for every row.
    std::unique_ptr<test::EntryHost> host_;
};

void TestEntryWindows::init()
{
    QVERIFY(setUpFixture());
    // Long texts, to see them fit.
    QVERIFY(test::addEntry("{6E5B8F1D-3E02-4C2A-9E65-1B3B34C8A0E1}",
                           {{"DisplayName", "Sample Application Suite 2024 (64-bit)"},
                            {"UninstallString", "MsiExec.exe /X{6E5B8F1D-3E02-4C2A-9E65-1B3B34C8A0E1}"},
                            {"HelpLink", "https://example.org/support"}}));
    host_ = std::make_unique<test::EntryHost>();
    // A fixed owner size gives a known frame to centre on.
    host_->resize(900, 600);
    QVERIFY(test::showActive(host_.get()));
    // The entry windows act on the selected entry, so it has to be selected before any of them
    // opens.
    QVERIFY(host_->select("{6E5B8F1D-3E02-4C2A-9E65-1B3B34C8A0E1}"));
}

void TestEntryWindows::cleanup()
{
    // The host goes before the fixture is torn down.
    host_.reset();
    QVERIFY(tearDownFixture());
}

void TestEntryWindows::laidOut_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("overOwner");  // centred on the owner, else on the screen
    QTest::addColumn<QStringList>("buttons");
    // Captions are compared exactly, including the trailing space in the new-entry caption and the
    // double space in the details caption; buttons are listed left to right.
    QTest::newRow("uninstall") << "frmUninstall" << "Orvintale Uninstaller - Uninstall Program" << true
                               << QStringList{"&Uninstall", "&Cancel"};
    QTest::newRow("remove entry") << "FrmHapusEntry" << "Orvintale Uninstaller - Remove Entry" << true
                                  << QStringList{"&Uninstall", "&Remove", "&Cancel"};
    QTest::newRow("edit entry") << "FrmEditEntry" << "Orvintale Uninstaller - Edit Registry Entry" << true
                                << QStringList{"&OK", "&Cancel"};
    QTest::newRow("new entry") << "FrmEntryBaru" << "Orvintale Uninstaller - New Entry " << true
                               << QStringList{"&OK", "&Cancel"};
    QTest::newRow("details") << "frmInformasi" << "Orvintale Uninstaller -  Details Information" << true
                             << QStringList{"&OK"};
    // The request window is still parented to the host but centred on the screen.
    QTest::newRow("messenger removal") << "frmrequest" << "Orvintale Uninstaller - Request Uninstaller" << false
                                       << QStringList{"&OK", "&Cancel"};
}

void TestEntryWindows::laidOut()
{
    QFETCH(QString, window);
    QFETCH(QString, caption);
    QFETCH(bool, overOwner);
    QFETCH(QStringList, buttons);
    // Maps each window's object name to the entry function that opens it from the host.
    const QHash<QString, void (*)(product::MainWindowHost&)> openers = {
        {"frmUninstall", entries::Show_FormUninstall}, {"FrmHapusEntry", entries::MnuHapusEntry_Click},
        {"FrmEditEntry", entries::MnuEditEntry_Click}, {"FrmEntryBaru", entries::showNewEntry},
        {"frmInformasi", entries::showDetails},      {"frmrequest", entries::showRequest}};

    test::DialogScript dialogs;
    // The checks are registered before the window opens and run on the dialog named window once
    // DialogScript sees it.
    dialogs.next(window, [&](QDialog& form) {
        QCOMPARE(form.windowTitle(), caption);
        QCOMPARE(form.parentWidget(), host_.get());
        QVERIFY(form.isModal());
        // Fixed single border, no control box.
        QCOMPARE(form.minimumSize(), form.maximumSize());
        const Qt::WindowFlags flags = form.windowFlags();
        // CustomizeWindowHint with only the title hint gives a title bar with no close, minimise,
        // maximise or system menu.
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
        QCOMPARE(form.palette().color(QPalette::Window), QColor(Qt::white));

        const QRect area = overOwner ? host_->frameGeometry() : host_->screen()->availableGeometry();
        const QPoint offset = form.geometry().center() - area.center();
        // Up to 4 pixels of Manhattan distance are allowed, e.g. an offset of (3,1) passes and
        // (3,2) fails; the offset is printed on failure.
        QVERIFY2(offset.manhattanLength() <= 4, qPrintable(QString("%1,%2").arg(offset.x()).arg(offset.y())));

        QList<controls::XPButton*> shown;
        // Hidden buttons do not count, so only the buttons the window actually shows are compared.
        for (controls::XPButton* button : form.findChildren<controls::XPButton*>())
            if (button->isVisible())
                shown.append(button);
        // Buttons are ordered by their x position in form coordinates, so nesting inside other
        // widgets does not affect the order.
        std::sort(shown.begin(), shown.end(), [&](auto* a, auto* b) {
            return a->mapTo(&form, QPoint()).x() < b->mapTo(&form, QPoint()).x();
        });
        QStringList captions;
        for (controls::XPButton* button : shown)
            captions << button->caption();
        // Captions keep their & accelerator markers.
        QCOMPARE(captions, buttons);
        // The buttons stand in one row.
        for (controls::XPButton* button : shown)
            QCOMPARE(button->mapTo(&form, QPoint()).y(), shown.first()->mapTo(&form, QPoint()).y());

        // Every visible descendant must lie wholly inside the form; its object name is reported if
        // one does not.
        for (QWidget* child : form.findChildren<QWidget*>()) {
            if (!child->isVisible())
                continue;
            const QRect where(child->mapTo(&form, QPoint()), child->size());
            QVERIFY2(form.rect().contains(where), qPrintable(child->objectName()));
            // Line edits and buttons must have a non-empty accessible name.
            if (qobject_cast<QLineEdit*>(child) || qobject_cast<controls::XPButton*>(child)) {
                QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(child);
                QVERIFY(iface);
                QVERIFY2(!iface->text(QAccessible::Name).isEmpty(), qPrintable(child->objectName()));
            }
        }
        // Any text that does not fit its control is listed, and the list must be empty.
        QCOMPARE(test::textsThatDoNotFit(&form), QStringList());
    });
    // Opening must show exactly this one dialog, and its activation must not have failed.
    openers.value(window)(*host_);
    QCOMPARE(dialogs.opened, QStringList{window});
    QVERIFY(!dialogs.activationFailed);
}

QTEST_MAIN(TestEntryWindows)
#include "tst_entry_windows.moc"
