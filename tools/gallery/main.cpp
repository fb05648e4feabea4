// orvintale-gallery: the push button in its five drawing states, the check
// box's twelve pictures, frames with and without caption, and a row of live
// controls to try out.
//
//   orvintale-gallery                 shows the window
//   orvintale-gallery --save FILE     writes a picture of the window and exits

#include "controls/Check.h"
#include "controls/CheckPictures.h"
#include "controls/XPButton.h"
#include "controls/XPButtonPainter.h"
#include "controls/XPFrame.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTextStream>

using namespace orv::controls;

namespace {

// Returns the caption for each of the five drawing states. The empty string is reached only when
// the value matches none of them, such as an int cast out of range.
const char* stateName(DrawState state)
{
    switch (state) {
    case DrawState::Disabled: return "Disabled";
    case DrawState::Normal: return "Normal";
    case DrawState::Focused: return "Focused";
    case DrawState::Hot: return "Hot";
    case DrawState::Pressed: return "Pressed";
    }
    return "";
}

// Creates a 16-pixel-high label owned by parent through Qt's parent link, at (x, y), in XPFrame's
// default font. Width defaults to 90.
QLabel* label(const QString& text, QWidget* parent, int x, int y, int w = 90)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, w, 16);
    QFont f = XPFrame::defaultFont();
    l->setFont(f);
    return l;
}

// A button drawn in one state exactly as the button draws itself.
QPixmap buttonPicture(DrawState state, const QColor& face, bool focused)
{
    // 75 by 23 is the size the live buttons below are given. The body is painted first and the
    // caption over it.
    QImage image(75, 23, QImage::Format_RGB32);
    drawButtonBody(image, state, face);
    drawButtonCaption(image, state,
                      ButtonCaption{QStringLiteral("&Uninstall..."), XPButton::builtInFont(), 0,
                                    state != DrawState::Disabled, focused, true});
    return QPixmap::fromImage(image);
}

QPixmap enlarged(const QImage& image, int factor)
{
    // FastTransformation keeps pixels as hard blocks, so with factor 4 an 8 by 8 corner becomes a
    // 32 by 32 picture.
    return QPixmap::fromImage(image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QString saveTo;
    const QStringList args = app.arguments();
    // Reads the arguments left after Qt has taken its own. A --save with no file after it is
    // ignored, and with several, the last one wins.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--save") && i + 1 < args.size())
            saveTo = args[++i];
    }

    QWidget window;
    window.setWindowTitle(QStringLiteral("Orvintale controls"));
    window.resize(640, 560);
    // Every button picture is drawn on the window palette's button colour, so it matches the live
    // buttons.
    const QColor face = window.palette().color(QPalette::Button);

    auto* buttons = new XPFrame(QStringLiteral("XPButton: the five drawing states"), &window);
    buttons->setGeometry(10, 10, 620, 120);
    // State s gets a column 120 pixels wide at x = 20 + 120·s, so the fifth sits at x = 500. Every
    // state except Normal is drawn with focus.
    for (int s = 0; s < 5; ++s) {
        const auto state = DrawState(s);
        label(QString::fromLatin1(stateName(state)), buttons, 20 + s * 120, 24);
        label(QStringLiteral("corner x4"), buttons, 58 + s * 120, 82, 60);
        auto* picture = new QLabel(buttons);
        picture->setPixmap(buttonPicture(state, face, state != DrawState::Normal));
        picture->setGeometry(20 + s * 120, 44, 75, 23);
        auto* big = new QLabel(buttons);
        // The magnified corner is always drawn without focus. Only its top-left 8 by 8 pixels are
        // copied before the fourfold enlargement.
        big->setPixmap(enlarged(buttonPicture(state, face, false).toImage().copy(0, 0, 8, 8), 4));
        big->setGeometry(20 + s * 120, 74, 32, 32);
    }

    auto* checks = new XPFrame(QStringLiteral("Check: the twelve pictures"), &window);
    checks->setGeometry(10, 140, 620, 170);
    checks->setBackcolor(0xFFFFFF);
    const char* situations[] = {"Idle", "Mouseover", "Pushed", "Disabled"};
    const char* values[] = {"value 0", "value 1", "value 2"};
    for (int v = 0; v < 3; ++v)
        label(QString::fromLatin1(values[v]), checks, 110 + v * 170, 22);
    // Situation s is row s, at y = 44 + 30·s, and value v is column v, at x = 110 + 170·v. Each
    // cell holds the 13 by 13 picture, a doubled 26 by 26 copy 20 pixels to its right and 6 up,
    // then the picture's name at x + 52.
    for (int s = 0; s < 4; ++s) {
        label(QString::fromLatin1(situations[s]), checks, 16, 44 + s * 30);
        for (int v = 0; v < 3; ++v) {
            const CheckPicture picture = *checkPictureFor(CheckSituation(s), v);
            auto* actual = new QLabel(checks);
            actual->setPixmap(QPixmap::fromImage(checkPictureImage(picture)));
            actual->setGeometry(110 + v * 170, 44 + s * 30, 13, 13);
            auto* big = new QLabel(checks);
            big->setPixmap(enlarged(checkPictureImage(picture), 2));
            big->setGeometry(130 + v * 170, 38 + s * 30, 26, 26);
            label(QString::fromLatin1(checkPictureName(picture)), checks, 162 + v * 170, 44 + s * 30, 110);
        }
    }

    auto* frames = new XPFrame(QStringLiteral("XPFrame"), &window);
    frames->setGeometry(10, 320, 620, 100);
    // This frame has no caption, so it shows the bare border on white.
    auto* plain = new XPFrame(frames);
    plain->setBackcolor(0xFFFFFF);
    plain->setGeometry(16, 24, 180, 64);
    label(QStringLiteral("no caption, white"), plain, 10, 24, 150);
    auto* left = new XPFrame(QStringLiteral("Caption on the left"), frames);
    left->setGeometry(216, 24, 180, 64);
    auto* right = new XPFrame(QStringLiteral("Right to left"), frames);
    right->setRightToLeft(true);
    right->setGeometry(416, 24, 180, 64);

    auto* live = new XPFrame(QStringLiteral("Live controls"), &window);
    live->setGeometry(10, 430, 620, 120);
    live->setBackcolor(0xFFFFFF);
    auto* ok = new XPButton(QStringLiteral("&OK"), live);
    ok->setGeometry(16, 28, 75, 23);
    auto* cancel = new XPButton(QStringLiteral("&Cancel"), live);
    cancel->setGeometry(100, 28, 75, 23);
    auto* disabled = new XPButton(QStringLiteral("&Disabled"), live);
    disabled->setGeometry(184, 28, 75, 23);
    disabled->setEnabled(false);
    // Starts empty and is rewritten by every click handler below.
    auto* status = label(QString(), live, 16, 90, 580);
    // Passing status as context drops the connection if the label is destroyed first.
    QObject::connect(ok, &XPButton::Click, status, [status] { status->setText(QStringLiteral("OK clicked")); });
    QObject::connect(cancel, &XPButton::Click, status,
                     [status] { status->setText(QStringLiteral("Cancel clicked")); });
    const char* captions[] = {"&Unchecked", "C&hecked", "&Greyed", "Disa&bled"};
    for (int i = 0; i < 4; ++i) {
        auto* check = new Check(QString::fromLatin1(captions[i]), live);
        // Lays the four boxes out two by two: i % 2 picks the column and i / 2 the row. For
        // example, i = 2 lands at (290, 52).
        check->setGeometry(290 + (i % 2) * 150, 26 + (i / 2) * 26, 140, 17);
        // The first three boxes show values 0, 1 and 2. The disabled fourth one shows value 1.
        check->setValue(i == 3 ? 1 : i);
        if (i == 3)
            check->setEnabled(false);
        QObject::connect(check, &Check::Click, status, [status, check] {
            // Reads caption and stored value when the click arrives, so the text reflects the
            // value after the click.
            status->setText(QStringLiteral("%1: value %2").arg(check->caption()).arg(check->storedValue()));
        });
    }

    // With --save, the window is shown and events are processed once so it is painted before the
    // grab. The program exits without entering the event loop, returning 1 if the file cannot be
    // written.
    if (!saveTo.isEmpty()) {
        window.show();
        QCoreApplication::processEvents();
        if (!window.grab().save(saveTo)) {
            QTextStream(stderr) << "orvintale-gallery: cannot write " << saveTo << '\n';
            return 1;
        }
        return 0;
    }
    window.show();
    return app.exec();
}
