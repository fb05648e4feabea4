#include "clsEncryption.h"

namespace orv::protection {
namespace {

int codeOf(QChar c)
{
    return c.unicode() <= 0xFF ? int(c.unicode()) : int(u'?');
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
        const qint64 code = ((n % 255) + 255) % 255 + 1;
        result.append(QChar(char16_t(code)));
    }
    return result;
}

}  // namespace orv::protection
