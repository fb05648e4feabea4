// The push button's state rules, driven with real mouse, key, focus and
// window-activation events.

#include "controls/XPButton.h"
#include "support/ParkedPointer.h"

#include <QtTest>

using namespace orv::controls;

// Lets QVariant hold DrawState values, so QCOMPARE and spies can carry them.
Q_DECLARE_METATYPE(orv::controls::DrawState)

namespace {

// A window with two buttons and a plain area beside them; mouse input goes
// through the window, so the toolkit's own grabbing, enter and leave apply.
struct ButtonWindow {
    // Both buttons are children of the window, which deletes them when it is destroyed.
    QWidget window;
    XPButton* button = new XPButton(QStringLiteral("&OK"), &window);
    XPButton* other = new XPButton(QStringLiteral("&Cancel"), &window);
    // The spies attach at construction, so every count includes whatever opening the window
    // produces.
    QSignalSpy clicks{button, &XPButton::Click};
    QSignalSpy dblClicks{button, &XPButton::DblClick};
    QSignalSpy moves{button, &XPButton::MouseMove};

    ButtonWindow()
    {
        // The button spans (20,20) to (94,42) and the other spans (120,20) to (194,42); outside()
        // at (60,90) lies below both and inside the 300 by 120 window.
        window.resize(300, 120);
        button->setGeometry(20, 20, 75, 23);
        other->setGeometry(120, 20, 75, 23);
    }
    // Returns true only if the window opened with the pointer parked and the button does not
    // believe the mouse is over it, so every test starts with no hover.
    bool open() { return orv::test::openWithPointerParked(window) && !button->states().mouseOver(); }
    QWindow* handle() { return window.windowHandle(); }
    // These are window coordinates, which is what the window-handle events below expect;
    // QRect::center of (20,20,75,23) gives (57,31).
    QPoint inside() const { return button->geometry().center(); }
    QPoint outside() const { return QPoint(60, 90); }
    // Sending to the window handle lets the toolkit work out which widget receives the move and
    // synthesise enter and leave.
    void move(QPoint p) { QTest::mouseMove(handle(), p); }
    void press(QPoint p, Qt::MouseButton b = Qt::LeftButton) { QTest::mousePress(handle(), b, {}, p); }
    void release(QPoint p, Qt::MouseButton b = Qt::LeftButton) { QTest::mouseRelease(handle(), b, {}, p); }
    void key(Qt::Key k, bool down)
    {
        // Key events go straight to the button rather than through the window's focus handling.
        if (down)
            QTest::keyPress(button, k);
        else
            QTest::keyRelease(button, k);
    }
};

}  // namespace

class TestXPButtonStates : public QObject {
    Q_OBJECT

private slots:
    void loadsAsNormalOrDisabled();
    void clickInside();
    void releasedOutside();
    void dragOutAndBack();
    void spaceThenMouse();
    void mouseThenSpace();
    void accessKeyDuringSpace();
    void enterAndSpace();
    void accessKeyClicks();
    void doubleClick();
    void deactivatedWhileHeld();
    void inactiveWindowIgnoresHover();
    void clickWithoutMoveOrActivation_data();
    void clickWithoutMoveOrActivation();
    void hoverAndLeave();
    void focusInAndOut();
    void rightButtonDoesNotPress();
    void arrowKeysMoveFocus();
    void displayAsDefault();
    void enabledRule();
    void containerMovedIntoWindow();
    void snapMouseTo();
};

void TestXPButtonStates::loadsAsNormalOrDisabled()
{
    XPButton button;
    // A button built in code starts loaded, unlike a bare XPButtonStates, which waits with drawing
    // suspended.
    QCOMPARE(button.drawState(), DrawState::Normal);
    QVERIFY(!button.states().drawingSuspended());
    PropertyBag bag;
    bag.WriteProperty(QStringLiteral("Enabled"), false);
    XPButton stored;
    // Reading a stored Enabled of false draws Disabled from the start.
    stored.ReadProperties(bag);
    QCOMPARE(stored.drawState(), DrawState::Disabled);
}

void TestXPButtonStates::clickInside()
{
    ButtonWindow w;
    QVERIFY(w.open());
    w.move(w.inside());
    QCOMPARE(w.button->drawState(), DrawState::Hot);
    w.press(w.inside());
    QCOMPARE(w.button->drawState(), DrawState::Pressed);
    // The press moves focus to the button, and the click waits for the release.
    QVERIFY(w.button->hasFocus());
    QCOMPARE(w.clicks.count(), 0);
    w.release(w.inside());
    QCOMPARE(w.clicks.count(), 1);
    // After the release the mouse is still over the button, so it shows Hot rather than Focused.
    QCOMPARE(w.button->drawState(), DrawState::Hot);
}

void TestXPButtonStates::releasedOutside()
{
    ButtonWindow w;
    QVERIFY(w.open());
    w.move(w.inside());
    w.press(w.inside());
    // Dragging out while the button is held shows Focused, and the press stays pending.
    w.move(w.outside());
    QCOMPARE(w.button->drawState(), DrawState::Focused);
    w.release(w.outside());
    // A release outside gives no click.
    QCOMPARE(w.clicks.count(), 0);
    QCOMPARE(w.button->drawState(), DrawState::Focused);
    w.move(w.outside() + QPoint(5, 0));  // the leave that follows the release
    QCOMPARE(w.button->drawState(), DrawState::Focused);
    QCOMPARE(w.clicks.count(), 0);
}

void TestXPButtonStates::dragOutAndBack()
{
    ButtonWindow w;
    QVERIFY(w.open());
    w.move(w.inside());
    w.press(w.inside());
    QCOMPARE(w.button->drawState(), DrawState::Pressed);
    w.move(w.outside());
    QCOMPARE(w.button->drawState(), DrawState::Focused);
    // Coming back while the button is still held restores Pressed, so the release inside counts as
    // a click.
    w.move(w.inside() + QPoint(3, 2));
    QCOMPARE(w.button->drawState(), DrawState::Pressed);
    w.release(w.inside() + QPoint(3, 2));
    QCOMPARE(w.clicks.count(), 1);
    QCOMPARE(w.button->drawState(), DrawState::Hot);
}

void TestXPButtonStates::spaceThenMouse()
{
    ButtonWindow w;
    QVERIFY(w.open());
    w.button->setFocus();
    // Space on the focused button shows Pressed and sets spaceDown.
    w.key(Qt::Key_Space, true);
    QCOMPARE(w.button->drawState(), DrawState::Pressed);
    QVERIFY(w.button->states().spaceDown());
    w.move(w.inside());  // ignored while Space is held
    QCOMPARE(w.moves.count(), 0);
    w.press(w.inside());
    // A mouse press while Space is held still records the left button as held.
    QVERIFY(w.button->states().buttonPressed());
    QVERIFY(w.button->states().leftButtonDown());
    w.key(Qt::Key_Space, false);  // ignored while the mouse button is down
    QCOMPARE(w.clicks.count(), 0);
    QCOMPARE(w.button->drawState(), DrawState::Pressed);
    w.release(w.inside());
    // The mouse release gives the only click; the earlier Space release gave none.
    QCOMPARE(w.clicks.count(), 1);
}

void TestXPButtonStates::mouseThenSpace()
{
    ButtonWindow w;
    QVERIFY(w.open());
    w.move(w.inside());
    w.press(w.inside());
    w.key(Qt::Key_Space, true);
    // Once the mouse holds the press, Space does not take it over.
    QVERIFY(!w.button->states().spaceDown());
    w.move(w.outside());
    QCOMPARE(w.button->drawState(), DrawState::Focused);  // not held by Space
    w.move(w.inside());
    w.key(Qt::Key_Space, false);
    // The Space release gives no click; the click comes only from the mouse release.
    QCOMPARE(w.clicks.count(), 0);
    w.release(w.inside());
    QCOMPARE(w.clicks.count(), 1);
}

void TestXPButtonStates::accessKeyDuringSpace()
{
    ButtonWindow w;
    QVERIFY(w.open());
    w.button->setFocus();
    w.key(Qt::Key_Space, true);
    QCOMPARE(w.button->drawState(), DrawState::Pressed);
    // Alt+O is the access key of "&OK"; pressing it while Space is held cancels the press instead
    // of clicking.
    QTest::keyClick(&w.window, Qt::Key_O, Qt::AltModifier);
    QCOMPARE(w.clicks.count(), 0);
    QCOMPARE(w.button->drawState(), DrawState::Focused);
    QVERIFY(!w.button->states().buttonPressed());
    w.key(Qt::Key_Space, false);
    // Releasing Space after the cancel does not click either.
    QCOMPARE(w.clicks.count(), 0);

    // With the mouse over the button the cancelled press shows Hot.
    w.move(w.inside());
    w.key(Qt::Key_Space, true);
    QTest::keyClick(&w.window, Qt::Key_O, Qt::AltModifier);
    QCOMPARE(w.button->drawState(), DrawState::Hot);
    QCOMPARE(w.clicks.count(), 0);
}

void TestXPButtonStates::enterAndSpace()
{
    ButtonWindow w;
    QVERIFY(w.open());
    w.button->setFocus();
    QTest::keyPress(w.button, Qt::Key_Return);
    // Return clicks on the key press, not on the release.
    QCOMPARE(w.clicks.count(), 1);
    QTest::keyRelease(w.button, Qt::Key_Return);
    w.key(Qt::Key_Space, true);
    // Space only presses; its click waits for the release.
    QCOMPARE(w.clicks.count(), 1);
    // Held Space repeats; the repeats neither click nor release.
    QTest::keyEvent(QTest::Press, w.button, Qt::Key_Space, Qt::NoModifier, -1);
    // Sends a Space release flagged as auto-repeat, which the button treats as part of the held
    // key rather than as a real release.
    QTest::simulateEvent(w.button, false, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QCOMPARE(w.clicks.count(), 1);
    QCOMPARE(w.button->drawState(), DrawState::Pressed);
    w.key(Qt::Key_Space, false);
    // The real release gives the second click and leaves Focused, because the mouse is outside.
    QCOMPARE(w.clicks.count(), 2);
    QCOMPARE(w.button->drawState(), DrawState::Focused);
}

void TestXPButtonStates::accessKeyClicks()
{
    ButtonWindow w;
    QSignalSpy otherClicks(w.other, &XPButton::Click);
    QVERIFY(w.open());
    w.other->setFocus();
    // An access key clicks its own button even when another button has focus.
    QTest::keyClick(&w.window, Qt::Key_O, Qt::AltModifier);
    QCOMPARE(w.clicks.count(), 1);
    QCOMPARE(otherClicks.count(), 0);
    QTest::keyClick(&w.window, Qt::Key_C, Qt::AltModifier);
    QCOMPARE(otherClicks.count(), 1);
    QTest::keyClick(&w.window, Qt::Key_O);  // without Alt: nothing
    QCOMPARE(w.clicks.count(), 1);
    w.button->setEnabled(false);
    QTest::keyClick(&w.window, Qt::Key_O, Qt::AltModifier);
    // A disabled button ignores its access key.
    QCOMPARE(w.clicks.count(), 1);
}

void TestXPButtonStates::doubleClick()
{
    ButtonWindow w;
    QVERIFY(w.open());
    w.move(w.inside());
    // The double click sequence gives one Click and one DblClick, and the button ends Hot because
    // the mouse is still over it.
    QTest::mouseDClick(w.handle(), Qt::LeftButton, {}, w.inside());
    QCOMPARE(w.clicks.count(), 1);
    QCOMPARE(w.dblClicks.count(), 1);
    QCOMPARE(w.button->drawState(), DrawState::Hot);

    // A right double click does nothing.
    QTest::mouseDClick(w.handle(), Qt::RightButton, {}, w.inside());
    QCOMPARE(w.dblClicks.count(), 1);
    QCOMPARE(w.clicks.count(), 1);
}

void TestXPButtonStates::deactivatedWhileHeld()
{
    QList<int> activations;  // outlives the window, which reports its deactivation when closed
    ButtonWindow w;
    // FormActivate passes the activation flag by reference; the lambda records each value.
    QObject::connect(w.button, &XPButton::FormActivate, w.button, [&activations](int& active) {
        activations.append(active);
    });
    QVERIFY(w.open());
    w.move(w.inside());
    w.press(w.inside());
    QCOMPARE(w.button->drawState(), DrawState::Pressed);

    QWidget elsewhere;
    elsewhere.setGeometry(400, 400, 100, 100);
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    // Deactivating the window drops the held press, shows Normal and reports 0.
    QCOMPARE(w.button->drawState(), DrawState::Normal);
    QVERIFY(!w.button->states().formActive());
    QVERIFY(!w.button->states().buttonPressed());
    QVERIFY(!activations.isEmpty());
    QCOMPARE(activations.last(), 0);

    w.release(w.inside());
    // A release after the press was dropped gives no click.
    QCOMPARE(w.clicks.count(), 0);

    // Activated again with the mouse over it: Hot.
    w.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QCOMPARE(activations.last(), 1);
    // The mouse never left, so reactivation shows Hot, and 1 is reported.
    QCOMPARE(w.button->drawState(), DrawState::Hot);
}

void TestXPButtonStates::inactiveWindowIgnoresHover()
{
    ButtonWindow w;
    QVERIFY(w.open());
    QWidget elsewhere;
    elsewhere.setGeometry(400, 400, 100, 100);
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    w.move(w.inside());
    // In an inactive window the hover is still tracked, but it draws Normal and emits no
    // MouseMove.
    QVERIFY(w.button->states().mouseOver());
    QCOMPARE(w.button->drawState(), DrawState::Normal);
    QCOMPARE(w.moves.count(), 0);
}

void TestXPButtonStates::clickWithoutMoveOrActivation_data()
{
    QTest::addColumn<bool>("activeFirst");
    // A tap, or a click delivered by a tool, reaches the button with no move
    // before it; a click on a window that is not active activates it first,
    // and the click counts.
    QTest::newRow("active window, no move") << true;
    QTest::newRow("inactive window, no move") << false;
}

void TestXPButtonStates::clickWithoutMoveOrActivation()
{
    QFETCH(bool, activeFirst);
    ButtonWindow w;
    QVERIFY(w.open());
    QWidget elsewhere;
    if (!activeFirst) {
        elsewhere.setGeometry(400, 400, 100, 100);
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        QVERIFY(!w.button->states().formActive());
    }
    // No move precedes the press, so the button has not seen the mouse enter.
    QVERIFY(!w.button->states().mouseOver());
    w.press(w.inside());
    // A press on its own is enough to show Pressed.
    QCOMPARE(w.button->drawState(), DrawState::Pressed);
    w.release(w.inside());
    QCOMPARE(w.clicks.count(), 1);
    // The click also leaves the button's window marked active; QTRY_VERIFY waits until the toolkit
    // agrees.
    QVERIFY(w.button->states().formActive());
    QTRY_VERIFY(w.window.isActiveWindow());
    // Other buttons only take the right button's press as before.
    w.press(w.inside(), Qt::RightButton);
    w.release(w.inside(), Qt::RightButton);
    // The right press and release add no click.
    QCOMPARE(w.clicks.count(), 1);
}

void TestXPButtonStates::hoverAndLeave()
{
    ButtonWindow w;
    QVERIFY(w.open());
    // Focus is on the other button, so a leave from this one shows Normal.
    w.other->setFocus();
    QCOMPARE(w.button->drawState(), DrawState::Normal);
    w.move(w.inside());
    QCOMPARE(w.button->drawState(), DrawState::Hot);
    QVERIFY(!w.moves.isEmpty());
    const QList<QVariant> last = w.moves.last();
    // Index 0 holds the mouse buttons (none held); indices 2 and 3 are relative to the button's
    // top-left corner at (20,20), giving (37,11) for the centre (57,31).
    QCOMPARE(last.at(0).value<short>(), short(0));
    QCOMPARE(last.at(2).toFloat(), float(w.inside().x() - 20));
    QCOMPARE(last.at(3).toFloat(), float(w.inside().y() - 20));
    const int movesBefore = w.moves.count();
    w.move(w.inside() + QPoint(1, 0));
    // Each new position emits one more MouseMove, even though the state stays Hot.
    QCOMPARE(w.moves.count(), movesBefore + 1);

    w.move(w.outside());  // leaves without focus: Normal
    QVERIFY(!w.button->states().mouseOver());
    QCOMPARE(w.button->drawState(), DrawState::Normal);

    w.button->setFocus();
    QCOMPARE(w.button->drawState(), DrawState::Focused);
    w.move(w.inside());
    QCOMPARE(w.button->drawState(), DrawState::Hot);
    w.move(w.outside());  // leaves with focus: Focused
    QCOMPARE(w.button->drawState(), DrawState::Focused);
}

void TestXPButtonStates::focusInAndOut()
{
    ButtonWindow w;
    QVERIFY(w.open());
    w.other->setFocus();
    QCOMPARE(w.other->drawState(), DrawState::Focused);
    // Shift+Backtab from the other button moves focus back to this one, and each button redraws
    // for its own focus change.
    QTest::keyClick(w.other, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(w.button->hasFocus());
    QCOMPARE(w.button->drawState(), DrawState::Focused);
    QCOMPARE(w.other->drawState(), DrawState::Normal);

    // Focus that leaves with the whole window comes back with it.
    QWidget elsewhere;
    elsewhere.setGeometry(400, 400, 100, 100);
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    // Deactivation shows Normal, but the states keep hasFocus, so reactivation shows Focused
    // again.
    QCOMPARE(w.button->drawState(), DrawState::Normal);
    QVERIFY(w.button->states().hasFocus());
    w.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QCOMPARE(w.button->drawState(), DrawState::Focused);
}

void TestXPButtonStates::rightButtonDoesNotPress()
{
    ButtonWindow w;
    QVERIFY(w.open());
    w.move(w.inside());
    w.press(w.inside(), Qt::RightButton);
    // The right button is recorded as the last button, but the state stays Hot.
    QCOMPARE(w.button->states().lastButton(), short(kRightButton));
    QCOMPARE(w.button->drawState(), DrawState::Hot);
    w.release(w.inside(), Qt::RightButton);
    QCOMPARE(w.clicks.count(), 0);
    w.press(w.inside(), Qt::MiddleButton);
    w.release(w.inside(), Qt::MiddleButton);
    // A middle press and release gives no click either.
    QCOMPARE(w.clicks.count(), 0);
}

void TestXPButtonStates::arrowKeysMoveFocus()
{
    ButtonWindow w;
    QVERIFY(w.open());
    w.button->setFocus();
    // Right and Down move focus to the other button, and Up and Left move it back; none of these
    // keys clicks.
    QTest::keyClick(w.button, Qt::Key_Right);
    QVERIFY(w.other->hasFocus());
    QTest::keyClick(w.other, Qt::Key_Up);
    QVERIFY(w.button->hasFocus());
    QTest::keyClick(w.button, Qt::Key_Down);
    QVERIFY(w.other->hasFocus());
    QTest::keyClick(w.other, Qt::Key_Left);
    QVERIFY(w.button->hasFocus());
    QCOMPARE(w.clicks.count(), 0);
}

void TestXPButtonStates::displayAsDefault()
{
    ButtonWindow w;
    QVERIFY(w.open());
    w.other->setFocus();
    w.button->setDisplayAsDefault(true);
    // Showing as default draws Focused even without focus.
    QCOMPARE(w.button->drawState(), DrawState::Focused);
    w.move(w.inside());
    w.move(w.outside());  // leaves a default button Focused
    QCOMPARE(w.button->drawState(), DrawState::Focused);
    w.button->setDisplayAsDefault(false);
    // With the flag off, no focus and the mouse outside, the button shows Normal.
    QCOMPARE(w.button->drawState(), DrawState::Normal);
}

void TestXPButtonStates::enabledRule()
{
    ButtonWindow w;
    // The spy attaches before opening, so it catches every change that follows.
    QSignalSpy changes(w.button, &XPButton::propertyChanged);
    QVERIFY(w.open());
    w.button->setEnabled(false);
    QCOMPARE(w.button->drawState(), DrawState::Disabled);
    // Disabling emits propertyChanged with the name "Enabled".
    QVERIFY(changes.contains(QVariantList{QStringLiteral("Enabled")}));
    w.move(w.inside());
    w.press(w.inside());
    w.release(w.inside());
    QCOMPARE(w.clicks.count(), 0);
    // Mouse input on a disabled button gives no click and leaves it Disabled.
    QCOMPARE(w.button->drawState(), DrawState::Disabled);
    w.button->setEnabled(true);
    QCOMPARE(w.button->drawState(), DrawState::Normal);  // the mouse was not seen while disabled
    w.move(w.inside() + QPoint(1, 1));
    QCOMPARE(w.button->drawState(), DrawState::Hot);
    w.button->setEnabled(false);
    w.button->setEnabled(true);
    QCOMPARE(w.button->drawState(), DrawState::Hot);  // enabled under the mouse

    // Disabling the window disables the button with it.
    w.move(w.outside());
    w.window.setEnabled(false);
    QCOMPARE(w.button->drawState(), DrawState::Disabled);
    w.window.setEnabled(true);
    // With the mouse outside and no focus, re-enabling the window shows Normal.
    QCOMPARE(w.button->drawState(), DrawState::Normal);
}

void TestXPButtonStates::containerMovedIntoWindow()
{
    // Built inside a container that is put into the window afterwards.
    auto* container = new QWidget;
    auto* button = new XPButton(QStringLiteral("&Go"), container);
    button->setGeometry(10, 10, 75, 23);
    QWidget window;
    window.resize(200, 100);
    container->setParent(&window);
    container->setGeometry(0, 0, 120, 60);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The button was built before the container joined the window, yet it still tracks that
    // window's activation.
    QVERIFY(button->states().formActive());
    QTest::mouseMove(window.windowHandle(), QPoint(150, 90));
    // (150,90) lies outside the container; (40,20) falls inside the button, which spans (10,10) to
    // (84,32) in the container at the window's origin.
    QTest::mouseMove(window.windowHandle(), QPoint(40, 20));
    QCOMPARE(button->drawState(), DrawState::Hot);
}

void TestXPButtonStates::snapMouseTo()
{
    ButtonWindow w;
    QVERIFY(w.open());
    w.button->resize(75, 23);
    w.button->SnapMouseTo();
    // Half of 75 and of 23 pixels, halves to even: 38 and 12.
    QCOMPARE(QCursor::pos(), w.button->mapToGlobal(QPoint(38, 12)));
    // QTRY_COMPARE keeps processing events until the hover shows Hot or its timeout runs out.
    QTRY_COMPARE(w.button->drawState(), DrawState::Hot);
}

QTEST_MAIN(TestXPButtonStates)
#include "tst_xpbutton_states.moc"
