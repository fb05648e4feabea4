/*
 * Finds what a removed program left behind in one registry's prefix. find first settles the
 * install folder from the program's values and proposes the folder itself. In a Wine prefix it
 * goes on to the shortcuts in the prefix's start menus and desktops, the Wine menu launchers and
 * their merged menu files, the desktop launchers, the file-type launchers, and the icons that only
 * these launchers named. A launcher or shortcut counts when a target lies inside the folder and no
 * registered program uses it. launchers_ and shortcutTargets_ cache each file's reading for the
 * rest of the search, and folderText_ holds the folder as written for comparisons.
 */
#include "leftovers/LeftoverFinder.h"

#include "leftovers/DesktopEntry.h"
#include "leftovers/FolderFiles.h"
#include "product/RegistryOrigin.h"
#include "leftovers/ShellLinkFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace orv::leftovers {
namespace {

// The names Wine's menu builder gives the icons it extracts: four hex
// digits, an underscore, the program's name and the icon's index.
bool isWineIconName(const QString& name)
{
    // For example "ABCD_App.0" matches, "App.0" does not.
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Fa-f]{4}_.+$"));
    return pattern.match(name).hasMatch();
}

}  // namespace

LeftoverFinder::LeftoverFinder(const QString& prefix, const LeftoverPlaces& places,
                               const QList<ProgramValues>& registered,
                               std::function<QString(const QString&)> openCommand)
    : paths_(prefix), places_(places), guard_(paths_, places_, registered), openCommand_(std::move(openCommand))
{
}

QString LeftoverFinder::installFolder(const ProgramValues& removed, bool* sure, QString* asText) const
{
    // InstallLocation wins when it lies inside the root and is no system folder; the result is
    // then sure.
    const QString location = paths_.unixPath(removed.installLocation);
    if (guard_.isInsideRoot(location) && !guard_.isSystemFolder(location)) {
        if (sure)
            *sure = true;
        if (asText)
            *asText = paths_.quickPath(removed.installLocation);
        return location;
    }
    // Otherwise the folder of the uninstall program is tried, then that of the display icon, each
    // as a path and as text; either gives only a suspected folder.
    const QString files[][2] = {
        {paths_.programPath(removed.uninstallString), paths_.quickProgramPath(removed.uninstallString)},
        {paths_.iconPath(removed.displayIcon), paths_.quickIconPath(removed.displayIcon)}};
    for (const auto& file : files) {
        if (file[0].isEmpty())
            continue;
        const QString folder = QFileInfo(file[0]).path();
        if (guard_.isInsideRoot(folder) && !guard_.isSystemFolder(folder)) {
            if (sure)
                *sure = false;
            if (asText)
                *asText = QFileInfo(file[1]).path();
            return folder;
        }
    }
    // No usable folder: empty, and find proposes nothing.
    return {};
}

bool LeftoverFinder::isOfThisPrefix(const QString& winePrefix) const
{
    // An empty WINEPREFIX stands for .wine in places_.home; a relative prefix never matches, and
    // links are resolved before the comparison.
    const QString prefix = winePrefix.isEmpty() ? joined(places_.home, QStringLiteral(".wine")) : winePrefix;
    return prefix.startsWith(u'/') && PathMap::resolved(prefix) == paths_.prefix();
}

bool LeftoverFinder::targetsFolder(const QString& target, const QString& folder) const
{
    if (target.isEmpty())
        return false;
    const Qt::CaseSensitivity cs = paths_.pathCase();
    for (const QString& f : {folder, folderText_})
        if (!f.isEmpty() && PathMap::liesIn(target, f, cs) && target.compare(f, cs) != 0)
            return true;
    return false;
}

QString LeftoverFinder::shortcutTarget(const QString& lnk) const
{
    const auto known = shortcutTargets_.constFind(lnk);
    if (known != shortcutTargets_.constEnd())
        return *known;
    QString target;
    const ShellLinkFile link = ShellLinkFile::read(lnk);
    // The local path is preferred; otherwise the relative path, with backslashes as slashes, is
    // taken from the shortcut's own folder.
    if (link.ok() && !link.localPath.isEmpty()) {
        target = paths_.quickPath(link.localPath);
    } else if (link.ok() && !link.relativePath.isEmpty()) {
        QString relative = link.relativePath;
        relative.replace(u'\\', u'/');
        target = QDir::cleanPath(joined(QFileInfo(lnk).path(), relative));
    }
    // Each shortcut is read once: results, empty ones too, are cached.
    shortcutTargets_.insert(lnk, target);
    return target;
}

const LeftoverFinder::Launcher& LeftoverFinder::readLauncher(const QString& file, bool fileType) const
{
    const auto known = launchers_.constFind(file);
    if (known != launchers_.constEnd())
        return *known;
    // The entry is made before reading, so a file that is no valid launcher is cached too, empty,
    // and never read again.
    Launcher& launcher = launchers_[file];
    const DesktopEntry entry = DesktopEntry::read(file);
    if (!entry.valid)
        return launcher;
    launcher.icon = entry.icon;
    const WineExec exec = parseWineExec(entry.exec);
    // A non-Wine launcher or one of another prefix keeps its icon but has ofThisPrefix false and
    // no targets.
    if (!exec.isWine || !isOfThisPrefix(exec.prefix))
        return launcher;
    launcher.ofThisPrefix = true;
    // An absolute working folder is a target too.
    if (entry.path.startsWith(u'/'))
        launcher.targets.append(paths_.quickUnix(entry.path));
    QString program;
    // For file-type launchers the ProgID is turned into its open command and that program is
    // taken; otherwise the Exec target is used, as a Unix or Windows path.
    if (fileType && !exec.progId.isEmpty())
        program = paths_.quickProgramPath(openCommand_(exec.progId));
    else if (exec.target.startsWith(u'/'))
        program = paths_.quickUnix(exec.target);
    else if (!exec.target.isEmpty())
        program = paths_.quickPath(exec.target);
    if (program.endsWith(QStringLiteral(".lnk"), Qt::CaseInsensitive)) {
        // The shortcut, found as Wine finds it, must be this prefix's own,
        // not one reached through a link out of it.
        if (!QFileInfo(program).isFile())
            program = paths_.unixPath(program.startsWith(u'/') ? program : exec.target);
        // A link itself, or a shortcut whose resolved folder lies outside the prefix, yields no
        // target.
        const bool own = !program.isEmpty() && !QFileInfo(program).isSymLink() &&
                         PathMap::liesIn(paths_.resolvedFolder(QFileInfo(program).path()), paths_.prefix(),
                                         Qt::CaseSensitive);
        program = own ? shortcutTarget(program) : QString();
    }
    if (!program.isEmpty())
        launcher.targets.append(program);
    return launcher;
}

bool LeftoverFinder::isProgramsLauncher(const QStringList& targets, const QString& folder) const
{
    // The folder first: it rules out nearly every launcher at once.
    bool inFolder = false;
    for (const QString& target : targets)
        inFolder = inFolder || targetsFolder(target, folder);
    if (!inFolder)
        return false;
    // A target that any registered program uses keeps the launcher.
    for (const QString& target : targets)
        if (guard_.isUsedByRegistered(target))
            return false;
    return true;
}

void LeftoverFinder::findShortcuts(const QString& folder, LeftoverItems& items) const
{
    const QString driveC = joined(paths_.prefix(), QStringLiteral("drive_c"));
    // Start menus: the common one and each user's; desktops: Public's and each other user's.
    QStringList menus{joined(driveC, QStringLiteral("ProgramData/Microsoft/Windows/Start Menu"))};
    QStringList desktops{joined(driveC, QStringLiteral("users/Public/Desktop"))};
    const QString users = joined(driveC, QStringLiteral("users"));
    for (const QString& user : QDir(users).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        menus.append(joined(users, user + QStringLiteral("/AppData/Roaming/Microsoft/Windows/Start Menu")));
        if (user != QStringLiteral("Public"))
            desktops.append(joined(users, user + QStringLiteral("/Desktop")));
    }
    // These menu folders are never proposed, even when emptied.
    const QStringList keep{QStringLiteral("StartUp"), QStringLiteral("Startup"),
                           QStringLiteral("Administrative Tools")};
    auto scan = [&](const QString& root, bool deep) {
        // A folder that a link takes out of the prefix is not the prefix's.
        if (!PathMap::liesIn(PathMap::resolved(root), paths_.prefix(), Qt::CaseSensitive))
            return QStringList();
        QStringList found;
        for (const QString& lnk : filesIn(root, QStringLiteral("*.lnk"), deep))
            if (PathMap::liesIn(paths_.resolvedFolder(QFileInfo(lnk).path()), paths_.prefix(), Qt::CaseSensitive) &&
                isProgramsLauncher({shortcutTarget(lnk)}, folder)) {
                found.append(lnk);
                items.append({LeftoverKind::Shortcut, lnk, true, false, {}});
            }
        return found;
    };
    for (const QString& menu : menus) {
        const QStringList found = scan(menu, true);
        // Menu folders under Programs left holding only found shortcuts are proposed too.
        addEmptiedFolders(found, joined(menu, QStringLiteral("Programs")), keep, LeftoverKind::Shortcut, items);
    }
    bool desktopLinked = false;
    for (const QString& desktop : desktops) {
        // Desktops get no emptied-folder pass; only their shortcuts are added.
        scan(desktop, false);
        // Wine links a user's Desktop to the desktop folder of the home: the
        // shortcuts it puts there are found there, in the home, never
        // through the link.
        desktopLinked = desktopLinked || (QFileInfo(desktop).isSymLink() && !places_.desktop.isEmpty() &&
                                          PathMap::resolved(desktop) == places_.desktop);
    }
    // Shortcuts in the home's desktop folder are checked only when some user's Desktop links
    // there.
    if (desktopLinked)
        for (const QString& lnk : filesIn(places_.desktop, QStringLiteral("*.lnk"), false))
            if (isProgramsLauncher({shortcutTarget(lnk)}, folder))
                items.append({LeftoverKind::Shortcut, lnk, true, false, {}});
}

void LeftoverFinder::findLaunchers(const QString& folder, LeftoverItems& items, QHash<QString, QStringList>& icons) const
{
    const QString applications = joined(places_.dataHome, QStringLiteral("applications"));
    const QString wine = joined(applications, QStringLiteral("wine"));
    const QString merged = joined(places_.configHome, QStringLiteral("menus/applications-merged"));
    QStringList found;
    LeftoverItems menus;
    // Wine's menu launchers, searched deep below applications/wine.
    for (const QString& file : filesIn(wine, QStringLiteral("*.desktop"), true)) {
        const Launcher& launcher = readLauncher(file, false);
        if (!launcher.ofThisPrefix || !isProgramsLauncher(launcher.targets, folder))
            continue;
        found.append(file);
        items.append({LeftoverKind::MenuLauncher, file, true, false, {}});
        if (!launcher.icon.isEmpty())
            icons[launcher.icon].append(file);
        // The menu file that puts it in the menus of the desktops that read
        // merged menus: named after its id, and naming it alone.
        const QString id = desktopFileId(applications, file);
        // chopped(8) drops ".desktop": id "wine-Programs-App-App.desktop" gives
        // "wine-Programs-App-App.menu".
        const QString menu = joined(merged, id.chopped(8) + QStringLiteral(".menu"));
        QFile in(menu);
        // Only a regular file under 1 << 16 bytes is read.
        if (!QFileInfo(menu).isSymLink() && in.open(QIODevice::ReadOnly) && in.size() < 1 << 16) {
            const QString text = QString::fromUtf8(in.readAll());
            // The menu file is proposed only if it holds exactly one <Filename> and that one is
            // this launcher's id; the launcher is stored with it.
            if (text.count(QStringLiteral("<Filename>")) == 1 &&
                text.contains(QStringLiteral("<Filename>") + id + QStringLiteral("</Filename>")))
                menus.append({LeftoverKind::MenuLauncher, menu, true, false, {file}});
        }
    }
    // Menu files follow all launchers in the list.
    items.append(menus);
    // No keep list: any wine/Programs folder left with only found launchers is proposed.
    addEmptiedFolders(found, joined(wine, QStringLiteral("Programs")), {}, LeftoverKind::MenuLauncher, items);
}

void LeftoverFinder::findDesktopLaunchers(const QString& folder, LeftoverItems& items, QHash<QString, QStringList>& icons) const
{
    // No home desktop folder: no desktop launchers.
    if (places_.desktop.isEmpty())
        return;
    for (const QString& file : filesIn(places_.desktop, QStringLiteral("*.desktop"), false)) {
        const Launcher& launcher = readLauncher(file, false);
        if (!launcher.ofThisPrefix || !isProgramsLauncher(launcher.targets, folder))
            continue;
        items.append({LeftoverKind::DesktopLauncher, file, true, false, {}});
        if (!launcher.icon.isEmpty())
            icons[launcher.icon].append(file);
    }
}

void LeftoverFinder::findFileTypes(const QString& folder, LeftoverItems& items, QHash<QString, QStringList>& icons) const
{
    const QString applications = joined(places_.dataHome, QStringLiteral("applications"));
    // File-type launchers sit directly in applications, not below it.
    for (const QString& file : filesIn(applications, QStringLiteral("wine-extension-*.desktop"), false)) {
        const Launcher& launcher = readLauncher(file, true);
        if (!launcher.ofThisPrefix || !isProgramsLauncher(launcher.targets, folder))
            continue;
        items.append({LeftoverKind::FileType, file, true, false, {}});
        if (!launcher.icon.isEmpty())
            icons[launcher.icon].append(file);
    }
}

void LeftoverFinder::findIcons(const QHash<QString, QStringList>& names, const QSet<QString>& movedLaunchers,
                               LeftoverItems& items) const
{
    QSet<QString> wanted;
    for (auto name = names.cbegin(); name != names.cend(); ++name)
        if (isWineIconName(name.key()))
            wanted.insert(name.key());
    if (wanted.isEmpty())
        return;
    // An icon that any other launcher names, of any program or prefix, stays.
    QStringList others = filesIn(joined(places_.dataHome, QStringLiteral("applications")), QStringLiteral("*.desktop"), true);
    if (!places_.desktop.isEmpty())
        others += filesIn(places_.desktop, QStringLiteral("*.desktop"), false);
    for (const QString& file : others) {
        // Launchers that are themselves being moved do not keep an icon.
        if (movedLaunchers.contains(file))
            continue;
        const auto known = launchers_.constFind(file);
        // A cached launcher's icon is used; other files are read here.
        wanted.remove(known != launchers_.constEnd() ? known->icon : DesktopEntry::read(file).icon);
        // Once every name is claimed, no icon is proposed.
        if (wanted.isEmpty())
            return;
    }
    const QString icons = joined(places_.dataHome, QStringLiteral("icons"));
    QStringList files = filesIn(icons, QStringLiteral("*"), true);
    files.sort();
    for (const QString& file : files) {
        QString name = QFileInfo(file).fileName();
        // The extension is cut at the last dot: "ABCD_App.0.png" is compared as "ABCD_App.0"; a
        // leading dot cuts nothing.
        const qsizetype dot = name.lastIndexOf(u'.');
        if (dot > 0)
            name.truncate(dot);
        if (wanted.contains(name))
            items.append({LeftoverKind::Icon, file, true, false, names.value(name)});
    }
}

LeftoverItems LeftoverFinder::find(const ProgramValues& removed) const
{
    LeftoverItems items;
    bool sure = false;
    QString asText;
    const QString folder = installFolder(removed, &sure, &asText);
    if (folder.isEmpty())
        return items;
    // The folder as text too (its case as written, links not resolved), as
    // launchers and the registered programs are compared; never a system
    // folder.
    folderText_ = asText == folder || guard_.isSystemFolder(asText) || !guard_.isInsideRoot(asText) ? QString() : asText;
    // The folder is proposed only if it exists and guard_.mayPropose allows it, with the sure flag
    // from installFolder.
    if (QFileInfo(folder).isDir() && guard_.mayPropose(folder, asText))
        items.append({LeftoverKind::Folder, folder, sure, false, {}});
    // Outside a Wine prefix only the folder is looked at.
    if (!paths_.isWinePrefix())
        return items;

    QHash<QString, QStringList> icons;  // by name, the launchers that name it
    findShortcuts(folder, items);
    findLaunchers(folder, items, icons);
    findDesktopLaunchers(folder, items, icons);
    findFileTypes(folder, items, icons);
    // Launchers about to move, so their icons are free to go.
    QSet<QString> launchers;
    for (const LeftoverItem& item : items)
        if (item.path.endsWith(QStringLiteral(".desktop")))
            launchers.insert(item.path);
    findIcons(icons, launchers, items);
    // What was found from a folder only suspected is only suspected too.
    if (!sure)
        for (LeftoverItem& item : items)
            item.sure = false;
    return items;
}

void LeftoverFinder::addEmptiedFolders(const QStringList& files, const QString& top, const QStringList& keep,
                                       LeftoverKind kind, LeftoverItems& items) const
{
    // gone holds what will be moved: the files, then each folder proposed, so parents see their
    // emptied children.
    QSet<QString> gone(files.cbegin(), files.cend());
    QStringList folders;
    for (const QString& file : files) {
        // Every ancestor of each file below top, top itself excluded, once.
        for (QString parent = QFileInfo(file).path(); PathMap::liesIn(parent, top, Qt::CaseSensitive) && parent != top;
             parent = QFileInfo(parent).path())
            if (!folders.contains(parent))
                folders.append(parent);
    }
    // Deepest first, so that a folder holding only emptied folders follows them.
    std::sort(folders.begin(), folders.end(),
              [](const QString& a, const QString& b) { return a.count(u'/') > b.count(u'/'); });
    for (const QString& folder : folders) {
        // Names in keep stay, in any case.
        if (keep.contains(QFileInfo(folder).fileName(), Qt::CaseInsensitive))
            continue;
        const QFileInfo info(folder);
        if (info.isSymLink() || !info.isDir())
            continue;
        const QStringList entries =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // A folder counts as emptied when every entry, hidden and system ones included, is already
        // in gone.
        const bool emptied = std::all_of(entries.cbegin(), entries.cend(),
                                         [&](const QString& name) { return gone.contains(joined(folder, name)); });
        if (!emptied)
            continue;
        gone.insert(folder);
        // Emptied folders are proposed as sure.
        items.append({kind, folder, true, true, {}});
    }
}

bool findLeftovers(const ProgramValues& removed, LeftoverItems& items, QString* error, const LeftoverPlaces& places)
{
    QList<ProgramValues> registered;
    // A failure to read the registered programs stops the search and leaves items as they were.
    if (!readRegisteredPrograms(registered, error))
        return false;
    const product::RegistryOrigin origin = product::RegistryOrigin::current();
    // The finder works on the prefix of the current registry origin.
    items = LeftoverFinder(origin.prefix(), places, registered).find(removed);
    return true;
}

}  // namespace orv::leftovers
