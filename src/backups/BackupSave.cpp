/*
 * Checks a backup in a fixed order (something to save, an accepted name, the user's consent to
 * replace, the whole text readable) and writes only when all pass. Every refusal is reported in a
 * message box and returns false with the folder untouched.
 */
#include "backups/BackupSave.h"

#include "backups/BackupText.h"
#include "platform/MessageBox.h"

namespace orv::backups {
namespace {

const QString kErrorTitle = QStringLiteral("error !!");

}  // namespace

QString replaceQuestion(const QString& fileName)
{
    return QStringLiteral("File with name [ ") + fileName + QStringLiteral(" ] already exist.") +
           QStringLiteral("\r\n") + QStringLiteral("Would you like to replace the existing file ?");
}

bool saveBackup(const BackupFolder& folder, const QString& typedName, const QString& text)
{
    // Content made by ofText is never cut, so the reread below only copies the text.
    return saveBackup(folder, typedName, BackupContent::ofText(text));
}

bool saveBackup(const BackupFolder& folder, const QString& typedName, const BackupContent& content)
{
    using namespace platform;
    if (!content.hasContent()) {
        MsgBox(kEmptyTextMessage, MsgButtons::Ok, MsgIcon::Critical, kErrorTitle);
        return false;
    }
    const BackupName name = checkBackupName(typedName);
    if (!name.ok()) {
        MsgBox(name.error, MsgButtons::Ok, MsgIcon::Critical, kErrorTitle);
        return false;
    }
    // Any answer but Yes keeps the existing file and writes nothing.
    if (folder.contains(name.fileName) &&
        MsgBox(replaceQuestion(name.fileName), MsgButtons::YesNo, MsgIcon::Information,
               QStringLiteral("Informatin !!")) != MsgAnswer::Yes) {
        return false;
    }
    QString text, error;
    // When the shown text was cut at the limit, this reads the whole file again, so the backup
    // holds all of it rather than only what was shown.
    if (!content.wholeText(text, &error)) {
        MsgBox(QStringLiteral("The backup %1 could not be saved: the text could not be read again: %2\r\n"
                              "Nothing was written.")
                   .arg(folder.filePath(name.fileName), error),
               MsgButtons::Ok, MsgIcon::Critical, kErrorTitle);
        return false;
    }
    text += QStringLiteral("\r\n");
    if (!folder.save(name.fileName, encodeBackup(text), &error)) {
        MsgBox(QStringLiteral("The backup %1 could not be saved: %2\r\nNothing was written.")
                   .arg(folder.filePath(name.fileName), error),
               MsgButtons::Ok, MsgIcon::Critical, kErrorTitle);
        return false;
    }
    return true;
}

}  // namespace orv::backups
