/*
 * Carries shell requests into a Wine prefix. unixPath resolves a Windows path through the prefix's
 * dosdevices folder, matching names without regard to case. launchFor uses it to split a command
 * line into the program and its arguments and to choose a working folder. winExec and runAndWait
 * start that Launch with the Wine loader through prepareWine, detached or waited for. shellExecute
 * sends registry files to the registry import, Windows program files to "wine start /unix", and
 * anything else to the desktop services. restartDialog restarts the prefix's session with
 * wineboot.
 */
#include "wine/WineShell.h"

#include "platform/CommandLine.h"
#include "platform/MessageBox.h"
#include "wine/WineServer.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace orv::wine {
namespace {

// Extensions that Windows opens by running something in the prefix.
const QStringList kWindowsFiles = {QStringLiteral("bat"), QStringLiteral("cmd"), QStringLiteral("exe"),
                                   QStringLiteral("com"), QStringLiteral("msi")};

bool hasDrive(const QString& path)
{
    // Only a letter followed by a colon counts, so "C:" alone passes, while "\\host\share" and "C"
    // fail.
    return path.size() >= 2 && path[1] == u':' && path[0].isLetter();
}

}  // namespace

// The prefix is kept absolute and cleaned at construction, so later changes of the current folder
// do not move the dosdevices paths or WINEPREFIX built from it. A null desktop falls back to a
// SystemShell.
WineShell::WineShell(const QString& prefix, std::shared_ptr<platform::ShellServices> desktop)
    : prefix_(QDir::cleanPath(QFileInfo(prefix).absoluteFilePath())), desktop_(desktop ? std::move(desktop) : std::make_shared<platform::SystemShell>())
{
}

QString WineShell::unixPath(const QString& windowsPath) const
{
    if (!hasDrive(windowsPath))
        return {};
    // The drive letter is lowercased: "C:\x" and "c:\x" both look in "<prefix>/dosdevices/c:". The
    // entry must lead to a folder, or the path is unknown.
    QString current = QDir(prefix_).filePath(QStringLiteral("dosdevices/") + windowsPath.left(2).toLower());
    if (!QFileInfo(current).isDir())
        return {};
    // Backslashes and slashes both separate names, and empty pieces are dropped. "C:\\a\"
    // therefore gives just "a", and "C:" alone gives no names and returns the drive's folder.
    const QStringList names = windowsPath.mid(2).split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts);
    for (const QString& name : names) {
        if (name == u".")
            continue;
        if (name == u"..") {
            current = QFileInfo(current).path();
            continue;
        }
        const QString exact = QDir(current).filePath(name);
        // An exact name is taken without listing the folder; the listing below is needed only when
        // the case differs.
        if (QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        // Wine finds names without regard to case.
        const QStringList entries = QDir(current).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // With several entries differing only in case and none exact, the first one entryList
        // returns is used.
        const auto match = std::find_if(entries.begin(), entries.end(),
                                        [&](const QString& entry) { return entry.compare(name, Qt::CaseInsensitive) == 0; });
        // One missing name empties the whole result, which every caller reads as "not on the
        // prefix's drives".
        if (match == entries.end())
            return {};
        current = QDir(current).filePath(*match);
    }
    return current;
}

WineShell::Launch WineShell::launchFor(const QString& commandLine) const
{
    const QString line = commandLine.trimmed();
    // A blank line gives a Launch with no arguments, which winExec and runAndWait treat as file
    // not found.
    if (line.isEmpty())
        return {};
    QString program, rest;
    // Example: "\"C:\A B\x.exe\" /s" gives program C:\A B\x.exe and rest " /s", everything after
    // the first closing quote. With no closing quote, rest is empty.
    if (line.startsWith(u'"')) {
        const QStringList split = platform::SplitCommandLine(line);
        program = split.value(0);
        const qsizetype close = line.indexOf(u'"', 1);
        rest = close < 0 ? QString() : line.mid(close + 1);
    } else {
        // As CreateProcess does with a path that has spaces but no quotes:
        // each run of words up to a space (and then the whole line) is
        // tried as the program, as it stands and with ".exe".
        program = line.section(u' ', 0, 0);
        rest = line.mid(program.size());
        // The first word stays the program when no candidate resolves. ends holds every space
        // position, then the line's end, so "C:\Program Files\App\x.exe /q" tries "C:\Program",
        // then "C:\Program Files\App\x.exe", then the whole line. A candidate taken as it stands
        // must be a file. Its ".exe" form is tried only when the plain name does not resolve, and
        // counts as soon as it exists.
        QList<qsizetype> ends;
        for (qsizetype space = line.indexOf(u' '); space >= 0; space = line.indexOf(u' ', space + 1))
            ends.append(space);
        ends.append(line.size());
        for (const qsizetype end : std::as_const(ends)) {
            const QString candidate = line.left(end);
            const QString path = unixPath(candidate);
            const QString withExe = path.isEmpty() ? unixPath(candidate + QStringLiteral(".exe")) : QString();
            if ((!path.isEmpty() && QFileInfo(path).isFile()) || !withExe.isEmpty()) {
                program = candidate;
                rest = line.mid(end);
                break;
            }
        }
    }
    Launch launch;
    launch.arguments << program;
    // A placeholder "x" is put in front so that rest is split in the position of arguments, not of
    // a program name. That placeholder is then removed.
    QStringList arguments = platform::SplitCommandLine(QStringLiteral("x") + rest);
    arguments.removeFirst();
    launch.arguments << arguments;
    // Wine is given the program in its Windows form. The Unix path only chooses the working
    // folder: the program's own folder, else the prefix's drive_c.
    QString path = unixPath(program);
    if (path.isEmpty())
        path = unixPath(program + QStringLiteral(".exe"));
    launch.folder = path.isEmpty() ? QDir(prefix_).filePath(QStringLiteral("drive_c")) : QFileInfo(path).absolutePath();
    return launch;
}

namespace {

QProcessEnvironment prefixEnvironment(const QString& prefix)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WINEPREFIX"), prefix);
    return environment;
}

// wine with arguments (the program first), in folder and the prefix,
// reading nothing.
void prepareWine(QProcess& wine, const QStringList& arguments, const QString& folder, const QString& prefix)
{
    wine.setProgram(WineServer::wineProgram());
    wine.setArguments(arguments);
    wine.setWorkingDirectory(folder);
    wine.setProcessEnvironment(prefixEnvironment(prefix));
    // Wine reads from the null device, not from this program's input.
    wine.setStandardInputFile(QProcess::nullDevice());
}

}  // namespace

unsigned WineShell::winExec(const QString& commandLine, int /*showCmd*/)
{
    const Launch launch = launchFor(commandLine);
    // showCmd is ignored. startDetached reports only whether the Wine loader started, not whether
    // Wine then found the program, so a missing program inside the prefix can still return
    // WINEXEC_STARTED.
    if (launch.arguments.isEmpty() || launch.arguments.first().isEmpty())
        return platform::WINEXEC_FILE_NOT_FOUND;
    QProcess wine;
    prepareWine(wine, launch.arguments, launch.folder, prefix_);
    return wine.startDetached() ? platform::WINEXEC_STARTED : platform::WINEXEC_FILE_NOT_FOUND;
}

int WineShell::runAndWait(const QString& commandLine, int /*windowStyle*/)
{
    const Launch launch = launchFor(commandLine);
    if (launch.arguments.isEmpty() || launch.arguments.first().isEmpty())
        return -1;
    QProcess wine;
    prepareWine(wine, launch.arguments, launch.folder, prefix_);
    // Wine's output goes straight to this process's standard output and error.
    wine.setProcessChannelMode(QProcess::ForwardedChannels);
    wine.start();
    // Both waits have no time limit. The result is -1 when Wine cannot start or does not exit
    // normally, otherwise Wine's exit code.
    if (!wine.waitForStarted(-1))
        return -1;
    wine.waitForFinished(-1);
    return wine.exitStatus() == QProcess::NormalExit ? wine.exitCode() : -1;
}

qintptr WineShell::shellExecute(const platform::ShellExecuteRequest& request)
{
    const QString file = request.file.trimmed();
    QString path;
    // A drive path that does not exist ends here with SE_ERR_FNF and is never handed to the
    // desktop.
    if (hasDrive(file)) {
        path = unixPath(file);
        if (path.isEmpty())
            return platform::SE_ERR_FNF;
    } else if (!file.contains(QStringLiteral("://")) && !file.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive)) {
        // A relative name is resolved against the request's folder, or the current folder when
        // none is given. Only an existing file gets a path; anything else leaves path empty and
        // goes to the desktop unchanged.
        const QFileInfo info(QDir(request.directory.isEmpty() ? QDir::currentPath() : request.directory), file);
        if (info.isFile())
            path = info.absoluteFilePath();
    }
    // The ".reg" suffix is matched in any case, whether the file was given by a drive path or by a
    // Unix path.
    if (!path.isEmpty() && QFileInfo(path).suffix().compare(QStringLiteral("reg"), Qt::CaseInsensitive) == 0) {
        // Wine's own association (its registry editor's window) needs a
        // display and would not ask as this program's import asks.
        QStringList command = platform::registryImportCommand();
        if (command.isEmpty())
            return platform::SE_ERR_NOASSOC;
        // The first item of the command is the program. The prefix and the file's Unix path are
        // added after its own arguments, and request.ended is passed on to receive the import's
        // end.
        const QString program = command.takeFirst();
        command << QStringLiteral("--wine-prefix") << prefix_ << path;
        return platform::startDetached(program, command, request.directory, request.ended) ? platform::SHELL_ACCEPTED : platform::SE_ERR_NOASSOC;
    }
    if (path.isEmpty())
        return desktop_->shellExecute(request);
    // Suffixes are lowercased before the comparison, so "SETUP.EXE" counts as a Windows file.
    if (!kWindowsFiles.contains(QFileInfo(path).suffix().toLower())) {
        // A document on one of the prefix's drives, by its Unix path.
        platform::ShellExecuteRequest document = request;
        document.file = path;
        return desktop_->shellExecute(document);
    }
    // Opened as Windows opens it, by its association in the prefix.
    QProcess wine;
    // The file's own folder becomes Wine's working folder.
    prepareWine(wine, {QStringLiteral("start"), QStringLiteral("/unix"), path}, QFileInfo(path).absolutePath(), prefix_);
    return wine.startDetached() ? platform::SHELL_ACCEPTED : platform::SE_ERR_NOASSOC;
}

void WineShell::restartDialog(QObject* /*owner*/, const QString& prompt, unsigned /*restartType*/)
{
    // An empty prompt uses restartPrompt(). The second button, No, is the default, and every
    // answer but Yes returns without doing anything.
    if (platform::MsgBox(prompt.isEmpty() ? platform::restartPrompt() : prompt, platform::MsgButtons::YesNo, platform::MsgIcon::Question, platform::kRestartTitle,
               platform::MsgDefault::Second) != platform::MsgAnswer::Yes)
        return;
    QProcess wine;
    wine.setProgram(WineServer::wineProgram());
    // wineboot runs detached from drive_c, and whether it started is not checked.
    wine.setArguments({QStringLiteral("wineboot"), QStringLiteral("-r")});
    wine.setWorkingDirectory(QDir(prefix_).filePath(QStringLiteral("drive_c")));
    wine.setProcessEnvironment(prefixEnvironment(prefix_));
    wine.startDetached();
}

}  // namespace orv::wine
