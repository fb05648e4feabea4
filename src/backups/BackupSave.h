#pragma once
// Saving the backup manager's text as a named backup, with the manager's
// messages: a text with nothing to back up (empty, or white space only as a
// failed export leaves) and a refused name are reported and write nothing;
// an existing file (or link) is replaced only when the user answers Yes.

#include "backups/BackupFolder.h"

#include <QString>

namespace orv::backups {

class BackupContent;

inline const QString kEmptyTextMessage = QStringLiteral("List on text not found !!");

// The question asked before fileName is replaced.
QString replaceQuestion(const QString& fileName);

// Saves the whole of content followed by CR LF as the backup typedName
// (lower case, ".reg") in folder, in the export's format. Returns true when
// the file was written.
bool saveBackup(const BackupFolder& folder, const QString& typedName, const BackupContent& content);
// The same for a complete text.
bool saveBackup(const BackupFolder& folder, const QString& typedName, const QString& text);

}  // namespace orv::backups
