#pragma once
// The services the widgets give the platform layer: the real message box
// behind orv::platform::MsgBox, the desktop's handler behind ShellExecuteA for
// links and documents, the real file dialogs, and InitCommonControls, which
// applies the program's widget style once.

#include "platform/MessageBox.h"

#include <QUrl>

namespace orv::ui {

// Shows request in a modal QMessageBox (parent: the active window) with the
// request's text, title, icon and buttons, and returns the button pressed.
// Closing the box without a button (Escape, close box) answers Cancel or No
// when the box has one, else the only button's answer.
platform::MsgAnswer showMessageBox(const platform::MessageRequest& request);

// Opens url with QDesktopServices::openUrl; true when the desktop accepted it.
bool openWithDesktop(const QUrl& url);

// Installs showMessageBox as the message handler, openWithDesktop as the
// document opener and showFileDialog (FileDialogUi.h) as the file dialogs. The program calls it once after creating QApplication.
void installUiPlatform();

// InitCommonControls: applies the program's widget style ("Fusion") to the
// application the first time it is called. Every call is counted.
void InitCommonControls();
int initCommonControlsCalls();

}  // namespace orv::ui
