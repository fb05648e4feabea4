#pragma once
// A Wine prefix with the tests' programs installed by real installers, and
// the home Wine ran in, for a test to uninstall from. The fixture
// installed_prefix (tests/wine/installers/make-installed-prefix.sh, once per
// build tree) built the installers with makensis and wixl and installed them
// with Wine's menu builder on; each InstalledPrefix is a copy of that prefix
// and home of its own, in a temporary folder:
//   <copy>/prefix  the prefix (Wine's binaries linked, all else copied)
//   <copy>/home    its home: no Desktop folder (the prefix's Desktop is the
//                  home itself), the launchers Wine wrote in
//                  .local/share/applications/wine, their menu files in
//                  .config/menus/applications-merged, icons in
//                  .local/share/icons, desktop launchers in the home itself
// The launchers and the profile's links name the copy (WINEPREFIX, Path=,
// the Desktop link), as Wine would have written them there.
//
// A test target uses it through orv_use_installed_prefix(<test>)
// (tests/wine/CMakeLists.txt), which defines ORV_INSTALLED_PREFIX and makes
// the test wait for the fixture.

#include "support/Files.h"
#include "support/ProgramRun.h"
#include "support/ScopedEnv.h"
#include "wine/WineServer.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace orv::test {

// A program the installed prefix holds, as its installer registered it.
struct InstalledProgram {
    QString key;        // its uninstall entry's key
    QString name;       // DisplayName, and the name of its shortcuts and launchers
    QString folder;     // where it is installed (a Windows path)
    QString menu;       // its Start Menu folder, a launcher folder of Wine's menu builder
    QString exe;        // its program's file name in folder
    bool view32 = false;  // its entry is under Wow6432Node
    QString productCode;  // a Windows Installer product: its code; empty for NSIS

    // The command that removes it silently, as its maker documents it:
    // NSIS's "uninst.exe /S", msiexec /x <product> /qn.
    QStringList uninstallCommand() const
    {
        if (!productCode.isEmpty())
            return {"wine", "msiexec", "/x", productCode, "/qn"};
        return {"wine", folder + "\\uninst.exe", "/S"};
    }
};

namespace installed {
// (a) a Start Menu folder and a vendor folder shared with Acme Painter, a
// desktop shortcut, InstallLocation recorded.
inline const InstalledProgram kAcmeWriter{"AcmeWriter", "Acme Writer", "C:\\Program Files\\Acme\\Writer", "Acme",
                                          "writer.exe", false, {}};
// (b) the same vendor and Start Menu folder; no InstallLocation.
inline const InstalledProgram kAcmePainter{"AcmePainter", "Acme Painter", "C:\\Program Files\\Acme\\Painter", "Acme",
                                           "painter.exe", false, {}};
// (c) a Windows Installer product (wixl): no InstallLocation, no
// DisplayIcon; its shortcut in the user's Start Menu.
inline const InstalledProgram kGlobexViewer{"{8D3F6A2E-41B7-4C55-9E0A-5B1C2D3E4F01}", "Globex Viewer",
                                            "C:\\Program Files\\Globex\\Viewer", "Globex", "viewer.exe", false,
                                            "{8D3F6A2E-41B7-4C55-9E0A-5B1C2D3E4F01}"};
// (d) settings in AppData\Roaming\Initech\Notes; its uninstaller leaves
// uninstall.log in its folder.
inline const InstalledProgram kInitechNotes{"InitechNotes", "Initech Notes", "C:\\Program Files\\Initech\\Notes",
                                            "Initech", "notes.exe", false, {}};
// A 32-bit installer's layout: Program Files (x86), Wow6432Node, a desktop
// shortcut.
inline const InstalledProgram kUmbrellaTracker{"UmbrellaTracker", "Umbrella Tracker",
                                               "C:\\Program Files (x86)\\Umbrella\\Tracker", "Umbrella",
                                               "tracker.exe", true, {}};
inline const InstalledProgram kAll[] = {kAcmeWriter, kAcmePainter, kGlobexViewer, kInitechNotes, kUmbrellaTracker};
}  // namespace installed

class InstalledPrefix {
public:
    static bool wineInstalled() { return !QStandardPaths::findExecutable("wine").isEmpty(); }
    static QString templatePath() { return QStringLiteral(ORV_INSTALLED_PREFIX); }
    // Whether the fixture made the installed prefix.
    static bool available() { return QFile::exists(templatePath() + "/stamp"); }

    InstalledPrefix()
    {
        root_ = QFileInfo(dir_.path()).canonicalFilePath();
        ok_ = dir_.isValid() && copyPrefix() && copyHome();
        // Wine names a server's folder by the prefix's inode and leaves it
        // behind: one left by a deleted prefix whose inode this copy reuses
        // is no server of this copy.
        const wine::WineServer server(path());
        ok_ = ok_ && server.runningPid() == 0;
        for (const QString& lock : server.lockFiles())
            ok_ = ok_ && QDir(QFileInfo(lock).path()).removeRecursively();
    }
    ~InstalledPrefix()
    {
        if (ok_)
            stopServer();
    }
    InstalledPrefix(const InstalledPrefix&) = delete;
    InstalledPrefix& operator=(const InstalledPrefix&) = delete;

    bool ok() const { return ok_; }
    QString root() const { return root_; }
    QString path() const { return root_ + "/prefix"; }
    QString home() const { return root_ + "/home"; }
    QString dataHome() const { return home() + "/.local/share"; }
    QString configHome() const { return home() + "/.config"; }
    // A file of the prefix ("drive_c/...").
    QString file(const QString& name) const { return path() + "/" + name; }
    // A Windows path of drive C as a path of the copy.
    QString driveC(const QString& windowsPath) const
    {
        return file("drive_c/" + QString(windowsPath.mid(3)).replace('\\', '/'));
    }
    // Wine's menu launcher of a program's shortcut named name, and its menu file.
    QString menuLauncher(const InstalledProgram& program, const QString& name) const
    {
        return dataHome() + "/applications/wine/Programs/" + program.menu + "/" + name + ".desktop";
    }
    QString menuFile(const InstalledProgram& program, const QString& name) const
    {
        return configHome() + "/menus/applications-merged/wine-Programs-" + program.menu + "-" + name + ".menu";
    }
    // The user name Wine made the profile for.
    QString userName() const
    {
        for (const QString& user : QDir(file("drive_c/users")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (user != "Public")
                return user;
        return {};
    }

    // Makes the copy's home the process's (HOME, the XDG data and config
    // folders, and the program's folder beside it) for as long as what it
    // returns lives.
    std::vector<std::unique_ptr<ScopedEnv>> enter() const
    {
        std::vector<std::unique_ptr<ScopedEnv>> env;
        env.push_back(std::make_unique<ScopedEnv>("HOME", QFile::encodeName(home())));
        env.push_back(std::make_unique<ScopedEnv>("XDG_DATA_HOME", QFile::encodeName(dataHome())));
        env.push_back(std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", QFile::encodeName(configHome())));
        env.push_back(std::make_unique<ScopedEnv>("ORVINTALE_HOME", QFile::encodeName(root_ + "/program")));
        return env;
    }

    // A Wine program ("wine", ...) or tool ("wineserver", ...) set up to run
    // in the prefix with the copy's home.
    void setUp(QProcess& process, QStringList command) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("WINEPREFIX", path());
        environment.insert("WINEDEBUG", "-all");
        environment.insert("WINEDLLOVERRIDES", "mscoree,mshtml=");
        environment.insert("HOME", home());
        environment.insert("XDG_DATA_HOME", dataHome());
        environment.insert("XDG_CONFIG_HOME", configHome());
        for (const char* name : {"XDG_DATA_DIRS", "XDG_CONFIG_DIRS", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(name);
        process.setProcessEnvironment(environment);
        process.setProgram(command.takeFirst());
        process.setArguments(command);
    }
    // Runs it and waits for its process; its exit code, -1 when it did not
    // run or end.
    int wine(const QStringList& command, QByteArray* output = nullptr, int timeoutMs = 300000) const
    {
        QProcess process;
        setUp(process, command);
        return runReported(process, output, timeoutMs);
    }

    // Runs an installer or uninstaller as a user runs one: in a Wine session
    // of its own that has finished starting. A new session's wineboot starts
    // Wine's menu builder to take away the launchers of shortcuts that are
    // gone; it ends before the command starts, so what the command leaves
    // does not depend on which of the two came first. Returns once the
    // command and everything it started (an NSIS uninstaller's copy of
    // itself in the temporary folder, the menu builder) have ended and the
    // server has saved the registry. False with *error otherwise.
    bool runSetup(const QStringList& command, QString* error = nullptr) const
    {
        auto fail = [&](const QString& why) {
            if (error)
                *error = command.join(' ') + ": " + why;
            return false;
        };
        // A command prompt that reads its input from this process keeps the
        // session up until its input is closed.
        QProcess keeper;
        setUp(keeper, {"wine", "cmd", "/q"});
        keeper.start();
        keeper.write("echo session-ready\r\n");
        QByteArray said;
        const bool ready = QTest::qWaitFor(
            [&] {
                keeper.waitForReadyRead(100);
                said += keeper.readAllStandardOutput();
                return said.contains("session-ready") || keeper.state() == QProcess::NotRunning;
            },
            300000);
        if (!ready || !said.contains("session-ready")) {
            keeper.kill();
            keeper.waitForFinished(5000);
            return fail("the Wine session did not start: " + QString::fromLocal8Bit(said));
        }
        if (!QTest::qWaitFor([&] { return !isRunning({"wineboot", "winemenubuilder"}); }, 300000))
            return fail("Wine's start-up work did not end");
        const int code = wine(command);
        keeper.closeWriteChannel();
        if (!keeper.waitForFinished(60000))
            keeper.kill();
        if (wine({"wineserver", "-w"}) != 0)
            return fail("the Wine server did not end");
        return code == 0 ? true : fail(QStringLiteral("exit code %1").arg(code));
    }
    // Removes a program with its own uninstaller (runSetup).
    bool uninstall(const InstalledProgram& program, QString* error = nullptr) const
    {
        return runSetup(program.uninstallCommand(), error);
    }

    // Whether a process of this prefix whose command line names one of
    // names runs (Wine's processes show their Windows command line).
    bool isRunning(const QStringList& names) const
    {
        const QByteArray mine = "WINEPREFIX=" + QFile::encodeName(path());
        for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (pid.toInt() <= 0)
                continue;
            if (!readFile("/proc/" + pid + "/environ").split('\0').contains(mine))
                continue;
            const QString commandLine = QString::fromLocal8Bit(readFile("/proc/" + pid + "/cmdline"));
            for (const QString& name : names)
                if (commandLine.contains(name, Qt::CaseInsensitive))
                    return true;
        }
        return false;
    }

    // Stops the prefix's server, when one runs, and waits until it has gone
    // (and saved the registry); none running is no failure. -k is sent only
    // to a running server: it ends the session's processes at once and, when
    // the server takes longer than about ten seconds to go (a loaded
    // machine), kills it before it has saved.
    void stopServer() const
    {
        QStringList steps{"-w"};
        if (wine::WineServer(path()).runningPid() != 0)
            steps.prepend("-k");
        for (const QString& step : steps) {
            QProcess process;
            setUp(process, {"wineserver", step});
            process.start();
            process.waitForFinished(300000);
        }
    }

    // Every file, folder and link below the copy (drive_c/windows left out,
    // where nothing of the programs is), with its size or link target, for
    // comparing what a step changed.
    QStringList snapshot() const
    {
        QStringList out;
        QDirIterator it(root_, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        const QString windows = file("drive_c/windows");
        while (it.hasNext()) {
            const QString entry = it.next();
            if (entry.startsWith(windows + "/") || entry == windows)
                continue;
            const QFileInfo info(entry);
            out.append(entry + (info.isSymLink() ? " -> " + info.symLinkTarget()
                                : info.isDir()   ? QString("/")
                                                 : " " + QString::number(info.size())));
        }
        out.sort();
        return out;
    }

private:
    // Wine's own binaries are linked: large, and never written by anyone.
    static bool isWineBinary(const QString& name)
    {
        static const char* const kBinaries[] = {".dll", ".exe", ".nls", ".sys", ".drv", ".ocx", ".cpl",
                                                ".acm", ".tlb", ".ds",  ".com", ".ax",  ".msstyles"};
        for (const char* suffix : kBinaries)
            if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
                return true;
        return false;
    }

    bool copyPrefix()
    {
        const QString from = templatePath() + "/prefix";
        QProcess copy;
        copy.start("cp", {"-al", from, path()});
        if (!copy.waitForFinished(300000) || copy.exitCode() != 0)
            return false;
        // Everything but Wine's binaries becomes a copy of its own, so that
        // nothing a test does reaches the fixture.
        const QString windows = path() + "/drive_c/windows/";
        QDirIterator it(path(), QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString name = it.next();
            if (name.startsWith(windows) && isWineBinary(name))
                continue;
            const QString copied = name + ".copy";
            if (!QFile::copy(name, copied) || !QFile::setPermissions(copied, QFile(name).permissions()) ||
                !QFile::remove(name) || !QFile::rename(copied, name))
                return false;
        }
        // The profile's folders linked to the fixture's home go to this home.
        QDirIterator links(path() + "/drive_c/users", QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot,
                           QDirIterator::Subdirectories);
        while (links.hasNext()) {
            const QFileInfo link(links.next());
            const QString target = link.symLinkTarget();
            if (!link.isSymLink() || !target.startsWith(templatePath() + "/home"))
                continue;
            if (!QFile::remove(link.filePath()) ||
                !QFile::link(home() + target.mid(templatePath().size() + 5), link.filePath()))
                return false;
        }
        return true;
    }

    // The home, its launchers naming the copy instead of the fixture.
    bool copyHome()
    {
        QProcess copy;
        copy.start("cp", {"-a", templatePath() + "/home", home()});
        if (!copy.waitForFinished(300000) || copy.exitCode() != 0)
            return false;
        const QByteArray from = QFile::encodeName(templatePath()) + "/";
        const QByteArray to = QFile::encodeName(root_) + "/";
        QDirIterator it(home(), QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString name = it.next();
            if (!name.endsWith(".desktop") && !name.endsWith(".menu"))
                continue;
            QByteArray text = readFile(name);
            if (!text.contains(from))
                continue;
            const QFile::Permissions permissions = QFile(name).permissions();
            if (!writeFile(name, text.replace(from, to)) || !QFile::setPermissions(name, permissions))
                return false;
        }
        return true;
    }

    QTemporaryDir dir_;
    QString root_;
    bool ok_ = false;
};

}  // namespace orv::test
