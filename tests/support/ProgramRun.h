#pragma once
// Runs one of the program's commands as a process and keeps what it said:
// its exit status (-1 when it crashed or did not end in time) and its two
// output streams, byte for byte. runReported runs a process the caller set
// up (a Wine command in a test prefix) and says in the test's output why it
// failed.

#include <QByteArray>
#include <QDebug>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace orv::test {

struct ProgramRun {
    int exitCode = -1;
    QByteArray out, err;
};

inline ProgramRun runProgram(const QString& program, const QStringList& args,
                             const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                             int timeoutMs = 60000)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    ProgramRun run;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Starts process (program, arguments and environment set), waits for it and
// returns its exit code, -1 when it crashed or did not end in time; its
// standard output goes to *output. A failure is reported in the test's
// output with what the process wrote on standard error.
inline int runReported(QProcess& process, QByteArray* output = nullptr, int timeoutMs = 300000)
{
    process.start();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return -1;
    }
    if (output)
        *output = process.readAllStandardOutput();
    const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    if (code != 0)
        qWarning().noquote() << process.program() << process.arguments().join(' ') << "exited with" << code
                             << process.readAllStandardError();
    return code;
}

}  // namespace orv::test
