/*
 * Builds the backup manager window, wires each control to a handler and keeps the screen in step
 * with manager_, which holds the mode, the folder and the text. The constructor builds the
 * controls, then opens the manager, then copies its text into TxtBackup. Check box clicks go to
 * the manager, which returns Effects. applyMode then sets the check boxes from manager_.shown(),
 * fills or empties the tree, and shows the text again. Tree clicks load a backup through the
 * manager. Double clicks and deletes act on the selected node's file name inside
 * manager_.folder(). Save hands the typed name to manager_.save.
 */
#include "backups/FrmBackupRegistry.h"

#include "controls/Check.h"
#include "controls/FixedForm.h"
#include "controls/Twips.h"
#include "controls/XPButton.h"
#include "controls/XPFrame.h"
#include "platform/Guarded.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "product/MainWindowHost.h"
#include "ui/DragForm.h"
#include "ui/FittedText.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTreeView>

namespace orv::backups {
namespace {

using controls::twips;

// Key of the tree's one root node. Files are added under it with empty keys, so isRoot and
// nodes(kRootKey) depend on only the root carrying it.
const QString kRootKey = QStringLiteral("r");

// Font used by the labels and by TxtBackup, at 8.25 points, bold only for LblInformasi.
QFont tahoma(bool bold = false)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    font.setBold(bold);
    return font;
}

// A sheet of paper with a folded corner; its face in `face`.
QPixmap documentPicture(QColor face, QColor lines)
{
    // A 16 by 16 transparent picture drawn with antialiasing off. The .5 coordinates put each
    // one-pixel outline on a single row or column of pixels.
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPainterPath sheet;
    sheet.moveTo(2.5, 0.5);
    sheet.lineTo(10.5, 0.5);
    sheet.lineTo(13.5, 3.5);
    sheet.lineTo(13.5, 15.5);
    sheet.lineTo(2.5, 15.5);
    sheet.closeSubpath();
    p.fillPath(sheet, face);
    p.setPen(QColor(64, 64, 96));
    p.drawPath(sheet);
    // These two strokes draw the folded corner, inside the diagonal the path cuts from (10.5, 0.5)
    // to (13.5, 3.5).
    p.drawLine(QPointF(10.5, 0.5), QPointF(10.5, 3.5));
    p.drawLine(QPointF(10.5, 3.5), QPointF(13.5, 3.5));
    // Three little blocks: a registry file.
    const QColor blocks[3] = {QColor(220, 40, 40), QColor(40, 150, 40), QColor(40, 80, 220)};
    // Blocks of 2 by 2 pixels at x = 4, 7 and 10 on row 11, below the text lines.
    for (int i = 0; i < 3; ++i)
        p.fillRect(QRect(4 + 3 * i, 11, 2, 2), blocks[i]);
    p.setPen(lines);
    // Three text lines at y = 5, 7 and 9, each running from x = 4 to x = 11.
    for (int y = 5; y <= 9; y += 2)
        p.drawLine(4, y, 11, y);
    return picture;
}

// A closed yellow folder: the tree's root.
QPixmap folderPicture()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(QColor(150, 110, 20));
    p.setBrush(QColor(240, 200, 80));
    p.drawRect(1, 2, 6, 3);
    p.setBrush(QColor(250, 220, 110));
    p.drawRect(1, 4, 14, 10);
    return picture;
}

// ImageList2: 1 selected file, 2 file, 3 root.
QList<QPixmap> treePictures()
{
    // The order is the 1-based numbering that panggil_Nodes passes to nodes.Add: 3 for the root, 2
    // for a file and 1 for a selected file.
    return {documentPicture(QColor(200, 220, 255), QColor(40, 70, 160)),
            documentPicture(Qt::white, QColor(150, 150, 170)), folderPicture()};
}

// Plain text format, so a caption containing "&" or "<" shows as written. The object name lets
// tests find the label, and setFittedText may shrink the text to fit.
QLabel* label(const QString& text, QWidget* parent, QRect where, const QString& name, bool wrap = false,
             bool bold = false)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(where);
    l->setFont(tahoma(bold));
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(wrap);
    ui::setFittedText(l, text);
    return l;
}

// Runs a handler so that no error leaves the event it answers.
template <typename F>
auto guarded(F f)
{
    // The handler is copied into the returned lambda, and every call of it goes through
    // runGuarded.
    return [f] { platform::runGuarded(f); };
}

// Reads host's list again once no modal window is open; nothing when the
// host's window (and with it the host) is gone by then.
void refreshListWhenIdle(QPointer<QWidget> owner, product::MainWindowHost* host)
{
    // The QPointer turns null once the host window is destroyed, so a late retry or late import
    // callback does nothing.
    if (!owner)
        return;
    // While any modal window is open, the check runs again every 250 ms. The timer is owned by
    // owner, so it stops with the host window.
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(250, owner, [owner, host] { refreshListWhenIdle(owner, host); });
        return;
    }
    host->New_Refresh();
}

}  // namespace

// The controls must exist before manager_.open runs. showContent then copies whatever text open
// left in the manager into TxtBackup.
FrmBackupRegistry::FrmBackupRegistry(product::MainWindowHost& host, std::function<void()> backupRegistry)
    : QDialog(host.hostWindow()), host_(host),
      manager_(BackupFolder::ofProgram(), std::move(backupRegistry))
{
    buildControls();
    manager_.open();  // Form_Load
    showContent();
}

void FrmBackupRegistry::buildControls()
{
    // Sizes here and in every twips() call are in twips, which controls::twips converts; the
    // window is 8535 by 5640 twips.
    controls::setUpFixedForm(*this, QStringLiteral("FrmBackupRegistry"), QStringLiteral("Orvintale Uninstaller - Backup Registry"), 8535, 5640);

    LblInformasi = label(QStringLiteral(">> New Backup :"), this, twips(120, 120, 5640, 255),
                         QStringLiteral("LblInformasi"), false, true);
    LblInformasi->setStyleSheet(QStringLiteral("color: rgb(0, 0, 128);"));

    chkBakup = new controls::Check(QStringLiteral("Check"), this);
    chkBakup->setObjectName(QStringLiteral("chkBakup"));
    chkBakup->setGeometry(twips(6000, 105, 2415, 255));

    auto* frame = new controls::XPFrame(QString(), this);
    frame->setObjectName(QStringLiteral("XPFrame1"));
    frame->setGeometry(twips(120, 420, 8295, 3480));

    // Positioned inside the frame, so its coordinates are relative to XPFrame1, not to the window.
    TreeViewBackup = new ui::TreeView(frame);
    TreeViewBackup->setObjectName(QStringLiteral("TreeViewBackup"));
    TreeViewBackup->setGeometry(twips(120, 180, 2535, 3180));
    TreeViewBackup->setImageList(treePictures());
    TreeViewBackup->setToolTip(QStringLiteral("Please double click for Export backup to Registry"));
    TreeViewBackup->setAccessibleName(QStringLiteral("Backup files"));

    TxtBackup = new QPlainTextEdit(frame);
    TxtBackup->setObjectName(QStringLiteral("TxtBackup"));
    TxtBackup->setGeometry(twips(2760, 180, 5415, 3180));
    // Read-only with no wrapping, so each line of the file shows as one row.
    TxtBackup->setReadOnly(true);
    TxtBackup->setLineWrapMode(QPlainTextEdit::NoWrap);
    TxtBackup->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TxtBackup->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TxtBackup->setFont(tahoma());
    TxtBackup->setAccessibleName(QStringLiteral("Backup text"));

    CheckBSUS = new controls::Check(QString(), this);
    CheckBSUS->setObjectName(QStringLiteral("CheckBSUS"));
    CheckBSUS->setGeometry(twips(120, 3990, 255, 255));
    CheckBSUS->setAccessibleName(QStringLiteral("Backup All Uninstall (Key)"));
    LblBSUS = label(QStringLiteral("Backup All Uninstall (Key)"), this, twips(420, 3990, 3300, 255),
                    QStringLiteral("LblBSUS"));
    // Starts disabled; applyMode later sets it from shown.allLabelEnabled.
    LblBSUS->setEnabled(false);

    Label2 = label(QStringLiteral("Warning : Please don't modify text on list registry. If you want to add new "
                                  "description or information, you can add string \" ; \" in front of before you "
                                  "write description."),
                   this, twips(120, 4290, 8295, 435), QStringLiteral("Label2"), true);
    Label2->setStyleSheet(QStringLiteral("color: rgb(128, 0, 0);"));
    Label3 = label(QStringLiteral("Example >> ; Write new information "), this, twips(120, 4740, 8295, 240),
                   QStringLiteral("Label3"));
    Label3->setStyleSheet(QStringLiteral("color: rgb(128, 0, 0);"));

    Label1 = label(QStringLiteral("File :"), this, twips(120, 5130, 480, 255), QStringLiteral("Label1"));
    TxtSimpan = new QLineEdit(this);
    TxtSimpan->setObjectName(QStringLiteral("TxtSimpan"));
    TxtSimpan->setGeometry(twips(600, 5085, 4695, 315));
    TxtSimpan->setToolTip(QStringLiteral("Write file name for save"));
    TxtSimpan->setAccessibleName(QStringLiteral("File :"));
    Label1->setBuddy(TxtSimpan);

    LblOK = new controls::XPButton(QStringLiteral("&Save"), this);
    LblOK->setObjectName(QStringLiteral("LblOK"));
    LblOK->setGeometry(twips(5880, 5055, 1215, 375));
    LblBatal = new controls::XPButton(QStringLiteral("&Close"), this);
    LblBatal->setObjectName(QStringLiteral("LblBatal"));
    LblBatal->setGeometry(twips(7200, 5055, 1215, 375));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Every 100 ms Timer1_Timer enables Save only while TxtSimpan holds a name.
    Timer1->setInterval(100);

    connect(LblOK, &controls::XPButton::Click, this, guarded([this] { LblOK_Click(); }));
    connect(LblBatal, &controls::XPButton::Click, this, guarded([this] { LblBatal_Click(); }));
    connect(chkBakup, &controls::Check::Click, this, guarded([this] { chkBakup_Click(); }));
    connect(CheckBSUS, &controls::Check::Click, this, guarded([this] { CheckBSUS_Click(); }));
    connect(Timer1, &QTimer::timeout, this, guarded([this] { Timer1_Timer(); }));
    // The timer's rule also runs as the name changes, so Save follows at once.
    connect(TxtSimpan, &QLineEdit::textChanged, this, guarded([this] { Timer1_Timer(); }));
    // runGuarded runs the handler at once, so capturing node by reference is valid for the whole
    // call.
    connect(TreeViewBackup, &ui::TreeView::NodeClick, this, [this](const ui::Node& node) {
        platform::runGuarded([&] { TreeViewBackup_NodeClick(node); });
    });
    connect(TreeViewBackup, &ui::TreeView::DblClick, this, guarded([this] { TreeViewBackup_DblClick(); }));
    // The modifiers are not used; only the button and position reach the handler.
    connect(TreeViewBackup, &ui::TreeView::MouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint pos) {
                platform::runGuarded([&] { TreeViewBackup_MouseDown(button, pos); });
            });
    // Runs once before the timer starts, so Save is disabled from the first paint while the name
    // is empty.
    Timer1_Timer();
    Timer1->start();
}

void FrmBackupRegistry::setInformation(const QString& text)
{
    ui::setFittedText(LblInformasi, text);
}

bool FrmBackupRegistry::isRoot(const ui::Node& node)
{
    return node.Key() == kRootKey;
}

void FrmBackupRegistry::showContent()
{
    // Shows only text(), the part read up to the length limit; the rest of a long file stays with
    // the content for wholeText.
    TxtBackup->setPlainText(manager_.content().text());
}

// Runs after the manager has already changed mode, so shown() describes the new mode.
void FrmBackupRegistry::applyMode(const BackupManager::Effects& effects)
{
    const BackupManager::Shown& shown = manager_.shown();
    // The caption font is fitted to the caption's text rectangle before the caption is set, so the
    // new caption fits the fixed width.
    ui::fitFontTo(chkBakup, shown.modeCaption, chkBakup->captionTextRect().width());
    chkBakup->setCaption(shown.modeCaption);
    chkBakup->setValue(shown.listValue);
    CheckBSUS->setValue(shown.allValue);
    CheckBSUS->setEnabled(shown.allEnabled);
    LblBSUS->setEnabled(shown.allLabelEnabled);
    // Effects decide whether the tree is filled from the folder or emptied.
    if (effects.listFilled)
        panggil_Nodes();
    else
        TreeViewBackup->Nodes().Clear();
    // An empty message leaves LblInformasi as it was.
    if (!effects.information.isEmpty())
        setInformation(effects.information);
    if (effects.nameCleared)
        TxtSimpan->clear();
    showContent();
}

QString FrmBackupRegistry::wholeText() const
{
    QString text;
    // The bool result is not checked; the caller gets whatever wholeText wrote into text.
    manager_.content().wholeText(text);
    return text;
}

void FrmBackupRegistry::LoadText()
{
    manager_.showExportFile();
    showContent();
}

void FrmBackupRegistry::panggil_Nodes()
{
    // Clears the tree first, so refilling never duplicates nodes. The root goes in at the top
    // level with picture 3. Each backup file becomes a child with picture 2, picture 1 when
    // selected, and the file name as its text. kembalikan_registry and Hapus turn that name back
    // into a path. With the files a.reg and b.reg, the tree holds the root and two children.
    const QStringList files = manager_.backups();
    auto& nodes = TreeViewBackup->Nodes();
    nodes.Clear();
    nodes.Add(QString(), ui::tvwLast, kRootKey, QStringLiteral("File Reg Backup"), 3);
    for (const QString& file : files)
        nodes.Add(kRootKey, ui::tvwChild, QString(), file, 2, 1);
    // Expanded so the files show without a click.
    nodes(kRootKey).setExpanded(true);
}

void FrmBackupRegistry::kembalikan_registry()
{
    // SelectedItem can be an empty node, which tests false.
    const ui::Node node = TreeViewBackup->SelectedItem();
    if (!node) {
        platform::MsgBox(QStringLiteral("Nothing to open!"), platform::MsgButtons::Ok, platform::MsgIcon::Exclamation,
                         platform::kApplicationTitle);
        return;
    }
    if (isRoot(node))
        return;  // the root stands for no file
    // The import runs on its own and asks first: the list is read again
    // when it has ended, whether or not this window is still open.
    platform::ShellExecuteA(this, QString(), manager_.folder().filePath(node.Text()), QString(), QString(),
                            platform::SW_SHOWNORMAL,
                            [owner = QPointer<QWidget>(host_.hostWindow()), host = &host_] {
                                // owner is the host window, not this dialog, so the list is still
                                // refreshed after this dialog has closed.
                                refreshListWhenIdle(owner, host);
                            });
}

void FrmBackupRegistry::Hapus()
{
    const ui::Node node = TreeViewBackup->SelectedItem();
    // The root counts as no selection, as does an empty node.
    if (!node || isRoot(node)) {
        platform::MsgBox(QStringLiteral("Nothing to delete!"), platform::MsgButtons::Ok,
                         platform::MsgIcon::Exclamation, platform::kApplicationTitle);
        return;
    }
    const QString name = node.Text();
    // Only Yes goes on; No or closing the box leaves the file in place.
    if (platform::MsgBox(QStringLiteral("Are you sure remove Backup Registry : ") + name + QStringLiteral("?"),
                         platform::MsgButtons::YesNo, platform::MsgIcon::Information,
                         QStringLiteral("Delete")) != platform::MsgAnswer::Yes)
        return;
    QString error;
    // A failed delete is reported with the full path. The tree is refilled in both cases.
    if (!manager_.folder().remove(name, &error)) {
        platform::MsgBox(QStringLiteral("The backup %1 could not be deleted: %2").arg(manager_.folder().filePath(name), error),
                         platform::MsgButtons::Ok, platform::MsgIcon::Critical, QStringLiteral("Delete"));
    }
    panggil_Nodes();
}

void FrmBackupRegistry::RefreshTree()
{
    // Repaints first, then rebuilds the nodes from the folder.
    TreeViewBackup->update();
    panggil_Nodes();
}

void FrmBackupRegistry::repaintTree()
{
    TreeViewBackup->update();
}

void FrmBackupRegistry::LblOK_Click()
{
    // When save fails, the name stays in TxtSimpan. Otherwise the text is shown again and the name
    // is cleared, which through textChanged also disables Save.
    if (!manager_.save(TxtSimpan->text()))
        return;
    showContent();
    TxtSimpan->clear();
    LblOK->setEnabled(false);
    TreeViewBackup->update();
}

void FrmBackupRegistry::LblBatal_Click()
{
    close();
}

void FrmBackupRegistry::chkBakup_Click()
{
    // The manager takes the check box's stored value, changes mode and returns the Effects that
    // applyMode shows. CheckBSUS_Click below works the same way.
    applyMode(manager_.listClicked(chkBakup->storedValue()));
}

void FrmBackupRegistry::CheckBSUS_Click()
{
    applyMode(manager_.allClicked(CheckBSUS->storedValue()));
}

void FrmBackupRegistry::Timer1_Timer()
{
    // Any non-empty name enables Save, even one of spaces only.
    LblOK->setEnabled(!TxtSimpan->text().isEmpty());
}

void FrmBackupRegistry::TreeViewBackup_NodeClick(const ui::Node& node)
{
    // Clears first, so a click on the root or on an empty node leaves TxtBackup empty.
    manager_.clear();
    if (node && !isRoot(node))
        manager_.showBackup(node.Text());
    showContent();
}

void FrmBackupRegistry::TreeViewBackup_DblClick()
{
    kembalikan_registry();
}

void FrmBackupRegistry::TreeViewBackup_MouseDown(Qt::MouseButton button, QPoint pos)
{
    // Only the right button opens the host's backup menu, at the click's screen position.
    if (button == Qt::RightButton)
        host_.showBackupMenu(TreeViewBackup->mapToGlobal(pos));
}

void FrmBackupRegistry::mousePressEvent(QMouseEvent* event)
{
    // Any button pressed on the window's body moves the window.
    ui::DragForm(this);
    // DragForm runs before the base handler sees the press.
    QDialog::mousePressEvent(event);
}

}  // namespace orv::backups
