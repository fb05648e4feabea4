#pragma once
// Writing a registry file in the registry editor's export format: the header
// "Windows Registry Editor Version 5.00", UTF-16LE with a byte-order mark,
// CR LF line ends and a blank line after every key. Pure text work: the
// export that walks the registry is in RegFileStore.h.

#include "regapi/RegistryApi.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orv::regfile {

class RegFileWriter {
public:
    RegFileWriter();  // starts with the header and its blank line

    // "[HKEY_...\path]"; false (and nothing written) when the name holds a
    // line break, which the format cannot carry.
    bool beginKey(HKEY root, std::string_view subKey);
    // The blank line that ends a key.
    void endKey();
    // "[-HKEY_...\path]" and its blank line.
    bool deleteKey(HKEY root, std::string_view subKey);

    // One value line (with its continuation lines). data holds the bytes as
    // the store keeps them (text types in UTF-8).
    void value(std::string_view name, DWORD type, std::string_view data);
    // "name"=-
    void deleteValue(std::string_view name);

    // Hands the text on in pieces as it grows, instead of keeping it: each
    // full piece of about a megabyte goes to sink, and flush() passes the
    // rest. A sink that returns false stops the hand-over (see failed()).
    void setSink(std::function<bool(std::u16string_view)> sink) { sink_ = std::move(sink); }
    bool flush();
    bool failed() const { return failed_; }

    // The text kept so far, in one piece (a copy) or in the pieces it is
    // kept in.
    std::u16string text() const;
    std::vector<std::u16string_view> pieces() const;
    // The file's bytes: byte-order mark and UTF-16LE text.
    std::string bytes() const;

private:
    // Room for n more units at the end; write there, then call setEnd.
    char16_t* room(std::size_t n);
    void setEnd(char16_t* end) { chunks_.back().size = static_cast<std::size_t>(end - chunks_.back().data.get()); }
    std::size_t size() const { return base_ + (chunks_.empty() ? 0 : chunks_.back().size); }
    void appendAscii(std::string_view s);
    void appendText(std::string_view utf8);
    void appendName(std::string_view name);
    void appendHex(DWORD type, std::string_view bytes, std::size_t lineStart);

    // The text is kept in chunks, so that it never has to be moved while it
    // grows (an export of the uninstall key is some 18 MB).
    struct Chunk {
        std::unique_ptr<char16_t[]> data;
        std::size_t size = 0;
        std::size_t capacity = 0;
    };
    std::vector<Chunk> chunks_;
    std::size_t base_ = 0;  // units before the last chunk (kept or handed on)
    std::function<bool(std::u16string_view)> sink_;
    bool failed_ = false;
    std::string scratch_;
};

}  // namespace orv::regfile
