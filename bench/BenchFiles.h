#pragma once
// Files for the benchmarks that lay out a home or a prefix: a file written
// with the folders on its way, and a Windows path as Wine's menu builder
// writes it in a launcher's Exec line.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace bench {

inline bool write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(path.section('/', 0, -2));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Backslashes and blanks escaped, then the desktop entry's escaping.
inline QByteArray execArg(const QString& windowsPath)
{
    QString escaped;
    for (QChar c : windowsPath) {
        if (c == u'\\' || c == u' ')
            escaped += u'\\';
        escaped += c;
    }
    return escaped.replace(u'\\', QStringLiteral("\\\\")).toUtf8();
}

}  // namespace bench
