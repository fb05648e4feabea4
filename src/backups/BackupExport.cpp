/*
 * Prepares the scratch export file and writes a key's export into it; the backup manager's wrapper
 * reports a failed export in a message.
 */
#include "backups/BackupExport.h"

#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "regfile/RegFileStore.h"

#include <QFile>
#include <QFileInfo>

namespace orv::backups {

QString exportFilePath()
{
    return platform::programFile(QStringLiteral("temp") + QStringLiteral(".tmp"));
}

QString entryKeyPath(const QString& uninstallKeyPath, const QString& key)
{
    // No backslash is added between the two parts, so uninstallKeyPath must end with one.
    return QStringLiteral("HKEY_LOCAL_MACHINE\\") + (uninstallKeyPath.isEmpty() ? product::kUninstallKeyPath : uninstallKeyPath) +
           key;
}

void AppendLineToFile(const QString& text, const QString& file)
{
    // Checked before opening, since QFile would otherwise append through the link to its target.
    if (QFileInfo(file).isSymLink())
        return;
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    out.write(text.toUtf8() + "\r\n");
}

QString GetShortPath(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() ? path : QString();
}

bool ExportRegKey(const QString& keyPath, const QString& file, QString* error)
{
    if (QFileInfo(file).isSymLink() && !QFile::remove(file)) {
        if (error)
            *error = QStringLiteral("cannot replace the link %1").arg(file);
        return false;
    }
    // Creating the file first lets GetShortPath tell whether it could be made at all: an empty
    // result means it could not.
    AppendLineToFile(QString(), file);
    const QString target = GetShortPath(file);
    if (target.isEmpty()) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(file);
        return false;
    }
    // The export replaces the blank line written above.
    return regfile::exportKeyToFile(keyPath, target, error);
}

bool exportForBackup(const QString& keyPath)
{
    QString error;
    if (ExportRegKey(keyPath, exportFilePath(), &error))
        return true;
    // Only this wrapper shows a message; ExportRegKey itself only fills *error.
    platform::MsgBox(QStringLiteral("The registry key could not be exported: %1.\r\nThere is nothing to back up.")
                         .arg(error),
                     platform::MsgButtons::Ok, platform::MsgIcon::Critical, QStringLiteral("Error !!"));
    return false;
}

}  // namespace orv::backups
