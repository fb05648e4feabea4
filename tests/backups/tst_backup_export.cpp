// The export step, the automatic backup before a removal and the import that
// asks, against a temporary store and program folder: exports byte-identical
// to "orvintale-reg /E", keys and folders with spaces, quotes and non-ASCII
// names, what a failed export leaves, backups that restore every value, and
// imports that are refused whole with their line number.

#include "BackupFixtures.h"
#include "backups/AutoBackup.h"
#include "backups/BackupExport.h"
#include "backups/BackupText.h"
#include "backups/RegImport.h"
#include "platform/ProgramFolder.h"
#include "platform/Shell.h"
#include "regfile/RegFileStore.h"
#include "support/Files.h"
#include "support/MessageRecorder.h"
#include "support/ScopedEnv.h"
#include "support/TempHome.h"
#include "support/TempRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace orv;
using namespace orv::backups;

namespace {

// Paths of the reference export tool and of the importer, taken from build macros; each export
// below must match what kTool writes, byte for byte.
const QString kTool = QStringLiteral(ORV_REG_TOOL);
const QString kImporter = QStringLiteral(ORV_REG_IMPORT);

// Builds the full HKEY_LOCAL_MACHINE path of the uninstall key, or of one entry under it: "MyApp"
// gives "HKEY_LOCAL_MACHINE\" + kUninstall + "\MyApp". An empty key gives the uninstall key itself
// with no trailing backslash, which the "all entries" row expects kAllEntriesKey to equal.
QString uninstallKey(const QString& key)
{
    return QStringLiteral("HKEY_LOCAL_MACHINE\\") + test::kUninstall + (key.isEmpty() ? QString() : u'\\' + key);
}

// Removes subKey and everything under it, standing in for an uninstaller; true only when the call
// returns ERROR_SUCCESS.
bool deleteTree(const QString& subKey)
{
    return RegDeleteTreeA(HKEY_LOCAL_MACHINE, subKey.toUtf8().constData()) == ERROR_SUCCESS;
}

}  // namespace

// Each test function runs against a fresh temporary registry store and home folder, made in init
// and dropped in cleanup, so no entry or backup file carries over between rows.
class TestBackupExport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void exportIsTheToolsExport_data();
    void exportIsTheToolsExport();
    void exportIntoAFolderWithSpaces();
    void failedExportLeavesTheEmptyLine();
    void appendAndShortPath();

    void automaticBackupRestoresTheEntry();
    void automaticBackupOfTwoRemovalsInOneSecond();
    void automaticBackupOfNothingSavesNothing_data();
    void automaticBackupOfNothingSavesNothing();

    void importAsksAndReports_data();
    void importAsksAndReports();
    void malformedImportIsRefusedWhole();

    void regFilesOpenWithTheImportThatAsks();

private:
    // The temporary store; its folder is also handed to the reference tool, so both exports read
    // the same keys.
    std::unique_ptr<test::TempRegistry> registry_;
    // Temporary home that supplies paths for reference exports, .reg files and the program
    // folder's parent.
    std::unique_ptr<test::TempHome> home_;
};

void TestBackupExport::init()
{
    // A QVERIFY failure here skips the test function, so no test runs against a half-made store.
    home_ = std::make_unique<test::TempHome>();
    registry_ = std::make_unique<test::TempRegistry>();
    QVERIFY(home_->ok() && registry_->ok());
}

void TestBackupExport::cleanup()
{
    // Released in the reverse order of creation: the registry first, then the home.
    registry_.reset();
    home_.reset();
}

void TestBackupExport::exportIsTheToolsExport_data()
{
    // Rows cover spaces with braces and parentheses, both kinds of quote, and non-ASCII letters.
    QTest::addColumn<QString>("key");  // empty: all entries
    QTest::newRow("one entry") << "MyApp";
    QTest::newRow("key with spaces") << "My App {1.0} (x64)";
    QTest::newRow("key with quotes") << "Say \"hello\" 'there'";
    QTest::newRow("non-ASCII key") << QStringLiteral("Größe – 日本語");
    QTest::newRow("all entries") << "";
}

void TestBackupExport::exportIsTheToolsExport()
{
    QFETCH(QString, key);
    // All four entries exist in every row, so the "all entries" row exports four entries plus the
    // sibling.
    for (const QString& entry : {QStringLiteral("MyApp"), QStringLiteral("My App {1.0} (x64)"),
                                 QStringLiteral("Say \"hello\" 'there'"), QStringLiteral("Größe – 日本語")})
        QVERIFY(test::addRichEntry(entry, "Name of " + entry));
    // A sibling whose name begins like the key: not part of its export.
    QVERIFY(test::addRichEntry("MyApp Extra", "Another"));

    // An empty key selects kAllEntriesKey; otherwise entryKeyPath with an empty prefix must equal
    // uninstallKey(key).
    const QString keyPath = key.isEmpty() ? kAllEntriesKey : entryKeyPath(QString(), key);
    QCOMPARE(keyPath, uninstallKey(key));
    // The export always goes to temp.tmp in the program folder, which is pre-filled with stale
    // text so the byte comparison proves ExportRegKey replaces the file instead of appending to
    // it.
    const QString file = exportFilePath();
    QCOMPARE(file, platform::programFolder() + "/temp.tmp");
    QVERIFY(test::writeFile(file, "left over from a report\r\n"));
    QString error;
    // On failure the error text is filled and printed by QVERIFY2.
    QVERIFY2(ExportRegKey(keyPath, file, &error), qPrintable(error));

    const QString expected = home_->filePath("tool.reg");
    QVERIFY(test::exportWithTool(kTool, registry_->folder(), keyPath, expected));
    const QByteArray bytes = test::readFile(file);
    // A byte comparison, so encoding, byte order mark and line ends must all match the tool's.
    QCOMPARE(bytes, test::readFile(expected));
    // The whole subtree is there, and nothing beside it.
    const QString text = decodeRegText(bytes);
    // The decoded text must hold the key's own header, its Components subkey header directly
    // followed by the Core value, and nothing of "MyApp Extra", whose name begins like "MyApp".
    if (!key.isEmpty()) {
        QVERIFY(text.contains("[" + uninstallKey(key) + "]\r\n"));
        QVERIFY(text.contains("[" + uninstallKey(key) + "\\Components]\r\n\"Core\"=\"installed\""));
        QVERIFY(!text.contains("Another"));
    } else {
        // Four entries plus the sibling, one DisplayName each, give 5.
        QCOMPARE(text.count("\"DisplayName\"="), 5);
    }
}

void TestBackupExport::exportIntoAFolderWithSpaces()
{
    // The program folder is set through ORVINTALE_HOME to a path with spaces; ScopedEnv restores
    // the variable at the end of the function, and exportFilePath follows it.
    const QString folder = home_->filePath("my programs/Orvintale Uninstaller");
    test::ScopedEnv programFolder("ORVINTALE_HOME", QFile::encodeName(folder));
    QVERIFY(test::addRichEntry("Spaced Key", "Spaced"));
    const QString file = exportFilePath();
    QCOMPARE(file, folder + "/temp.tmp");
    QVERIFY(ExportRegKey(uninstallKey("Spaced Key"), file));
    const QString expected = home_->filePath("tool.reg");
    QVERIFY(test::exportWithTool(kTool, registry_->folder(), uninstallKey("Spaced Key"), expected));
    QCOMPARE(test::readFile(file), test::readFile(expected));
}

// A missing key makes ExportRegKey fail with a "does not exist" error, yet the export file still
// holds a single CR LF; saveFlow's "blank text" row treats that as nothing to back up.
void TestBackupExport::failedExportLeavesTheEmptyLine()
{
    const QString file = exportFilePath();
    QString error;
    QVERIFY(!ExportRegKey(uninstallKey("Missing"), file, &error));
    QVERIFY2(error.contains("does not exist"), qPrintable(error));
    QCOMPARE(test::readFile(file), QByteArray("\r\n"));
}

// GetShortPath returns an empty string while the file does not exist, whether or not its folder
// does.
void TestBackupExport::appendAndShortPath()
{
    const QString file = home_->filePath("dir with spaces/notes.txt");
    QCOMPARE(GetShortPath(file), QString());  // no folder, no file
    AppendLineToFile("ignored", file);          // the failure is ignored
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    QCOMPARE(GetShortPath(file), QString());
    // AppendLineToFile writes UTF-8 and ends each line with CR LF; an empty string adds a bare CR
    // LF.
    AppendLineToFile(QStringLiteral("größe"), file);
    AppendLineToFile(QString(), file);
    QCOMPARE(test::readFile(file), QStringLiteral("größe\r\n\r\n").toUtf8());
    // Once the file exists, the path comes back unchanged, spaces and all.
    QCOMPARE(GetShortPath(file), file);  // one argument as it is
}

// "Größe App" is a prefix of "Größe App 1", so a prefix match would wrongly pull it into the
// backup.
void TestBackupExport::automaticBackupRestoresTheEntry()
{
    // A sibling whose name begins like the entry's stays out of its backup.
    QVERIFY(test::addRichEntry(QStringLiteral("Größe App"), "Sibling"));
    const QString subKey = test::kUninstall + u'\\' + QStringLiteral("Größe App 1");
    QVERIFY(test::addRichEntry(QStringLiteral("Größe App 1"), "Big App"));
    // Snapshot of the whole subtree, compared after the restore.
    const QStringList before = test::keyTree(subKey);

    const BackupFolder folder = BackupFolder::ofProgram();
    QCOMPARE(folder.path(), platform::programFolder() + "/Backup Registry");
    // A fixed time makes the name predictable: 2024-05-06 07:08:09 becomes "20240506-070809".
    const QDateTime when(QDate(2024, 5, 6), QTime(7, 8, 9));
    // The prefix here ends in a backslash; the next test passes an empty prefix for the same kind
    // of entry.
    const EntryBackup backup =
        backUpEntry(folder, test::kUninstall + u'\\', QStringLiteral("Größe App 1"), EntryChange::Removed, when);
    QVERIFY2(!backup.failed(), qPrintable(backup.error));
    const QString saved = backup.file;
    QString error;
    // The name is the change kind, the key in lower case (non-ASCII too: "Größe" to "größe") and
    // the time; the folder holds only this one file.
    QCOMPARE(saved, folder.filePath(QStringLiteral("removed-größe app 1-20240506-070809.reg")));
    QCOMPARE(folder.files(), QStringList{QStringLiteral("removed-größe app 1-20240506-070809.reg")});

    const QString expected = home_->filePath("tool.reg");
    QVERIFY(test::exportWithTool(kTool, registry_->folder(), "HKEY_LOCAL_MACHINE\\" + subKey, expected));
    QCOMPARE(test::readFile(saved), test::readFile(expected));

    QVERIFY(!decodeRegText(test::readFile(saved)).contains("Sibling"));
    // Delete, confirm the subtree is gone, import the backup, and the tree must equal the
    // snapshot: every value comes back.
    QVERIFY(deleteTree(subKey));
    QVERIFY(test::keyTree(subKey).isEmpty());
    QVERIFY2(regfile::importRegFile(saved, &error), qPrintable(error));
    QCOMPARE(test::keyTree(subKey), before);
}

// Two backups at the same second: the second gets "-2" instead of overwriting the first, and the
// value changed between them shows each file holds the registry as it was at its own call.
void TestBackupExport::automaticBackupOfTwoRemovalsInOneSecond()
{
    QVERIFY(test::addRichEntry("App", "App"));
    const BackupFolder folder = BackupFolder::ofProgram();
    const QDateTime when(QDate(2024, 5, 6), QTime(7, 8, 9));
    const QString first = backUpEntry(folder, QString(), "App", EntryChange::Removed, when).file;
    QVERIFY(test::setString(HKEY_LOCAL_MACHINE, test::kUninstall + "\\App", "DisplayName", "Changed"));
    const QString second = backUpEntry(folder, QString(), "App", EntryChange::Removed, when).file;
    QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("removed-app-20240506-070809.reg"));
    QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("removed-app-20240506-070809-2.reg"));
    // The backup before a new entry overwrites the key is named for that.
    const QString third = backUpEntry(folder, QString(), "App", EntryChange::Replaced, when).file;
    QCOMPARE(QFileInfo(third).fileName(), QStringLiteral("replaced-app-20240506-070809.reg"));
    QVERIFY(!decodeRegText(test::readFile(first)).contains("Changed"));  // the first is kept
    QVERIFY(decodeRegText(test::readFile(second)).contains("\"DisplayName\"=\"Changed\""));
}

void TestBackupExport::automaticBackupOfNothingSavesNothing_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("reason");  // why it failed; empty for no failure
    // Nothing to keep: its uninstaller removed it already.
    QTest::newRow("already removed") << "Gone" << "";
    // An empty key name is a failure whose error mentions "no entry key"; "Gone" is never created
    // and is not a failure.
    QTest::newRow("no key name") << "" << "no entry key";
}

// In every row no file is named, and failed() matches whether a reason is given; an empty reason
// is contained in any error.
void TestBackupExport::automaticBackupOfNothingSavesNothing()
{
    QFETCH(QString, key);
    QFETCH(QString, reason);
    QVERIFY(test::addRichEntry("Other", "Other"));
    const EntryBackup backup = backUpEntry(BackupFolder::ofProgram(), QString(), key, EntryChange::Removed);
    QVERIFY(backup.file.isEmpty());
    QCOMPARE(backup.failed(), !reason.isEmpty());
    QVERIFY2(backup.error.contains(reason), qPrintable(backup.error));
    // The program folder stays empty: not even the backup folder is created.
    QVERIFY(test::filesUnder(platform::programFolder()).isEmpty());
}

void TestBackupExport::importAsksAndReports_data()
{
    // The enums are carried as ints in the data table.
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("outcome");
    QTest::newRow("Yes") << int(platform::MsgAnswer::Yes) << int(ImportOutcome::Imported);
    QTest::newRow("No") << int(platform::MsgAnswer::No) << int(ImportOutcome::Declined);
}

void TestBackupExport::importAsksAndReports()
{
    QFETCH(int, answer);
    QFETCH(int, outcome);
    // An annotated backup: comment lines before, between and after.
    const QString file = home_->filePath("my backup.reg");
    // Comment lines stand before, between and after the values, and one follows a value on its own
    // line after a semicolon; the import must ignore all of them.
    const QString text = "Windows Registry Editor Version 5.00\r\n; Write new information\r\n\r\n[" +
                         uninstallKey("Noted") + "]\r\n; the program's name\r\n\"DisplayName\"=\"Noted App\" ; here too\r\n"
                         "\"Size\"=dword:0000002a\r\n\r\n;end\r\n";
    // encodeBackup writes the export format: FF FE, then UTF-16LE.
    QVERIFY(test::writeFile(file, encodeBackup(text)));

    // MessageRecorder captures each message box request; queued answers are handed out in order.
    test::MessageRecorder messages;
    messages.answers.enqueue(platform::MsgAnswer(answer));
    QCOMPARE(int(importWithConfirmation(file)), outcome);
    // The first request is always the Yes/No question, quoting the file path in double quotes.
    QVERIFY(messages.requests.size() >= 1);
    const platform::MessageRequest& question = messages.requests[0];
    QCOMPARE(question.text, importQuestion(file));
    QVERIFY(question.text.contains('"' + file + '"'));
    QCOMPARE(question.buttons, platform::MsgButtons::YesNo);
    QCOMPARE(question.title, kImportTitle);
    // On Yes a second, information message follows, and the values land with their types: Size as
    // REG_DWORD holding 0x2a.
    if (outcome == int(ImportOutcome::Imported)) {
        QCOMPARE(messages.requests.size(), 2);
        QCOMPARE(messages.requests[1].icon, platform::MsgIcon::Information);
        QVERIFY(messages.requests[1].text.contains("were added to the registry"));
        QCOMPARE(test::readString(HKEY_LOCAL_MACHINE, test::kUninstall + "\\Noted", "DisplayName"),
                 std::optional<QString>("Noted App"));
        QCOMPARE(test::readRaw(HKEY_LOCAL_MACHINE, test::kUninstall + "\\Noted", "Size")->type, DWORD(REG_DWORD));
    } else {
        // On No only the question was shown and the key was never created.
        QCOMPARE(messages.requests.size(), 1);
        QVERIFY(!test::keyExists(HKEY_LOCAL_MACHINE, test::kUninstall + "\\Noted"));
    }
}

void TestBackupExport::malformedImportIsRefusedWhole()
{
    QVERIFY(test::addEntry("Kept", {{"DisplayName", "Kept as it was"}}));
    const QString file = home_->filePath("broken.reg");
    const QString text = "Windows Registry Editor Version 5.00\r\n\r\n[" + uninstallKey("Kept") +
                         "]\r\n\"DisplayName\"=\"Changed\"\r\n\r\n[" + uninstallKey("New") +
                         "]\r\n\"Blob\"=hex:01,zz\r\n";
    QVERIFY(test::writeFile(file, encodeBackup(text)));
    // No answer is queued; two requests are recorded, the question and the critical report.
    test::MessageRecorder messages;
    QCOMPARE(importWithConfirmation(file), ImportOutcome::Failed);
    QCOMPARE(messages.requests.size(), 2);
    const platform::MessageRequest& report = messages.requests[1];
    QCOMPARE(report.icon, platform::MsgIcon::Critical);
    // The report names the file and line as "path:7:", then the reason.
    QVERIFY2(report.text.contains(file + ":7: invalid hex byte"), qPrintable(report.text));
    QVERIFY2(report.text.contains("expected two hex digits"), qPrintable(report.text));
    QVERIFY(report.text.contains("nothing of the file was applied"));
    // Nothing was applied: Kept keeps its old DisplayName and New does not exist.
    QCOMPARE(test::readString(HKEY_LOCAL_MACHINE, test::kUninstall + "\\Kept", "DisplayName"),
             std::optional<QString>("Kept as it was"));
    QVERIFY(!test::keyExists(HKEY_LOCAL_MACHINE, test::kUninstall + "\\New"));
}

void TestBackupExport::regFilesOpenWithTheImportThatAsks()
{
    // In the build tree the shell finds the importer beside the tools.
    {
        // Without the override, the command is the single importer path; canonical paths are
        // compared so links and relative parts do not matter.
        test::ScopedEnv noImporter("ORVINTALE_REG_IMPORT");
        const QStringList command = platform::registryImportCommand();
        QCOMPARE(command.size(), 1);
        QCOMPARE(QFileInfo(command[0]).canonicalFilePath(), QFileInfo(kImporter).canonicalFilePath());
    }

    // The shell hands a .reg file (any case) to it, as one argument.
    const QString log = home_->filePath("opened.log");
    // The fake importer is a shell script that writes each argument it gets on its own line to the
    // log; it must be executable by its owner.
    const QString fake = home_->filePath("fake-import");
    QVERIFY(test::writeFile(fake, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + log.toUtf8() + "'\n"));
    QVERIFY(QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The override points the .reg association at the fake importer.
    test::ScopedEnv importer("ORVINTALE_REG_IMPORT", QFile::encodeName(fake));
    // The upper-case .REG extension and the space in the name check that any case is accepted and
    // that the path stays one argument.
    const QString backup = home_->filePath("Backup Registry/my app.REG");
    QVERIFY(QDir().mkpath(QFileInfo(backup).path()));
    QVERIFY(test::writeFile(backup, encodeBackup(u"Windows Registry Editor Version 5.00\r\n")));
    platform::SystemShell shell;
    // The file is opened with no verb; a result above 32 means the program was started.
    QVERIFY(shell.shellExecute({nullptr, QString(), backup, QString(), QString(), platform::SW_SHOWNORMAL}) > 32);
    // QTRY_COMPARE polls because the script runs on its own; exactly the path and one newline
    // means a single, unsplit argument.
    QTRY_COMPARE(test::readFile(log), backup.toUtf8() + "\n");
}

QTEST_GUILESS_MAIN(TestBackupExport)
#include "tst_backup_export.moc"
