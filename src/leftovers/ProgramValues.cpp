/*
 * Reads uninstall entries' text values into ProgramValues from the live uninstall key (all of its
 * subkeys, or one named subkey) or from the one entry key kept in a removal backup file. Each
 * source passes a value's name, type and raw bytes to takeValue. takeValue keeps string types only
 * and fills the field whose name matches case-insensitively. openCommandOf reads a ProgID's open
 * command and shares only the string decoding. Registry bytes are read with the ANSI calls and
 * decoded as UTF-8.
 */
#include "leftovers/ProgramValues.h"

#include "product/UninstallEntry.h"
#include "regfile/RegFileParser.h"
#include "regapi/RegistryApi.h"
#include "regapi/RegistryBulk.h"

#include <QFile>

#include <string>

namespace orv::leftovers {
namespace {

// The uninstall key's path without its closing backslash.
std::string uninstallPath()
{
    // kUninstallKeyPath ends in a backslash; dropping it gives a key path that can be opened
    // directly or extended with a backslash and a subkey name.
    return product::kUninstallKeyPath.chopped(1).toStdString();
}

// The values the finder reads of an entry, in the order of ProgramValues.
constexpr std::string_view kValueNames[] = {"DisplayName", "InstallLocation", "UninstallString", "DisplayIcon",
                                            "ModifyPath"};

bool isText(DWORD type)
{
    return type == REG_SZ || type == REG_EXPAND_SZ;
}

// Stored strings usually count their terminating zeros, so every trailing zero is removed: the 4
// bytes of "App" plus a zero give "App".
QString textOf(std::string_view data)
{
    while (!data.empty() && data.back() == '\0')
        data.remove_suffix(1);
    return QString::fromUtf8(data.data(), qsizetype(data.size()));
}

// Names match case-insensitively, so a later value that differs only in case overwrites the field
// an earlier one set.
void takeValue(ProgramValues& program, std::string_view name, DWORD type, std::string_view data)
{
    if (!isText(type))
        return;
    const QString value = textOf(data);
    const QString n = QString::fromUtf8(name.data(), qsizetype(name.size()));
    if (n.compare(u"DisplayName", Qt::CaseInsensitive) == 0)
        program.displayName = value;
    else if (n.compare(u"InstallLocation", Qt::CaseInsensitive) == 0)
        program.installLocation = value;
    else if (n.compare(u"UninstallString", Qt::CaseInsensitive) == 0)
        program.uninstallString = value;
    else if (n.compare(u"DisplayIcon", Qt::CaseInsensitive) == 0)
        program.displayIcon = value;
    else if (n.compare(u"ModifyPath", Qt::CaseInsensitive) == 0)
        program.modifyPath = value;
}

QString decodeRegFile(const QByteArray& bytes)
{
    // After the two-byte marker the rest is read as UTF-16, (size - 2) / 2 units, so an odd last
    // byte is dropped; anything else is read as UTF-8.
    if (bytes.startsWith("\xFF\xFE"))
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    return QString::fromUtf8(bytes);
}

}  // namespace

bool readRegisteredPrograms(QList<ProgramValues>& out, QString* error)
{
    HKEY key = 0;
    const LONG opened = RegOpenKeyExA(HKEY_LOCAL_MACHINE, uninstallPath().c_str(), 0, KEY_READ, &key);
    // No uninstall key means no entries: true is returned and nothing is appended.
    if (opened == ERROR_FILE_NOT_FOUND)
        return true;
    if (opened != ERROR_SUCCESS) {
        if (error)
            *error = QStringLiteral("the uninstall key cannot be opened (error %1)").arg(opened);
        return false;
    }
    // values[i] belongs to kValueNames[i]. A value that failed to read leaves its field empty, but
    // the entry is still appended.
    const LONG walked = regapi::RegEnumKeysWithValuesA(
        key, kValueNames, [&out](std::string_view name, std::span<const platform::ValueRead> values) {
            ProgramValues program;
            program.key = QString::fromUtf8(name.data(), qsizetype(name.size()));
            for (std::size_t i = 0; i < values.size(); ++i)
                if (values[i].status == ERROR_SUCCESS)
                    takeValue(program, kValueNames[i], values[i].type, values[i].data);
            out.append(std::move(program));
            return true;
        });
    RegCloseKey(key);
    if (walked != ERROR_SUCCESS) {
        if (error)
            *error = QStringLiteral("the uninstall key cannot be read (error %1)").arg(walked);
        return false;
    }
    return true;
}

bool readRegisteredProgram(const QString& key, ProgramValues& out)
{
    // A backslash would reach deeper than a direct entry of the uninstall key.
    if (key.isEmpty() || key.contains(u'\\'))
        return false;
    HKEY opened = 0;
    const std::string path = uninstallPath() + "\\" + key.toStdString();
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    out = ProgramValues();
    out.key = key;
    // This is the buffer for a value name. nameSize is reset to its capacity before each call
    // because the call overwrites it.
    std::string name(16384, '\0');
    std::string data;
    for (DWORD index = 0;; ++index) {
        DWORD nameSize = DWORD(name.size());
        DWORD type = 0;
        DWORD dataSize = 0;
        // The first call passes no data buffer and learns only the type and size. Any failure ends
        // the loop, running out of values included; values read so far stay and true is returned.
        if (RegEnumValueA(opened, index, name.data(), &nameSize, nullptr, &type, nullptr, &dataSize) != ERROR_SUCCESS)
            break;
        data.assign(dataSize, '\0');
        nameSize = DWORD(name.size());
        if (RegEnumValueA(opened, index, name.data(), &nameSize, nullptr, &type,
                          reinterpret_cast<BYTE*>(data.data()), &dataSize) != ERROR_SUCCESS)
            break;
        takeValue(out, std::string_view(name.data(), nameSize), type, std::string_view(data.data(), dataSize));
    }
    RegCloseKey(opened);
    return true;
}

QString openCommandOf(const QString& progId)
{
    if (progId.isEmpty() || progId.contains(u'\\'))
        return {};
    // Per-user classes are tried first, then HKEY_CLASSES_ROOT; the first non-empty text default
    // value wins.
    const std::string classes[] = {"Software\\Classes\\", ""};
    const HKEY roots[] = {HKEY_CURRENT_USER, HKEY_CLASSES_ROOT};
    for (int i = 0; i < 2; ++i) {
        const std::string path = classes[i] + progId.toStdString() + "\\shell\\open\\command";
        HKEY key = 0;
        if (RegOpenKeyExA(roots[i], path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            continue;
        DWORD type = 0;
        DWORD size = 0;
        std::string data;
        // The empty name is the key's default value. A size of zero leaves data empty, which
        // counts as no command.
        LONG status = RegQueryValueExA(key, "", nullptr, &type, nullptr, &size);
        if (status == ERROR_SUCCESS && size > 0) {
            data.resize(size);
            status = RegQueryValueExA(key, "", nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
        }
        RegCloseKey(key);
        if (status == ERROR_SUCCESS && isText(type)) {
            data.resize(size);
            const QString command = textOf(data);
            if (!command.isEmpty())
                return command;
        }
    }
    return {};
}

bool readRemovalBackup(const QString& file, RemovedProgram& out, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(file, why);
        return false;
    };
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return fail(in.errorString());
    // An uninstall entry's backup is small; a huge file is none.
    if (in.size() > 16 << 20)
        return fail(QStringLiteral("too large for an entry's backup"));
    const QByteArray bytes = in.readAll();
    regfile::ParsedRegFile parsed;
    regfile::ParseError parseError;
    if (!regfile::parseRegFile(std::string_view(bytes.constData(), size_t(bytes.size())), parsed, parseError))
        return fail(QStringLiteral("line %1: %2").arg(parseError.line).arg(QString::fromStdString(parseError.message)));
    // lead keeps its closing backslash. For subkey lead + "Foo" the name is "Foo"; lead +
    // "Foo\Bar", deleted keys, other roots and the uninstall key itself are passed over.
    const std::string lead = product::kUninstallKeyPath.toStdString();
    for (const regfile::KeyChange& key : parsed.keys) {
        if (key.remove || key.root != HKEY_LOCAL_MACHINE || key.subKey.size() <= lead.size())
            continue;
        if (QString::fromStdString(key.subKey.substr(0, lead.size())).compare(QString::fromStdString(lead),
                                                                              Qt::CaseInsensitive) != 0)
            continue;
        const std::string name = key.subKey.substr(lead.size());
        if (name.find('\\') != std::string::npos)
            continue;
        // The first qualifying key is taken and later ones in the file are ignored; values marked
        // removed are skipped.
        out = RemovedProgram();
        out.values.key = QString::fromStdString(name);
        for (const regfile::ValueChange& value : key.values)
            if (!value.remove)
                takeValue(out.values, value.name, value.type, value.data);
        // hasOrigin records whether the file's text, decoded by decodeRegFile, names the registry
        // it came from.
        out.hasOrigin = product::RegistryOrigin::fromFileText(decodeRegFile(bytes), out.origin);
        return true;
    }
    return fail(QStringLiteral("it holds no uninstall entry"));
}

}  // namespace orv::leftovers
