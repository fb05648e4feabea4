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
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

QString executableName()
{
    if (QCoreApplication::instance()) {
        const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        if (!name.isEmpty()) {
            const qsizetype dot = name.lastIndexOf(u'.');
            return dot > 0 ? name.left(dot) : name;
        }
    }
    return QStringLiteral("orvintale-uninstaller");
}

QString programFile(const QString& name)
{
    const QString folder = programFolder();
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

}  // namespace orv::platform
