// The image check box: its twelve pictures, toggling by mouse, hover over
// picture and caption, the enabling rule, layout and stored properties.

#include "controls/Check.h"
#include "controls/CheckPictures.h"
#include "support/ParkedPointer.h"

#include <QtTest>

using namespace orv::controls;

// Registers CheckPicture with the meta-type system so it can serve as the "expected" data column
// in shownPicture_data and be read back with QFETCH.
Q_DECLARE_METATYPE(orv::controls::CheckPicture)

namespace {

// Members are built in declaration order: the window first, so the check and the second widget can
// take it as parent and are deleted with it, and the spies last, once the check exists. Each test
// builds its own CheckWindow, so spy counts start at zero.
struct CheckWindow {
    QWidget window;
    Check* check = new Check(QStringLiteral("&Hide the list"), &window);
    QWidget* elsewhere = new QWidget(&window);
    QSignalSpy clicks{check, &Check::Click};
    QSignalSpy dblClicks{check, &Check::DblClick};
    QSignalSpy downs{check, &Check::MouseDown};

    CheckWindow()
    {
        window.resize(300, 120);
        check->setGeometry(20, 20, 150, 17);
        // The second widget spans 200..280 by 60..100, well clear of the check's 20..170 by
        // 20..37, so away() lands on it and not on the check.
        elsewhere->setGeometry(200, 60, 80, 40);
    }
    bool open() { return orv::test::openWithPointerParked(window); }
    QWindow* handle() { return window.windowHandle(); }
    // Points are turned into window coordinates because every mouse helper below sends its event
    // to the QWindow handle, which routes it to whichever child is under the point. The caption
    // point (60, 8) in the check becomes (80, 28) in the window, past the 13-pixel picture.
    QPoint onPicture() const { return check->mapTo(&window, check->pictureRect().center()); }
    QPoint onCaption() const { return check->mapTo(&window, QPoint(60, 8)); }
    QPoint away() const { return QPoint(240, 80); }
    void move(QPoint p) { QTest::mouseMove(handle(), p); }
    void press(QPoint p, Qt::MouseButton b = Qt::LeftButton) { QTest::mousePress(handle(), b, {}, p); }
    void release(QPoint p, Qt::MouseButton b = Qt::LeftButton) { QTest::mouseRelease(handle(), b, {}, p); }
    void click(QPoint p, Qt::MouseButton b = Qt::LeftButton)
    {
        press(p, b);
        release(p, b);
    }
    // The picture as the control shows it.
    QImage shownPicture() const
    {
        // The grab is converted to a fixed format before cropping, so shownPicture() can be
        // compared pixel by pixel with checkPictureImage.
        const QImage image = check->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return image.copy(check->pictureRect());
    }
    // Returns false as soon as any QTimer child of the check is running. The tests use it to wait
    // until the hover change that comes "at the next tick" has been delivered.
    bool timersIdle() const
    {
        for (const QTimer* timer : check->findChildren<QTimer*>())
            if (timer->isActive())
                return false;
        return true;
    }
};

// Delivers the events already posted or queued by the window system, so
// that a check after it sees everything the input so far has caused.
void deliverPendingEvents()
{
    // Posted events are sent first, then the queued window-system events and due timers are
    // handled.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Scans row by row and stops at the first match; an empty image gives false.
bool anyPixel(const QImage& image, const std::function<bool(QRgb)>& test)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(image.pixel(x, y)))
                return true;
    return false;
}

// Green must beat both red and blue by more than 60: (40, 160, 40) passes, (100, 150, 100) fails
// because 150 is not above 160.
bool isGreen(QRgb p)
{
    return qGreen(p) > qRed(p) + 60 && qGreen(p) > qBlue(p) + 60;
}

}  // namespace

class TestCheck : public QObject {
    Q_OBJECT

private slots:
    void pictureLooks_data();
    void pictureLooks();
    void shownPicture_data();
    void shownPicture();
    void clickUnchecked();
    void clickGreyed();
    void rightAndMiddleButtons();
    void doubleClick();
    void captionClickToggles();
    void keysDoNothing();
    void setValueWhileOver();
    void readingValueShowsIdle();
    void disabled();
    void foreColorWhileDisabled();
    void noTimerWhileStill();
    void layout();
    void writesInOrder();
    void readsInOrder();
    void newControl();
};

void TestCheck::pictureLooks_data()
{
    // Four situations by three values give the twelve rows, one per picture. The integers are cast
    // to CheckSituation in the test, so their order must match that enum's.
    QTest::addColumn<int>("situation");
    QTest::addColumn<int>("value");
    const char* situations[] = {"idle", "mouseover", "pushed", "disabled"};
    for (int s = 0; s < 4; ++s)
        for (int v = 0; v < 3; ++v)
            QTest::addRow("%s, value %d", situations[s], v) << s << v;
}

void TestCheck::pictureLooks()
{
    QFETCH(int, situation);
    QFETCH(int, value);
    const auto picture = checkPictureFor(CheckSituation(situation), value);
    QVERIFY(picture);
    const QImage image = checkPictureImage(*picture);
    QCOMPARE(image.size(), QSize(13, 13));
    const bool disabled = situation == int(CheckSituation::Disabled);

    // Frame: dark blue, or light grey when disabled.
    for (int i = 0; i < 13; ++i) {
        // For each i this visits one pixel on each of row 0, row 12, column 0 and column 12, so
        // the whole one-pixel frame is checked and the corners twice.
        for (QPoint p : {QPoint(i, 0), QPoint(i, 12), QPoint(0, i), QPoint(12, i)}) {
            const QRgb c = image.pixel(p);
            if (disabled)
                QVERIFY(qRed(c) > 180 && qGreen(c) > 180 && qBlue(c) > 170);
            else
                QVERIFY(qBlue(c) > qRed(c) + 60 && qBlue(c) < 160);
        }
    }
    // inside is the 11x11 area within the frame, and mark is the 7x7 square from (3,3) to (9,9).
    // The corner pixel (1,1), just inside the frame, shows the background for the situation.
    const QImage inside = image.copy(1, 1, 11, 11);
    const QImage mark = image.copy(3, 3, 7, 7);
    const QRgb corner = image.pixel(1, 1);
    switch (CheckSituation(situation)) {
    case CheckSituation::Idle: QVERIFY(qRed(corner) > 245 && qGreen(corner) > 245 && qBlue(corner) > 245); break;
    case CheckSituation::Mouseover:
        QVERIFY(qRed(corner) > 240 && qBlue(corner) < qGreen(corner) - 20);  // orange-yellow
        QVERIFY(qRed(image.pixel(11, 11)) > 240 && qBlue(image.pixel(11, 11)) < 100);
        break;
    case CheckSituation::Pushed: QVERIFY(qRed(corner) < 200 && std::abs(qRed(corner) - qGreen(corner)) < 10); break;
    case CheckSituation::Disabled: QVERIFY(!anyPixel(inside, [](QRgb p) { return qBlue(p) > qRed(p) + 30; })); break;
    }
    // The mark: a tick, a filled square or nothing; green unless disabled.
    const bool greenMark = anyPixel(mark, isGreen);
    // Green appears in the mark exactly when there is a value and the control is enabled. With
    // value 0 no pixel anywhere may be green.
    QCOMPARE(greenMark, value != 0 && !disabled);
    QVERIFY(!anyPixel(image, isGreen) || value != 0);
    const QRgb centre = image.pixel(6, 6);
    const QRgb topLeftOfMark = image.pixel(3, 3);
    // A tick uses one ink at (9,3) and (5,7), while (3,3) differs, which rules out a filled
    // square. For value 2 the square reaches (3,3) and (9,9) but not (2,2) or (10,10).
    if (value == 1) {
        QCOMPARE(image.pixel(9, 3), image.pixel(5, 7));  // tick: one ink colour
        QVERIFY(image.pixel(3, 3) != image.pixel(9, 3));  // not a square
    } else if (value == 2) {
        QVERIFY(topLeftOfMark != image.pixel(2, 2));  // the square fills its corner
        QVERIFY(image.pixel(9, 9) != image.pixel(10, 10));
        QVERIFY(disabled ? centre == topLeftOfMark : isGreen(centre));
    }
    if (disabled && value != 0) {
        QVERIFY(qRed(centre) < 230 && std::abs(qRed(centre) - qBlue(centre)) < 30);  // grey mark
    }
}

void TestCheck::shownPicture_data()
{
    QTest::addColumn<int>("situation");
    QTest::addColumn<int>("value");
    QTest::addColumn<CheckPicture>("expected");
    // The first column indexes CheckSituation in the same order as pictureLooks_data. The disabled
    // pictures carry names out of the common pattern (CheckedDisabled, DisabledGrey).
    QTest::newRow("idle 0") << 0 << 0 << CheckPicture::IdleNoValue;
    QTest::newRow("idle 1") << 0 << 1 << CheckPicture::IdleChecked;
    QTest::newRow("idle 2") << 0 << 2 << CheckPicture::IdleGreyed;
    QTest::newRow("over 0") << 1 << 0 << CheckPicture::MouseoverNoValue;
    QTest::newRow("over 1") << 1 << 1 << CheckPicture::MouseoverChecked;
    QTest::newRow("over 2") << 1 << 2 << CheckPicture::MouseoverGreyed;
    QTest::newRow("pushed 0") << 2 << 0 << CheckPicture::PushedNoValue;
    QTest::newRow("pushed 1") << 2 << 1 << CheckPicture::PushedChecked;
    QTest::newRow("pushed 2") << 2 << 2 << CheckPicture::PushedGreyed;
    QTest::newRow("disabled 0") << 3 << 0 << CheckPicture::DisabledNoValue;
    QTest::newRow("disabled 1") << 3 << 1 << CheckPicture::CheckedDisabled;
    QTest::newRow("disabled 2") << 3 << 2 << CheckPicture::DisabledGrey;
}

void TestCheck::shownPicture()
{
    QFETCH(int, situation);
    QFETCH(int, value);
    QFETCH(CheckPicture, expected);
    CheckWindow w;
    QVERIFY(w.open());
    w.check->setValue(value);
    // Each situation is produced the way a user would make it. The hover case moves onto the
    // caption, which shows that hover covers the caption and not only the picture.
    switch (CheckSituation(situation)) {
    case CheckSituation::Idle: break;
    case CheckSituation::Mouseover: w.move(w.onCaption()); break;  // hover covers the caption
    case CheckSituation::Pushed:
        w.move(w.onPicture());
        w.press(w.onPicture());
        break;
    case CheckSituation::Disabled: w.check->setEnabled(false); break;
    }
    // QTRY_COMPARE waits because hover pictures appear only after a later tick. The pushed case is
    // released only after both checks, so they see the held state.
    QTRY_COMPARE(w.check->picture(), std::optional<CheckPicture>(expected));
    QCOMPARE(w.shownPicture(), checkPictureImage(expected));
    if (CheckSituation(situation) == CheckSituation::Pushed)
        w.release(w.onPicture());
}

void TestCheck::clickUnchecked()
{
    CheckWindow w;
    QVERIFY(w.open());
    w.move(w.onPicture());
    QTRY_COMPARE(w.check->picture(), std::optional(CheckPicture::MouseoverNoValue));
    w.press(w.onPicture());
    QCOMPARE(w.check->picture(), std::optional(CheckPicture::PushedNoValue));
    // The press toggles the stored value at once, but the picture keeps showing the value from the
    // moment of the press. Click waits for the release.
    QCOMPARE(w.check->storedValue(), 1);  // already toggled while held
    deliverPendingEvents();
    // Even after every due tick has come, a held press keeps the pushed picture rather than
    // switching to hover.
    QTRY_VERIFY(w.timersIdle());  // any tick that was due has come; the pushed picture stays
    QCOMPARE(w.check->picture(), std::optional(CheckPicture::PushedNoValue));
    QCOMPARE(w.clicks.count(), 0);
    w.release(w.onPicture());
    QCOMPARE(w.clicks.count(), 1);
    QTRY_COMPARE(w.check->picture(), std::optional(CheckPicture::MouseoverChecked));

    w.click(w.onPicture());
    QCOMPARE(w.check->storedValue(), 0);
    QTRY_COMPARE(w.check->picture(), std::optional(CheckPicture::MouseoverNoValue));
    w.move(w.away());
    QTRY_COMPARE(w.check->picture(), std::optional(CheckPicture::IdleNoValue));
}

void TestCheck::clickGreyed()
{
    CheckWindow w;
    QVERIFY(w.open());
    w.check->setValue(2);
    w.move(w.onPicture());
    w.press(w.onPicture());
    QCOMPARE(w.check->picture(), std::optional(CheckPicture::PushedGreyed));
    // A greyed value (2) goes to 0 on a press, not to 1.
    QCOMPARE(w.check->storedValue(), 0);
    w.release(w.onPicture());
    QTRY_COMPARE(w.check->picture(), std::optional(CheckPicture::MouseoverNoValue));
}

void TestCheck::rightAndMiddleButtons()
{
    CheckWindow w;
    QVERIFY(w.open());
    w.move(w.onPicture());
    w.click(w.onPicture(), Qt::RightButton);
    QCOMPARE(w.downs.count(), 1);
    // The first MouseDown argument is the button as a short: 2 here, and 4 for the middle button
    // below. The right button neither toggles nor emits Click; the middle button does both.
    QCOMPARE(w.downs.at(0).at(0).value<short>(), short(2));
    QCOMPARE(w.clicks.count(), 0);
    QCOMPARE(w.check->storedValue(), 0);
    QTRY_COMPARE(w.check->picture(), std::optional(CheckPicture::MouseoverNoValue));

    w.click(w.onPicture(), Qt::MiddleButton);
    QCOMPARE(w.downs.count(), 2);
    QCOMPARE(w.downs.at(1).at(0).value<short>(), short(4));
    QCOMPARE(w.clicks.count(), 1);
    QCOMPARE(w.check->storedValue(), 1);
}

void TestCheck::doubleClick()
{
    CheckWindow w;
    QVERIFY(w.open());
    w.move(w.onPicture());
    // One double click toggles once and emits one MouseDown, yet two Clicks and one DblClick.
    QTest::mouseDClick(w.handle(), Qt::LeftButton, {}, w.onPicture());
    QCOMPARE(w.check->storedValue(), 1);
    QCOMPARE(w.downs.count(), 1);
    QCOMPARE(w.clicks.count(), 2);
    QCOMPARE(w.dblClicks.count(), 1);
}

void TestCheck::captionClickToggles()
{
    CheckWindow w;
    QVERIFY(w.open());
    w.move(w.onCaption());
    QTRY_COMPARE(w.check->picture(), std::optional(CheckPicture::MouseoverNoValue));
    w.press(w.onCaption());
    QCOMPARE(w.check->picture(), std::optional(CheckPicture::PushedNoValue));
    // Position relative to the caption part, which starts 2 pixels left of the control.
    QCOMPARE(w.downs.at(0).at(2).toFloat(), 62.0f);
    QCOMPARE(w.downs.at(0).at(3).toFloat(), 8.0f);
    w.release(w.onCaption());
    QCOMPARE(w.check->storedValue(), 1);
    QCOMPARE(w.clicks.count(), 1);
    QTRY_COMPARE(w.check->picture(), std::optional(CheckPicture::MouseoverChecked));

    // On the picture the position is the picture's own.
    w.press(w.onPicture());
    // A 13-pixel QRect has its centre 6 pixels in, so the picture-local position is (6, 6)
    // whatever the picture's vertical offset.
    const QPoint local = w.check->pictureRect().center() - w.check->pictureRect().topLeft();
    QCOMPARE(w.downs.at(1).at(2).toFloat(), float(local.x()));
    QCOMPARE(w.downs.at(1).at(3).toFloat(), float(local.y()));
    w.release(w.onPicture());
}

void TestCheck::keysDoNothing()
{
    CheckWindow w;
    QVERIFY(w.open());
    w.check->setFocus();
    QVERIFY(w.check->hasFocus());
    // With focus on the check, neither Space, Return nor other keys change the value or emit any
    // signal.
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_X, Qt::Key_Plus})
        QTest::keyClick(w.check, key);
    QCOMPARE(w.check->storedValue(), 0);
    QCOMPARE(w.clicks.count() + w.downs.count() + w.dblClicks.count(), 0);
    // The access key moves the focus here without toggling.
    w.elsewhere->setFocusPolicy(Qt::StrongFocus);
    w.elsewhere->setFocus();
    QTest::keyClick(&w.window, Qt::Key_H, Qt::AltModifier);
    QVERIFY(w.check->hasFocus());
    QCOMPARE(w.check->storedValue(), 0);
}

void TestCheck::setValueWhileOver()
{
    CheckWindow w;
    QVERIFY(w.open());
    w.move(w.onCaption());
    QTRY_COMPARE(w.check->picture(), std::optional(CheckPicture::MouseoverNoValue));
    // Setting the value shows the idle picture at once, and hover returns only at a later tick.
    w.check->setValue(2);
    QCOMPARE(w.check->picture(), std::optional(CheckPicture::IdleGreyed));
    QTRY_COMPARE(w.check->picture(), std::optional(CheckPicture::MouseoverGreyed));
    // A value outside 0..2 is kept as stored, but the picture stays the last one.
    w.check->setValue(7);  // stored, picture unchanged
    QCOMPARE(w.check->storedValue(), 7);
    QCOMPARE(w.check->picture(), std::optional(CheckPicture::MouseoverGreyed));
}

void TestCheck::readingValueShowsIdle()
{
    CheckWindow w;
    QVERIFY(w.open());
    w.check->setValue(1);
    w.move(w.onPicture());
    QTRY_COMPARE(w.check->picture(), std::optional(CheckPicture::MouseoverChecked));
    // Reading value() resets the picture to idle as a side effect; hover comes back at the next
    // tick.
    QCOMPARE(w.check->value(), 1);
    QCOMPARE(w.check->picture(), std::optional(CheckPicture::IdleChecked));
    QTRY_COMPARE(w.check->picture(), std::optional(CheckPicture::MouseoverChecked));
}

void TestCheck::disabled()
{
    CheckWindow w;
    QVERIFY(w.open());
    w.check->setValue(1);
    w.check->setEnabled(false);
    QCOMPARE(w.check->picture(), std::optional(CheckPicture::CheckedDisabled));
    // The default disabled colour is 0xC0C0C0. Clicks on a disabled check change nothing and emit
    // nothing, but setValue still updates the picture.
    QCOMPARE(w.check->captionColor(), OleColor(0xC0C0C0));
    w.move(w.onPicture());
    w.click(w.onPicture());
    deliverPendingEvents();
    QTRY_VERIFY(w.timersIdle());
    QCOMPARE(w.check->storedValue(), 1);
    QCOMPARE(w.clicks.count() + w.downs.count(), 0);
    QCOMPARE(w.check->picture(), std::optional(CheckPicture::CheckedDisabled));
    w.check->setValue(0);
    QCOMPARE(w.check->picture(), std::optional(CheckPicture::DisabledNoValue));

    // The caption is drawn in the disabled colour.
    const QImage image = w.check->grab().toImage();
    // The mask drops the alpha byte. The caption text must contain the disabled grey and no black
    // pixel.
    QVERIFY(anyPixel(image.copy(w.check->captionTextRect()), [](QRgb p) { return (p & 0xFFFFFF) == 0xC0C0C0; }));
    QVERIFY(!anyPixel(image.copy(w.check->captionTextRect()), [](QRgb p) { return (p & 0xFFFFFF) == 0; }));

    // Enabled again under the mouse: idle at once, hover at the next tick.
    w.check->setEnabled(true);
    QCOMPARE(w.check->picture(), std::optional(CheckPicture::IdleNoValue));
    QCOMPARE(w.check->captionColor(), OleColor(0));
    QTRY_COMPARE(w.check->picture(), std::optional(CheckPicture::MouseoverNoValue));
}

void TestCheck::foreColorWhileDisabled()
{
    CheckWindow w;
    QVERIFY(w.open());
    w.check->setEnabled(false);
    // While disabled, setForeColor changes the caption colour at once. A new disabled colour takes
    // effect only at the next layout, which the resize causes, and enabling returns to the fore
    // colour.
    w.check->setForeColor(rgb(255, 0, 0));
    QCOMPARE(w.check->captionColor(), rgb(255, 0, 0));
    w.check->setDisabledColor(rgb(0, 0, 255));
    QCOMPARE(w.check->captionColor(), rgb(255, 0, 0));  // until the next layout
    w.check->resize(160, 17);
    QCOMPARE(w.check->captionColor(), rgb(0, 0, 255));
    w.check->setEnabled(true);
    QCOMPARE(w.check->captionColor(), rgb(255, 0, 0));
}

// Once hover has settled and the timers have stopped, a still pointer must leave every timer idle,
// even after a click.
void TestCheck::noTimerWhileStill()
{
    CheckWindow w;
    QVERIFY(w.open());
    w.move(w.onCaption());
    QTRY_COMPARE(w.check->picture(), std::optional(CheckPicture::MouseoverNoValue));
    QTRY_VERIFY(w.timersIdle());
    w.click(w.onCaption());
    QTRY_COMPARE(w.check->picture(), std::optional(CheckPicture::MouseoverChecked));
    QTRY_VERIFY(w.timersIdle());
    deliverPendingEvents();  // with no timer running, only an event could start one
    QVERIFY(w.timersIdle());
}

void TestCheck::layout()
{
    Check check(QStringLiteral("Caption"));
    check.resize(120, 21);
    // At height 21 the 13-pixel picture is centred, (21 - 13) / 2 = 4. The caption rect starts 2
    // pixels left of the control and is 2 pixels wider than it.
    QCOMPARE(check.pictureRect(), QRect(0, 4, 13, 13));
    QCOMPARE(check.captionRect(), QRect(-2, 0, 122, 21));
    check.resize(120, 13);
    QCOMPARE(check.pictureRect(), QRect(0, 0, 13, 13));
    // The background of the whole control is the caption's.
    check.setBackcolor(rgb(0, 128, 0));
    const QImage image = check.grab().toImage();
    // Both the far top-right pixel and a pixel just right of the picture show the back colour.
    QCOMPARE(image.pixel(119, 0) & 0xFFFFFF, qRgb(0, 128, 0) & 0xFFFFFF);
    QCOMPARE(image.pixel(14, 6) & 0xFFFFFF, qRgb(0, 128, 0) & 0xFFFFFF);
}

void TestCheck::writesInOrder()
{
    QWidget window;
    auto* check = new Check(&window);
    check->InitProperties();
    PropertyBag defaults;
    check->WriteProperties(defaults);
    // A newly placed control's caption "Check" is stored once, under its
    // second name; the caption's colour is black, not the designed blue.
    QCOMPARE(defaults.names(), (QStringList{"ForeColor", "Caption"}));
    // Entry 0 is ForeColor, and its value 0 is black.
    QCOMPARE(defaults.entries().at(0).value.toUInt(), 0u);

    check->setCaption(QStringLiteral("Show Uninstall Dialog !"));
    check->setValue(2);
    check->setEnabled(false);
    QFont font(QStringLiteral("DejaVu Serif"));
    check->setFont(font);
    check->setBackcolor(rgb(1, 1, 1));
    check->setForeColor(rgb(2, 2, 2));
    check->setDisabledColor(rgb(3, 3, 3));
    PropertyBag bag;
    check->WriteProperties(bag);
    // Once values differ from their defaults, nine entries are written in a fixed order, with
    // Caption and ForeColor twice each. Both Caption entries carry the same text.
    QCOMPARE(bag.names(), (QStringList{"Value", "Caption", "Enabled", "Font", "ForeColor", "Caption", "BackColor",
                                       "ForeColor", "DisabledColor"}));
    QCOMPARE(bag.entries().at(1).value.toString(), QStringLiteral("Show Uninstall Dialog !"));
    QCOMPARE(bag.entries().at(5).value.toString(), QStringLiteral("Show Uninstall Dialog !"));
}

void TestCheck::readsInOrder()
{
    PropertyBag bag;
    bag.WriteProperty(QStringLiteral("Value"), 1);
    bag.WriteProperty(QStringLiteral("Caption"), QStringLiteral("Hide"));
    bag.WriteProperty(QStringLiteral("ForeColor"), uint(rgb(0, 0, 255)));
    bag.WriteProperty(QStringLiteral("Caption"), QStringLiteral("Hide"));
    QWidget window;
    auto* check = new Check(&window);
    check->ReadProperties(bag);
    // All nine names are read in the same fixed order whatever the bag holds. Missing names fall
    // back to defaults: back colour 0xFFFFFF and disabled colour 0xC0C0C0.
    QCOMPARE(bag.readLog(), (QStringList{"Value", "Caption", "Enabled", "Font", "ForeColor", "Caption", "BackColor",
                                         "ForeColor", "DisabledColor"}));
    QCOMPARE(check->storedValue(), 1);
    QCOMPARE(check->caption(), QStringLiteral("Hide"));
    // Both reads of "ForeColor" give the one stored value.
    QCOMPARE(check->foreColor(), rgb(0, 0, 255));
    QCOMPARE(check->backcolor(), OleColor(0xFFFFFF));
    QCOMPARE(check->disabledColor(), OleColor(0xC0C0C0));
    QCOMPARE(check->picture(), std::optional(CheckPicture::IdleChecked));

    // Nothing stored: the second caption default wins, and after layout the
    // caption is black.
    auto* plain = new Check(&window);
    plain->ReadProperties(PropertyBag());
    QCOMPARE(plain->caption(), QStringLiteral("Check1"));
    QCOMPARE(plain->captionColor(), OleColor(0));
    // With no stored font, the check takes its parent window's font.
    QCOMPARE(plain->font(), window.font());
    PropertyBag disabled;
    disabled.WriteProperty(QStringLiteral("Enabled"), false);
    // A bag holding only Enabled = false disables the check and shows the disabled, empty picture.
    plain->ReadProperties(disabled);
    QVERIFY(!plain->isEnabled());
    QCOMPARE(plain->picture(), std::optional(CheckPicture::DisabledNoValue));
}

void TestCheck::newControl()
{
    QWidget window;
    QFont windowFont(QStringLiteral("DejaVu Serif"));
    windowFont.setPointSize(11);
    window.setFont(windowFont);
    auto* check = new Check(&window);
    check->setValue(1);
    // InitProperties resets a value set earlier to 0 and gives the caption "Check". It also takes
    // the family of the parent window's font.
    check->InitProperties();
    QCOMPARE(check->storedValue(), 0);
    QCOMPARE(check->caption(), QStringLiteral("Check"));
    QVERIFY(check->isEnabled());
    QCOMPARE(check->font().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(check->foreColor(), OleColor(0));
    QCOMPARE(check->disabledColor(), OleColor(0xC0C0C0));
}

// QTEST_MAIN creates the application object that widget tests need and runs every private slot in
// declaration order.
QTEST_MAIN(TestCheck)
#include "tst_check.moc"
