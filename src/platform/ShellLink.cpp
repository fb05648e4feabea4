/*
 * Writes a desktop launcher for this program into a folder named the Windows way. shortcutFolder
 * drops anything after a NUL in both inputs, resolves the relative folder against the profile path
 * of the parent macro, and maps the lower-cased result onto one of four XDG places; any other
 * place gives an empty folder. fCreateShellLink builds the Exec line from the quoted target and
 * the trimmed arguments, fills a fixed entry text with the escaped name, and saves it as
 * kShortcutFileName, so a second shortcut into the same folder replaces the first.
 */
#include "platform/ShellLink.h"

#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

namespace orv::platform {
namespace {

// Places are worked out on a Windows-like user profile, then mapped.
const QString kProgramsPath = QStringLiteral("Start Menu\\Programs");

// Only the text before the first NUL counts; text without one is returned whole.
QString beforeNul(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

// Resolves a relative folder against a profile-relative base, handling ".."
// and "."; empty when it would climb out of the profile.
QString resolveInProfile(const QString& base, const QString& relative)
{
    // Example: base "Start Menu\Programs" with "..\..\Desktop" drops both parts and appends
    // "Desktop"; a third ".." would leave the profile and give an empty result, which matches no
    // place.
    QStringList parts = base.split(u'\\', Qt::SkipEmptyParts);
    for (const QString& part : relative.split(u'\\', Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
        {
            if (parts.isEmpty())
                return {};
            parts.removeLast();
        } else if (part != QLatin1String(".")) {
            parts.append(part);
        }
    }
    return parts.join(u'\\');
}

// Quotes a path for an Exec key of a desktop entry.
QString execArgument(const QString& argument)
{
    // Percent signs are doubled first so the launcher does not read them as field codes. Example:
    // "/opt/my app/run" contains a space and comes back in double quotes; "50%" has no reserved
    // character and comes back bare as "50%%"; an empty argument becomes an empty quoted pair.
    QString escaped = argument;
    escaped.replace(u'%', QLatin1String("%%"));
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needsQuotes = escaped.isEmpty();
    for (QChar c : escaped)
        needsQuotes = needsQuotes || reserved.contains(c);
    if (!needsQuotes)
        return escaped;
    QString quoted;
    for (QChar c : escaped) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    // A desktop entry's string value escapes backslashes once more.
    quoted.replace(u'\\', QLatin1String("\\\\"));
    return u'"' + quoted + u'"';
}

// Backslashes are escaped before newlines; in the other order the backslash of each "\n" would be
// doubled again. An unescaped newline in the name would end the Name line.
QString entryText(const QString& text)
{
    QString escaped = text;
    escaped.replace(u'\\', QLatin1String("\\\\")).replace(u'\n', QLatin1String("\\n"));
    return escaped;
}

}  // namespace

QString shortcutFolder(const QString& parentFolder, const QString& folderName)
{
    QString base;
    const QString parent = beforeNul(parentFolder);
    if (parent == QLatin1String("$(Start Menu)"))
        base = QStringLiteral("Start Menu");
    else if (parent == QLatin1String("$(Programs)"))
        base = kProgramsPath;
    else
        return {};
    const QString place = resolveInProfile(base, beforeNul(folderName)).toLower();

    if (place == kProgramsPath.toLower())
        return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath("applications");
    if (place == QLatin1String("desktop"))
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (place == (kProgramsPath + QStringLiteral("\\StartUp")).toLower())
        return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath("autostart");
    if (place == QLatin1String("application data\\microsoft\\internet explorer\\quick launch"))
        return programFile(QStringLiteral("Quick Launch"));
    return {};
}

int fCreateShellLink(const QString& folderName, const QString& linkName, const QString& target,
                     const QString& arguments, int /*privateFlag*/, const QString& parentFolder)
{
    const QString folder = shortcutFolder(parentFolder, folderName);
    // An unknown place, an empty target or a folder that cannot be made returns 0 before any file
    // is touched.
    if (folder.isEmpty() || target.isEmpty() || !QDir().mkpath(folder))
        return 0;

    QString exec = execArgument(target);
    // Arguments follow the quoted target as given, without quoting of their own.
    const QString args = beforeNul(arguments).trimmed();
    if (!args.isEmpty())
        exec += u' ' + args;
    const QString text = QStringLiteral(
                             "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Version=1.0\n"
                             "Name=%1\n"
                             "Comment=List and uninstall the programs registered on this machine\n"
                             "Exec=%2\n"
                             "Icon=orvintale-uninstaller\n"
                             "Terminal=false\n"
                             "Categories=System;Settings;\n")
                             .arg(entryText(beforeNul(linkName)), exec);

    // QSaveFile writes to a temporary file and replaces the launcher only on commit, so a failed
    // write leaves any earlier launcher in place and returns 0.
    QSaveFile file(QDir(folder).filePath(kShortcutFileName));
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    file.write(text.toUtf8());
    if (!file.commit())
        return 0;
    // File managers start launchers on the desktop only when they are executable.
    QFile::setPermissions(file.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                               QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    return 1;
}

}  // namespace orv::platform
