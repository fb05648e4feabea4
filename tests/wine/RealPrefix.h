#pragma once
// A real Wine prefix for a test: a copy of the one make-prefix.sh made for
// the test run (its files linked, its registry files copied), with Wine run
// in it, and its server stopped at the end.

#include "support/Files.h"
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
        if (ok_) {
            wine({"wineserver", "-k"});
            wine({"wineserver", "-w"});
        }
    }
    RealPrefix(const RealPrefix&) = delete;
    RealPrefix& operator=(const RealPrefix&) = delete;

    bool ok() const { return ok_; }
    const QString& path() const { return path_; }
    QString file(const QString& name) const { return QDir(path_).filePath(name); }

    // Runs a Wine program in the prefix ("wine", ...) or a tool ("wineserver",
    // ...) and waits for it; returns its exit code, -1 when it failed to run.
    int wine(QStringList command, QByteArray* output = nullptr, int timeoutMs = 300000) const
    {
        QProcess process;
        setUp(process, command);
        process.start();
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished(5000);
            return -1;
        }
        if (output)
            *output = process.readAllStandardOutput();
        const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        if (code != 0)  // a failing Wine command says why in the test's output
            qWarning().noquote() << process.program() << process.arguments().join(' ') << "exited with" << code
                                 << process.readAllStandardError();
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

    // Waits until the prefix's server has gone (and saved the registry).
    void stopServer() const
    {
        wine({"wineserver", "-k"});
        wine({"wineserver", "-w"});
    }

private:
    QTemporaryDir dir_;
    QString path_;
    bool ok_ = false;
};

}  // namespace orv::test
