// The file dialogs of the report viewer: the filter preparation, the
// requests ShowOpenDialog and ShowSaveDialog make, and the real QFileDialog
// set up from a request and driven through its own controls.

#include "reports/ModOpenSave.h"
#include "support/DialogScript.h"
#include "support/FileDialogRecorder.h"
#include "support/Files.h"
#include "ui/FileDialogUi.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace orv;
using Pairs = QList<QPair<QString, QString>>;

// Qt Test runs each private slot as a test function; a slot whose name ends in _data supplies the
// rows that the slot of the same name without that ending reads with QFETCH.
class TestOpenSave : public QObject {
    Q_OBJECT
private slots:
    void prepareFilter_data();
    void prepareFilter();
    void dialogRequests_data();
    void dialogRequests();
    void qtDialogFollowsTheRequest_data();
    void qtDialogFollowsTheRequest();
    void typedNameGetsTheDefaultExtension_data();
    void typedNameGetsTheDefaultExtension();
    void openDialogReturnsTheChosenFile();
};

// A filter is description|pattern pairs joined by '|'. The prepared form puts a NUL in place of
// each '|' and ends with one NUL, so a trailing '|' adds no second NUL: "Logs|*.log;*.txt|"
// becomes "Logs", NUL, "*.log;*.txt", NUL.
void TestOpenSave::prepareFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("prepared");
    QTest::addColumn<Pairs>("pairs");
    // Built as a QChar and appended, because a NUL written inside a string literal would end the
    // literal's conversion there.
    const QChar nul(u'\0');
    QTest::newRow("open") << "Text Files (*.txt)|*.txt|All files (*.*)|*.*"
                          << QString("Text Files (*.txt)") + nul + "*.txt" + nul + "All files (*.*)" + nul + "*.*" + nul
                          << Pairs{{"Text Files (*.txt)", "*.txt"}, {"All files (*.*)", "*.*"}};
    QTest::newRow("ends with |") << "Logs|*.log;*.txt|" << QString("Logs") + nul + "*.log;*.txt" + nul
                                 << Pairs{{"Logs", "*.log;*.txt"}};
    // An empty filter still prepares to a single NUL and gives no pairs.
    QTest::newRow("empty") << "" << QString(nul) << Pairs{};
    // A description with no pattern after it is kept in the prepared text, but filterPairs drops
    // it.
    QTest::newRow("description without pattern") << "Text|*.txt|Lonely" << QString("Text") + nul + "*.txt" + nul +
                                                                                "Lonely" + nul
                                                  << Pairs{{"Text", "*.txt"}};
}

void TestOpenSave::prepareFilter()
{
    QFETCH(QString, filter);
    QFETCH(QString, prepared);
    QFETCH(Pairs, pairs);
    QCOMPARE(reports::prepareFilter(filter), prepared);
    // filterPairs reads the prepared NUL-separated string, not the raw '|' filter.
    QCOMPARE(reports::filterPairs(reports::prepareFilter(filter)), pairs);
}

// An empty answer stands for a cancelled dialog. The 300-character name checks that the request
// keeps only the first 254 characters.
void TestOpenSave::dialogRequests_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("initialFile");
    QTest::addColumn<QString>("answer");
    QTest::newRow("open, chosen") << false << "" << "/home/someone/notes.txt";
    QTest::newRow("open, cancelled") << false << "" << "";
    QTest::newRow("save, chosen") << true << "report" << "/home/someone/report.txt";
    QTest::newRow("save, cancelled") << true << "" << "";
    QTest::newRow("save, long initial name") << true << QString(300, u'n') << "/tmp/x.txt";
}

void TestOpenSave::dialogRequests()
{
    QFETCH(bool, save);
    QFETCH(QString, initialFile);
    QFETCH(QString, answer);
    // An open dialog gives only a file that exists: the chosen one is made.
    QTemporaryDir dir;
    if (!save && !answer.isEmpty()) {
        // For example, "/home/someone/notes.txt" becomes notes.txt inside the temporary folder,
        // which is removed when dir leaves scope.
        answer = dir.filePath(QFileInfo(answer).fileName());
        QVERIFY(test::writeFile(answer, "notes\r\n"));
    }
    // The calls are expected to go through the recorder: exactly one request is recorded, and the
    // queued answer is returned unchanged, whether it is empty or a path.
    test::FileDialogRecorder dialogs;
    dialogs.answers.enqueue(answer);
    QWidget owner;
    const QString result =
        save ? reports::ShowSaveDialog(&owner, "Text Files (*.txt)|*.txt", "Save", "/srv/reports", initialFile)
             : reports::ShowOpenDialog(&owner, "Text Files (*.txt)|*.txt|All files (*.*)|*.*", "Open", "/srv");
    QCOMPARE(result, answer);
    QCOMPARE(dialogs.requests.size(), 1);
    const platform::FileDialogRequest& request = dialogs.requests.first();
    QCOMPARE(request.owner, &owner);
    QCOMPARE(request.kind, save ? platform::FileDialogKind::Save : platform::FileDialogKind::Open);
    QCOMPARE(request.title, save ? QStringLiteral("Save") : QStringLiteral("Open"));
    QCOMPARE(request.initialFolder, save ? QStringLiteral("/srv/reports") : QStringLiteral("/srv"));
    // The flag words are compared whole, so any bit added or dropped fails.
    QCOMPARE(request.flags, save ? 0x2006u : 0x1004u);
    QCOMPARE(request.defaultExtension, save ? QStringLiteral("txt") : QString());
    // A 300-character name becomes 254 characters. Shorter and empty names are unchanged.
    QCOMPARE(request.initialFile, initialFile.left(254));
    // One request filter per description|pattern pair: one for the save filter, two for the open
    // filter.
    QCOMPARE(request.filters.size(), save ? 1 : 2);
}

void TestOpenSave::qtDialogFollowsTheRequest_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("open") << false;
    QTest::newRow("save") << true;
}

// The request is built without an owner and applied to a QFileDialog that is never shown. Only its
// configured properties are read.
void TestOpenSave::qtDialogFollowsTheRequest()
{
    QFETCH(bool, save);
    QTemporaryDir folder;
    const platform::FileDialogRequest request =
        save ? reports::saveDialogRequest(nullptr, "Text Files (*.txt)|*.txt", "Save", folder.path(), "report")
             : reports::openDialogRequest(nullptr, "Text Files (*.txt)|*.txt|All files (*.*)|*.*", "Open",
                                          folder.path());
    QFileDialog dialog;
    ui::configureFileDialog(dialog, request);
    QCOMPARE(dialog.windowTitle(), request.title);
    QCOMPARE(dialog.acceptMode(), save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // ExistingFile lets the open dialog accept only files that exist. AnyFile lets the save dialog
    // accept a new name.
    QCOMPARE(dialog.fileMode(), save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Saving over an existing file asks first.
    if (save)
        QVERIFY(!dialog.testOption(QFileDialog::DontConfirmOverwrite));
    QCOMPARE(dialog.defaultSuffix(), save ? QStringLiteral("txt") : QString());
    QCOMPARE(dialog.directory().absolutePath(), QDir(folder.path()).absolutePath());
    const QStringList filters = save ? QStringList{"Text Files (*.txt)"}
                                     : QStringList{"Text Files (*.txt)", "All files (*.*)"};
    QCOMPARE(dialog.nameFilters(), filters);
    // The first filter of the request is the one selected.
    QCOMPARE(dialog.selectedNameFilter(), QStringLiteral("Text Files (*.txt)"));
    // The patterns' separators become single spaces inside parentheses after the description.
    QCOMPARE(ui::qtNameFilter("Logs", "*.log; *.txt"), QStringLiteral("Logs (*.log *.txt)"));
}

void TestOpenSave::typedNameGetsTheDefaultExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("no extension") << "report" << "report.txt";
    QTest::newRow("own extension") << "report.log" << "report.log";
}

// The script acts on the real dialog while it is open. fileNameEdit is the name field of
// QFileDialog's own widget dialog, and Return accepts it. With no initial file, "report" gets the
// default suffix and becomes report.txt, while "report.log" keeps its own extension.
void TestOpenSave::typedNameGetsTheDefaultExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QTemporaryDir folder;
    test::DialogScript dialogs;
    dialogs.next("FileDialog", [&](QDialog& dialog) {
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        // Cleared first, so that the typed text is the whole name.
        name->clear();
        QTest::keyClicks(name, typed);
        QTest::keyClick(name, Qt::Key_Return);
    });
    const QString chosen = ui::showFileDialog(
        reports::saveDialogRequest(nullptr, "Text Files (*.txt)|*.txt", "Save", folder.path(), QString()));
    // Only the file dialog opened, and only once.
    QCOMPARE(dialogs.opened, QStringList{"FileDialog"});
    QCOMPARE(chosen, QDir(folder.path()).filePath(saved));
}

// The open dialog's ExistingFile mode accepts only a file that exists, so notes.txt is written
// before the dialog opens.
void TestOpenSave::openDialogReturnsTheChosenFile()
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("notes.txt");
    QVERIFY(test::writeFile(path, "notes\r\n"));
    test::DialogScript dialogs;
    dialogs.next("FileDialog", [&](QDialog& dialog) {
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        QTest::keyClicks(name, "notes.txt");
        QTest::keyClick(name, Qt::Key_Return);
    });
    const QString chosen = ui::showFileDialog(reports::openDialogRequest(
        nullptr, "Text Files (*.txt)|*.txt|All files (*.*)|*.*", "Open", folder.path()));
    QCOMPARE(chosen, path);
    // No scripted dialog was still open when showFileDialog returned.
    QVERIFY(dialogs.leftOpen.isEmpty());
}

QTEST_MAIN(TestOpenSave)
#include "tst_open_save.moc"
