/*
 * Turns a list of logged registry changes into the bytes of a registry editor file. A local helper
 * builds the text one key header or value line at a time. wineImportScript maps each change's hive
 * index to a root name and writes one block per change, in list order, each ending with a blank
 * line. The text is kept as UTF-8 until bytes() converts it.
 */
#include "WineImportScript.h"

#include "WineKeys.h"

#include <QString>

#include <cstdio>

namespace orv::platform {
namespace {

// Builds the file a line at a time.
class RegScript {
public:
    void key(const std::string& path, bool remove = false)
    {
        text_ += remove ? "[-" : "[";
        text_ += path;
        text_ += "]\r\n";
    }
    void value(const WineHive::Value& value)
    {
        name(value.name);
        char buffer[16];
        // The type goes out in lower-case hex, so REG_DWORD (4) gives "=hex(4):" and type 11 gives
        // "=hex(b):".
        std::snprintf(buffer, sizeof buffer, "=hex(%x):", unsigned(value.type));
        text_ += buffer;
        for (std::size_t i = 0; i < value.raw.size(); ++i) {
            std::snprintf(buffer, sizeof buffer, "%02x", unsigned(static_cast<unsigned char>(value.raw[i])));
            text_ += buffer;
            if (i + 1 < value.raw.size())
                text_ += (i % 24 == 23) ? ",\\\r\n  " : ",";
        }
        text_ += "\r\n";
    }
    void removeValue(const std::string& valueName)
    {
        name(valueName);
        text_ += "=-\r\n";
    }
    void end() { text_ += "\r\n"; }

    QByteArray bytes() const
    {
        const QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n") + QString::fromUtf8(text_);
        QByteArray out("\xFF\xFE", 2);
        out.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        return out;
    }

private:
    void name(const std::string& valueName)
    {
        // An empty name is the key's default value, written as @.
        if (valueName.empty()) {
            text_ += '@';
            return;
        }
        text_ += '"';
        for (char c : valueName) {
            if (c == '\\' || c == '"')
                text_ += '\\';
            text_ += c;
        }
        text_ += '"';
    }
    std::string text_;
};

}  // namespace

QByteArray wineImportScript(const std::vector<WineChange>& changes)
{
    using namespace winekeys;
    RegScript out;
    for (const WineChange& change : changes) {
        std::string path = change.hive == kMachine ? "HKEY_LOCAL_MACHINE"
                           : change.hive == kUser  ? "HKEY_CURRENT_USER"
                                                   : "HKEY_USERS\\.Default";
        if (!change.path.empty())
            path += "\\" + change.path;
        switch (change.kind) {
        case WineChange::CreateKey: out.key(path); break;
        case WineChange::DeleteTree: out.key(path, true); break;
        // A cleared key is deleted and then written again as an empty key.
        case WineChange::ClearKey:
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

}  // namespace orv::platform
