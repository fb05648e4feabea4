#pragma once
// The window that offers a removed program's leftovers: one check box per
// item, its text the item's path, with the item's kind beside it (before
// it, so that a long path does not push it out of sight); the items
// the finder is sure of checked, the suspected ones not. "Move to &Trash"
// accepts the window with the checked items, "&Keep" closes it and nothing
// is moved.

#include "leftovers/LeftoverItem.h"
#include "leftovers/ProgramValues.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QLabel;
class QPushButton;

namespace orv::leftovers {

class FrmLeftovers : public QDialog {
    Q_OBJECT
public:
    FrmLeftovers(const QString& programName, const LeftoverItems& items, QWidget* parent = nullptr);
    // The same with text as its explanation.
    FrmLeftovers(const LeftoverItems& items, const QString& text, QWidget* parent = nullptr);

    // The items whose boxes are checked, in the order given.
    LeftoverItems chosen() const;

    QLabel* LblLeftovers = nullptr;
    QList<QCheckBox*> ChkItems;
    QList<QLabel*> LblKinds;
    QPushButton* CmdTrash = nullptr;
    QPushButton* CmdKeep = nullptr;

private:
    LeftoverItems items_;
};

// Right after the removal of an entry whose automatic backup is
// backupFile: finds what the program left behind on the current registry
// and, when anything is found, offers it in FrmLeftovers over owner; the
// chosen items are moved to the trash and a message says how many were
// moved (and which could not be). Nothing found: nothing is shown.
void offerLeftovers(QWidget* owner, const QString& backupFile);
// The same from the values the entry had (noted before its uninstaller
// deleted it).
void offerLeftovers(QWidget* owner, const ProgramValues& removed);
// Offers items in FrmLeftovers over owner with text as its explanation, and
// moves the chosen ones to the trash as above. False when nothing was
// chosen to be moved ("&Keep", or no box checked).
bool offerToTrash(QWidget* owner, const LeftoverItems& items, const QString& text);

}  // namespace orv::leftovers
