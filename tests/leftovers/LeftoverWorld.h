#pragma once
// A small world on disk for the leftover tests: a Wine prefix (drive C with
// its system folders, the drive links in dosdevices), a home with its data,
// config and desktop folders, and a folder outside both. Launchers are
// written as Wine's menu builder writes them (its Exec escaping, Path into
// dosdevices, the menu file in applications-merged, icons named
// "<hash>_<program>.<index>"), shortcuts by ShellLinkWriter.h.

#include "ShellLinkWriter.h"
#include "leftovers/LeftoverItem.h"
#include "leftovers/LeftoverPlaces.h"
#include "support/Files.h"
#include "support/ScopedEnv.h"
#include "support/TempWinePrefix.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace orv::test {

// An argument of a launcher's Exec as the menu builder escapes it:
// backslashes and blanks escaped, then the desktop entry's escaping.
inline QString menuBuilderArg(const QString& argument)
{
    QString escaped;
    for (QChar c : argument) {
        if (c == u'\\' || c == u' ' || c == u'(' || c == u')')
            escaped += u'\\';
        escaped += c;
    }
    return escaped.replace(u'\\', QStringLiteral("\\\\"));
}

class LeftoverWorld {
public:
    LeftoverWorld()
    {
        ok_ = root_.isValid();
        const QString r = QFileInfo(root_.path()).canonicalFilePath();
        prefix = r + "/prefix";
        home = r + "/home";
        outside = r + "/outside";
        for (const char* folder :
             {"/prefix/dosdevices", "/prefix/drive_c/windows/system32", "/prefix/drive_c/Program Files/Common Files",
              "/prefix/drive_c/Program Files (x86)", "/prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/StartUp",
              "/prefix/drive_c/users/Public/Desktop", "/prefix/drive_c/users/me/Desktop",
              "/prefix/drive_c/users/me/AppData/Roaming/Microsoft/Windows/Start Menu/Programs",
              "/prefix/drive_c/users/me/AppData/Local", "/home/.local/share/applications/wine/Programs",
              "/home/.local/share/icons/hicolor/48x48/apps", "/home/.config/menus/applications-merged",
              "/home/Desktop", "/outside"})
            ok_ = ok_ && QDir().mkpath(r + folder);
        ok_ = ok_ && QFile::link("../drive_c", prefix + "/dosdevices/c:") && QFile::link("/", prefix + "/dosdevices/z:");
        ok_ = ok_ && writeFile(prefix + "/system.reg", "WINE REGISTRY Version 2\n") &&
              writeFile(prefix + "/user.reg", "WINE REGISTRY Version 2\n");
    }

    bool ok() const { return ok_; }
    QString root() const { return QFileInfo(root_.path()).canonicalFilePath(); }
    QString prefix, home, outside;

    // Writes the prefix's registry: blocks of system.reg in Wine's format.
    bool registry(const QByteArray& machineBlocks)
    {
        return writeFile(prefix + "/system.reg", kMachineHeader + machineBlocks) &&
               writeFile(prefix + "/user.reg", kUserHeader) && writeFile(prefix + "/userdef.reg", kDefaultUserHeader);
    }
    // An uninstall entry's block: values given as name, text pairs.
    static QByteArray entryBlock(const QString& key, const QList<QPair<QString, QString>>& values)
    {
        QString text = "\n[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\" + key +
                       "] 1700000000\n";
        for (const auto& [name, value] : values)
            text += "\"" + name + "\"=\"" + QString(value).replace("\\", "\\\\").replace("\"", "\\\"") + "\"\n";
        return text.toUtf8();
    }
    QString data() const { return home + "/.local/share"; }
    QString applications() const { return data() + "/applications"; }
    QString menus() const { return home + "/.config/menus/applications-merged"; }
    QString desktop() const { return home + "/Desktop"; }
    QString startMenu() const { return c("ProgramData/Microsoft/Windows/Start Menu/Programs"); }
    // Makes the world's home the process's (HOME, the XDG data and config
    // folders, the program's folder) for as long as what it returns lives.
    std::vector<std::unique_ptr<ScopedEnv>> enter() const
    {
        std::vector<std::unique_ptr<ScopedEnv>> env;
        env.push_back(std::make_unique<ScopedEnv>("HOME", home.toUtf8()));
        env.push_back(std::make_unique<ScopedEnv>("XDG_DATA_HOME", data().toUtf8()));
        env.push_back(std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", (home + "/.config").toUtf8()));
        env.push_back(std::make_unique<ScopedEnv>("ORVINTALE_HOME", (root() + "/program").toUtf8()));
        return env;
    }

    leftovers::LeftoverPlaces places() const { return {home, data(), home + "/.config", desktop()}; }

    // A path on drive C.
    QString c(const QString& relative) const { return prefix + "/drive_c/" + relative; }

    bool file(const QString& path, const QByteArray& bytes = "MZ")
    {
        return QDir().mkpath(QFileInfo(path).path()) && writeFile(path, bytes);
    }
    bool shortcut(const QString& path, const QByteArray& windowsTarget, const QString& workingDirectory = {})
    {
        return file(path, shellLinkBytes(windowsTarget, workingDirectory));
    }
    // A launcher that starts a shortcut (menu) or a program (desktop),
    // with the working folder given as a Windows folder of drive C.
    static QByteArray launcher(const QString& name, const QString& winePrefix, const QString& started,
                               const QString& workingFolder, const QString& icon)
    {
        QString text = "[Desktop Entry]\nName=" + name + "\nExec=env WINEPREFIX=\"" + winePrefix + "\" wine-stable " +
                       menuBuilderArg(started) + (started.endsWith(".exe") ? " " : "") +
                       "\nType=Application\nStartupNotify=true\n";
        if (!workingFolder.isEmpty()) {
            QString unix = workingFolder.mid(3);
            unix.replace(u'\\', u'/');
            text += "Path=" + winePrefix + "/dosdevices/c:/" + unix + "\n";
        }
        if (!icon.isEmpty())
            text += "Icon=" + icon + "\n";
        text += "StartupWMClass=" + started.section(u'\\', -1).toLower() + "\n";
        return text.toUtf8();
    }
    // A menu launcher below applications/wine/Programs, with its menu file.
    bool menuLauncher(const QString& underPrograms, const QString& lnk, const QString& workingFolder,
                      const QString& icon, const QString& winePrefix = {})
    {
        const QString path = applications() + "/wine/Programs/" + underPrograms + ".desktop";
        const QString id = "wine-Programs-" + QString(underPrograms).replace(u'/', u'-');
        QByteArray menu = "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                          "\"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n<Menu>\n  <Name>Applications</Name>\n"
                          "  <Menu>\n    <Name>wine-wine</Name>\n    <Directory>wine-wine.directory</Directory>\n"
                          "    <Include>\n      <Filename>" + id.toUtf8() + ".desktop</Filename>\n    </Include>\n"
                          "  </Menu>\n</Menu>\n";
        return file(path, launcher(underPrograms.section(u'/', -1), winePrefix.isEmpty() ? prefix : winePrefix, lnk,
                                   workingFolder, icon)) &&
               this->file(menus() + "/" + id + ".menu", menu);
    }
    bool desktopLauncher(const QString& name, const QString& program, const QString& workingFolder,
                         const QString& icon, const QString& winePrefix = {})
    {
        return file(desktop() + "/" + name + ".desktop",
                    launcher(name, winePrefix.isEmpty() ? prefix : winePrefix, program, workingFolder, icon));
    }
    // A file type association as the menu builder writes it.
    bool fileType(const QString& extension, const QString& progId, const QString& icon,
                  const QString& winePrefix = {})
    {
        const QString text = "[Desktop Entry]\nType=Application\nName=" + progId +
                             "\nMimeType=application/x-wine-extension-" + extension + ";\nExec=env WINEPREFIX=\"" +
                             (winePrefix.isEmpty() ? prefix : winePrefix) + "\" wine start /ProgIDOpen " + progId +
                             " %f\nNoDisplay=true\nStartupNotify=true\nIcon=" + icon + "\n";
        return file(applications() + "/wine-extension-" + extension + ".desktop", text.toUtf8());
    }
    bool icon(const QString& name)
    {
        return file(data() + "/icons/hicolor/48x48/apps/" + name + ".png", "\x89PNG") &&
               file(data() + "/icons/hicolor/16x16/apps/" + name + ".png", "\x89PNG");
    }

    // Every path below the world's root with its size, links as links.
    QStringList snapshot() const
    {
        QStringList out;
        QDirIterator it(root_.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QFileInfo info(path);
            out.append(path + (info.isSymLink() ? " -> " + info.symLinkTarget()
                                                : info.isDir() ? QString("/") : " " + QString::number(info.size())));
        }
        out.sort();
        return out;
    }

private:
    QTemporaryDir root_;
    bool ok_ = false;
};

// Items as comparable text: "<kind>|<path>|sure or suspected[|if empty]".
inline QStringList itemTexts(const leftovers::LeftoverItems& items)
{
    QStringList out;
    for (const leftovers::LeftoverItem& item : items)
        out.append(leftovers::kindName(item.kind) + "|" + item.path + "|" + (item.sure ? "sure" : "suspected") +
                   (item.onlyIfEmpty ? "|if empty" : ""));
    return out;
}

}  // namespace orv::test
