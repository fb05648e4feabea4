/*
 * Shows a fixed-size, centred splash window that checks the theming manifest while it is built. It
 * then waits one timer tick, closes itself and opens either the login gate or the main window.
 * Quitting on the last window is held off across that hand-over, because the splash closes before
 * its successor is shown.
 */
#include "app/FrmSplash.h"

#include "app/AppSettings.h"
#include "app/Artwork.h"
#include "app/FrmMain.h"
#include "app/Manifest.h"
#include "controls/FixedForm.h"
#include "platform/MessageBox.h"
#include "protection/frmLogin.h"
#include "protection/ProtectionStore.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace orv::app {

void withoutQuitOnLastWindow(const std::function<void()>& fn)
{
    // The previous setting is saved and put back after fn, so a caller that had already switched
    // quitting off keeps it off.
    const bool quit = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    fn();
    QGuiApplication::setQuitOnLastWindowClosed(quit);
}

bool protectionSwitchOn()
{
    // Only the exact value 1 routes through login; 0 or any other value goes straight to the main
    // window.
    return orv::protection::protectionFlag() == 1;
}

FrmSplash::FrmSplash(QWidget* parent) : QWidget(parent)
{
    // Initialisation: the manifest check, before the window loads.
    CheckManifest();

    setObjectName(QStringLiteral("FrmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Fixed dialog border, no caption text, no control box, not in the taskbar.
    controls::setWindowBorder(*this, controls::WindowBorder::NoCaption);
    setWindowTitle(QString());
    setWindowIcon(programWindowIcon());
    // Integer division gives a 254 by 157 pixel window; every control below uses the same /15
    // scaling.
    setFixedSize(3810 / 15, 2355 / 15);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(0, 0, 1575 / 15, 2415 / 15);
    Picture1->setPixmap(splashSidePicture(1575 / 15, 2415 / 15));

    Picture2 = new QLabel(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setGeometry(2280 / 15, 960 / 15, 855 / 15, 855 / 15);
    Picture2->setPixmap(programIcon(855 / 15));

    Label1 = new QLabel(platform::kApplicationTitle, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(1680 / 15, 120 / 15, 2175 / 15, 1335 / 15);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setWordWrap(true);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(15.75);
    font.setBold(true);
    Label1->setFont(font);
    QPalette labelPalette = Label1->palette();
    labelPalette.setColor(QPalette::WindowText, QColor(0, 0, 192));
    Label1->setPalette(labelPalette);

    // Centred on the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Worked example: an available area of 1920 by 1040 at the origin has centre (959, 519),
        // and the 254 by 157 rect has centre (126, 78), so the window moves to (833, 441).
        move(area.center() - rect().center());
    }

    tmrTimer = new QTimer(this);
    tmrTimer->setObjectName(QStringLiteral("tmrTimer"));
    tmrTimer->setInterval(1000);
    connect(tmrTimer, &QTimer::timeout, this, &FrmSplash::tmrTimer_Timer);
    tmrTimer->start();
}

void FrmSplash::tmrTimer_Timer()
{
    // Stopping first makes the tick one-shot, so the routing runs once even if showing the next
    // window takes longer than the interval.
    tmrTimer->stop();
    const bool login = protectionSwitchOn();
    withoutQuitOnLastWindow([&] {
        close();  // unload the splash window first
        if (login) {
            // The gate gets two callbacks: one that shows the main window and one that calls
            // protection::endProgram.
            auto* gate = new protection::frmLogin([] { showMainWindow(); }, [] { protection::endProgram(); });
            gate->show();
        } else {
            showMainWindow();
        }
    });
}

FrmSplash* Main()
{
    // The window deletes itself when the tick closes it, so the returned pointer is only good
    // until then.
    auto* splash = new FrmSplash;
    splash->show();
    return splash;
}

}  // namespace orv::app
