// The report viewer through its real controls: loading the report file under
// its limit and deleting it, the line rule, "&Open" and "&Save" answered by
// a file-dialog recorder (a file's bytes come back as they were read, in its
// own encoding; reading stops at the limit; an unreadable file keeps the
// text), "&Print" into a PDF file read back with pdftotext, and the print
// error message.

#include "controls/XPButton.h"
#include "reports/FrmLaporan.h"
#include "reports/ReportPrinter.h"
#include "reports/ReportWriter.h"
#include "support/FileDialogRecorder.h"
#include "support/Files.h"
#include "support/Gui.h"
#include "support/MessageRecorder.h"
#include "support/PrinterRecorder.h"
#include "support/TempHome.h"
#include "support/TextFit.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace orv;
using reports::FrmLaporan;

namespace {

// count characters of lines of 'x' ended by CR LF (the last line may be
// shorter); the loaded text is exactly as long.
QByteArray textOfLength(int count)
{
    QByteArray text;
    // Each pass adds a 100-byte line of 98 'x' and CR LF, but only while a whole line still fits
    // below count.
    while (text.size() + 100 <= count)
        text += QByteArray(98, 'x') + "\r\n";
    // Whatever is left after the full lines becomes one short final line. For count 250 that is
    // two full lines (200 bytes) and a rest of 50, written as 48 'y' and CR LF. For count 201 the
    // rest of 1 is a lone 'z'.
    if (const int rest = count - int(text.size()); rest > 0)
        text += QByteArray(rest >= 2 ? rest - 2 : 0, 'y') + (rest >= 2 ? "\r\n" : "z");
    return text;
}

// The PDF's text, one entry per line, without empty lines; page breaks are
// counted in pages.
QStringList pdfLines(const QString& pdf, int* pages = nullptr)
{
    QProcess process;
    // "-layout" keeps each printed line on one output line, and "-" sends the text to standard
    // output instead of a file.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // A missing tool, a run longer than 60 s or a non-zero exit gives an empty list.
    // printsTheTextInOrder reports that as "nothing printed".
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    // pdftotext ends every page with a form feed, so the number of form feeds is the page count.
    if (pages)
        *pages = int(text.count(u'\f'));
    QStringList lines;
    // Splitting on form feeds as well as line feeds keeps a page's first line apart from the form
    // feed in front of it. Trimming removes the padding that -layout adds.
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\n\f]"))))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines;
}

// The bytes this process has read so far (rchar of /proc/self/io).
qint64 bytesReadSoFar()
{
    // Without /proc this returns -1, and readingStopsAtTheLimit rejects that before it measures
    // anything.
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// Writes each UTF-16 code unit as two bytes, low byte first when littleEndian is set, with no byte
// order mark; callers put the mark in front. For example, 'G' (U+0047) gives 47 00 in little
// endian and 00 47 in big endian.
QByteArray utf16(const QString& text, bool littleEndian)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const char low = char(c.unicode() & 0xFF);
        const char high = char(c.unicode() >> 8);
        bytes += littleEndian ? QByteArray{&low, 1} + QByteArray{&high, 1} : QByteArray{&high, 1} + QByteArray{&low, 1};
    }
    return bytes;
}

// Types text into widget key by key, letters beyond ASCII included.
void type(QWidget* widget, const QString& text)
{
    // Each character goes as a click that carries only its text and no key code, so letters beyond
    // ASCII reach the edit as typed text.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

}  // namespace

// Each test builds its own temporary home, message recorder and file-dialog recorder in init. Most
// tests open a viewer on a report file written there first. Dialogs and message boxes never
// appear: the recorders log each request and hand back the answers queued for them.
class TestReportViewer : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void windowLayout();
    void loadsTheReportUnderItsLimit_data();
    void loadsTheReportUnderItsLimit();
    void lineRule_data();
    void lineRule();
    void missingReportOpensEmpty();
    void openLoadsAnotherFile_data();
    void openLoadsAnotherFile();
    void cancelledDialogsChangeNothing_data();
    void cancelledDialogsChangeNothing();
    void saveWritesTheTextAndOneLineBreak_data();
    void saveWritesTheTextAndOneLineBreak();
    void saveFailureIsShown();
    void openThenSaveKeepsTheBytes_data();
    void openThenSaveKeepsTheBytes();
    void typingNextToASymbol_data();
    void typingNextToASymbol();
    void textTheEncodingCannotHold_data();
    void textTheEncodingCannotHold();
    void readingStopsAtTheLimit_data();
    void readingStopsAtTheLimit();
    void unreadableFileKeepsTheText_data();
    void unreadableFileKeepsTheText();
    void printsTheTextInOrder_data();
    void printsTheTextInOrder();
    void printErrorsAreShown_data();
    void printErrorsAreShown();
    void closeDestroysTheViewer();

private:
    // Writes the report file, then opens the viewer on it.
    void openViewer(const QByteArray& report);
    // "&Open" of path, then "&Save" to saved.
    void openAndSave(const QString& path, const QString& saved);

    // The temporary home. The report file lives under it (program/temp.tmp), and so do all the
    // files the tests open and save.
    std::unique_ptr<test::TempHome> home_;
    // Logs each message box the viewer asks for, and returns the queued answers to the questions.
    std::unique_ptr<test::MessageRecorder> messages_;
    // Logs each file dialog request. Each dialog takes the next queued path as the user's choice.
    std::unique_ptr<test::FileDialogRecorder> dialogs_;
    // A guarded pointer: it turns null once the viewer is deleted, which closeDestroysTheViewer
    // waits for. That also makes the delete in cleanup harmless after a close.
    QPointer<FrmLaporan> viewer_;
};

void TestReportViewer::init()
{
    home_ = std::make_unique<test::TempHome>();
    // If the home cannot be set up, QVERIFY ends init and the test function does not run.
    QVERIFY(home_->ok());
    messages_ = std::make_unique<test::MessageRecorder>();
    dialogs_ = std::make_unique<test::FileDialogRecorder>();
}

void TestReportViewer::cleanup()
{
    // The viewer goes first, so it never outlives the recorders or the home it uses. Deleting a
    // null pointer does nothing, which covers tests that never opened a viewer.
    delete viewer_.data();
    dialogs_.reset();
    messages_.reset();
    home_.reset();
}

void TestReportViewer::openViewer(const QByteArray& report)
{
    // The file must exist before the viewer is built, because construction is what loads the
    // report and then deletes it.
    QVERIFY(test::writeFile(reports::reportFilePath(), report));
    viewer_ = new FrmLaporan;
    QVERIFY(test::showActive(viewer_));
}

void TestReportViewer::windowLayout()
{
    openViewer("report\r\n");
    QCOMPARE(viewer_->windowTitle(), QStringLiteral("Orvintale Uninstaller - Report"));
    // The window has no close box. "&Close" is the only way out.
    QVERIFY(!(viewer_->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(viewer_->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // The buttons from left to right, above the ruler, above the text box.
    QStringList captions;
    // Starting at -1 lets the first button pass at any x, and the strict comparison below then
    // proves the left-to-right order.
    int left = -1;
    for (controls::XPButton* button : {test::control<orv::controls::XPButton>(*viewer_, "LblCetak"),
                                       test::control<orv::controls::XPButton>(*viewer_, "LblSimpan"),
                                       test::control<orv::controls::XPButton>(*viewer_, "LblBuka"),
                                       test::control<orv::controls::XPButton>(*viewer_, "LblTutup")}) {
        QVERIFY(button->x() > left);
        left = button->x();
        captions << button->caption();
        QVERIFY(button->geometry().bottom() < test::control<QLabel>(*viewer_, "picRuler")->y());
    }
    QCOMPARE(captions, (QStringList{"&Print", "&Save", "&Open", "&Close"}));
    QVERIFY(test::control<QLabel>(*viewer_, "picRuler")->geometry().bottom() <
            test::control<QPlainTextEdit>(*viewer_, "TxtLaporan")->y());
    // Picture1 lies wholly to the right of the last button.
    QVERIFY(test::control<QLabel>(*viewer_, "Picture1")->x() >
            test::control<orv::controls::XPButton>(*viewer_, "LblTutup")->geometry().right());
    QCOMPARE(test::control<QPlainTextEdit>(*viewer_, "TxtLaporan")->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(test::control<QPlainTextEdit>(*viewer_, "TxtLaporan")->font().pointSizeF(), 8.25);
    QVERIFY(!test::control<QPlainTextEdit>(*viewer_, "TxtLaporan")->isReadOnly());
    QCOMPARE(test::control<QPlainTextEdit>(*viewer_, "TxtLaporan")->lineWrapMode(), QPlainTextEdit::NoWrap);
    // Every caption and label must fit inside its control at the chosen font.
    QCOMPARE(test::textsThatDoNotFit(viewer_), QStringList());
}

void TestReportViewer::loadsTheReportUnderItsLimit_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("shown");
    // The limit sits between these two rows: 499999 bytes load, 500000 do not. The cases on each
    // side check both outcomes.
    QTest::newRow("small") << 120 << true;
    QTest::newRow("499999") << 499999 << true;
    QTest::newRow("500000") << 500000 << false;
    QTest::newRow("far larger") << 3000000 << false;
}

void TestReportViewer::loadsTheReportUnderItsLimit()
{
    QFETCH(int, size);
    QFETCH(bool, shown);
    const QByteArray report = textOfLength(size);
    // Checks the helper first, so a wrong size can't hide behind a passing load test.
    QCOMPARE(report.size(), size);
    openViewer(report);

    // The report file is deleted whether it was shown or refused as too large.
    QVERIFY(!QFileInfo::exists(reports::reportFilePath()));  // deleted once loaded
    if (shown) {
        QCOMPARE(viewer_->text().size(), size);
        // The text is pure ASCII with CR LF ends, so it loads byte for byte and Latin-1 decoding
        // gives the same string.
        QCOMPARE(viewer_->text(), QString::fromLatin1(report));
        QVERIFY(messages_->requests.isEmpty());
    } else {
        QVERIFY(viewer_->text().isEmpty());
        QCOMPARE(messages_->requests.size(), 1);
        const platform::MessageRequest& shownMessage = messages_->requests.first();
        // The message names the report's own path in braces. Its title is the program name, unlike
        // the "Error !!" title of the same message from "&Open".
        QCOMPARE(shownMessage.text, "This file {" + home_->filePath("program/temp.tmp") + "} too large for open");
        QCOMPARE(shownMessage.icon, platform::MsgIcon::Critical);
        QCOMPARE(shownMessage.buttons, platform::MsgButtons::Ok);
        QCOMPARE(shownMessage.title, QStringLiteral("Orvintale Uninstaller"));
    }
}

void TestReportViewer::lineRule_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("text");
    // Blocks of the text box: "one\r\ntwo\r\n" shows as "one", "two" and an empty last block, so
    // 3.
    QTest::addColumn<int>("shownLines");  // lines of the text box, the empty last one included
    QTest::newRow("CR LF") << QByteArray("one\r\ntwo\r\n") << "one\r\ntwo\r\n" << 3;
    QTest::newRow("CR only") << QByteArray("one\rtwo\r") << "one\r\ntwo\r\n" << 3;
    // A lone LF ends no line. Both LFs stay inside the single line, and the missing final break
    // adds CR LF: one block plus the empty last one makes 2.
    QTest::newRow("LF only: one long line") << QByteArray("one\ntwo\n") << "one\ntwo\n\r\n" << 2;
    // Text without a final line break gets a CR LF added, so the loaded text always ends with a
    // line end unless it is empty.
    QTest::newRow("no line break at the end") << QByteArray("one\r\ntwo") << "one\r\ntwo\r\n" << 3;
    QTest::newRow("empty lines") << QByteArray("\r\n\r\r\nend\r\n") << "\r\n\r\n\r\nend\r\n" << 5;
    // The lone CR ends its own (empty) line before the CR LF ends the next. "a", "", "b" and the
    // empty last block make 4.
    QTest::newRow("CR before CR LF") << QByteArray("a\r\r\nb") << "a\r\n\r\nb\r\n" << 4;
    // An empty file stays empty: no CR LF is added, and the box has its one empty block.
    QTest::newRow("empty file") << QByteArray() << "" << 1;
    // Valid UTF-8 is decoded, so the two 2-byte sequences become the two letters.
    QTest::newRow("UTF-8") << QByteArray("gr\xc3\xbc\xc3\x9f\r\n") << QStringLiteral("gr\u00fc\u00df\r\n") << 2;
}

void TestReportViewer::lineRule()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, text);
    QFETCH(int, shownLines);
    openViewer(file);
    QCOMPARE(viewer_->text(), text);
    QCOMPARE(test::control<QPlainTextEdit>(*viewer_, "TxtLaporan")->document()->blockCount(), shownLines);
}

void TestReportViewer::missingReportOpensEmpty()
{
    // No report file is written. The viewer must open empty and show no message.
    QVERIFY(!QFileInfo::exists(reports::reportFilePath()));
    viewer_ = new FrmLaporan;
    QVERIFY(test::showActive(viewer_));
    QVERIFY(viewer_->text().isEmpty());
    QVERIFY(messages_->requests.isEmpty());
}

void TestReportViewer::openLoadsAnotherFile_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("shown");
    QTest::newRow("small") << 300 << true;
    // "&Open" has a much lower limit than the report: 29999 bytes load and 30000 are refused.
    QTest::newRow("29999") << 29999 << true;
    QTest::newRow("30000") << 30000 << false;
    QTest::newRow("40000") << 40000 << false;
}

void TestReportViewer::openLoadsAnotherFile()
{
    QFETCH(int, size);
    QFETCH(bool, shown);
    // A report is loaded first, so the test sees what happens to text already in the box.
    openViewer("the report\r\n");
    const QString other = home_->filePath("other file.txt");
    QVERIFY(test::writeFile(other, textOfLength(size)));
    dialogs_->answers.enqueue(other);

    test::click(test::control<orv::controls::XPButton>(*viewer_, "LblBuka"));

    QCOMPARE(dialogs_->requests.size(), 1);
    const platform::FileDialogRequest& request = dialogs_->requests.first();
    QCOMPARE(request.kind, platform::FileDialogKind::Open);
    QCOMPARE(request.owner, viewer_.data());
    QCOMPARE(request.title, QStringLiteral("Open"));
    QCOMPARE(request.initialFolder, QString());
    // The dialog flags are compared as a raw number.
    QCOMPARE(request.flags, 4100u);
    const QList<QPair<QString, QString>> filters = {{"Text Files (*.txt)", "*.txt"}, {"All files (*.*)", "*.*"}};
    QCOMPARE(request.filters, filters);

    if (shown) {
        QCOMPARE(viewer_->text(), QString::fromLatin1(textOfLength(size)));
        QVERIFY(messages_->requests.isEmpty());
    } else {
        // A refused file clears the box. The text that was there before is not kept, unlike the
        // unreadable-file case.
        QVERIFY(viewer_->text().isEmpty());  // the report is gone as well
        QCOMPARE(messages_->requests.size(), 1);
        const platform::MessageRequest& message = messages_->requests.first();
        QCOMPARE(message.text, "This file {" + other + "} too large for open");
        QCOMPARE(message.icon, platform::MsgIcon::Critical);
        QCOMPARE(message.title, QStringLiteral("Error !!"));
    }
}

void TestReportViewer::cancelledDialogsChangeNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("open") << "LblBuka";
    QTest::newRow("save") << "LblSimpan";
}

void TestReportViewer::cancelledDialogsChangeNothing()
{
    QFETCH(QString, button);
    openViewer("the report\r\n");
    // Typed text makes the check cover edits, not just the loaded report.
    QTest::keyClicks(test::control<QPlainTextEdit>(*viewer_, "TxtLaporan"), "typed ");
    const QString before = viewer_->text();
    // A listing of the home taken before the click proves that a cancelled Save creates no file.
    const QStringList files = QDir(home_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    // No answer is queued for the dialog. This is the cancelled case the test checks.
    test::click(test::child<controls::XPButton>(viewer_, button));

    QCOMPARE(dialogs_->requests.size(), 1);
    QCOMPARE(viewer_->text(), before);
    QCOMPARE(QDir(home_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), files);
    QVERIFY(messages_->requests.isEmpty());
}

void TestReportViewer::saveWritesTheTextAndOneLineBreak_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("saved");
    // Save writes the text followed by one more CR LF. The loaded text already ends in CR LF, so
    // the file ends with two.
    QTest::newRow("as loaded") << QByteArray("one\r\ntwo\r\n") << "" << QByteArray("one\r\ntwo\r\n\r\n");
    // Typing "three" at the end gives "one\r\ntwo\r\nthree". The one CR LF from Save then ends
    // that last line.
    QTest::newRow("typed at the end") << QByteArray("one\r\ntwo\r\n") << "three"
                                      << QByteArray("one\r\ntwo\r\nthree\r\n");
    // The lone LF stays in the first line. Loading added CR LF after "two", and Save adds another.
    QTest::newRow("LF kept inside its line") << QByteArray("one\ntwo") << ""
                                             << QByteArray("one\ntwo\r\n\r\n");
    // A file read as UTF-8 is saved as UTF-8, so the typed é comes out as the two bytes C3 A9.
    QTest::newRow("UTF-8") << QByteArray("gr\xc3\xbc\xc3\x9f\r\n") << "\u00e9"
                           << QByteArray("gr\xc3\xbc\xc3\x9f\r\n\xc3\xa9\r\n");
}

void TestReportViewer::saveWritesTheTextAndOneLineBreak()
{
    QFETCH(QByteArray, report);
    QFETCH(QString, typed);
    QFETCH(QByteArray, saved);
    openViewer(report);
    // The cursor starts at the top, so it must move to the end before typing appends.
    test::control<QPlainTextEdit>(*viewer_, "TxtLaporan")->moveCursor(QTextCursor::End);
    type(test::control<QPlainTextEdit>(*viewer_, "TxtLaporan"), typed);
    const QString path = home_->filePath("saved report.txt");
    // The older file is longer than any expected result, so a save that overwrote without
    // truncating would leave its tail behind.
    QVERIFY(test::writeFile(path, "an older file, longer than the report is"));
    dialogs_->answers.enqueue(path);

    test::click(test::control<orv::controls::XPButton>(*viewer_, "LblSimpan"));

    QCOMPARE(dialogs_->requests.size(), 1);
    const platform::FileDialogRequest& request = dialogs_->requests.first();
    QCOMPARE(request.kind, platform::FileDialogKind::Save);
    QCOMPARE(request.owner, viewer_.data());
    QCOMPARE(request.title, QStringLiteral("Save"));
    QCOMPARE(request.initialFile, QString());
    QCOMPARE(request.initialFolder, QString());
    // The flags are again compared as a raw number. They differ from Open's.
    QCOMPARE(request.flags, 8198u);
    QCOMPARE(request.defaultExtension, QStringLiteral("txt"));
    QCOMPARE(request.filters, (QList<QPair<QString, QString>>{{"Text Files (*.txt)", "*.txt"}}));
    QCOMPARE(test::readFile(path), saved);
    QVERIFY(messages_->requests.isEmpty());
}

void TestReportViewer::saveFailureIsShown()
{
    openViewer("the report\r\n");
    // The folder does not exist, so the file cannot be created.
    const QString path = home_->filePath("no such folder/report.txt");
    dialogs_->answers.enqueue(path);
    test::click(test::control<orv::controls::XPButton>(*viewer_, "LblSimpan"));
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(messages_->requests.size(), 1);
    const platform::MessageRequest& message = messages_->requests.first();
    // Only the prefix is fixed. The reason after the colon comes from the failed write.
    QVERIFY2(message.text.startsWith("The report could not be saved to {" + path + "}: "), qPrintable(message.text));
    QCOMPARE(message.icon, platform::MsgIcon::Critical);
    QCOMPARE(message.title, QStringLiteral("Error !!"));
    // A failed save leaves the box as it was.
    QCOMPARE(viewer_->text(), QStringLiteral("the report\r\n"));
}

void TestReportViewer::openAndSave(const QString& path, const QString& saved)
{
    // Each answer is queued just before the click that uses it, so the Open dialog gets path and
    // the Save dialog gets saved.
    dialogs_->answers.enqueue(path);
    test::click(test::control<orv::controls::XPButton>(*viewer_, "LblBuka"));
    dialogs_->answers.enqueue(saved);
    test::click(test::control<orv::controls::XPButton>(*viewer_, "LblSimpan"));
}

void TestReportViewer::openThenSaveKeepsTheBytes_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("text");     // as the viewer holds it
    QTest::addColumn<QByteArray>("saved");  // the file and the CR LF that Save adds
    const QString umlauts = QStringLiteral("Gr\u00f6\u00dfe\r\n");
    // Bytes that are not valid UTF-8 are read as Latin-1, and Save writes them back in Latin-1.
    // The file's own CR LF plus Save's gives two at the end.
    QTest::newRow("Latin-1") << QByteArray("Gr\xf6\xdf" "e\r\n") << umlauts
                             << QByteArray("Gr\xf6\xdf" "e\r\n\r\n");
    // Bytes 80–9F map straight to U+0080–U+009F, FF to U+00FF, and the lone LF stays a lone LF.
    QTest::newRow("8-bit with a lone LF and bytes 80-9F")
        << QByteArray("\x93q\x94\n\x80 \xff\r\n") << QStringLiteral("\u0093q\u0094\n\u0080 \u00ff\r\n")
        << QByteArray("\x93q\x94\n\x80 \xff\r\n\r\n");
    // UTF-8 without a mark is recognised and saved as UTF-8.
    QTest::newRow("UTF-8") << QByteArray("Gr\xc3\xb6\xc3\x9f" "e\r\n") << umlauts
                           << QByteArray("Gr\xc3\xb6\xc3\x9f" "e\r\n\r\n");
    // The UTF-8 mark is not part of the text, but Save writes it back in front.
    QTest::newRow("UTF-8 with its mark") << QByteArray("\xef\xbb\xbfGr\xc3\xb6\xc3\x9f" "e\r\n") << umlauts
                                         << QByteArray("\xef\xbb\xbfGr\xc3\xb6\xc3\x9f" "e\r\n\r\n");
    // With a UTF-16 mark, the whole file, Save's CR LF included, goes back in UTF-16 of the same
    // byte order, behind the same mark.
    QTest::newRow("UTF-16LE with its mark") << "\xff\xfe" + utf16(umlauts, true) << umlauts
                                            << "\xff\xfe" + utf16(umlauts + "\r\n", true);
    QTest::newRow("UTF-16BE with its mark") << "\xfe\xff" + utf16(umlauts, false) << umlauts
                                            << "\xfe\xff" + utf16(umlauts + "\r\n", false);
    // The mark is followed by 3 bytes. An odd count can't be UTF-16, so all five bytes are read as
    // Latin-1 and the mark shows as ÿþ. The text gets a CR LF because the file has no final break,
    // and Save adds one more.
    QTest::newRow("a UTF-16 mark, then an odd count: 8-bit") << QByteArray("\xff\xfe" "abc")
                                                             << QStringLiteral("\u00ff\u00fe" "abc\r\n")
                                                             << QByteArray("\xff\xfe" "abc\r\n\r\n");
    // A lead byte with no follow-up byte is not valid UTF-8, so the file falls back to Latin-1.
    QTest::newRow("UTF-8 cut short at the end: 8-bit") << QByteArray("ok \xc3") << QStringLiteral("ok \u00c3\r\n")
                                                       << QByteArray("ok \xc3\r\n\r\n");
    // The file's own line feed symbol, line and paragraph separators and the
    // characters a text box takes as block ends stay what they are; the lone
    // LF stays a lone LF.
    const QByteArray symbols("a\xe2\x90\x8a" "b\nc\xe2\x80\xa8" "d\xe2\x80\xa9" "e\xef\xb7\x90\xef\xb7\x91\xc2\xb6\r\n");
    // The file already ends with CR LF, so the saved bytes are the file plus Save's single CR LF.
    QTest::newRow("symbols and separators of the file")
        << symbols << QStringLiteral("a\u240Ab\nc\u2028d\u2029e\uFDD0\uFDD1\u00b6\r\n") << symbols + "\r\n";
}

void TestReportViewer::openThenSaveKeepsTheBytes()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, text);
    QFETCH(QByteArray, saved);
    // A report is loaded first, so "&Open" must replace the text, not add to it.
    openViewer("the report\r\n");
    const QString path = home_->filePath("opened.txt");
    QVERIFY(test::writeFile(path, file));
    const QString target = home_->filePath("saved.txt");

    openAndSave(path, target);

    QCOMPARE(viewer_->text(), text);
    // Comparing hex dumps makes a failure show which bytes differ.
    QCOMPARE(test::readFile(target).toHex(' '), saved.toHex(' '));
    QVERIFY(messages_->requests.isEmpty());
}

void TestReportViewer::typingNextToASymbol_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("saved");
    // The file "a\nb": the box shows a, the line feed symbol, b; typing
    // goes right after the symbol.
    QTest::newRow("letters") << "xy" << QByteArray("a\nxyb\r\n\r\n");
    // Typed ␊ and ¶ stay those characters and are saved as their UTF-8 bytes. Only the file's own
    // lone LF goes back as the byte 0A.
    QTest::newRow("the same symbols, typed") << "\u240A\u00b6"
                                             << QByteArray("a\n\xe2\x90\x8a\xc2\xb6" "b\r\n\r\n");
    // Shift+Enter in a QPlainTextEdit inserts U+2028. It is saved as a real line end, CR LF, right
    // after the file's lone LF.
    QTest::newRow("Shift+Enter: a line break") << "\u2028" << QByteArray("a\n\r\nb\r\n\r\n");
}

void TestReportViewer::typingNextToASymbol()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, saved);
    openViewer("the report\r\n");
    const QString path = home_->filePath("lf.txt");
    QVERIFY(test::writeFile(path, "a\nb"));
    dialogs_->answers.enqueue(path);
    test::click(test::control<orv::controls::XPButton>(*viewer_, "LblBuka"));
    // The box shows the lone LF as ␊ within one block. The trailing "\n" is the break before the
    // empty last block that comes from the added CR LF.
    QCOMPARE(test::control<QPlainTextEdit>(*viewer_, "TxtLaporan")->toPlainText(), QStringLiteral("a\u240Ab\n"));
    QTextCursor cursor = test::control<QPlainTextEdit>(*viewer_, "TxtLaporan")->textCursor();
    // Position 2 is after "a" (0) and the symbol (1).
    cursor.setPosition(2);
    test::control<QPlainTextEdit>(*viewer_, "TxtLaporan")->setTextCursor(cursor);
    if (typed == QStringLiteral("\u2028"))
        QTest::keyClick(test::control<QPlainTextEdit>(*viewer_, "TxtLaporan"), Qt::Key_Return, Qt::ShiftModifier);
    else
        type(test::control<QPlainTextEdit>(*viewer_, "TxtLaporan"), typed);
    const QString target = home_->filePath("saved.txt");
    dialogs_->answers.enqueue(target);
    test::click(test::control<orv::controls::XPButton>(*viewer_, "LblSimpan"));
    QCOMPARE(test::readFile(target).toHex(' '), saved.toHex(' '));
}

void TestReportViewer::textTheEncodingCannotHold_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QByteArray>("saved");
    // Yes: the whole text is written as UTF-8, the ö and ß read from Latin-1 included.
    QTest::newRow("Yes: saved as UTF-8") << int(platform::MsgAnswer::Yes)
                                         << QByteArray("Gr\xc3\xb6\xc3\x9f" "e \xe2\x82\xac\r\n\r\n");
    // No: the target keeps its old content.
    QTest::newRow("No: nothing saved") << int(platform::MsgAnswer::No) << QByteArray("older");
}

void TestReportViewer::textTheEncodingCannotHold()
{
    QFETCH(int, answer);
    QFETCH(QByteArray, saved);
    openViewer("the report\r\n");
    const QString path = home_->filePath("latin1.txt");
    // Latin-1 bytes, so the text is held as Latin-1 and Save would write Latin-1.
    QVERIFY(test::writeFile(path, "Gr\xf6\xdf" "e\r\n"));
    dialogs_->answers.enqueue(path);
    test::click(test::control<orv::controls::XPButton>(*viewer_, "LblBuka"));
    QTextCursor cursor = test::control<QPlainTextEdit>(*viewer_, "TxtLaporan")->textCursor();
    // Position 5 is the end of "Große" (G, r, ö, ß, e), just before its CR LF.
    cursor.setPosition(5);
    test::control<QPlainTextEdit>(*viewer_, "TxtLaporan")->setTextCursor(cursor);
    type(test::control<QPlainTextEdit>(*viewer_, "TxtLaporan"),
         QStringLiteral(" \u20ac"));  // the euro sign is not Latin-1
    const QString target = home_->filePath("saved.txt");
    QVERIFY(test::writeFile(target, "older"));
    // The question's answer is queued before the click. The dialog answer follows.
    messages_->answers.enqueue(platform::MsgAnswer(answer));
    dialogs_->answers.enqueue(target);

    test::click(test::control<orv::controls::XPButton>(*viewer_, "LblSimpan"));

    // The question is the only message. Neither answer produces a second one.
    QCOMPARE(messages_->requests.size(), 1);
    const platform::MessageRequest& question = messages_->requests.first();
    // Only the two encoding names are checked, not the wording.
    QVERIFY2(question.text.contains(QStringLiteral("Latin-1")) && question.text.contains(QStringLiteral("UTF-8")),
             qPrintable(question.text));
    QCOMPARE(question.buttons, platform::MsgButtons::YesNo);
    QCOMPARE(question.icon, platform::MsgIcon::Question);
    QCOMPARE(test::readFile(target), saved);
}

void TestReportViewer::readingStopsAtTheLimit_data()
{
    // True loads the huge file as the report when the viewer is built. False loads it through
    // "&Open".
    QTest::addColumn<bool>("report");  // else "&Open"
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("Open, LF line ends") << false << QByteArray("0123456789abcdef\n");
    QTest::newRow("Open, no line end at all") << false << QByteArray("0123456789abcdef");
    // A line starting with NUL gets the UTF-16LE mark in front of the whole file (see
    // readingStopsAtTheLimit).
    QTest::newRow("Open, UTF-16LE with LF line ends") << false << QByteArray("\0\n", 2);
    QTest::newRow("report, LF line ends") << true << QByteArray("0123456789abcdef\n");
}

void TestReportViewer::readingStopsAtTheLimit()
{
    QFETCH(bool, report);
    QFETCH(QByteArray, line);
    // 40 MB, far beyond either limit.
    constexpr qint64 kSize = 40 * 1024 * 1024;
    // Only the UTF-16 row starts with a NUL byte. That row alone gets the mark.
    QByteArray bytes = line.startsWith('\0') ? QByteArray("\xff\xfe") : QByteArray();
    // The line is repeated to about 40 MB. For the 17-byte line that is 40 MiB / 17 copies.
    bytes += line.repeated(int(kSize / line.size()));
    const QString path = report ? reports::reportFilePath() : home_->filePath("huge.txt");
    QVERIFY(test::writeFile(path, bytes));
    // The 40 MB buffer is freed before measuring.
    bytes.clear();
    // The Open cases still need a small ordinary report, so that construction has something to
    // load before "&Open" is clicked.
    if (!report)
        QVERIFY(test::writeFile(reports::reportFilePath(), "a report\r\n"));

    // rchar counts every read of the process, so only the difference across construction and the
    // click matters.
    const qint64 before = bytesReadSoFar();
    QVERIFY(before >= 0);
    viewer_ = new FrmLaporan;
    QVERIFY(test::showActive(viewer_));
    if (!report) {
        dialogs_->answers.enqueue(path);
        test::click(test::control<orv::controls::XPButton>(*viewer_, "LblBuka"));
    }
    const qint64 read = bytesReadSoFar() - before;

    // Staying under 2 MB proves the viewer stops reading near its limit instead of reading all 40
    // MB and refusing afterwards.
    QVERIFY2(read < 2 * 1024 * 1024, qPrintable(QStringLiteral("%1 bytes read").arg(read)));
    // In the Open cases the earlier report is cleared too, as in openLoadsAnotherFile.
    QVERIFY(viewer_->text().isEmpty());
    QCOMPARE(messages_->requests.size(), 1);
    QCOMPARE(messages_->requests.first().text, "This file {" + path + "} too large for open");
}

// A file the open dialog offers (it exists) whose reading fails, for
// anyone, root included: the process's own memory file.
void TestReportViewer::unreadableFileKeepsTheText_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("reading fails") << "/proc/self/mem";
}

void TestReportViewer::unreadableFileKeepsTheText()
{
    QFETCH(QString, name);
    openViewer("the report\r\n");
    test::control<QPlainTextEdit>(*viewer_, "TxtLaporan")->moveCursor(QTextCursor::End);
    type(test::control<QPlainTextEdit>(*viewer_, "TxtLaporan"), QStringLiteral("edited"));
    const QString before = viewer_->text();
    // The path is absolute and lies outside the temporary home.
    const QString path = name;
    dialogs_->answers.enqueue(path);

    test::click(test::control<orv::controls::XPButton>(*viewer_, "LblBuka"));

    // An unreadable file leaves the edited text in place, unlike a too-large file, which empties
    // the box.
    QCOMPARE(viewer_->text(), before);
    QCOMPARE(messages_->requests.size(), 1);
    const platform::MessageRequest& message = messages_->requests.first();
    // A reason must follow the colon. A bare prefix would fail.
    QVERIFY2(message.text.startsWith("The file {" + path + "} could not be read: ") &&
                 message.text.size() > ("The file {" + path + "} could not be read: ").size(),
             qPrintable(message.text));
    QCOMPARE(message.icon, platform::MsgIcon::Critical);
    QCOMPARE(message.buttons, platform::MsgButtons::Ok);
    QCOMPARE(message.title, QStringLiteral("Error !!"));
}

void TestReportViewer::printsTheTextInOrder_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("severalPages");
    // 12 short lines fit on one page. 400 need several.
    QTest::newRow("one page") << 12 << false;
    QTest::newRow("several pages") << 400 << true;
}

void TestReportViewer::printsTheTextInOrder()
{
    QFETCH(int, lines);
    QFETCH(bool, severalPages);
    // A missing tool fails the test instead of skipping it, so the print check can't pass
    // silently.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QFAIL("pdftotext is missing: scripts/install-deps.sh installs poppler-utils");
    QByteArray report;
    QStringList expected;
    for (int i = 1; i <= lines; ++i) {
        // Numbered lines make a drop, repeat or swap show up in the comparison.
        const QByteArray line = "Report line " + QByteArray::number(i) + " of " + QByteArray::number(lines);
        report += line + "\r\n";
        expected << QString::fromLatin1(line);
    }
    openViewer(report);
    test::control<QPlainTextEdit>(*viewer_, "TxtLaporan")->moveCursor(QTextCursor::End);
    // Text typed into the box must be printed too, so printing uses the box's current text, not
    // the loaded report.
    QTest::keyClicks(test::control<QPlainTextEdit>(*viewer_, "TxtLaporan"), "Typed before printing");
    expected << QStringLiteral("Typed before printing");
    const QString pdf = home_->filePath("printed.pdf");
    // The recorder directs the print job into the PDF file and logs the document names.
    test::PrinterRecorder printer(pdf);

    // The printed date line may fall on either side of a second boundary, so it is bracketed by
    // two readings of the clock.
    const QDateTime before = QDateTime::currentDateTime();
    test::click(test::control<orv::controls::XPButton>(*viewer_, "LblCetak"));
    const QDateTime after = QDateTime::currentDateTime();

    QVERIFY(messages_->requests.isEmpty());
    QCOMPARE(printer->documents, QStringList{reports::kPrintDocumentName});
    int pages = 0;
    const QStringList printed = pdfLines(pdf, &pages);
    QVERIFY2(!printed.isEmpty(), "nothing printed");
    // The first printed line is the general date, before any text.
    QVERIFY2(printed.first() == reports::generalDate(before) || printed.first() == reports::generalDate(after),
             qPrintable(printed.first()));
    // pdfLines drops empty lines, so the empty last block prints nothing that needs matching.
    QCOMPARE(printed.mid(1), expected);
    QCOMPARE(pages > 1, severalPages);
}

void TestReportViewer::printErrorsAreShown_data()
{
    QTest::addColumn<QString>("refuse");
    QTest::addColumn<QString>("pdfName");
    QTest::addColumn<QString>("description");
    // The printer refuses with this description, and the message repeats it.
    QTest::newRow("no default printer") << "No default printer is set up" << "printed.pdf"
                                        << "No default printer is set up";
    // Nothing is refused, but the PDF's folder is missing, so the document cannot start.
    QTest::newRow("printer cannot start the document") << "" << "missing folder/printed.pdf"
                                                       << "could not start the document";
}

void TestReportViewer::printErrorsAreShown()
{
    QFETCH(QString, refuse);
    QFETCH(QString, pdfName);
    QFETCH(QString, description);
    openViewer("the report\r\n");
    test::PrinterRecorder printer(home_->filePath(pdfName));
    printer->refuseWith = refuse;

    test::click(test::control<orv::controls::XPButton>(*viewer_, "LblCetak"));

    // A failed print leaves no PDF behind.
    QVERIFY(!QFileInfo::exists(home_->filePath(pdfName)));
    QCOMPARE(messages_->requests.size(), 1);
    const platform::MessageRequest& message = messages_->requests.first();
    QVERIFY2(message.text.startsWith(QStringLiteral("Error : ")), qPrintable(message.text));
    QVERIFY2(message.text.contains(description), qPrintable(message.text));
    QVERIFY2(message.text.endsWith(QStringLiteral(", Please Check your printer ?")), qPrintable(message.text));
    QCOMPARE(message.icon, platform::MsgIcon::Critical);
    QCOMPARE(message.buttons, platform::MsgButtons::Ok);
    QCOMPARE(message.title, QStringLiteral("Print Error !!"));
    QCOMPARE(viewer_->text(), QStringLiteral("the report\r\n"));
}

void TestReportViewer::closeDestroysTheViewer()
{
    openViewer("the report\r\n");
    test::click(test::control<orv::controls::XPButton>(*viewer_, "LblTutup"));
    // The viewer may already be deleted, or only hidden with its deletion still pending.
    QVERIFY(!viewer_ || !viewer_->isVisible());
    // This runs the pending deleteLater, after which the guarded pointer must turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY(viewer_.isNull());
}

QTEST_MAIN(TestReportViewer)
#include "tst_report_viewer.moc"
