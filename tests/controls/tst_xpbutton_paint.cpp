// The push button's picture, pixel by pixel, in each of its five states.

#include "controls/XPButton.h"
#include "controls/XPButtonPainter.h"

#include <QtTest>

using namespace orv::controls;

namespace {

// Ten expected colours for one state. body() checks a on the outer edge; b, c, d and e on rows 1,
// 2, h-3 and h-2; f, g and h on the corner pixels; i and j at the top and bottom of the side rim
// gradient.
struct StateColours {
    QRgb a, f, g, h, b, c, d, e, i, j;
};

// The colours each state is drawn in, written out here on their own.
StateColours coloursOf(DrawState state)
{
    // Zero fills the slots that Disabled and Pressed never check, since those states have no
    // highlight rows or gradients.
    const QRgb none = 0;
    switch (state) {
    case DrawState::Disabled:
        return {qRgb(201, 199, 186), qRgb(196, 177, 140), qRgb(206, 199, 189), qRgb(196, 177, 140), none, none, none,
                none, none, none};
    case DrawState::Normal:
        return {qRgb(0, 60, 116),    qRgb(33, 85, 132),   qRgb(123, 150, 173), qRgb(82, 125, 165),
                qRgb(255, 255, 255), qRgb(254, 254, 254), qRgb(226, 223, 214), qRgb(214, 208, 197),
                qRgb(252, 252, 251), qRgb(236, 235, 230)};
    case DrawState::Focused:
        return {qRgb(0, 60, 116),    qRgb(33, 85, 132),   qRgb(123, 150, 173), qRgb(82, 125, 165),
                qRgb(206, 231, 255), qRgb(189, 215, 247), qRgb(140, 174, 231), qRgb(107, 130, 239),
                qRgb(189, 211, 247), qRgb(140, 174, 231)};
    case DrawState::Hot:
        return {qRgb(0, 60, 116),    qRgb(33, 85, 132),   qRgb(123, 150, 173), qRgb(82, 125, 165),
                qRgb(255, 243, 206), qRgb(255, 219, 140), qRgb(255, 178, 49),  qRgb(230, 150, 0),
                qRgb(225, 223, 156), qRgb(255, 182, 48)};
    case DrawState::Pressed:
        return {qRgb(0, 60, 116), qRgb(33, 85, 132), qRgb(123, 150, 173), qRgb(82, 125, 165), none, none, none, none,
                none, none};
    }
    // Not reached for any of the five listed states. The all-zero result only keeps the function
    // returning on every path.
    return {};
}

// Only these three states draw highlight rows and gradients. Disabled and Pressed fill the inside
// with one flat colour.
bool hasFace(DrawState state)
{
    return state == DrawState::Normal || state == DrawState::Focused || state == DrawState::Hot;
}

// Row y of a gradient from top colour t to bottom colour b over rows top..bottom.
QRgb gradientAt(QRgb t, QRgb b, int top, int bottom, int y)
{
    // The value is counted back from the bottom row: i rows above it, each channel is bc + i *
    // step, rounded to nearest with ties to even. Example: t=3, b=0, top=1, bottom=3 at y=2 gives
    // i=1, 1 * 1.5 = 1.5, which rounds to 2.
    const int n = bottom - top;
    const int i = bottom - y;
    auto channel = [&](int tc, int bc) {
        // The step is held as a float before the multiply, so expected values carry float
        // precision rather than double.
        const float step = float(tc - bc) / float(n);
        return int(std::nearbyint(double(i) * double(step) + bc));
    };
    return qRgb(channel(qRed(t), qRed(b)), channel(qGreen(t), qGreen(b)), channel(qBlue(t), qBlue(b)));
}

// Formats a colour as (r,g,b) for failure messages.
QString describe(QRgb c)
{
    return QStringLiteral("(%1,%2,%3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

// Compares only the low 24 bits, so the alpha byte of Format_RGB32 pixels is ignored, and on
// failure reports the position and both colours. The do/while wrapper makes the macro one
// statement, safe in the unbraced loops below.
#define COMPARE_PIXEL(image, x, y, expected)                                                                 \
    do {                                                                                                     \
        const QRgb actual_ = (image).pixel((x), (y)) & 0xFFFFFF;                                            \
        const QRgb expected_ = (expected) & 0xFFFFFF;                                                        \
        if (actual_ != expected_)                                                                            \
            QFAIL(qPrintable(QStringLiteral("pixel (%1,%2) is %3, expected %4")                              \
                                 .arg(x)                                                                     \
                                 .arg(y)                                                                     \
                                 .arg(describe(actual_), describe(expected_))));                             \
    } while (false)

// Background colour handed to drawButtonBody. The four extreme corners must come out in it.
const QColor kFace(236, 233, 216);

}  // namespace

class TestXPButtonPaint : public QObject {
    Q_OBJECT

private slots:
    void body_data();
    void body();
    void gradient_data();
    void gradient();
    void disabledCaptionColour();
    void focusRectangle_data();
    void focusRectangle();
    void widgetShapeAndMinimumSize();
    void widgetDrawsWhatThePainterDraws();
};

void TestXPButtonPaint::body_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QSize>("size");
    const char* names[] = {"Disabled", "Normal", "Focused", "Hot", "Pressed"};
    for (int s = 0; s < 5; ++s) {
        // names[s] is only the row label; the state under test is DrawState(s). Each state is also
        // checked at the small size 40x9, where only rows 3 to 5 lie between the highlight rows.
        QTest::addRow("%s 75x23", names[s]) << s << QSize(75, 23);
        QTest::addRow("%s 40x9", names[s]) << s << QSize(40, 9);
    }
}

void TestXPButtonPaint::body()
{
    QFETCH(int, state);
    QFETCH(QSize, size);
    const auto s = DrawState(state);
    const StateColours c = coloursOf(s);
    const int w = size.width(), h = size.height();
    QImage image(size, QImage::Format_RGB32);
    // The black start means the kFace corners checked below must have been painted by
    // drawButtonBody, not left over from the fill.
    image.fill(Qt::black);
    drawButtonBody(image, s, kFace);

    // Outer edge.
    for (int x = 3; x <= w - 4; ++x) {
        COMPARE_PIXEL(image, x, 0, c.a);
        COMPARE_PIXEL(image, x, h - 1, c.a);
    }
    for (int y = 3; y <= h - 4; ++y) {
        COMPARE_PIXEL(image, 0, y, c.a);
        COMPARE_PIXEL(image, w - 1, y, c.a);
    }

    if (hasFace(s)) {
        for (int x = 2; x <= w - 3; ++x)
            COMPARE_PIXEL(image, x, 1, c.b);
        for (int x = 1; x <= w - 2; ++x) {
            COMPARE_PIXEL(image, x, 2, c.c);
            COMPARE_PIXEL(image, x, h - 3, c.d);
        }
        for (int x = 2; x <= w - 3; ++x)
            COMPARE_PIXEL(image, x, h - 2, c.e);
        // First rows of both gradients: the rim at the sides, the face between.
        for (int x : {1, 2, w - 3, w - 2})
            COMPARE_PIXEL(image, x, 3, c.i);
        // The face's first row uses the same colour in all three face states.
        for (int x = 3; x <= w - 4; ++x)
            COMPARE_PIXEL(image, x, 3, qRgb(252, 252, 251));
        // Every row the highlight rows leave visible.
        for (int y = 3; y <= h - 4; ++y) {
            for (int x : {1, 2, w - 3, w - 2})
                COMPARE_PIXEL(image, x, y, gradientAt(c.i, c.j, 3, h - 2, y));
            for (int x = 3; x <= w - 4; ++x)
                COMPARE_PIXEL(image, x, y, gradientAt(qRgb(252, 252, 251), qRgb(236, 235, 230), 3, h - 3, y));
        }
    } else {
        // Disabled and Pressed use their own flat fill. Only the four inner corner pixels take c.h
        // instead.
        const QRgb fill = s == DrawState::Disabled ? qRgb(245, 244, 234) : qRgb(231, 227, 222);
        for (int y = 1; y <= h - 2; ++y) {
            for (int x = 1; x <= w - 2; ++x) {
                const bool innerCorner = (x == 1 || x == w - 2) && (y == 1 || y == h - 2);
                COMPARE_PIXEL(image, x, y, innerCorner ? c.h : fill);
            }
        }
    }

    // The twenty corner pixels.
    const int r = w - 1, b = h - 1;
    for (QPoint p : {QPoint(0, 2), QPoint(2, 0), QPoint(r, 2), QPoint(r - 2, 0), QPoint(0, b - 2), QPoint(2, b),
                     QPoint(r, b - 2), QPoint(r - 2, b)})
        COMPARE_PIXEL(image, p.x(), p.y(), c.f);
    // f falls two pixels in from each corner along both edges, g one pixel in, and h on the
    // diagonal one step inside.
    for (QPoint p : {QPoint(0, 1), QPoint(1, 0), QPoint(r, 1), QPoint(r - 1, 0), QPoint(0, b - 1), QPoint(1, b),
                     QPoint(r, b - 1), QPoint(r - 1, b)})
        COMPARE_PIXEL(image, p.x(), p.y(), c.g);
    for (QPoint p : {QPoint(1, 1), QPoint(r - 1, 1), QPoint(1, b - 1), QPoint(r - 1, b - 1)})
        COMPARE_PIXEL(image, p.x(), p.y(), c.h);
    // The four extreme corners are left as the background.
    for (QPoint p : {QPoint(0, 0), QPoint(r, 0), QPoint(0, b), QPoint(r, b)})
        COMPARE_PIXEL(image, p.x(), p.y(), kFace.rgb());
}

void TestXPButtonPaint::gradient_data()
{
    // Each row gives the gradient's top and bottom colour and its row count. Only the red channel
    // varies, so only red is compared.
    QTest::addColumn<QRgb>("top");
    QTest::addColumn<QRgb>("bottom");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("expectedRed");  // red channel, from the top row down

    // Halves go to the even neighbour: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2.
    QTest::newRow("one step of a half") << qRgb(1, 0, 0) << qRgb(0, 0, 0) << 2 << QList<int>{1, 0, 0};
    QTest::newRow("steps of one and a half") << qRgb(3, 0, 0) << qRgb(0, 0, 0) << 2 << QList<int>{3, 2, 0};
    QTest::newRow("five over two") << qRgb(5, 0, 0) << qRgb(0, 0, 0) << 2 << QList<int>{5, 2, 0};
    QTest::newRow("falling") << qRgb(0, 0, 0) << qRgb(4, 0, 0) << 4 << QList<int>{0, 1, 2, 3, 4};
    // With zero rows the first and last row coincide and nothing is drawn, so the one checked
    // pixel keeps the 77 fill.
    QTest::newRow("single row is skipped") << qRgb(9, 0, 0) << qRgb(0, 0, 0) << 0 << QList<int>{77};
}

void TestXPButtonPaint::gradient()
{
    QFETCH(QRgb, top);
    QFETCH(QRgb, bottom);
    QFETCH(int, rows);
    QFETCH(QList<int>, expectedRed);
    // Three extra rows and a four-column width leave untouched pixels around the drawn area to
    // check against.
    QImage image(4, rows + 3, QImage::Format_RGB32);
    image.fill(qRgb(77, 77, 77));
    // Converts a QRgb to the colour type that drawVerticalGradient takes, through rgb().
    const auto ole = [](QRgb c) { return rgb(qRed(c), qGreen(c), qBlue(c)); };
    // Draws columns 1 and 2 and rows 1 to 1 + rows. Columns 0 and 3 must keep the fill.
    drawVerticalGradient(image, 1, 1, 3, 1 + rows, ole(top), ole(bottom));
    for (int k = 0; k < expectedRed.size(); ++k) {
        QCOMPARE(qRed(image.pixel(1, 1 + k)), expectedRed[k]);
        QCOMPARE(qRed(image.pixel(2, 1 + k)), expectedRed[k]);
        QCOMPARE(image.pixel(3, 1 + k), qRgb(77, 77, 77));  // right edge excluded
        QCOMPARE(image.pixel(0, 1 + k), qRgb(77, 77, 77));
    }
    if (rows > 0) {
        // The end rows must carry the top and bottom colours exactly, with no rounding drift.
        QCOMPARE(image.pixel(1, 1) & 0xFFFFFF, top & 0xFFFFFF);
        QCOMPARE(image.pixel(1, 1 + rows) & 0xFFFFFF, bottom & 0xFFFFFF);
    }
}

void TestXPButtonPaint::disabledCaptionColour()
{
    // Draws a red "&OK" caption on a 75x23 body and counts each colour found inside the border.
    auto captionPixels = [](bool enabled) {
        QImage image(75, 23, QImage::Format_RGB32);
        const DrawState state = enabled ? DrawState::Normal : DrawState::Disabled;
        drawButtonBody(image, state, kFace);
        drawButtonCaption(image, state,
                          ButtonCaption{QStringLiteral("&OK"), XPButton::builtInFont(), rgb(255, 0, 0), enabled, false,
                                        true});
        QHash<QRgb, int> counts;
        for (int y = 3; y < 20; ++y)
            for (int x = 3; x < 72; ++x)
                ++counts[image.pixel(x, y) & 0xFFFFFF];
        return counts;
    };
    const auto disabled = captionPixels(false);
    // A disabled caption ignores the red ForeColor and uses its own fixed colour. The threshold of
    // more than five pixels leaves room for how the font is rendered.
    QVERIFY(disabled.value(qRgb(161, 161, 146) & 0xFFFFFF) > 5);
    QCOMPARE(disabled.value(qRgb(255, 0, 0) & 0xFFFFFF), 0);
    const auto enabled = captionPixels(true);
    QVERIFY(enabled.value(qRgb(255, 0, 0) & 0xFFFFFF) > 5);
    QCOMPARE(enabled.value(qRgb(161, 161, 146) & 0xFFFFFF), 0);
}

// The rows expect the rectangle only in the Focused, Hot and Pressed states, with the widget
// focused and FocusRect on. Normal never shows it, and Focused without focus does not either.
void TestXPButtonPaint::focusRectangle_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("hasFocus");
    QTest::addColumn<bool>("focusRect");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("focused") << int(DrawState::Focused) << true << true << true;
    QTest::newRow("hot") << int(DrawState::Hot) << true << true << true;
    QTest::newRow("pressed") << int(DrawState::Pressed) << true << true << true;
    QTest::newRow("normal with focus") << int(DrawState::Normal) << true << true << false;
    QTest::newRow("FocusRect off") << int(DrawState::Focused) << true << false << false;
    QTest::newRow("shown as default without focus") << int(DrawState::Focused) << false << true << false;
}

void TestXPButtonPaint::focusRectangle()
{
    QFETCH(int, state);
    QFETCH(bool, hasFocus);
    QFETCH(bool, focusRect);
    QFETCH(bool, drawn);
    const auto s = DrawState(state);
    QImage plain(75, 23, QImage::Format_RGB32);
    drawButtonBody(plain, s, kFace);
    QImage image = plain;
    // The caption text is empty, so the only difference from plain can be the focus rectangle.
    drawButtonCaption(image, s, ButtonCaption{QString(), XPButton::builtInFont(), 0, true, hasFocus, focusRect});
    // Dotted: every other pixel of the rectangle (3, 3)-(71, 19) inverted,
    // starting at its top-left corner.
    const QRect r(QPoint(3, 3), QPoint(71, 19));
    for (int x = r.left(); x <= r.right(); ++x) {
        for (int y : {r.top(), r.bottom()}) {
            // A dot falls where the offset from the top-left corner sums to an even number: (3,3)
            // is a dot and (4,3) is not. XOR with 0xFFFFFF inverts all three channels.
            const bool dot = drawn && (x - r.left() + y - r.top()) % 2 == 0;
            const QRgb expected = dot ? (plain.pixel(x, y) ^ 0xFFFFFF) : plain.pixel(x, y);
            COMPARE_PIXEL(image, x, y, expected);
        }
    }
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x : {r.left(), r.right()}) {
            const bool dot = drawn && (x - r.left() + y - r.top()) % 2 == 0;
            const QRgb expected = dot ? (plain.pixel(x, y) ^ 0xFFFFFF) : plain.pixel(x, y);
            COMPARE_PIXEL(image, x, y, expected);
        }
    }
    // The pixel just left of the rectangle must be unchanged.
    COMPARE_PIXEL(image, 2, 3, plain.pixel(2, 3));  // nothing outside
}

void TestXPButtonPaint::widgetShapeAndMinimumSize()
{
    QWidget window;
    auto* button = new XPButton(QStringLiteral("&OK"), &window);
    button->setGeometry(10, 10, 60, 25);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Once shown, the widget's mask equals buttonShape for its size, which leaves out the extreme
    // corners but keeps their neighbours.
    QCOMPARE(button->mask(), buttonShape(60, 25));
    QVERIFY(!button->mask().contains(QPoint(0, 0)));
    QVERIFY(!button->mask().contains(QPoint(59, 24)));
    QVERIFY(button->mask().contains(QPoint(1, 0)));

    // Below 100 twips a side becomes 100 twips (7 pixels), and the button
    // still draws at that size and on later changes.
    button->resize(60, 3);
    QCOMPARE(button->height(), 7);
    button->resize(2, 30);
    QCOMPARE(button->width(), 7);
    button->resize(60, 4);
    QCOMPARE(button->size(), QSize(60, 7));
    // The button keeps its own off-screen surface, which is resized and redrawn with it.
    QCOMPARE(button->surface().size(), QSize(60, 7));
    // Column 3 of row 0 lies on the outer edge, so it takes the state's edge colour. Disabling the
    // button redraws the surface in the Disabled edge colour.
    COMPARE_PIXEL(button->surface(), 3, 0, qRgb(0, 60, 116));
    button->setEnabled(false);
    QCOMPARE(button->drawState(), DrawState::Disabled);
    COMPARE_PIXEL(button->surface(), 3, 0, qRgb(201, 199, 186));
    QCOMPARE(button->mask(), buttonShape(60, 7));
}

void TestXPButtonPaint::widgetDrawsWhatThePainterDraws()
{
    QWidget window;
    window.resize(200, 100);
    auto* button = new XPButton(QStringLiteral("&Apply"), &window);
    button->setGeometry(20, 20, 75, 23);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    button->setEnabled(false);
    // The widget paints its body in the palette's Button colour, so the expected image uses the
    // same colour.
    const QColor face = button->palette().color(QPalette::Button);
    QImage expected(75, 23, QImage::Format_RGB32);
    drawButtonBody(expected, DrawState::Disabled, face);
    drawButtonCaption(expected, DrawState::Disabled,
                      ButtonCaption{QStringLiteral("&Apply"), button->font(), 0, false, false, true});
    // The surface must match a direct call of the painter functions with ForeColor 0, Enabled off,
    // no focus and FocusRect on.
    QCOMPARE(button->surface(), expected);
    // The on-screen grab is compared only inside the mask, because outside it the window behind
    // shows through.
    const QImage shown = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 75; ++x)
            if (button->mask().contains(QPoint(x, y)))
                COMPARE_PIXEL(shown, x, y, expected.pixel(x, y));
}

QTEST_MAIN(TestXPButtonPaint)
#include "tst_xpbutton_paint.moc"
