#pragma once
// The export step of a backup: the registry editor's export of a key and its
// subtree into the export file (temp.tmp in the program's folder), which the
// backup manager then reads and deletes. The export is made in process by
// the same code as "orvintale-reg /E": no process is started and no command
// line is quoted, and the file is complete when ExportRegKey returns.

#include "product/UninstallEntry.h"

#include <QString>

namespace orv::backups {

// The key that "Backup All Uninstall (Key)" exports: the whole uninstall key.
inline const QString kAllEntriesKey = QStringLiteral("HKEY_LOCAL_MACHINE\\") + product::kUninstallKeyPath.chopped(1);

// The export file: "temp.tmp" in the program's folder.
QString exportFilePath();

// "HKEY_LOCAL_MACHINE\" + uninstallKeyPath + key: the key of one entry.
// An empty uninstallKeyPath stands for product::kUninstallKeyPath.
QString entryKeyPath(const QString& uninstallKeyPath, const QString& key);

// Appends text and CR LF to a file (UTF-8), creating it when needed. A
// symbolic link is not written through: nothing is appended then. Every
// failure is ignored.
void AppendLineToFile(const QString& text, const QString& file);

// The path as an export takes it: the path itself when the file exists (the
// export passes it as one argument, so no short form is needed), empty
// otherwise.
QString GetShortPath(const QString& path);

// Exports keyPath ("HKEY_LOCAL_MACHINE\..." as the registry tool takes it)
// and its subtree into file, replacing the file's content. The file is
// created first with an empty line, which is what a failed export (a missing
// key) leaves. The file is the program's own scratch file: a symbolic link
// in its place is removed, never written through. Returns whether the
// export was written; *error says why not.
bool ExportRegKey(const QString& keyPath, const QString& file, QString* error = nullptr);

// ExportRegKey into the export file for the backup manager; a failed export
// is said in a message (why, and that there is nothing to back up).
bool exportForBackup(const QString& keyPath);

}  // namespace orv::backups
