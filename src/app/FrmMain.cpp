#include "FrmMain.h"

#include "AppSettings.h"
#include "Artwork.h"
#include "ListView.h"
#include "modRegistry1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace orv::app {
namespace {
QPointer<FrmMain>& current()
{
    static QPointer<FrmMain> window;
    return window;
}

QString statusText(int rows)
{
    return QString::number(rows) + QStringLiteral(" Installed Programs");
}
}  // namespace

FrmMain::FrmMain(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmmain"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kMainCaption);
    setWindowIcon(programWindowIcon());
    // Fixed single border with minimise and close boxes, no maximise box;
    // 9090 x 5340 twips.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(9090 / 15, 5340 / 15);

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setPixmap(programIcon(32));
    LblInfo = new QLabel(QStringLiteral("Found :"), this);
    LblInfo->setObjectName(QStringLiteral("LblInfo"));
    LblStatus = new QLabel(this);
    LblStatus->setObjectName(QStringLiteral("LblStatus"));
    QFont labelFont(QStringLiteral("Tahoma"));
    labelFont.setPointSizeF(8.25);
    for (QLabel* label : {LblInfo, LblStatus}) {
        label->setFont(labelFont);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
        label->setPalette(palette);
    }
    LblStatus->setFixedWidth(1695 / 15);
    LblStatus->setWordWrap(true);
    left->addStretch();
    left->addWidget(picture);
    left->addWidget(LblInfo);
    left->addWidget(LblStatus);
    layout->addLayout(left);

    lstview = new orv::platform::ListView(this);
    lstview->setObjectName(QStringLiteral("lstview"));
    lstview->setToolTip(
        QStringLiteral("Select program on the list and then double click list view for run Uninstall program"));
    lstview->setColumnHeaders(kListColumns);
    lstview->setIcons({programIcon(32)}, {programIcon(16)});
    layout->addWidget(lstview, 1);

    current() = this;
    Form_Load();
}

FrmMain::~FrmMain()
{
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
    UninstallKeyNames = QStringList();
    lstview->Refresh();
    FillProgramList();
    lstview->setView(orv::platform::lvwReport);
    WriteFirstRunStamp();
}

void FrmMain::WriteFirstRunStamp()
{
    // Each call takes its own copy of the path: the routines cut it in place.
    modRegistry1::CreateKey(kProductSettingsKey);
    modRegistry1::SetDWordValue(kProductSettingsKey, QStringLiteral("FirstRun"), 0);
    modRegistry1::SetStringValue(kProductSettingsKey, QStringLiteral("Author"), kMakerName);
    modRegistry1::SetStringValue(kProductSettingsKey, QStringLiteral("Email"), kMakerEmail);
    modRegistry1::SetStringValue(kProductSettingsKey, QStringLiteral("Company"), kMakerName);
    modRegistry1::SetStringValue(kProductSettingsKey, QStringLiteral("Url"), kMakerWebSite);
    modRegistry1::SetStringValue(kProductSettingsKey, QStringLiteral("Product"), kAppTitle);
    modRegistry1::SetStringValue(kProductSettingsKey, QStringLiteral("Version"), programVersion());
}

void FrmMain::LoadUninstallKeys()
{
    if (!UninstallKeyNames)
        UninstallKeyNames = QStringList();
    orv::app::LoadUninstallKeys(UninstallKeyPath, *UninstallKeyNames);
}

void FrmMain::FillProgramList()
{
    LoadUninstallKeys();
    const QStringList names = UninstallKeyNames.value_or(QStringList());
    // Reading (the catalogue) and filling (the widget) are separate steps: the
    // registry is read first, then the rows are added.
    QList<UninstallEntry> entries;
    entries.reserve(names.size());
    for (const QString& name : names)
        entries.append(ReadUninstallEntry(UninstallKeyPath, name));

    auto& items = lstview->ListItems();
    for (const UninstallEntry& entry : std::as_const(entries)) {
        CurrentEntry = entry;
        if (entry.DisplayName.isEmpty())
            continue;
        orv::platform::ListItem item = items.Add(entry.RegistryName, entry.DisplayName, 1, 1);
        if (!item)
            continue;  // a key the list refuses: that subkey is skipped
        const QStringList sub = entry.subItems();
        for (int i = 0; i < sub.size(); ++i)
            item.setSubItems(i + 1, sub[i]);
    }
    // The spec sets the label after every row; nothing is repainted during
    // the fill, so setting it once at the end shows the same.
    LblStatus->setText(statusText(items.Count()));
    UninstallKeyNames.reset();
}

void FrmMain::New_Refresh()
{
    lstview->ListItems().Clear();
    UninstallKeyNames = QStringList();
    FillProgramList();
    lstview->Refresh();
    lstview->setView(orv::platform::lvwReport);
}

void FrmMain::Form_Unload()
{
    UninstallKeyPath.clear();
    // Unload every other window of the program: dialogs, hidden forms, menus.
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        windows.append(window);
    for (const QPointer<QWidget>& window : std::as_const(windows)) {
        if (!window || window == this || window->objectName() == QStringLiteral("frmmain"))
            continue;
        window->close();
    }
}

void FrmMain::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    event->accept();
}

FrmMain* showMainWindow()
{
    FrmMain* window = FrmMain::instance();
    if (!window)
        window = new FrmMain;
    window->show();
    return window;
}

}  // namespace orv::app
