#pragma once
// Replaces the file dialogs (FileDialogs.h) for the lifetime of the object:
// every request is recorded and answered from a script of paths, then with
// an empty answer (the user cancelled) once the script runs out.

#include "platform/FileDialogs.h"

#include <QList>
#include <QQueue>

namespace orv::test {

class FileDialogRecorder {
public:
    FileDialogRecorder()
    {
        previous_ = platform::setFileDialogHandler([this](const platform::FileDialogRequest& request) {
            requests.append(request);
            return answers.isEmpty() ? QString() : answers.dequeue();
        });
    }
    ~FileDialogRecorder() { platform::setFileDialogHandler(std::move(previous_)); }
    FileDialogRecorder(const FileDialogRecorder&) = delete;
    FileDialogRecorder& operator=(const FileDialogRecorder&) = delete;

    QList<platform::FileDialogRequest> requests;
    QQueue<QString> answers;  // the chosen paths, in order; empty: cancelled

private:
    platform::FileDialogHandler previous_;
};

}  // namespace orv::test
