#pragma once
// Filling the current registry for the benchmarks: entry names that look
// like product codes, and string values.

#include "regapi/RegistryApi.h"

#include <QByteArray>
#include <QString>

namespace bench {

// The name of entry i: a product code, upper-cased, unique for each i.
inline QByteArray entryName(int i)
{
    return QStringLiteral("{%1-0000-4000-8000-%2}")
        .arg(i * 2654435761u % 100000000u, 8, 16, QChar(u'0'))
        .arg(i, 12, 10, QChar(u'0'))
        .toUtf8()
        .toUpper();
}

// Sets a REG_SZ value of key to text.
inline bool setString(HKEY key, const char* name, const QByteArray& text)
{
    QByteArray data = text;
    data.append('\0');
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.constData()),
                          DWORD(data.size())) == ERROR_SUCCESS;
}

}  // namespace bench
