/*
 * Finds the program's data folder, from ORVINTALE_HOME or else the XDG data folder, and creates it
 * with owner-only permissions. It also gives the executable's base name and the paths of files in
 * that folder.
 */
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orv::platform {

QString programFolder()
{
    QString folder = qEnvironmentVariable("ORVINTALE_HOME");
    if (folder.isEmpty()) {
        QString data = qEnvironmentVariable("XDG_DATA_HOME");
        if (data.isEmpty())
            data = QDir::homePath() + QStringLiteral("/.local/share");
        folder = data + QStringLiteral("/orvintale-uninstaller");
    }
    folder = QDir::cleanPath(folder);
    makePrivateFolder(folder);
    return folder;
}

bool makePrivateFolder(const QString& path)
{
    const QString folder = QDir::cleanPath(QDir().absoluteFilePath(path));
    if (QFileInfo(folder).isDir())
        return true;
    // The missing folders, deepest first, up to the first one that exists.
    QStringList missing;
    // Walks up until a path exists, putting each missing one at the front, so that each mkdir
    // finds its parent. For /a/b/c with only /a present the list is /a/b, then /a/b/c. The check
    // for a path equal to its parent stops the walk at the root.
    for (QString at = folder; !QFileInfo::exists(at); at = QFileInfo(at).path()) {
        missing.prepend(at);
        if (QFileInfo(at).path() == at)
            break;
    }
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const QString& at : std::as_const(missing))
        if (!QDir().mkdir(at, owner) && !QFileInfo(at).isDir())  // another process may have made it meanwhile
            return false;
    return QFileInfo(folder).isDir();
}

QString executableName()
{
    if (QCoreApplication::instance()) {
        const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        if (!name.isEmpty()) {
            const qsizetype dot = name.lastIndexOf(u'.');
            // dot > 0 keeps a name that only starts with a dot whole, while app.bin gives app.
            return dot > 0 ? name.left(dot) : name;
        }
    }
    return QStringLiteral("orvintale-uninstaller");
}

QString programFile(const QString& name)
{
    const QString folder = programFolder();
    // cleanPath leaves a trailing slash only on the root, and this check covers that case.
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

}  // namespace orv::platform
