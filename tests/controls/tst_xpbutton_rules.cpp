// The push button's state rules on their own: which state each input
// draws, and when a request is left out because the state is already shown.

#include "controls/XPButtonStates.h"

#include <QtTest>

using namespace orv::controls;

namespace {

// A loaded, enabled button in an active window, recording what it draws.
struct Recorder {
    QList<DrawState> drawn;
    int clicks = 0;
    XPButtonStates states;

    Recorder()
    {
        // Only the first two hooks are given, one for each draw request and one for each click;
        // the other four are left empty.
        states.setHooks(XPButtonStates::Hooks{[this](DrawState s) { drawn.append(s); }, [this] { ++clicks; }, {}, {},
                                              {}, {}});
        // The hooks are set before enabling and activating, so the Normal draw that enabling
        // produces reaches them.
        states.setEnabled(true);
        // Without an active window, hovering draws Normal rather than Hot, as
        // inactiveWindowIgnoresHover shows for the full button.
        states.parentActivated();
        // Each test then sees only the draws its own calls produce.
        drawn.clear();
    }
    // The last two arguments are the area's width and height: (5,5) lies inside the 75 by 23 area,
    // and (80,5) lies past its right edge at 75.
    void moveInside() { states.mouseMove(0, 0, 5, 5, 75, 23); }
    void moveOutside() { states.mouseMove(0, 0, 80, 5, 75, 23); }
};

}  // namespace

class TestXPButtonRules : public QObject {
    Q_OBJECT

private slots:
    void suspendedDrawingKeepsState();
    void mouseBoundsIncludeEdges_data();
    void mouseBoundsIncludeEdges();
    void leaveWhilePressed();
    void leaveIsIgnoredWhileSpaceHeldOrDisabled();
    void repeatedMovesDrawOnce();
    void ambientChanges();
    void lostFocusAsDefaultButton();
    void enabledWithDefault();
};

void TestXPButtonRules::suspendedDrawingKeepsState()
{
    QList<DrawState> drawn;
    XPButtonStates states({[&](DrawState s) { drawn.append(s); }, {}, {}, {}, {}, {}});
    QVERIFY(states.drawingSuspended());  // until loaded
    // While drawing is suspended, a request reaches no hook and leaves the state unchanged, so it
    // still reads Disabled below.
    states.draw(DrawState::Hot);
    QVERIFY(drawn.isEmpty());
    QCOMPARE(states.drawState(), DrawState::Disabled);
    states.setEnabled(true);  // setting Enabled resumes drawing
    // Exactly one draw, Normal, because no mouse or focus has been seen.
    QCOMPARE(drawn, QList<DrawState>{DrawState::Normal});
}

void TestXPButtonRules::mouseBoundsIncludeEdges_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<bool>("over");
    // Both edges count as inside: (75,23) in a 75 by 23 area is over, while half a pixel past
    // either bound is not.
    QTest::newRow("origin") << 0.0f << 0.0f << true;
    QTest::newRow("right and bottom edges") << 75.0f << 23.0f << true;
    QTest::newRow("past the right edge") << 75.5f << 3.0f << false;
    QTest::newRow("above") << 3.0f << -0.5f << false;
}

void TestXPButtonRules::mouseBoundsIncludeEdges()
{
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(bool, over);
    Recorder r;
    r.states.mouseMove(0, 0, x, y, 75, 23);
    QCOMPARE(r.states.mouseOver(), over);
    // With no focus in the Recorder, leaving or never entering shows Normal.
    QCOMPARE(r.states.drawState(), over ? DrawState::Hot : DrawState::Normal);
}

void TestXPButtonRules::leaveWhilePressed()
{
    // Held by the mouse: the leave shows Focused.
    Recorder r;
    r.moveInside();
    r.states.mouseDown(kLeftButton);
    r.states.mouseLeft();
    QCOMPARE(r.states.drawState(), DrawState::Focused);

    // Pressed after a double click, with nothing held any more: Normal.
    Recorder d;
    d.moveInside();
    d.states.mouseDown(kLeftButton);
    d.states.mouseUp(kLeftButton);
    // The double click shows Pressed without setting buttonPressed, so the following leave falls
    // back to Normal instead of Focused.
    d.states.doubleClick();
    QCOMPARE(d.states.drawState(), DrawState::Pressed);
    QVERIFY(!d.states.buttonPressed());
    d.states.mouseLeft();
    QCOMPARE(d.states.drawState(), DrawState::Normal);
    // The single click comes from the mouse up; the double click adds none.
    QCOMPARE(d.clicks, 1);
}

void TestXPButtonRules::leaveIsIgnoredWhileSpaceHeldOrDisabled()
{
    Recorder r;
    r.moveInside();
    r.states.gotFocus();
    r.states.keyDown(kKeySpace);
    QCOMPARE(r.states.drawState(), DrawState::Pressed);
    r.drawn.clear();
    // The leave still clears mouseOver, but Space keeps the button Pressed and nothing is drawn.
    r.states.mouseLeft();
    QVERIFY(!r.states.mouseOver());
    QVERIFY(r.drawn.isEmpty());
    r.states.keyUp(kKeySpace);
    // Releasing Space clicks once and shows Focused, because focus remains and the mouse is
    // outside.
    QCOMPARE(r.states.drawState(), DrawState::Focused);
    QCOMPARE(r.clicks, 1);

    Recorder disabled;
    disabled.moveInside();
    disabled.states.setEnabled(false);
    disabled.drawn.clear();
    // A disabled button stays Disabled, so the leave requests no draw.
    disabled.states.mouseLeft();
    QVERIFY(disabled.drawn.isEmpty());
}

void TestXPButtonRules::repeatedMovesDrawOnce()
{
    Recorder r;
    for (int i = 0; i < 5; ++i)
        r.moveInside();
    // Five moves to the same inside point give one Hot draw, because a state that is already shown
    // is not drawn again.
    QCOMPARE(r.drawn, QList<DrawState>{DrawState::Hot});
    r.states.mouseDown(kLeftButton);
    for (int i = 0; i < 3; ++i)
        r.moveOutside();
    for (int i = 0; i < 3; ++i)
        r.moveInside();
    // Traced: Hot from the first move, Pressed at mouseDown, Focused on the first move out (the
    // other two are skipped), then Pressed on the first move back (the rest are skipped).
    QCOMPARE(r.drawn, (QList<DrawState>{DrawState::Hot, DrawState::Pressed, DrawState::Focused, DrawState::Pressed}));
}

void TestXPButtonRules::ambientChanges()
{
    Recorder r;
    // With no focus and the mouse outside, showing as default draws Focused.
    r.states.ambientChanged(QStringLiteral("DisplayAsDefault"), true);
    QCOMPARE(r.states.drawState(), DrawState::Focused);
    r.states.ambientChanged(QStringLiteral("BackColor"), false);  // other names only note the value
    QVERIFY(!r.states.showAsDefault());
    QCOMPARE(r.states.drawState(), DrawState::Focused);
    r.moveInside();
    r.states.ambientChanged(QStringLiteral("DisplayAsDefault"), true);  // mouse over: no drawing
    // The flag is still stored, so a later leave can show Focused.
    QCOMPARE(r.states.drawState(), DrawState::Hot);
    QVERIFY(r.states.showAsDefault());
}

void TestXPButtonRules::lostFocusAsDefaultButton()
{
    Recorder r;
    r.states.ambientChanged(QStringLiteral("DisplayAsDefault"), true);
    r.states.gotFocus();
    r.drawn.clear();
    r.states.lostFocus();
    QCOMPARE(r.drawn, QList<DrawState>{DrawState::Focused});  // drawn again even though shown

    // After deactivation the default flag no longer keeps Focused when focus is lost.
    r.states.parentDeactivated();
    r.states.gotFocus();
    r.states.lostFocus();
    QCOMPARE(r.states.drawState(), DrawState::Normal);  // inactive window: Normal
}

void TestXPButtonRules::enabledWithDefault()
{
    Recorder r;
    r.states.ambientChanged(QStringLiteral("DisplayAsDefault"), true);
    r.states.setEnabled(false);
    // Disabled takes precedence over the default flag; enabling again restores the Focused that
    // the flag calls for.
    QCOMPARE(r.states.drawState(), DrawState::Disabled);
    r.states.setEnabled(true);
    QCOMPARE(r.states.drawState(), DrawState::Focused);
}

QTEST_MAIN(TestXPButtonRules)
#include "tst_xpbutton_rules.moc"
