#pragma once
// The splash window FrmSplash and its hand-over to the login gate frmLogin
// or the main window.

#include <QWidget>

#include <functional>

class QLabel;
class QTimer;

namespace orv::app {

class FrmSplash : public QWidget {
    Q_OBJECT
public:
    // Creating the window runs its initialisation (the manifest check)
    // and loads it: the 1000 ms timer starts. Deletes itself when
    // unloaded.
    explicit FrmSplash(QWidget* parent = nullptr);

    // The timer's tick: stop the timer, read the protection switch, unload
    // the splash window, then show frmLogin (switch = 1) or frmmain.
    void tmrTimer_Timer();

private:
    // Controls; tests reach them by their object names.
    QLabel* Label1 = nullptr;
    QLabel* Picture1 = nullptr;
    QLabel* Picture2 = nullptr;
    QTimer* tmrTimer = nullptr;
};

// The start-up routing of the tick: true when the protection switch read with
// GetValue is the number 1.
bool protectionSwitchOn();

// Main: shows FrmSplash modeless and returns; the event loop does the rest.
FrmSplash* Main();

// Runs fn with the application's quit-on-last-window-closed switched off, so
// that unloading one window before showing the next does not end the program.
void withoutQuitOnLastWindow(const std::function<void()>& fn);

}  // namespace orv::app
