// The password cipher: the worked example, the wrap modulo 255 that never
// gives 0, the position-dependent shift, codes 80-9F as the characters of
// Windows-1252 (the code page the old form was written in), characters
// outside it, and round trips, checked against the step-by-step algorithm
// written out here (add, then subtract 255 while above 255; or the reverse)
// with a Windows-1252 table of the test's own.

#include "protection/clsEncryption.h"

#include <QTest>

using orv::protection::clsEncryption;

namespace {

// The characters of Windows-1252 at 0x80 to 0x9F, as Windows' ANSI calls give
// them; the five positions the code page leaves free keep their C1 codes.
constexpr char16_t kWindows1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The text whose single-byte codes (Windows-1252) are codes.
QString fromCodes(const QList<int>& codes)
{
    QString text;
    for (int code : codes)
        text.append(QChar(code >= 0x80 && code <= 0x9F ? kWindows1252[code - 0x80] : char16_t(code)));
    return text;
}

// The single-byte codes of text; a character outside Windows-1252 gives -1.
QList<int> codesOf(const QString& text)
{
    QList<int> codes;
    for (QChar c : text) {
        int code = c.unicode() <= 0xFF ? int(c.unicode()) : -1;
        for (int i = 0; i < 32; ++i)
            if (kWindows1252[i] == c.unicode())
                code = 0x80 + i;
        codes.append(code);
    }
    return codes;
}

// The algorithm as a person would run it by hand, on codes 0 to 255.
QList<int> byHand(const QList<int>& codes, int keySum, bool encipher)
{
    QList<int> result;
    for (int i = 0; i < codes.size(); ++i) {
        const int j = i + 1;
        int n = 0;
        if (encipher) {
            n = codes[i] + keySum + j;
            while (n > 255)
                n -= 255;
        } else {
            n = codes[i] - keySum - j;
            while (n <= 0)
                n += 255;
        }
        result.append(n);
    }
    return result;
}

}  // namespace

class TestCipher : public QObject {
    Q_OBJECT
private slots:
    void cases_data();
    void cases();
    void keySum_data();
    void keySum();
    void agreesWithTheAlgorithmByHand_data();
    void agreesWithTheAlgorithmByHand();
    void roundTripKeepsCodes1To255();
    void codeZeroComesBackAs255();
    void anotherKeyGivesAnotherTextOfTheSameLength();
};

void TestCipher::cases_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("encipher");
    QTest::addColumn<QString>("expected");
    const QString sum600 = QStringLiteral("xxxxx");  // 5 x 120
    QTest::newRow("worked example, encipher") << "abc" << sum600 << true << fromCodes({188, 190, 192});
    QTest::newRow("worked example, decipher") << fromCodes({188, 190, 192}) << sum600 << false << "abc";
    QTest::newRow("empty text, encipher") << "" << sum600 << true << "";
    QTest::newRow("empty text, decipher") << "" << sum600 << false << "";
    QTest::newRow("empty key: 255 at 1 gives 1") << fromCodes({255}) << "" << true << fromCodes({1});
    QTest::newRow("empty key: 254 at 1 gives 255") << fromCodes({254}) << "" << true << fromCodes({255});
    QTest::newRow("empty key: deciphering 1 at 1 gives 255, not 0") << fromCodes({1}) << "" << false
                                                                     << fromCodes({255});
    QTest::newRow("equal letters differ by position") << "aaa" << "" << true << "bcd";
    QTest::newRow("a character outside Windows-1252 counts as ?") << QStringLiteral("\u4E2D") << "" << true
                                                                  << fromCodes({'?' + 1});
    QTest::newRow("a key character outside Windows-1252 counts as ?") << "a" << QStringLiteral("\u0100") << true
                                                                      << fromCodes({97 + 63 + 1});
    // Windows' ANSI calls give the bytes 80-9F as the characters of
    // Windows-1252: the euro sign is 0x80, the trade mark sign 0x99.
    QTest::newRow("the euro sign is 0x80") << QStringLiteral("\u20AC") << "" << true << QStringLiteral("\u0081");
    QTest::newRow("a key's euro sign is 0x80") << "a" << QStringLiteral("\u20AC") << true
                                               << QString(QChar(char16_t(97 + 128 + 1)));
    QTest::newRow("the small tilde, 0x98, enciphers to the trade mark sign, 0x99")
        << QStringLiteral("\u02DC") << "" << true << QStringLiteral("\u2122");
    QTest::newRow("deciphering the bullet, 0x95, gives the right double quote, 0x94")
        << QStringLiteral("\u2022") << "" << false << QStringLiteral("\u201D");
    QTest::newRow("deciphering to a free position gives its C1 code") << QStringLiteral("\u017D") << "" << false
                                                                       << QStringLiteral("\u008D");
    QTest::newRow("a C1 character counts as its own code") << QStringLiteral("\u0080") << "" << true
                                                            << QStringLiteral("\u0081");
    QTest::newRow("a shift of many turns") << fromCodes({255}) << QStringLiteral("\u00FF\u00FF\u00FF\u00FF") << true
                                           << fromCodes({1});
}

void TestCipher::cases()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(bool, encipher);
    QFETCH(QString, expected);
    const QString result = clsEncryption().Cryption(text, key, encipher);
    QCOMPARE(codesOf(result), codesOf(expected));
}

void TestCipher::keySum_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("sum");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("xxxxx") << "xxxxx" << 600;
    QTest::newRow("the default key") << "Palimbrot Saxophonies" << 2139;
    QTest::newRow("Latin-1 letters") << QStringLiteral("\u00E9\u00FF") << 233 + 255;
    QTest::newRow("Windows-1252 signs") << QStringLiteral("\u20AC\u2122\u0178") << 0x80 + 0x99 + 0x9F;
}

void TestCipher::keySum()
{
    QFETCH(QString, key);
    QFETCH(int, sum);
    QCOMPARE(clsEncryption::keySum(key), sum);
}

void TestCipher::agreesWithTheAlgorithmByHand_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("sum");
    QTest::newRow("empty key") << "" << 0;
    QTest::newRow("one letter") << "k" << 107;
    QTest::newRow("the default key") << "Palimbrot Saxophonies" << 2139;
}

void TestCipher::agreesWithTheAlgorithmByHand()
{
    QFETCH(QString, key);
    QFETCH(int, sum);
    // Every code at several positions, including past one turn of 255.
    QList<int> codes;
    for (int round = 0; round < 3; ++round)
        for (int code = 0; code <= 255; ++code)
            codes.append((code + round * 37) % 256);
    const clsEncryption cipher;
    QCOMPARE(codesOf(cipher.Cryption(fromCodes(codes), key, true)), byHand(codes, sum, true));
    QCOMPARE(codesOf(cipher.Cryption(fromCodes(codes), key, false)), byHand(codes, sum, false));
}

void TestCipher::roundTripKeepsCodes1To255()
{
    QList<int> codes;
    for (int code = 1; code <= 255; ++code)
        codes.append(code);
    const QString text = fromCodes(codes) + QStringLiteral("Pass word, with: punctuation!");
    const clsEncryption cipher;
    const QString key = QStringLiteral("Palimbrot Saxophonies");
    const QString enciphered = cipher.Cryption(text, key, true);
    QCOMPARE(enciphered.size(), text.size());
    QVERIFY(enciphered != text);
    for (int code : codesOf(enciphered))
        QVERIFY(code >= 1 && code <= 255);
    QCOMPARE(cipher.Cryption(enciphered, key, false), text);
}

void TestCipher::codeZeroComesBackAs255()
{
    const clsEncryption cipher;
    const QString enciphered = cipher.Cryption(fromCodes({0, 65}), QString(), true);
    QCOMPARE(codesOf(enciphered), (QList<int>{1, 67}));
    QCOMPARE(codesOf(cipher.Cryption(enciphered, QString(), false)), (QList<int>{255, 65}));
}

void TestCipher::anotherKeyGivesAnotherTextOfTheSameLength()
{
    const clsEncryption cipher;
    const QString enciphered = cipher.Cryption(QStringLiteral("Secret 1!"), QStringLiteral("Palimbrot Saxophonies"), true);
    const QString wrong = cipher.Cryption(enciphered, QStringLiteral("another key"), false);
    QCOMPARE(wrong.size(), enciphered.size());
    QVERIFY(wrong != QStringLiteral("Secret 1!"));
}

QTEST_APPLESS_MAIN(TestCipher)
#include "tst_cipher.moc"
