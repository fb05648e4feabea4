// libFuzzer target for the reader of Wine's registry files (system.reg,
// user.reg, userdef.reg).
//
// Any input must be either refused with a message or read. What was read,
// written out again as a save writes it and read once more, must give
// exactly the same keys (spelled the same, links alike) and values (names,
// types, bytes): once with every key's block copied as it stood, once with
// every key written anew by the writer.

#include "wine/WineHive.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using orv::wine::LargeString;
using orv::wine::WineHive;

namespace {

[[noreturn]] void failWith(const char* what, const std::string& detail = {})
{
    std::fprintf(stderr, "fuzz_winereg: %s\n", what);
    std::fwrite(detail.data(), 1, detail.size(), stderr);
    std::fputc('\n', stderr);
    std::abort();
}

// The whole tree: every key's path, link mark and values, depth first.
std::string dump(WineHive& hive)
{
    std::string out = hive.relativeTo() + '\n' + hive.arch() + '\n';
    std::vector<WineHive::Id> pending{WineHive::kRoot};
    while (!pending.empty()) {
        const WineHive::Id key = pending.back();
        pending.pop_back();
        out += '[' + hive.keyPath(key) + (hive.isLink(key) ? "] link\n" : "]\n");
        for (const WineHive::Value& value : hive.values(key)) {
            out += "  \"" + value.name + "\" " + std::to_string(value.type) + ':';
            for (const char c : value.raw) {
                static constexpr char kDigits[] = "0123456789abcdef";
                out += kDigits[static_cast<unsigned char>(c) >> 4];
                out += kDigits[static_cast<unsigned char>(c) & 15];
            }
            out += '\n';
        }
        const auto& children = hive.children(key);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return out;
}

void readAgain(const LargeString& text, const std::string& expected, const char* how)
{
    QString error;
    std::unique_ptr<WineHive> again = WineHive::fromText(text, QStringLiteral("fuzz.reg"), &error);
    if (!again)
        failWith("what the writer wrote is refused", error.toStdString());
    const std::string got = dump(*again);
    if (got != expected)
        failWith(how, "--- read:\n" + expected + "--- read again:\n" + got + "--- written:\n" + std::string(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QString error;
    std::unique_ptr<WineHive> hive =
        WineHive::fromText(LargeString(reinterpret_cast<const char*>(data), size), QStringLiteral("fuzz.reg"), &error);
    if (!hive) {
        if (error.isEmpty())
            failWith("a refusal without a message");
        return 0;
    }
    const std::string read = dump(*hive);
    readAgain(hive->serialize(), read, "the blocks as written read differently");

    // Every key written anew.
    std::vector<WineHive::Id> pending{WineHive::kRoot};
    while (!pending.empty()) {
        const WineHive::Id key = pending.back();
        pending.pop_back();
        hive->editValues(key);
        const auto& children = hive->children(key);
        pending.insert(pending.end(), children.begin(), children.end());
    }
    if (dump(*hive) != read)
        failWith("marking the keys changed changed them");
    readAgain(hive->serialize(), read, "the keys written anew read differently");
    return 0;
}
