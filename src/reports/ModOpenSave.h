#pragma once
// The module ModOpenSave: the open and save file dialogs of the report
// viewer, asked through the program's file-dialog service (FileDialogs.h).

#include "platform/FileDialogs.h"

#include <QString>

class QWidget;

namespace orv::reports {

// The filter text as the dialog record takes it: "|" appended unless the text
// ends with one, then every "|" replaced by NUL, giving description and
// pattern pairs each ended by NUL.
QString prepareFilter(const QString& filter);

// The description and pattern pairs of a prepared filter, in order; a
// description without a pattern is dropped.
QList<QPair<QString, QString>> filterPairs(const QString& prepared);

// The dialog requests the two routines make.
//  - Open: OFN_FILEMUSTEXIST | OFN_HIDEREADONLY (4100).
//  - Save: OFN_CREATEPROMPT | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY (8198),
//    default extension "txt", the initial file name cut to 254 characters.
platform::FileDialogRequest openDialogRequest(QWidget* owner, const QString& filter, const QString& title,
                                              const QString& initialFolder);
platform::FileDialogRequest saveDialogRequest(QWidget* owner, const QString& filter, const QString& title,
                                              const QString& initialFolder, const QString& initialFile);

// The full path of the chosen file, or empty when the user cancels.
QString ShowOpenDialog(QWidget* owner, const QString& filter, const QString& title, const QString& initialFolder);
QString ShowSaveDialog(QWidget* owner, const QString& filter, const QString& title, const QString& initialFolder,
                       const QString& initialFile);

}  // namespace orv::reports
