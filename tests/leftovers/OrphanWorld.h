#pragma once
// A home with Wine prefixes for the tests of stale menu entries: prefixes
// made on disk (registry files, drive links, the Start Menu), and programs
// installed into them as Wine 8's menu builder records them: the shortcut
// in the prefix's Start Menu, the menu launcher below
// applications/wine/Programs, its menu file in applications-merged (nested
// as the builder nests it), the .directory files of its menu folders, its
// icons in four sizes, and a launcher on the desktop folder (the home
// itself while there is no Desktop folder, as Wine does). A folder "media"
// stands for where removable volumes are mounted.

#include "LeftoverWorld.h"
#include "leftovers/MountTable.h"
#include "leftovers/OrphanFinder.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace orv::test {

class OrphanWorld {
public:
    OrphanWorld()
    {
        root = QFileInfo(dir_.path()).canonicalFilePath();
        home = root + "/home";
        media = root + "/media";
        ok_ = dir_.isValid() && QDir().mkpath(home) && QDir().mkpath(media);
    }

    bool ok() const { return ok_; }
    QString root, home, media;
    // Mounted volumes, as the mount table lists them.
    QList<leftovers::MountTable::Mount> mounted{{"/", "ext4"}};
    QStringList declared;  // mount points of the file system table

    QString data() const { return home + "/.local/share"; }
    QString config() const { return home + "/.config"; }
    QString applications() const { return data() + "/applications"; }
    QString wineMenu() const { return applications() + "/wine/Programs"; }
    QString merged() const { return config() + "/menus/applications-merged"; }
    QString directories() const { return data() + "/desktop-directories"; }
    QString desktop() const { return home + "/Desktop"; }
    // Where Wine puts desktop launchers now.
    QString desktopFolder() const { return QFileInfo(desktop()).isDir() ? desktop() : home; }
    QString prefixPath(const QString& name) const { return root + "/prefixes/" + name; }
    QString startMenu(const QString& prefix) const
    {
        return prefix + "/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs";
    }

    leftovers::LeftoverPlaces places() const { return {home, data(), config(), desktop()}; }
    leftovers::MountTable mounts() const { return leftovers::MountTable(mounted, declared, {media}); }
    leftovers::OrphanFinder finder() const { return leftovers::OrphanFinder(places(), mounts(), {}); }

    // A prefix at path: its registry files, drive links and Start Menu.
    bool makePrefix(const QString& path)
    {
        return QDir().mkpath(path + "/dosdevices") && QDir().mkpath(startMenu(path)) &&
               QDir().mkpath(path + "/drive_c/windows/system32") &&
               QFile::link("../drive_c", path + "/dosdevices/c:") && QFile::link("/", path + "/dosdevices/z:") &&
               writeFile(path + "/system.reg", kMachineHeader) && writeFile(path + "/user.reg", kUserHeader);
    }

    // A program installed into a prefix: its program file, and the shortcut
    // menuPath ("Acme/Acme Tool") below the Start Menu's Programs with what
    // the menu builder makes of it; with a desktop launcher as well when
    // asked. icon is the icon's name ("6906_acme.0"), program its Windows
    // path.
    bool install(const QString& prefix, const QString& menuPath, const QString& program, const QString& icon,
                 bool onDesktop = false)
    {
        const QString folder = program.section(u'\\', 0, -2);
        const QString lnk = startMenu(prefix) + "/" + menuPath + ".lnk";
        bool ok = file(prefix + "/drive_c/" + QString(program.mid(3)).replace(u'\\', u'/')) &&
                  file(lnk, shellLinkBytes(program.toLatin1(), folder));
        const QString windowsLnk = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\" +
                                   QString(menuPath).replace(u'/', u'\\') + ".lnk";
        const QString wmClass = program.section(u'\\', -1).toLower();
        ok = ok && file(wineMenu() + "/" + menuPath + ".desktop",
                        launcher(menuPath.section(u'/', -1), prefix, windowsLnk, folder, icon, wmClass));
        ok = ok && menuFile(menuPath);
        for (const char* size : {"16x16", "32x32", "48x48", "256x256"})
            ok = ok && iconFile(size, icon);
        if (onDesktop)
            ok = ok && file(desktopFolder() + "/" + menuPath.section(u'/', -1) + ".desktop",
                            launcher(menuPath.section(u'/', -1), prefix, program, folder, icon, wmClass));
        return ok;
    }

    // A launcher as the menu builder writes it, starting a shortcut or a
    // program (Windows paths; a program's gets a blank after it).
    static QByteArray launcher(const QString& name, const QString& prefix, const QString& started,
                               const QString& workingFolder, const QString& icon, const QString& wmClass = {})
    {
        QString text = "[Desktop Entry]\nName=" + name + "\nExec=env WINEPREFIX=\"" + prefix + "\" wine-stable " +
                       menuBuilderArg(started) + (started.endsWith(".exe") ? " " : "") +
                       "\nType=Application\nStartupNotify=true\n";
        if (!workingFolder.isEmpty())
            text += "Path=" + prefix + "/dosdevices/c:/" + QString(workingFolder.mid(3)).replace(u'\\', u'/') + "\n";
        text += "Icon=" + icon + "\n";
        if (!wmClass.isEmpty())
            text += "StartupWMClass=" + wmClass + "\n";
        return text.toUtf8();
    }

    // The menu file of the launcher at menuPath and the .directory files of
    // its menu folders, as the builder writes them.
    bool menuFile(const QString& menuPath)
    {
        QStringList folders = menuPath.split(u'/');
        folders.removeLast();
        QString id = "wine-Programs";
        QByteArray text = "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                          "\"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n<Menu>\n"
                          "  <Name>Applications</Name>\n  <Menu>\n    <Name>wine-wine</Name>\n"
                          "    <Directory>wine-wine.directory</Directory>\n  <Menu>\n"
                          "    <Name>wine-Programs</Name>\n    <Directory>wine-Programs.directory</Directory>\n";
        bool ok = directory("wine-wine", "Wine", "wine") && directory("wine-Programs", "Programs", "folder");
        for (const QString& folder : folders) {
            id += "-" + folder;
            text += "  <Menu>\n    <Name>" + id.toUtf8() + "</Name>\n    <Directory>" + id.toUtf8() +
                    ".directory</Directory>\n";
            ok = ok && directory(id, folder, "folder");
        }
        const QString launcherId = "wine-Programs-" + QString(menuPath).replace(u'/', u'-');
        text += "    <Include>\n      <Filename>" + launcherId.toUtf8() + ".desktop</Filename>\n    </Include>\n";
        for (qsizetype i = 0; i < folders.size() + 1; ++i)
            text += "  </Menu>\n";
        text += "  </Menu>\n</Menu>\n";
        return ok && file(merged() + "/" + launcherId + ".menu", text);
    }
    bool directory(const QString& id, const QString& name, const QString& icon)
    {
        return file(directories() + "/" + id + ".directory",
                    "[Desktop Entry]\nType=Directory\nName=" + name.toUtf8() + "\nIcon=" + icon.toUtf8() + "\n");
    }
    bool iconFile(const char* size, const QString& icon)
    {
        return file(data() + "/icons/hicolor/" + size + "/apps/" + icon + ".png", "\x89PNG\r\n");
    }

    static bool file(const QString& path, const QByteArray& bytes = "MZ")
    {
        return QDir().mkpath(QFileInfo(path).path()) && writeFile(path, bytes);
    }

    // The finder's items as "<prefix>|<kind>|<path>|<sure or suspected>",
    // the world's folders written $DATA, $CONFIG, $HOME and $ROOT.
    QStringList texts(const leftovers::OrphanItems& items) const
    {
        QStringList out;
        for (const leftovers::OrphanItem& item : items)
            out.append(short_(item.prefix) + "|" + leftovers::kindName(item.item.kind) + "|" + short_(item.item.path) +
                       "|" + (item.item.sure ? "sure" : "suspected"));
        return out;
    }
    QStringList find() const { return texts(finder().find()); }

private:
    QString short_(QString path) const
    {
        for (const auto& [from, to] : {std::pair{data(), QString("$DATA")}, std::pair{config(), QString("$CONFIG")},
                                       std::pair{home, QString("$HOME")}, std::pair{root, QString("$ROOT")}})
            if (path == from || path.startsWith(from + "/"))
                return to + path.mid(from.size());
        return path;
    }

    QTemporaryDir dir_;
    bool ok_ = false;
};

}  // namespace orv::test
