#include "protection/clsEncryption.h"

namespace orv::protection {
namespace {

// The characters of Windows-1252 at 0x80 to 0x9F; the five positions the
// code page leaves free (81, 8D, 8F, 90, 9D) keep their C1 codes.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

int codeOf(QChar c)
{
    const char16_t u = c.unicode();
    if (u <= 0xFF)
        return u;  // a C1 character as well: its own code
    for (int i = 0; i < 32; ++i)
        if (kWindows1252High[i] == u)
            return 0x80 + i;
    return u'?';
}

QChar characterOf(qint64 code)
{
    if (code >= 0x80 && code <= 0x9F)
        return QChar(kWindows1252High[code - 0x80]);
    return QChar(char16_t(code));
}

}  // namespace

qint32 clsEncryption::keySum(const QString& key)
{
    qint32 sum = 0;
    for (QChar c : key)
        sum += codeOf(c);
    return sum;
}

QString clsEncryption::Cryption(const QString& text, const QString& key, bool encipher) const
{
    // Work in 64 bits: a long key and a long text cannot overflow the shift.
    const qint64 shift = keySum(key);
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qint64 position = i + 1;
        const qint64 c = codeOf(text.at(i));
        const qint64 n = encipher ? c + shift + position - 1 : c - shift - position - 1;
        // ((n mod 255) + 255) mod 255 keeps the remainder non-negative.
        result.append(characterOf(((n % 255) + 255) % 255 + 1));
    }
    return result;
}

}  // namespace orv::protection
