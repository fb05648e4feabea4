// The text codec of registry files: which bytes stand for which UTF-16
// units, both ways, and that nothing is lost either way (bytes that are not
// UTF-8, lone surrogates, and the forms where one would turn into the other).

#include "platform/TextCodec.h"

#include <QtTest>

#include <random>
#include <string>
#include <vector>

using namespace orv::platform;

namespace {

QByteArray bytesOf(const std::string& s) { return QByteArray(s.data(), qsizetype(s.size())); }
std::string text(const QByteArray& b) { return std::string(b.constData(), std::size_t(b.size())); }

QString unitsText(const std::u16string& units)
{
    QStringList hex;
    for (char16_t u : units)
        hex << QStringLiteral("%1").arg(unsigned(u), 4, 16, QLatin1Char('0'));
    return hex.join(u' ');
}

std::string utf16Le(const std::u16string& units)
{
    std::string bytes;
    for (char16_t u : units) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    return bytes;
}

// Every string of up to length items of alphabet, in turn.
template <typename String, typename Item, typename Check>
void forEachString(const std::vector<Item>& alphabet, int length, Check check)
{
    for (int n = 0; n <= length; ++n) {
        std::vector<std::size_t> at(std::size_t(n), 0);
        for (;;) {
            String s;
            for (std::size_t i : at)
                s.push_back(alphabet[i]);
            check(s);
            int k = n - 1;
            while (k >= 0 && ++at[std::size_t(k)] == alphabet.size())
                at[std::size_t(k--)] = 0;
            if (k < 0)
                break;
        }
    }
}

}  // namespace

class TextCodecTest : public QObject {
    Q_OBJECT

private slots:
    // Each row is both ways: the bytes read as the units, the units written
    // as the bytes.
    void bytesAndUnits_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("unitsOfRow");  // any UTF-16 units, lone surrogates too
        auto row = [](const char* name, const QByteArray& bytes, const std::u16string& units) {
            QTest::newRow(name) << bytes << QString::fromStdU16String(units);
        };
        row("ASCII with NUL", QByteArray("ab\0c", 4), std::u16string(u"ab\0c", 4));
        row("accents", "\xC3\xA9t\xC3\xA9", u"\u00e9t\u00e9");
        row("outside the BMP", "\xF0\x9F\x98\x80", u"\xD83D\xDE00");
        // A byte that is not UTF-8 is the unit U+DC00 plus the byte.
        row("byte that starts nothing", "a\xFF", u"a\xDCFF");
        row("continuation byte alone", "\x80", u"\xDC80");
        row("sequence cut short", "\xE2\x82", u"\xDCE2\xDC82");
        row("overlong form", "\xC0\x80", u"\xDCC0\xDC80");
        row("beyond U+10FFFF", "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80");
        // A lone surrogate is its three-byte form.
        row("lone high surrogate", "\xED\xA0\x80", u"\xD800");
        row("lone low surrogate", "\xED\xBF\xBF", u"\xDFFF");
        row("low surrogate below the bytes", "\xED\xB0\x80", u"\xDC00");
        row("run of high surrogates, then a character", "\xED\xA0\x80\xED\xAF\xBF\xC3\xA9", u"\xD800\xDBFF\u00e9");
        row("high surrogate, then a pair", "\xED\xA0\x80\xF0\x9F\x98\x80", u"\xD800\xD83D\xDE00");
        // A high surrogate's form before a low surrogate (or a byte that
        // becomes one) would pair up with it: its bytes stay bytes.
        row("high form before a low form", "\xED\xA0\x80\xED\xB0\x80", u"\xDCED\xDCA0\xDC80\xDC00");
        row("high form before a byte", "\xED\xA0\x80\xFF", u"\xDCED\xDCA0\xDC80\xDCFF");
        row("run of high forms before a low form", "\xED\xA0\x80\xED\xAF\xBF\xED\xB0\x80",
            u"\xDCED\xDCA0\xDC80\xDCED\xDCAF\xDCBF\xDC00");
        // A form of U+DC80..U+DCFF is one unit only where its byte would join
        // the bytes after it into a character; elsewhere it is three bytes.
        row("form of a byte unit alone", "\xED\xB2\x80", u"\xDCED\xDCB2\xDC80");
        row("form of a byte unit before ASCII", "\xED\xB3\x83" "a", u"\xDCED\xDCB3\xDC83" "a");
        row("byte units that would make a character", "\xED\xB3\x83\xA9", u"\xDCC3\xDCA9");
        row("byte units that would make a CJK character", "\xED\xB3\xA6\x97\xA5", u"\xDCE6\xDC97\xDCA5");
        row("byte units that would make a pair", "\xED\xB3\xB0\x9F\x98\x80", u"\xDCF0\xDC9F\xDC98\xDC80");
        row("byte units that would make a high surrogate's form", "\xED\xB3\xAD\xA0\x80", u"\xDCED\xDCA0\xDC80");
        row("byte units that would make a byte unit's form that joins", "\xED\xB3\xAD\xB3\x83\xA9",
            u"\xDCED\xDCB3\xDC83\xDCA9");
        row("byte unit's form before a form that does not join", "\xED\xB3\xAD\xED\xB3\x83" "a",
            u"\xDCED\xDCB3\xDCAD\xDCED\xDCB3\xDC83" "a");
        row("byte units of an incomplete character", "\xE2\x82" "a", u"\xDCE2\xDC82" "a");
    }
    void bytesAndUnits()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, unitsOfRow);
        const std::u16string units = unitsOfRow.toStdU16String();
        QCOMPARE(unitsText(utf8ToUtf16(text(bytes))), unitsText(units));
        QCOMPARE(bytesOf(utf16ToUtf8(units)), bytes);
        QCOMPARE(bytesOf(utf8ToUtf16Le(text(bytes))), bytesOf(utf16Le(units)));
        QCOMPARE(bytesOf(utf16LeToUtf8(utf16Le(units))), bytes);
        std::vector<char16_t> room(std::size_t(bytes.size()) + 1, u'?');
        const char16_t* end = writeUtf16(room.data(), text(bytes));
        QCOMPARE(unitsText(std::u16string(room.data(), std::size_t(end - room.data()))), unitsText(units));
    }

    // Every short string of the bytes and units where the rules meet comes
    // back as it was, both ways.
    void nothingIsLostEitherWay()
    {
        const std::vector<char> bytes = {'A',    '\x80', '\x8F', '\x90', '\x9F', '\xA0', '\xAD', '\xAF', '\xB0', '\xB2',
                                         '\xB3', '\xBF', '\xC2', '\xC3', '\xE0', '\xE2', '\xED', '\xF0', '\xF4', '\xFF'};
        int failures = 0;
        forEachString<std::string>(bytes, 4, [&](const std::string& s) {
            if (utf16ToUtf8(utf8ToUtf16(s)) != s || utf16LeToUtf8(utf8ToUtf16Le(s)) != s)
                ++failures;
        });
        QCOMPARE(failures, 0);
        const std::vector<char16_t> units = {u'A',    0xE9,   0x20AC, 0xD800, 0xDBFF, 0xDC00, 0xDC7F, 0xDC80, 0xDC9F,
                                             0xDCA0, 0xDCAD, 0xDCAF, 0xDCB0, 0xDCB2, 0xDCB3, 0xDCBF, 0xDCC2, 0xDCC3,
                                             0xDCE0, 0xDCE2, 0xDCED, 0xDCF0, 0xDCF4, 0xDCFF, 0xDD00, 0xDFFF};
        forEachString<std::u16string>(units, 4, [&](const std::u16string& s) {
            if (utf8ToUtf16(utf16ToUtf8(s)) != s)
                ++failures;
        });
        QCOMPARE(failures, 0);
    }

    void textConversionIsLossless()
    {
        std::mt19937 rng(1234);
        for (int round = 0; round < 2000; ++round) {
            std::string bytes(rng() % 40, '\0');
            for (char& c : bytes) {
                // Mostly the bytes that make multi-byte forms, valid or not.
                const unsigned pick = rng() % 6;
                c = static_cast<char>(pick == 0 ? rng() % 0x80 : pick < 4 ? 0x80 + rng() % 0x40 : 0xC0 + rng() % 0x40);
            }
            std::u16string units;
            appendUtf16(units, bytes);
            std::string back;
            appendUtf8(back, units);
            QCOMPARE(back, bytes);
            std::string le;
            appendUtf16Le(le, bytes);
            std::string back2;
            appendUtf8FromUtf16Le(back2, le.data(), le.size());
            QCOMPARE(back2, bytes);
            if (isValidUtf8(bytes)) {
                const QString q = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
                QVERIFY(units == q.toStdU16String());
            }
        }
        // Lone surrogates of a file come back as themselves, wherever they stand.
        for (const std::u16string& lone : {std::u16string(u"a\xD800" "b\xDFFF\xDC80" "c\xDBFF"),
                                           std::u16string(u"\xD800\xD800x\xDC00\xDC7F\xDD00"),
                                           std::u16string(u"\xDBFF\xDBFF"), std::u16string(u"\xDC00\xD800")}) {
            std::string bytes;
            appendUtf8(bytes, lone);
            std::u16string units;
            appendUtf16(units, bytes);
            QVERIFY(units == lone);
        }
        QVERIFY(isValidUtf8("aé😀"));
        QVERIFY(!isValidUtf8("\xC0\x80"));       // overlong
        QVERIFY(!isValidUtf8("\xED\xA0\x80"));   // surrogate
        QVERIFY(!isValidUtf8("\xF4\x90\x80\x80"));  // beyond U+10FFFF
        QVERIFY(!isValidUtf8("\xE2\x82"));       // cut short
    }

    // Text of the registry calls (UTF-8) and Wine's UTF-16 carry the same
    // characters, and bytes that are not UTF-8 survive the way back.
    void textConversions_data()
    {
        QTest::addColumn<QByteArray>("utf8");
        QTest::newRow("ASCII with NUL") << QByteArray("abc\0", 4);
        QTest::newRow("accents and CJK") << QByteArray("\xC3\xA9t\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC");
        QTest::newRow("outside the BMP") << QByteArray("\xF0\x9D\x84\x9E");
        QTest::newRow("bytes that are not UTF-8") << QByteArray("a\xFF\x80z");
        QTest::newRow("multi-string") << QByteArray("one\0two\0\0", 9);
    }
    void textConversions()
    {
        QFETCH(QByteArray, utf8);
        const std::string raw = utf8ToUtf16Le(utf8.toStdString());
        QCOMPARE(raw.size() % 2, std::size_t(0));
        QCOMPARE(bytesOf(utf16LeToUtf8(raw)), utf8);
    }

    // UTF-16LE data of an odd length (a Wine value can hold any bytes) keeps
    // its last byte as it is.
    void oddLastByteIsKept()
    {
        QCOMPARE(bytesOf(utf16LeToUtf8(std::string("a\0b", 3))), QByteArray("ab"));
        QCOMPARE(bytesOf(utf16LeToUtf8(std::string("\xFF", 1))), QByteArray("\xFF"));
    }

    void hexDigits_data()
    {
        QTest::addColumn<char>("c");
        QTest::addColumn<int>("value");
        QTest::newRow("0") << '0' << 0;
        QTest::newRow("9") << '9' << 9;
        QTest::newRow("a") << 'a' << 10;
        QTest::newRow("f") << 'f' << 15;
        QTest::newRow("A") << 'A' << 10;
        QTest::newRow("F") << 'F' << 15;
        QTest::newRow("g") << 'g' << -1;
        QTest::newRow("G") << 'G' << -1;
        QTest::newRow("space") << ' ' << -1;
        QTest::newRow("slash") << '/' << -1;
        QTest::newRow("colon") << ':' << -1;
        QTest::newRow("non-ASCII") << '\xE9' << -1;
    }
    void hexDigits()
    {
        QFETCH(char, c);
        QFETCH(int, value);
        QCOMPARE(hexDigit(c), value);
    }
};

QTEST_APPLESS_MAIN(TextCodecTest)
#include "tst_text_codec.moc"
