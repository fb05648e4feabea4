#pragma once
// Replaces the platform's shell services (Shell.h) for the lifetime of the
// object: every launch, document open and restart prompt is recorded and
// nothing is started. Results can be scripted.

#include "platform/Shell.h"

#include <QList>
#include <QString>

#include <memory>

namespace orv::test {

class ShellRecorder {
public:
    struct Calls : platform::ShellServices {
        QStringList winExecs;      // command lines given to WinExec
        QStringList waits;         // command lines run and waited for
        QList<platform::ShellExecuteRequest> opens;
        QStringList restartPrompts;  // prompt texts of RestartDialog (empty for none)
        QList<unsigned> restartTypes;
        unsigned winExecResult = platform::WINEXEC_STARTED;
        int waitResult = 0;
        qintptr openResult = platform::SHELL_ACCEPTED;

        unsigned winExec(const QString& commandLine, int) override
        {
            winExecs.append(commandLine);
            return winExecResult;
        }
        int runAndWait(const QString& commandLine, int) override
        {
            waits.append(commandLine);
            return waitResult;
        }
        qintptr shellExecute(const platform::ShellExecuteRequest& request) override
        {
            opens.append(request);
            return openResult;
        }
        void restartDialog(QObject*, const QString& prompt, unsigned restartType) override
        {
            restartPrompts.append(prompt);
            restartTypes.append(restartType);
        }
    };

    ShellRecorder() : calls_(std::make_shared<Calls>()) { previous_ = platform::setShellServices(calls_); }
    ~ShellRecorder() { platform::setShellServices(std::move(previous_)); }
    ShellRecorder(const ShellRecorder&) = delete;
    ShellRecorder& operator=(const ShellRecorder&) = delete;

    Calls* operator->() { return calls_.get(); }
    Calls& calls() { return *calls_; }

private:
    std::shared_ptr<Calls> calls_;
    std::shared_ptr<platform::ShellServices> previous_;
};

}  // namespace orv::test
