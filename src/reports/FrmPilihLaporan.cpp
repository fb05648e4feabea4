/*
 * Builds the report chooser dialog and runs the chosen report. The constructor lays out a frame of
 * three radio buttons, a picture and the two buttons in twips, and wires the buttons' clicks. It
 * then calls Form_Load, which checks the first option. On OK, the checked option picks one writer
 * function. The report file is removed, the writer runs on the main window host, and the viewer is
 * shown modally over the host window. The chooser deletes itself when closed.
 */
#include "reports/FrmPilihLaporan.h"

#include "controls/FixedForm.h"
#include "controls/XPButton.h"
#include "controls/XPFrame.h"
#include "platform/Guarded.h"
#include "product/MainWindowHost.h"
#include "reports/FrmLaporan.h"
#include "reports/ReportArt.h"
#include "reports/ReportWriter.h"
#include "ui/DialogRunner.h"
#include "ui/DragForm.h"
#include "ui/FittedText.h"

#include <QButtonGroup>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>

namespace orv::reports {
namespace {

// Makes a radio button that is a child of parent, with its object name and geometry set; the
// caller sets the font and adds it to the group.
QRadioButton* option(const QString& caption, const QString& name, QWidget* parent, QRect where)
{
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(where);
    return button;
}

}  // namespace

FrmPilihLaporan::FrmPilihLaporan(product::MainWindowHost& main)
    : QDialog(main.hostWindow()), main_(main)
{
    controls::setUpFixedForm(*this, QStringLiteral("FrmPilihLaporan"), QStringLiteral("Orvintale Uninstaller - Select Report"), 4680, 2280);
    // Closing deletes the chooser, so the QPointer in showReportChooser becomes null once it is
    // gone.
    setAttribute(Qt::WA_DeleteOnClose);

    XPFrame1 = new controls::XPFrame(QString(), this);
    XPFrame1->setObjectName(QStringLiteral("XPFrame1"));
    XPFrame1->setGeometry(twips(120, 60, 4440, 1455));

    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    OptDName = option(QStringLiteral("Just View \" Display Name \""), QStringLiteral("OptDName"), XPFrame1,
                      twips(240, 240, 3960, 255));
    OptDnameUString = option(QStringLiteral("Display Name and Uninstall String "), QStringLiteral("OptDnameUString"),
                             XPFrame1, twips(240, 600, 3960, 255));
    OptDetailInformasi = option(QStringLiteral("Report Information Details"), QStringLiteral("OptDetailInformasi"),
                                XPFrame1, twips(240, 960, 3960, 255));
    // The group, owned by the dialog, keeps exactly one of the three options checked at a time.
    auto* group = new QButtonGroup(this);
    for (QRadioButton* button : {OptDName, OptDnameUString, OptDetailInformasi}) {
        button->setFont(tahoma);
        group->addButton(button);
    }
    ui::fitButtonTexts({OptDName, OptDnameUString, OptDetailInformasi});

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAccessibleName(QStringLiteral("Report picture"));
    Picture1->setGeometry(twips(120, 1620, 480, 480));
    // The picture is drawn square at the label's pixel width, which comes from the 480-twip side,
    // so it fills the label.
    Picture1->setPixmap(reportPicture(Picture1->width()));
    Picture1->setAttribute(Qt::WA_TransparentForMouseEvents);  // presses reach the window: drag

    LblOK = new controls::XPButton(QStringLiteral("&OK"), this);
    LblOK->setObjectName(QStringLiteral("LblOK"));
    LblOK->setGeometry(twips(2280, 1680, 1080, 375));
    LblBatal = new controls::XPButton(QStringLiteral("&Cancel"), this);
    LblBatal->setObjectName(QStringLiteral("LblBatal"));
    LblBatal->setGeometry(twips(3480, 1680, 1080, 375));

    connect(LblOK, &controls::XPButton::Click, this, &FrmPilihLaporan::LblOK_Click);
    connect(LblBatal, &controls::XPButton::Click, this, &FrmPilihLaporan::LblBatal_Click);

    // Runs last, after the radio buttons exist, because it checks OptDName.
    Form_Load();
}

void FrmPilihLaporan::Form_Load()
{
    OptDName->setChecked(true);
}

void FrmPilihLaporan::LblOK_Click()
{
    // Stays null when no option is checked; the return below then skips deleting, writing and
    // showing.
    void (*writer)(product::MainWindowHost&) = nullptr;
    if (OptDName->isChecked())
        writer = Report_DisplayName;
    else if (OptDnameUString->isChecked())
        writer = Report_UninstallString;
    else if (OptDetailInformasi->isChecked())
        writer = Report_Details;
    if (!writer)
        return;
    // Each step goes on when the one before it failed.
    const auto drop = platform::ErrorMode::Drop;
    // Removing the old file first means a writer that fails before writing leaves no earlier
    // report for the viewer to load.
    platform::runGuarded([] { QFile::remove(reportFilePath()); }, drop);
    platform::runGuarded([&] { writer(main_); }, drop);
    // Returns only when the viewer closes; the viewer's owner is the main window, not this
    // chooser.
    platform::runGuarded([&] { showReportViewer(main_.hostWindow()); }, drop);
    // The viewer has closed: the chooser is the active window again.
    activateWindow();
}

void FrmPilihLaporan::LblBatal_Click()
{
    close();
}

void FrmPilihLaporan::mousePressEvent(QMouseEvent* event)
{
    // Any button pressed on the background moves the window.
    ui::DragForm(this);
    // Forwarded after the drag so the base dialog still handles the press.
    QDialog::mousePressEvent(event);
}

void showReportChooser(product::MainWindowHost& main)
{
    QPointer<FrmPilihLaporan> chooser = new FrmPilihLaporan(main);
    ui::runModal(*chooser);
}

}  // namespace orv::reports
