/*
 * Builds the read-only details window for the host's selected registration and opens its two
 * links. The constructor lays out eight locked label and box rows from a table, two LinkPicture
 * buttons beside the help-link and about boxes, an information picture and OK. It then fills the
 * boxes from GetInformasi's shownFields in table order. Each link picture passes its box's text to
 * openLink. openLink shows the text from linkNotFoundMessage when there is any, and otherwise
 * hands the link to the shell with the user's home folder as working folder.
 */
#include "entries/FrmInformasi.h"

#include "controls/XPButton.h"
#include "controls/XPFrame.h"
#include "entries/EntryRegistry.h"
#include "entries/LinkPicture.h"
#include "platform/Guarded.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "product/MainWindowHost.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>

namespace orv::entries {

product::UninstallEntry GetInformasi(product::MainWindowHost& host)
{
    // A temporary EntryRegistry is opened on each call, so the details are read from the registry
    // at that moment, not taken from the host's list.
    return readEntryDetails(EntryRegistry(host.uninstallKeyPath()), host.selectedKey());
}

QString linkWorkingFolder()
{
    return QDir::homePath();
}

FrmInformasi::FrmInformasi(product::MainWindowHost& host)
    : EntryWindow(host.hostWindow(), QStringLiteral("frmInformasi"),
                  QStringLiteral("Orvintale Uninstaller -  Details Information"), QSize(7080, 4395))
{
    SidePicture = new QLabel(this);
    SidePicture->setObjectName(QStringLiteral("SidePicture"));
    SidePicture->setGeometry(twips(0, 0, 1215, 4395));
    SidePicture->setPixmap(sidePicture(SidePicture->size(), QStringLiteral("Details Information")));
    // This picture lets presses through to the window itself, so it drags the window without
    // dragBy, unlike Picture1.
    SidePicture->setAttribute(Qt::WA_TransparentForMouseEvents);  // presses reach the window: drag

    Frame1 = new controls::XPFrame(QString(), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twips(1320, 60, 5640, 3495));

    struct Field {
        QLineEdit** box;
        const char* name;
        const char* label;
    };
    const Field fields[] = {
        {&TxtRName, "TxtRName", "Registry Name :"},       {&TxtDName, "TxtDName", "Display Name :"},
        {&TxtUString, "TxtUString", "Uninstall String :"}, {&TxtPublisher, "TxtPublisher", "Publisher :"},
        {&TxtDVersion, "TxtDVersion", "Display Version :"}, {&TxtHLink, "TxtHLink", "Help Link :"},
        {&TxtUIAbout, "TxtUIAbout", "URL Info About :"},   {&TxtContact, "TxtContact", "Contact :"},
    };
    // One palette serves all eight boxes: a grey base and black text mark them as read-only.
    QPalette locked = palette();
    locked.setColor(QPalette::Base, QColor(224, 224, 224));
    locked.setColor(QPalette::Text, Qt::black);
    int y = 240;
    int row = 1;
    for (const Field& field : fields) {
        const QString caption = QString::fromLatin1(field.label);
        auto* label = addLabel(Frame1, QStringLiteral("Label%1").arg(row++), caption, twips(180, y + 45, 1440, 255));
        // chopped(2) drops the trailing space and colon, so "Publisher :" gives the accessible
        // name "Publisher".
        QLineEdit* box = addTextBox(Frame1, QString::fromLatin1(field.name), caption.chopped(2),
                                    twips(1680, y, 3480, 315));
        box->setReadOnly(true);
        box->setPalette(locked);
        label->setBuddy(box);
        *field.box = box;
        // Rows step 390 twips from 240, so the eighth box starts at 240 + 7 × 390 = 2970 and ends
        // at 3285, inside the 3495-twip frame.
        y += 390;
    }

    // Only the width of a 300-twip square is used, converting the side with the same twips
    // function as the layout.
    const int side = twips(0, 0, 300, 300).width();
    Image1 = new LinkPicture(QStringLiteral("Open Help Link"), linkPicture(side), Frame1);
    Image1->setObjectName(QStringLiteral("Image1"));
    // Each picture starts 6 pixels past its box's right(), the last pixel column, leaving a
    // 5-pixel gap; it takes the box's top and height to line up with that row.
    Image1->setGeometry(TxtHLink->geometry().right() + 6, TxtHLink->y(), side, TxtHLink->height());
    Image2 = new LinkPicture(QStringLiteral("Open URL Info About"), linkPicture(side), Frame1);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(TxtUIAbout->geometry().right() + 6, TxtUIAbout->y(), side, TxtUIAbout->height());

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(twips(1320, 3705, 360, 360));
    Picture1->setPixmap(informationPicture(Picture1->width()));
    Picture1->setAccessibleName(QStringLiteral("Information"));
    dragBy(Picture1);
    addLabel(this, QStringLiteral("Label9"), QStringLiteral("This Information found on registry window"),
             twips(1800, 3765, 3600, 255));

    LblOK = new controls::XPButton(QStringLiteral("&OK"), this);
    LblOK->setObjectName(QStringLiteral("LblOK"));
    LblOK->setGeometry(twips(5790, 3720, 1170, 375));

    // Any error on the way to opening a link ends the action silently.
    connect(Image1, &LinkPicture::Click, this,
            [this] { platform::runGuarded([this] { Image1_Click(); }, platform::ErrorMode::Drop); });
    connect(Image2, &LinkPicture::Click, this,
            [this] { platform::runGuarded([this] { Image2_Click(); }, platform::ErrorMode::Drop); });
    connect(LblOK, &controls::XPButton::Click, this, &FrmInformasi::LblOK_Click);

    // Form_Load.
    const QStringList shown = GetInformasi(host).shownFields();
    // boxes follows the same order as fields, so the i-th shown value goes into the i-th box.
    QLineEdit* const boxes[] = {TxtRName, TxtDName, TxtUString, TxtPublisher,
                                TxtDVersion, TxtHLink, TxtUIAbout, TxtContact};
    for (int i = 0; i < shown.size(); ++i) {
        boxes[i]->setText(shown[i]);
        // setText leaves the cursor at the end, so moving it to 0 shows the start of long values
        // such as commands and links.
        boxes[i]->setCursorPosition(0);
    }
}

void FrmInformasi::Image1_Click()
{
    openLink(DetailLink::HelpLink, TxtHLink->text());
}

void FrmInformasi::Image2_Click()
{
    openLink(DetailLink::URLInfoAbout, TxtUIAbout->text());
}

void FrmInformasi::openLink(DetailLink link, const QString& text)
{
    // An empty result means the text is opened; any other text is shown as an information message
    // instead, and nothing is opened.
    const QString missing = linkNotFoundMessage(link, text);
    if (!missing.isEmpty()) {
        platform::MsgBox(missing, platform::MsgButtons::Ok, platform::MsgIcon::Information, kDetailsMessageTitle);
        return;
    }
    // The result is not looked at: a link that cannot be opened fails silently.
    platform::ShellExecuteA(this, QString(), text, QString(), linkWorkingFolder(), platform::SW_SHOWNORMAL);
}

void FrmInformasi::LblOK_Click()
{
    close();
}

}  // namespace orv::entries
