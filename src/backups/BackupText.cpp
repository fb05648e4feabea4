#include "BackupText.h"

#include <QFile>
#include <QStringDecoder>

#include <bit>
#include <cstring>

namespace orv::backups {
namespace {

// UTF-16 code units from bytes, unit for unit: lone surrogates (the escaped
// bytes of names that are not UTF-8) pass through unchanged.
QString fromUtf16(const char* data, qsizetype bytes, bool littleEndian)
{
    const qsizetype units = bytes / 2;
    QString text(units, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    if (littleEndian && std::endian::native == std::endian::little) {
        std::memcpy(out, data, std::size_t(units) * 2);
        return text;
    }
    const auto* in = reinterpret_cast<const unsigned char*>(data);
    for (qsizetype i = 0; i < units; ++i) {
        const unsigned lo = in[2 * i + (littleEndian ? 0 : 1)];
        const unsigned hi = in[2 * i + (littleEndian ? 1 : 0)];
        out[i] = char16_t(lo | (hi << 8));
    }
    return text;
}

}  // namespace

QString decodeRegText(const QByteArray& bytes)
{
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    if (size >= 2 && uchar(data[0]) == 0xFF && uchar(data[1]) == 0xFE)
        return fromUtf16(data + 2, size - 2, true);
    if (size >= 2 && uchar(data[0]) == 0xFE && uchar(data[1]) == 0xFF)
        return fromUtf16(data + 2, size - 2, false);
    QByteArrayView rest(bytes);
    if (size >= 3 && uchar(data[0]) == 0xEF && uchar(data[1]) == 0xBB && uchar(data[2]) == 0xBF)
        rest = rest.sliced(3);
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(rest);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(rest);
}

LinesText readLines(QStringView text, qsizetype limit)
{
    LinesText out;
    const qsizetype n = text.size();
    out.whole.reserve(n + 2);
    const char16_t* s = text.utf16();
    qsizetype shownEnd = -1;  // where shown stops in whole, once the limit is reached
    qsizetype i = 0;
    while (i < n) {
        qsizetype j = i;
        while (j < n && s[j] != u'\r' && s[j] != u'\n')
            ++j;
        out.whole.append(text.sliced(i, j - i));
        out.whole.append(u"\r\n");
        if (j < n)
            j += (s[j] == u'\r' && j + 1 < n && s[j + 1] == u'\n') ? 2 : 1;
        i = j;
        if (shownEnd < 0 && limit >= 0 && out.whole.size() >= limit)
            shownEnd = out.whole.size();
    }
    out.tooLarge = shownEnd >= 0;
    out.shown = out.tooLarge && shownEnd < out.whole.size() ? out.whole.first(shownEnd) : out.whole;
    return out;
}

bool readTextFile(const QString& path, LinesText& out, qsizetype limit, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return false;
    }
    out = readLines(decodeRegText(bytes), limit);
    return true;
}

QByteArray encodeBackup(QStringView text)
{
    QByteArray bytes(2 + text.size() * 2, Qt::Uninitialized);
    bytes[0] = char(0xFF);
    bytes[1] = char(0xFE);
    char* out = bytes.data() + 2;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, text.utf16(), std::size_t(text.size()) * 2);
    } else {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t u = text.utf16()[i];
            out[2 * i] = char(u & 0xFF);
            out[2 * i + 1] = char(u >> 8);
        }
    }
    return bytes;
}

}  // namespace orv::backups
