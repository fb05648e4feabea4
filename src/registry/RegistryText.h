#pragma once
// Conversions between registry bytes and Qt text. The registry's "ANSI code
// page" is UTF-8; bytes that are not valid UTF-8 (such as the raw bytes of a
// number read as text) are taken one byte per character instead.

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

namespace orv::registry {

inline QString textFromRegistryBytes(const char* data, qsizetype size)
{
    bool ascii = true;
    for (qsizetype i = 0; i < size && ascii; ++i)
        ascii = static_cast<unsigned char>(data[i]) < 0x80;
    if (ascii)
        return QString::fromLatin1(data, size);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(data, size));
    if (decoder.hasError())
        return QString::fromLatin1(data, size);
    return text;
}

// The text's bytes followed by one terminating NUL, as string values are stored.
inline QByteArray registryStringBytes(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    bytes.append('\0');
    return bytes;
}

}  // namespace orv::registry
