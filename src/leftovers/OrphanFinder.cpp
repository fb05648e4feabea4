#include "leftovers/OrphanFinder.h"

#include "leftovers/FolderFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <algorithm>

namespace orv::leftovers {
namespace {

// The programs that start Wine itself: wine, wine64, wine-stable,
// wine64-development, ... (not winetricks, winecfg or another tool).
bool isWineLoader(const QString& program)
{
    static const QRegularExpression pattern(QStringLiteral("^wine(64)?(-[A-Za-z0-9.]+)?$"));
    return pattern.match(program).hasMatch();
}

// The names the menu builder gives the icons it extracts, exactly: four
// upper-case hex digits, an underscore, the program's name, a dot and the
// icon's index. An icon no launcher names is known as Wine's by this alone.
bool isBuilderIconName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-F]{4}_.+\\.[0-9]+$"));
    return pattern.match(name).hasMatch();
}

// A Windows path with a drive letter ("C:\...").
bool isDrivePath(const QString& text)
{
    return text.size() >= 3 && text.at(0).isLetter() && text.at(0).unicode() < 128 && text.at(1) == u':' &&
           (text.at(2) == u'\\' || text.at(2) == u'/');
}

// What a menu file says: whether it is made only of what the menu builder
// writes (Menu, Name, Directory, Include, Filename), and the launchers and
// .directory files it names.
struct MenuFile {
    bool builderShape = false;
    QStringList filenames;
    QStringList directories;
};

MenuFile readMenuFile(const QString& file)
{
    MenuFile menu;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly) || in.size() > 1 << 20)
        return menu;
    const QByteArray bytes = in.readAll();
    static const QSet<QString> builderElements{QStringLiteral("Menu"), QStringLiteral("Name"),
                                               QStringLiteral("Directory"), QStringLiteral("Include"),
                                               QStringLiteral("Filename")};
    bool shape = true;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        shape = shape && builderElements.contains(name);
        if (name == QStringLiteral("Filename"))
            menu.filenames.append(xml.readElementText().trimmed());
        else if (name == QStringLiteral("Directory"))
            menu.directories.append(xml.readElementText().trimmed());
    }
    if (xml.hasError()) {
        // Not a menu the builder wrote; what it may still use is read from
        // its text, as a menu reader that forgives errors may read it.
        static const QRegularExpression directory(QStringLiteral("<Directory>\\s*([^<]*?)\\s*</Directory>"));
        menu.directories.clear();
        for (auto it = directory.globalMatch(QString::fromUtf8(bytes)); it.hasNext();)
            menu.directories.append(it.next().captured(1));
        return menu;
    }
    menu.builderShape = shape && !menu.filenames.isEmpty();
    return menu;
}

// The prefix that all of these name, or none.
QString commonPrefix(const QStringList& prefixes)
{
    if (prefixes.isEmpty())
        return {};
    for (const QString& prefix : prefixes)
        if (prefix != prefixes.first())
            return {};
    return prefixes.first();
}

}  // namespace

OrphanFinder::OrphanFinder(LeftoverPlaces places, MountTable mounts, QStringList otherApplications)
    : places_(std::move(places)), mounts_(std::move(mounts)), otherApplications_(std::move(otherApplications))
{
}

QStringList OrphanFinder::systemApplicationFolders()
{
    QStringList folders;
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : dirs.split(u':', Qt::SkipEmptyParts))
        if (dir.startsWith(u'/'))
            folders.append(joined(dir, QStringLiteral("applications")));
    return folders;
}

QString OrphanFinder::desktopFolder() const
{
    return !places_.desktop.isEmpty() && QFileInfo(places_.desktop).isDir() ? places_.desktop : places_.home;
}

PathMap& OrphanFinder::pathsOf(const QString& prefix) const
{
    std::shared_ptr<PathMap>& paths = paths_[prefix];
    if (!paths)
        paths = std::make_shared<PathMap>(prefix);
    return *paths;
}

Presence OrphanFinder::prefixPresence(const QString& prefix) const
{
    const auto known = prefixes_.constFind(prefix);
    if (known != prefixes_.constEnd())
        return *known;
    Presence presence = mounts_.presence(prefix);
    // A folder without its registry is no prefix (any more).
    for (const char* file : {"/system.reg", "/user.reg"})
        if (presence == Presence::Present)
            presence = mounts_.presence(prefix + QLatin1String(file));
    prefixes_.insert(prefix, presence);
    return presence;
}

std::optional<Presence> OrphanFinder::targetPresence(const QString& prefix, const WineExec& exec,
                                                     const QString& path) const
{
    const QString& target = exec.target;
    if (target.startsWith(u'/'))
        return mounts_.presence(target);
    if (isDrivePath(target)) {
        const QString unix = pathsOf(prefix).unixPath(target);
        // A drive without a folder now: a link to a volume that is not
        // mounted, or a drive Wine makes when a disc is put in.
        return unix.isEmpty() ? Presence::Unsure : mounts_.presence(unix);
    }
    // A program named alone is looked for in the working folder first, then
    // where Wine looks for programs: found in the first, it is there; a
    // working folder that is gone cannot be started in.
    if (!target.isEmpty() && !target.contains(u'\\') && !target.contains(u'/') && path.startsWith(u'/')) {
        const Presence folder = mounts_.presence(path);
        if (folder != Presence::Present)
            return folder;
        if (QFileInfo::exists(joined(path, target)))
            return Presence::Present;
    }
    return std::nullopt;
}

OrphanFinder::Verdict OrphanFinder::judge(const DesktopEntry& entry, QString* prefixOut) const
{
    if (!entry.valid)
        return Verdict::Live;
    const WineExec exec = parseWineExec(entry.exec);
    if (!exec.isWine || !isWineLoader(exec.program) || !exec.progId.isEmpty())
        return Verdict::Live;
    const QString prefix =
        exec.prefix.isEmpty() ? joined(places_.home, QStringLiteral(".wine")) : QDir::cleanPath(exec.prefix);
    if (!prefix.startsWith(u'/'))
        return Verdict::Live;
    if (prefixOut)
        *prefixOut = prefix;
    std::optional<Presence> presence;
    switch (prefixPresence(prefix)) {
    case Presence::Unsure:
        return Verdict::Suspected;
    case Presence::Gone: {
        // A program outside the prefix still starts, in a prefix Wine makes
        // afresh.
        QString outside = exec.target;
        if (isDrivePath(outside) && outside.at(0).toLower() == u'z')
            outside = QDir::cleanPath(u'/' + outside.mid(3).replace(u'\\', u'/'));
        if (outside.startsWith(u'/') && !PathMap::liesIn(QDir::cleanPath(outside), prefix, Qt::CaseSensitive) &&
            mounts_.presence(outside) != Presence::Gone)
            return Verdict::Live;
        return Verdict::Stale;
    }
    case Presence::Present:
        presence = targetPresence(prefix, exec, entry.path);
        break;
    }
    if (!presence || *presence == Presence::Present)
        return Verdict::Live;
    return *presence == Presence::Gone ? Verdict::Stale : Verdict::Suspected;
}

bool OrphanFinder::isKnownElsewhere(const QString& id) const
{
    if (!otherIds_) {
        QStringList ids;
        for (const QString& folder : otherApplications_) {
            const QString clean = QDir::cleanPath(folder);
            for (const QString& file : filesIn(clean, QStringLiteral("*.desktop"), true))
                ids.append(desktopFileId(clean, file));
        }
        otherIds_ = ids;
    }
    return otherIds_->contains(id);
}

OrphanItems OrphanFinder::find() const
{
    const QString applications = joined(places_.dataHome, QStringLiteral("applications"));
    const QString wineMenu = joined(applications, QStringLiteral("wine"));
    const QString merged = joined(places_.configHome, QStringLiteral("menus/applications-merged"));
    const QString directories = joined(places_.dataHome, QStringLiteral("desktop-directories"));

    struct Going {
        LeftoverKind kind;
        QString file;
        QString prefix;
        bool sure;
    };
    QList<Going> launchers;       // the stale ones, menu launchers first
    QHash<QString, qsizetype> goingAt;  // their files, to their place in launchers
    QSet<QString> usedIcons;       // the Icon values of the launchers that stay
    QHash<QString, QStringList> goingIcons;  // an icon name, the stale launchers naming it
    bool wineRemains = false;      // a launcher that starts Wine stays
    QHash<QString, QString> ids;   // the user's launchers by desktop file id

    QSet<QString> seen;
    auto look = [&](const QString& file, std::optional<LeftoverKind> kind) {
        if (seen.contains(file))
            return;
        seen.insert(file);
        const DesktopEntry entry = DesktopEntry::read(file);
        QString prefix;
        const Verdict verdict = kind ? judge(entry, &prefix) : Verdict::Live;
        if (verdict == Verdict::Live) {
            usedIcons.insert(entry.icon);
            wineRemains = wineRemains || (entry.valid && parseWineExec(entry.exec).isWine);
            return;
        }
        goingAt.insert(file, launchers.size());
        launchers.append({*kind, file, prefix, verdict == Verdict::Stale});
        if (!entry.icon.isEmpty())
            goingIcons[entry.icon].append(file);
    };
    for (const QString& file : filesIn(wineMenu, QStringLiteral("*.desktop"), true))
        look(file, LeftoverKind::MenuLauncher);
    for (const QString& file : filesIn(desktopFolder(), QStringLiteral("*.desktop"), false))
        look(file, LeftoverKind::DesktopLauncher);
    // Every other launcher of the user only keeps what it names.
    for (const QString& file : filesIn(applications, QStringLiteral("*.desktop"), true)) {
        ids.insert(desktopFileId(applications, file), file);
        look(file, std::nullopt);
    }
    for (const QString& file :
         filesIn(joined(places_.configHome, QStringLiteral("autostart")), QStringLiteral("*.desktop"), false))
        look(file, std::nullopt);
    // Wine put desktop launchers in the home itself while there was no
    // desktop folder: those are not proposed then, but keep what they name.
    for (const QString& file : filesIn(places_.home, QStringLiteral("*.desktop"), false))
        look(file, std::nullopt);

    OrphanItems items;
    QHash<QString, qsizetype> itemAt;  // path to its place in items
    auto add = [&](LeftoverKind kind, const QString& path, const QStringList& with, bool onlyIfEmpty) {
        QStringList prefixes;
        bool sure = true;
        for (const QString& file : with) {
            const OrphanItem& other = items.at(itemAt.value(file));
            prefixes.append(other.prefix);
            sure = sure && other.item.sure;
        }
        itemAt.insert(path, items.size());
        items.append({{kind, path, sure, onlyIfEmpty, onlyIfEmpty ? QStringList() : with}, commonPrefix(prefixes)});
    };
    for (const Going& launcher : launchers) {
        itemAt.insert(launcher.file, items.size());
        items.append({{launcher.kind, launcher.file, launcher.sure, false, {}}, launcher.prefix});
    }

    // Menu files that name only launchers that go (or that are nowhere).
    QHash<QString, MenuFile> menus;  // each read once
    QSet<QString> goingMenus;
    QHash<QString, QStringList> menusUsing;  // a .directory, the going menu files that use it
    for (const QString& file : filesIn(merged, QStringLiteral("wine-*.menu"), false)) {
        const MenuFile& menu = *menus.insert(file, readMenuFile(file));
        if (!menu.builderShape)
            continue;
        QStringList with;
        bool orphan = true;
        for (const QString& id : menu.filenames) {
            const QString launcher = ids.value(id);
            if (!id.startsWith(QStringLiteral("wine-")))
                orphan = false;  // a launcher of someone else's
            else if (goingAt.contains(launcher))
                with.append(launcher);
            else if (!launcher.isEmpty() || isKnownElsewhere(id))
                orphan = false;  // a launcher that stays
        }
        if (!orphan)
            continue;
        goingMenus.insert(file);
        for (const QString& directory : menu.directories)
            menusUsing[directory].append(file);
        add(LeftoverKind::MenuFile, file, with, false);
    }
    // What the menus that stay use, wherever below the user's menus.
    QSet<QString> usedDirectories;
    for (const QString& file : filesIn(joined(places_.configHome, QStringLiteral("menus")), QStringLiteral("*.menu"), true)) {
        if (goingMenus.contains(file))
            continue;
        const MenuFile menu = menus.contains(file) ? menus.value(file) : readMenuFile(file);
        for (const QString& directory : menu.directories)
            usedDirectories.insert(directory);
    }

    // Icons, by name; what .directory files that stay name is used too.
    QStringList goingDirectories;
    for (const QString& file : filesIn(directories, QStringLiteral("*.directory"), false)) {
        const QString name = QFileInfo(file).fileName();
        const bool builders = name.startsWith(QStringLiteral("wine-"));
        const bool wineOwn = name == QStringLiteral("wine-wine.directory") || name == QStringLiteral("wine-Programs.directory");
        if (builders && !usedDirectories.contains(name) && !(wineOwn && wineRemains))
            goingDirectories.append(file);
        else
            usedIcons.insert(DesktopEntry::read(file).icon);
    }
    QStringList sizes = QDir(joined(places_.dataHome, QStringLiteral("icons/hicolor")))
                            .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QString& size : sizes) {
        const QString apps = joined(places_.dataHome, QStringLiteral("icons/hicolor/") + size + QStringLiteral("/apps"));
        if (QFileInfo(apps).isSymLink())
            continue;
        for (const QString& file : filesIn(apps, QStringLiteral("*"), false)) {
            QString name = QFileInfo(file).fileName();
            const qsizetype dot = name.lastIndexOf(u'.');
            if (dot > 0)
                name.truncate(dot);
            if (!isBuilderIconName(name) || usedIcons.contains(name) || usedIcons.contains(file))
                continue;
            add(LeftoverKind::Icon, file, goingIcons.value(name), false);
        }
    }
    for (const QString& file : goingDirectories)
        add(LeftoverKind::MenuDirectory, file, menusUsing.value(QFileInfo(file).fileName()), false);

    // Menu folders that hold nothing else (or nothing at all: Wine leaves a
    // folder whose launchers it removed itself), deepest first.
    QStringList folders;
    if (QFileInfo(wineMenu).isDir()) {
        QDirIterator it(wineMenu, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            folders.append(it.next());
    }
    std::sort(folders.begin(), folders.end(), [](const QString& a, const QString& b) {
        return a.count(u'/') != b.count(u'/') ? a.count(u'/') > b.count(u'/') : a < b;
    });
    for (const QString& folder : folders) {
        const QFileInfo info(folder);
        if (info.isSymLink() || !info.isDir())
            continue;
        QStringList inside;
        bool emptied = true;
        for (const QString& name :
             QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            inside.append(joined(folder, name));
            emptied = emptied && itemAt.contains(inside.last());
        }
        if (emptied)
            add(LeftoverKind::MenuFolder, folder, inside, true);
    }
    return items;
}

LeftoverItems leftoverItemsOf(const OrphanItems& items)
{
    LeftoverItems out;
    out.reserve(items.size());
    for (const OrphanItem& item : items)
        out.append(item.item);
    return out;
}

int launcherCount(const OrphanItems& items)
{
    return int(std::count_if(items.cbegin(), items.cend(), [](const OrphanItem& item) {
        return item.item.kind == LeftoverKind::MenuLauncher || item.item.kind == LeftoverKind::DesktopLauncher;
    }));
}

CommandOutput orphansCommand(bool trash, const LeftoverPlaces& places)
{
    return orphansCommand(trash, OrphanFinder(places));
}

CommandOutput orphansCommand(bool trash, const OrphanFinder& finder)
{
    CommandOutput output;
    const OrphanItems items = finder.find();
    QHash<QString, QString> prefixOf;
    for (const OrphanItem& item : items)
        prefixOf.insert(item.item.path, item.prefix);
    auto line = [&](const LeftoverItem& item) {
        return (prefixOf.value(item.path) + QStringLiteral("|||") + kindName(item.kind) + QStringLiteral("|||") +
                item.path + QStringLiteral("|||") + (item.sure ? QStringLiteral("sure") : QStringLiteral("suspected")) +
                u'\n')
            .toUtf8();
    };
    if (!trash) {
        for (const OrphanItem& item : items)
            output.out += line(item.item);
        return output;
    }
    trashSure(leftoverItemsOf(items), line, output);
    return output;
}

}  // namespace orv::leftovers
