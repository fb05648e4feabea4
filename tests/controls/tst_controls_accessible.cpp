// What screen readers and desktop automation see of the three controls.

#include "controls/Check.h"
#include "controls/XPButton.h"
#include "controls/XPFrame.h"

#include <QAccessible>
#include <QtTest>

using namespace orv::controls;

namespace {

// Depth-first search under parent for the first descendant whose Name text equals name exactly.
// Each child is checked before its own subtree, and children are visited in index order, so a
// match nearer the front wins. Returns nullptr when nothing matches, including when parent has no
// children.
QAccessibleInterface* findByName(QAccessibleInterface* parent, const QString& name)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        QAccessibleInterface* child = parent->child(i);
        // child(i) may return null; such entries are skipped rather than dereferenced.
        if (!child)
            continue;
        if (child->text(QAccessible::Name) == name)
            return child;
        // Recursing lets the search reach controls nested inside containers such as a frame, not
        // only direct children of the window.
        if (QAccessibleInterface* found = findByName(child, name))
            return found;
    }
    return nullptr;
}

}  // namespace

class TestControlsAccessible : public QObject {
    Q_OBJECT

private slots:
    void button();
    void check();
    void frameAndSearchByCaption();
};

void TestControlsAccessible::button()
{
    QWidget window;
    // The single ampersand marks the access key and is left out of the accessible Name, so the
    // Name is "Uninstall...".
    auto* button = new XPButton(QStringLiteral("&Uninstall..."), &window);
    // A doubled ampersand is a literal one, so this Name reads "Save & Close". The move keeps the
    // two buttons from overlapping.
    auto* other = new XPButton(QStringLiteral("Save && &Close"), &window);
    other->move(0, 40);
    window.show();
    window.activateWindow();
    // The focus assertions below only hold in an active window, so the test waits for activation
    // first.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Counts Click emissions; only the press action on an enabled button should add to it.
    QSignalSpy clicks(button, &XPButton::Click);

    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::PushButton);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Uninstall..."));
    QCOMPARE(QAccessible::queryAccessibleInterface(other)->text(QAccessible::Name), QStringLiteral("Save & Close"));

    button->setFocus();
    QVERIFY(iface->state().focusable);
    QVERIFY(iface->state().focused);
    QVERIFY(!iface->state().disabled);
    QAccessibleActionInterface* actions = iface->actionInterface();
    QVERIFY(actions);
    // Exactly one action, press, is offered, and it has one key binding.
    QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    QCOMPARE(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()).size(), 1);
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicks.count(), 1);

    button->setEnabled(false);
    // The state reports disabled through the same interface pointer, with no new query.
    QVERIFY(iface->state().disabled);
    actions->doAction(QAccessibleActionInterface::pressAction());
    // A press on a disabled button emits no Click, so the count stays at the one from the earlier
    // press.
    QCOMPARE(clicks.count(), 1);

    button->setCaption(QStringLiteral("&Remove"));
    // The Name follows caption changes at once and again drops the access-key marker.
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Remove"));
}

void TestControlsAccessible::check()
{
    QWidget window;
    auto* check = new Check(QStringLiteral("&Hide Add New Programs"), &window);
    check->resize(200, 17);
    QSignalSpy clicks(check, &Check::Click);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(check);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::CheckBox);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Hide Add New Programs"));
    QVERIFY(iface->state().checkable);
    QVERIFY(!iface->state().checked);

    // Value 1 is checked. Value 2 is the mixed state, which is reported as checkStateMixed and not
    // as checked.
    check->setValue(1);
    QVERIFY(iface->state().checked);
    QVERIFY(!iface->state().checkStateMixed);
    check->setValue(2);
    QVERIFY(!iface->state().checked);
    QVERIFY(iface->state().checkStateMixed);

    QAccessibleActionInterface* actions = iface->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    // Toggling from the mixed value goes to 0, not 1, and emits Click once.
    actions->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(check->storedValue(), 0);  // greyed toggles to unchecked
    QCOMPARE(clicks.count(), 1);
    actions->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(check->storedValue(), 1);
    QVERIFY(iface->state().checked);

    check->setEnabled(false);
    QVERIFY(iface->state().disabled);
    // A disabled check box ignores the toggle: the value stays 1 and the count stays at the two
    // clicks from the enabled toggles.
    actions->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(check->storedValue(), 1);
    QCOMPARE(clicks.count(), 2);
}

void TestControlsAccessible::frameAndSearchByCaption()
{
    QWidget window;
    auto* frame = new XPFrame(QStringLiteral("Policies"), &window);
    frame->setGeometry(0, 0, 200, 100);
    auto* ok = new XPButton(QStringLiteral("&OK"), frame);
    ok->move(10, 20);
    QSignalSpy clicks(ok, &XPButton::Click);
    // The window is shown but not awaited here; the assertions below only read roles, names and
    // the parent chain and trigger an action.
    window.show();

    QAccessibleInterface* frameIface = QAccessible::queryAccessibleInterface(frame);
    // A frame is exposed as a Grouping whose Name is its caption.
    QCOMPARE(frameIface->role(), QAccessible::Grouping);
    QCOMPARE(frameIface->text(QAccessible::Name), QStringLiteral("Policies"));

    // Automation finds the button by its caption inside the frame and presses it.
    QAccessibleInterface* found = findByName(QAccessible::queryAccessibleInterface(&window), QStringLiteral("OK"));
    QVERIFY(found);
    // The match is the button itself, not the frame, even though the search starts at the window.
    QCOMPARE(found->object(), ok);
    // The frame sits between the window and the button in the accessibility tree, so findByName
    // had to descend a level to find it.
    QCOMPARE(found->parent()->object(), frame);
    found->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicks.count(), 1);
}

// Generates main(), which creates the application object and runs every private slot in
// declaration order.
QTEST_MAIN(TestControlsAccessible)
#include "tst_controls_accessible.moc"
