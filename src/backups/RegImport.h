#pragma once
// The desktop's default action for a registry file: asks first, applies the
// file in one change through the same import as "orvintale-reg", and reports
// the outcome: success, or the refusal with the file's line number and what
// was expected, nothing of the file applied.

#include <QString>

namespace orv::backups {

enum class ImportOutcome { Imported, Declined, Failed };

inline const QString kImportTitle = QStringLiteral("Import Registry File");

// The question asked before file is imported.
QString importQuestion(const QString& file);

// Asks (Yes/No, naming the file), imports the file into the current registry
// on Yes, and shows the outcome.
ImportOutcome importWithConfirmation(const QString& file);

}  // namespace orv::backups
