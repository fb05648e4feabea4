#include "BackupText.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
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

namespace {

// Whether every line of text ends in CR LF (the export's own form): then the
// text is its own line-by-line form.
bool linesEndInCrLf(QStringView text)
{
    const char16_t* s = text.utf16();
    const qsizetype n = text.size();
    if (n == 0)
        return true;
    if (n < 2 || s[n - 2] != u'\r' || s[n - 1] != u'\n')
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        if (s[i] == u'\r') {
            if (s[i + 1] != u'\n')
                return false;
            ++i;
        } else if (s[i] == u'\n') {
            return false;
        }
    }
    return true;
}

}  // namespace

LinesText readLines(const QString& text, qsizetype limit)
{
    LinesText out;
    const qsizetype n = text.size();
    const char16_t* s = reinterpret_cast<const char16_t*>(text.utf16());
    if (linesEndInCrLf(text)) {
        out.whole = text;  // shared, not copied
    } else {
        out.whole.reserve(n + 2);
        qsizetype i = 0;
        while (i < n) {
            qsizetype j = i;
            while (j < n && s[j] != u'\r' && s[j] != u'\n')
                ++j;
            out.whole.append(QStringView(text).sliced(i, j - i));
            out.whole.append(u"\r\n");
            if (j < n)
                j += (s[j] == u'\r' && j + 1 < n && s[j + 1] == u'\n') ? 2 : 1;
            i = j;
        }
    }
    // Reading stops after the line whose CR LF brings the text to the limit.
    qsizetype shownEnd = -1;
    if (limit >= 0 && out.whole.size() >= limit) {
        const qsizetype lineEnd = out.whole.indexOf(u"\r\n", std::max<qsizetype>(0, limit - 2));
        shownEnd = lineEnd + 2;
    }
    out.tooLarge = shownEnd >= 0;
    out.shown = out.tooLarge && shownEnd < out.whole.size() ? out.whole.first(shownEnd) : out.whole;
    return out;
}

bool readTextFile(const QString& path, LinesText& out, qsizetype limit, QString* error)
{
    QFile file(path);
    auto fail = [&] {
        if (error)
            *error = file.errorString();
        return false;
    };
    if (!file.open(QIODevice::ReadOnly))
        return fail();
    // The export's own form (UTF-16LE with its mark) is read straight into
    // the text, without a copy of the bytes.
    const qint64 size = file.size();
    char mark[2] = {0, 0};
    if (std::endian::native == std::endian::little && size >= 2 && file.read(mark, 2) == 2 &&
        uchar(mark[0]) == 0xFF && uchar(mark[1]) == 0xFE) {
        QString text((size - 2) / 2, Qt::Uninitialized);
        const qint64 bytes = qint64(text.size()) * 2;
        if (file.read(reinterpret_cast<char*>(text.data()), bytes) != bytes)
            return fail();
        out = readLines(text, limit);
        return true;
    }
    if (!file.seek(0))
        return fail();
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail();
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
