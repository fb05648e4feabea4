// The real process services (SystemShell), the replaceable hook
// that tests use, and the program's folder.

#include "platform/ProgramFolder.h"
#include "platform/Shell.h"
#include "support/Files.h"
#include "support/MessageRecorder.h"
#include "support/ScopedEnv.h"
#include "support/ShellRecorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace orv::platform;

namespace {

// Writes an executable shell script (a test helper program, started by
// path; the code under test never starts a shell of its own).
QString writeScript(const QString& path, const QByteArray& body)
{
    // Returns an empty string if the file cannot be opened, and callers check for that. Otherwise
    // it writes a /bin/sh first line and makes the file read, write and execute for its owner
    // only.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("#!/bin/sh\n" + body + "\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Creates or empties the file and reports only whether it could be opened.
bool touch(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

}  // namespace

class TestLaunch : public QObject {
    Q_OBJECT
private slots:
    void winExecStartsDetachedWithoutShell()
    {
        // The space in the folder name checks that a quoted program path with a blank stays one
        // word.
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/orv launch XXXXXX"));  // a space in the path
        QVERIFY(dir.isValid());
        const QString out = dir.filePath(QStringLiteral("args.txt"));
        // $0 is the script's own path. The script writes each argument on its own line to
        // "<script>.out" and then its working folder to "<script>.pwd".
        const QString script = writeScript(dir.filePath(QStringLiteral("record args")),
                                           "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.out\"; pwd > \"$0.pwd\"");
        QVERIFY(!script.isEmpty());
        SystemShell shell;
        // $(id) and ";" must reach the script as plain arguments, because the line is split and
        // started without a shell.
        const QString line = QStringLiteral("\"%1\" /X{6E5B8F1D-3E02-4C2A-9E65-1B3B34C8A0E1} \"two words\" $(id) ;")
                                 .arg(script);
        // By the WinExec convention a result above 31 means the program was started.
        QVERIFY(shell.winExec(line, SW_SHOWNORMAL) > 31);
        // The .pwd file is written after the .out file, so once it has content the argument list
        // is complete.
        QTRY_VERIFY(QFileInfo(script + ".pwd").size() > 0);
        QTRY_COMPARE(orv::test::readFile(script + ".out"),
                     QByteArray("/X{6E5B8F1D-3E02-4C2A-9E65-1B3B34C8A0E1}\ntwo words\n$(id)\n;\n"));
        // Its own working folder: the program's folder.
        QCOMPARE(orv::test::readFile(script + ".pwd").trimmed(), QFileInfo(dir.path()).canonicalFilePath().toUtf8());
        Q_UNUSED(out);
    }

    void winExecReturnsWhileTheProgramRuns()
    {
        // The program finishes only when the test lets it; had WinExec waited
        // for its end, the program would have given up waiting first.
        QTemporaryDir dir;
        const QString go = dir.filePath(QStringLiteral("go"));
        const QString out = dir.filePath(QStringLiteral("out"));
        // The waiter checks for the "go" file every 0.1 s up to 600 times (about 60 s), then
        // writes "finished" or "gave up" to the file named by its second argument.
        const QString script = writeScript(dir.filePath(QStringLiteral("waiter")),
                                           "i=0; while [ ! -e \"$1\" ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\n"
                                           "if [ -e \"$1\" ]; then echo finished > \"$2\"; else echo gave up > \"$2\"; fi");
        SystemShell shell;
        QVERIFY(shell.winExec(QStringLiteral("\"%1\" \"%2\" \"%3\"").arg(script, go, out), SW_SHOWNORMAL) > 31);
        // "go" does not exist yet, so the program cannot have ended; if winExec had waited, the
        // out file would already hold "gave up".
        QVERIFY2(!QFileInfo::exists(out), "WinExec returned only after the program had ended");
        QVERIFY(touch(go));
        QTRY_COMPARE(orv::test::readFile(out), QByteArray("finished\n"));
    }

    void winExecFailures()
    {
        SystemShell shell;
        // An empty or blank line, a Windows path that does not exist and a bare name not found on
        // PATH all give WINEXEC_FILE_NOT_FOUND.
        QCOMPARE(shell.winExec(QString(), SW_SHOWNORMAL), WINEXEC_FILE_NOT_FOUND);
        QCOMPARE(shell.winExec(QStringLiteral("   "), SW_SHOWNORMAL), WINEXEC_FILE_NOT_FOUND);
        QCOMPARE(shell.winExec(QStringLiteral("\"C:\\Program Files\\Nothing\\uninst.exe\" /S"), SW_SHOWNORMAL),
                 WINEXEC_FILE_NOT_FOUND);
        QCOMPARE(shell.winExec(QStringLiteral("orvintale-no-such-program-here"), SW_SHOWNORMAL),
                 WINEXEC_FILE_NOT_FOUND);

        // There, but no program: told apart from a missing one.
        QTemporaryDir dir;
        // A non-executable file and a folder both give WINEXEC_ACCESS_DENIED, a missing file in an
        // existing folder gives WINEXEC_FILE_NOT_FOUND, and an executable file the system cannot
        // run gives WINEXEC_BAD_FORMAT.
        const QString plain = dir.filePath(QStringLiteral("plain.txt"));
        QVERIFY(orv::test::writeFile(plain, "echo never\n"));
        QVERIFY(QFile::setPermissions(plain, QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(shell.winExec('"' + plain + '"', SW_SHOWNORMAL), WINEXEC_ACCESS_DENIED);
        QCOMPARE(shell.winExec('"' + dir.path() + "\" /S", SW_SHOWNORMAL), WINEXEC_ACCESS_DENIED);
        QCOMPARE(shell.winExec('"' + dir.filePath(QStringLiteral("gone")) + '"', SW_SHOWNORMAL), WINEXEC_FILE_NOT_FOUND);
        const QString garbage = dir.filePath(QStringLiteral("garbage"));
        QVERIFY(orv::test::writeFile(garbage, QByteArray("\x7f" "ELF not really", 14)));
        QVERIFY(QFile::setPermissions(garbage, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QCOMPARE(shell.winExec('"' + garbage + '"', SW_SHOWNORMAL), WINEXEC_BAD_FORMAT);
    }

    void theEndOfAStartedImportIsReported()
    {
        // The import asks first: it ends when the user has answered, here
        // when the test writes a file.
        QTemporaryDir dir;
        const QString answered = dir.filePath(QStringLiteral("answered"));
        // The fake import checks for the "answered" file every 0.05 s up to 600 times, so it ends
        // soon after the test creates that file.
        const QString tool = writeScript(dir.filePath(QStringLiteral("fake-import")),
                                         "i=0; while [ ! -e \"" + answered.toUtf8() +
                                             "\" ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done");
        // For this scope .reg files go to the fake tool instead of the real import.
        orv::test::ScopedEnv env("ORVINTALE_REG_IMPORT", tool.toUtf8());
        const QString reg = dir.filePath(QStringLiteral("backup.reg"));
        QVERIFY(orv::test::writeFile(reg, "Windows Registry Editor Version 5.00\r\n"));

        int ends = 0;
        SystemShell shell;
        // The last field is called when the started program ends. A result above 32 is success by
        // the ShellExecute convention.
        QVERIFY(shell.shellExecute({nullptr, QString(), reg, QString(), QString(), SW_SHOWNORMAL, [&] { ++ends; }}) > 32);
        // The waits before and after the answer check that the end callback is neither early nor
        // repeated: 0 while the tool runs, exactly 1 after it ends.
        QTest::qWait(300);
        QCOMPARE(ends, 0);  // still asking
        QVERIFY(touch(answered));
        QTRY_COMPARE(ends, 1);
        QTest::qWait(300);
        QCOMPARE(ends, 1);  // once

        // Nothing started, no end.
        QVERIFY(!startDetached(dir.filePath(QStringLiteral("missing")), {}, QString(), [&] { ++ends; }));
        QTest::qWait(300);
        QCOMPARE(ends, 1);
    }

    void runAndWaitWaitsForTheEnd()
    {
        QTemporaryDir dir;
        const QString marker = dir.filePath(QStringLiteral("done"));
        // The script sleeps 0.5 s, writes its first argument into the file named by its second,
        // and exits with 3. runAndWait must return that 3 only after the write.
        const QString script = writeScript(dir.filePath(QStringLiteral("work")),
                                           "sleep 0.5; printf '%s' \"$1\" > \"$2\"; exit 3");
        SystemShell shell;
        // The script path is unquoted here; the default temporary folder from QTemporaryDir has no
        // blanks in its name.
        const int code = shell.runAndWait(QStringLiteral("%1 \"the output\" \"%2\"").arg(script, marker), 2);
        QCOMPARE(code, 3);
        QCOMPARE(orv::test::readFile(marker), QByteArray("the output"));  // present as soon as the call returns
        // A program that is not found and an empty line both give -1 instead of an exit status.
        QCOMPARE(shell.runAndWait(QStringLiteral("orvintale-no-such-program-here"), 2), -1);
        QCOMPARE(shell.runAndWait(QString(), 2), -1);
    }

    void regFilesGoToTheImportThatAsks()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("tool.log"));
        const QString tool = writeScript(dir.filePath(QStringLiteral("fake-import")),
                                         QByteArray("printf '%s\\n' \"$@\" > '") + log.toUtf8() + "'");
        orv::test::ScopedEnv env("ORVINTALE_REG_IMPORT", tool.toUtf8());
        // The environment override comes back as a one-element command.
        QCOMPARE(registryImportCommand(), QStringList{tool});

        // A blank in the name and an upper-case .REG extension must still reach the import tool as
        // one argument, the full path, and not the document opener.
        const QString reg = dir.filePath(QStringLiteral("My Backup.REG"));
        QFile file(reg);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Windows Registry Editor Version 5.00\r\n");
        file.close();

        bool openerCalled = false;
        // The document opener is replaced for this test and reset to nullptr at its end, so later
        // cases get the default again.
        setDocumentOpener([&](const QUrl&) { return openerCalled = true; });
        SystemShell shell;
        const qintptr result = shell.shellExecute({nullptr, QString(), reg, QString(), QString(), SW_SHOWNORMAL});
        QVERIFY(result > 32);
        QTRY_COMPARE(orv::test::readFile(log), reg.toUtf8() + "\n");
        QVERIFY(!openerCalled);
        setDocumentOpener(nullptr);
    }

    void otherDocumentsGoToTheDesktop()
    {
        QTemporaryDir dir;
        const QString text = dir.filePath(QStringLiteral("report.txt"));
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        QList<QUrl> opened;
        bool accept = true;
        // Records every URL it is given; accept sets what it reports back.
        setDocumentOpener([&](const QUrl& url) {
            opened.append(url);
            return accept;
        });
        SystemShell shell;
        // A web address is passed on as given, and a local file as a file URL.
        QVERIFY(shell.shellExecute({nullptr, QString(), QStringLiteral("https://orvintale.example/sourcecode"),
                                    QString(), QString(), SW_SHOWNORMAL}) > 32);
        QVERIFY(shell.shellExecute({nullptr, QString(), text, QString(), QString(), SW_SHOWNORMAL}) > 32);
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened[0], QUrl(QStringLiteral("https://orvintale.example/sourcecode")));
        QCOMPARE(opened[1], QUrl::fromLocalFile(text));

        accept = false;
        // When the opener reports failure, shellExecute returns 32 or less.
        QVERIFY(shell.shellExecute({nullptr, QString(), text, QString(), QString(), SW_SHOWNORMAL}) <= 32);
        // A missing document is not handed on.
        QCOMPARE(shell.shellExecute({nullptr, QString(), dir.filePath(QStringLiteral("gone.txt")), QString(),
                                     QString(), SW_SHOWNORMAL}),
                 SE_ERR_FNF);
        // A missing file and an empty name both give SE_ERR_FNF without calling the opener, which
        // is why the count stays at 3: only the refused call reached it.
        QCOMPARE(shell.shellExecute({nullptr, QString(), QString(), QString(), QString(), SW_SHOWNORMAL}), SE_ERR_FNF);
        QCOMPARE(opened.size(), 3);
        setDocumentOpener(nullptr);
    }

    void restartPromptNoDoesNothing()
    {
        // The restart command logs its first argument. After "No" and then
        // "Yes", once the second command has run, the log holds it alone.
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("restarts.log"));
        const QString logger = writeScript(dir.filePath(QStringLiteral("restart")), "echo \"$1\" >> \"$2\"");
        // Builds a restart command that runs the logger with the answer word as its first argument
        // and the log path as its second.
        auto commandLogging = [&](const char* answer) {
            return QStringLiteral("\"%1\" %2 \"%3\"").arg(logger, QLatin1String(answer), log).toUtf8();
        };
        orv::test::MessageRecorder recorder;
        // Answers are taken in order: No for the first prompt, Yes for the second.
        recorder.answers.enqueue(MsgAnswer::No);
        recorder.answers.enqueue(MsgAnswer::Yes);
        SystemShell shell;
        {
            orv::test::ScopedEnv env("ORVINTALE_RESTART_COMMAND", commandLogging("no"));
            shell.restartDialog(nullptr, QString(), EWX_REBOOT_POWEROFF_TYPE);
        }
        QCOMPARE(recorder.requests.size(), 1);
        QCOMPARE(recorder.requests[0].text, restartPrompt());
        QCOMPARE(recorder.requests[0].title, kRestartTitle);
        QCOMPARE(recorder.requests[0].buttons, MsgButtons::YesNo);
        QCOMPARE(recorder.requests[0].icon, MsgIcon::Question);
        // The prompt offers Yes and No with a question icon, and No, the second button, is the
        // default.
        QCOMPARE(recorder.requests[0].defaultButton, MsgDefault::Second);  // No
        {
            orv::test::ScopedEnv env("ORVINTALE_RESTART_COMMAND", commandLogging("yes"));
            shell.restartDialog(nullptr, QString(), EWX_REBOOT_POWEROFF_TYPE);
        }
        QCOMPARE(recorder.requests.size(), 2);
        // Waits until at least one whole line is written. The full log must then be "yes\n", so
        // the command set for the No answer never ran.
        QTRY_VERIFY(orv::test::readFile(log).endsWith("\n"));
        QCOMPARE(orv::test::readFile(log), QByteArray("yes\n"));
    }

    void restartPromptYesRunsTheRestartCommand()
    {
        QTemporaryDir dir;
        const QString marker = dir.filePath(QStringLiteral("restarted"));
        // Uses the system touch found on PATH; the marker file shows the command ran.
        const QString touch = QStandardPaths::findExecutable(QStringLiteral("touch"));
        QVERIFY(!touch.isEmpty());
        orv::test::ScopedEnv env("ORVINTALE_RESTART_COMMAND", ("\"" + touch + "\" \"" + marker + "\"").toUtf8());
        // restartCommand returns the environment value unchanged.
        QCOMPARE(restartCommand(), QStringLiteral("\"%1\" \"%2\"").arg(touch, marker));
        orv::test::MessageRecorder recorder;
        recorder.answers.enqueue(MsgAnswer::Yes);
        SystemShell shell;
        shell.restartDialog(nullptr, QString(), EWX_REBOOT_POWEROFF_TYPE);
        QTRY_VERIFY(QFileInfo::exists(marker));
    }

    void restartCommandDefault()
    {
        // None: the embedded store's policies are read by no other program.
        orv::test::ScopedEnv env("ORVINTALE_RESTART_COMMAND", QByteArray());
        // An empty ORVINTALE_RESTART_COMMAND gives an empty command.
        QCOMPARE(restartCommand(), QString());
    }

    void callSitesGoThroughTheInstalledServices()
    {
        // While the recorder exists, the free functions below go through it instead of the real
        // services. It returns the results set here and keeps every call.
        orv::test::ShellRecorder shell;
        shell->winExecResult = 2;
        shell->openResult = 31;
        // WinExec returns the recorder's winExecResult, 2, and ShellExecuteA returns its
        // openResult, 31.
        QCOMPARE(WinExec(QStringLiteral("MsiExec.exe /X{1}")), 2u);
        QCOMPARE(ShellAndWait(QStringLiteral("orvintale-reg /E \"f.tmp\" \"HKEY_LOCAL_MACHINE\\X\"")), 0);
        QCOMPARE(ShellExecuteA(this, QString(), QStringLiteral("https://orvintale.example"), QString(), QStringLiteral("c:\\")),
                 qintptr(31));
        RestartDialog(this);
        QCOMPARE(shell->winExecs, QStringList{"MsiExec.exe /X{1}"});
        QCOMPARE(shell->waits.size(), 1);
        QCOMPARE(shell->opens.size(), 1);
        QCOMPARE(shell->opens[0].owner, this);
        QCOMPARE(shell->opens[0].file, QStringLiteral("https://orvintale.example"));
        QCOMPARE(shell->opens[0].directory, QStringLiteral("c:\\"));
        // ShellExecuteA was given no show command, yet SW_SHOWNORMAL is recorded.
        QCOMPARE(shell->opens[0].showCmd, SW_SHOWNORMAL);
        QCOMPARE(shell->restartPrompts, QStringList{QString()});
        // RestartDialog called with only an owner records an empty prompt and restart type 6.
        QCOMPARE(shell->restartTypes, QList<unsigned>{6});
    }

    // ORVINTALE_HOME names a folder three levels below ones that do not exist yet. programFolder
    // returns it and creates it with mode 0700, and programFile puts a name inside it.
    void programFolderFromEnvironment()
    {
        QTemporaryDir dir;
        const QString home = dir.filePath(QStringLiteral("a/b/home"));
        orv::test::ScopedEnv env("ORVINTALE_HOME", home.toUtf8());
        QCOMPARE(programFolder(), home);
        QVERIFY(QFileInfo(home).isDir());
        QCOMPARE(programFile(QStringLiteral("temp.tmp")), home + QStringLiteral("/temp.tmp"));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(home).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);
    }

    // With ORVINTALE_HOME empty, the folder is "orvintale-uninstaller" under XDG_DATA_HOME and is
    // also created with mode 0700.
    void programFolderDefault()
    {
        QTemporaryDir dir;
        orv::test::ScopedEnv home("ORVINTALE_HOME", QByteArray());
        orv::test::ScopedEnv data("XDG_DATA_HOME", dir.path().toUtf8());
        QCOMPARE(programFolder(), dir.path() + QStringLiteral("/orvintale-uninstaller"));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(programFolder()).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);
    }

    // Every folder made on the way is private; one that was there keeps its mode.
    void privateFoldersOnTheWay()
    {
        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("shared"));
        QVERIFY(QDir().mkdir(base));
        // The base is set to 0755 beforehand, and the check below shows makePrivateFolder does not
        // change it.
        QVERIFY(QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        QVERIFY(makePrivateFolder(base + QStringLiteral("/a/b/c")));
        // A second call on a folder that already exists still succeeds.
        QVERIFY(makePrivateFolder(base + QStringLiteral("/a/b/c")));  // already there
        const auto mode = [](const QString& path) {
            struct stat st {};
            return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
        };
        QCOMPARE(mode(base), 0755);
        for (const char* made : {"/a", "/a/b", "/a/b/c"})
            QCOMPARE(mode(base + QLatin1String(made)), 0700);
        QFile file(base + QStringLiteral("/file"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Fails when the path is a file, or when the path lies below a file.
        QVERIFY(!makePrivateFolder(base + QStringLiteral("/file")));
        QVERIFY(!makePrivateFolder(base + QStringLiteral("/file/below")));
    }

    void executableNameIsTheProgramsName()
    {
        // The name of the running binary, here the test program's own.
        QCOMPARE(executableName(), QStringLiteral("tst_launch"));
    }
};

QTEST_GUILESS_MAIN(TestLaunch)
#include "tst_launch.moc"
