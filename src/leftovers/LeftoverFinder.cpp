#include "leftovers/LeftoverFinder.h"

#include "leftovers/DesktopEntry.h"
#include "leftovers/RegistryOrigin.h"
#include "leftovers/ShellLinkFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace orv::leftovers {
namespace {

QString joined(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// The files of a folder matching a pattern, links left out; below it too
// when deep.
QStringList filesIn(const QString& folder, const QString& pattern, bool deep)
{
    QStringList files;
    if (!QFileInfo(folder).isDir())
        return files;
    QDirIterator it(folder, {pattern}, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                    deep ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

// The names Wine's menu builder gives the icons it extracts: four hex
// digits, an underscore, the program's name and the icon's index.
bool isWineIconName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Fa-f]{4}_.+$"));
    return pattern.match(name).hasMatch();
}

// A desktop file's id below an applications folder ("wine-Programs-App-App.desktop").
QString desktopFileId(const QString& applications, const QString& file)
{
    return file.mid(applications.size() + 1).replace(u'/', u'-');
}

}  // namespace

LeftoverFinder::LeftoverFinder(const QString& prefix, const LeftoverPlaces& places,
                               const QList<ProgramValues>& registered,
                               std::function<QString(const QString&)> openCommand)
    : paths_(prefix), places_(places), guard_(paths_, places_, registered), openCommand_(std::move(openCommand))
{
}

QString LeftoverFinder::installFolder(const ProgramValues& removed, bool* sure) const
{
    const QString location = paths_.unixPath(removed.installLocation);
    if (guard_.isInsideRoot(location) && !guard_.isSystemFolder(location)) {
        if (sure)
            *sure = true;
        return location;
    }
    for (const QString& file : {paths_.programPath(removed.uninstallString), paths_.iconPath(removed.displayIcon)}) {
        if (file.isEmpty())
            continue;
        const QString folder = QFileInfo(file).path();
        if (guard_.isInsideRoot(folder) && !guard_.isSystemFolder(folder)) {
            if (sure)
                *sure = false;
            return folder;
        }
    }
    return {};
}

bool LeftoverFinder::isOfThisPrefix(const QString& winePrefix) const
{
    const QString prefix = winePrefix.isEmpty() ? joined(places_.home, QStringLiteral(".wine")) : winePrefix;
    return prefix.startsWith(u'/') && PathMap::resolved(prefix) == paths_.prefix();
}

bool LeftoverFinder::targetsFolder(const QString& target, const QString& folder) const
{
    return !target.isEmpty() && PathMap::liesIn(target, folder, paths_.pathCase()) &&
           target.compare(folder, paths_.pathCase()) != 0;
}

QString LeftoverFinder::shortcutTarget(const QString& lnk) const
{
    const ShellLinkFile link = ShellLinkFile::read(lnk);
    if (!link.ok())
        return {};
    if (!link.localPath.isEmpty())
        return paths_.unixPath(link.localPath);
    if (!link.relativePath.isEmpty()) {
        QString relative = link.relativePath;
        relative.replace(u'\\', u'/');
        return PathMap::resolved(joined(QFileInfo(lnk).path(), relative));
    }
    return {};
}

LeftoverFinder::Launcher LeftoverFinder::readLauncher(const QString& file, bool fileType) const
{
    Launcher launcher;
    const DesktopEntry entry = DesktopEntry::read(file);
    if (!entry.valid)
        return launcher;
    const WineExec exec = parseWineExec(entry.exec);
    if (!exec.isWine || !isOfThisPrefix(exec.prefix))
        return launcher;
    launcher.ofThisPrefix = true;
    launcher.icon = entry.icon;
    if (entry.path.startsWith(u'/'))
        launcher.targets.append(PathMap::resolved(entry.path));
    QString program;
    if (fileType && !exec.progId.isEmpty())
        program = paths_.programPath(openCommand_(exec.progId));
    else if (!exec.target.isEmpty())
        program = paths_.unixPath(exec.target);
    if (program.endsWith(QStringLiteral(".lnk"), Qt::CaseInsensitive)) {
        // The shortcut must be this prefix's own, not one reached through a link out of it.
        program = PathMap::liesIn(program, paths_.prefix(), Qt::CaseSensitive) ? shortcutTarget(program) : QString();
    }
    if (!program.isEmpty())
        launcher.targets.append(program);
    return launcher;
}

bool LeftoverFinder::isProgramsLauncher(const QStringList& targets, const QString& folder) const
{
    bool inFolder = false;
    for (const QString& target : targets) {
        if (guard_.isUsedByRegistered(target))
            return false;
        inFolder = inFolder || targetsFolder(target, folder);
    }
    return inFolder;
}

void LeftoverFinder::findShortcuts(const QString& folder, LeftoverItems& items) const
{
    const QString driveC = joined(paths_.prefix(), QStringLiteral("drive_c"));
    QStringList menus{joined(driveC, QStringLiteral("ProgramData/Microsoft/Windows/Start Menu"))};
    QStringList desktops{joined(driveC, QStringLiteral("users/Public/Desktop"))};
    const QString users = joined(driveC, QStringLiteral("users"));
    for (const QString& user : QDir(users).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        menus.append(joined(users, user + QStringLiteral("/AppData/Roaming/Microsoft/Windows/Start Menu")));
        if (user != QStringLiteral("Public"))
            desktops.append(joined(users, user + QStringLiteral("/Desktop")));
    }
    const QStringList keep{QStringLiteral("StartUp"), QStringLiteral("Startup"),
                           QStringLiteral("Administrative Tools")};
    auto scan = [&](const QString& root, bool deep) {
        // A folder that a link takes out of the prefix is not the prefix's.
        if (!PathMap::liesIn(PathMap::resolved(root), paths_.prefix(), Qt::CaseSensitive))
            return QStringList();
        QStringList found;
        for (const QString& lnk : filesIn(root, QStringLiteral("*.lnk"), deep))
            if (PathMap::liesIn(PathMap::resolved(lnk), paths_.prefix(), Qt::CaseSensitive) &&
                isProgramsLauncher({shortcutTarget(lnk)}, folder)) {
                found.append(lnk);
                items.append({LeftoverKind::Shortcut, lnk, true, false});
            }
        return found;
    };
    for (const QString& menu : menus) {
        const QStringList found = scan(menu, true);
        addEmptiedFolders(found, joined(menu, QStringLiteral("Programs")), keep, LeftoverKind::Shortcut, items);
    }
    for (const QString& desktop : desktops)
        scan(desktop, false);
}

void LeftoverFinder::findLaunchers(const QString& folder, LeftoverItems& items, QSet<QString>& icons) const
{
    const QString applications = joined(places_.dataHome, QStringLiteral("applications"));
    const QString wine = joined(applications, QStringLiteral("wine"));
    const QString merged = joined(places_.configHome, QStringLiteral("menus/applications-merged"));
    QStringList found;
    LeftoverItems menus;
    for (const QString& file : filesIn(wine, QStringLiteral("*.desktop"), true)) {
        const Launcher launcher = readLauncher(file, false);
        if (!launcher.ofThisPrefix || !isProgramsLauncher(launcher.targets, folder))
            continue;
        found.append(file);
        items.append({LeftoverKind::MenuLauncher, file, true, false});
        if (!launcher.icon.isEmpty())
            icons.insert(launcher.icon);
        // The menu file that puts it in the menus of the desktops that read
        // merged menus: named after its id, and naming it alone.
        const QString id = desktopFileId(applications, file);
        const QString menu = joined(merged, id.chopped(8) + QStringLiteral(".menu"));
        QFile in(menu);
        if (!QFileInfo(menu).isSymLink() && in.open(QIODevice::ReadOnly) && in.size() < 1 << 16) {
            const QString text = QString::fromUtf8(in.readAll());
            if (text.count(QStringLiteral("<Filename>")) == 1 &&
                text.contains(QStringLiteral("<Filename>") + id + QStringLiteral("</Filename>")))
                menus.append({LeftoverKind::MenuLauncher, menu, true, false});
        }
    }
    items.append(menus);
    addEmptiedFolders(found, joined(wine, QStringLiteral("Programs")), {}, LeftoverKind::MenuLauncher, items);
}

void LeftoverFinder::findDesktopLaunchers(const QString& folder, LeftoverItems& items, QSet<QString>& icons) const
{
    if (places_.desktop.isEmpty())
        return;
    for (const QString& file : filesIn(places_.desktop, QStringLiteral("*.desktop"), false)) {
        const Launcher launcher = readLauncher(file, false);
        if (!launcher.ofThisPrefix || !isProgramsLauncher(launcher.targets, folder))
            continue;
        items.append({LeftoverKind::DesktopLauncher, file, true, false});
        if (!launcher.icon.isEmpty())
            icons.insert(launcher.icon);
    }
}

void LeftoverFinder::findFileTypes(const QString& folder, LeftoverItems& items, QSet<QString>& icons) const
{
    const QString applications = joined(places_.dataHome, QStringLiteral("applications"));
    for (const QString& file : filesIn(applications, QStringLiteral("wine-extension-*.desktop"), false)) {
        const Launcher launcher = readLauncher(file, true);
        if (!launcher.ofThisPrefix || !isProgramsLauncher(launcher.targets, folder))
            continue;
        items.append({LeftoverKind::FileType, file, true, false});
        if (!launcher.icon.isEmpty())
            icons.insert(launcher.icon);
    }
}

void LeftoverFinder::findIcons(const QSet<QString>& names, const QSet<QString>& movedLaunchers,
                               LeftoverItems& items) const
{
    QSet<QString> wanted;
    for (const QString& name : names)
        if (isWineIconName(name))
            wanted.insert(name);
    if (wanted.isEmpty())
        return;
    // An icon that any other launcher names, of any program or prefix, stays.
    QStringList others = filesIn(joined(places_.dataHome, QStringLiteral("applications")), QStringLiteral("*.desktop"), true);
    if (!places_.desktop.isEmpty())
        others += filesIn(places_.desktop, QStringLiteral("*.desktop"), false);
    for (const QString& file : others) {
        if (movedLaunchers.contains(file))
            continue;
        wanted.remove(DesktopEntry::read(file).icon);
        if (wanted.isEmpty())
            return;
    }
    const QString icons = joined(places_.dataHome, QStringLiteral("icons"));
    QStringList files = filesIn(icons, QStringLiteral("*"), true);
    files.sort();
    for (const QString& file : files) {
        QString name = QFileInfo(file).fileName();
        const qsizetype dot = name.lastIndexOf(u'.');
        if (dot > 0)
            name.truncate(dot);
        if (wanted.contains(name))
            items.append({LeftoverKind::Icon, file, true, false});
    }
}

LeftoverItems LeftoverFinder::find(const ProgramValues& removed) const
{
    LeftoverItems items;
    bool sure = false;
    const QString folder = installFolder(removed, &sure);
    if (folder.isEmpty())
        return items;
    const QString asText = sure ? paths_.quickPath(removed.installLocation) : QString();
    if (QFileInfo(folder).isDir() && guard_.mayPropose(folder, asText))
        items.append({LeftoverKind::Folder, folder, sure, false});
    if (!paths_.isWinePrefix())
        return items;

    QSet<QString> icons;
    findShortcuts(folder, items);
    findLaunchers(folder, items, icons);
    findDesktopLaunchers(folder, items, icons);
    findFileTypes(folder, items, icons);
    QSet<QString> launchers;
    for (const LeftoverItem& item : items)
        if (item.path.endsWith(QStringLiteral(".desktop")))
            launchers.insert(item.path);
    findIcons(icons, launchers, items);
    return items;
}

void LeftoverFinder::addEmptiedFolders(const QStringList& files, const QString& top, const QStringList& keep,
                                       LeftoverKind kind, LeftoverItems& items) const
{
    QSet<QString> gone(files.cbegin(), files.cend());
    QStringList folders;
    for (const QString& file : files) {
        for (QString parent = QFileInfo(file).path(); PathMap::liesIn(parent, top, Qt::CaseSensitive) && parent != top;
             parent = QFileInfo(parent).path())
            if (!folders.contains(parent))
                folders.append(parent);
    }
    // Deepest first, so that a folder holding only emptied folders follows them.
    std::sort(folders.begin(), folders.end(),
              [](const QString& a, const QString& b) { return a.count(u'/') > b.count(u'/'); });
    for (const QString& folder : folders) {
        if (keep.contains(QFileInfo(folder).fileName(), Qt::CaseInsensitive))
            continue;
        const QFileInfo info(folder);
        if (info.isSymLink() || !info.isDir())
            continue;
        const QStringList entries =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        const bool emptied = std::all_of(entries.cbegin(), entries.cend(),
                                         [&](const QString& name) { return gone.contains(joined(folder, name)); });
        if (!emptied)
            continue;
        gone.insert(folder);
        items.append({kind, folder, true, true});
    }
}

bool findLeftovers(const ProgramValues& removed, LeftoverItems& items, QString* error, const LeftoverPlaces& places)
{
    QList<ProgramValues> registered;
    if (!readRegisteredPrograms(registered, error))
        return false;
    const RegistryOrigin origin = RegistryOrigin::current();
    items = LeftoverFinder(origin.prefix(), places, registered).find(removed);
    return true;
}

}  // namespace orv::leftovers
