// The Wine prefix chooser: "--wine-prefix" without a folder, the rows it
// shows, and the prefix it opens (or none) through its real controls; the
// stale Wine menu entries it counts and offers in the Leftovers window.
#include "app/CommandLineMode.h"
#include "app/FrmWinePrefix.h"
#include "controls/XPButton.h"
#include "leftovers/FrmLeftovers.h"
#include "support/DialogScript.h"
#include "support/Gui.h"
#include "support/MessageRecorder.h"
#include "support/ScopedEnv.h"
#include "support/TempHome.h"
#include "support/TempWinePrefix.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace orv::test;
using orv::app::FrmWinePrefix;
using orv::app::WinePrefixChoice;

namespace {

// Builds a minimal prefix in folder: system.reg is the shared machine header plus one uninstall
// block per program under the 32-bit Uninstall key, and user.reg holds only the user header. The
// && chain stops at the first folder or file that cannot be made and returns false.
bool makePrefix(const QString& folder, int programs)
{
    // blocks starts empty, so a programs count of zero or less leaves system.reg as the bare
    // header.
    QByteArray blocks;
    // Each block's key ends in App and its index, so the keys stay distinct. The doubled
    // backslashes in the literal become the escaped separators that key lines carry in the file.
    for (int i = 0; i < programs; ++i)
        blocks += "\n[Software\\\\Wow6432Node\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\App" +
                  QByteArray::number(i) + "] 1797240000\n\"DisplayName\"=\"App " + QByteArray::number(i) +
                  "\"\n\"UninstallString\"=\"x\"\n";
    return QDir().mkpath(folder) && writeFile(folder + "/system.reg", kMachineHeader + blocks) &&
           writeFile(folder + "/user.reg", kUserHeader);
}

// A launcher of the menu builder's that starts the shortcut lnk (a Windows
// path) in prefix.
QByteArray launcher(const QString& prefix, const QString& lnk, const QString& icon)
{
    return "[Desktop Entry]\nName=x\nExec=env WINEPREFIX=\"" + prefix.toUtf8() + "\" wine-stable " +
           QString(lnk).replace("\\", "\\\\\\\\").replace(" ", "\\\\ ").toUtf8() + "\nType=Application\nIcon=" +
           icon.toUtf8() + "\n";
}

// Creates the parent folders of path before the file, so nested launcher and icon paths can be
// written in one call.
bool writeAt(const QString& path, const QByteArray& bytes)
{
    return QDir().mkpath(QFileInfo(path).path()) && writeFile(path, bytes);
}

// Collects the text of every column of one list row, in column order, for comparison with the
// three expected texts.
QStringList itemTexts(const QTreeWidgetItem* item)
{
    QStringList texts;
    for (int column = 0; column < item->columnCount(); ++column)
        texts << item->text(column);
    return texts;
}

}  // namespace

// Every test gets a new TempHome and a ScopedEnv on WINEPREFIX. init builds them and cleanup
// destroys them in the reverse order.
class WineChooserTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // If the temporary home cannot be made, the QVERIFY fails init, and no test runs against a
        // missing home.
        home_ = std::make_unique<TempHome>();
        QVERIFY(home_->ok());
        noPrefix_ = std::make_unique<ScopedEnv>("WINEPREFIX");
    }
    void cleanup()
    {
        // Reset in the reverse order of init, so the environment is restored before the home goes
        // away.
        noPrefix_.reset();
        home_.reset();
    }

    // The rows cover the option alone, the option followed by another option (which must not be
    // taken as its folder), a folder as the next argument, the "=" form, an empty value after "="
    // (which is invalid), and no option at all. The chooser is asked for only when the option has
    // no folder.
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
    // takeWinePrefix returns whether the arguments are valid, sets chooser and taken, and removes
    // what it consumed from arguments in place. The "remaining" column checks that only "--list"
    // survives.
    void optionWithoutAFolderAsksForOne()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, valid);
        QFETCH(bool, choose);
        QFETCH(QString, prefix);
        QFETCH(QStringList, remaining);
        // taken starts empty and chooser false, so rows that set neither compare against these
        // defaults.
        QString taken;
        bool chooser = false;
        QCOMPARE(orv::app::takeWinePrefix(arguments, taken, chooser), valid);
        QCOMPARE(chooser, choose);
        QCOMPARE(taken, prefix);
        QCOMPARE(arguments, remaining);
    }

    // Each row gives a prefix path, its program count and the three expected texts. A count of -1
    // shows that the registry cannot be read, 0 shows "No programs", and 1 uses the singular. Only
    // paths below the home are shortened to "~".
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
        // The home passed is "/home/ann/" with its slash, so "/home/anna/.wine" does not match it
        // and keeps its full path even though it starts with the same letters.
        QTest::newRow("name that starts like home") << "/home/anna/.wine" << 3
                                                    << QStringList{"/home/anna/.wine", "Wine", "3 programs"};
    }
    void rowsOfTheChoice()
    {
        QFETCH(QString, path);
        QFETCH(int, programs);
        QFETCH(QStringList, texts);
        // A single found prefix (path, place, count) and a home string that ends in a slash.
        WinePrefixChoice choice({{path, "Wine", programs}}, "/home/ann/");
        QCOMPARE(choice.rowTexts(0), texts);
        QCOMPARE(choice.chosenPath(), path);  // the first row is chosen at the start
        // Only row 0 exists, so choosing row 1 selects nothing. canOpen then turns false and the
        // chosen path becomes empty.
        choice.choose(1);
        QVERIFY(!choice.canOpen());
        QCOMPARE(choice.chosenPath(), QString());
    }

    // The window lists what was found and opens the row chosen through its
    // controls; Cancel opens none.
    void chooserOpensTheChosenPrefix_data()
    {
        // "open" clicks Open on the first row, "second" presses Down and then clicks Open, "enter"
        // presses Down and then Return, and "cancel" clicks Cancel.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("opened");  // below home; empty for none
        QTest::newRow("first row, Open") << "open" << ".wine";
        QTest::newRow("second row, Open") << "second" << ".local/share/wineprefixes/office";
        QTest::newRow("second row, Enter") << "enter" << ".local/share/wineprefixes/office";
        QTest::newRow("Cancel") << "cancel" << QString();
    }
    // Two prefixes are made under the temporary home, a handler for FrmWinePrefix is queued, and
    // chooseWinePrefix runs. The handler runs while the dialog is open and drives it through its
    // real controls.
    void chooserOpensTheChosenPrefix()
    {
        QFETCH(QString, how);
        QFETCH(QString, opened);
        // ~/.wine with two programs is expected as the first row, and the office prefix with one
        // program as the second.
        QVERIFY(makePrefix(home_->filePath(".wine"), 2));
        QVERIFY(makePrefix(home_->filePath(".local/share/wineprefixes/office"), 1));
        DialogScript dialogs;
        // A QVERIFY or QCOMPARE that fails inside this lambda returns from the lambda only. The
        // checks after chooseWinePrefix still run, and the test is still marked as failed.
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
            // Open is enabled from the start because the first row is already current.
            QVERIFY(orv::test::control<orv::controls::XPButton>(*form, "cmdOpen")->isEnabled());
            if (how == "second" || how == "enter") {
                // A Down key on the list moves the current row to the second prefix.
                QTest::keyClick(orv::test::control<QTreeWidget>(*form, "LstPrefix"), Qt::Key_Down);
                QCOMPARE(orv::test::control<QTreeWidget>(*form, "LstPrefix")->currentItem(),
                         orv::test::control<QTreeWidget>(*form, "LstPrefix")->topLevelItem(1));
            }
            // Return on the list opens the current row, just as Open does.
            if (how == "enter")
                QTest::keyClick(orv::test::control<QTreeWidget>(*form, "LstPrefix"), Qt::Key_Return);
            else
                click(how == "cancel" ? orv::test::control<orv::controls::XPButton>(*form, "cmdCancel")
                                      : orv::test::control<orv::controls::XPButton>(*form, "cmdOpen"));
            // Each of the three ways must close the dialog, or chooseWinePrefix would not return.
            QVERIFY(!form->isVisible());
        });
        const QString chosen = orv::app::chooseWinePrefix(home_->path());
        // Exactly one dialog was opened, and none is left open after the chooser returns.
        QCOMPARE(dialogs.opened, QStringList{"FrmWinePrefix"});
        QVERIFY(dialogs.leftOpen.isEmpty());
        // An empty "opened" stands for Cancel, which must return an empty QString. Otherwise the
        // expected path is built below the temporary home.
        QCOMPARE(chosen, opened.isEmpty() ? QString() : home_->filePath(opened));
    }

    // The list must carry the accessible name "Wine prefixes" and expose the row texts as its
    // children's names. Each button must report the PushButton role.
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
            // Accessible children may include cells and headers, so the check asks only that the
            // wanted texts are among the names.
            for (int i = 0; i < list->childCount(); ++i)
                texts << list->child(i)->text(QAccessible::Name);
            QVERIFY2(texts.contains("~/.wine") && texts.contains("2 programs"), qPrintable(texts.join(", ")));
            for (QWidget* button :
                 {static_cast<QWidget*>(orv::test::control<orv::controls::XPButton>(*form, "cmdOpen")),
                  static_cast<QWidget*>(orv::test::control<orv::controls::XPButton>(*form, "cmdOrphans")),
                  static_cast<QWidget*>(orv::test::control<orv::controls::XPButton>(*form, "cmdCancel"))}) {
                QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
                QCOMPARE(face->role(), QAccessible::PushButton);
                // A "&" in a Qt button text marks a mnemonic, and the name read aloud must not
                // contain it.
                QVERIFY(!face->text(QAccessible::Name).contains(u'&'));
            }
            // Cancel closes the dialog so that chooseWinePrefix returns.
            click(orv::test::control<orv::controls::XPButton>(*form, "cmdCancel"));
        });
        orv::app::chooseWinePrefix(home_->path());
        QCOMPARE(dialogs.opened, QStringList{"FrmWinePrefix"});
    }

    // No prefix exists in the home, so no dialog opens. Exactly one message is shown, the
    // none-found text, and it names the command-line option.
    void noPrefixFoundSaysHowToGiveOne()
    {
        // The recorder exists before the call so that it captures the message shown during it.
        MessageRecorder messages;
        DialogScript dialogs;
        QCOMPARE(orv::app::chooseWinePrefix(home_->path()), QString());
        QVERIFY(dialogs.opened.isEmpty());
        QCOMPARE(messages.requests.size(), 1);
        QCOMPARE(messages.requests[0].text, WinePrefixChoice::noneFoundMessage());
        QVERIFY(messages.requests[0].text.contains("--wine-prefix"));
    }

    // Two launchers of a deleted prefix and their icons beside a live
    // program of ~/.wine: the chooser counts them, "Clean Up..." offers
    // them in the Leftovers window, and what is moved leaves the count.
    void chooserOffersStaleMenuEntries_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("gone");  // below the home
        QTest::addColumn<QString>("after");     // the count once the window is closed
        // The five paths a full trash must remove: both stale launchers, their two icons and their
        // Gone folder. The live launcher and its icon are never among them.
        const QStringList all{"data/applications/wine/Programs/Gone/A.desktop",
                              "data/applications/wine/Programs/Gone/B.desktop",
                              "data/icons/hicolor/48x48/apps/1111_a.0.png", "data/icons/hicolor/48x48/apps/2222_b.0.png",
                              "data/applications/wine/Programs/Gone"};
        QTest::newRow("Move to Trash") << "trash" << all << "No stale Wine menu entries were found.";
        QTest::newRow("Keep") << "keep" << QStringList{}
                              << "2 stale Wine menu entries were found: their prefix or program is gone.";
        // Unchecking the second box (B.desktop) trashes only A and its icon. B's icon stays, and
        // so does the Gone folder, because B is still in it; one stale entry is left to count.
        QTest::newRow("one launcher unchecked: its icon and folder stay")
            << "uncheck" << QStringList{all[0], all[2]}
            << "1 stale Wine menu entry was found: its prefix or program is gone.";
    }
    // ~/.wine has one program and a live launcher whose .lnk exists under drive_c. The two Gone
    // launchers point at a prefix folder that is never created.
    void chooserOffersStaleMenuEntries()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, gone);
        QFETCH(QString, after);
        const QString home = home_->path();
        QVERIFY(makePrefix(home + "/.wine", 1));
        // A Windows path that maps onto the Live.lnk file written under drive_c.
        const QString lnk = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Live.lnk";
        QVERIFY(writeAt(home + "/.wine/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Live.lnk", "L"));
        // dosdevices/c: links to ../drive_c, a target relative to the dosdevices folder, so the
        // launcher's C: path leads to the file written above.
        QVERIFY(QDir().mkpath(home + "/.wine/dosdevices") && QFile::link("../drive_c", home + "/.wine/dosdevices/c:"));
        QVERIFY(writeAt(home_->filePath("data/applications/wine/Programs/Live.desktop"),
                        launcher(home + "/.wine", lnk, "3333_live.0")));
        // This folder is never made, which is what makes the two launchers that point at it stale.
        const QString deleted = home + "/deleted-prefix";
        QVERIFY(writeAt(home_->filePath("data/applications/wine/Programs/Gone/A.desktop"),
                        launcher(deleted, "C:\\a.lnk", "1111_a.0")));
        QVERIFY(writeAt(home_->filePath("data/applications/wine/Programs/Gone/B.desktop"),
                        launcher(deleted, "C:\\b.lnk", "2222_b.0")));
        // Icons for all three launchers, so the test can check that the live launcher's icon is
        // not offered.
        for (const char* icon : {"1111_a.0", "2222_b.0", "3333_live.0"})
            QVERIFY(writeAt(home_->filePath(QString("data/icons/hicolor/48x48/apps/") + icon + ".png"), "PNG"));
        // The first five paths match the "all" list and the order in which the window offers them.
        // The last two belong to the live launcher, and the final loop checks that each path
        // exists exactly when it is not in gone.
        const QStringList everything{"data/applications/wine/Programs/Gone/A.desktop",
                                     "data/applications/wine/Programs/Gone/B.desktop",
                                     "data/icons/hicolor/48x48/apps/1111_a.0.png",
                                     "data/icons/hicolor/48x48/apps/2222_b.0.png", "data/applications/wine/Programs/Gone",
                                     "data/applications/wine/Programs/Live.desktop",
                                     "data/icons/hicolor/48x48/apps/3333_live.0.png"};

        MessageRecorder messages;
        DialogScript dialogs;
        QStringList offered;
        // Clicking Clean Up opens FrmLeftovers, and its queued handler runs during that click. By
        // the time click returns, the label already shows the count left after the Leftovers
        // window closed.
        dialogs.next("FrmWinePrefix", [&](QDialog& dialog) {
            auto* label = orv::test::control<QLabel>(dialog, "LblOrphans");
            auto* cleanUp = orv::test::control<orv::controls::XPButton>(dialog, "cmdOrphans");
            QCOMPARE(label->text(), QStringLiteral("2 stale Wine menu entries were found: their prefix or program is gone."));
            QVERIFY(cleanUp->isEnabled());
            click(cleanUp);
            QCOMPARE(label->text(), after);
            // Once everything is trashed, nothing is left to offer, so Clean Up turns disabled.
            // After Keep or a partial trash it stays enabled.
            QCOMPARE(cleanUp->isEnabled(), how != "trash");
            click(orv::test::control<orv::controls::XPButton>(dialog, "cmdCancel"));
        });
        dialogs.next("FrmLeftovers", [&](QDialog& dialog) {
            // DialogScript matched the dialog by the name FrmLeftovers, which is why the static
            // cast is made without a check.
            auto& form = static_cast<orv::leftovers::FrmLeftovers&>(dialog);
            QCOMPARE(form.LblLeftovers->text(), WinePrefixChoice::orphansExplanation());
            // Every offered item must start checked. Each entry is recorded as its kind label,
            // "|", and its checkbox text, which is the full path.
            for (qsizetype i = 0; i < form.ChkItems.size(); ++i) {
                QVERIFY(form.ChkItems[i]->isChecked());
                offered.append(form.LblKinds[i]->text() + "|" + form.ChkItems[i]->text());
            }
            // ChkItems[1] is the B.desktop launcher, given the offered order checked below.
            if (how == "uncheck")
                click(form.ChkItems[1]);
            // The "uncheck" case also ends with Move to Trash, after one box has been cleared.
            click(how == "keep" ? form.CmdKeep : form.CmdTrash);
        });
        // The chooser is cancelled in its handler, so no prefix is returned even though ~/.wine
        // exists.
        QCOMPARE(orv::app::chooseWinePrefix(home), QString());
        QCOMPARE(dialogs.opened, (QStringList{"FrmWinePrefix", "FrmLeftovers"}));
        QCOMPARE(offered, (QStringList{"menu launcher|" + home_->filePath(everything[0]),
                                       "menu launcher|" + home_->filePath(everything[1]),
                                       "icon|" + home_->filePath(everything[2]), "icon|" + home_->filePath(everything[3]),
                                       "menu folder|" + home_->filePath(everything[4])}));
        // Keep moves nothing and shows no message. Otherwise one message reports the count moved:
        // five for a full trash and two when one launcher is unchecked.
        if (how == "keep") {
            QVERIFY(messages.requests.isEmpty());
        } else {
            QCOMPARE(messages.requests.size(), 1);
            QCOMPARE(messages.requests[0].text,
                     QString("%1 items were moved to the trash. They can be restored from the trash.").arg(gone.size()));
        }
        // Each path must exist exactly when gone does not list it. The != between the two bools
        // acts as an exclusive or.
        for (const QString& path : everything)
            QVERIFY2(QFileInfo::exists(home_->filePath(path)) != gone.contains(path), qPrintable(path));
    }

    // With no prefix left at all, the chooser still shows, to offer what the
    // deleted ones left in the menu; nothing can be opened.
    void noPrefixButStaleEntriesShowsTheChooser()
    {
        // The only launcher points at ~/.wine, which is never created. No prefix is found, but one
        // stale launcher is.
        QVERIFY(writeAt(home_->filePath("data/applications/wine/Programs/A.desktop"),
                        launcher(home_->filePath(".wine"), "C:\\a.lnk", "1111_a.0")));
        MessageRecorder messages;
        DialogScript dialogs;
        dialogs.next("FrmWinePrefix", [&](QDialog& dialog) {
            // Here the none-found text is shown in the dialog's prompt instead of in a separate
            // message, which is why no message is recorded.
            QCOMPARE(orv::test::control<QLabel>(dialog, "LblPrompt")->text(), WinePrefixChoice::noneFoundMessage());
            QCOMPARE(orv::test::control<QTreeWidget>(dialog, "LstPrefix")->topLevelItemCount(), 0);
            QVERIFY(!orv::test::control<orv::controls::XPButton>(dialog, "cmdOpen")->isEnabled());
            QCOMPARE(orv::test::control<QLabel>(dialog, "LblOrphans")->text(),
                     QStringLiteral("1 stale Wine menu entry was found: its prefix or program is gone."));
            QVERIFY(orv::test::control<orv::controls::XPButton>(dialog, "cmdOrphans")->isEnabled());
            click(orv::test::control<orv::controls::XPButton>(dialog, "cmdCancel"));
        });
        QCOMPARE(orv::app::chooseWinePrefix(home_->path()), QString());
        QCOMPARE(dialogs.opened, QStringList{"FrmWinePrefix"});
        QVERIFY(messages.requests.isEmpty());
    }

    void staleEntriesText_data()
    {
        QTest::addColumn<int>("launchers");
        QTest::addColumn<int>("others");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << 0 << "No stale Wine menu entries were found.";
        QTest::newRow("one") << 1 << 3 << "1 stale Wine menu entry was found: its prefix or program is gone.";
        QTest::newRow("several") << 12 << 30 << "12 stale Wine menu entries were found: their prefix or program is gone.";
        // With no launchers but other leftovers, the text still reports no stale entries and names
        // the count of the others. Clean Up still stays possible.
        QTest::newRow("only icons and menu files")
            << 0 << 4 << "No stale Wine menu entries were found, only 4 menu files, folders or icons that nothing uses any more.";
    }
    void staleEntriesText()
    {
        QFETCH(int, launchers);
        QFETCH(int, others);
        QFETCH(QString, text);
        orv::leftovers::OrphanItems items;
        // The first "launchers" items alternate between the two launcher kinds, even indexes being
        // MenuLauncher and odd ones DesktopLauncher. The rest are icons, and each gets a distinct
        // path "/x/i".
        for (int i = 0; i < launchers + others; ++i)
            items.append({{i < launchers ? (i % 2 ? orv::leftovers::LeftoverKind::DesktopLauncher
                                                  : orv::leftovers::LeftoverKind::MenuLauncher)
                                         : orv::leftovers::LeftoverKind::Icon,
                           QString("/x/%1").arg(i), true, false, {}},
                          QString()});
        // No prefixes are needed here; only the orphan texts are checked.
        WinePrefixChoice choice({}, "/home/ann");
        choice.setOrphans(items);
        QCOMPARE(choice.orphansText(), text);
        // Clean Up is possible whenever there is any item, even if every item is an icon.
        QCOMPARE(choice.canCleanUp(), launchers + others > 0);
    }

private:
    std::unique_ptr<TempHome> home_;
    std::unique_ptr<ScopedEnv> noPrefix_;
};

// QTEST_MAIN creates the application object that the dialogs and widgets need.
QTEST_MAIN(WineChooserTest)
#include "tst_wine_chooser.moc"
