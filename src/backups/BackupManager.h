#pragma once
// What the backup manager (FrmBackupRegistry) shows and does, apart from its
// widgets. It has three modes: a new backup of the selected entry (as it
// opens), a backup of the whole uninstall key, and the list of the backups
// in the folder. Each backup mode shows a fresh export: exported into the
// export file, loaded, and the file deleted. The list shows a backup when
// one is chosen. Save writes what is shown as a named backup.
//
// The two check boxes choose the mode: chkBakup the list (checked) or the
// entry's backup, CheckBSUS the backup of all entries (checked) or of the
// entry. The list cannot be combined with all entries (CheckBSUS is
// unchecked and disabled while the list is shown); LblBSUS lights up when all
// entries are chosen and stays so until CheckBSUS is unchecked.

#include "backups/BackupFolder.h"
#include "backups/BackupText.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace orv::backups {

class BackupManager {
public:
    enum class Mode { Entry, AllEntries, List };

    // The check boxes as the mode shows them.
    struct Shown {
        QString modeCaption = QStringLiteral("Check");  // chkBakup's caption
        int listValue = 0;              // chkBakup
        int allValue = 0;               // CheckBSUS
        bool allEnabled = true;         // CheckBSUS
        bool allLabelEnabled = false;   // LblBSUS
        bool operator==(const Shown&) const = default;
    };
    // What a change of mode does to the rest of the window.
    struct Effects {
        bool listFilled = false;   // the tree lists the backups (else it is emptied)
        bool nameCleared = false;  // the name box is emptied
        QString information;       // LblInformasi's new text; empty: as the export left it
    };

    // exportEntry exports the selected entry into the export file (the main
    // window's Backup_Registry, which also labels the window).
    BackupManager(BackupFolder folder, std::function<void()> exportEntry);

    // Loading: makes the folder, shows the export file made before the
    // window opened and deletes it.
    void open();

    // chkBakup clicked, now holding value: 1 shows the list, 0 a new backup
    // of the entry.
    Effects listClicked(int value);
    // CheckBSUS clicked, now holding value: 1 a new backup of all entries,
    // 0 of the entry.
    Effects allClicked(int value);

    Mode mode() const { return mode_; }
    const Shown& shown() const { return shown_; }

    // Shows the export file as it is (not deleted).
    void showExportFile();
    // The backups of the folder, as the list shows them.
    QStringList backups() const { return folder_.files(); }
    // Shows the backup of that name from the folder (nothing when it cannot
    // be read).
    void showBackup(const QString& name);
    // Shows nothing.
    void clear() { content_.clear(); }
    // What is shown, and what Save writes.
    const BackupContent& content() const { return content_; }
    // Save: the content as the backup typedName; cleared when it was
    // saved (BackupSave.h says what is refused and how).
    bool save(const QString& typedName);

    const BackupFolder& folder() const { return folder_; }

private:
    // The export → load → delete sequence of every backup mode: runs
    // exportFn, shows the export file, deletes it.
    void showExport(const std::function<void()>& exportFn);
    // Shows file up to the length limit, with its message when it is
    // longer; nothing when it cannot be read.
    void showFile(const QString& file);

    BackupFolder folder_;
    std::function<void()> exportEntry_;
    BackupContent content_;
    Mode mode_ = Mode::Entry;
    Shown shown_;
};

}  // namespace orv::backups
