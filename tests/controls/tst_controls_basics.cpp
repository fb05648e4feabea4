// Property bags, the access-key scan, default captions and the push
// button's stored properties.

#include "controls/AccessKey.h"
#include "controls/Check.h"
#include "controls/PropertyBag.h"
#include "controls/XPButton.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

using namespace orv::controls;

class TestControlsBasics : public QObject {
    Q_OBJECT

private slots:
    void bagKeepsOrderAndDuplicates();
    void bagLeavesOutDefaults();
    void accessKey_data();
    void accessKey();
    void captionText_data();
    void captionText();
    void defaultCaption_data();
    void defaultCaption();
    void newButtonOnWindow();
    void buttonWritesInOrder();
    void buttonWritesOnlyNonDefaults();
    void buttonReadsInOrderWithDefaults();
    void buttonRoundTrip();
    void buttonReportsChanges();
    void onlyTheLeftButtonTakesTheFocus_data();
    void onlyTheLeftButtonTakesTheFocus();
};

// A bag is an ordered list of entries, not a map. Writing a name that already exists appends a
// second entry instead of replacing the first.
void TestControlsBasics::bagKeepsOrderAndDuplicates()
{
    PropertyBag bag;
    bag.WriteProperty(QStringLiteral("Caption"), QStringLiteral("first"));
    bag.WriteProperty(QStringLiteral("Value"), 1);
    bag.WriteProperty(QStringLiteral("Caption"), QStringLiteral("second"));
    QCOMPARE(bag.names(), (QStringList{"Caption", "Value", "Caption"}));
    // The later value is still stored, at the third position.
    QCOMPARE(bag.entries().at(2).value.toString(), QStringLiteral("second"));
    // Both reads of a name written twice give the first value.
    QCOMPARE(bag.ReadProperty(QStringLiteral("Caption")).toString(), QStringLiteral("first"));
    // Name lookup ignores case: "caption" finds the entry written as "Caption".
    QCOMPARE(bag.ReadProperty(QStringLiteral("caption")).toString(), QStringLiteral("first"));
    // A missing name yields the default passed in. Without a default it yields an invalid
    // QVariant.
    QCOMPARE(bag.ReadProperty(QStringLiteral("Missing"), 42).toInt(), 42);
    QVERIFY(!bag.ReadProperty(QStringLiteral("Missing")).isValid());
    // Every read is logged in call order with the name exactly as passed, misses included, so
    // there are four entries.
    QCOMPARE(bag.readLog(), (QStringList{"Caption", "caption", "Missing", "Missing"}));
}

void TestControlsBasics::bagLeavesOutDefaults()
{
    PropertyBag bag;
    // With a default given, the value is stored only when it differs from it. A, C and E equal
    // their defaults and are left out; B is stored.
    bag.WriteProperty(QStringLiteral("A"), 0, 0);
    bag.WriteProperty(QStringLiteral("B"), 5, 0);
    bag.WriteProperty(QStringLiteral("C"), QStringLiteral("x"), QStringLiteral("x"));
    bag.WriteProperty(QStringLiteral("D"), QStringLiteral("x"));  // no default: always stored
    bag.WriteProperty(QStringLiteral("E"), true, true);
    QCOMPARE(bag.names(), (QStringList{"B", "D"}));
}

// The expected key is the character after the first single ampersand, lower-cased. A doubled
// ampersand is a literal and is passed over, and a trailing ampersand gives no key. The two- and
// three-character rows fix the results for very short captions.
void TestControlsBasics::accessKey_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("key");
    QTest::newRow("&OK") << "&OK" << "o";
    QTest::newRow("&Uninstall...") << "&Uninstall..." << "u";
    QTest::newRow("key in the middle") << "Re&fresh" << "f";
    // "&&" is consumed as a pair, so the next marker is "&C", which gives "c".
    QTest::newRow("doubled then single") << "a&&b&C" << "c";
    // The only ampersands form a literal pair, so there is no key.
    QTest::newRow("doubled before a word") << "&&Word" << "";
    QTest::newRow("two characters") << "&a" << "";
    QTest::newRow("ampersand last") << "abc&" << "";
    QTest::newRow("no ampersand") << "Close" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("first of two keys") << "&Save &As" << "s";
    QTest::newRow("three characters") << "x&y" << "y";
    QTest::newRow("digit") << "Item &2" << "2";
}

void TestControlsBasics::accessKey()
{
    QFETCH(QString, caption);
    QFETCH(QString, key);
    QCOMPARE(accessKeyFromCaption(caption), key);
    // The button must report the same key as the free function for the same caption.
    XPButton button(caption);
    QCOMPARE(button.accessKey(), key);
}

// captionText drops single ampersands and turns each doubled one into a single literal ampersand.
void TestControlsBasics::captionText_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::newRow("key") << "&OK" << "OK";
    QTest::newRow("doubled") << "Save && Close" << "Save & Close";
    // "a&&b&C" becomes "a", "&", "b", then "C" with its marker removed, giving "a&bC".
    QTest::newRow("mixed") << "a&&b&C" << "a&bC";
    QTest::newRow("plain") << "Close" << "Close";
}

void TestControlsBasics::captionText()
{
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QCOMPARE(orv::controls::captionText(caption), text);
}

// Each row lists the captions already on the window, with "" standing for the new button. The
// result is the first of &OK, &Cancel and &Apply that is not already a whole caption there, with
// case counted. When all three are taken, the fallback argument is returned.
void TestControlsBasics::defaultCaption_data()
{
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("expected");
    QTest::newRow("alone") << QStringList{""} << "&OK";
    QTest::newRow("beside OK") << QStringList{"&OK", ""} << "&Cancel";
    QTest::newRow("beside OK and Cancel") << QStringList{"&Cancel", "&OK", ""} << "&Apply";
    QTest::newRow("all three used") << QStringList{"&OK", "&Apply", "&Cancel", ""} << "XPButton4";
    QTest::newRow("case matters") << QStringList{"&ok", ""} << "&OK";
    QTest::newRow("whole captions only") << QStringList{"&OK now", ""} << "&OK";
}

void TestControlsBasics::defaultCaption()
{
    QFETCH(QStringList, captions);
    QFETCH(QString, expected);
    QCOMPARE(defaultButtonCaption(captions, QStringLiteral("XPButton4")), expected);
}

// InitProperties picks the default caption from the buttons already on the window, including one
// inside a child container. Since &OK and &Cancel are taken, the third button gets &Apply.
void TestControlsBasics::newButtonOnWindow()
{
    QWidget window;
    auto* frame = new QWidget(&window);  // buttons inside a container count too
    new XPButton(QStringLiteral("&OK"), &window);
    new XPButton(QStringLiteral("&Cancel"), frame);
    auto* placed = new XPButton(&window);
    placed->setObjectName(QStringLiteral("cmdThird"));
    placed->setForeColor(rgb(255, 0, 0));
    placed->setFocusRect(false);
    placed->InitProperties();
    QCOMPARE(placed->caption(), QStringLiteral("&Apply"));
    // InitProperties also resets ForeColor, FocusRect and Enabled to their defaults, overriding
    // the values set before it.
    QCOMPARE(placed->foreColor(), OleColor(0));
    QVERIFY(placed->focusRect());
    QVERIFY(placed->isEnabled());

    auto* fourth = new XPButton(&window);
    fourth->setObjectName(QStringLiteral("cmdFourth"));
    fourth->InitProperties();
    // With all three standard captions taken, the fallback is the button's object name.
    QCOMPARE(fourth->caption(), QStringLiteral("cmdFourth"));
}

// WriteProperties always uses the same order, Caption, Enabled, ForeColor, Font, FocusRect, and
// leaves out each entry whose value equals its default.
void TestControlsBasics::buttonWritesInOrder()
{
    XPButton button(QStringLiteral("&Uninstall..."));
    button.setEnabled(false);
    button.setForeColor(rgb(0, 0, 128));
    button.setFocusRect(false);
    PropertyBag bag;
    button.WriteProperties(bag);
    QCOMPARE(bag.names(), (QStringList{"Caption", "Enabled", "ForeColor", "Font", "FocusRect"}));
    QCOMPARE(bag.ReadProperty(QStringLiteral("Caption")).toString(), QStringLiteral("&Uninstall..."));
    QCOMPARE(bag.ReadProperty(QStringLiteral("Enabled")).toBool(), false);
    // rgb(0, 0, 128) is stored as 0x800000, so the third argument lands in bits 16 to 23 of the
    // stored colour.
    QCOMPARE(bag.ReadProperty(QStringLiteral("ForeColor")).toUInt(), 0x800000u);
    QCOMPARE(bag.ReadProperty(QStringLiteral("FocusRect")).toBool(), false);
}

void TestControlsBasics::buttonWritesOnlyNonDefaults()
{
    // A freshly built button has only default values, so only the font entry survives.
    XPButton button;
    PropertyBag bag;
    button.WriteProperties(bag);
    QCOMPARE(bag.names(), QStringList{"Font"});  // the font is always stored
    const QFont font = bag.ReadProperty(QStringLiteral("Font")).value<QFont>();
    QCOMPARE(font.family(), QStringLiteral("Verdana"));
    // The built-in font is Verdana at 8.25 points, normal weight, upright.
    QCOMPARE(font.pointSizeF(), 8.25);
    QCOMPARE(font.weight(), QFont::Normal);
    QVERIFY(!font.italic());
}

// ReadProperties reads in its own order, Caption, ForeColor, Font, FocusRect, Enabled, which
// differs from the write order. An entry that is missing resets the property to its default
// instead of keeping its current value.
void TestControlsBasics::buttonReadsInOrderWithDefaults()
{
    XPButton button(QStringLiteral("&Close"));
    button.setForeColor(rgb(1, 2, 3));
    button.setFocusRect(false);
    button.setEnabled(false);
    PropertyBag empty;
    button.ReadProperties(empty);
    QCOMPARE(empty.readLog(), (QStringList{"Caption", "ForeColor", "Font", "FocusRect", "Enabled"}));
    QCOMPARE(button.caption(), QStringLiteral("&OK"));
    QCOMPARE(button.foreColor(), OleColor(0));
    QVERIFY(button.focusRect());
    QVERIFY(button.isEnabled());
    // The draw state follows Enabled, so turning it back on returns the state to Normal.
    QCOMPARE(button.drawState(), DrawState::Normal);

    // A stored value of the wrong kind is skipped; the rest are read.
    PropertyBag odd;
    odd.WriteProperty(QStringLiteral("ForeColor"), QStringLiteral("not a colour"));
    odd.WriteProperty(QStringLiteral("Caption"), QStringLiteral("&Yes"));
    button.setForeColor(rgb(9, 9, 9));
    button.ReadProperties(odd);
    QCOMPARE(button.caption(), QStringLiteral("&Yes"));
    // A value of the wrong kind leaves ForeColor as it was set just before the read, whereas a
    // missing entry resets it to 0.
    QCOMPARE(button.foreColor(), rgb(9, 9, 9));
}

void TestControlsBasics::buttonRoundTrip()
{
    // A write followed by a read into a fresh button must reproduce each property. The access key
    // and draw state are derived from the restored caption and Enabled.
    XPButton original(QStringLiteral("&Remove"));
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSizeF(10);
    font.setBold(true);
    original.setFont(font);
    original.setForeColor(rgb(10, 20, 30));
    original.setEnabled(false);
    PropertyBag bag;
    original.WriteProperties(bag);

    XPButton copy;
    copy.ReadProperties(bag);
    QCOMPARE(copy.caption(), QStringLiteral("&Remove"));
    QCOMPARE(copy.accessKey(), QStringLiteral("r"));
    QCOMPARE(copy.foreColor(), rgb(10, 20, 30));
    QCOMPARE(copy.font().family(), QStringLiteral("DejaVu Serif"));
    QVERIFY(copy.font().bold());
    QVERIFY(!copy.isEnabled());
    QCOMPARE(copy.drawState(), DrawState::Disabled);
    PropertyBag again;
    copy.WriteProperties(again);
    // Writing the copy gives the same entry names, so no property came back as its default by
    // mistake.
    QCOMPARE(again.names(), bag.names());
}

void TestControlsBasics::buttonReportsChanges()
{
    XPButton button;
    // propertyChanged carries the property name as its first argument. Each setter call here emits
    // it once, in call order.
    QSignalSpy changes(&button, &XPButton::propertyChanged);
    button.setCaption(QStringLiteral("&Go"));
    button.setForeColor(1);
    button.setFocusRect(false);
    button.setEnabled(false);
    QFont font = button.font();
    font.setPointSize(12);
    button.setFont(font);
    QStringList names;
    for (const QList<QVariant>& change : changes)
        names.append(change.at(0).toString());
    QCOMPARE(names, (QStringList{"Caption", "ForeColor", "FocusRect", "Enabled", "Font"}));
}

// Six rows: each control kind with the left, right and middle mouse buttons. Only a left press is
// expected to take the focus.
void TestControlsBasics::onlyTheLeftButtonTakesTheFocus_data()
{
    QTest::addColumn<bool>("checkBox");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("focused");
    for (const bool checkBox : {false, true}) {
        const char* kind = checkBox ? "check box" : "push button";
        QTest::addRow("%s, left", kind) << checkBox << int(Qt::LeftButton) << true;
        QTest::addRow("%s, right", kind) << checkBox << int(Qt::RightButton) << false;
        QTest::addRow("%s, middle", kind) << checkBox << int(Qt::MiddleButton) << false;
    }
}

void TestControlsBasics::onlyTheLeftButtonTakesTheFocus()
{
    QFETCH(bool, checkBox);
    QFETCH(int, button);
    QFETCH(bool, focused);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new QLineEdit(&window);
    layout->addWidget(other);
    // The cast gives both branches of the conditional the same pointer type.
    QWidget* control = checkBox ? static_cast<QWidget*>(new Check(&window)) : new XPButton(&window);
    layout->addWidget(control);
    window.show();
    window.activateWindow();
    // Focus changes only take effect in an active window, so the test waits before clicking.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    QVERIFY(other->hasFocus());
    // Four pixels from the left edge and half-way down, so the press lands inside the control.
    const QPoint at(4, control->height() / 2);
    QTest::mousePress(control, Qt::MouseButton(button), {}, at);
    QTest::mouseRelease(control, Qt::MouseButton(button), {}, at);
    QCOMPARE(control->hasFocus(), focused);
    // A right or middle click leaves the focus on the line edit.
    QCOMPARE(other->hasFocus(), !focused);
    // Tab still reaches the control.
    other->setFocus();
    // The control was added after the line edit, so by Qt's default tab order Tab moves the focus
    // to it.
    QTest::keyClick(other, Qt::Key_Tab);
    QVERIFY(control->hasFocus());
}

QTEST_MAIN(TestControlsBasics)
#include "tst_controls_basics.moc"
