/*
 * Asks before applying a registry file, applies it through regfile::importRegFile, and reports how
 * it went. Each message names the file by its absolute path, and the caller learns the result from
 * the returned ImportOutcome.
 */
#include "backups/RegImport.h"

#include "platform/MessageBox.h"
#include "regfile/RegFileStore.h"

#include <QFileInfo>

namespace orv::backups {
namespace {

QString shownPath(const QString& file)
{
    // Relative names are resolved against the current directory.
    return QFileInfo(file).absoluteFilePath();
}

}  // namespace

QString importQuestion(const QString& file)
{
    return QStringLiteral("Add the keys and values of \"%1\" to the registry?\n\n"
                          "Values that already exist are replaced, and keys and values that the file marks "
                          "for removal are removed.")
        .arg(shownPath(file));
}

ImportOutcome importWithConfirmation(const QString& file)
{
    using namespace platform;
    // Any answer but Yes returns Declined without touching the registry.
    if (MsgBox(importQuestion(file), MsgButtons::YesNo, MsgIcon::Exclamation, kImportTitle) != MsgAnswer::Yes)
        return ImportOutcome::Declined;
    QString error;
    // The importer's error text is shown under the file name.
    if (!regfile::importRegFile(file, &error)) {
        MsgBox(QStringLiteral("\"%1\" was not imported.\n\n%2").arg(shownPath(file), error), MsgButtons::Ok,
               MsgIcon::Critical, kImportTitle);
        return ImportOutcome::Failed;
    }
    MsgBox(QStringLiteral("The keys and values of \"%1\" were added to the registry.").arg(shownPath(file)),
           MsgButtons::Ok, MsgIcon::Information, kImportTitle);
    return ImportOutcome::Imported;
}

}  // namespace orv::backups
