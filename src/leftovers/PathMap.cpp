/*
 * Turns the paths that registry values and launchers name into Linux paths, for a Wine prefix or
 * for the embedded store. Windows drive paths go through the prefix's dosdevices links. The full
 * path matches each name without regard to case against folder listings and resolves links; the
 * quick forms only clean the text and swap the drive. Drive roots, listings and resolved folders
 * are cached in mutable hashes, so one object keeps what it first saw on disk. Command lines and
 * icon values are cut down to one path before mapping.
 */
#include "leftovers/PathMap.h"

#include <QDir>
#include <QFileInfo>

namespace orv::leftovers {
namespace {

// Drops one pair of outer quotes and trims again inside, so ` "C:\App " ` gives `C:\App`; a lone
// `"` is kept as it is.
QString unquoted(QString text)
{
    text = text.trimmed();
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"'))
        text = text.mid(1, text.size() - 2).trimmed();
    return text;
}

// Needs an ASCII letter, a colon and a separator, so "C:" alone or "C:app" is no drive path and
// maps to nothing.
bool isDrivePath(const QString& text)
{
    return text.size() >= 3 && text.at(0).isLetter() && text.at(0).unicode() < 128 && text.at(1) == u':' &&
           (text.at(2) == u'\\' || text.at(2) == u'/');
}

bool hasProgramExtension(const QString& word)
{
    static const char* const kExtensions[] = {".exe", ".com", ".bat", ".cmd", ".msi"};
    for (const char* extension : kExtensions)
        if (word.endsWith(QLatin1String(extension), Qt::CaseInsensitive))
            return true;
    return false;
}

}  // namespace

// The prefix is made absolute and its links are resolved once, so the dosdevices paths built from
// prefix_ later match real paths; an empty prefix stays empty and marks the embedded store.
PathMap::PathMap(QString prefix) : prefix_(prefix.isEmpty() ? QString() : resolved(QDir(prefix).absolutePath())) {}

QString PathMap::resolved(const QString& path)
{
    QString existing = QDir::cleanPath(path);
    QStringList rest;
    // Climbs until a part exists: for /home/me/gone/a.exe where only /home/me exists, rest becomes
    // [gone, a.exe] and is appended to the canonical /home/me.
    while (!existing.isEmpty() && existing != QStringLiteral("/") && !QFileInfo::exists(existing)) {
        const qsizetype slash = existing.lastIndexOf(u'/');
        // A relative name with no slash that does not exist has nothing to resolve, so it comes
        // back only cleaned.
        if (slash < 0)
            return QDir::cleanPath(path);
        rest.prepend(existing.mid(slash + 1));
        existing = slash == 0 ? QStringLiteral("/") : existing.left(slash);
    }
    QString base = QFileInfo(existing).canonicalFilePath();
    if (base.isEmpty())
        base = existing;
    for (const QString& name : rest)
        base = base.endsWith(u'/') ? base + name : base + u'/' + name;
    return base;
}

// Needs a '/' right after the folder, so "/a/bc" does not lie in "/a"; "/" holds every absolute
// path, and an empty path or folder holds nothing.
bool PathMap::liesIn(const QString& path, const QString& folder, Qt::CaseSensitivity cs)
{
    if (folder.isEmpty() || path.isEmpty())
        return false;
    if (folder == QStringLiteral("/"))
        return path.startsWith(u'/');
    return path.compare(folder, cs) == 0 ||
           (path.size() > folder.size() && path.at(folder.size()) == u'/' && path.startsWith(folder, cs));
}

QString PathMap::driveRoot(QChar letter) const
{
    // Lowered so "C" and "c" share one cache entry; an empty root, for a missing or broken link,
    // is cached too.
    letter = letter.toLower();
    const auto known = drives_.constFind(letter);
    if (known != drives_.constEnd())
        return *known;
    const QString link = prefix_ + QStringLiteral("/dosdevices/") + letter + u':';
    QString root;
    if (QFileInfo::exists(link))
        root = QFileInfo(link).canonicalFilePath();
    drives_.insert(letter, root);
    return root;
}

QString PathMap::matchNames(QString base, const QStringList& names) const
{
    bool exists = true;
    for (const QString& name : names) {
        if (name.isEmpty() || name == QStringLiteral("."))
            continue;
        if (name == QStringLiteral("..")) {
            base = QFileInfo(base).path();
            continue;
        }
        QString next = base.endsWith(u'/') ? base + name : base + u'/' + name;
        // Once a name is not found even by listing, exists stays false and the later names are
        // appended as given, with no more listings. With "Program Files" on disk, "program files"
        // fails the exact test and takes the listed spelling.
        if (exists && !QFileInfo::exists(next)) {
            auto listing = listings_.constFind(base);
            if (listing == listings_.constEnd())
                listing = listings_.insert(base, QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                                      QDir::NoDotAndDotDot));
            exists = false;
            for (const QString& entry : *listing)
                if (entry.compare(name, Qt::CaseInsensitive) == 0) {
                    next = base.endsWith(u'/') ? base + entry : base + u'/' + entry;
                    exists = true;
                    break;
                }
        }
        base = next;
    }
    return resolved(base);
}

QString PathMap::mapOne(const QString& text, bool quick) const
{
    if (text.startsWith(u'/'))
        return quick ? QDir::cleanPath(text) : resolved(text);
    // On the embedded store, and for relative text, nothing maps.
    if (!isWinePrefix() || !isDrivePath(text))
        return {};
    const QString root = driveRoot(text.at(0));
    if (root.isEmpty())
        return {};
    // Drops "C:\" and turns backslashes into slashes; empty parts are skipped, so doubled
    // separators collapse.
    QString rest = text.mid(3);
    rest.replace(u'\\', u'/');
    if (quick)
        return QDir::cleanPath(root + u'/' + rest);
    return matchNames(root, rest.split(u'/', Qt::SkipEmptyParts));
}

QString PathMap::unixPath(const QString& value) const
{
    return mapOne(unquoted(value));
}

QString PathMap::programPath(const QString& commandLine) const
{
    const QString line = commandLine.trimmed();
    if (line.startsWith(u'"')) {
        const qsizetype close = line.indexOf(u'"', 1);
        // A quote that is never closed takes the rest of the line.
        return mapOne(close < 0 ? line.mid(1) : line.mid(1, close - 1));
    }
    const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    // As Windows finds an unquoted program path with spaces: the shortest
    // run of words that names an existing file.
    QString run;
    for (int i = 0; i < words.size(); ++i) {
        run = i == 0 ? words.at(0) : run + u' ' + words.at(i);
        const QString mapped = mapOne(run);
        // Whether a run maps depends on its start, so once it maps to nothing no longer run will.
        // For `C:\Program Files\App\app.exe -x`, "C:\Program" is tried first, then longer runs.
        if (mapped.isEmpty())
            return {};
        if (QFileInfo(mapped).isFile())
            return mapped;
    }
    // Gone already: up to the first word that ends in a program extension.
    run.clear();
    for (int i = 0; i < words.size(); ++i) {
        run = i == 0 ? words.at(0) : run + u' ' + words.at(i);
        if (hasProgramExtension(words.at(i)))
            return mapOne(run);
    }
    return mapOne(words.at(0));
}

QString PathMap::quickUnix(const QString& path) const
{
    const QString clean = QDir::cleanPath(path);
    if (!isWinePrefix())
        return clean;
    const QString devices = prefix_ + QStringLiteral("/dosdevices/");
    // The drive letter itself is not checked here, only the colon after it:
    // "/p/dosdevices/c:/windows" becomes the root of c: plus "/windows", and "/p/dosdevices/c:"
    // alone becomes the root.
    if (clean.size() >= devices.size() + 2 && clean.startsWith(devices) && clean.at(devices.size() + 1) == u':' &&
        (clean.size() == devices.size() + 2 || clean.at(devices.size() + 2) == u'/')) {
        const QString root = driveRoot(clean.at(devices.size()));
        if (!root.isEmpty())
            return QDir::cleanPath(root + u'/' + clean.mid(devices.size() + 2));
    }
    return clean;
}

QString PathMap::resolvedFolder(const QString& folder) const
{
    // Keyed by the folder text exactly as given.
    const auto known = resolvedFolders_.constFind(folder);
    if (known != resolvedFolders_.constEnd())
        return *known;
    const QString real = resolved(folder);
    resolvedFolders_.insert(folder, real);
    return real;
}

QString PathMap::quickPath(const QString& value) const
{
    return mapOne(unquoted(value), true);
}

QString PathMap::quickProgramPath(const QString& commandLine) const
{
    const QString line = commandLine.trimmed();
    if (line.startsWith(u'"')) {
        const qsizetype close = line.indexOf(u'"', 1);
        return mapOne(close < 0 ? line.mid(1) : line.mid(1, close - 1), true);
    }
    const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    QString run;
    for (int i = 0; i < words.size(); ++i) {
        run = i == 0 ? words.at(0) : run + u' ' + words.at(i);
        if (hasProgramExtension(words.at(i)))
            return mapOne(run, true);
    }
    // An empty line gives an empty path.
    return words.isEmpty() ? QString() : mapOne(words.at(0), true);
}

QString PathMap::iconPath(const QString& value) const
{
    return unixPath(iconFile(value));
}

QString PathMap::quickIconPath(const QString& value) const
{
    return quickPath(iconFile(value));
}

QString PathMap::iconFile(const QString& value)
{
    QString text = value.trimmed();
    // "path",index or path,index: the index is a number after the last comma.
    const qsizetype comma = text.lastIndexOf(u',');
    // A comma at position 0 is not cut. `"C:\app.exe",0` gives `"C:\app.exe"`, whose quotes
    // unixPath and quickPath drop later; "a,b" stays whole because "b" is no number.
    if (comma > 0) {
        bool number = false;
        text.mid(comma + 1).trimmed().toInt(&number);
        if (number)
            text = text.left(comma);
    }
    return text;
}

}  // namespace orv::leftovers
