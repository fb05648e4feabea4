#pragma once
// The real file dialogs behind askFileName (FileDialogs.h): a QFileDialog
// set up from the request and shown modally through runModal, so tests can
// also drive the real dialog with a DialogScript.

#include "platform/FileDialogs.h"

class QFileDialog;

namespace orv::ui {

// The name filter QFileDialog takes for a description and pattern pair:
// "Description (pattern pattern)"; a description that already ends with its
// patterns in parentheses is taken as it is.
QString qtNameFilter(const QString& description, const QString& patterns);

// Sets dialog up for request:
//  - Open: accept mode open; OFN_FILEMUSTEXIST allows only an existing file.
//  - Save: accept mode save; without OFN_OVERWRITEPROMPT an existing file is
//    taken without asking; with it the dialog asks first. OFN_CREATEPROMPT and
//    OFN_HIDEREADONLY need nothing here (a save dialog creates the file, and
//    there is no read-only box).
//  - The filters in order, the first selected; the title; the initial folder
//    (the home folder when empty) and file name; the default extension as the
//    suffix added to a name typed without one.
void configureFileDialog(QFileDialog& dialog, const platform::FileDialogRequest& request);

// Shows a file dialog for request (object name "FileDialog", owned by the
// request's owner when that is a widget) and returns the chosen path, or
// empty when cancelled.
QString showFileDialog(const platform::FileDialogRequest& request);

}  // namespace orv::ui
