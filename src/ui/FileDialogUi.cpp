/*
 * Turns a platform file-dialog request into a configured QFileDialog, shows it through runModal
 * and returns the first selected path. qtNameFilter converts each description and pattern pair
 * into Qt's filter syntax. configureFileDialog applies the mode, the flags, the filters and the
 * starting location. showFileDialog creates the dialog and deletes it within one call.
 */
#include "ui/FileDialogUi.h"

#include "ui/DialogRunner.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>

namespace orv::ui {

QString qtNameFilter(const QString& description, const QString& patterns)
{
    QStringList parts;
    // Patterns are separated by semicolons, empty pieces are dropped and each piece is trimmed, so
    // "*.txt; ;*.log" gives "*.txt *.log".
    for (const QString& pattern : patterns.split(u';', Qt::SkipEmptyParts))
        parts.append(pattern.trimmed());
    const QString list = parts.join(u' ');
    const QString suffix = QStringLiteral("(") + list + QStringLiteral(")");
    // A description that already ends with the same parenthesised list, such as "Text (*.txt)", is
    // returned unchanged, so the patterns don't appear twice.
    if (description.trimmed().endsWith(suffix))
        return description.trimmed();
    return description.trimmed() + u' ' + suffix;
}

void configureFileDialog(QFileDialog& dialog, const platform::FileDialogRequest& request)
{
    const bool save = request.kind == platform::FileDialogKind::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Only an open request with OFN_FILEMUSTEXIST is limited to existing files; a save dialog
    // always accepts any name.
    dialog.setFileMode(!save && (request.flags & platform::OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                      : QFileDialog::AnyFile);
    if (save)
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & platform::OFN_OVERWRITEPROMPT));
    dialog.setWindowTitle(request.title);

    QStringList filters;
    for (const auto& [description, patterns] : request.filters)
        filters.append(qtNameFilter(description, patterns));
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.first());
    }
    // An empty initial folder starts the dialog in the home folder.
    dialog.setDirectory(request.initialFolder.isEmpty() ? QDir::homePath() : request.initialFolder);
    if (!request.initialFile.isEmpty())
        dialog.selectFile(request.initialFile);
    dialog.setDefaultSuffix(request.defaultExtension);
}

QString showFileDialog(const platform::FileDialogRequest& request)
{
    // The QPointer becomes null if the owner destroys the dialog while it is shown, and the check
    // after runModal relies on that.
    QPointer<QFileDialog> dialog = new QFileDialog(qobject_cast<QWidget*>(request.owner));
    dialog->setObjectName(QStringLiteral("FileDialog"));
    configureFileDialog(*dialog, request);
    QString chosen;
    // Only the first selected file is returned, and an empty string is returned when the dialog
    // was cancelled or destroyed.
    if (runModal(*dialog) == QDialog::Accepted && dialog)
        chosen = dialog->selectedFiles().value(0);
    // Deleting a null pointer does nothing, so this line is harmless when the dialog is already
    // gone.
    delete dialog.data();
    return chosen;
}

}  // namespace orv::ui
