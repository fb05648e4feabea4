/*
 * Turns logged changes into the text of a registry editor file for Wine's "reg import", and finds
 * beforehand the changes that import cannot make exactly. RegScript collects UTF-16 units: each
 * change writes one or two key lines, a value line where it has one, and a blank line. bytes()
 * then puts the byte-order mark and the version header in front. Both public functions name keys
 * through rootPath, so a problem message names a key as the script would write it.
 */
#include "wine/WineImportScript.h"

#include "platform/TextCodec.h"
#include "wine/WineKeys.h"
#include "wine/WineRegFile.h"

#include <cstdio>

namespace orv::wine {
namespace {

// Builds the file a line at a time, in UTF-16 units.
class RegScript {
public:
    void key(const std::string& path, bool remove = false)
    {
        // A "[-path]" line asks the import to delete the key with its subtree, and a plain
        // "[path]" line opens the key, creating it when missing.
        ascii(remove ? "[-" : "[");
        text_ += platform::utf8ToUtf16(path);
        ascii("]\r\n");
    }
    void value(const WineHive::Value& value)
    {
        name(value.name);
        char buffer[16];
        // The type is written in lower-case hex, so type 7 gives "=hex(7):".
        std::snprintf(buffer, sizeof buffer, "=hex(%x):", unsigned(value.type));
        ascii(buffer);
        for (std::size_t i = 0; i < value.raw.size(); ++i) {
            std::snprintf(buffer, sizeof buffer, "%02x", unsigned(static_cast<unsigned char>(value.raw[i])));
            ascii(buffer);
            if (i + 1 < value.raw.size())
                ascii((i % 24 == 23) ? ",\\\r\n  " : ",");
        }
        ascii("\r\n");
    }
    void removeValue(const std::string& valueName)
    {
        name(valueName);
        ascii("=-\r\n");
    }
    void end() { ascii("\r\n"); }

    QByteArray bytes() const
    {
        std::u16string all = u"\xFEFFWindows Registry Editor Version 5.00\r\n\r\n" + text_;
        // The units are copied in the host's byte order, so the bytes are UTF-16LE on a
        // little-endian host.
        return QByteArray(reinterpret_cast<const char*>(all.data()), qsizetype(all.size() * 2));
    }

private:
    void ascii(const char* text)
    {
        // Only for ASCII text: each char is widened to one unit as it is.
        while (*text)
            text_.push_back(static_cast<char16_t>(*text++));
    }
    void name(const std::string& valueName)
    {
        if (valueName.empty()) {
            // An empty name stands for the key's default value, written "@".
            ascii("@");
            return;
        }
        ascii("\"");
        for (char16_t u : platform::utf8ToUtf16(valueName)) {
            switch (u) {
            case u'\\': ascii("\\\\"); break;
            case u'"': ascii("\\\""); break;
            case u'\n': ascii("\\n"); break;
            case u'\r': ascii("\\r"); break;
            // Every other unit, non-ASCII ones included, goes in unchanged.
            default: text_.push_back(u);
            }
        }
        ascii("\"");
    }
    std::u16string text_;
};

std::string rootPath(const WineChange& change)
{
    using namespace winekeys;
    // Any hive index other than machine or user falls to HKEY_USERS\.Default, and an empty path
    // names the root key itself.
    std::string path = change.hive == kMachine ? "HKEY_LOCAL_MACHINE"
                       : change.hive == kUser  ? "HKEY_CURRENT_USER"
                                               : "HKEY_USERS\\.Default";
    if (!change.path.empty())
        path += "\\" + change.path;
    return path;
}

QString shown(const std::string& text)
{
    QString out = QString::fromStdString(text);
    out.replace(u'\n', QStringLiteral("\\n")).replace(u'\r', QStringLiteral("\\r"));
    return out;
}

}  // namespace

QByteArray wineImportScript(const std::vector<WineChange>& changes)
{
    RegScript out;
    for (const WineChange& change : changes) {
        const std::string path = rootPath(change);
        switch (change.kind) {
        case WineChange::CreateKey: out.key(path); break;
        case WineChange::DeleteTree: out.key(path, true); break;
        case WineChange::ClearKey:
            // Clearing deletes the whole key and then opens it again empty, so both its values and
            // its subkeys go.
            out.key(path, true);
            out.end();
            out.key(path);
            break;
        case WineChange::SetValue:
            out.key(path);
            out.value(change.value);
            break;
        case WineChange::DeleteValue:
            out.key(path);
            out.removeValue(change.value.name);
            break;
        }
        out.end();
    }
    return out.bytes();
}

QString wineImportProblem(const std::vector<WineChange>& changes)
{
    for (const WineChange& change : changes) {
        // This check comes before the kind test, so it holds for every kind of change.
        if (change.path.find_first_of("\r\n") != std::string::npos)
            return QStringLiteral("Wine's reg import cannot name a key with a line break in its name (\"%1\")")
                .arg(shown(rootPath(change)));
        if (change.kind != WineChange::SetValue || !winereg::isTextType(change.value.type))
            continue;
        const std::string& raw = change.value.raw;
        // Text ends cleanly when it is empty, or of even length with its last two bytes zero (a
        // final UTF-16 NUL). For example, "a\0" fails because its next-to-last byte is 'a', while
        // "a\0\0\0" passes. Only the first problem found is reported.
        const bool ends = raw.empty() || (raw.size() % 2 == 0 && raw[raw.size() - 1] == 0 && raw[raw.size() - 2] == 0);
        if (!ends)
            return QStringLiteral("Wine's reg import cannot set the text value \"%1\" of \"%2\" as it is: the "
                                  "text does not end in a NUL character, and the import would change it")
                .arg(shown(change.value.name), shown(rootPath(change)));
    }
    return {};
}

}  // namespace orv::wine
