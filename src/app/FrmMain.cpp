/*
 * Builds and drives the main window. Constructing it lays out the controls, records it as the
 * current main window and loads the installed-program list. Buttons, menu bar items, the list's
 * double click and both popup menus all end in runCommand. runCommand runs each command under
 * runGuarded and hands work for other windows to the CommandTargets object, which also gets the
 * host callbacks around removing or replacing an entry. FillProgramList reads the catalogue into
 * lstview and updates the count label, and New_Refresh clears the list and fills it again. Closing
 * the window first closes every other top-level window.
 */
#include "app/FrmMain.h"

#include "app/AppSettings.h"
#include "app/Artwork.h"
#include "app/FrmAbout.h"
#include "app/FrmPopup.h"
#include "app/MenuBuilder.h"
#include "controls/Check.h"
#include "controls/FixedForm.h"
#include "controls/Twips.h"
#include "controls/XPButton.h"
#include "controls/XPFrame.h"
#include "options/FrmOption.h"
#include "platform/Guarded.h"
#include "platform/MessageBox.h"
#include "product/MakerSettings.h"
#include "registry/modRegistry1.h"
#include "ui/DialogRunner.h"
#include "ui/FittedText.h"
#include "ui/ListView.h"
#include "ui/ShellOpen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

namespace orv::app {

using controls::kTwipsPerPixel;
using controls::twips;
namespace {
// A function-local QPointer starts empty on first use and reads null once the window object is
// destroyed. The destructor clears it as well.
QPointer<FrmMain>& current()
{
    static QPointer<FrmMain> window;
    return window;
}


QString statusText(int rows)
{
    // For example, 12 rows give "12 Installed Programs".
    return QString::number(rows) + QStringLiteral(" Installed Programs");
}
}  // namespace

FrmMain::FrmMain(QWidget* parent, std::shared_ptr<CommandTargets> targets)
    : QMainWindow(parent), targets_(targets ? std::move(targets) : programTargets())
{
    setObjectName(QStringLiteral("frmmain"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kMainCaption);
    setWindowIcon(programWindowIcon());
    // Fixed single border with minimise and close boxes, no maximise box;
    // 9090 x 5340 twips.
    controls::setWindowBorder(*this, controls::WindowBorder::FixedWithMinimise);
    // Integer division by kTwipsPerPixel turns the twips size into pixels and drops any remainder.
    setFixedSize(9090 / kTwipsPerPixel, 5340 / kTwipsPerPixel);
    buildControls();

    // The window is registered before Form_Load, so instance() already returns it while the list
    // is being filled.
    current() = this;
    Form_Load();
}

void FrmMain::buildControls()
{
    const auto run = [this](Command command, Errors errors) { runCommand(command, errors); };
    addMenuBarItems(menuBar(), menuBarItems(), run);

    auto* client = new QWidget(this);
    setCentralWidget(client);

    XPFrame1 = new controls::XPFrame(QString(), client);
    XPFrame1->setObjectName(QStringLiteral("XPFrame1"));
    XPFrame1->setGeometry(twips(120, 0, 1935, 4815));

    // The buttons stand over the left frame at x = 240 of the window.
    QFont buttonFont(QStringLiteral("Verdana"));
    buttonFont.setPointSizeF(6.75);
    // Each button is stored by its position in mainButtons(), so that order must match this array,
    // and mainButtons() may yield no more than six items.
    controls::XPButton** buttonFields[] = {&cmduninstall, &cmddelete, &cmdinfo, &cmdreport, &cmdoptions, &cmdtweak};
    int row = 0;
    for (const ButtonItem& item : mainButtons()) {
        auto* button = new controls::XPButton(item.caption, XPFrame1);
        button->setObjectName(item.name);
        button->setFont(buttonFont);
        // The frame starts at x = 120, so 240 - 120 puts each button at x = 240 of the window.
        // Each row sits 600 twips lower; row 2, for example, is at y = 360 + 1200 = 1560.
        button->setGeometry(twips(240 - 120, 360 + 600 * row, 1695, 375));
        // The command and error mode are copied into the lambda, so each button keeps its own
        // values.
        const Command command = item.command;
        const Errors errors = item.errors;
        connect(button, &controls::XPButton::Click, this, [this, command, errors] { runCommand(command, errors); });
        *buttonFields[row++] = button;
    }

    Picture1 = new QLabel(XPFrame1);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(twips(120, 3840, 495, 495));
    Picture1->setPixmap(programIcon(32));
    Picture1->setAlignment(Qt::AlignCenter);

    LblInfo = new QLabel(QStringLiteral("Found :"), XPFrame1);
    LblInfo->setObjectName(QStringLiteral("LblInfo"));
    LblStatus = new QLabel(XPFrame1);
    LblStatus->setObjectName(QStringLiteral("LblStatus"));
    QFont labelFont(QStringLiteral("Tahoma"));
    labelFont.setPointSizeF(8.25);
    for (QLabel* label : {LblInfo, LblStatus}) {
        label->setFont(labelFont);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
        label->setPalette(palette);
    }
    // Only LblInfo's position is set; adjustSize then sizes it to fit "Found :".
    LblInfo->move(twips(720, 4080, 0, 0).topLeft());
    LblInfo->adjustSize();
    LblStatus->setGeometry(twips(240, 4440, 1695, 255));

    XPFrame2 = new controls::XPFrame(QString(), client);
    XPFrame2->setObjectName(QStringLiteral("XPFrame2"));
    XPFrame2->setGeometry(twips(2160, 0, 6855, 4815));

    lstview = new orv::ui::ListView(XPFrame2);
    lstview->setObjectName(QStringLiteral("lstview"));
    lstview->setGeometry(twips(120, 240, 6660, 4455));
    lstview->setToolTip(
        QStringLiteral("Select program on the list and then double click list view for run Uninstall program"));
    lstview->setColumnHeaders(kListColumns);
    lstview->setIcons({programIcon(32)}, {programIcon(16)});
    connect(lstview, &orv::ui::ListView::MouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint pos) { lstview_MouseDown(button, pos); });
    // A double click runs Uninstall with the default Errors::Raise, so its errors are shown rather
    // than dropped.
    connect(lstview, &orv::ui::ListView::DblClick, this, [this] { runCommand(Command::Uninstall); });
}

FrmMain::~FrmMain()
{
    // The pointer is cleared only if it still names this window.
    if (current() == this)
        current() = nullptr;
}

FrmMain* FrmMain::instance()
{
    return current();
}

void FrmMain::Form_Load()
{
    // Every step runs even when an earlier one failed; failures are silent.
    uninstallKeyNames_ = QStringList();
    lstview->Refresh();
    FillProgramList();
    lstview->setView(orv::ui::lvwReport);
    WriteFirstRunStamp();
}

void FrmMain::WriteFirstRunStamp()
{
    // Each call takes its own copy of the path: the routines cut it in place.
    modRegistry1::CreateKey(kProductSettingsKey);
    // CreateKey runs first so the values below have a key to go into. FirstRun is written as 0 on
    // every load.
    modRegistry1::SetDWordValue(kProductSettingsKey, QStringLiteral("FirstRun"), 0);
    modRegistry1::SetStringValue(kProductSettingsKey, QStringLiteral("Author"), product::kMakerAuthor);
    modRegistry1::SetStringValue(kProductSettingsKey, QStringLiteral("Email"), product::kMakerEmail);
    modRegistry1::SetStringValue(kProductSettingsKey, QStringLiteral("Company"), product::kMakerName);
    modRegistry1::SetStringValue(kProductSettingsKey, QStringLiteral("Url"), product::kMakerWebSite);
    modRegistry1::SetStringValue(kProductSettingsKey, QStringLiteral("Product"), platform::kApplicationTitle);
    modRegistry1::SetStringValue(kProductSettingsKey, QStringLiteral("Version"), programVersion());
}

void FrmMain::LoadUninstallKeys()
{
    // Outside a fill the optional is empty, so an empty list is put in place before the loader
    // fills it.
    if (!uninstallKeyNames_)
        uninstallKeyNames_ = QStringList();
    orv::app::LoadUninstallKeys(uninstallKeyPath_, *uninstallKeyNames_);
}

void FrmMain::FillProgramList()
{
    // The entries and their values are read in one registry call, and each
    // row is added as its entry comes; the list sorts and shows them once,
    // after the fill.
    uninstallKeyPath_ = product::kUninstallKeyPath;
    auto& items = lstview->ListItems();
    ReadCatalogue([&](const product::UninstallEntry& entry) {
        // This is set for every entry read, named or not, so after the fill it holds the last
        // entry read.
        currentEntry_ = entry;
        // Entries without a display name get no row.
        if (entry.DisplayName.isEmpty())
            return;
        orv::ui::ListItem item = items.Add(entry.RegistryName, entry.DisplayName, 1, 1);
        if (!item)
            return;  // a key the list refuses: that subkey is skipped
        const QStringList sub = entry.subItems();
        // The entry's sub-items start at column 1: sub[0] fills sub-item 1, sub[1] fills sub-item
        // 2, and so on.
        for (int i = 0; i < sub.size(); ++i)
            item.setSubItems(i + 1, sub[i]);
    });
    // Nothing is repainted during the fill, so the count is set once at the
    // end rather than after every row.
    orv::ui::setFittedText(LblStatus, statusText(items.Count()));
    // The key names exist only around a fill; afterwards UninstallKeyNames() returns an empty
    // optional.
    uninstallKeyNames_.reset();
}

void FrmMain::New_Refresh()
{
    // FillProgramList only adds rows, so without this Clear every refresh would list each program
    // again.
    lstview->ListItems().Clear();
    uninstallKeyNames_ = QStringList();
    FillProgramList();
    lstview->Refresh();
    lstview->setView(orv::ui::lvwReport);
}

void FrmMain::runCommand(Command command, Errors errors)
{
    // Errors::Ignore drops errors silently; any other mode shows them in a message box.
    const platform::ErrorMode mode = errors == Errors::Ignore ? platform::ErrorMode::Drop : platform::ErrorMode::Show;
    platform::runGuarded([&] {
        switch (command) {
        case Command::None: break;
        case Command::Uninstall: Show_FormUninstall(); break;
        case Command::DeleteEntry: MnuHapusEntry_Click(); break;
        case Command::EditEntry: MnuEditEntry_Click(); break;
        case Command::NewEntry: targets_->showNewEntry(*this); break;
        // The details window opens only with a selected row. The entry operations make the same
        // check inside their own methods.
        case Command::InformationDetails:
            if (lstview->SelectedItem())
                targets_->showDetails(*this);
            break;
        case Command::Report: targets_->showReportChooser(*this); break;
        case Command::Options: showModal(Option()); break;
        case Command::Tweak: targets_->showTweak(*this); break;
        case Command::BackupRegistry:
            // The selected entry's export runs before the backup manager opens.
            Backup_Registry();
            targets_->showBackupRegistry(*this);
            break;
        case Command::Exit: close(); break;
        case Command::ViewDetails:
        case Command::ViewList:
        case Command::ViewSmallIconItem:
        // The four view commands share one case; listViewFor maps each one to its list view style.
        case Command::ViewLargeIconItem: lstview->setView(listViewFor(command)); break;
        case Command::Minimize: setWindowState(Qt::WindowMinimized); break;
        case Command::Restore: setWindowState(Qt::WindowNoState); break;
        case Command::LanguageIndonesia:
            platform::MsgBox(QStringLiteral("Data Tidak Dapat Di Temukan, File Indonesia.ini Hilang tolong install "
                                            "ulang Orvintale Uninstaller!."),
                             platform::MsgButtons::Ok, platform::MsgIcon::Information, platform::kApplicationTitle);
            break;
        case Command::Request: targets_->showRequest(*this); break;
        case Command::Password: targets_->showPassword(*this); break;
        case Command::DownloadSourceCode:
            ui::OpenURL(product::kMakerWebSite + QStringLiteral("/sourcecode"), this);
            break;
        // A new box is created on each click; it deletes itself when closed.
        case Command::About: showModal(new FrmAbout(this)); break;
        case Command::Refresh: New_Refresh(); break;
        case Command::RestoreBackup: targets_->kembalikan_registry(); break;
        case Command::DeleteBackup: targets_->Hapus(); break;
        case Command::RefreshBackups:
            targets_->repaintBackupTree();
            targets_->panggil_Nodes();
            break;
        }
    }, mode);
}

void FrmMain::Show_FormUninstall()
{
    if (lstview->SelectedItem())
        targets_->Show_FormUninstall(*this);
}

void FrmMain::MnuEditEntry_Click()
{
    if (lstview->SelectedItem())
        targets_->MnuEditEntry_Click(*this);
}

void FrmMain::MnuHapusEntry_Click()
{
    if (lstview->SelectedItem())
        targets_->MnuHapusEntry_Click(*this);
}

void FrmMain::Backup_Registry()
{
    targets_->Backup_Registry(*this);
}

options::FrmOption* FrmMain::Option()
{
    // The QPointer reads null once the options window is destroyed, so a fresh one is created the
    // next time it is asked for.
    if (!option_)
        option_ = new options::FrmOption(lstview, this);
    return option_;
}

bool FrmMain::showsUninstallDialog()
{
    return Option()->showsUninstallDialog();
}

FrmPopup* FrmMain::Popup()
{
    if (!popup_)
        popup_ = new FrmPopup([this](Command command, Errors errors) { runCommand(command, errors); }, this);
    return popup_;
}

void FrmMain::lstview_MouseDown(Qt::MouseButton button, QPoint pos)
{
    // Only the right button opens the menu, over a row or over empty space.
    if (button == Qt::RightButton)
        Popup()->Menu->popup(lstview->mapToGlobal(pos));
}

void FrmMain::showModal(QDialog* dialog)
{
    ui::runModal(*dialog);
}

void FrmMain::showBackupMenu(QPoint globalPos)
{
    Popup()->Menu2->popup(globalPos);
}

void FrmMain::beforeEntryRemoved(const QString& keyName)
{
    targets_->beforeEntryRemoved(*this, keyName);
}

void FrmMain::beforeUninstallStarted(const QString& keyName)
{
    targets_->beforeUninstallStarted(*this, keyName);
}

void FrmMain::afterEntryRemoved(const QString& keyName)
{
    targets_->afterEntryRemoved(*this, keyName);
}

void FrmMain::beforeEntryReplaced(const QString& keyName)
{
    targets_->beforeEntryReplaced(*this, keyName);
}

void FrmMain::Form_Unload()
{
    uninstallKeyPath_.clear();
    // Unload every other window of the program: dialogs, hidden forms, menus.
    QList<QPointer<QWidget>> windows;
    // The windows are collected first and held through QPointer, so any window destroyed by an
    // earlier close in the loop is skipped instead of used.
    for (QWidget* window : QApplication::topLevelWidgets())
        windows.append(window);
    for (const QPointer<QWidget>& window : std::as_const(windows)) {
        // This window, and any window named frmmain, is left open; the close that is already under
        // way handles it.
        if (!window || window == this || window->objectName() == QStringLiteral("frmmain"))
            continue;
        window->close();
    }
}

void FrmMain::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    // The event is always accepted, so nothing can cancel closing the main window.
    event->accept();
}

FrmMain* showMainWindow()
{
    FrmMain* window = FrmMain::instance();
    const bool first = !window;
    if (first)
        window = new FrmMain;
    window->show();
    // Centred on the screen at its first showing; the frame is known once shown.
    if (first && window->screen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(window->screen()->availableGeometry().center());
        window->move(frame.topLeft());
    }
    return window;
}

}  // namespace orv::app
