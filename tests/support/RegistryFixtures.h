#pragma once
// Writing and reading test data in the current registry through the
// registry API. Key paths and value names are what the API takes: UTF-8
// bytes, given as a QString, a C string, a std::string or raw bytes.

#include "regapi/RegistryApi.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace orv::test {

inline const QString kUninstall = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall");

// A key path, value name or value data as the registry API takes it.
struct ApiBytes {
    QByteArray bytes;
    ApiBytes(const char* text) : bytes(text) {}
    ApiBytes(const std::string& text) : bytes(QByteArray::fromStdString(text)) {}
    ApiBytes(const QString& text) : bytes(text.toUtf8()) {}
    ApiBytes(const QByteArray& raw) : bytes(raw) {}
    const char* c_str() const { return bytes.constData(); }
    const BYTE* data() const { return reinterpret_cast<const BYTE*>(bytes.constData()); }
    DWORD size() const { return DWORD(bytes.size()); }
};

inline bool createKey(HKEY root, const ApiBytes& key)
{
    HKEY h = 0;
    if (RegCreateKeyA(root, key.c_str(), &h) != ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}

// Creates the key when needed and writes the value's bytes with this type.
inline bool setRaw(HKEY root, const ApiBytes& key, const ApiBytes& name, DWORD type, const ApiBytes& data)
{
    HKEY h = 0;
    if (RegCreateKeyA(root, key.c_str(), &h) != ERROR_SUCCESS)
        return false;
    const LONG status = RegSetValueExA(h, name.c_str(), 0, type, data.data(), data.size());
    RegCloseKey(h);
    return status == ERROR_SUCCESS;
}

// A REG_SZ value: the text and its terminating NUL.
inline bool setString(HKEY root, const ApiBytes& key, const ApiBytes& name, const QString& text)
{
    QByteArray data = text.toUtf8();
    data.append('\0');
    return setRaw(root, key, name, REG_SZ, data);
}

inline bool setDword(HKEY root, const ApiBytes& key, const ApiBytes& name, quint32 value)
{
    QByteArray data(4, '\0');
    for (int i = 0; i < 4; ++i)
        data[i] = char((value >> (8 * i)) & 0xFF);
    return setRaw(root, key, name, REG_DWORD, data);
}

inline bool keyExists(HKEY root, const ApiBytes& key)
{
    HKEY h = 0;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}

// A value's type and raw bytes.
struct TypedData {
    DWORD type = 0;
    QByteArray data;
    bool operator==(const TypedData&) const = default;
};

// The value's type and bytes; nullopt when the key or the value is missing.
inline std::optional<TypedData> readRaw(HKEY root, const ApiBytes& key, const ApiBytes& name)
{
    HKEY h = 0;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return std::nullopt;
    TypedData value;
    DWORD size = 0;
    LONG status = RegQueryValueExA(h, name.c_str(), nullptr, &value.type, nullptr, &size);
    if (status == ERROR_SUCCESS) {
        value.data.resize(qsizetype(size));
        status = RegQueryValueExA(h, name.c_str(), nullptr, &value.type, reinterpret_cast<BYTE*>(value.data.data()),
                                  &size);
        value.data.truncate(qsizetype(size));
    }
    RegCloseKey(h);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

// The same as readRaw into out parameters; false when missing.
inline bool readValue(HKEY root, const ApiBytes& key, const ApiBytes& name, DWORD& type, std::string& data)
{
    const std::optional<TypedData> value = readRaw(root, key, name);
    if (!value)
        return false;
    type = value->type;
    data = value->data.toStdString();
    return true;
}

// A REG_SZ value's text up to its first NUL; nullopt when missing.
inline std::optional<QString> readString(HKEY root, const ApiBytes& key, const ApiBytes& name)
{
    const std::optional<TypedData> value = readRaw(root, key, name);
    if (!value)
        return std::nullopt;
    QByteArray data = value->data;
    const qsizetype nul = data.indexOf('\0');
    if (nul >= 0)
        data.truncate(nul);
    return QString::fromUtf8(data);
}

// The names of a key's subkeys in the registry's order.
inline QStringList subKeyNames(HKEY root, const ApiBytes& key)
{
    QStringList names;
    HKEY h = 0;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return names;
    char name[1024];
    for (DWORD i = 0;; ++i) {
        DWORD length = sizeof name;
        if (RegEnumKeyExA(h, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.append(QString::fromUtf8(name, qsizetype(length)));
    }
    RegCloseKey(h);
    return names;
}

// An uninstall entry with the given REG_SZ values (pairs of name and text).
inline bool addEntry(const QString& name, const QList<QPair<QString, QString>>& values)
{
    const QString key = kUninstall + u'\\' + name;
    if (!createKey(HKEY_LOCAL_MACHINE, key))
        return false;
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
inline QList<RawValue> valuesOf(HKEY root, const ApiBytes& key)
{
    QList<RawValue> values;
    HKEY h = 0;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return values;
    for (DWORD i = 0;; ++i) {
        char name[1024];
        DWORD nameLen = sizeof name;
        DWORD dataLen = 0;
        DWORD type = 0;
        if (RegEnumValueA(h, i, name, &nameLen, nullptr, &type, nullptr, &dataLen) != ERROR_SUCCESS)
            break;
        QByteArray data(qsizetype(dataLen), '\0');
        nameLen = sizeof name;
        if (RegEnumValueA(h, i, name, &nameLen, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &dataLen) !=
            ERROR_SUCCESS)
            break;
        data.truncate(qsizetype(dataLen));
        values.append({QString::fromUtf8(name, qsizetype(nameLen)), type, data});
    }
    RegCloseKey(h);
    return values;
}

}  // namespace orv::test
