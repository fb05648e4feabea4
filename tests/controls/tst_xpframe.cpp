// The group frame: border, corner points, caption position, background and
// stored properties.

#include "controls/XPFrame.h"

#include <QtTest>

using namespace orv::controls;

namespace {

QImage shot(XPFrame& frame)
{
    // Converting to RGB32 gives pixel() values that compare directly with qRgb, whatever format
    // grab produced.
    return frame.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The border pixels of a W x H frame whose top edge is row t.
QSet<QPair<int, int>> borderPixels(int w, int h, int t)
{
    // A set is used because the corner points may repeat edge points without harm.
    QSet<QPair<int, int>> set;
    // Top and bottom edges stop two pixels short of each side; for a width of 120 they run over x
    // = 2..117.
    for (int x = 2; x <= w - 3; ++x) {
        set.insert({x, t});
        set.insert({x, h - 1});
    }
    // The side columns start two rows below the top edge and end two rows above the bottom.
    for (int y = t + 2; y <= h - 3; ++y) {
        set.insert({0, y});
        set.insert({w - 1, y});
    }
    // Three points fill each corner diagonally, so the pixels at (0,t) and (1,t) stay background.
    const QList<QPair<int, int>> corners = {{2, t + 1},     {1, t + 2},     {1, t + 1},     {w - 3, t + 1},
                                            {w - 2, t + 1}, {w - 2, t + 2}, {1, h - 3},     {2, h - 2},
                                            {1, h - 2},     {w - 2, h - 2}, {w - 3, h - 2}, {w - 2, h - 3}};
    for (const auto& p : corners)
        set.insert(p);
    return set;
}

int expectedEdgeRow(const QFont& font)
{
    const int height = QFontMetrics(font).height();
    // Worked example: a height of 13 gives 13*15/2.0 = 97.5, which nearbyint rounds to 98 under
    // the default round-to-even mode; 98/15 is 6.53, which rounds to 7.
    const double halfTwips = std::nearbyint(height * 15 / 2.0);
    return int(std::nearbyint(halfTwips / 15.0));
}

}  // namespace

class TestXPFrame : public QObject {
    Q_OBJECT

private slots:
    void border_data();
    void border();
    void captionPosition_data();
    void captionPosition();
    void newFrame();
    void writesInOrder();
    void readsInOrder();
    void missingFontSizeKeepsSize();
    void fontSizeRounds();
    void reportsChanges();
};

void TestXPFrame::border_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<quint32>("backcolor");
    QTest::newRow("button face") << QSize(120, 70) << false << quint32(XPFrame::kDefaultBackcolor);
    QTest::newRow("white") << QSize(120, 70) << false << quint32(0xFFFFFF);
    QTest::newRow("white, right to left") << QSize(120, 70) << true << quint32(0xFFFFFF);
    // At 16 by 20 the top edge runs only over x = 2..13.
    QTest::newRow("small") << QSize(16, 20) << false << quint32(0xFFFFFF);
}

void TestXPFrame::border()
{
    QFETCH(QSize, size);
    QFETCH(bool, rightToLeft);
    QFETCH(quint32, backcolor);
    XPFrame frame;
    // A default frame has no caption, so the top edge has no gap in it.
    QCOMPARE(frame.caption(), QString());
    frame.resize(size);
    frame.setRightToLeft(rightToLeft);
    frame.setBackcolor(backcolor);
    const QImage image = shot(frame);
    const QRgb border = qRgb(208, 208, 191);
    // The default backcolor is drawn with the palette's Button colour.
    const QRgb back = backcolor == 0xFFFFFF ? qRgb(255, 255, 255) : frame.palette().color(QPalette::Button).rgb();
    const int t = expectedEdgeRow(frame.font());
    // A positive t means the rows above the edge must show background.
    QVERIFY(t > 0);
    const auto expected = borderPixels(size.width(), size.height(), t);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QRgb want = expected.contains({x, y}) ? border : back;
            // Only RGB is compared; the alpha byte is masked off.
            if ((image.pixel(x, y) & 0xFFFFFF) != (want & 0xFFFFFF))
                QFAIL(qPrintable(QStringLiteral("pixel (%1,%2)").arg(x).arg(y)));
        }
    }
}

void TestXPFrame::captionPosition_data()
{
    QTest::addColumn<bool>("rightToLeft");
    QTest::newRow("left to right") << false;
    QTest::newRow("right to left") << true;
}

void TestXPFrame::captionPosition()
{
    QFETCH(bool, rightToLeft);
    XPFrame frame(QStringLiteral("Options"));
    frame.resize(200, 60);
    frame.setBackcolor(0xFFFFFF);
    frame.setTextColor(rgb(255, 0, 0));
    frame.setRightToLeft(rightToLeft);
    const QImage image = shot(frame);
    const int textWidth = QFontMetrics(frame.font()).horizontalAdvance(QStringLiteral("Options"));
    int minX = 1000, maxX = -1;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 200; ++x) {
            const QRgb p = image.pixel(x, y);
            // Only the top 30 rows are scanned, where the caption sits; red ink shows as red well
            // above green.
            if (qRed(p) > qGreen(p) + 60) {  // reddish: caption ink
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
        }
    }
    QVERIFY(maxX >= 0);
    // The caption starts 7 pixels in from the left, or ends 7 before the right edge when right to
    // left; with a text width of 50 that is 200-50-7 = 143.
    const int start = rightToLeft ? 200 - textWidth - 7 : 7;
    // The first red pixel may sit up to 2 pixels past the nominal start.
    QVERIFY2(minX >= start && minX <= start + 2, qPrintable(QString::number(minX)));
    QVERIFY2(maxX < start + textWidth && maxX >= start + textWidth - 3, qPrintable(QString::number(maxX)));
    // The top edge still runs beside the caption, outside its gap.
    const int t = expectedEdgeRow(frame.font());
    // x = 3 or 196 lies on the top edge on the side away from the caption's gap.
    const int outside = rightToLeft ? 3 : 196;
    QCOMPARE(image.pixel(outside, t) & 0xFFFFFF, qRgb(208, 208, 191) & 0xFFFFFF);
}

void TestXPFrame::newFrame()
{
    XPFrame frame;
    frame.setBorderColor(1);
    frame.setRightToLeft(true);
    // InitProperties overwrites values set earlier: caption, RightToLeft and the three colours are
    // all reset.
    frame.InitProperties();
    QCOMPARE(frame.caption(), QStringLiteral("XPFrame"));
    QVERIFY(!frame.rightToLeft());
    QCOMPARE(frame.borderColor(), OleColor(0xBFD0D0));
    QCOMPARE(frame.textColor(), OleColor(0xD54600));
    QCOMPARE(frame.backcolor(), OleColor(0x8000000F));
}

void TestXPFrame::writesInOrder()
{
    XPFrame frame;
    PropertyBag defaults;
    // With everything at its default, only the five font entries are written.
    frame.WriteProperties(defaults);
    QCOMPARE(defaults.names(), (QStringList{"Font", "FontName", "FontSize", "FontBold", "FontItalic"}));
    QCOMPARE(defaults.ReadProperty(QStringLiteral("FontName")).toString(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(defaults.ReadProperty(QStringLiteral("FontSize")).toFloat(), 8.25f);

    frame.setCaption(QStringLiteral("Group"));
    frame.setRightToLeft(true);
    frame.setBorderColor(1);
    frame.setTextColor(2);
    frame.setBackcolor(0xFFFFFF);
    PropertyBag bag;
    frame.WriteProperties(bag);
    // Each changed property is written in this fixed order, with Font ahead of the colours and the
    // separate font fields last.
    QCOMPARE(bag.names(), (QStringList{"Caption", "RightToLeft", "Font", "BorderColor", "TextColor", "BackColor",
                                       "FontName", "FontSize", "FontBold", "FontItalic"}));
}

void TestXPFrame::readsInOrder()
{
    PropertyBag bag;
    bag.WriteProperty(QStringLiteral("Caption"), QStringLiteral("Stored"));
    bag.WriteProperty(QStringLiteral("BackColor"), 0xFFFFFFu);
    bag.WriteProperty(QStringLiteral("FontName"), QStringLiteral("DejaVu Serif"));
    bag.WriteProperty(QStringLiteral("FontBold"), true);
    XPFrame frame;
    frame.ReadProperties(bag);
    // Every name is asked for in the fixed order, whether it is present or not.
    QCOMPARE(bag.readLog(), (QStringList{"Caption", "RightToLeft", "Font", "BorderColor", "TextColor", "BackColor",
                                         "FontName", "FontSize", "FontBold", "FontItalic"}));
    QCOMPARE(frame.caption(), QStringLiteral("Stored"));
    QCOMPARE(frame.backcolor(), OleColor(0xFFFFFF));
    // Absent entries keep their defaults.
    QCOMPARE(frame.borderColor(), XPFrame::kDefaultBorderColor);
    QCOMPARE(frame.fontName(), QStringLiteral("DejaVu Serif"));
    QVERIFY(frame.fontBold());
    QVERIFY(!frame.fontItalic());

    XPFrame copy;
    PropertyBag written;
    frame.WriteProperties(written);
    // Writing and reading back gives the same caption, font and backcolor.
    copy.ReadProperties(written);
    QCOMPARE(copy.caption(), frame.caption());
    QCOMPARE(copy.font(), frame.font());
    QCOMPARE(copy.backcolor(), frame.backcolor());
}

void TestXPFrame::missingFontSizeKeepsSize()
{
    XPFrame frame;
    frame.setFontSize(11);
    PropertyBag bag;
    bag.WriteProperty(QStringLiteral("FontItalic"), true);
    frame.ReadProperties(bag);
    // An absent FontSize leaves the size set earlier; only the present entries change.
    QCOMPARE(frame.font().pointSizeF(), 11.0);
    QVERIFY(frame.fontItalic());
}

template <typename Frame, typename Size>
concept SetsFontSizeTo = requires(Frame& frame, Size size) { frame.setFontSize(size); };

void TestXPFrame::fontSizeRounds()
{
    XPFrame frame;
    frame.setFontSize(9);
    QCOMPARE(frame.font().pointSizeF(), 9.0);
    QCOMPARE(frame.fontSize(), 9);
    PropertyBag bag;
    bag.WriteProperty(QStringLiteral("FontSize"), 8.25f);
    frame.ReadProperties(bag);
    QCOMPARE(frame.font().pointSizeF(), 8.25);
    // The font keeps 8.25 points, while fontSize reports the rounded whole value: 8.25 gives 8,
    // 8.5 gives 8 and 9.5 gives 10.
    QCOMPARE(frame.fontSize(), 8);
    for (const auto& [stored, read] : {std::pair{8.5f, 8}, std::pair{9.5f, 10}}) {  // halves to even
        PropertyBag half;
        half.WriteProperty(QStringLiteral("FontSize"), stored);
        frame.ReadProperties(half);
        QCOMPARE(frame.fontSize(), read);
    }
    // The property itself takes whole points only.
    static_assert(SetsFontSizeTo<XPFrame, int>);
    // Holds only if a double argument cannot be passed to setFontSize.
    static_assert(!SetsFontSizeTo<XPFrame, double>);
}

void TestXPFrame::reportsChanges()
{
    XPFrame frame;
    QSignalSpy changes(&frame, &XPFrame::propertyChanged);
    frame.setCaption(QStringLiteral("x"));
    frame.setRightToLeft(true);
    frame.setFontName(QStringLiteral("DejaVu Sans"));
    frame.setFontSize(10);
    frame.setFontBold(true);
    frame.setFontItalic(true);
    frame.setBorderColor(1);
    frame.setTextColor(2);
    frame.setBackcolor(3);
    frame.setFont(QFont(QStringLiteral("DejaVu Serif")));
    QStringList names;
    for (const QList<QVariant>& change : changes)
        names.append(change.at(0).toString());
    // Each setter emits one propertyChanged carrying its name, in call order; setFont reports it
    // as "Font".
    QCOMPARE(names, (QStringList{"Caption", "RightToLeft", "FontName", "FontSize", "FontBold", "FontItalic",
                                 "BorderColor", "TextColor", "BackColor", "Font"}));
}

QTEST_MAIN(TestXPFrame)
#include "tst_xpframe.moc"
