#pragma once
// A real Wine prefix for a test: a copy of the one make-prefix.sh made for
// the test run (its files linked, its registry files copied), with Wine run
// in it, and its server stopped at the end.
//
// A Wine command's process ends before Wine has finished what it started:
// the services that the session's start-up ran are still ending, and the
// server (Debian's wineserver runs with -p0) exits, saving the registry,
// only once they have. So after each Wine program, unless a server was made
// to stay (wineserver -p), wine() waits until the server has gone: every
// command starts a session of its own on saved files, never one that is
// shutting down. A server is stopped with -k only when one runs: -k ends
// the session's processes at once and, when the server takes longer than
// about ten seconds to go (a loaded machine), kills it before it has saved.

#include "support/Files.h"
#include "support/ProgramRun.h"
#include "wine/WineServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace orv::test {

class RealPrefix {
public:
    // Whether Wine is installed, and whether the prepared prefix is there too.
    static bool wineInstalled() { return !QStandardPaths::findExecutable("wine").isEmpty(); }
    static bool available() { return wineInstalled() && QFile::exists(templatePath() + "/system.reg"); }
    static QString templatePath() { return QStringLiteral(ORV_WINE_PREFIX); }

    RealPrefix()
    {
        path_ = dir_.filePath("prefix");
        // Linked, not copied: a prefix is hundreds of megabytes of DLLs
        // that nobody changes. The registry files are real copies.
        QProcess copy;
        copy.start("cp", {"-al", templatePath(), path_});
        ok_ = copy.waitForFinished(120000) && copy.exitCode() == 0;
        for (const char* file : {"system.reg", "user.reg", "userdef.reg"}) {
            const QString target = QDir(path_).filePath(file);
            ok_ = ok_ && QFile::remove(target) && QFile::copy(QDir(templatePath()).filePath(file), target);
        }
        // Wine names a server's folder by the prefix's inode, and leaves it
        // behind: one left by a deleted prefix whose inode this new one
        // reuses is no server of this prefix, which none ever ran for.
        const wine::WineServer server(path_);
        ok_ = ok_ && server.runningPid() == 0;
        for (const QString& lock : server.lockFiles())
            ok_ = ok_ && QDir(QFileInfo(lock).path()).removeRecursively();
    }
    ~RealPrefix()
    {
        if (ok_)
            stopServer();
    }
    RealPrefix(const RealPrefix&) = delete;
    RealPrefix& operator=(const RealPrefix&) = delete;

    bool ok() const { return ok_; }
    const QString& path() const { return path_; }
    QString file(const QString& name) const { return QDir(path_).filePath(name); }

    // Runs a Wine program in the prefix ("wine", ...) or a tool ("wineserver",
    // ...) and waits for it, and after a Wine program for the prefix's server
    // to have gone (unless one was made to stay); returns its exit code, -1
    // when it failed to run.
    int wine(QStringList command, QByteArray* output = nullptr, int timeoutMs = 300000) const
    {
        const bool program = command.first() == u"wine";
        if (command == QStringList{"wineserver", "-p"})
            serverStays_ = true;
        const int code = run(command, output, timeoutMs);
        if (program && !serverStays_)
            waitForServer();
        return code;
    }
    // Starts it without waiting.
    void setUp(QProcess& process, QStringList command) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("WINEPREFIX", path_);
        environment.insert("WINEDEBUG", "-all");
        environment.insert("WINEDLLOVERRIDES", "mscoree,mshtml=");
        process.setProcessEnvironment(environment);
        process.setProgram(command.takeFirst());
        process.setArguments(command);
    }

    // Imports registry editor text (CR LF lines are made here) with Wine's
    // own regedit.
    int regeditImport(const QString& text) const
    {
        QString crlf = text;
        crlf.replace("\r\n", "\n").replace("\n", "\r\n");
        QByteArray bytes("\xFF\xFE", 2);
        bytes.append(reinterpret_cast<const char*>(crlf.utf16()), crlf.size() * 2);
        QDir().mkpath(file("drive_c/windows/temp"));
        if (!writeFile(file("drive_c/windows/temp/import.reg"), bytes))
            return -1;
        return wine({"wine", "regedit", "/S", "C:\\windows\\temp\\import.reg"});
    }

    // Stops the prefix's server, when one runs, and waits until it has gone
    // (and saved the registry).
    void stopServer() const
    {
        if (wine::WineServer(path_).runningPid() != 0)
            run({"wineserver", "-k"});
        waitForServer();
        serverStays_ = false;
    }

    // Waits until the prefix's server has gone: the programs of its session
    // have ended and it has saved the registry.
    void waitForServer() const { run({"wineserver", "-w"}); }

private:
    int run(const QStringList& command, QByteArray* output = nullptr, int timeoutMs = 300000) const
    {
        QProcess process;
        setUp(process, command);
        return runReported(process, output, timeoutMs);
    }

    QTemporaryDir dir_;
    QString path_;
    bool ok_ = false;
    mutable bool serverStays_ = false;  // a server was started with wineserver -p
};

}  // namespace orv::test
