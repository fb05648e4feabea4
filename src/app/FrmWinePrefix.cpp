/*
 * Builds the modal prefix chooser around a WinePrefixChoice, which holds the rows, the current
 * choice and the stale menu entries; the widgets only mirror it. A selection change feeds choose()
 * and enables Open by canOpen(). Activation and Open accept only when canOpen() holds. Clean Up
 * hands the orphans to the leftovers window and searches again after a trash. chooseWinePrefix
 * scans, decides whether the dialog is worth showing, runs it and reads back the chosen path.
 */
#include "app/FrmWinePrefix.h"

#include "app/AppSettings.h"
#include "controls/FixedForm.h"
#include "controls/XPButton.h"
#include "leftovers/FrmLeftovers.h"
#include "platform/Guarded.h"
#include "platform/MessageBox.h"
#include "ui/DialogRunner.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orv::app {

FrmWinePrefix::FrmWinePrefix(WinePrefixChoice choice, QWidget* owner)
    : QDialog(owner), choice_(std::move(choice))
{
    controls::setWindowBorder(*this, controls::WindowBorder::CloseBoxOnly);
    setObjectName(QStringLiteral("FrmWinePrefix"));
    setWindowTitle(QStringLiteral("Orvintale Uninstaller - Choose a Wine Prefix"));

    LblPrompt = new QLabel(choice_.promptText(), this);
    LblPrompt->setObjectName(QStringLiteral("LblPrompt"));
    LblPrompt->setWordWrap(true);

    LstPrefix = new QTreeWidget(this);
    LstPrefix->setObjectName(QStringLiteral("LstPrefix"));
    LstPrefix->setAccessibleName(QStringLiteral("Wine prefixes"));
    LstPrefix->setHeaderLabels({QStringLiteral("Prefix"), QStringLiteral("Found in"), QStringLiteral("Programs")});
    LstPrefix->setRootIsDecorated(false);
    LstPrefix->setUniformRowHeights(true);
    LstPrefix->setSelectionMode(QAbstractItemView::SingleSelection);
    // One top-level row per prefix, in choice_'s order, so a row's index is the index that
    // choice_.choose receives.
    for (int row = 0; row < choice_.count(); ++row)
        LstPrefix->addTopLevelItem(new QTreeWidgetItem(choice_.rowTexts(row)));
    LstPrefix->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    LstPrefix->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    LstPrefix->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    // With the last section not stretching, only the Prefix column takes spare width, while the
    // other two fit their contents.
    LstPrefix->header()->setStretchLastSection(false);
    // The pre-selection is made before the signals are connected, so it does not run
    // LstPrefix_Change; the explicit call at the end syncs choice_ and the Open button.
    if (choice_.chosenRow() >= 0)
        LstPrefix->setCurrentItem(LstPrefix->topLevelItem(choice_.chosenRow()));

    LblOrphans = new QLabel(this);
    LblOrphans->setObjectName(QStringLiteral("LblOrphans"));
    LblOrphans->setWordWrap(true);
    cmdOrphans = new controls::XPButton(QStringLiteral("Clean &Up..."), this);
    cmdOrphans->setObjectName(QStringLiteral("cmdOrphans"));
    cmdOrphans->setFixedSize(100, 25);

    cmdOpen = new controls::XPButton(QStringLiteral("&Open"), this);
    cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
    cmdOpen->setFixedSize(90, 25);
    cmdCancel = new controls::XPButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setFixedSize(90, 25);

    auto* orphans = new QHBoxLayout;
    // Stretch factor 1 lets the orphans text take the width and keeps the Clean Up button at the
    // right edge.
    orphans->addWidget(LblOrphans, 1);
    orphans->addWidget(cmdOrphans);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOpen);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LblPrompt);
    layout->addWidget(LstPrefix);
    layout->addLayout(orphans);
    layout->addLayout(buttons);
    resize(620, 330);

    connect(LstPrefix, &QTreeWidget::currentItemChanged, this, [this] { platform::runGuarded([this] { LstPrefix_Change(); }); });
    // A double click or Enter goes through cmdOpen_Click, so it does nothing on a row that canOpen
    // rejects.
    connect(LstPrefix, &QTreeWidget::itemActivated, this, [this] { platform::runGuarded([this] { cmdOpen_Click(); }); });
    connect(cmdOpen, &controls::XPButton::Click, this, [this] { platform::runGuarded([this] { cmdOpen_Click(); }); });
    connect(cmdOrphans, &controls::XPButton::Click, this, [this] { platform::runGuarded([this] { cmdOrphans_Click(); }); });
    connect(cmdCancel, &controls::XPButton::Click, this, &QDialog::reject);
    LstPrefix_Change();
    showOrphans();
    LstPrefix->setFocus();
}

void FrmWinePrefix::LstPrefix_Change()
{
    // With no current item -1 is passed; otherwise the top-level index matches choice_'s row
    // order.
    choice_.choose(LstPrefix->currentItem() ? LstPrefix->indexOfTopLevelItem(LstPrefix->currentItem()) : -1);
    cmdOpen->setEnabled(choice_.canOpen());
}

void FrmWinePrefix::cmdOpen_Click()
{
    // The check is repeated here because list activation reaches this method without passing
    // through the button's enabled state.
    if (choice_.canOpen())
        accept();
}

void FrmWinePrefix::showOrphans()
{
    LblOrphans->setText(choice_.orphansText());
    cmdOrphans->setEnabled(choice_.canCleanUp());
}

void FrmWinePrefix::cmdOrphans_Click()
{
    if (!choice_.canCleanUp())
        return;
    // The orphans are searched again only when offerToTrash returns true; either way showOrphans
    // then refreshes the text and the button from choice_.
    if (leftovers::offerToTrash(this, leftovers::leftoverItemsOf(choice_.orphans()),
                                WinePrefixChoice::orphansExplanation()))
        choice_.setOrphans(leftovers::OrphanFinder(leftovers::LeftoverPlaces::ofUser()).find());
    showOrphans();
}

QString chooseWinePrefix(const QString& home)
{
    WinePrefixChoice choice(wine::findWinePrefixes(home), home);
    choice.setOrphans(leftovers::OrphanFinder(leftovers::LeftoverPlaces::ofUser()).find());
    // The dialog still opens with zero prefixes when there are entries to clean up, so Clean Up
    // stays reachable.
    if (choice.count() == 0 && !choice.canCleanUp()) {
        platform::MsgBox(WinePrefixChoice::noneFoundMessage(), platform::MsgButtons::Ok, platform::MsgIcon::Information,
                         platform::kApplicationTitle);
        return {};
    }
    FrmWinePrefix form(std::move(choice));
    // Cancel, closing the window and the message path above all return an empty string.
    if (ui::runModal(form) != QDialog::Accepted)
        return {};
    return form.choice().chosenPath();
}

}  // namespace orv::app
