#include "AutoBackup.h"

#include "BackupExport.h"
#include "RegFileStore.h"

namespace orv::backups {

QString backUpRemovedEntry(const BackupFolder& folder, const QString& uninstallKeyPath, const QString& key,
                           const QDateTime& when, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return QString();
    };
    if (key.isEmpty())
        return fail(QStringLiteral("no entry key was given"));

    HKEY root = 0;
    std::string subKey;
    if (!regfile::parseKeyArgument(entryKeyPath(uninstallKeyPath, key), root, subKey, error))
        return QString();
    std::string bytes;
    if (!regfile::exportKey(root, subKey, bytes, error))
        return QString();

    QString fileName = removedEntryFileName(key, when);
    const QString stem = fileName.chopped(4);  // without ".reg"
    for (int n = 2; folder.contains(fileName); ++n) {
        if (n > 99)
            return fail(QStringLiteral("too many backups named %1 in %2").arg(stem, folder.path()));
        fileName = stem + QStringLiteral("-%1.reg").arg(n);
    }
    if (!folder.save(fileName, QByteArray::fromStdString(bytes), error))
        return QString();
    return folder.filePath(fileName);
}

}  // namespace orv::backups
