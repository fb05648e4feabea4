#pragma once
// The report viewer: shows the report that a writer has just put in the
// report file (which it deletes once loaded), and lets the user print the
// text, save it under a name of their choosing, or open another text file in
// its place. The text box is editable; printing and saving use its current
// text. Saving writes the encoding of the file last loaded.

#include "reports/ReportText.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;

namespace orv::controls {
class XPButton;
class XPFrame;
}

namespace orv::reports {

class FrmLaporan : public QDialog {
    Q_OBJECT
public:
    // Creating the window loads it: the report file is read (limit 500000
    // characters) and deleted.
    explicit FrmLaporan(QWidget* owner = nullptr);

    // The viewer's text (TxtLaporan's, with CR LF line breaks), and setting it.
    QString text() const;
    void setText(const QString& text);

    void Form_Load();
    void LblCetak_Click();
    void LblSimpan_Click();
    void LblBuka_Click();
    void LblTutup_Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Controls; tests reach them by their object names.
    controls::XPFrame* XPFrame1 = nullptr;
    controls::XPButton* LblCetak = nullptr;   // "&Print"
    controls::XPButton* LblSimpan = nullptr;  // "&Save"
    controls::XPButton* LblBuka = nullptr;    // "&Open"
    controls::XPButton* LblTutup = nullptr;   // "&Close"
    QLabel* Picture1 = nullptr;
    QLabel* picRuler = nullptr;
    QPlainTextEdit* TxtLaporan = nullptr;

    // Loads path into the text box under limit; on reaching it shows the
    // limit message with title and leaves the box empty. A file that cannot
    // be read changes nothing; the result says why.
    LoadedText loadFile(const QString& path, qsizetype limit, const QString& title);

    TextEncoding encoding_ = TextEncoding::Utf8;
};

// Shows a new viewer modally, owned by owner; returns when it is closed.
void showReportViewer(QWidget* owner);

}  // namespace orv::reports
