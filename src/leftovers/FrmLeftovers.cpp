/*
 * Builds the leftovers window from a list of items and runs it. offer shows the window modally,
 * reads the checked items, deletes the window and moves the items with TrashMover, then reports
 * the count and any failures in a message box. offerLeftovers gets the removed program's values,
 * from a backup file or directly, asks findLeftovers for items and offers them only when some were
 * found. offerToTrash offers a given list with its own text.
 */
#include "leftovers/FrmLeftovers.h"

#include "leftovers/LeftoverFinder.h"
#include "leftovers/LeftoverPlaces.h"
#include "leftovers/ProgramValues.h"
#include "leftovers/TrashMover.h"

#include "ui/DialogRunner.h"
#include "controls/FixedForm.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orv::leftovers {

FrmLeftovers::FrmLeftovers(const QString& programName, const LeftoverItems& items, QWidget* parent)
    : QDialog(parent), items_(items)
{
    setObjectName(QStringLiteral("FrmLeftovers"));
    setWindowTitle(QStringLiteral("Orvintale Uninstaller - Leftovers"));
    controls::setWindowBorder(*this, controls::WindowBorder::CloseBoxOnly);

    LblLeftovers = new QLabel(
        QStringLiteral("%1 left these behind. Checked items are moved to the trash, where they can be restored "
                       "from; nothing is deleted. Items that are not checked are only suspected to be its own.")
            .arg(programName),
        this);
    LblLeftovers->setObjectName(QStringLiteral("LblLeftovers"));
    LblLeftovers->setWordWrap(true);

    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("LstLeftovers"));
    list->setAccessibleName(QStringLiteral("Leftovers"));
    auto* grid = new QGridLayout(list);
    for (const LeftoverItem& item : items_) {
        auto* box = new QCheckBox(item.path, list);
        // Sure items start checked, suspected ones unchecked.
        box->setChecked(item.sure);
        box->setAccessibleName(item.path);
        box->setAccessibleDescription(kindName(item.kind));
        auto* kind = new QLabel(kindName(item.kind), list);
        kind->setBuddy(box);
        // The kind first: a path may be long, and the kind stays in sight.
        const int row = int(ChkItems.size());
        grid->addWidget(kind, row, 0);
        grid->addWidget(box, row, 1);
        ChkItems.append(box);
        LblKinds.append(kind);
    }
    grid->setColumnStretch(1, 1);
    // An empty stretching row after the last item keeps the rows packed at the top.
    grid->setRowStretch(int(ChkItems.size()), 1);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);
    scroll->setAccessibleName(QStringLiteral("Leftovers"));

    CmdTrash = new QPushButton(QStringLiteral("Move to &Trash"), this);
    CmdTrash->setObjectName(QStringLiteral("CmdTrash"));
    CmdTrash->setAccessibleName(QStringLiteral("Move to Trash"));
    CmdKeep = new QPushButton(QStringLiteral("&Keep"), this);
    CmdKeep->setObjectName(QStringLiteral("CmdKeep"));
    CmdKeep->setAccessibleName(QStringLiteral("Keep"));
    // Keep is the default button, so Enter moves nothing.
    CmdKeep->setDefault(true);
    connect(CmdTrash, &QPushButton::clicked, this, &QDialog::accept);
    connect(CmdKeep, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CmdTrash);
    buttons->addWidget(CmdKeep);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LblLeftovers);
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);
    resize(900, 420);
}

// Builds with an empty program name and then replaces the whole explanation with text.
FrmLeftovers::FrmLeftovers(const LeftoverItems& items, const QString& text, QWidget* parent)
    : FrmLeftovers(QString(), items, parent)
{
    LblLeftovers->setText(text);
}

LeftoverItems FrmLeftovers::chosen() const
{
    LeftoverItems out;
    // ChkItems was filled in the same order as items_, so index i names the same item in both.
    for (qsizetype i = 0; i < items_.size(); ++i)
        if (ChkItems.at(i)->isChecked())
            out.append(items_.at(i));
    // The checked items are passed through movable before being returned.
    return movable(out);
}

namespace {

QString movedText(qsizetype moved)
{
    // One item takes the singular sentence; zero or many take the plural, e.g. "3 items were moved
    // to the trash...".
    if (moved == 1)
        return QStringLiteral("1 item was moved to the trash. It can be restored from the trash.");
    return QStringLiteral("%1 items were moved to the trash. They can be restored from the trash.").arg(moved);
}

// Shows the window, moves the chosen items to the trash and says how many
// moved; false when none was chosen.
bool offer(FrmLeftovers* created)
{
    // QPointer turns null if the window is destroyed while it runs, so chosen is read only from a
    // live window; deleting null does nothing.
    QPointer<FrmLeftovers> window = created;
    const int result = ui::runModal(*window);
    const LeftoverItems chosen = window ? window->chosen() : LeftoverItems();
    delete window.data();
    // Keep, a closed window or no checked box moves nothing and returns false.
    if (result != QDialog::Accepted || chosen.isEmpty())
        return false;
    const TrashOutcome outcome = TrashMover().moveAll(chosen);
    QString text = movedText(outcome.moved.size());
    if (!outcome.failed.isEmpty())
        text += QStringLiteral("\n\nNot moved:\n") + outcome.failed.join(u'\n');
    // The icon is an exclamation when any item failed to move; the result is still true.
    platform::MsgBox(text, platform::MsgButtons::Ok,
                     outcome.failed.isEmpty() ? platform::MsgIcon::Information : platform::MsgIcon::Exclamation);
    return true;
}

}  // namespace

void offerLeftovers(QWidget* owner, const QString& backupFile)
{
    RemovedProgram removed;
    QString error;
    // A backup that cannot be read is reported with its error, and nothing is searched.
    if (!readRemovalBackup(backupFile, removed, &error)) {
        platform::MsgBox(QStringLiteral("What the program left behind could not be looked for: %1").arg(error),
                         platform::MsgButtons::Ok, platform::MsgIcon::Exclamation);
        return;
    }
    offerLeftovers(owner, removed.values);
}

void offerLeftovers(QWidget* owner, const ProgramValues& removed)
{
    QString error;
    LeftoverItems items;
    // A failure to search is reported with the error findLeftovers gave.
    if (!findLeftovers(removed, items, &error)) {
        platform::MsgBox(QStringLiteral("What the program left behind could not be looked for: %1").arg(error),
                         platform::MsgButtons::Ok, platform::MsgIcon::Exclamation);
        return;
    }
    if (items.isEmpty())
        return;
    // The window names the program by its display name, or by its key when that is empty.
    const QString name = removed.displayName.isEmpty() ? removed.key : removed.displayName;
    // offer deletes the window once it has run.
    offer(new FrmLeftovers(name, items, owner));
}

bool offerToTrash(QWidget* owner, const LeftoverItems& items, const QString& text)
{
    return offer(new FrmLeftovers(items, text, owner));
}

}  // namespace orv::leftovers
