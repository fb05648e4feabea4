/*
 * Reads and writes registry keys and values through two kinds of path. Full key path texts are
 * split by ParseKeyPath into a root handle and subkey, which GetValue, the Set routines and
 * CreateKey then open. Split paths are built by JoinKeyPath from parts under a root handle. The
 * full-path routines share module state, opening into hOpenKey and reading through ReadBuffer, so
 * one call must finish before the next starts. Split-path reads go through QueryValueData, and
 * DeleteValueOrKey uses ListSubKeys to remove a key tree, child keys before their parent.
 */
#include "registry/modRegistry1.h"

#include "platform/MessageBox.h"
#include "registry/RegistryText.h"

#include <QByteArray>

#include <array>
#include <cstring>

namespace orv::modRegistry1 {
namespace {

// Module state, kept between calls as the routines expect: the root found by
// the last ParseKeyPath, the key currently open, and the buffer GetValue
// reads into (cleared before each read, so a short value reads as its own
// bytes with zeros above them).
HKEY hRootKey = 0;
// Key handle of the full-path routines: reset to 0 before each open and closed by the routine that
// opened it.
HKEY hOpenKey = 0;
// Four bytes is the whole read size of GetValue: larger data makes its query fail rather than be
// cut.
BYTE ReadBuffer[4] = {0, 0, 0, 0};

// Pairs a root's printed name with its predefined handle, for lookups in both directions.
struct RootName {
    const char* name;
    HKEY handle;
};

// Every name that RootKeyFromName accepts, compared exactly, case included.
constexpr std::array<RootName, 7> kAllRoots{{
    {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
    {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
    {"HKEY_USERS", HKEY_USERS},
    {"HKEY_PERFORMANCE_DATA", HKEY_PERFORMANCE_DATA},
    {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
    {"HKEY_DYN_DATA", HKEY_DYN_DATA},
}};

// The roots that the split-path routines know, in their order of lookup.
constexpr std::array<RootName, 5> kSplitRoots{{
    {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
    {"HKEY_USERS", HKEY_USERS},
    {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
    {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
}};

constexpr REGSAM kWriteAccess = 0x3F;  // query, set, create subkey, enumerate, notify, create link
// Byte size of the name buffer that ListSubKeys and firstSubKey pass to RegEnumKeyA.
constexpr DWORD kEnumBuffer = 2000;

QByteArray utf8(const QString& text) { return text.toUtf8(); }

// Opens the key of a full key path text for the given access; false when the
// text is malformed or names an unknown root.
bool openParsed(const QString& keyPath, REGSAM access)
{
    QString subKey = keyPath;
    HKEY root = 0;
    // An unknown root name passes ParseKeyPath with root 0 and fails here without a message; a
    // malformed text fails after one.
    if (!ParseKeyPath(subKey, root) || root == 0)
        return false;
    // Cleared first so no earlier call's handle is left in it when this open fails.
    hOpenKey = 0;
    return RegOpenKeyExA(root, utf8(subKey).constData(), 0, access, &hOpenKey) == ERROR_SUCCESS;
}

// Trims only the space character U+0020 at both ends; tabs and other blanks stay, so a value of
// one tab is not blank to GetValueOrDefault.
QString trimSpaces(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == u' ')
        ++start;
    while (end > start && text.at(end - 1) == u' ')
        --end;
    return text.mid(start, end - start);
}

// Reads the first subkey name of an open key; status of the enumeration.
LONG firstSubKey(HKEY root, const QString& path, QString* name)
{
    // Opens root\path itself and asks for subkey index 0, so ERROR_SUCCESS means the key has at
    // least one subkey; the name, when wanted, is cut at its first NUL.
    HKEY key = 0;
    RegOpenKeyExA(root, utf8(path).constData(), 0, KEY_READ, &key);
    std::array<char, kEnumBuffer> buffer{};
    const LONG status = RegEnumKeyA(key, 0, buffer.data(), kEnumBuffer);
    RegCloseKey(key);
    if (status == ERROR_SUCCESS && name)
        *name = orv::registry::textFromRegistryBytes(buffer.data(), static_cast<qsizetype>(std::strlen(buffer.data())));
    return status;
}

}  // namespace

bool ParseKeyPath(QString& keyPath, HKEY& root)
{
    // Checked before any split: "HKEY_CURRENT_USER\Software\" fails for its trailing backslash and
    // "hkey_current_user" for its case, each with the message.
    if (keyPath.endsWith(u'\\') || !keyPath.startsWith(QLatin1String("HKEY_"), Qt::CaseSensitive)) {
        orv::platform::MsgBox(QStringLiteral("Incorrect Format:\n\n") + keyPath, orv::platform::MsgButtons::Ok,
                              orv::platform::MsgIcon::None, orv::platform::kApplicationTitle);
        return false;
    }
    const qsizetype slash = keyPath.indexOf(u'\\');
    // With no backslash the whole text is a root name: "HKEY_USERS" gives HKEY_USERS and an empty
    // subkey, which opens the root itself.
    if (slash < 0) {
        root = RootKeyFromName(keyPath);
        keyPath.clear();
    } else {
        // Splits at the first backslash only: "HKEY_CURRENT_USER\Control Panel\Desktop" gives
        // HKEY_CURRENT_USER and "Control Panel\Desktop".
        root = RootKeyFromName(keyPath.left(slash));
        keyPath = keyPath.mid(slash + 1);
    }
    // Stored even when the root is 0 for an unknown name.
    hRootKey = root;
    return true;
}

HKEY RootKeyFromName(const QString& name)
{
    for (const RootName& root : kAllRoots) {
        if (name == QLatin1String(root.name))
            return root.handle;
    }
    return 0;
}

QVariant GetValue(const QString& keyPath, const QString& valueName)
{
    QString subKey = keyPath;
    HKEY root = 0;
    if (!ParseKeyPath(subKey, root) || root == 0)
        return QVariant();
    hOpenKey = 0;
    if (RegOpenKeyExA(root, utf8(subKey).constData(), 0, KEY_READ, &hOpenKey) != ERROR_SUCCESS)
        return QStringLiteral("Error");
    // The stored type is not checked: any value of at most four bytes, text or binary included, is
    // read as a number.
    DWORD type = REG_DWORD;
    DWORD size = sizeof ReadBuffer;
    std::memset(ReadBuffer, 0, sizeof ReadBuffer);
    const LONG status = RegQueryValueExA(hOpenKey, utf8(valueName).constData(), nullptr, &type, ReadBuffer, &size);
    RegCloseKey(hOpenKey);
    // ERROR_MORE_DATA for data over four bytes also ends here.
    if (status != ERROR_SUCCESS)
        return QStringLiteral("Error");
    // Two stored bytes 0x34 0x12 read as 0x1234, that is 4660, because the upper two bytes stay
    // zero.
    qint32 number = 0;
    std::memcpy(&number, ReadBuffer, sizeof number);  // little-endian, as the registry stores it
    return number;
}

void SetDWordValue(const QString& keyPath, const QString& valueName, qint32 value)
{
    if (!openParsed(keyPath, KEY_WRITE))
        return;
    // The number's own four bytes in memory order, as REG_DWORD data.
    BYTE bytes[4];
    std::memcpy(bytes, &value, sizeof bytes);
    RegSetValueExA(hOpenKey, utf8(valueName).constData(), 0, REG_DWORD, bytes, sizeof bytes);
    RegCloseKey(hOpenKey);
}

void SetStringValue(const QString& keyPath, const QString& valueName, const QString& text)
{
    if (!openParsed(keyPath, KEY_WRITE))
        return;
    // UTF-8 text plus one NUL, so the stored size counts the terminator.
    const QByteArray data = orv::registry::registryStringBytes(text);
    RegSetValueExA(hOpenKey, utf8(valueName).constData(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.constData()),
                   static_cast<DWORD>(data.size()));
    RegCloseKey(hOpenKey);
}

void CreateKey(const QString& keyPath)
{
    QString subKey = keyPath;
    HKEY root = 0;
    if (!ParseKeyPath(subKey, root) || root == 0)
        return;
    hOpenKey = 0;
    // RegCreateKeyA also opens an existing key, so a second call with the same path just opens and
    // closes it.
    if (RegCreateKeyA(root, utf8(subKey).constData(), &hOpenKey) == ERROR_SUCCESS)
        RegCloseKey(hOpenKey);
}

QString JoinKeyPath(const QString& a, const QString& b, const QString& c)
{
    // Empty parts are skipped, and a backslash goes only between two non-empty pieces:
    // ("Software", "", "App") gives "Software\App".
    QString path = a;
    for (const QString* part : {&b, &c}) {
        if (part->isEmpty())
            continue;
        if (!path.isEmpty())
            path += u'\\';
        path += *part;
    }
    // Repeated because one replace pass turns a run of three backslashes into two; ("Software\",
    // "\App", "") joins to "Software\\\App" and ends as "Software\App".
    while (path.contains(QLatin1String("\\\\")))
        path.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    path.replace(u'/', u'\\');
    return path;
}

HKEY RootKeyFromNameAnyCase(const QString& name)
{
    // Upper-casing first lets "hkey_local_machine" match; only the five split-path roots are
    // known, so "HKEY_DYN_DATA" gives 0.
    const QString upper = name.toUpper();
    for (const RootName& root : kSplitRoots) {
        if (upper == QLatin1String(root.name))
            return root.handle;
    }
    return 0;
}

QString RootNameFromKey(HKEY root)
{
    for (const RootName& known : kSplitRoots) {
        if (known.handle == root)
            return QString::fromLatin1(known.name);
    }
    // An unknown handle gives empty text rather than a null QString.
    return QString("");
}

LONG QueryValueData(HKEY key, const QString& valueName, QVariant& value, DWORD& type)
{
    // Preset so that a failed size query, or an unsupported type, leaves empty text rather than an
    // invalid QVariant; type changes only once the size query succeeds.
    value = QString("");
    const QByteArray name = utf8(valueName);
    DWORD storedType = 0;
    DWORD size = 0;
    // The first query passes no buffer and gets only the stored type and byte size.
    if (const LONG status = RegQueryValueExA(key, name.constData(), nullptr, &storedType, nullptr, &size);
        status != ERROR_SUCCESS)
        return status;
    type = storedType;
    switch (storedType) {
    case REG_SZ:
    case REG_EXPAND_SZ:
    case REG_BINARY: {
        QByteArray buffer(static_cast<qsizetype>(size) + 1, '\0');  // +1 keeps the pointer valid at size 0
        const LONG status = RegQueryValueExA(key, name.constData(), nullptr, &storedType,
                                             reinterpret_cast<BYTE*>(buffer.data()), &size);
        // If the data grew after the size query, the read fails here and value becomes invalid.
        if (status != ERROR_SUCCESS) {
            value = QVariant();
            return status;
        }
        // size now holds the bytes actually written, so the extra zero byte is dropped.
        buffer.truncate(static_cast<qsizetype>(size));
        if (storedType == REG_BINARY) {
            // Bytes 0x0a 0xff give "0A FF"; empty data gives empty text.
            value = QString::fromLatin1(buffer.toHex(' ').toUpper());
        } else {
            // The terminating NUL is not part of the text; data written
            // without one keeps every character.
            if (buffer.endsWith('\0'))
                buffer.chop(1);
            value = orv::registry::textFromRegistryBytes(buffer.constData(), buffer.size());
        }
        return status;
    }
    case REG_DWORD:
    case REG_DWORD_BIG_ENDIAN: {
        // Reads into four bytes of its own, not ReadBuffer; a failed read here leaves value as the
        // preset empty text.
        BYTE bytes[4] = {0, 0, 0, 0};
        DWORD length = sizeof bytes;
        const LONG status = RegQueryValueExA(key, name.constData(), nullptr, &storedType, bytes, &length);
        if (status == ERROR_SUCCESS) {
            qint32 number = 0;
            std::memcpy(&number, bytes, sizeof number);
            value = number;
        }
        return status;
    }
    default:
        // Other types, such as REG_MULTI_SZ, return -1 with type set and value still empty text.
        return -1;
    }
}

QVariant GetValueOrDefault(const QString& b, const QString& c, const QString& valueName, const QString& def,
                           HKEY root, const QString& a, bool openForWriting)
{
    // The parts join in the order a, b, c, even though a is the sixth parameter.
    const QString path = JoinKeyPath(a, b, c);
    HKEY key = 0;
    // The open's status is not checked; a value that cannot be read ends as empty text or invalid,
    // and both give def below.
    RegOpenKeyExA(root, utf8(path).constData(), 0, openForWriting ? kWriteAccess : KEY_READ, &key);
    QVariant value;
    DWORD type = 0;
    QueryValueData(key, valueName, value, type);
    RegCloseKey(key);
    // Blank means empty after trimming spaces: a stored "  " gives def, while a DWORD 0 becomes
    // "0" and is returned as 0.
    if (!value.isValid() || trimSpaces(value.toString()).isEmpty())
        return def;
    return value;
}

bool DeleteValueOrKey(const QString& b, const QString& c, const QString& valueName, HKEY root, const QString& a)
{
    const QString path = JoinKeyPath(a, b, c);
    // Deleting a value opens the key with RegCreateKeyExA, so a missing key at path is created
    // before the delete is tried.
    if (!valueName.isEmpty()) {
        HKEY key = 0;
        DWORD disposition = 0;
        RegCreateKeyExA(root, utf8(path).constData(), 0, nullptr, REG_OPTION_NON_VOLATILE, kWriteAccess, nullptr, &key,
                        &disposition);
        const LONG status = RegDeleteValueA(key, utf8(valueName).constData());
        RegCloseKey(key);
        return status == ERROR_SUCCESS;
    }
    // An empty path would name the root itself: never clear a whole root.
    if (path.isEmpty())
        return false;
    const LONG status = RegDeleteKeyA(root, utf8(path).constData());
    // Any result but ERROR_ACCESS_DENIED is final; that status is taken as the key still having
    // subkeys, so the tree is cleared and the delete is tried again.
    if (status != ERROR_ACCESS_DENIED)
        return status == ERROR_SUCCESS;
    QStringList names;
    QList<bool> flags;
    // A copy, because ListSubKeys normalises its path argument in place and path must stay as
    // joined.
    QString listed = path;
    ListSubKeys(names, flags, RootNameFromKey(root), listed, false);
    // Each child is passed as b with a empty, so JoinKeyPath rebuilds path\name; the children's
    // results are ignored and the second delete decides the return value.
    for (const QString& name : names)
        DeleteValueOrKey(path + u'\\' + name, QString(), QString(), root, QString());
    return RegDeleteKeyA(root, utf8(path).constData()) == ERROR_SUCCESS;
}

void ListSubKeys(QStringList& names, QList<bool>& hasSubKeys, const QString& rootName, QString& path,
                 bool collectFlags)
{
    // Both outputs are emptied first, so no entries survive from an earlier call; hasSubKeys stays
    // empty unless collectFlags is set, and then runs parallel to names.
    names = QStringList();
    hasSubKeys = QList<bool>();
    // Normalises path for the caller as well: doubled backslashes collapse and slashes become
    // backslashes.
    path = JoinKeyPath(path, QString(), QString());
    const HKEY root = RootKeyFromNameAnyCase(rootName);
    const QByteArray pathBytes = utf8(path);
    std::array<char, kEnumBuffer> buffer{};
    for (DWORD index = 0;; ++index) {
        HKEY key = 0;
        // The key is opened and closed anew for every index; the listing stops at the first index
        // whose enumeration fails, whether at the end of the list or not.
        RegOpenKeyExA(root, pathBytes.constData(), 0, KEY_READ, &key);
        buffer.fill('\0');
        const LONG status = RegEnumKeyA(key, index, buffer.data(), kEnumBuffer);
        RegCloseKey(key);
        if (status != ERROR_SUCCESS)
            break;
        const QString name =
            orv::registry::textFromRegistryBytes(buffer.data(), static_cast<qsizetype>(std::strlen(buffer.data())));
        if (collectFlags) {
            // With an empty path the child path is just the name, since JoinKeyPath puts no
            // backslash before it.
            const QString subPath = JoinKeyPath(path, name, QString());
            hasSubKeys.append(firstSubKey(root, subPath, nullptr) == ERROR_SUCCESS);
        }
        names.append(name);
    }
}

}  // namespace orv::modRegistry1
