#include "registry/ModRegistry.h"

#include "regapi/RegistryBulk.h"
#include "registry/RegistryText.h"

#include <QByteArray>

#include <cstring>

namespace orv::ModRegistry {
namespace {

// Longest key name the registry allows (255 UTF-16 units), in UTF-8 bytes
// with the terminating NUL.
constexpr DWORD kKeyNameBuffer = REG_MAX_KEY_NAME * 3 + 1;

// Value data as ReadRegValue gives it: the text up to the first NUL.
QString textUpToNul(const char* data, qsizetype size)
{
    const void* nul = std::memchr(data, '\0', static_cast<std::size_t>(size));
    const qsizetype length = nul ? static_cast<const char*>(nul) - data : size;
    return orv::registry::textFromRegistryBytes(data, length);
}

}  // namespace

QString ReadRegValue(HKEY root, const QString& subKey, const QString& valueName)
{
    const QByteArray path = subKey.toUtf8();
    const QByteArray name = valueName.toUtf8();
    HKEY key = 0;
    RegOpenKeyA(root, path.constData(), &key);  // a failure shows in the reads below
    DWORD type = 0;
    DWORD size = 0;
    RegQueryValueExA(key, name.constData(), nullptr, &type, nullptr, &size);
    QByteArray buffer(static_cast<qsizetype>(size), ' ');
    const LONG status = RegQueryValueExA(key, name.constData(), nullptr, &type,
                                         reinterpret_cast<BYTE*>(buffer.data()), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        return QString();
    return textUpToNul(buffer.constData(), buffer.size());
}

void WriteRegString(HKEY root, const QString& subKey, const QString& valueName, const QString& text)
{
    HKEY key = 0;
    RegCreateKeyA(root, subKey.toUtf8().constData(), &key);
    const QByteArray data = orv::registry::registryStringBytes(text);
    RegSetValueExA(key, valueName.toUtf8().constData(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.constData()),
                   static_cast<DWORD>(data.size()));
    RegCloseKey(key);
}

void DeleteRegKey(HKEY root, const QString& subKey) { RegDeleteKeyA(root, subKey.toUtf8().constData()); }

void EnumRegSubKeys(HKEY root, const QString& subKey, QStringList& names)
{
    HKEY key = 0;
    if (RegOpenKeyA(root, subKey.toUtf8().constData(), &key) != ERROR_SUCCESS)
        return;
    // The buffer holds the longest name the registry allows, so no entry is
    // ever cut off or ends the enumeration early.
    char buffer[kKeyNameBuffer];
    for (DWORD index = 0;; ++index) {
        std::memset(buffer, 0, sizeof buffer);
        DWORD length = kKeyNameBuffer;
        DWORD classLength = 0;
        if (RegEnumKeyExA(key, index, buffer, &length, nullptr, nullptr, &classLength, nullptr) != ERROR_SUCCESS)
            break;
        names.append(orv::registry::textFromRegistryBytes(buffer, static_cast<qsizetype>(std::strlen(buffer))));
    }
    RegCloseKey(key);
}

void EnumRegSubKeysWithValue(HKEY root, const QString& subKey, const QString& valueName, QStringList& names,
                             QStringList& values)
{
    EnumRegSubKeysWithValues(root, subKey, {valueName}, [&](const QString& name, const QStringList& read) {
        names.append(name);
        values.append(read.value(0));
    });
}

void EnumRegSubKeysWithValues(HKEY root, const QString& subKey, const QStringList& valueNames,
                              const std::function<void(const QString& name, const QStringList& values)>& each)
{
    HKEY key = 0;
    if (RegOpenKeyA(root, subKey.toUtf8().constData(), &key) != ERROR_SUCCESS)
        return;
    std::vector<QByteArray> utf8Names;
    std::vector<std::string_view> names;
    for (const QString& name : valueNames)
        utf8Names.push_back(name.toUtf8());
    for (const QByteArray& name : utf8Names)
        names.emplace_back(name.constData(), static_cast<std::size_t>(name.size()));
    const QString prefix = subKey.endsWith(u'\\') ? subKey : subKey + u'\\';
    QStringList values;
    orv::regapi::RegEnumKeysWithValuesA(
        key, names, [&](std::string_view raw, std::span<const orv::platform::ValueRead> read) {
            // As EnumRegSubKeys: a name longer than its buffer ends the list.
            if (raw.size() + 1 > kKeyNameBuffer)
                return false;
            const QString name = textUpToNul(raw.data(), static_cast<qsizetype>(raw.size()));
            values.clear();
            if (name.toUtf8() != QByteArrayView(raw.data(), static_cast<qsizetype>(raw.size()))) {
                // A name that does not come back as it is stored opens
                // another key, or none, in ReadRegValue: read it that way.
                for (const QString& valueName : valueNames)
                    values.append(ReadRegValue(root, prefix + name, valueName));
            } else {
                for (const orv::platform::ValueRead& value : read)
                    values.append(value.status == ERROR_SUCCESS
                                      ? textUpToNul(value.data.data(), static_cast<qsizetype>(value.data.size()))
                                      : QString());
            }
            each(name, values);
            return true;
        });
    RegCloseKey(key);
}

}  // namespace orv::ModRegistry
