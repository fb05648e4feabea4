#pragma once
// Launching and opening for a Wine prefix (installed while its registry is
// the current one): a Windows command line, a batch file, a registry file
// or a Windows program runs through Wine in the prefix, as Windows would
// run it there; links and other documents still go to the desktop.

#include "platform/Shell.h"

#include <memory>

namespace orv::wine {

class WineShell : public platform::ShellServices {
public:
    // desktop opens links and documents that are not the prefix's business
    // (a SystemShell when null).
    explicit WineShell(const QString& prefix, std::shared_ptr<platform::ShellServices> desktop = nullptr);

    const QString& prefix() const { return prefix_; }

    // WinExec: the command line split as Windows splits it (a program path
    // with spaces but without quotes is found as CreateProcess finds it),
    // started with Wine in the prefix, detached.
    unsigned winExec(const QString& commandLine, int showCmd) override;
    int runAndWait(const QString& commandLine, int windowStyle) override;
    // A registry file goes to the registry import (registryImportCommand())
    // on the prefix: it asks first, and changes the prefix's registry as
    // every change of this program does (through Wine while its server
    // runs); its end is reported to the request's `ended`. A local .bat, .cmd, .exe, .com or .msi file (a Unix path, or a
    // path on one of the prefix's drives) is opened by Wine in the prefix
    // with its Windows association ("start /unix"). Links and other
    // documents go to the desktop.
    qintptr shellExecute(const platform::ShellExecuteRequest& request) override;
    // The computer is not restarted for a prefix's settings: Yes restarts
    // the prefix's Windows session ("wineboot -r"); No is the default.
    void restartDialog(QObject* owner, const QString& prompt, unsigned restartType) override;

    // The program and arguments Wine is given for a command line, and the
    // folder it runs in; empty when the line is blank.
    struct Launch {
        QStringList arguments;  // for the Wine loader: program, then its arguments
        QString folder;         // Unix working folder
    };
    Launch launchFor(const QString& commandLine) const;
    // The Unix path of a Windows path on one of the prefix's drives
    // ("C:\Program Files\App\x.exe"), its names matched without regard to
    // case as Wine matches them; empty when it does not exist.
    QString unixPath(const QString& windowsPath) const;

private:
    QString prefix_;
    std::shared_ptr<platform::ShellServices> desktop_;
};

}  // namespace orv::wine
