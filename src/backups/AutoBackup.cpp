/*
 * Saves the current export of one uninstall entry key as a named file in a backup folder, with an
 * optional note line, before the key is removed or overwritten.
 */
#include "backups/AutoBackup.h"

#include "backups/BackupExport.h"
#include "platform/TextCodec.h"
#include "regfile/RegFileStore.h"

namespace orv::backups {

namespace {

// The export's text is UTF-16LE after a byte-order mark; the note goes in
// as a line of its own after the header line.
void insertNote(std::string& bytes, const QString& note)
{
    // CR LF as UTF-16LE bytes; the first one found ends the header line.
    const std::string lineEnd("\r\0\n\0", 4);
    const std::size_t end = bytes.find(lineEnd);
    // An odd offset would split a UTF-16 unit, so the note is left out rather than inserted
    // misaligned; the same happens when no line end is found or the text is shorter than its
    // byte-order mark.
    if (note.isEmpty() || bytes.size() < 2 || end == std::string::npos || end % 2 != 0)
        return;
    std::string encoded;
    platform::appendUtf16Le(encoded, (note + QStringLiteral("\r\n")).toStdString());
    bytes.insert(end + lineEnd.size(), encoded);
}

}  // namespace

EntryBackup backUpEntry(const BackupFolder& folder, const QString& uninstallKeyPath, const QString& key,
                        EntryChange change, const QDateTime& when, const QString& note)
{
    auto fail = [](const QString& why) { return EntryBackup{QString(), why}; };
    if (key.isEmpty())
        return fail(QStringLiteral("no entry key was given"));

    HKEY root = 0;
    std::string subKey;
    QString error;
    if (!regfile::parseKeyArgument(entryKeyPath(uninstallKeyPath, key), root, subKey, &error))
        return fail(error);
    HKEY opened = 0;
    const LONG status = RegOpenKeyExA(root, subKey.c_str(), 0, KEY_READ, &opened);
    // Only a missing key skips the backup; the key is opened just to tell that case apart, and any
    // other status goes on to the export.
    if (status == ERROR_FILE_NOT_FOUND)
        return {};  // already gone (its uninstaller removed it): nothing to keep
    if (status == ERROR_SUCCESS)
        RegCloseKey(opened);
    std::string bytes;
    if (!regfile::exportKey(root, subKey, bytes, &error))
        return fail(error);
    insertNote(bytes, note);

    QString fileName = entryBackupFileName(change == EntryChange::Removed ? QStringLiteral("removed")
                                                                          : QStringLiteral("replaced"),
                                           key, when);
    const QString stem = fileName.chopped(4);  // without ".reg"
    // Clashing names get -2, -3 ... -99 before ".reg"; when all 99 names are taken, the backup
    // fails instead of overwriting one.
    for (int n = 2; folder.contains(fileName); ++n) {
        if (n > 99)
            return fail(QStringLiteral("too many backups named %1 in %2").arg(stem, folder.path()));
        fileName = stem + QStringLiteral("-%1.reg").arg(n);
    }
    if (!folder.save(fileName, QByteArray::fromStdString(bytes), &error))
        return fail(QStringLiteral("%1 could not be written: %2").arg(folder.filePath(fileName), error));
    return {folder.filePath(fileName), QString()};
}

}  // namespace orv::backups
