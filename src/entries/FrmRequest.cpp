/*
 * Builds the request window at fixed twip positions: a side picture on the left that lets presses
 * through, and a frame holding a title, a warning picture and text, a messenger picture and two
 * buttons. "&OK" hands the request to MessengerRemoval::request and leaves the window open;
 * "&Cancel" only closes it.
 */
#include "entries/FrmRequest.h"

#include "controls/XPButton.h"
#include "controls/XPFrame.h"
#include "entries/EntryRules.h"
#include "platform/Guarded.h"

#include <QLabel>

namespace orv::entries {

FrmRequest::FrmRequest(QWidget* owner)
    : EntryWindow(owner, QStringLiteral("frmrequest"), QStringLiteral("Orvintale Uninstaller - Request Uninstaller"),
                  QSize(6180, 3690), Placement::CentreOfScreen)
{
    SidePicture = new QLabel(this);
    SidePicture->setObjectName(QStringLiteral("SidePicture"));
    // The geometry is set before the pixmap is made, because sidePicture is given the label's
    // size; the same order holds for Image1 and Image2 below.
    SidePicture->setGeometry(twips(0, 0, 1215, 3690));
    SidePicture->setPixmap(sidePicture(SidePicture->size(), QStringLiteral("Request Uninstaller")));
    SidePicture->setAttribute(Qt::WA_TransparentForMouseEvents);  // presses reach the window: drag

    Frame1 = new controls::XPFrame(QString(), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twips(1320, 60, 4740, 3510));

    LblTitle = addLabel(Frame1, QStringLiteral("LblTitle"), QStringLiteral("Uninstall MSN Messenger (Completly!)"),
                        twips(180, 180, 4380, 255));
    setBoldColour(LblTitle, kDarkBlue);

    // Image1 and Image2 are labels made by addLabel with empty text, so they show only their
    // pictures; the accessible names give them a text.
    Image1 = addLabel(Frame1, QStringLiteral("Image1"), QString(), twips(180, 600, 480, 480));
    Image1->setPixmap(warningPicture(Image1->width()));
    Image1->setAccessibleName(QStringLiteral("Warning"));
    LblWarning = addLabel(Frame1, QStringLiteral("LblWarning"), QStringLiteral("Warning!!!"),
                          twips(780, 600, 3780, 255));
    setBoldColour(LblWarning, Qt::black);
    LblInfo = addLabel(Frame1, QStringLiteral("LblInfo"),
                       QStringLiteral("No Rollback if MSN Messenger Uninstalled then you hafto install it on your "
                                      "own if you needed later!"),
                       twips(780, 900, 3780, 735), Wrap::Words);

    Image2 = addLabel(Frame1, QStringLiteral("Image2"), QString(), twips(180, 1740, 4380, 1020));
    Image2->setPixmap(messengerPicture(Image2->size()));
    Image2->setAccessibleName(QStringLiteral("Messenger"));

    // The buttons are children of Frame1, so their twip positions are relative to the frame, not
    // to the window.
    LblOK = new controls::XPButton(QStringLiteral("&OK"), Frame1);
    LblOK->setObjectName(QStringLiteral("LblOK"));
    LblOK->setGeometry(twips(2100, 2940, 1170, 375));
    LblBatal = new controls::XPButton(QStringLiteral("&Cancel"), Frame1);
    LblBatal->setObjectName(QStringLiteral("LblBatal"));
    LblBatal->setGeometry(twips(3390, 2940, 1170, 375));

    // Only the OK handler runs inside platform::runGuarded; Cancel's close is connected directly.
    connect(LblOK, &controls::XPButton::Click, this, [this] { platform::runGuarded([this] { LblOK_Click(); }); });
    connect(LblBatal, &controls::XPButton::Click, this, &FrmRequest::LblBatal_Click);
}

void FrmRequest::LblOK_Click()
{
    MessengerRemoval::request();  // the window stays open either way
}

void FrmRequest::LblBatal_Click()
{
    close();
}

}  // namespace orv::entries
