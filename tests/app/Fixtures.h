/*
 * Helpers that write and read test registry data through the Win32-style calls of RegistryApi.h.
 * Key paths and names are passed as UTF-8. Every writer returns false at the first failing call.
 * Uninstall entries go under HKEY_LOCAL_MACHINE.
 */
#pragma once
// Writing test data into the current registry through the registry API.

#include "RegistryApi.h"

#include <QByteArray>
#include <QString>
#include <QTest>

namespace orv::test {

inline const QString kUninstall = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall");

inline bool setRaw(HKEY root, const QString& key, const QString& name, DWORD type, const QByteArray& data)
{
    HKEY h = 0;
    // RegCreateKeyA opens the key when it already exists, so the same helper serves new and
    // existing keys.
    if (RegCreateKeyA(root, key.toUtf8().constData(), &h) != ERROR_SUCCESS)
        return false;
    // The size given is the byte count of data as passed, with nothing added.
    const LONG status = RegSetValueExA(h, name.toUtf8().constData(), 0, type,
                                       reinterpret_cast<const BYTE*>(data.constData()), DWORD(data.size()));
    RegCloseKey(h);
    return status == ERROR_SUCCESS;
}

inline bool setString(HKEY root, const QString& key, const QString& name, const QString& text)
{
    // REG_SZ data is the UTF-8 text with a single terminating NUL: "ab" becomes 3 bytes.
    QByteArray data = text.toUtf8();
    data.append('\0');
    return setRaw(root, key, name, REG_SZ, data);
}

inline bool setDword(HKEY root, const QString& key, const QString& name, quint32 value)
{
    QByteArray data(4, '\0');
    // The lowest byte comes first: 0x01020304 becomes bytes 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        data[i] = char((value >> (8 * i)) & 0xFF);
    return setRaw(root, key, name, REG_DWORD, data);
}

inline bool createKey(HKEY root, const QString& key)
{
    HKEY h = 0;
    if (RegCreateKeyA(root, key.toUtf8().constData(), &h) != ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}

// An uninstall entry with the given values (pairs of name and text).
inline bool addEntry(const QString& name, const QList<QPair<QString, QString>>& values)
{
    const QString key = kUninstall + u'\\' + name;
    if (!createKey(HKEY_LOCAL_MACHINE, key))
        return false;
    // A failing value stops the loop, but the key and the values written before it stay.
    for (const auto& [value, text] : values)
        if (!setString(HKEY_LOCAL_MACHINE, key, value, text))
            return false;
    return true;
}

struct RawValue {
    QString name;
    DWORD type = 0;
    QByteArray data;
};

// Every value of a key in the registry's order.
inline QList<RawValue> valuesOf(HKEY root, const QString& key)
{
    QList<RawValue> values;
    HKEY h = 0;
    if (RegOpenKeyExA(root, key.toUtf8().constData(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return values;
    // Indexes rise from 0 until a call returns anything but ERROR_SUCCESS, which ends the list.
    for (DWORD i = 0;; ++i) {
        char name[256];
        // nameLen and dataLen go in as the buffer sizes. The lengths they hold after the call cut
        // the name and data below.
        DWORD nameLen = sizeof name;
        BYTE data[1024];
        DWORD dataLen = sizeof data;
        DWORD type = 0;
        if (RegEnumValueA(h, i, name, &nameLen, nullptr, &type, data, &dataLen) != ERROR_SUCCESS)
            break;
        values.append({QString::fromUtf8(name, nameLen), type,
                       QByteArray(reinterpret_cast<const char*>(data), int(dataLen))});
    }
    RegCloseKey(h);
    return values;
}

}  // namespace orv::test
