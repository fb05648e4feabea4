/*
 * Builds the options window at fixed positions and wires up its controls. The four view buttons
 * set the main list's view. The sort check sets the list's sort order and redraws it. Apply
 * creates one shortcut for the chosen place and reports the result in a message box, and OK hides
 * the window. A null list turns the view and sort clicks into no-ops, and the uninstall check is
 * only read back through showsUninstallDialog.
 */
#include "options/FrmOption.h"

#include "controls/Check.h"
#include "controls/FixedForm.h"
#include "controls/Twips.h"
#include "controls/XPButton.h"
#include "controls/XPFrame.h"
#include "options/ShortcutPlaces.h"
#include "platform/MessageBox.h"
#include "ui/DragForm.h"
#include "ui/FittedText.h"
#include "ui/ListView.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>

namespace orv::options {
namespace {

using controls::twips;

// Makes a radio button in parent at where with the dialog's Tahoma font; tests find the button by
// its object name.
QRadioButton* option(const QString& caption, QWidget* parent, QRect where, const QString& name)
{
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    button->setFont(font);
    button->setGeometry(where);
    return button;
}

}  // namespace

// The shortcut target starts as the running executable's path, and setShortcutTarget can replace
// it before Apply is pressed.
FrmOption::FrmOption(ui::ListView* list, QWidget* owner)
    : QDialog(owner), list_(list),
      shortcutTarget_(QCoreApplication::applicationFilePath())
{
    controls::setUpFixedForm(*this, QStringLiteral("FrmOption"), QStringLiteral("Orvintale Uninstaller - Options"), 6255, 4500);

    auto* picture = new QLabel(this);
    picture->setGeometry(twips(0, 0, 1575, 4500));
    picture->setPixmap(controls::sidePicture(picture->size(), QStringLiteral("Options")));
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);  // presses reach the window: drag

    auto* outer = new controls::XPFrame(QString(), this);
    outer->setGeometry(twips(1680, 60, 4455, 4320));

    auto* viewFrame = new controls::XPFrame(QString(), outer);
    viewFrame->setGeometry(twips(120, 120, 4215, 615));
    OptDetail = option(QStringLiteral("Details"), viewFrame, twips(120, 180, 975, 255), QStringLiteral("OptDetail"));
    OptList = option(QStringLiteral("List"), viewFrame, twips(1140, 180, 735, 255), QStringLiteral("OptList"));
    OptIconKecil = option(QStringLiteral("Small Icon"), viewFrame, twips(1920, 180, 1140, 255),
                          QStringLiteral("OptIconKecil"));
    OptIconBesar = option(QStringLiteral("Large Icon"), viewFrame, twips(3060, 180, 1140, 255),
                          QStringLiteral("OptIconBesar"));
    // An exclusive button group keeps one view chosen once OptDetail is checked.
    auto* viewGroup = new QButtonGroup(this);
    for (QRadioButton* button : {OptDetail, OptList, OptIconKecil, OptIconBesar})
        viewGroup->addButton(button);
    OptDetail->setChecked(true);
    ui::fitButtonTexts({OptDetail, OptList, OptIconKecil, OptIconBesar});

    auto* sortFrame = new controls::XPFrame(QString(), outer);
    sortFrame->setGeometry(twips(120, 840, 4215, 495));
    chkUrut = new controls::Check(QStringLiteral("Ascending \\ Descending"), sortFrame);
    chkUrut->setObjectName(QStringLiteral("chkUrut"));
    chkUrut->setGeometry(twips(120, 150, 3000, 255));
    chkUrut->setValue(0);

    auto* shortcutFrame = new controls::XPFrame(QString(), outer);
    shortcutFrame->setGeometry(twips(120, 1440, 3015, 975));
    const QString captions[4] = {QStringLiteral("Start Menu"), QStringLiteral("Desktop"),
                                 QStringLiteral("Quick Launch"), QStringLiteral("StartUp Windows")};
    const QRect places[4] = {twips(120, 180, 1335, 255), twips(120, 540, 1335, 255), twips(1500, 180, 1455, 255),
                             twips(1500, 540, 1455, 255)};
    auto* shortcutGroup = new QButtonGroup(this);
    // Option1[i] stands for ShortcutPlace i + 1, so the captions and places follow the enum's
    // order: index 0 is StartMenu and index 3 is StartUp.
    for (int i = 0; i < 4; ++i) {
        Option1[i] = option(captions[i], shortcutFrame, places[i], QStringLiteral("Option1(%1)").arg(i));
        shortcutGroup->addButton(Option1[i]);
    }
    Option1[0]->setChecked(true);
    ui::fitButtonTexts({Option1[0], Option1[1], Option1[2], Option1[3]});

    cmdApply = new controls::XPButton(QStringLiteral("&Apply"), outer);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    cmdApply->setGeometry(twips(3255, 1740, 1080, 375));

    auto* banner = new QLabel(outer);
    banner->setGeometry(twips(120, 2520, 3015, 735));
    banner->setAlignment(Qt::AlignCenter);
    banner->setText(QStringLiteral("Orvintale Uninstaller"));
    banner->setStyleSheet(QStringLiteral("color: rgb(0, 0, 128); font: bold 11pt 'Tahoma';"));

    ChkUninstall = new controls::Check(QStringLiteral("Show Uninstall Dialog !"), outer);
    ChkUninstall->setObjectName(QStringLiteral("ChkUninstall"));
    ChkUninstall->setGeometry(twips(120, 3480, 2895, 255));
    // Starting at 1 makes showsUninstallDialog return true until the user clears the check.
    ChkUninstall->setValue(1);

    cmdOK = new controls::XPButton(QStringLiteral("&OK"), outer);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twips(3255, 3840, 1080, 375));

    // The radio buttons are connected through clicked, which setChecked does not emit, so checking
    // Details above leaves the list's current view unchanged.
    connect(OptDetail, &QRadioButton::clicked, this, &FrmOption::OptDetail_Click);
    connect(OptList, &QRadioButton::clicked, this, &FrmOption::OptList_Click);
    connect(OptIconKecil, &QRadioButton::clicked, this, &FrmOption::OptIconKecil_Click);
    connect(OptIconBesar, &QRadioButton::clicked, this, &FrmOption::OptIconBesar_Click);
    connect(chkUrut, &controls::Check::Click, this, &FrmOption::chkUrut_Click);
    connect(cmdApply, &controls::XPButton::Click, this, &FrmOption::cmdApply_Click);
    connect(cmdOK, &controls::XPButton::Click, this, &FrmOption::cmdOK_Click);
}

// A null list makes this a no-op.
void FrmOption::setListView(int view)
{
    if (list_)
        list_->setView(view);
}

bool FrmOption::showsUninstallDialog() const
{
    return ChkUninstall->storedValue() == 1;
}

void FrmOption::OptDetail_Click() { setListView(ui::lvwReport); }
void FrmOption::OptList_Click() { setListView(ui::lvwList); }
void FrmOption::OptIconKecil_Click() { setListView(ui::lvwSmallIcon); }
void FrmOption::OptIconBesar_Click() { setListView(ui::lvwIcon); }

// A stored value of 1 means ascending and any other value descending; Refresh redraws the list so
// the new order shows at once.
void FrmOption::chkUrut_Click()
{
    if (!list_)
        return;
    list_->setSortOrder(chkUrut->storedValue() == 1 ? ui::lvwAscending : ui::lvwDescending);
    list_->Refresh();
}

// Each checked place is tried and result keeps the last call's return value, which in an exclusive
// group is the one chosen place. When no place is checked, result stays 0 and the error message is
// shown.
void FrmOption::cmdApply_Click()
{
    int result = 0;
    for (int i = 0; i < 4; ++i) {
        if (Option1[i]->isChecked())
            result = createProgramShortcut(static_cast<ShortcutPlace>(i + 1), shortcutTarget_);
    }
    platform::MsgBox(result != 0 ? QStringLiteral("Success for Create Shortcut!")
                                 : QStringLiteral("Error for Create Shortcut!"),
                     platform::MsgButtons::Ok, platform::MsgIcon::None, platform::kApplicationTitle);
}

void FrmOption::cmdOK_Click() { hide(); }

// DragForm runs first, and the base class still receives the press afterwards.
void FrmOption::mousePressEvent(QMouseEvent* event)
{
    // Any button pressed on the background moves the window.
    ui::DragForm(this);
    QDialog::mousePressEvent(event);
}

}  // namespace orv::options
