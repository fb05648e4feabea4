#pragma once
// Replaces the file dialogs (FileDialogs.h) for the lifetime of the object:
// every request is recorded and answered from a script of paths, then with
// an empty answer (the user cancelled) once the script runs out.
//
// The script is strict: answers still queued when the recorder goes fail the
// test (the dialogs they were meant for never came), and so does a missing
// file chosen in an open dialog that allows only an existing one (the real
// dialog would not close on it; the answer then is a cancel).

#include "platform/FileDialogs.h"
#include "support/ScriptFailure.h"

#include <QFileInfo>
#include <QList>
#include <QQueue>

namespace orv::test {

class FileDialogRecorder {
public:
    FileDialogRecorder()
    {
        previous_ = platform::setFileDialogHandler([this](const platform::FileDialogRequest& request) {
            requests.append(request);
            const QString answer = answers.isEmpty() ? QString() : answers.dequeue();
            if (!answer.isEmpty() && request.kind == platform::FileDialogKind::Open &&
                (request.flags & platform::OFN_FILEMUSTEXIST) && !QFileInfo(answer).isFile()) {
                failScript(QStringLiteral("FileDialogRecorder: \"%1\" does not exist, and the dialog \"%2\" "
                                          "allows only an existing file")
                               .arg(answer, request.title));
                return QString();
            }
            return answer;
        });
    }
    ~FileDialogRecorder()
    {
        platform::setFileDialogHandler(std::move(previous_));
        if (!answers.isEmpty())
            failScript(QStringLiteral("FileDialogRecorder: %1 scripted answer(s) never used: %2 dialog(s) came")
                           .arg(answers.size())
                           .arg(requests.size()));
    }
    FileDialogRecorder(const FileDialogRecorder&) = delete;
    FileDialogRecorder& operator=(const FileDialogRecorder&) = delete;

    QList<platform::FileDialogRequest> requests;
    QQueue<QString> answers;  // the chosen paths, in order; empty: cancelled

private:
    platform::FileDialogHandler previous_;
};

}  // namespace orv::test
