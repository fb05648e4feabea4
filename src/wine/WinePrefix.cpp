/*
 * Finds Wine prefixes, meaning folders holding both the machine and the user file, in WINEPREFIX,
 * the default folder, folders of several tools and Steam's compatdata folders. Finder keeps the
 * order in which prefixes are found and drops a folder already seen by canonical path, so the
 * earlier place label wins. It also reads a --wine-prefix option out of the arguments and counts
 * the programs that a prefix's uninstall key lists.
 */
#include "wine/WinePrefix.h"

#include "platform/RegistryNames.h"
#include "wine/WineRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace orv::wine {
namespace {

class Finder {
public:
    Finder(const QString& home, bool count) : home_(home), count_(count) {}

    // The folder itself, when it is a prefix.
    void add(const QString& folder, const QString& place)
    {
        if (!isWinePrefix(folder))
            return;
        // Comparing canonical paths drops the same prefix reached through links; a folder without
        // a canonical path is skipped. The stored path stays the absolute one as reached.
        const QString real = QFileInfo(folder).canonicalFilePath();
        if (real.isEmpty() || seen_.contains(real))
            return;
        seen_.insert(real);
        // The count is -1 when counting is off.
        found_.append({QDir::cleanPath(QFileInfo(folder).absoluteFilePath()), place, count_ ? countWinePrograms(folder) : -1});
    }

    // Prefixes among the subfolders of folder, down to depth levels.
    void scan(const QString& folder, const QString& place, int depth)
    {
        // With depth 1 only the immediate subfolders are checked; a folder found to be a prefix is
        // never descended into.
        if (depth <= 0)
            return;
        // Listing by name keeps the result order stable from run to run.
        const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& entry : entries) {
            if (isWinePrefix(entry.filePath()))
                add(entry.filePath(), place);
            else
                scan(entry.filePath(), place, depth - 1);
        }
    }

    QString home(const QString& relative) const { return QDir(home_).filePath(relative); }
    QList<WinePrefixFound> result() const { return found_; }

private:
    QString home_;
    bool count_;
    QSet<QString> seen_;
    QList<WinePrefixFound> found_;
};

// The library folders of a Steam installation: its own and the ones its
// libraryfolders.vdf names.
QStringList steamLibraries(const QString& steam)
{
    // The Steam folder itself always comes first, even when the vdf file is missing.
    QStringList libraries{steam};
    QFile vdf(QDir(steam).filePath(QStringLiteral("steamapps/libraryfolders.vdf")));
    if (vdf.open(QIODevice::ReadOnly)) {
        // Each quoted "path" value is taken, and doubled backslashes are unescaped, so "D:\\Games"
        // becomes "D:\Games".
        static const QRegularExpression path(QStringLiteral("\"path\"\\s+\"([^\"]+)\""));
        const QString text = QString::fromUtf8(vdf.readAll());
        for (auto it = path.globalMatch(text); it.hasNext();)
            libraries.append(it.next().captured(1).replace(QStringLiteral("\\\\"), QStringLiteral("\\")));
    }
    return libraries;
}

}  // namespace

bool takeWinePrefixArgument(QStringList& arguments, QString& prefix)
{
    static const QString option = QStringLiteral("--wine-prefix");
    // Only the first occurrence is handled. The result is true when the option is absent, leaving
    // prefix untouched, or when a value is taken; it is false when the value is empty or missing.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i].startsWith(option + u'=')) {
            prefix = arguments.takeAt(i).mid(option.size() + 1);
            return !prefix.isEmpty();
        }
        if (arguments[i] == option) {
            // A missing value leaves the arguments unchanged, whereas an empty "=" form is still
            // removed.
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty())
                return false;
            prefix = arguments[i + 1];
            arguments.remove(i, 2);
            return true;
        }
    }
    return true;
}

bool isWinePrefix(const QString& folder)
{
    const QDir dir(folder);
    // Both files must exist as regular files.
    return QFileInfo(dir.filePath(QString::fromLatin1(kWineMachineFile))).isFile() &&
           QFileInfo(dir.filePath(QString::fromLatin1(kWineUserFile))).isFile();
}

QList<WinePrefixFound> findWinePrefixes(const QString& home, bool countPrograms)
{
    Finder finder(home, countPrograms);
    // The order of the calls decides result order and which label a duplicate keeps.
    const QString fromEnvironment = qEnvironmentVariable("WINEPREFIX");
    if (!fromEnvironment.isEmpty())
        finder.add(fromEnvironment, QStringLiteral("$WINEPREFIX"));
    finder.add(finder.home(QStringLiteral(".wine")), QStringLiteral("Wine"));
    finder.scan(finder.home(QStringLiteral(".local/share/wineprefixes")), QStringLiteral("winetricks"), 1);
    finder.scan(finder.home(QStringLiteral(".local/share/bottles/bottles")), QStringLiteral("Bottles"), 1);
    finder.scan(finder.home(QStringLiteral(".var/app/com.usebottles.bottles/data/bottles/bottles")),
                QStringLiteral("Bottles"), 1);
    // Games folders are scanned four levels deep, unlike the single level of the others.
    finder.scan(finder.home(QStringLiteral("Games")), QStringLiteral("Games (Lutris, Heroic)"), 4);
    finder.scan(finder.home(QStringLiteral(".PlayOnLinux/wineprefix")), QStringLiteral("PlayOnLinux"), 1);
    finder.scan(finder.home(QStringLiteral(".cxoffice")), QStringLiteral("CrossOver"), 1);
    for (const char* steam : {".steam/steam", ".local/share/Steam", ".var/app/com.valvesoftware.Steam/.local/share/Steam"}) {
        for (const QString& library : steamLibraries(finder.home(QString::fromLatin1(steam)))) {
            const QDir compatdata(QDir(library).filePath(QStringLiteral("steamapps/compatdata")));
            // Each app folder's pfx subfolder is offered; add rejects those that are not prefixes.
            for (const QString& app : compatdata.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
                finder.add(compatdata.filePath(app + QStringLiteral("/pfx")), QStringLiteral("Steam (Proton), app %1").arg(app));
        }
    }
    return finder.result();
}

int countWinePrograms(const QString& prefix)
{
    QString error;
    // -1 means the registry or HKLM is unavailable, and 0 means no uninstall key exists.
    const std::shared_ptr<platform::RegistryBackend> registry = openWineRegistry(prefix, &error);
    if (!registry)
        return -1;
    platform::KeyRef machine, uninstall;
    if (registry->root(HKEY_LOCAL_MACHINE, machine) != ERROR_SUCCESS)
        return -1;
    if (registry->openPath(machine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall", uninstall) != ERROR_SUCCESS)
        return 0;
    int count = 0;
    std::string name, data;
    // Enumeration stops at the first index that subKeyAt rejects. A display name that is empty or
    // begins with NUL does not count.
    for (DWORD index = 0; registry->subKeyAt(uninstall, index, name) == ERROR_SUCCESS; ++index) {
        platform::KeyRef entry;
        DWORD type = 0;
        // Listed as the list lists: a display name that is not empty.
        if (registry->openPath(uninstall, name, entry) == ERROR_SUCCESS &&
            registry->getValue(entry, "DisplayName", type, data) == ERROR_SUCCESS && !data.empty() && data[0] != '\0')
            ++count;
    }
    return count;
}

}  // namespace orv::wine
