#pragma once
// The one way the program asks the user for a file name, as the common file
// dialogs GetOpenFileNameA and GetSaveFileNameA do. A request
// carries what the dialog record holds (owner, filter list, initial file
// name, folder, title, flags, default extension); the UI library installs a
// handler that shows a real file dialog, and tests install a recorder (see
// tests/support/FileDialogRecorder.h) that notes each request and answers
// from a script.

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class QObject;

namespace orv::platform {

// The dialog record's flags that the program uses.
inline constexpr unsigned OFN_OVERWRITEPROMPT = 0x0002;
inline constexpr unsigned OFN_HIDEREADONLY = 0x0004;
inline constexpr unsigned OFN_FILEMUSTEXIST = 0x1000;
inline constexpr unsigned OFN_CREATEPROMPT = 0x2000;

enum class FileDialogKind { Open, Save };

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    QObject* owner = nullptr;
    // The filter list: description and pattern pairs in order ("Text Files
    // (*.txt)", "*.txt"). A pattern may hold several patterns separated by ";".
    QList<QPair<QString, QString>> filters;
    QString initialFile;    // the file name the dialog starts with; may be empty
    QString initialFolder;  // empty: the dialog's usual folder
    QString title;
    unsigned flags = 0;
    QString defaultExtension;  // added to a typed name without one ("txt")
};

// The chosen path, or empty when the user cancelled.
using FileDialogHandler = std::function<QString(const FileDialogRequest&)>;

// Asks through the installed handler. Without a handler the answer is empty,
// as if the user had cancelled.
QString askFileName(const FileDialogRequest& request);

// Installs handler and returns the one it replaces.
FileDialogHandler setFileDialogHandler(FileDialogHandler handler);

}  // namespace orv::platform
