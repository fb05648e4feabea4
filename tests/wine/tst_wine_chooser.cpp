// The Wine prefix chooser: "--wine-prefix" without a folder, the rows it
// shows, and the prefix it opens (or none) through its real controls.
#include "app/CommandLineMode.h"
#include "app/FrmWinePrefix.h"
#include "controls/XPButton.h"
#include "support/DialogScript.h"
#include "support/Gui.h"
#include "support/MessageRecorder.h"
#include "support/ScopedEnv.h"
#include "support/TempHome.h"
#include "support/TempWinePrefix.h"

#include <QAccessible>
#include <QTreeWidget>
#include <QtTest>

using namespace orv::test;
using orv::app::FrmWinePrefix;
using orv::app::WinePrefixChoice;

namespace {

bool makePrefix(const QString& folder, int programs)
{
    QByteArray blocks;
    for (int i = 0; i < programs; ++i)
        blocks += "\n[Software\\\\Wow6432Node\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\App" +
                  QByteArray::number(i) + "] 1797240000\n\"DisplayName\"=\"App " + QByteArray::number(i) +
                  "\"\n\"UninstallString\"=\"x\"\n";
    return QDir().mkpath(folder) && writeFile(folder + "/system.reg", kMachineHeader + blocks) &&
           writeFile(folder + "/user.reg", kUserHeader);
}

QStringList itemTexts(const QTreeWidgetItem* item)
{
    QStringList texts;
    for (int column = 0; column < item->columnCount(); ++column)
        texts << item->text(column);
    return texts;
}

}  // namespace

class WineChooserTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        home_ = std::make_unique<TempHome>();
        QVERIFY(home_->ok());
        noPrefix_ = std::make_unique<ScopedEnv>("WINEPREFIX");
    }
    void cleanup()
    {
        noPrefix_.reset();
        home_.reset();
    }

    void optionWithoutAFolderAsksForOne_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("choose");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("remaining");
        QTest::newRow("alone") << QStringList{"--wine-prefix"} << true << true << QString() << QStringList{};
        QTest::newRow("before another option") << QStringList{"--wine-prefix", "--list"} << true << true << QString()
                                               << QStringList{"--list"};
        QTest::newRow("with a folder") << QStringList{"--wine-prefix", "/p"} << true << false << "/p" << QStringList{};
        QTest::newRow("with =") << QStringList{"--wine-prefix=/p"} << true << false << "/p" << QStringList{};
        QTest::newRow("empty after =") << QStringList{"--wine-prefix="} << false << false << QString() << QStringList{};
        QTest::newRow("none") << QStringList{} << true << false << QString() << QStringList{};
    }
    void optionWithoutAFolderAsksForOne()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, valid);
        QFETCH(bool, choose);
        QFETCH(QString, prefix);
        QFETCH(QStringList, remaining);
        QString taken;
        bool chooser = false;
        QCOMPARE(orv::app::takeWinePrefix(arguments, taken, chooser), valid);
        QCOMPARE(chooser, choose);
        QCOMPARE(taken, prefix);
        QCOMPARE(arguments, remaining);
    }

    void rowsOfTheChoice_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("programs");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("below home") << "/home/ann/.wine" << 2 << QStringList{"~/.wine", "Wine", "2 programs"};
        QTest::newRow("one program") << "/home/ann/Games/x/pfx" << 1 << QStringList{"~/Games/x/pfx", "Wine", "1 program"};
        QTest::newRow("none") << "/home/ann/.wine" << 0 << QStringList{"~/.wine", "Wine", "No programs"};
        QTest::newRow("unreadable") << "/home/ann/.wine" << -1
                                    << QStringList{"~/.wine", "Wine", "Registry cannot be read"};
        QTest::newRow("outside home") << "/srv/prefixes/office" << 3 << QStringList{"/srv/prefixes/office", "Wine", "3 programs"};
        QTest::newRow("name that starts like home") << "/home/anna/.wine" << 3
                                                    << QStringList{"/home/anna/.wine", "Wine", "3 programs"};
    }
    void rowsOfTheChoice()
    {
        QFETCH(QString, path);
        QFETCH(int, programs);
        QFETCH(QStringList, texts);
        WinePrefixChoice choice({{path, "Wine", programs}}, "/home/ann/");
        QCOMPARE(choice.rowTexts(0), texts);
        QCOMPARE(choice.chosenPath(), path);  // the first row is chosen at the start
        choice.choose(1);
        QVERIFY(!choice.canOpen());
        QCOMPARE(choice.chosenPath(), QString());
    }

    // The window lists what was found and opens the row chosen through its
    // controls; Cancel opens none.
    void chooserOpensTheChosenPrefix_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("opened");  // below home; empty for none
        QTest::newRow("first row, Open") << "open" << ".wine";
        QTest::newRow("second row, Open") << "second" << ".local/share/wineprefixes/office";
        QTest::newRow("second row, Enter") << "enter" << ".local/share/wineprefixes/office";
        QTest::newRow("Cancel") << "cancel" << QString();
    }
    void chooserOpensTheChosenPrefix()
    {
        QFETCH(QString, how);
        QFETCH(QString, opened);
        QVERIFY(makePrefix(home_->filePath(".wine"), 2));
        QVERIFY(makePrefix(home_->filePath(".local/share/wineprefixes/office"), 1));
        DialogScript dialogs;
        dialogs.next("FrmWinePrefix", [&](QDialog& dialog) {
            auto* form = qobject_cast<FrmWinePrefix*>(&dialog);
            QVERIFY(form);
            QCOMPARE(form->windowTitle(), QStringLiteral("Orvintale Uninstaller - Choose a Wine Prefix"));
            QCOMPARE(orv::test::control<QTreeWidget>(*form, "LstPrefix")->topLevelItemCount(), 2);
            QCOMPARE(itemTexts(orv::test::control<QTreeWidget>(*form, "LstPrefix")->topLevelItem(0)),
                     QStringList({"~/.wine", "Wine", "2 programs"}));
            QCOMPARE(itemTexts(orv::test::control<QTreeWidget>(*form, "LstPrefix")->topLevelItem(1)).at(2),
                     QStringLiteral("1 program"));
            QCOMPARE(orv::test::control<QTreeWidget>(*form, "LstPrefix")->currentItem(),
                     orv::test::control<QTreeWidget>(*form, "LstPrefix")->topLevelItem(0));
            QVERIFY(orv::test::control<orv::controls::XPButton>(*form, "cmdOpen")->isEnabled());
            if (how == "second" || how == "enter") {
                QTest::keyClick(orv::test::control<QTreeWidget>(*form, "LstPrefix"), Qt::Key_Down);
                QCOMPARE(orv::test::control<QTreeWidget>(*form, "LstPrefix")->currentItem(),
                         orv::test::control<QTreeWidget>(*form, "LstPrefix")->topLevelItem(1));
            }
            if (how == "enter")
                QTest::keyClick(orv::test::control<QTreeWidget>(*form, "LstPrefix"), Qt::Key_Return);
            else
                click(how == "cancel" ? orv::test::control<orv::controls::XPButton>(*form, "cmdCancel")
                                      : orv::test::control<orv::controls::XPButton>(*form, "cmdOpen"));
            QVERIFY(!form->isVisible());
        });
        const QString chosen = orv::app::chooseWinePrefix(home_->path());
        QCOMPARE(dialogs.opened, QStringList{"FrmWinePrefix"});
        QVERIFY(dialogs.leftOpen.isEmpty());
        QCOMPARE(chosen, opened.isEmpty() ? QString() : home_->filePath(opened));
    }

    void chooserIsReadByAScreenReader()
    {
        QVERIFY(makePrefix(home_->filePath(".wine"), 2));
        DialogScript dialogs;
        dialogs.next("FrmWinePrefix", [&](QDialog& dialog) {
            auto* form = qobject_cast<FrmWinePrefix*>(&dialog);
            QVERIFY(form);
            QAccessibleInterface* list =
                QAccessible::queryAccessibleInterface(orv::test::control<QTreeWidget>(*form, "LstPrefix"));
            QVERIFY(list);
            QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Wine prefixes"));
            QStringList texts;
            for (int i = 0; i < list->childCount(); ++i)
                texts << list->child(i)->text(QAccessible::Name);
            QVERIFY2(texts.contains("~/.wine") && texts.contains("2 programs"), qPrintable(texts.join(", ")));
            for (QWidget* button :
                 {static_cast<QWidget*>(orv::test::control<orv::controls::XPButton>(*form, "cmdOpen")),
                  static_cast<QWidget*>(orv::test::control<orv::controls::XPButton>(*form, "cmdCancel"))}) {
                QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
                QCOMPARE(face->role(), QAccessible::PushButton);
                QVERIFY(!face->text(QAccessible::Name).contains(u'&'));
            }
            click(orv::test::control<orv::controls::XPButton>(*form, "cmdCancel"));
        });
        orv::app::chooseWinePrefix(home_->path());
        QCOMPARE(dialogs.opened, QStringList{"FrmWinePrefix"});
    }

    void noPrefixFoundSaysHowToGiveOne()
    {
        MessageRecorder messages;
        DialogScript dialogs;
        QCOMPARE(orv::app::chooseWinePrefix(home_->path()), QString());
        QVERIFY(dialogs.opened.isEmpty());
        QCOMPARE(messages.requests.size(), 1);
        QCOMPARE(messages.requests[0].text, WinePrefixChoice::noneFoundMessage());
        QVERIFY(messages.requests[0].text.contains("--wine-prefix"));
    }

private:
    std::unique_ptr<TempHome> home_;
    std::unique_ptr<ScopedEnv> noPrefix_;
};

QTEST_MAIN(WineChooserTest)
#include "tst_wine_chooser.moc"
