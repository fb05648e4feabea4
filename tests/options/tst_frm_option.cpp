// The options window driven through its real controls: views and sort act
// on the list at once, its state outlives "&OK", and shortcuts report their
// outcome.
#include "controls/Check.h"
#include "controls/XPButton.h"
#include "options/FrmOption.h"
#include "support/Gui.h"
#include "support/ListRows.h"
#include "support/MessageRecorder.h"
#include "support/TempHome.h"
#include "ui/ListView.h"

#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using orv::options::FrmOption;
using orv::test::click;
using orv::test::rowTexts;


// Each case runs against a newly shown options form bound to a fresh three-row list and a
// temporary home. Controls are found by their object names, and clicks go through the real
// widgets.
class FrmOptionTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The home is set up before the form, because the shortcut cases look for the created
        // files under home_->filePath.
        home_ = std::make_unique<orv::test::TempHome>();
        QVERIFY(home_->ok());
        list_ = std::make_unique<orv::ui::ListView>();
        // The rows are added out of order, yet the first check in sortCheckBoxFlipsTheOrder
        // expects "Alpha", "beta", "gamma" before any click.
        list_->ListItems().Add("k1", "beta");
        list_->ListItems().Add("k2", "Alpha");
        list_->ListItems().Add("k3", "gamma");
        form_ = std::make_unique<FrmOption>(list_.get());
        // The program the created .desktop shortcut is for; applyCreatesTheChosenShortcut expects
        // its file to be named "orvintale-uninstaller.desktop".
        form_->setShortcutTarget("/usr/bin/orvintale-uninstaller");
        form_->show();
        form_->activateWindow();
        // Clicks are sent only once the window is active, so they reach the form's controls.
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }
    void cleanup()
    {
        form_.reset();
        list_.reset();
        home_.reset();
    }

    // The design state: detail view, chkUrut stored as 0, the first place button Option1(0) (the
    // Start Menu row in the data below) and ChkUninstall stored as 1.
    void startsWithDesignValues()
    {
        QVERIFY(orv::test::control<QRadioButton>(*form_, "OptDetail")->isChecked());
        QCOMPARE(orv::test::control<orv::controls::Check>(*form_, "chkUrut")->storedValue(), 0);
        QVERIFY(orv::test::control<QRadioButton>(*form_, "Option1(0)")->isChecked());
        QCOMPARE(orv::test::control<orv::controls::Check>(*form_, "ChkUninstall")->storedValue(), 1);
        QCOMPARE(form_->windowTitle(), QString("Orvintale Uninstaller - Options"));
    }

    void viewButtonsSwitchTheListAtOnce()
    {
        // Pairs each view button with the View() value the list must take as soon as it is
        // clicked: 0, 1, 2 and 3. OptDetail is clicked last.
        const std::pair<QRadioButton*, int> cases[] = {{orv::test::control<QRadioButton>(*form_, "OptIconBesar"), 0},
                                                       {orv::test::control<QRadioButton>(*form_, "OptIconKecil"), 1},
                                                       {orv::test::control<QRadioButton>(*form_, "OptList"), 2},
                                                       {orv::test::control<QRadioButton>(*form_, "OptDetail"), 3}};
        for (const auto& [button, view] : cases) {
            click(button);
            QVERIFY(button->isChecked());
            QCOMPARE(list_->View(), view);
        }
    }

    // Ticking chkUrut (stored value 1) sets SortOrder 0 and keeps the ascending rows. Unticking it
    // (0) sets SortOrder 1 and reverses them to "gamma", "beta", "Alpha".
    void sortCheckBoxFlipsTheOrder()
    {
        QCOMPARE(rowTexts(*list_), (QStringList{"Alpha", "beta", "gamma"}));
        click(orv::test::control<orv::controls::Check>(*form_, "chkUrut"));
        QCOMPARE(orv::test::control<orv::controls::Check>(*form_, "chkUrut")->storedValue(), 1);
        QCOMPARE(list_->SortOrder(), 0);
        QCOMPARE(rowTexts(*list_), (QStringList{"Alpha", "beta", "gamma"}));
        click(orv::test::control<orv::controls::Check>(*form_, "chkUrut"));
        QCOMPARE(orv::test::control<orv::controls::Check>(*form_, "chkUrut")->storedValue(), 0);
        QCOMPARE(list_->SortOrder(), 1);
        QCOMPARE(rowTexts(*list_), (QStringList{"gamma", "beta", "Alpha"}));
    }

    // Three settings are changed, ChkUninstall from 1 to 0. After OK hides the form and it is
    // shown again, every change must still be there, so showing the form must not reload the
    // design values.
    void okHidesAndKeepsTheSettings()
    {
        click(orv::test::control<QRadioButton>(*form_, "OptList"));
        click(orv::test::control<orv::controls::Check>(*form_, "ChkUninstall"));
        click(orv::test::control<QRadioButton>(*form_, "Option1(3)"));
        click(orv::test::control<orv::controls::XPButton>(*form_, "cmdOK"));
        QVERIFY(!form_->isVisible());
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        QVERIFY(orv::test::control<QRadioButton>(*form_, "OptList")->isChecked());
        QCOMPARE(orv::test::control<orv::controls::Check>(*form_, "ChkUninstall")->storedValue(), 0);
        QVERIFY(orv::test::control<QRadioButton>(*form_, "Option1(3)")->isChecked());
    }

    void applyCreatesTheChosenShortcut_data()
    {
        // place is the n of the Option1(n) button to click, and folder is where under the
        // temporary home the shortcut file must appear after Apply.
        QTest::addColumn<int>("place");
        QTest::addColumn<QString>("folder");
        QTest::newRow("Start Menu") << 0 << "data/applications";
        QTest::newRow("Desktop") << 1 << "Desktop";
        QTest::newRow("Quick Launch") << 2 << "program/Quick Launch";
        QTest::newRow("StartUp Windows") << 3 << "config/autostart";
    }
    void applyCreatesTheChosenShortcut()
    {
        QFETCH(int, place);
        QFETCH(QString, folder);
        // The recorder captures the message instead of showing a box. Exactly one must come: the
        // success text, no icon and the program's title.
        orv::test::MessageRecorder messages;
        click(orv::test::control<QRadioButton>(*form_, QStringLiteral("Option1(%1)").arg(place)));
        click(orv::test::control<orv::controls::XPButton>(*form_, "cmdApply"));
        QVERIFY(QFileInfo::exists(home_->filePath(folder + "/orvintale-uninstaller.desktop")));
        QCOMPARE(messages.requests.size(), 1);
        QCOMPARE(messages.requests[0].text, QString("Success for Create Shortcut!"));
        QCOMPARE(messages.requests[0].icon, orv::platform::MsgIcon::None);
        QCOMPARE(messages.requests[0].title, QString("Orvintale Uninstaller"));
    }

    void unwritablePlaceReportsError()
    {
        // A plain file takes the name the Start Menu folder needs, and Start Menu is the design
        // default. Apply then fails, reports one error message and leaves the form open.
        QVERIFY(QDir().mkpath(home_->filePath("data")));
        QFile blocker(home_->filePath("data/applications"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        orv::test::MessageRecorder messages;
        click(orv::test::control<orv::controls::XPButton>(*form_, "cmdApply"));
        QCOMPARE(messages.requests.size(), 1);
        QCOMPARE(messages.requests[0].text, QString("Error for Create Shortcut!"));
        QVERIFY(form_->isVisible());
    }

private:
    std::unique_ptr<orv::test::TempHome> home_;
    std::unique_ptr<orv::ui::ListView> list_;
    std::unique_ptr<FrmOption> form_;
};

QTEST_MAIN(FrmOptionTest)
#include "tst_frm_option.moc"
