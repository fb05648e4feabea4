#include "leftovers/ProtectedPaths.h"

#include "platform/ProgramFolder.h"
#include "store/SqliteRegistry.h"
#include "wine/WinePrefix.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace orv::leftovers {
namespace {

bool equalsAny(const QString& name, std::initializer_list<const char*> names)
{
    for (const char* candidate : names)
        if (name.compare(QLatin1String(candidate), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace

ProtectedPaths::ProtectedPaths(const PathMap& paths, const LeftoverPlaces& places,
                               const QList<ProgramValues>& registered)
    : paths_(paths), places_(places)
{
    if (paths_.isWinePrefix()) {
        root_ = PathMap::resolved(paths_.prefix() + QStringLiteral("/drive_c"));
        for (char letter = 'a'; letter <= 'z'; ++letter) {
            const QString drive = paths_.quickPath(QString(QLatin1Char(letter)) + QStringLiteral(":\\"));
            if (!drive.isEmpty())
                driveRoots_.append(drive);
        }
    } else {
        root_ = places_.home;
        const QStandardPaths::StandardLocation standard[] = {
            QStandardPaths::DesktopLocation,  QStandardPaths::DocumentsLocation, QStandardPaths::DownloadLocation,
            QStandardPaths::MusicLocation,    QStandardPaths::PicturesLocation,  QStandardPaths::MoviesLocation,
            QStandardPaths::TemplatesLocation, QStandardPaths::PublicShareLocation};
        for (QStandardPaths::StandardLocation location : standard)
            homeFolders_.append(PathMap::resolved(QStandardPaths::writableLocation(location)));
        for (const char* folder : {"/.local", "/.local/share", "/.local/bin", "/.local/lib", "/.local/state",
                                   "/.config", "/.cache", "/Desktop", "/.wine"})
            homeFolders_.append(PathMap::resolved(places_.home + QLatin1String(folder)));
        homeFolders_ << places_.dataHome << places_.configHome << places_.desktop;
        homeFolders_.removeAll(QString());
        ownFolders_ << PathMap::resolved(platform::programFolder())
                    << PathMap::resolved(store::defaultRegistryFolder());
    }
    for (const ProgramValues& program : registered) {
        auto add = [this](const QString& path, bool isFolder) {
            if (path.isEmpty())
                return;
            registered_.append(path);
            // A program's own folder is protected with it; a system folder
            // that holds a shared program (msiexec in system32) is not made
            // untouchable by it, since none is ever proposed anyway.
            if (!isFolder) {
                const QString folder = path.left(path.lastIndexOf(u'/'));
                if (!isSystemFolder(folder) && isInsideRoot(folder))
                    registered_.append(folder);
            }
        };
        const QString location = paths_.quickPath(program.installLocation);
        if (!isSystemFolder(location))
            add(location, true);
        add(paths_.quickProgramPath(program.uninstallString), false);
        add(paths_.quickIconPath(program.displayIcon), false);
        add(paths_.quickProgramPath(program.modifyPath), false);
    }
    registered_.removeDuplicates();
}

QString ProtectedPaths::relativeToRoot(const QString& path) const
{
    if (!PathMap::liesIn(path, root_, paths_.pathCase()))
        return QString();
    return path.mid(root_.size() + 1);
}

bool ProtectedPaths::isInsideRoot(const QString& path) const
{
    return !path.isEmpty() && PathMap::liesIn(path, root_, paths_.pathCase()) &&
           path.compare(root_, paths_.pathCase()) != 0;
}

bool ProtectedPaths::isSystemFolder(const QString& path) const
{
    if (path.isEmpty())
        return true;
    if (path == QStringLiteral("/"))
        return true;
    if (!paths_.isWinePrefix()) {
        if (path == places_.home || !PathMap::liesIn(path, places_.home, Qt::CaseSensitive))
            return true;
        for (const QString& folder : homeFolders_)
            if (path == folder)
                return true;
        // The program's own folder and the store are never a leftover,
        // nor is anything that holds them.
        for (const QString& own : ownFolders_)
            if (PathMap::liesIn(own, path, Qt::CaseSensitive))
                return true;
        // What is in the trash, or in a Wine prefix, is the business of the
        // trash and of that prefix's registry.
        if (PathMap::liesIn(path, places_.dataHome + QStringLiteral("/Trash"), Qt::CaseSensitive))
            return true;
        for (QString at = path; at.size() > places_.home.size(); at = QFileInfo(at).path())
            if (wine::isWinePrefix(at))
                return true;
        return false;
    }
    // A Wine prefix: every drive's root, and the system's folders of drive C.
    if (PathMap::liesIn(paths_.prefix(), path, Qt::CaseSensitive))
        return true;  // the prefix itself or a folder that holds it
    for (const QString& drive : driveRoots_)
        if (drive.compare(path, Qt::CaseSensitive) == 0)
            return true;
    if (!PathMap::liesIn(path, root_, Qt::CaseInsensitive))
        return false;  // outside drive C: refused as outside the root, not here
    const QStringList names = relativeToRoot(path).split(u'/', Qt::SkipEmptyParts);
    if (names.isEmpty())
        return true;  // drive C itself
    const QString& top = names.at(0);
    if (equalsAny(top, {"windows"}))
        return true;  // and everything in it
    if (equalsAny(top, {"Program Files", "Program Files (x86)"}))
        return names.size() == 1 || (names.size() == 2 && equalsAny(names.at(1), {"Common Files"}));
    if (equalsAny(top, {"ProgramData"}))
        return names.size() == 1 || equalsAny(names.at(1), {"Microsoft"});
    if (equalsAny(top, {"users"})) {
        // users, a profile, its standard folders, AppData's three and the
        // system's folders in them.
        if (names.size() <= 3)
            return true;
        if (equalsAny(names.at(2), {"AppData"}))
            return names.size() == 4 || equalsAny(names.at(4), {"Microsoft"});
        return false;
    }
    return false;
}

bool ProtectedPaths::isUsedByRegistered(const QString& path, const QString& asText) const
{
    const Qt::CaseSensitivity cs = paths_.pathCase();
    for (const QString& used : registered_) {
        if (PathMap::liesIn(used, path, cs) || PathMap::liesIn(path, used, cs))
            return true;
        if (!asText.isEmpty() && (PathMap::liesIn(used, asText, cs) || PathMap::liesIn(asText, used, cs)))
            return true;
    }
    return false;
}

bool ProtectedPaths::mayPropose(const QString& path, const QString& asText) const
{
    return isInsideRoot(path) && !isSystemFolder(path) && !isUsedByRegistered(path, asText);
}

}  // namespace orv::leftovers
