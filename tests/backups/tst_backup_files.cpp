// The backup rules without a window: which typed names make a backup file
// and which are refused, the automatic backup's file name, reading a file's
// text (encodings, line ends, the length limit), writing a backup in the
// export's format, the folder's list, and Save's messages and answers.

#include "backups/BackupFolder.h"
#include "backups/BackupSave.h"
#include "backups/BackupText.h"
#include "support/Files.h"
#include "support/MessageRecorder.h"
#include "support/UnwritableFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace orv;
using namespace orv::backups;

namespace {

// Copies the string's UTF-16 units as raw bytes, two per unit, with no byte order mark; the rows
// treat them as UTF-16LE.
QByteArray utf16le(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

}  // namespace

class TestBackupFiles : public QObject {
    Q_OBJECT
private slots:
    void acceptedNames_data();
    void acceptedNames();
    void refusedNames_data();
    void refusedNames();
    void removedEntryNames_data();
    void removedEntryNames();

    void decodesByByteOrderMark_data();
    void decodesByByteOrderMark();
    void readsLinesWithCrLf_data();
    void readsLinesWithCrLf();
    void limitStopsAfterTheLineThatReachesIt_data();
    void limitStopsAfterTheLineThatReachesIt();
    void filesReadInPiecesAsAWhole_data();
    void filesReadInPiecesAsAWhole();
    void contentKeepsTheRestOfACutFile();
    void encodesInTheExportFormat();

    void listsRegFilesAlphabetically();
    void saveReplacesWholeAndLeavesNoTemporaryFile();
    void failedSaveKeepsTheOldFile();

    void saveFlow_data();
    void saveFlow();
};

// Accepted names are lower-cased and get ".reg" appended even if they already end in ".REG"
// ("old.REG" gives "old.reg.reg"); a leading dot is allowed.
void TestBackupFiles::acceptedNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("lower case") << "MyApp" << "myapp.reg";
    QTest::newRow("spaces and dots") << "My App 2.0" << "my app 2.0.reg";
    QTest::newRow("non-ASCII") << QStringLiteral("Größe Ünïcode") << QStringLiteral("größe ünïcode.reg");
    QTest::newRow("ends in .REG") << "old.REG" << "old.reg.reg";
    QTest::newRow("hidden") << ".quiet" << ".quiet.reg";
    // 251 characters is the longest typed name, giving a 255-character file name.
    QTest::newRow("longest") << QString(251, u'a') << QString(251, u'a') + ".reg";
}

void TestBackupFiles::acceptedNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, fileName);
    const BackupName name = checkBackupName(typed);
    QVERIFY2(name.ok(), qPrintable(name.error));
    QCOMPARE(name.fileName, fileName);
}

// Each reason is a part of the refusal message.
void TestBackupFiles::refusedNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reason");  // a part of the message
    QTest::newRow("empty") << "" << "Type a name";
    QTest::newRow("blank") << "   " << "Type a name";
    QTest::newRow("slash") << "a/b" << "path separator (/)";
    QTest::newRow("escape the folder") << "../../outside" << "path separator";
    QTest::newRow("backslash") << "a\\b" << "path separator (\\)";
    // ".." is refused anywhere in the name, not only as the whole name.
    QTest::newRow("dot dot") << ".." << "\"..\"";
    QTest::newRow("dot dot inside") << "a..b" << "\"..\"";
    QTest::newRow("drive colon") << "c:backup" << "colon";
    QTest::newRow("star") << "*" << "wildcard (*)";
    QTest::newRow("question mark") << "app?" << "wildcard (?)";
    QTest::newRow("quote") << "a\"b" << "a file name may not hold";
    QTest::newRow("less than") << "a<b" << "a file name may not hold";
    QTest::newRow("pipe") << "a|b" << "a file name may not hold";
    QTest::newRow("tab") << "a\tb" << "control character (\\x09)";
    QTest::newRow("line break") << "a\nb" << "control character (\\x0a)";
    QTest::newRow("escape") << "a\x1b[31m" << "control character (\\x1b)";
    QTest::newRow("delete") << "a\x7f" << "control character (\\x7f)";
    // The length is checked in UTF-8: 251 'a' are 251 bytes and pass, but 126 "é" are 252 bytes
    // and fail, though shorter in characters.
    QTest::newRow("too long") << QString(252, u'a') << "too long";
    QTest::newRow("too long in UTF-8") << QString(126, QChar(0xE9)) << "too long";
}

// A refused name never yields a file name.
void TestBackupFiles::refusedNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    const BackupName name = checkBackupName(typed);
    QVERIFY(!name.ok());
    QVERIFY(name.fileName.isEmpty());
    QVERIFY2(name.error.contains(reason), qPrintable(name.error));
    // The message shows the name without raw control characters.
    for (const QChar c : name.error)
        QVERIFY(c.unicode() >= 0x20 || c == u'\r' || c == u'\n');
}

// The kind is the part of the expected name before the first dash, so "removed" and "replaced"
// rows share one test.
void TestBackupFiles::removedEntryNames_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "MyApp" << "removed-myapp-20240102-030405.reg";
    QTest::newRow("replaced") << "MyApp" << "replaced-myapp-20240102-030405.reg";
    QTest::newRow("spaces kept") << "My App 1.0" << "removed-my app 1.0-20240102-030405.reg";
    // Each character not allowed in a file name, the tab included, becomes one "_", and the rest
    // is lower-cased: "{A/B}:\"C\"*?<>|\\x\ty" gives "{a_b}__c_______x_y".
    QTest::newRow("not allowed replaced") << "{A/B}:\"C\"*?<>|\\x\ty" << "removed-{a_b}__c_______x_y-20240102-030405.reg";
    QTest::newRow("non-ASCII") << QStringLiteral("Größe") << QStringLiteral("removed-größe-20240102-030405.reg");
}

void TestBackupFiles::removedEntryNames()
{
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const QDateTime when(QDate(2024, 1, 2), QTime(3, 4, 5));
    const QString what = expected.section(u'-', 0, 0);
    const QString name = entryBackupFileName(what, key, when);
    QCOMPARE(name, expected);
    // With ".reg" chopped off, the automatic name must pass checkBackupName, so it could also have
    // been typed.
    QVERIFY(checkBackupName(name.chopped(4)).ok());
}

// The byte order mark picks UTF-16LE, UTF-16BE or UTF-8; without one the bytes are read as UTF-8,
// and the Latin-1 row's F6 DF, not valid UTF-8, come out as "ö" and "ß".
void TestBackupFiles::decodesByByteOrderMark_data()
{
    const QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\"Größe\"=\"€\"\r\n");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("UTF-16LE") << QByteArray("\xff\xfe") + utf16le(text) << text;
    QByteArray be;
    // The big-endian bytes are built by hand, high byte first.
    for (const QChar c : text)
        be += char(c.unicode() >> 8), be += char(c.unicode() & 0xff);
    QTest::newRow("UTF-16BE") << QByteArray("\xfe\xff") + be << text;
    QTest::newRow("UTF-8 with mark") << QByteArray("\xef\xbb\xbf") + text.toUtf8() << text;
    QTest::newRow("UTF-8") << text.toUtf8() << text;
    QTest::newRow("Latin-1") << QByteArray("REGEDIT4\r\n\"Gr\xf6\xdf" "e\"=\"x\"\r\n")
                             << QStringLiteral("REGEDIT4\r\n\"Größe\"=\"x\"\r\n");
    // Names that are not UTF-8 are carried as lone surrogates, unit for unit.
    const QString escaped = QStringLiteral("[x\\") + QChar(0xDCFF) + QStringLiteral("]\r\n");
    QTest::newRow("lone surrogate") << QByteArray("\xff\xfe") + utf16le(escaped) << escaped;
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestBackupFiles::decodesByByteOrderMark()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(decodeRegText(bytes), expected);
}

// CR, LF and CR LF all become CR LF, a last line without an end gets one, and blank lines are
// kept: "a\r\n\r\n\nb" has three line ends before b.
void TestBackupFiles::readsLinesWithCrLf_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("CR LF") << "a\r\nb\r\n" << "a\r\nb\r\n";
    QTest::newRow("LF") << "a\nb\n" << "a\r\nb\r\n";
    QTest::newRow("CR") << "a\rb\r" << "a\r\nb\r\n";
    QTest::newRow("last line without an end") << "a\r\nb" << "a\r\nb\r\n";
    QTest::newRow("blank lines") << "a\r\n\r\n\nb" << "a\r\n\r\n\r\nb\r\n";
    QTest::newRow("empty") << "" << "";
}

void TestBackupFiles::readsLinesWithCrLf()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const LinesText lines = readLines(text);
    QCOMPARE(lines.text, expected);
    QVERIFY(!lines.tooLarge);
    QVERIFY(!lines.cut);
}

// The three lines total 30 characters. Limit 31 is not reached; 30 is reached by the last line, so
// tooLarge is set but nothing is left out (cut false); 20 and 11 both stop after the second line,
// the line that reaches or crosses the limit is kept whole, and the third is cut.
void TestBackupFiles::limitStopsAfterTheLineThatReachesIt_data()
{
    // Lines of 8 characters each, 10 with their CR LF.
    const QString text = QStringLiteral("aaaaaaaa\r\nbbbbbbbb\r\ncccccccc\r\n");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("tooLarge");
    QTest::addColumn<bool>("cut");
    QTest::newRow("below") << text << 31 << text << false << false;
    QTest::newRow("reached by the last line") << text << 30 << text << true << false;
    QTest::newRow("reached by the second line") << text << 20 << "aaaaaaaa\r\nbbbbbbbb\r\n" << true << true;
    QTest::newRow("inside the second line") << text << 11 << "aaaaaaaa\r\nbbbbbbbb\r\n" << true << true;
    QTest::newRow("first line") << text << 1 << "aaaaaaaa\r\n" << true << true;
    // Every kind of line end counts, and one LF after a CR belongs to it.
    QTest::newRow("LF") << "aaaaaaaa\nbbbbbbbb\n" << 10 << "aaaaaaaa\r\n" << true << true;
    QTest::newRow("CR") << "aaaaaaaa\rbbbbbbbb" << 10 << "aaaaaaaa\r\n" << true << true;
    // Exactly 10 characters with a limit of 10: too large, yet nothing follows, so not cut.
    QTest::newRow("CR LF at the end") << "aaaaaaaa\r\n" << 10 << "aaaaaaaa\r\n" << true << false;
    // A following blank line is still a line left out, so the text counts as cut.
    QTest::newRow("blank line after") << "aaaaaaaa\r\n\n" << 10 << "aaaaaaaa\r\n" << true << true;
    // "bbbbbbbb" crosses 11 and gets its CR LF; as the file's last line, nothing is cut.
    QTest::newRow("last line without an end") << "aaaaaaaa\r\nbbbbbbbb" << 11 << "aaaaaaaa\r\nbbbbbbbb\r\n"
                                               << true << false;
}

void TestBackupFiles::limitStopsAfterTheLineThatReachesIt()
{
    QFETCH(QString, text);
    QFETCH(int, limit);
    QFETCH(QString, shown);
    QFETCH(bool, tooLarge);
    QFETCH(bool, cut);
    const LinesText lines = readLines(text, limit);
    QCOMPARE(lines.text, shown);
    QCOMPARE(lines.tooLarge, tooLarge);
    QCOMPARE(lines.cut, cut);
}

// Each row sets something at a 64 KiB boundary; the read must equal decoding and splitting the
// whole file at once.
void TestBackupFiles::filesReadInPiecesAsAWhole_data()
{
    // A file is read 64 KiB at a time: what a piece's end cuts in two (a
    // character, a CR LF, the UTF-8 guess) comes out as from the whole.
    const qsizetype piece = 64 * 1024;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("limit");
    // 'a' times 65535, so the two bytes of "é" straddle the first piece's end.
    QByteArray utf8(piece - 1, 'a');
    utf8 += "\xc3\xa9\r\nnext line";  // "é" across the first piece's end
    QTest::newRow("UTF-8 character across pieces") << utf8 << -1;
    QByteArray crLf(piece - 1, 'b');
    crLf += "\r\nsecond\r\nthird";
    QTest::newRow("CR LF across pieces") << crLf << -1;
    QTest::newRow("CR LF across pieces, limited") << crLf << int(piece + 1);
    // Three pieces of ASCII come before the first byte that is not UTF-8, so the encoding must be
    // decided for the whole file.
    QByteArray latin1(3 * piece, 'c');
    latin1 += "\nGr\xf6\xdf" "e\n";  // not UTF-8, found in the fourth piece
    QTest::newRow("Latin-1 found late") << latin1 << -1;
    QByteArray cutUtf8("x\n");
    // A three-byte character cut short by the end makes the file invalid UTF-8; the expected text
    // comes from decoding the whole.
    cutUtf8 += QByteArray(piece, 'd') + "\xe2\x82";  // a character cut short by the file's end
    QTest::newRow("UTF-8 cut short at the end") << cutUtf8 << -1;
    // Grown to at least two pieces of UTF-16 units, with 128 different lone surrogates, so the
    // UTF-16 rows cross piece ends with units no UTF-8 could hold.
    QString wide;
    for (int i = 0; wide.size() < 2 * piece; ++i)
        wide += QStringLiteral("\"Größe %1\"=\"€ ").arg(i) + QChar(0xDC80 + i % 128) + QStringLiteral("\"\n");
    QTest::newRow("UTF-16LE") << encodeBackup(wide) << -1;
    QTest::newRow("UTF-16LE, limited") << encodeBackup(wide) << 1000;
    QByteArray be("\xfe\xff");
    for (const QChar c : wide)
        be += char(c.unicode() >> 8), be += char(c.unicode() & 0xff);
    QTest::newRow("UTF-16BE") << be << -1;
}

void TestBackupFiles::filesReadInPiecesAsAWhole()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, limit);
    QTemporaryDir dir;
    const QString path = dir.filePath("file.reg");
    QVERIFY(test::writeFile(path, bytes));
    LinesText read;
    QVERIFY(readTextFile(path, read, limit));
    // The expected result runs the same limit over the decoded whole file.
    const LinesText expected = readLines(decodeRegText(bytes), limit);
    QCOMPARE(read.text, expected.text);
    QCOMPARE(read.tooLarge, expected.tooLarge);
    QCOMPARE(read.cut, expected.cut);
}

// Text three times kLoadTextLimit: load shows lines up to the limit, and deleting the file
// afterwards must not stop Save from getting the whole text.
void TestBackupFiles::contentKeepsTheRestOfACutFile()
{
    // The export file is deleted right after it is shown; Save still writes
    // all of it.
    QTemporaryDir dir;
    const QString path = dir.filePath("temp.tmp");
    QString text;
    for (int i = 0; text.size() < 3 * kLoadTextLimit; ++i)
        text += QStringLiteral("\"Value%1\"=\"some text\"\n").arg(i);
    QVERIFY(test::writeFile(path, text.toUtf8()));
    BackupContent content;
    QVERIFY(content.load(path, kLoadTextLimit));
    QVERIFY(content.tooLarge() && content.cut());
    // Each line is well under 40 characters, so the shown text stops at most one line past the
    // limit.
    QVERIFY(content.text().size() >= kLoadTextLimit && content.text().size() < kLoadTextLimit + 40);
    QVERIFY(QFile::remove(path));
    QString whole;
    QVERIFY(content.wholeText(whole));
    // The whole text comes back with every LF turned into CR LF.
    QCOMPARE(whole, QString(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
    QVERIFY(content.hasContent());

    // Nothing but white space has nothing to back up; a missing file reads nothing.
    QVERIFY(!BackupContent::ofText(QStringLiteral(" \r\n\t\r\n")).hasContent());
    // Only white space means nothing to back up; a ";" counts as content.
    QVERIFY(BackupContent::ofText(QStringLiteral(" ;\r\n")).hasContent());
    // Loading a missing file fails and clears what was loaded before.
    QVERIFY(!content.load(path, kLoadTextLimit));
    QVERIFY(content.text().isEmpty() && !content.hasContent());
}

// The backup is FF FE followed by UTF-16LE, and decoding it gives the text back, lone surrogate
// 0xDC80 included.
void TestBackupFiles::encodesInTheExportFormat()
{
    const QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Größe ")
                         + QChar(0xDC80) + QStringLiteral("]\r\n\r\n");
    const QByteArray bytes = encodeBackup(text);
    QCOMPARE(bytes.left(2), QByteArray("\xff\xfe"));
    QCOMPARE(bytes.mid(2), utf16le(text));
    QCOMPARE(decodeRegText(bytes), text);
}

// Only files ending in ".reg" in any case are listed, hidden ones too; "notes.txt", "reg",
// "b.reg.bak" and the folder named "folder.reg" are left out.
void TestBackupFiles::listsRegFilesAlphabetically()
{
    QTemporaryDir dir;
    const BackupFolder folder(dir.filePath("Backup Registry"));
    QVERIFY(folder.files().isEmpty());  // no folder yet
    QVERIFY(folder.create());
    for (const char* name : {"zeta.reg", "Alpha.REG", "beta.Reg", ".hidden.reg", "notes.txt", "reg", "b.reg.bak"})
        QVERIFY(test::writeFile(folder.filePath(name), "x"));
    QVERIFY(QDir().mkpath(folder.filePath("folder.reg")));
    QCOMPARE(folder.files(), (QStringList{".hidden.reg", "Alpha.REG", "beta.Reg", "zeta.reg"}));
}

// The first save creates the folder; the shorter second save replaces the file whole, leaving no
// tail of the old 1000 bytes and no other file, hidden ones included.
void TestBackupFiles::saveReplacesWholeAndLeavesNoTemporaryFile()
{
    QTemporaryDir dir;
    const BackupFolder folder(dir.filePath("Backup Registry"));
    QVERIFY(folder.save("a.reg", QByteArray(1000, 'x')));  // creates the folder
    QVERIFY(folder.save("a.reg", "short"));
    QCOMPARE(test::readFile(folder.filePath("a.reg")), QByteArray("short"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.reg"});
}

// A file named like the folder makes its creation fail, and that file stays untouched.
void TestBackupFiles::failedSaveKeepsTheOldFile()
{
    QTemporaryDir dir;
    // A folder that cannot be made (a file in its place) writes nothing.
    QVERIFY(test::writeFile(dir.filePath("taken"), "file"));
    QString error;
    QVERIFY(!BackupFolder(dir.filePath("taken")).save("a.reg", "new", &error));
    QVERIFY2(error.contains("cannot create the folder"), qPrintable(error));
    QCOMPARE(test::readFile(dir.filePath("taken")), QByteArray("file"));

    // A folder where no file can be made, holding a file that can be
    // written: the save fails and leaves that file as it was.
    const BackupFolder folder(test::unwritableFolder());
    const QString name = QFileInfo(test::writableFileInUnwritableFolder()).fileName();
    const QByteArray old = test::readFile(folder.filePath(name));
    QVERIFY(!old.isEmpty());
    error.clear();
    QVERIFY(!folder.save(name, "new", &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(test::readFile(folder.filePath(name)), old);
}

// An answer of 0 queues none; an empty message means no message box is expected.
void TestBackupFiles::saveFlow_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    const int yes = int(platform::MsgAnswer::Yes), no = int(platform::MsgAnswer::No);
    // The question shows the lower-cased file name, not the typed one.
    const QString replace = "File with name [ myapp.reg ] already exist.\r\nWould you like to replace the existing file ?";
    QTest::newRow("new") << "MyApp" << "text" << false << 0 << true << "" << "";
    QTest::newRow("replace, Yes") << "MyApp" << "text" << true << yes << true << replace << "Informatin !!";
    QTest::newRow("replace, No") << "MyApp" << "text" << true << no << false << replace << "Informatin !!";
    QTest::newRow("empty text") << "MyApp" << "" << false << 0 << false << "List on text not found !!"
                                << "error !!";
    // What a failed export leaves: no registry text, nothing to back up.
    QTest::newRow("blank text") << "MyApp" << "\r\n" << false << 0 << false << "List on text not found !!"
                                << "error !!";
    // Blank text is refused before any replace question, so the old backup stays and no answer is
    // needed.
    QTest::newRow("blank text over an existing backup") << "MyApp" << " \t\r\n\r\n" << true << 0 << false
                                                        << "List on text not found !!" << "error !!";
    QTest::newRow("refused name") << "../x" << "text" << false << 0 << false << "cannot be used for a backup"
                                  << "error !!";
}

void TestBackupFiles::saveFlow()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(bool, existing);
    QFETCH(int, answer);
    QFETCH(bool, saved);
    QFETCH(QString, message);
    QFETCH(QString, title);
    QTemporaryDir dir;
    const BackupFolder folder(dir.filePath("Backup Registry"));
    // BOM and "old" in UTF-16LE; the length is given because the literal holds NUL bytes.
    const QByteArray old("\xff\xfeo\0l\0d\0", 8);
    if (existing)
        QVERIFY(folder.save("myapp.reg", old));
    // Snapshot of the temporary folder, to prove a refused save creates nothing, not even the
    // backup folder.
    const auto before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    test::MessageRecorder messages;
    // No answer is queued when no question is expected.
    if (answer)
        messages.answers.enqueue(platform::MsgAnswer(answer));
    QCOMPARE(saveBackup(folder, typed, text), saved);

    if (message.isEmpty()) {
        QVERIFY(messages.requests.isEmpty());
    } else {
        QCOMPARE(messages.requests.size(), 1);
        QVERIFY2(messages.requests[0].text.startsWith(message) || messages.requests[0].text.contains(message),
                 qPrintable(messages.requests[0].text));
        QCOMPARE(messages.requests[0].title, title);
    }
    if (saved)
        QCOMPARE(test::readFile(folder.filePath("myapp.reg")), encodeBackup(text + "\r\n"));
    else if (existing)
        QCOMPARE(test::readFile(folder.filePath("myapp.reg")), old);  // byte for byte
    else
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

QTEST_GUILESS_MAIN(TestBackupFiles)
#include "tst_backup_files.moc"
