#pragma once
// Process launching and document opening: WinExec, the run time's shell
// command with wait, ShellExecuteA and RestartDialog as this program has
// them on Linux. Callers use the free functions below; they go to the
// installed ShellServices, which tests replace with a recorder (see
// tests/support/ShellRecorder.h) exactly as MessageBox.h lets them
// replace message boxes.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

namespace orv::platform {

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
// Window style 2 of the run time's shell command: minimised with focus.
inline constexpr int vbMinimizedFocus = 2;

// WinExec's results: greater than 31 when the program was started.
inline constexpr unsigned WINEXEC_STARTED = 33;
inline constexpr unsigned WINEXEC_FILE_NOT_FOUND = 2;   // ERROR_FILE_NOT_FOUND
inline constexpr unsigned WINEXEC_ACCESS_DENIED = 5;    // ERROR_ACCESS_DENIED: there, but not executable
inline constexpr unsigned WINEXEC_BAD_FORMAT = 11;      // ERROR_BAD_FORMAT

// ShellExecuteA's results: greater than 32 when the request was accepted.
inline constexpr qintptr SHELL_ACCEPTED = 42;
inline constexpr qintptr SE_ERR_FNF = 2;          // file not found
inline constexpr qintptr SE_ERR_NOASSOC = 31;     // nothing opens this kind of file
inline constexpr qintptr SE_ERR_ACCESSDENIED = 5;

// RestartDialog's restart type used by the policy window.
inline constexpr unsigned EWX_REBOOT_POWEROFF_TYPE = 6;

struct ShellExecuteRequest {
    QObject* owner = nullptr;   // owner window or none
    QString operation;          // verb; empty is the default action
    QString file;               // document path, program path or web address
    QString parameters;
    QString directory;          // working folder; empty for none
    int showCmd = SW_SHOWNORMAL;
    // When set, called once, later and on the requesting thread, after the
    // program that the service started for the request has ended. Only a
    // service that starts a program of its own and can watch it (the import
    // of a registry file) calls it; a request handed to the desktop, or not
    // accepted, never does.
    std::function<void()> ended = {};
};

class ShellServices {
public:
    virtual ~ShellServices() = default;

    // WinExec: start the command line detached, never wait.
    virtual unsigned winExec(const QString& commandLine, int showCmd) = 0;
    // The run time's shell command, waiting until the command has ended.
    // Returns the exit code, or -1 when it could not be started or crashed.
    virtual int runAndWait(const QString& commandLine, int windowStyle) = 0;
    // ShellExecuteA: > 32 when accepted.
    virtual qintptr shellExecute(const ShellExecuteRequest& request) = 0;
    // RestartDialog: offers to restart; returns when the prompt closes.
    virtual void restartDialog(QObject* owner, const QString& prompt, unsigned restartType) = 0;
};

// The real services of this machine.
//  - winExec: SplitCommandLine, then the program is started detached with
//    QProcess::startDetached (no shell), its working folder the folder of the
//    program (the program found on PATH when the name has no folder). A
//    program that is not there gives WINEXEC_FILE_NOT_FOUND, one that is
//    there but is no executable file (a folder, a file without execute
//    permission) WINEXEC_ACCESS_DENIED, one the system cannot start
//    WINEXEC_BAD_FORMAT.
//  - runAndWait: SplitCommandLine, QProcess, waits for the end.
//  - shellExecute: the request names a link with a scheme ("https://...",
//    "mailto:..."), a link in the "www." or "ftp." form (opened as http:// or
//    ftp://), or a file (relative names against the working folder). A bare
//    name is never guessed into a web address: a file that does not exist
//    gives SE_ERR_FNF without opening anything. A file ending in ".reg" (any
//    case) is handed to the import that asks (registryImportCommand()
//    followed by the file), started detached and watched for the request's
//    `ended`; anything else goes to the
//    document opener (setDocumentOpener; without one, "xdg-open" is started
//    detached).
//  - A working folder that does not exist is ignored (the program's folder,
//    or the current folder for relative documents, is used instead).
//  - restartDialog: the question of restartPrompt() with Yes and No buttons
//    through MsgBox, No the default (Enter never restarts the machine); Yes
//    starts restartCommand() as winExec does, and only closes the prompt
//    when there is none.
class SystemShell : public ShellServices {
public:
    unsigned winExec(const QString& commandLine, int showCmd) override;
    int runAndWait(const QString& commandLine, int windowStyle) override;
    qintptr shellExecute(const ShellExecuteRequest& request) override;
    void restartDialog(QObject* owner, const QString& prompt, unsigned restartType) override;
};

// The installed services (a SystemShell until one is set). setShellServices
// returns the services it replaces; null restores the SystemShell.
ShellServices& shellServices();
std::shared_ptr<ShellServices> setShellServices(std::shared_ptr<ShellServices> services);

// Opens a link or a document with the desktop's handler; true when accepted.
// The widget layer installs QDesktopServices::openUrl.
using DocumentOpener = std::function<bool(const QUrl&)>;
DocumentOpener setDocumentOpener(DocumentOpener opener);

// The call sites' forms.
unsigned WinExec(const QString& commandLine, int showCmd = SW_SHOWNORMAL);
int ShellAndWait(const QString& commandLine, int windowStyle = vbMinimizedFocus);
qintptr ShellExecuteA(QObject* owner, const QString& operation, const QString& file, const QString& parameters,
                      const QString& directory, int showCmd = SW_SHOWNORMAL, std::function<void()> ended = {});
void RestartDialog(QObject* owner, const QString& prompt = QString(),
                   unsigned restartType = EWX_REBOOT_POWEROFF_TYPE);

// Settings.
// The default action for a registry file and the arguments before the file:
// the import that asks first and reports its outcome, as a registry editor's
// own default action does. $ORVINTALE_REG_IMPORT when set, else
// "orvintale-reg-import" beside the running program, in the build tree's
// tools/orvintale-reg-import, or on PATH.
QStringList registryImportCommand();
// $ORVINTALE_RESTART_COMMAND; none when unset. The settings the prompt
// follows (the policies in the embedded store) are read by no other program,
// so restarting the computer would change nothing; a command can be set for
// a store that something else reads.
QString restartCommand();
// The question shown when no prompt text is given (Windows' own wording).
QString restartPrompt();
inline const QString kRestartTitle = QStringLiteral("System Settings Change");

// Starts program with arguments detached, without a shell, in directory
// (the program's folder when empty); true when it started. ended, when set,
// is called once on this thread after the program has ended (never when it
// did not start, nor when the application ends first); the program itself is
// never stopped or waited for.
bool startDetached(const QString& program, const QStringList& arguments, const QString& directory = QString(),
                   const std::function<void()>& ended = {});

}  // namespace orv::platform
