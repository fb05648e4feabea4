// The backup manager through its real controls, opened as the main window
// opens it (Backup_Registry, then the modal window) over a fake main
// window, with a temporary store and program folder and recording fakes for
// message boxes and the shell.

#include "BackupFixtures.h"
#include "backups/BackupExport.h"
#include "backups/BackupRoutines.h"
#include "backups/BackupSave.h"
#include "backups/BackupText.h"
#include "backups/FrmBackupRegistry.h"
#include "backups/RegImport.h"
#include "controls/Check.h"
#include "controls/XPButton.h"
#include "platform/ProgramFolder.h"
#include "support/DialogScript.h"
#include "support/FakeMainHost.h"
#include "support/Files.h"
#include "support/Gui.h"
#include "support/MessageRecorder.h"
#include "support/ShellRecorder.h"
#include "support/TempHome.h"
#include "support/TempRegistry.h"
#include "support/TextFit.h"
#include "support/WindowFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolTip>
#include <QTreeView>

#include <stdexcept>

using namespace orv;
using namespace orv::backups;

namespace {

// Path of the export tool named by ORV_REG_TOOL; tests run it beside the manager so the manager's
// export can be compared with the tool's own output of the same key.
const QString kTool = QStringLiteral(ORV_REG_TOOL);

// The text box's content as the manager was given it (CR LF line ends).
QString boxText(const FrmBackupRegistry& window)
{
    // QPlainTextEdit reports every line end as a lone LF. Turning them back into CR LF lets the
    // box be compared with wholeText() and with exported files, so "a\nb" becomes "a\r\nb". An
    // empty box is returned unchanged.
    QString text = test::control<QPlainTextEdit>(window, "TxtBackup")->toPlainText();
    return text.isEmpty() ? text : text.replace(u'\n', QStringLiteral("\r\n"));
}

// Clicks once at the centre of the tree row `child`, where -1 picks the root. Mouse events go to
// the view's viewport, because that is the widget QTreeView takes them on and visualRect() is in
// its coordinates.
void clickNode(FrmBackupRegistry& window, int child)
{
    // The item view is taken from the tree control so that the row's rectangle and the click share
    // one coordinate system.
    QTreeView* view = test::control<orv::ui::TreeView>(window, "TreeViewBackup")->itemView();
    const QRect rect =
        view->visualRect(test::treeRow(test::control<orv::ui::TreeView>(window, "TreeViewBackup"), child));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}

// Double-clicks the tree row `child`, with the same row numbering as clickNode.
void doubleClickNode(FrmBackupRegistry& window, int child)
{
    QTreeView* view = test::control<orv::ui::TreeView>(window, "TreeViewBackup")->itemView();
    const QRect rect =
        view->visualRect(test::treeRow(test::control<orv::ui::TreeView>(window, "TreeViewBackup"), child));
    // A plain click comes first so the row is already the selected node when the double click
    // arrives, as with a user's real double click.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}

// The bytes this process has read so far (rchar of /proc/self/io).
qint64 bytesRead()
{
    // Only Linux has this file. Returning -1 when it cannot be opened lets a caller skip the
    // measurement.
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    // rchar counts every byte handed to the process by read calls, whether or not it came from
    // disk. A difference between two calls therefore measures how much the code asked to read.
    for (const QByteArray& line : io.readAll().split('\n')) {
        // "rchar:" is six characters long, so mid(6) keeps only the number and its surrounding
        // blanks.
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    // -1 also when the line is missing, so callers cannot tell that case from a file that failed
    // to open.
    return -1;
}

// A registry file of about `bytes` bytes with LF line ends, and its text
// with CR LF line ends as the manager shows and saves it.
QByteArray lfFile(qsizetype bytes, QString* crLfText)
{
    // A registry header, one key, then one value line after another.
    QByteArray file = "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Big]\n";
    // Lines are appended until the size reaches `bytes`, so the file ends less than one line past
    // it. Each value line is 40 bytes; with i = 42 the name is "Value0000042". Padding to seven
    // digits keeps every name unique and every line the same length for up to 9,999,999 lines.
    // `crLfText` must not be null.
    for (int i = 0; file.size() < bytes; ++i)
        file += "\"Value" + QByteArray::number(i).rightJustified(7, '0') + "\"=\"some text of the value\"\n";
    *crLfText = QString::fromLatin1(file).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return file;
}

// The tooltip shown for the tree's row `child`, as when the pointer rests on it.
QString tipAt(FrmBackupRegistry& window, int child)
{
    // Hides any tip left over from an earlier call. Otherwise isVisible() below could report an
    // old tip as the answer.
    QToolTip::hideText();
    QTreeView* view = test::control<orv::ui::TreeView>(window, "TreeViewBackup")->itemView();
    const QPoint at =
        view->visualRect(test::treeRow(test::control<orv::ui::TreeView>(window, "TreeViewBackup"), child)).center();
    // A ToolTip help event at the row's centre, sent to the viewport, is what Qt itself sends when
    // the pointer rests there. It carries both the local and the global position the view needs.
    QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &help);
    // Empty when the view showed no tip for that point.
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Whether the check box's caption shows whole within its box and the window.
bool captionFits(const controls::Check* box)
{
    // The pixel width the caption needs in the box's own font, compared with the width of the
    // rectangle the check box draws its caption in.
    const int needed = QFontMetrics(box->font()).horizontalAdvance(box->caption());
    // Both conditions must hold: the caption is not cut inside the box, and the box's right edge
    // stays left of the window's width.
    return needed <= box->captionTextRect().width() && box->geometry().right() < box->window()->width();
}

void save(FrmBackupRegistry& window, const QString& name)
{
    // Clears any leftover name first so the typed name is the whole name.
    test::control<QLineEdit>(window, "TxtSimpan")->clear();
    test::control<QLineEdit>(window, "TxtSimpan")->setFocus();
    // The name is typed rather than set, so it goes through the same key handling as a user's
    // typing. The Save button stays disabled while the name box is empty, so the click below only
    // acts once a name is in it.
    QTest::keyClicks(test::control<QLineEdit>(window, "TxtSimpan"), name);
    test::click(test::control<orv::controls::XPButton>(window, "LblOK"));
}

}  // namespace

// Each private slot is one test. WindowFixture supplies the temporary home, registry, message
// recorder and shell recorder used below as home_, registry_, messages_ and shell_.
class TestFrmBackupRegistry : public QObject, public test::WindowFixture {
    Q_OBJECT
private slots:
    // QtTest runs init before and cleanup after every test function, and again for each data row,
    // so every test starts from a fresh registry and host.
    void init();
    void cleanup();

    void opensWithTheSelectedEntrysExport();
    void textsShowWholeInEveryMode();
    void noSelectionExportsNothingAndKeepsThePreviousLabel();
    void largeExportShowsUpToTheLimitAndSavesTheWhole();
    void saveWritesTheLowerCaseNameAndAsksBeforeReplacing();
    void saveFollowsTheName();
    // A slot named with _data fills the table for the slot of the same name, which QtTest then
    // runs once per row.
    void refusedNamesWriteNothingAnywhere_data();
    void refusedNamesWriteNothingAnywhere();
    void listModeWithAnEmptyFolderShowsOnlyTheRoot();
    void listModeShowsTheBackupsAlphabetically();
    void clickedBackupSavesUnderAnotherName();
    void deleteAsksAndRefills_data();
    void deleteAsksAndRefills();
    void deleteWithoutAFileDeletesNothing_data();
    void deleteWithoutAFileDeletesNothing();
    void restoreHandsTheBackupToTheShell();
    void switchingBackExportsTheSelectedEntryAgain();
    void rightClickOnTheTreeShowsTheBackupMenu();
    void menuItemsWithoutAnOpenManagerDoNothing();
    void anErrorInTheManagerStillUnloadsIt();
    void restoreRoundTrip();
    void saveNeverWritesThroughALink_data();
    void saveNeverWritesThroughALink();
    void exportFileIsNeverWrittenThroughALink_data();
    void exportFileIsNeverWrittenThroughALink();
    void longTextsStopReadingAtTheLimit_data();
    void longTextsStopReadingAtTheLimit();
    void failedExportSaysWhyAndSavesNothing_data();
    void failedExportSaysWhyAndSavesNothing();
    void modeCaptionFitsAfterEveryToggle();
    void cutNodeNamesShowWholeAsTooltips();

private:
    // Opens the manager as the main window's commands do and runs action in it.
    void open(const std::function<void(FrmBackupRegistry&)>& action);
    // The main window the manager is opened over and parented to.
    std::unique_ptr<test::FakeMainHost> host_;
    // The routines that open the manager and serve the tree menu's items; it is created per test,
    // so no manager outlives a test.
    std::unique_ptr<BackupRoutines> routines_;
};

void TestFrmBackupRegistry::init()
{
    // The temporary store has to exist before the entries are written into it.
    QVERIFY(setUpFixture());
    // Two uninstall entries give each test one to select and one that only the all-entries export
    // picks up.
    QVERIFY(test::addRichEntry("MyApp", "My Application"));
    QVERIFY(test::addRichEntry("Other Tool", "Other Tool"));
    host_ = std::make_unique<test::FakeMainHost>();
    // The host is shown and made active so the modal manager has a visible parent to open over.
    QVERIFY(test::showActive(host_.get()));
    routines_ = std::make_unique<BackupRoutines>();
}

void TestFrmBackupRegistry::cleanup()
{
    // Torn down in the reverse order of init: the routines are released before the host they were
    // handed, and the fixture goes last.
    routines_.reset();
    host_.reset();
    QVERIFY(tearDownFixture());
}

void TestFrmBackupRegistry::open(const std::function<void(FrmBackupRegistry&)>& action)
{
    // The script waits for the next modal window with this object name. It runs the callback while
    // that window is showing, inside its event loop, and records the names of all windows opened.
    test::DialogScript dialogs;
    bool ran = false;
    // A failing QVERIFY inside the lambda only returns from the lambda. Setting ran after the
    // window checks makes QVERIFY(ran) below report such a failure in the test itself.
    dialogs.next(QStringLiteral("FrmBackupRegistry"), [&](QDialog& dialog) {
        auto* window = qobject_cast<FrmBackupRegistry*>(&dialog);
        QVERIFY(window);
        QVERIFY(window->isModal());
        QCOMPARE(window->parentWidget(), host_.get());
        ran = true;
        action(*window);
    });
    // The same two calls the main window makes, in its order: Backup_Registry first, then
    // showBackupRegistry, which returns only when the modal window has closed.
    routines_->Backup_Registry(*host_);
    routines_->showBackupRegistry(*host_);
    QVERIFY(ran);
    // Exactly one window was opened, so no unexpected message box or second dialog appeared during
    // the action.
    QCOMPARE(dialogs.opened, QStringList{"FrmBackupRegistry"});
    QVERIFY(!routines_->manager());  // unloaded when closed
}

void TestFrmBackupRegistry::opensWithTheSelectedEntrysExport()
{
    QVERIFY(host_->select("MyApp"));
    // The tool's own export of the selected entry, decoded, is the text the manager is expected to
    // show.
    const QString expected = home_->filePath("tool.reg");
    QVERIFY(test::exportWithTool(kTool, registry_->folder(), entryKeyPath(QString(), "MyApp"), expected));
    const QString exported = decodeRegText(test::readFile(expected));

    open([&](FrmBackupRegistry& w) {
        QCOMPARE(w.windowTitle(), QStringLiteral("Orvintale Uninstaller - Backup Registry"));
        QCOMPARE(w.size(), QSize(8535 / 15, 5640 / 15));
        // The window offers no title bar close button, so the Close button is the way out.
        QVERIFY(!(w.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(test::control<QLabel>(w, "LblInformasi")->text(), QStringLiteral(">> Backup For : My Application"));
        QCOMPARE(w.wholeText(), exported);
        QCOMPARE(boxText(w), exported);
        QVERIFY(test::control<QPlainTextEdit>(w, "TxtBackup")->isReadOnly());
        QVERIFY(!QFileInfo::exists(exportFilePath()));  // read and deleted
        // Opening the manager creates the backup folder under the program folder.
        QVERIFY(QFileInfo(w.folder().path()).isDir());
        QCOMPARE(w.folder().path(), platform::programFolder() + "/Backup Registry");
        // The first display.
        QCOMPARE(test::control<orv::controls::Check>(w, "chkBakup")->caption(), QStringLiteral("Check"));
        QCOMPARE(test::control<orv::controls::Check>(w, "chkBakup")->storedValue(), 0);
        QCOMPARE(test::control<orv::controls::Check>(w, "CheckBSUS")->storedValue(), 0);
        QVERIFY(test::control<orv::controls::Check>(w, "CheckBSUS")->isEnabled());
        QVERIFY(!test::control<QLabel>(w, "LblBSUS")->isEnabled());
        QCOMPARE(test::control<QLabel>(w, "LblBSUS")->text(), QStringLiteral("Backup All Uninstall (Key)"));
        QCOMPARE(test::control<orv::ui::TreeView>(w, "TreeViewBackup")->Nodes().Count(), 0);
        QVERIFY(test::control<QLineEdit>(w, "TxtSimpan")->text().isEmpty());
        QVERIFY(!test::control<orv::controls::XPButton>(w, "LblOK")->isEnabled());
        QCOMPARE(test::control<orv::controls::XPButton>(w, "LblOK")->caption(), QStringLiteral("&Save"));
        QCOMPARE(test::control<orv::controls::XPButton>(w, "LblBatal")->caption(), QStringLiteral("&Close"));
        QCOMPARE(test::control<QLabel>(w, "Label1")->text(), QStringLiteral("File :"));
        QCOMPARE(test::control<orv::ui::TreeView>(w, "TreeViewBackup")->toolTip(),
                 QStringLiteral("Please double click for Export backup to Registry"));
        QCOMPARE(test::control<QLineEdit>(w, "TxtSimpan")->toolTip(), QStringLiteral("Write file name for save"));
        QVERIFY(test::control<QLabel>(w, "Label2")
                    ->text()
                    .startsWith("Warning : Please don't modify text on list registry."));
        QCOMPARE(test::control<QLabel>(w, "Label3")->text(), QStringLiteral("Example >> ; Write new information "));
        QCOMPARE(test::control<QTimer>(w, "Timer1")->interval(), 100);
        QVERIFY(test::control<QTimer>(w, "Timer1")->isActive());
        // Every control is named for assistive technology.
        for (QWidget* control : std::initializer_list<QWidget*>{
                 test::control<orv::controls::Check>(w, "CheckBSUS"),
                 test::control<orv::controls::Check>(w, "chkBakup"), test::control<QPlainTextEdit>(w, "TxtBackup"),
                 test::control<QLineEdit>(w, "TxtSimpan"), test::control<orv::ui::TreeView>(w, "TreeViewBackup"),
                 test::control<orv::controls::XPButton>(w, "LblOK"),
                 test::control<orv::controls::XPButton>(w, "LblBatal")}) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
            QVERIFY(face);
            QVERIFY2(!face->text(QAccessible::Name).isEmpty(), qPrintable(control->objectName()));
        }
        // The check box takes its accessible name from the label beside it, not from an empty
        // caption of its own.
        QCOMPARE(QAccessible::queryAccessibleInterface(test::control<orv::controls::Check>(w, "CheckBSUS"))
                     ->text(QAccessible::Name),
                 QStringLiteral("Backup All Uninstall (Key)"));
        // Closing hides the window and ends its modal loop, which lets open() return.
        test::click(test::control<orv::controls::XPButton>(w, "LblBatal"));
        QVERIFY(!w.isVisible());
    });
    // Opening and closing alone asks nothing and does not make the host reload its list.
    QVERIFY(messages_->requests.isEmpty());
    QCOMPARE(host_->refreshes, 0);
}

void TestFrmBackupRegistry::textsShowWholeInEveryMode()
{
    QVERIFY(host_->select("Other Tool"));
    open([&](FrmBackupRegistry& w) {
        // Checked in each of the three states the window can be in: the selected entry's export,
        // all entries, and the backup list.
        QCOMPARE(test::textsThatDoNotFit(&w), QStringList());
        test::click(test::control<orv::controls::Check>(w, "CheckBSUS"));
        QCOMPARE(test::control<QLabel>(w, "LblInformasi")->text(),
                 QStringLiteral(">> Backup for : All Uninstall (Key) on registry"));
        QCOMPARE(test::textsThatDoNotFit(&w), QStringList());
        test::click(test::control<orv::controls::Check>(w, "chkBakup"));
        QCOMPARE(test::control<QLabel>(w, "LblInformasi")->text(),
                 QStringLiteral(">> Please double click for Export backup to Registry"));
        QCOMPARE(test::textsThatDoNotFit(&w), QStringList());
    });
}

void TestFrmBackupRegistry::noSelectionExportsNothingAndKeepsThePreviousLabel()
{
    QVERIFY(host_->select("MyApp"));
    // A first opening with an entry selected, so the information label has a text to keep.
    open([](FrmBackupRegistry&) {});
    // With the host's selection cleared there is no key for the manager to export.
    host_->list->itemView()->selectionModel()->clear();
    QVERIFY(host_->selectedKey().isEmpty());
    open([&](FrmBackupRegistry& w) {
        // The label still reads the first opening's text, even though the window was unloaded
        // between the two openings.
        QCOMPARE(test::control<QLabel>(w, "LblInformasi")->text(), QStringLiteral(">> Backup For : My Application"));
        QVERIFY(test::control<QPlainTextEdit>(w, "TxtBackup")->toPlainText().isEmpty());
        QVERIFY(w.wholeText().isEmpty());
    });
    QVERIFY(!QFileInfo::exists(exportFilePath()));
    QVERIFY(messages_->requests.isEmpty());
}

void TestFrmBackupRegistry::largeExportShowsUpToTheLimitAndSavesTheWhole()
{
    // Twenty thousand more entries push the all-entries export far past the display limit, as the
    // next checks confirm.
    QVERIFY(test::addManyEntries(20000));
    const QString expected = home_->filePath("tool.reg");
    QVERIFY(test::exportWithTool(kTool, registry_->folder(), kAllEntriesKey, expected));
    const QString exported = decodeRegText(test::readFile(expected));
    QVERIFY(exported.size() > 10 * kLoadTextLimit);

    open([&](FrmBackupRegistry& w) {
        // Checking the box switches the export to every uninstall entry.
        test::click(test::control<orv::controls::Check>(w, "CheckBSUS"));
        QCOMPARE(test::control<orv::controls::Check>(w, "CheckBSUS")->storedValue(), 1);
        // The too-large message is shown once, even though both the display and the later save
        // handle the text.
        QCOMPARE(messages_->requests.size(), 1);  // once
        const platform::MessageRequest& message = messages_->requests[0];
        QCOMPARE(message.text, "This File {" + platform::programFolder() + "/temp.tmp} too large to Open");
        QCOMPARE(message.icon, platform::MsgIcon::Critical);
        QCOMPARE(message.buttons, platform::MsgButtons::Ok);
        QCOMPARE(message.title, QStringLiteral("Error !!"));
        // The lines up to the one that reaches the limit.
        const QString shown = boxText(w);
        // readLines is the routine that stops at the line reaching the limit, so the box holds
        // whole lines only.
        QCOMPARE(shown, readLines(exported, kLoadTextLimit).text);
        // The shown text may run past the limit by at most the rest of the line that reached it.
        QVERIFY(shown.size() >= kLoadTextLimit && shown.size() < kLoadTextLimit + 200);
        QVERIFY(exported.startsWith(shown));
        QCOMPARE(test::control<QLabel>(w, "LblInformasi")->text(),
                 QStringLiteral(">> Backup for : All Uninstall (Key) on registry"));
        QVERIFY(test::control<QLabel>(w, "LblBSUS")->isEnabled());
        QVERIFY(!QFileInfo::exists(exportFilePath()));

        // Saving after a cut display still writes the whole export, as the file check below shows.
        save(w, "All Entries");
        QCOMPARE(messages_->requests.size(), 1);
        QVERIFY(test::control<QPlainTextEdit>(w, "TxtBackup")->toPlainText().isEmpty());
    });
    // The name "All Entries" is saved in lower case, with .reg appended.
    const QByteArray saved = test::readFile(platform::programFolder() + "/Backup Registry/all entries.reg");
    // A save writes the text with one more CR LF appended, encoded as encodeBackup encodes it.
    QCOMPARE(saved, encodeBackup(exported + "\r\n"));
    QCOMPARE(decodeRegText(saved).count(QStringLiteral("\r\n[HKEY_LOCAL_MACHINE\\")), 1 + 20000 + 4);
}

void TestFrmBackupRegistry::saveWritesTheLowerCaseNameAndAsksBeforeReplacing()
{
    QVERIFY(host_->select("MyApp"));
    const QString target = platform::programFolder() + "/Backup Registry/myapp.reg";
    QString firstText;
    open([&](FrmBackupRegistry& w) {
        // The export of the entry at opening, before anything is saved.
        firstText = w.wholeText();
        QVERIFY(!firstText.isEmpty());
        save(w, "MyApp");
        QVERIFY(messages_->requests.isEmpty());
        // Both boxes empty, Save disabled.
        QVERIFY(test::control<QPlainTextEdit>(w, "TxtBackup")->toPlainText().isEmpty());
        QVERIFY(test::control<QLineEdit>(w, "TxtSimpan")->text().isEmpty());
        QVERIFY(!test::control<orv::controls::XPButton>(w, "LblOK")->isEnabled());
    });
    // Only the lower-case name exists in the folder, so the typed name's case does not survive
    // into the file name.
    QCOMPARE(QDir(platform::programFolder() + "/Backup Registry").entryList(QDir::Files), QStringList{"myapp.reg"});
    const QByteArray first = test::readFile(target);
    QCOMPARE(first, encodeBackup(firstText + "\r\n"));

    // The entry changes; a second save under the same name asks first.
    QVERIFY(test::setString(HKEY_LOCAL_MACHINE, test::kUninstall + "\\MyApp", "DisplayName", "Renamed"));
    // The recorder answers questions in the order queued: No for the first save attempt, Yes for
    // the repeated click.
    messages_->answers.enqueue(platform::MsgAnswer::No);
    messages_->answers.enqueue(platform::MsgAnswer::Yes);
    open([&](FrmBackupRegistry& w) {
        // This opening exports afresh, so the text carries the renamed value.
        const QString second = w.wholeText();
        // "MYAPP" lower-cases to the same file name as the first save, which is why the question
        // appears.
        save(w, "MYAPP");
        QCOMPARE(messages_->requests.size(), 1);
        const platform::MessageRequest& question = messages_->requests[0];
        QCOMPARE(question.text, QStringLiteral("File with name [ myapp.reg ] already exist.\r\n"
                                               "Would you like to replace the existing file ?"));
        QCOMPARE(question.icon, platform::MsgIcon::Information);
        QCOMPARE(question.buttons, platform::MsgButtons::YesNo);
        QCOMPARE(question.title, QStringLiteral("Informatin !!"));
        // No: nothing changes, neither the file nor the window.
        QCOMPARE(test::readFile(target), first);
        QCOMPARE(w.wholeText(), second);
        // After No the name stays in its box, so a second click of Save asks again without
        // retyping.
        QCOMPARE(test::control<QLineEdit>(w, "TxtSimpan")->text(), QStringLiteral("MYAPP"));
        QVERIFY(test::control<orv::controls::XPButton>(w, "LblOK")->isEnabled());
        // Yes: replaced.
        test::click(test::control<orv::controls::XPButton>(w, "LblOK"));
        QCOMPARE(messages_->requests.size(), 2);
        // After Yes the file holds the second export plus the trailing CR LF.
        QCOMPARE(test::readFile(target), encodeBackup(second + "\r\n"));
        QVERIFY(second.contains("\"DisplayName\"=\"Renamed\""));
    });
}

void TestFrmBackupRegistry::saveFollowsTheName()
{
    // No entry is selected here, so the manager opens with an empty text.
    open([&](FrmBackupRegistry& w) {
        QVERIFY(!test::control<orv::controls::XPButton>(w, "LblOK")->isEnabled());
        test::control<QLineEdit>(w, "TxtSimpan")->setFocus();
        QTest::keyClicks(test::control<QLineEdit>(w, "TxtSimpan"), "x");
        // The Save button follows the name box: one character enables it, and erasing it disables
        // it again.
        QVERIFY(test::control<orv::controls::XPButton>(w, "LblOK")->isEnabled());
        QTest::keyClick(test::control<QLineEdit>(w, "TxtSimpan"), Qt::Key_Backspace);
        QVERIFY(!test::control<orv::controls::XPButton>(w, "LblOK")->isEnabled());
        // Enabled elsewhere, the timer's rule takes it back at its next tick.
        test::control<orv::controls::XPButton>(w, "LblOK")->setEnabled(true);
        // Timer1 ticks every 100 ms and re-applies the rule that Save needs a name. QTRY_VERIFY
        // polls until that happens or its timeout passes.
        QTRY_VERIFY(!test::control<orv::controls::XPButton>(w, "LblOK")->isEnabled());
        // Save of an empty text: the message, nothing written.
        QTest::keyClicks(test::control<QLineEdit>(w, "TxtSimpan"), "empty");
        // With a name but no text, the save stops with a message before writing.
        test::click(test::control<orv::controls::XPButton>(w, "LblOK"));
        QCOMPARE(messages_->requests.size(), 1);
        QCOMPARE(messages_->requests[0].text, QStringLiteral("List on text not found !!"));
        QCOMPARE(messages_->requests[0].icon, platform::MsgIcon::Critical);
        QCOMPARE(messages_->requests[0].title, QStringLiteral("error !!"));
        // Nothing was written to the backup folder.
        QVERIFY(w.folder().files().isEmpty());
    });
}

void TestFrmBackupRegistry::refusedNamesWriteNothingAnywhere_data()
{
    QTest::addColumn<QString>("name");
    // Each row is a name the save must refuse: separators, a climb out of the folder, a drive
    // prefix, wildcards, a control character, or only blanks.
    QTest::newRow("path separator") << "sub/name";
    QTest::newRow("out of the folder") << "../../escaped";
    QTest::newRow("backslash") << "..\\escaped";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("drive colon") << "C:evil";
    QTest::newRow("wildcard") << "*";
    QTest::newRow("question mark") << "name?";
    QTest::newRow("control character") << "bell\x07";
    QTest::newRow("blank") << "   ";
}

void TestFrmBackupRegistry::refusedNamesWriteNothingAnywhere()
{
    QFETCH(QString, name);
    QVERIFY(host_->select("MyApp"));
    open([&](FrmBackupRegistry& w) {
        const QString text = w.wholeText();
        // A listing of every file under the temporary home, so a write anywhere, not only in the
        // backup folder, shows up.
        const auto before = test::filesUnder(home_->path());
        // setText rather than typing, so that a control character and blanks reach the box
        // unchanged.
        test::control<QLineEdit>(w, "TxtSimpan")->setText(name);
        test::click(test::control<orv::controls::XPButton>(w, "LblOK"));
        QCOMPARE(messages_->requests.size(), 1);
        QCOMPARE(messages_->requests[0].icon, platform::MsgIcon::Critical);
        // The refusal text is checked only for its common part; the full text is printed if the
        // check fails.
        QVERIFY2(messages_->requests[0].text.contains("Type a"), qPrintable(messages_->requests[0].text));
        QCOMPARE(test::filesUnder(home_->path()), before);
        // The window keeps its text and name for another try.
        QCOMPARE(w.wholeText(), text);
        QCOMPARE(test::control<QLineEdit>(w, "TxtSimpan")->text(), name);
        QVERIFY(w.isVisible());
    });
    // Where the rows that climb out of the folder would land from the backup folder.
    QVERIFY(!QFileInfo::exists(home_->filePath("escaped.reg")));
    QVERIFY(!QFileInfo::exists(home_->filePath("program/escaped.reg")));
}

void TestFrmBackupRegistry::listModeWithAnEmptyFolderShowsOnlyTheRoot()
{
    QVERIFY(host_->select("MyApp"));
    open([&](FrmBackupRegistry& w) {
        // A typed name, to show that entering list mode clears it.
        test::control<QLineEdit>(w, "TxtSimpan")->setText("typed");
        // Entering list mode empties the text and the name, and unchecks and disables the
        // all-entries box.
        test::click(test::control<orv::controls::Check>(w, "chkBakup"));
        QCOMPARE(test::control<orv::controls::Check>(w, "chkBakup")->storedValue(), 1);
        QCOMPARE(test::control<orv::controls::Check>(w, "chkBakup")->caption(), QStringLiteral("Back >>"));
        QCOMPARE(test::control<QLabel>(w, "LblInformasi")->text(),
                 QStringLiteral(">> Please double click for Export backup to Registry"));
        QVERIFY(test::control<QPlainTextEdit>(w, "TxtBackup")->toPlainText().isEmpty());
        QVERIFY(test::control<QLineEdit>(w, "TxtSimpan")->text().isEmpty());
        QCOMPARE(test::control<orv::controls::Check>(w, "CheckBSUS")->storedValue(), 0);
        QVERIFY(!test::control<orv::controls::Check>(w, "CheckBSUS")->isEnabled());
        QCOMPARE(test::control<orv::ui::TreeView>(w, "TreeViewBackup")->Nodes().Count(), 1);
        // The root node has the key "r"; the root and its expanded state are checked here.
        const ui::Node root = test::control<orv::ui::TreeView>(w, "TreeViewBackup")->Nodes()("r");
        QCOMPARE(root.Text(), QStringLiteral("File Reg Backup"));
        QCOMPARE(root.Image(), 3);
        QVERIFY(root.Expanded());
    });
}

void TestFrmBackupRegistry::listModeShowsTheBackupsAlphabetically()
{
    const BackupFolder folder = BackupFolder::ofProgram();
    // Names in mixed case, plus a file that is not a backup.
    for (const char* name : {"zeta.reg", "Alpha.REG", "beta.reg", "notes.txt"})
        QVERIFY(folder.save(name, encodeBackup(u"Windows Registry Editor Version 5.00\r\n")));
    open([&](FrmBackupRegistry& w) {
        test::click(test::control<orv::controls::Check>(w, "chkBakup"));
        // Only .reg files, matched regardless of case, are listed. They are sorted without regard
        // to case, so "Alpha.REG" comes before "beta.reg" and notes.txt is left out.
        QCOMPARE(test::treeFiles(test::control<orv::ui::TreeView>(w, "TreeViewBackup")),
                 (QStringList{"Alpha.REG", "beta.reg", "zeta.reg"}));
        const ui::Node root = test::control<orv::ui::TreeView>(w, "TreeViewBackup")->Nodes()("r");
        QVERIFY(root.Expanded());
        QCOMPARE(root.Children(), 3);
        // The count includes the root: one root and three files.
        QCOMPARE(test::control<orv::ui::TreeView>(w, "TreeViewBackup")->Nodes().Count(), 4);
        // Back to a new backup: the tree is emptied.
        test::click(test::control<orv::controls::Check>(w, "chkBakup"));
        QCOMPARE(test::control<orv::controls::Check>(w, "chkBakup")->caption(), QStringLiteral("<< See list Backup"));
        QCOMPARE(test::control<orv::ui::TreeView>(w, "TreeViewBackup")->Nodes().Count(), 0);
    });
}

void TestFrmBackupRegistry::clickedBackupSavesUnderAnotherName()
{
    const BackupFolder folder = BackupFolder::ofProgram();
    // A text with non-ASCII characters and a comment line, to show that loading from the folder
    // gives back exactly what was saved.
    const QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Größe]\r\n"
                                        "; a note\r\n\"A\"=\"1\"\r\n\r\n");
    QVERIFY(folder.save("first.reg", encodeBackup(text)));
    open([&](FrmBackupRegistry& w) {
        test::click(test::control<orv::controls::Check>(w, "chkBakup"));
        clickNode(w, 0);
        QCOMPARE(boxText(w), text);
        // The tree is redrawn but not reread after the save, so the new file appears only after
        // RefreshTree.
        clickNode(w, -1);  // the root has no file
        QVERIFY(test::control<QPlainTextEdit>(w, "TxtBackup")->toPlainText().isEmpty());
        clickNode(w, 0);
        save(w, "Second");
        QVERIFY(messages_->requests.isEmpty());
        QVERIFY(test::control<QPlainTextEdit>(w, "TxtBackup")->toPlainText().isEmpty());
        // Save only repaints the tree; Refresh lists the new file.
        QCOMPARE(test::treeFiles(test::control<orv::ui::TreeView>(w, "TreeViewBackup")), QStringList{"first.reg"});
        w.RefreshTree();
        QCOMPARE(test::treeFiles(test::control<orv::ui::TreeView>(w, "TreeViewBackup")),
                 (QStringList{"first.reg", "second.reg"}));
    });
    // Saving a loaded backup appends one CR LF, as with an export.
    QCOMPARE(test::readFile(folder.filePath("second.reg")), encodeBackup(text + "\r\n"));
}

void TestFrmBackupRegistry::deleteAsksAndRefills_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("left");
    // With Yes the middle file goes; with No all three stay. Either way the tree is refilled
    // afterwards.
    QTest::newRow("Yes") << int(platform::MsgAnswer::Yes) << QStringList{"a.reg", "c.reg"};
    QTest::newRow("No") << int(platform::MsgAnswer::No) << QStringList{"a.reg", "b.reg", "c.reg"};
}

void TestFrmBackupRegistry::deleteAsksAndRefills()
{
    QFETCH(int, answer);
    QFETCH(QStringList, left);
    const BackupFolder folder = BackupFolder::ofProgram();
    // The content is irrelevant here; only the files' names and existence are checked.
    for (const char* name : {"a.reg", "b.reg", "c.reg"})
        QVERIFY(folder.save(name, "x"));
    messages_->answers.enqueue(platform::MsgAnswer(answer));
    open([&](FrmBackupRegistry& w) {
        test::click(test::control<orv::controls::Check>(w, "chkBakup"));
        // Row 1 is b.reg, because the list is alphabetical.
        clickNode(w, 1);
        QCOMPARE(test::control<orv::ui::TreeView>(w, "TreeViewBackup")->SelectedItem().Text(), QStringLiteral("b.reg"));
        routines_->Hapus();  // the tree menu's "Delete File Backup"
        QCOMPARE(messages_->requests.size(), 1);
        const platform::MessageRequest& question = messages_->requests[0];
        QCOMPARE(question.text, QStringLiteral("Are you sure remove Backup Registry : b.reg?"));
        QCOMPARE(question.icon, platform::MsgIcon::Information);
        QCOMPARE(question.buttons, platform::MsgButtons::YesNo);
        QCOMPARE(question.title, QStringLiteral("Delete"));
        QCOMPARE(test::treeFiles(test::control<orv::ui::TreeView>(w, "TreeViewBackup")), left);
        // The refill keeps the root expanded.
        QVERIFY(test::control<orv::ui::TreeView>(w, "TreeViewBackup")->Nodes()("r").Expanded());
    });
    // The folder on disk matches the refilled tree.
    QCOMPARE(folder.files(), left);
}

void TestFrmBackupRegistry::deleteWithoutAFileDeletesNothing_data()
{
    QTest::addColumn<bool>("selectRoot");
    QTest::newRow("no node") << false;
    QTest::newRow("root node") << true;
}

void TestFrmBackupRegistry::deleteWithoutAFileDeletesNothing()
{
    QFETCH(bool, selectRoot);
    const BackupFolder folder = BackupFolder::ofProgram();
    QVERIFY(folder.save("a.reg", "x"));
    const auto before = test::filesUnder(home_->path());
    open([&](FrmBackupRegistry& w) {
        test::click(test::control<orv::controls::Check>(w, "chkBakup"));
        // Without this click no node is selected at all; with it, the root, which has no file
        // behind it.
        if (selectRoot)
            clickNode(w, -1);
        routines_->Hapus();
        // Both menu items run in turn, so the test shows how each handles a missing file.
        routines_->kembalikan_registry();
        QVERIFY(w.isVisible());
        QCOMPARE(test::treeFiles(test::control<orv::ui::TreeView>(w, "TreeViewBackup")), QStringList{"a.reg"});
    });
    // Neither item changed any file under the temporary home.
    QCOMPARE(test::filesUnder(home_->path()), before);
    QVERIFY(shell_->calls().opens.isEmpty());
    QStringList texts;
    for (const platform::MessageRequest& request : std::as_const(messages_->requests))
        texts.append(request.text);
    // Restoring the root opens nothing and says nothing; without a node it says so.
    QCOMPARE(texts, selectRoot ? QStringList{"Nothing to delete!"}
                               : QStringList({"Nothing to delete!", "Nothing to open!"}));
    // The last message is the one from the last item that spoke, whichever row this is.
    QCOMPARE(messages_->requests.last().icon, platform::MsgIcon::Exclamation);
    QCOMPARE(messages_->requests.last().title, QStringLiteral("Orvintale Uninstaller"));
}

void TestFrmBackupRegistry::restoreHandsTheBackupToTheShell()
{
    const BackupFolder folder = BackupFolder::ofProgram();
    // A name with a space is handed over whole as the file, not split into arguments.
    QVERIFY(folder.save("my app.reg", "x"));
    open([&](FrmBackupRegistry& w) {
        test::click(test::control<orv::controls::Check>(w, "chkBakup"));
        // A double click on a backup and the menu item below both ask the shell to open the file.
        doubleClickNode(w, 0);
        QCOMPARE(shell_->calls().opens.size(), 1);
        routines_->kembalikan_registry();  // the tree menu's "Export Backup Registry"
        QCOMPARE(shell_->calls().opens.size(), 2);
    });
    for (const platform::ShellExecuteRequest& open : std::as_const(shell_->calls().opens)) {
        QCOMPARE(open.file, folder.filePath("my app.reg"));
        // Empty operation, parameters and directory: the shell's default action for the file, with
        // nothing added.
        QVERIFY(open.operation.isEmpty());
        QVERIFY(open.parameters.isEmpty());
        QVERIFY(open.directory.isEmpty());
        QCOMPARE(open.showCmd, platform::SW_SHOWNORMAL);
    }
    QVERIFY(messages_->requests.isEmpty());
    // The list is read again when an import has ended, not before; while a
    // modal window is open, once it has closed.
    QCOMPARE(host_->refreshes, 0);
    // ended() reports that the shell's import has finished; only then does the host's list reload.
    shell_->calls().opens[0].ended();
    QCOMPARE(host_->refreshes, 1);
    QDialog modal(host_.get());
    modal.setModal(true);
    QVERIFY(test::showActive(&modal));
    shell_->calls().opens[1].ended();
    // Gives any queued reload time to run, to show it does not happen while the modal window is
    // open.
    QTest::qWait(300);
    QCOMPARE(host_->refreshes, 1);
    modal.close();
    // The held-back reload runs once the modal window has closed.
    QTRY_COMPARE(host_->refreshes, 2);
}

void TestFrmBackupRegistry::switchingBackExportsTheSelectedEntryAgain()
{
    QVERIFY(host_->select("MyApp"));
    open([&](FrmBackupRegistry& w) {
        // The opening export of the selected entry, kept to compare with after switching modes.
        const QString entry = w.wholeText();
        QVERIFY(!entry.contains("Other Tool"));
        test::click(test::control<orv::controls::Check>(w, "CheckBSUS"));
        // The all-entries export contains both entries' keys.
        QVERIFY(w.wholeText().contains("\\Other Tool]"));
        QVERIFY(w.wholeText().contains("\\MyApp]"));
        // Entering list mode unchecks and disables the all-entries box.
        test::click(test::control<orv::controls::Check>(w, "chkBakup"));  // list mode
        QCOMPARE(test::control<orv::controls::Check>(w, "CheckBSUS")->storedValue(), 0);
        QVERIFY(!test::control<orv::controls::Check>(w, "CheckBSUS")->isEnabled());
        // Leaving list mode exports the selected entry again, not the all-entries text it held
        // before.
        test::click(test::control<orv::controls::Check>(w, "chkBakup"));  // back
        QCOMPARE(test::control<orv::controls::Check>(w, "chkBakup")->storedValue(), 0);
        QCOMPARE(test::control<orv::controls::Check>(w, "chkBakup")->caption(), QStringLiteral("<< See list Backup"));
        QVERIFY(test::control<orv::controls::Check>(w, "CheckBSUS")->isEnabled());
        QCOMPARE(w.wholeText(), entry);
        QCOMPARE(boxText(w), entry);
        QCOMPARE(test::control<QLabel>(w, "LblInformasi")->text(), QStringLiteral(">> Backup For : My Application"));

        // All entries, then the box unchecked by a click: the entry again.
        test::click(test::control<orv::controls::Check>(w, "CheckBSUS"));
        QVERIFY(test::control<QLabel>(w, "LblBSUS")->isEnabled());
        test::click(test::control<orv::controls::Check>(w, "CheckBSUS"));
        QVERIFY(!test::control<QLabel>(w, "LblBSUS")->isEnabled());
        // Unchecking the box by a click brings the selected entry's export back.
        QCOMPARE(w.wholeText(), entry);
        // Each export's file is removed after reading.
        QVERIFY(!QFileInfo::exists(exportFilePath()));
    });
    QVERIFY(messages_->requests.isEmpty());
}

void TestFrmBackupRegistry::rightClickOnTheTreeShowsTheBackupMenu()
{
    open([&](FrmBackupRegistry& w) {
        test::click(test::control<orv::controls::Check>(w, "chkBakup"));
        QTreeView* view = test::control<orv::ui::TreeView>(w, "TreeViewBackup")->itemView();
        // A point near the bottom of the viewport, the same point for both buttons.
        const QPoint at(view->viewport()->width() / 2, view->viewport()->height() - 5);
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
        // A left click does not open the backup menu.
        QVERIFY(host_->backupMenus.isEmpty());
        // The menu is requested on the right press itself, with no release, at the point in global
        // coordinates.
        QTest::mousePress(view->viewport(), Qt::RightButton, {}, at);
        QCOMPARE(host_->backupMenus, QList<QPoint>{view->viewport()->mapToGlobal(at)});
    });
}

void TestFrmBackupRegistry::menuItemsWithoutAnOpenManagerDoNothing()
{
    // A backup file on disk, with no manager open.
    QVERIFY(BackupFolder::ofProgram().save("a.reg", "x"));
    // Each menu item, called while no manager exists, returns without a message, a shell call or a
    // change on disk.
    routines_->kembalikan_registry();
    routines_->Hapus();
    routines_->repaintBackupTree();
    routines_->panggil_Nodes();
    QVERIFY(messages_->requests.isEmpty());
    QVERIFY(shell_->calls().opens.isEmpty());
    QCOMPARE(BackupFolder::ofProgram().files(), QStringList{"a.reg"});
}

void TestFrmBackupRegistry::anErrorInTheManagerStillUnloadsIt()
{
    QVERIFY(host_->select("MyApp"));
    {
        // The braces end this script before open() below sets up its own.
        test::DialogScript dialogs;
        dialogs.next(QStringLiteral("FrmBackupRegistry"), [](QDialog& dialog) {
            // The window is put into list mode before the failure, so the next opening shows
            // whether that state carries over.
            test::click(test::control<orv::controls::Check>(dialog, "chkBakup"));  // list mode
            throw std::runtime_error("failure in the window");
        });
        routines_->Backup_Registry(*host_);
        // The exception thrown inside the window passes out of showBackupRegistry.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, routines_->showBackupRegistry(*host_));
    }
    // The manager is unloaded even though the window ended with an exception.
    QVERIFY(!routines_->manager());
    // The next opening starts afresh, with the entry's export.
    open([](FrmBackupRegistry& w) {
        // The new window is not in list mode and exports the selected entry again.
        QCOMPARE(test::control<orv::controls::Check>(w, "chkBakup")->storedValue(), 0);
        QVERIFY(w.wholeText().contains("\\MyApp]"));
    });
}

void TestFrmBackupRegistry::restoreRoundTrip()
{
    const QString subKey = test::kUninstall + "\\MyApp";
    // A listing of the entry's key tree, to compare with after the restore.
    const QStringList before = test::keyTree(subKey);
    QVERIFY(before.size() >= 8);
    QVERIFY(host_->select("MyApp"));
    // Saved as myapp.reg, the only backup in the folder.
    open([&](FrmBackupRegistry& w) { save(w, "MyApp"); });

    // The entry goes; a note is added to its backup, as the window invites.
    QVERIFY(RegDeleteTreeA(HKEY_LOCAL_MACHINE, subKey.toUtf8().constData()) == ERROR_SUCCESS);
    // After the key is deleted, the host's reloaded list no longer has the entry.
    host_->New_Refresh();
    QVERIFY(!host_->select("MyApp"));
    const QString file = BackupFolder::ofProgram().filePath("myapp.reg");
    QString text = decodeRegText(test::readFile(file));
    // Inserted just after the header line. The header "Windows Registry Editor Version 5.00" is 36
    // characters, so indexOf finds CR LF at 36 and the note goes in at 38, before the blank line.
    // A line starting with ";" is a comment the import passes over.
    text.insert(text.indexOf("\r\n") + 2, "; Write new information: before the upgrade\r\n");
    QVERIFY(test::writeFile(file, encodeBackup(text)));

    open([&](FrmBackupRegistry& w) {
        test::click(test::control<orv::controls::Check>(w, "chkBakup"));
        doubleClickNode(w, 0);
    });
    QCOMPARE(shell_->calls().opens.size(), 1);
    // The shell is given the backup file's own path.
    QCOMPARE(shell_->calls().opens[0].file, file);
    // What the shell's default action runs: the import that asks.
    messages_->answers.enqueue(platform::MsgAnswer::Yes);
    QCOMPARE(importWithConfirmation(shell_->calls().opens[0].file), ImportOutcome::Imported);
    // The restored key tree matches the one before deletion, so the added comment line changed
    // nothing.
    QCOMPARE(test::keyTree(subKey), before);
    host_->New_Refresh();
    // After a reload the host lists the entry again.
    QVERIFY(host_->select("MyApp"));
}

void TestFrmBackupRegistry::saveNeverWritesThroughALink_data()
{
    QTest::addColumn<bool>("dangling");  // the link's target does not exist
    QTest::newRow("link to a file outside the folder") << false;
    QTest::newRow("dangling link") << true;
}

void TestFrmBackupRegistry::saveNeverWritesThroughALink()
{
    QFETCH(bool, dangling);
    QVERIFY(host_->select("MyApp"));
    const BackupFolder folder = BackupFolder::ofProgram();
    // The folder has to exist before the link can be placed in it.
    QVERIFY(folder.create());
    const QString outside = home_->filePath("outside.txt");
    if (!dangling)
        QVERIFY(test::writeFile(outside, "keep me"));
    // A symbolic link under the name the save will choose.
    QVERIFY(QFile::link(outside, folder.filePath("myapp.reg")));

    QString text;
    messages_->answers.enqueue(platform::MsgAnswer::Yes);
    open([&](FrmBackupRegistry& w) {
        text = w.wholeText();
        QVERIFY(!text.isEmpty());
        save(w, "MyApp");
        // The link counts as an existing backup: asked first, then replaced.
        QCOMPARE(messages_->requests.size(), 1);
        // replaceQuestion builds the same text the earlier test compares in full.
        QCOMPARE(messages_->requests[0].text, replaceQuestion("myapp.reg"));
        QVERIFY(test::control<QLineEdit>(w, "TxtSimpan")->text().isEmpty());
    });
    // The link's target is left as it was: still absent, or still holding its own content.
    if (dangling)
        QVERIFY(!QFileInfo::exists(outside));
    else
        QCOMPARE(test::readFile(outside), QByteArray("keep me"));
    const QFileInfo saved(folder.filePath("myapp.reg"));
    // The saved name is now a regular file with the export, not the link.
    QVERIFY(!saved.isSymLink());
    QVERIFY(saved.isFile());
    QCOMPARE(test::readFile(saved.filePath()), encodeBackup(text + "\r\n"));
    // No other file was left in the folder beside it.
    QCOMPARE(folder.files(), QStringList{"myapp.reg"});
}

void TestFrmBackupRegistry::exportFileIsNeverWrittenThroughALink_data()
{
    QTest::addColumn<bool>("dangling");
    QTest::newRow("link to a file outside the folder") << false;
    QTest::newRow("dangling link") << true;
}

void TestFrmBackupRegistry::exportFileIsNeverWrittenThroughALink()
{
    QFETCH(bool, dangling);
    QVERIFY(host_->select("MyApp"));
    // The program folder must exist before a link can be placed at the export file's path.
    QVERIFY(QDir().mkpath(platform::programFolder()));
    const QString outside = home_->filePath("outside.txt");
    if (!dangling)
        QVERIFY(test::writeFile(outside, "keep me"));
    // The export file's path is a symbolic link before the manager opens.
    QVERIFY(QFile::link(outside, exportFilePath()));
    open([&](FrmBackupRegistry& w) {
        // Both exports still produce their text with the link in the way.
        QVERIFY(w.wholeText().contains("\\MyApp]\r\n"));
        test::click(test::control<orv::controls::Check>(w, "CheckBSUS"));
        QVERIFY(w.wholeText().contains("\\Other Tool]\r\n"));
    });
    if (dangling)
        QVERIFY(!QFileInfo::exists(outside));
    else
        QCOMPARE(test::readFile(outside), QByteArray("keep me"));
    // Afterwards the export path is neither a link nor a file, since each export's file is removed
    // after reading.
    QVERIFY(!QFileInfo(exportFilePath()).isSymLink());
    QVERIFY(!QFileInfo::exists(exportFilePath()));
    QVERIFY(messages_->requests.isEmpty());
}

void TestFrmBackupRegistry::longTextsStopReadingAtTheLimit_data()
{
    QTest::addColumn<bool>("inTheList");  // a backup clicked in the list, else the export file
    QTest::newRow("export file") << false;
    QTest::newRow("backup clicked in the list") << true;
}

void TestFrmBackupRegistry::longTextsStopReadingAtTheLimit()
{
    QFETCH(bool, inTheList);
    // Without /proc/self/io the read count cannot be measured, so the test is skipped.
    if (bytesRead() < 0)
        QSKIP("no /proc/self/io here");
    // 16 MB with LF line ends: shown up to the limit, read not much further,
    // and still saved whole.
    QString whole;
    // 16 MB of 40-byte lines is far past the display limit.
    const QByteArray bytes = lfFile(16 * 1024 * 1024, &whole);
    const BackupFolder folder = BackupFolder::ofProgram();
    QString file = exportFilePath();
    if (inTheList) {
        QVERIFY(folder.save("big.reg", bytes));
        file = folder.filePath("big.reg");
    } else {
        QVERIFY(QDir().mkpath(platform::programFolder()));
        // With no row selected the manager has no key to export, so it shows the export file as it
        // finds it.
        QVERIFY(test::writeFile(file, bytes));  // no row selected: the manager shows what the file holds
    }
    qint64 before = bytesRead();
    open([&](FrmBackupRegistry& w) {
        if (inTheList) {
            test::click(test::control<orv::controls::Check>(w, "chkBakup"));
            // Measured again just before the click, so only the bytes the click reads are counted.
            before = bytesRead();
            clickNode(w, 0);
        }
        const qint64 read = bytesRead() - before;
        // The reading stops near the limit instead of taking in the 16 MB file; the count is
        // printed if the check fails.
        QVERIFY2(read < 8 * kLoadTextLimit, qPrintable(QString::number(read)));
        QCOMPARE(messages_->requests.size(), 1);
        QCOMPARE(messages_->requests[0].text, "This File {" + file + "} too large to Open");
        const QString shown = boxText(w);
        // Each line becomes 41 characters with CR LF, so the cut falls within one line past the
        // limit.
        QVERIFY(shown.size() >= kLoadTextLimit && shown.size() < kLoadTextLimit + 100);
        // The cut falls at a line end, never inside a line.
        QVERIFY(shown.endsWith("\r\n"));
        QVERIFY(whole.startsWith(shown));
        // The copy is saved from the whole text, not the cut display, and the too-large message is
        // not shown again.
        save(w, "Copy");
        QCOMPARE(messages_->requests.size(), 1);
    });
    // The saved copy holds all 16 MB of text with CR LF line ends, plus the trailing CR LF.
    QCOMPARE(test::readFile(folder.filePath("copy.reg")), encodeBackup(whole + "\r\n"));
}

void TestFrmBackupRegistry::failedExportSaysWhyAndSavesNothing_data()
{
    QTest::addColumn<bool>("allEntries");
    QTest::newRow("the selected entry, since removed") << false;
    QTest::newRow("all entries, the uninstall key gone") << true;
}

void TestFrmBackupRegistry::failedExportSaysWhyAndSavesNothing()
{
    QFETCH(bool, allEntries);
    QVERIFY(host_->select("MyApp"));
    // The key whose absence makes the export fail: the whole uninstall key, or only the selected
    // entry.
    const QString gone = allEntries ? test::kUninstall : test::kUninstall + "\\MyApp";
    if (!allEntries)
        QVERIFY(RegDeleteTreeA(HKEY_LOCAL_MACHINE, gone.toUtf8().constData()) == ERROR_SUCCESS);
    open([&](FrmBackupRegistry& w) {
        if (allEntries) {
            // Here the opening export of the still present entry succeeds without a message; the
            // uninstall key is removed only afterwards.
            QVERIFY(messages_->requests.isEmpty());
            QVERIFY(RegDeleteTreeA(HKEY_LOCAL_MACHINE, gone.toUtf8().constData()) == ERROR_SUCCESS);
            test::click(test::control<orv::controls::Check>(w, "CheckBSUS"));
        }
        // The export says why it failed; the manager shows no text.
        QCOMPARE(messages_->requests.size(), 1);
        const platform::MessageRequest& failure = messages_->requests[0];
        QCOMPARE(failure.icon, platform::MsgIcon::Critical);
        // The message gives the reason: the export failed, the key path, and that the key does not
        // exist.
        QVERIFY2(failure.text.contains("could not be exported"), qPrintable(failure.text));
        QVERIFY2(failure.text.contains(gone), qPrintable(failure.text));
        QVERIFY2(failure.text.contains("does not exist"), qPrintable(failure.text));
        // trimmed() allows for blank lines only; the box has no content.
        QVERIFY(test::control<QPlainTextEdit>(w, "TxtBackup")->toPlainText().trimmed().isEmpty());
        // Save refuses a text without content, and writes nothing.
        save(w, "Empty");
        QCOMPARE(messages_->requests.size(), 2);
        QCOMPARE(messages_->requests[1].text, QStringLiteral("List on text not found !!"));
        QVERIFY(w.isVisible());
        // The name stays in its box for another try.
        QCOMPARE(test::control<QLineEdit>(w, "TxtSimpan")->text(), QStringLiteral("Empty"));
    });
    // Nothing was written to the backup folder.
    QVERIFY(BackupFolder::ofProgram().files().isEmpty());
}

void TestFrmBackupRegistry::modeCaptionFitsAfterEveryToggle()
{
    // A desktop whose font is larger than the one the window was drawn for.
    const QFont desktop = QApplication::font();
    QFont large = desktop;
    // 14 points is larger than the window's default font, so captions need more room than the
    // layout gave them.
    large.setPointSizeF(14);
    QApplication::setFont(large);
    // Restores the desktop font when the test ends, even when a failing check returns early.
    struct Restore {
        QFont font;
        ~Restore() { QApplication::setFont(font); }
    } restore{desktop};
    QVERIFY(host_->select("MyApp"));
    open([&](FrmBackupRegistry& w) {
        // The caption is checked after each toggle, both into and out of list mode, and after the
        // all-entries box changes.
        QVERIFY(captionFits(test::control<orv::controls::Check>(w, "chkBakup")));
        test::click(test::control<orv::controls::Check>(w, "chkBakup"));
        QCOMPARE(test::control<orv::controls::Check>(w, "chkBakup")->caption(), QStringLiteral("Back >>"));
        QVERIFY(captionFits(test::control<orv::controls::Check>(w, "chkBakup")));
        test::click(test::control<orv::controls::Check>(w, "chkBakup"));
        QCOMPARE(test::control<orv::controls::Check>(w, "chkBakup")->caption(), QStringLiteral("<< See list Backup"));
        // The font is printed if the check fails.
        QVERIFY2(captionFits(test::control<orv::controls::Check>(w, "chkBakup")),
                 qPrintable(test::control<orv::controls::Check>(w, "chkBakup")->font().toString()));
        test::click(test::control<orv::controls::Check>(w, "CheckBSUS"));
        // Checking the all-entries box leaves the list caption unchanged.
        QCOMPARE(test::control<orv::controls::Check>(w, "chkBakup")->caption(), QStringLiteral("<< See list Backup"));
        QVERIFY(captionFits(test::control<orv::controls::Check>(w, "chkBakup")));
        test::click(test::control<orv::controls::Check>(w, "chkBakup"));
        QVERIFY(captionFits(test::control<orv::controls::Check>(w, "chkBakup")));
    });
}

void TestFrmBackupRegistry::cutNodeNamesShowWholeAsTooltips()
{
    const BackupFolder folder = BackupFolder::ofProgram();
    // A name long enough to be cut at the tree's width.
    const QString longName = QStringLiteral("removed-{6e5b8f1d-3e02-4c2a-9e65-1b3b34c8a0e1}-20240506-070809.reg");
    QVERIFY(folder.save("a.reg", "x"));
    QVERIFY(folder.save(longName, "x"));
    open([&](FrmBackupRegistry& w) {
        test::click(test::control<orv::controls::Check>(w, "chkBakup"));
        // Alphabetical order puts a.reg at row 0 and the long name at row 1.
        QCOMPARE(test::treeFiles(test::control<orv::ui::TreeView>(w, "TreeViewBackup")),
                 (QStringList{"a.reg", longName}));
        // A cut name shows whole as its row's tooltip.
        QCOMPARE(tipAt(w, 1), longName);
        // A name shown whole, and the root, keep the tree's own tooltip.
        QCOMPARE(tipAt(w, 0), test::control<orv::ui::TreeView>(w, "TreeViewBackup")->toolTip());
        QCOMPARE(tipAt(w, -1), test::control<orv::ui::TreeView>(w, "TreeViewBackup")->toolTip());
        // Hides the tip so it does not stay on screen after the window closes.
        QToolTip::hideText();
    });
}

// QTEST_MAIN creates the QApplication and runs every private slot. The moc include after it is
// needed because a Q_OBJECT class is declared in this file.
QTEST_MAIN(TestFrmBackupRegistry)
#include "tst_frm_backup_registry.moc"
