/*
 * Turns the backup window's check-box clicks into a mode, the check boxes' states and the effects
 * on the rest of the window, and keeps the shown text in a BackupContent. Both backup modes go
 * through showExport: run an export, load the export file, delete it. The list mode empties the
 * text and leaves the tree to list the folder. Save writes the shown content and clears it only on
 * success.
 */
#include "backups/BackupManager.h"

#include "backups/BackupExport.h"
#include "backups/BackupSave.h"
#include "platform/MessageBox.h"

#include <QFile>

namespace orv::backups {
namespace {

const QString kSeeList = QStringLiteral("<< See list Backup");
const QString kBack = QStringLiteral("Back >>");

}  // namespace

BackupManager::BackupManager(BackupFolder folder, std::function<void()> exportEntry)
    : folder_(std::move(folder)), exportEntry_(std::move(exportEntry))
{
}

void BackupManager::open()
{
    folder_.create();
    showExport([] {});  // exported by whoever opened the window
}

BackupManager::Effects BackupManager::listClicked(int value)
{
    Effects effects;
    // Either value unchecks CheckBSUS: the list cannot be combined with all entries, and leaving
    // the list returns to the single entry.
    shown_.allValue = 0;
    if (value == 1) {
        mode_ = Mode::List;
        shown_.listValue = 1;
        shown_.modeCaption = kBack;
        shown_.allEnabled = false;
        content_.clear();
        effects.listFilled = true;
        effects.nameCleared = true;
        effects.information = QStringLiteral(">> Please double click for Export backup to Registry");
    } else {
        mode_ = Mode::Entry;
        shown_.listValue = 0;
        shown_.modeCaption = kSeeList;
        shown_.allEnabled = true;
        showExport(exportEntry_);
    }
    return effects;
}

BackupManager::Effects BackupManager::allClicked(int value)
{
    Effects effects;
    shown_.listValue = 0;
    shown_.modeCaption = kSeeList;
    if (value == 1) {
        mode_ = Mode::AllEntries;
        shown_.allValue = 1;
        shown_.allLabelEnabled = true;
        showExport([] { exportForBackup(kAllEntriesKey); });
        effects.nameCleared = true;
        effects.information = QStringLiteral(">> Backup for : All Uninstall (Key) on registry");
    } else {
        mode_ = Mode::Entry;
        shown_.allValue = 0;
        shown_.allLabelEnabled = false;
        showExport(exportEntry_);
    }
    return effects;
}

void BackupManager::showExport(const std::function<void()>& exportFn)
{
    // Cleared before the export, so a failed export or an unreadable file leaves nothing shown
    // rather than the previous text.
    content_.clear();
    exportFn();
    showFile(exportFilePath());
    QFile::remove(exportFilePath());
}

void BackupManager::showFile(const QString& file)
{
    content_.clear();
    if (!content_.load(file, kLoadTextLimit))
        return;
    // A file over the limit still shows its first part; the message only warns that the shown text
    // is not the whole file.
    if (content_.tooLarge()) {
        platform::MsgBox(QStringLiteral("This File {") + file + QStringLiteral("} too large to Open"),
                         platform::MsgButtons::Ok, platform::MsgIcon::Critical, QStringLiteral("Error !!"));
    }
}

void BackupManager::showExportFile()
{
    showFile(exportFilePath());
}

void BackupManager::showBackup(const QString& name)
{
    showFile(folder_.filePath(name));
}

bool BackupManager::save(const QString& typedName)
{
    // On failure content_ is kept, so the user can change the name and save again.
    if (!saveBackup(folder_, typedName, content_))
        return false;
    content_.clear();
    return true;
}

}  // namespace orv::backups
