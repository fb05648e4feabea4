/*
 * Shows a report text in a fixed-size dialog with Print, Save, Open and Close buttons above a
 * ruler and a non-wrapping text box. On construction it loads the file named by reportFilePath and
 * then deletes that file, so the report is read once. Loading and saving both record the text
 * encoding in encoding_, and the next save starts from it. Each button handler runs inside
 * platform::runGuarded and reports its own failures in message boxes, and closing the dialog frees
 * it.
 */
#include "reports/FrmLaporan.h"

#include "controls/FixedForm.h"
#include "controls/XPButton.h"
#include "controls/XPFrame.h"
#include "platform/Guarded.h"
#include "platform/MessageBox.h"
#include "reports/ModOpenSave.h"
#include "reports/ReportArt.h"
#include "reports/ReportPrinter.h"
#include "reports/ReportText.h"
#include "reports/ReportTextBox.h"
#include "reports/ReportWriter.h"
#include "ui/DialogRunner.h"
#include "ui/DragForm.h"

#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>

namespace orv::reports {
namespace {

// Makes a named child button at the given place; the parent owns it through Qt's object tree.
controls::XPButton* button(const QString& caption, const QString& name, QWidget* parent, QRect where)
{
    auto* made = new controls::XPButton(caption, parent);
    made->setObjectName(name);
    made->setGeometry(where);
    return made;
}

}  // namespace

FrmLaporan::FrmLaporan(QWidget* owner)
    : QDialog(owner)
{
    controls::setUpFixedForm(*this, QStringLiteral("FrmLaporan"), QStringLiteral("Orvintale Uninstaller - Report"), 9600, 6660);
    // Closing frees the dialog, so no caller may use the object after it is closed.
    setAttribute(Qt::WA_DeleteOnClose);

    XPFrame1 = new controls::XPFrame(QString(), this);
    XPFrame1->setObjectName(QStringLiteral("XPFrame1"));
    XPFrame1->setGeometry(twips(60, 0, 9480, 6600));

    LblCetak = button(QStringLiteral("&Print"), QStringLiteral("LblCetak"), XPFrame1, twips(120, 240, 1095, 375));
    LblSimpan = button(QStringLiteral("&Save"), QStringLiteral("LblSimpan"), XPFrame1, twips(1320, 240, 1095, 375));
    LblBuka = button(QStringLiteral("&Open"), QStringLiteral("LblBuka"), XPFrame1, twips(2520, 240, 1095, 375));
    LblTutup = button(QStringLiteral("&Close"), QStringLiteral("LblTutup"), XPFrame1, twips(3720, 240, 1095, 375));

    Picture1 = new QLabel(XPFrame1);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAccessibleName(QStringLiteral("Report picture"));
    Picture1->setGeometry(twips(8760, 120, 600, 600));
    // Drawn at the label's width as set just above, so the geometry must come first.
    Picture1->setPixmap(reportPicture(Picture1->width()));
    // Presses on the picture go through to the frame beneath it.
    Picture1->setAttribute(Qt::WA_TransparentForMouseEvents);

    picRuler = new QLabel(XPFrame1);
    picRuler->setObjectName(QStringLiteral("picRuler"));
    picRuler->setAccessibleName(QStringLiteral("Ruler"));
    picRuler->setGeometry(twips(120, 780, 9240, 300));
    picRuler->setPixmap(rulerPicture(picRuler->size()));

    TxtLaporan = new QPlainTextEdit(XPFrame1);
    TxtLaporan->setObjectName(QStringLiteral("TxtLaporan"));
    TxtLaporan->setAccessibleName(QStringLiteral("Report"));
    TxtLaporan->setGeometry(twips(120, 1080, 9240, 5400));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    TxtLaporan->setFont(tahoma);
    QPalette blackOnWhite = TxtLaporan->palette();
    blackOnWhite.setColor(QPalette::Base, Qt::white);
    blackOnWhite.setColor(QPalette::Text, Qt::black);
    TxtLaporan->setPalette(blackOnWhite);
    // No wrapping and fixed scroll bars keep each report line on one row.
    TxtLaporan->setLineWrapMode(QPlainTextEdit::NoWrap);
    TxtLaporan->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TxtLaporan->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    keepMarksOnTheirSymbols(*TxtLaporan);

    connect(LblCetak, &controls::XPButton::Click, this, &FrmLaporan::LblCetak_Click);
    connect(LblSimpan, &controls::XPButton::Click, this, &FrmLaporan::LblSimpan_Click);
    connect(LblBuka, &controls::XPButton::Click, this, &FrmLaporan::LblBuka_Click);
    connect(LblTutup, &controls::XPButton::Click, this, &FrmLaporan::LblTutup_Click);

    // Runs last, after every control exists, because the load fills TxtLaporan.
    Form_Load();
}

QString FrmLaporan::text() const
{
    return textOf(*TxtLaporan->document());
}

void FrmLaporan::setText(const QString& text)
{
    showText(*TxtLaporan, text);
}

LoadedText FrmLaporan::loadFile(const QString& path, qsizetype limit, const QString& title)
{
    LoadedText loaded = loadTextFile(path, limit);
    // An unreadable file leaves the current text and encoding alone; the caller decides whether to
    // report it.
    if (loaded.status == LoadedText::Unreadable)
        return loaded;
    TxtLaporan->clear();
    // A file over the limit is reported here under the given title; the text box stays empty and
    // encoding_ keeps its earlier value.
    if (loaded.status == LoadedText::TooLarge) {
        platform::MsgBox(QStringLiteral("This file {") + path + QStringLiteral("} too large for open"),
                         platform::MsgButtons::Ok, platform::MsgIcon::Critical, title);
        return loaded;
    }
    setText(loaded.text);
    // Kept so that a save writes back in the encoding the text was read in.
    encoding_ = loaded.encoding;
    return loaded;
}

void FrmLaporan::Form_Load()
{
    const QString path = reportFilePath();
    // Failures of the load are handled by runGuarded in Drop mode, an unreadable file gets no
    // message here, and the file is removed afterwards in every case.
    platform::runGuarded([&] { loadFile(path, kReportLimit, platform::kApplicationTitle); },
                         platform::ErrorMode::Drop);
    QFile::remove(path);
}

void FrmLaporan::LblCetak_Click()
{
    platform::runGuarded([this] {
        QString error;
        // printReport fills error when it fails, and that text goes into the message.
        if (!printReport(text(), QDateTime::currentDateTime(), error))
            platform::MsgBox(QStringLiteral("Error : ") + error + QStringLiteral(", Please Check your printer ?"),
                             platform::MsgButtons::Ok, platform::MsgIcon::Critical, QStringLiteral("Print Error !!"));
    });
}

void FrmLaporan::LblSimpan_Click()
{
    platform::runGuarded([this] {
        const QString path =
            ShowSaveDialog(this, QStringLiteral("Text Files (*.txt)|*.txt"), QStringLiteral("Save"), QString(), QString());
        // Nothing is saved for an empty path.
        if (path.isEmpty())
            return;
        // Read once, so the text checked against the encoding is the same text that is written.
        const QString content = text();
        TextEncoding encoding = encoding_;
        // encoding is the last loaded or saved one; when it cannot hold the text, the user may
        // switch to the encoding from encodingThatHolds, and answering No saves nothing.
        if (!canEncode(content, encoding)) {
            // Typed characters the file's encoding has no bytes for.
            const TextEncoding wider = encodingThatHolds(content);
            const QString question = QStringLiteral("The text has characters that ") + encodingName(encoding) +
                                     QStringLiteral(", the encoding of the file it was read from, cannot hold.\n\n"
                                                    "Save it as ") +
                                     encodingName(wider) + QStringLiteral("?");
            if (platform::MsgBox(question, platform::MsgButtons::YesNo, platform::MsgIcon::Question,
                                 QStringLiteral("Save")) != platform::MsgAnswer::Yes)
                return;
            encoding = wider;
        }
        QString error;
        if (!saveTextFile(path, content, encoding, error)) {
            platform::MsgBox(QStringLiteral("The report could not be saved to {") + path + QStringLiteral("}: ") + error,
                             platform::MsgButtons::Ok, platform::MsgIcon::Critical, QStringLiteral("Error !!"));
            return;
        }
        // Only a successful save changes encoding_, so a refused or failed save keeps the earlier
        // one.
        encoding_ = encoding;
    });
}

void FrmLaporan::LblBuka_Click()
{
    platform::runGuarded([this] {
        const QString path = ShowOpenDialog(this, QStringLiteral("Text Files (*.txt)|*.txt|All files (*.*)|*.*"),
                                            QStringLiteral("Open"), QString());
        if (path.isEmpty())
            return;
        // Uses kOpenLimit rather than the report's kReportLimit; a too-large file is reported
        // inside loadFile, an unreadable one here with its error.
        const LoadedText loaded = loadFile(path, kOpenLimit, QStringLiteral("Error !!"));
        if (loaded.status == LoadedText::Unreadable)
            platform::MsgBox(QStringLiteral("The file {") + path + QStringLiteral("} could not be read: ") + loaded.error,
                             platform::MsgButtons::Ok, platform::MsgIcon::Critical, QStringLiteral("Error !!"));
    });
}

void FrmLaporan::LblTutup_Click()
{
    close();
}

void FrmLaporan::mousePressEvent(QMouseEvent* event)
{
    // Any button pressed on the background moves the window.
    ui::DragForm(this);
    // Passed on after the drag so the dialog's own press handling still runs.
    QDialog::mousePressEvent(event);
}

void showReportViewer(QWidget* owner)
{
    // A QPointer becomes null when the self-deleting dialog is freed, where a raw pointer would be
    // left dangling.
    QPointer<FrmLaporan> viewer = new FrmLaporan(owner);
    ui::runModal(*viewer);
}

}  // namespace orv::reports
