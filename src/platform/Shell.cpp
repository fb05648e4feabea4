#include "platform/Shell.h"

#include "platform/CommandLine.h"
#include "platform/Guarded.h"
#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <utility>

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace orv::platform {
namespace {

std::shared_ptr<ShellServices>& installed()
{
    static std::shared_ptr<ShellServices> services;
    return services;
}

DocumentOpener& documentOpener()
{
    static DocumentOpener opener;
    return opener;
}

// The program's path as it will be executed, or empty when it cannot be found.
QString resolveProgram(const QString& program)
{
    if (program.isEmpty())
        return QString();
    if (program.contains(u'/')) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

QString applicationDir()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

// A working folder that does not exist (a Windows path such as "c:\", a
// folder since removed) is ignored rather than failing the request.
QString existingFolder(const QString& directory)
{
    return !directory.isEmpty() && QFileInfo(directory).isDir() ? directory : QString();
}

// What a request names: a link with a scheme of its own ("https:", "mailto:",
// "file:"; a single letter is a drive, not a scheme), a link in the
// conventional "www." / "ftp." form, or else a file, relative to the working
// folder. A bare name is never guessed into a web address: when no such file
// exists the result is an invalid URL.
QUrl targetOf(const QString& file, const QString& directory)
{
    const QUrl asUrl(file, QUrl::TolerantMode);
    if (asUrl.isValid() && asUrl.scheme().size() > 1)
        return asUrl;
    for (const auto& [prefix, scheme] : {std::pair{QStringLiteral("www."), QStringLiteral("http://")},
                                        std::pair{QStringLiteral("ftp."), QStringLiteral("ftp://")}}) {
        if (file.startsWith(prefix, Qt::CaseInsensitive)) {
            const QUrl link(scheme + file, QUrl::TolerantMode);
            if (link.isValid() && !link.host().isEmpty())
                return link;
        }
    }
    const QString folder = existingFolder(directory);
    const QFileInfo info(folder.isEmpty() ? QDir::current() : QDir(folder), file);
    if (!info.exists())
        return QUrl();
    return QUrl::fromLocalFile(info.absoluteFilePath());
}

// Calls `ended` once the detached process pid has ended. A detached process
// is not this program's child, so it is watched through a pidfd (readable
// once the process has ended); where the kernel has none, by asking every
// 200 ms whether the process still exists. The watch belongs to the
// application object: when the application ends first, nothing is called.
class ProcessEndWatch : public QObject {
public:
    static void start(qint64 pid, std::function<void()> ended)
    {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || QThread::currentThread() != app->thread() || pid <= 0)
            return;
        new ProcessEndWatch(app, pid_t(pid), std::move(ended));
    }

    ~ProcessEndWatch() override
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

private:
    ProcessEndWatch(QObject* owner, pid_t pid, std::function<void()> ended)
        : QObject(owner), pid_(pid), ended_(std::move(ended))
    {
#ifdef SYS_pidfd_open
        fd_ = int(::syscall(SYS_pidfd_open, pid_, 0));
#else
        errno = ENOSYS;
#endif
        if (fd_ >= 0) {
            auto* notifier = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
            connect(notifier, &QSocketNotifier::activated, this, [this, notifier] {
                notifier->setEnabled(false);
                finish();
            });
        } else if (errno == ESRCH) {
            QTimer::singleShot(0, this, [this] { finish(); });  // ended already
        } else {
            auto* timer = new QTimer(this);
            connect(timer, &QTimer::timeout, this, [this, timer] {
                if (::kill(pid_, 0) != 0 && errno == ESRCH) {
                    timer->stop();
                    finish();
                }
            });
            timer->start(200);
        }
    }

    void finish()
    {
        deleteLater();
        if (std::function<void()> ended = std::exchange(ended_, {}))
            runGuarded(ended);
    }

    pid_t pid_;
    int fd_ = -1;
    std::function<void()> ended_;
};

}  // namespace

bool startDetached(const QString& program, const QStringList& arguments, const QString& directory,
                   const std::function<void()>& ended)
{
    const QString resolved = resolveProgram(program);
    if (resolved.isEmpty())
        return false;
    QProcess process;
    process.setProgram(resolved);
    process.setArguments(arguments);
    const QString folder = existingFolder(directory);
    process.setWorkingDirectory(folder.isEmpty() ? QFileInfo(resolved).absolutePath() : folder);
    process.setStandardInputFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!process.startDetached(&pid))
        return false;
    if (ended)
        ProcessEndWatch::start(pid, ended);
    return true;
}

unsigned SystemShell::winExec(const QString& commandLine, int /*showCmd*/)
{
    QStringList args = SplitCommandLine(commandLine);
    if (args.isEmpty())
        return WINEXEC_FILE_NOT_FOUND;
    const QString program = args.takeFirst();
    if (resolveProgram(program).isEmpty()) {
        // A path to something that is there but cannot be run (a folder, a
        // file without execute permission) is told apart from a missing one.
        const bool there = program.contains(u'/') && QFileInfo::exists(program);
        return there ? WINEXEC_ACCESS_DENIED : WINEXEC_FILE_NOT_FOUND;
    }
    return startDetached(program, args) ? WINEXEC_STARTED : WINEXEC_BAD_FORMAT;
}

int SystemShell::runAndWait(const QString& commandLine, int /*windowStyle*/)
{
    QStringList args = SplitCommandLine(commandLine);
    if (args.isEmpty())
        return -1;
    const QString program = resolveProgram(args.takeFirst());
    if (program.isEmpty())
        return -1;
    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    process.setWorkingDirectory(QFileInfo(program).absolutePath());
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForStarted(-1))
        return -1;
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

qintptr SystemShell::shellExecute(const ShellExecuteRequest& request)
{
    const QString file = request.file.trimmed();
    if (file.isEmpty())
        return SE_ERR_FNF;

    const QUrl url = targetOf(file, request.directory);
    if (!url.isValid())
        return SE_ERR_FNF;
    if (url.isLocalFile()) {
        const QString path = url.toLocalFile();
        if (!QFileInfo::exists(path))
            return SE_ERR_FNF;
        if (path.endsWith(QStringLiteral(".reg"), Qt::CaseInsensitive)) {
            QStringList command = registryImportCommand();
            if (command.isEmpty())
                return SE_ERR_NOASSOC;
            const QString program = command.takeFirst();
            command.append(QFileInfo(path).absoluteFilePath());
            return startDetached(program, command, request.directory, request.ended) ? SHELL_ACCEPTED
                                                                                     : SE_ERR_NOASSOC;
        }
    }
    if (const auto& opener = documentOpener())
        return opener(url) ? SHELL_ACCEPTED : SE_ERR_NOASSOC;
    return startDetached(QStringLiteral("xdg-open"), {url.toString()}, request.directory) ? SHELL_ACCEPTED
                                                                                          : SE_ERR_NOASSOC;
}

void SystemShell::restartDialog(QObject* /*owner*/, const QString& prompt, unsigned /*restartType*/)
{
    QString text = prompt.isEmpty() ? restartPrompt() : prompt;
    if (MsgBox(text, MsgButtons::YesNo, MsgIcon::Question, kRestartTitle, MsgDefault::Second) != MsgAnswer::Yes)
        return;
    QStringList args = SplitCommandLine(restartCommand());
    if (args.isEmpty())
        return;
    const QString program = args.takeFirst();
    startDetached(program, args);
}

ShellServices& shellServices()
{
    static SystemShell system;
    if (auto& services = installed())
        return *services;
    return system;
}

std::shared_ptr<ShellServices> setShellServices(std::shared_ptr<ShellServices> services)
{
    return std::exchange(installed(), std::move(services));
}

DocumentOpener setDocumentOpener(DocumentOpener opener)
{
    return std::exchange(documentOpener(), std::move(opener));
}

unsigned WinExec(const QString& commandLine, int showCmd)
{
    return shellServices().winExec(commandLine, showCmd);
}

int ShellAndWait(const QString& commandLine, int windowStyle)
{
    return shellServices().runAndWait(commandLine, windowStyle);
}

qintptr ShellExecuteA(QObject* owner, const QString& operation, const QString& file, const QString& parameters,
                      const QString& directory, int showCmd, std::function<void()> ended)
{
    return shellServices().shellExecute({owner, operation, file, parameters, directory, showCmd, std::move(ended)});
}

void RestartDialog(QObject* owner, const QString& prompt, unsigned restartType)
{
    shellServices().restartDialog(owner, prompt, restartType);
}

QStringList registryImportCommand()
{
    const QString fromEnv = qEnvironmentVariable("ORVINTALE_REG_IMPORT");
    QString tool;
    if (!fromEnv.isEmpty()) {
        tool = fromEnv;
    } else {
        const QString name = QStringLiteral("orvintale-reg-import");
        const QString dir = applicationDir();
        QStringList candidates;
        if (!dir.isEmpty()) {
            candidates << dir + u'/' + name;
            // In the build tree the program lies in src/app (the tests in
            // tests/<folder>), the importer in tools/orvintale-reg-import.
            candidates << QDir::cleanPath(dir + QStringLiteral("/../../tools/orvintale-reg-import/") + name);
        }
        for (const QString& candidate : std::as_const(candidates)) {
            const QFileInfo info(candidate);
            if (info.isFile() && info.isExecutable()) {
                tool = info.absoluteFilePath();
                break;
            }
        }
        if (tool.isEmpty())
            tool = name;  // found on PATH when started
    }
    return {tool};
}

QString restartCommand()
{
    return qEnvironmentVariable("ORVINTALE_RESTART_COMMAND");
}

QString restartPrompt()
{
    return QStringLiteral(
        "You must restart your computer before the new settings will take effect.\n\n"
        "Do you want to restart your computer now?");
}

}  // namespace orv::platform
