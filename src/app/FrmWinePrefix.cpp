#include "app/FrmWinePrefix.h"

#include "app/AppSettings.h"
#include "controls/FixedForm.h"
#include "controls/XPButton.h"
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

    LblPrompt = new QLabel(QStringLiteral("Choose the Wine prefix whose programs you want to manage:"), this);
    LblPrompt->setObjectName(QStringLiteral("LblPrompt"));

    LstPrefix = new QTreeWidget(this);
    LstPrefix->setObjectName(QStringLiteral("LstPrefix"));
    LstPrefix->setAccessibleName(QStringLiteral("Wine prefixes"));
    LstPrefix->setHeaderLabels({QStringLiteral("Prefix"), QStringLiteral("Found in"), QStringLiteral("Programs")});
    LstPrefix->setRootIsDecorated(false);
    LstPrefix->setUniformRowHeights(true);
    LstPrefix->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int row = 0; row < choice_.count(); ++row)
        LstPrefix->addTopLevelItem(new QTreeWidgetItem(choice_.rowTexts(row)));
    LstPrefix->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    LstPrefix->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    LstPrefix->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    LstPrefix->header()->setStretchLastSection(false);
    if (choice_.chosenRow() >= 0)
        LstPrefix->setCurrentItem(LstPrefix->topLevelItem(choice_.chosenRow()));

    cmdOpen = new controls::XPButton(QStringLiteral("&Open"), this);
    cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
    cmdOpen->setFixedSize(90, 25);
    cmdCancel = new controls::XPButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setFixedSize(90, 25);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOpen);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LblPrompt);
    layout->addWidget(LstPrefix);
    layout->addLayout(buttons);
    resize(620, 300);

    connect(LstPrefix, &QTreeWidget::currentItemChanged, this, [this] { platform::runGuarded([this] { LstPrefix_Change(); }); });
    connect(LstPrefix, &QTreeWidget::itemActivated, this, [this] { platform::runGuarded([this] { cmdOpen_Click(); }); });
    connect(cmdOpen, &controls::XPButton::Click, this, [this] { platform::runGuarded([this] { cmdOpen_Click(); }); });
    connect(cmdCancel, &controls::XPButton::Click, this, &QDialog::reject);
    LstPrefix_Change();
    LstPrefix->setFocus();
}

void FrmWinePrefix::LstPrefix_Change()
{
    choice_.choose(LstPrefix->currentItem() ? LstPrefix->indexOfTopLevelItem(LstPrefix->currentItem()) : -1);
    cmdOpen->setEnabled(choice_.canOpen());
}

void FrmWinePrefix::cmdOpen_Click()
{
    if (choice_.canOpen())
        accept();
}

QString chooseWinePrefix(const QString& home)
{
    WinePrefixChoice choice(wine::findWinePrefixes(home), home);
    if (choice.count() == 0) {
        platform::MsgBox(WinePrefixChoice::noneFoundMessage(), platform::MsgButtons::Ok, platform::MsgIcon::Information,
                         platform::kApplicationTitle);
        return {};
    }
    FrmWinePrefix form(std::move(choice));
    if (ui::runModal(form) != QDialog::Accepted)
        return {};
    return form.choice().chosenPath();
}

}  // namespace orv::app
