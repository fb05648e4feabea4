// libFuzzer target for the registry file parser.
//
// Any input must be either refused with a line number and a message, and no
// changes, or parsed; what was parsed, written out again by the writer and
// parsed once more, must give exactly the same changes (so the writer's
// escapes and text conversions are lossless for everything the parser can
// produce).

#include "regfile/RegFileParser.h"
#include "regfile/RegFileWriter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

using namespace orv::regfile;

namespace {

[[noreturn]] void failWith(const char* what)
{
    std::fprintf(stderr, "fuzz_regfile: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    ParsedRegFile parsed;
    ParseError error;
    if (!parseRegFile(input, parsed, error)) {
        if (error.line < 1 || error.message.empty())
            failWith("a refusal without a line or a message");
        if (!parsed.keys.empty())
            failWith("a refused file left changes behind");
        return 0;
    }

    RegFileWriter writer;
    for (const KeyChange& key : parsed.keys) {
        if (key.remove) {
            if (!writer.deleteKey(key.root, key.subKey))
                failWith("the writer refused a parsed key deletion");
            continue;
        }
        if (!writer.beginKey(key.root, key.subKey))
            failWith("the writer refused a parsed key");
        for (const ValueChange& value : key.values) {
            if (value.remove)
                writer.deleteValue(value.name);
            else
                writer.value(value.name, value.type, value.data);
        }
        writer.endKey();
    }
    ParsedRegFile again;
    if (!parseRegFile(writer.bytes(), again, error)) {
        std::fprintf(stderr, "line %d: %s\n", error.line, error.message.c_str());
        failWith("the writer's output does not parse");
    }
    if (again.keys.size() != parsed.keys.size())
        failWith("the round trip changed the number of keys");
    for (std::size_t i = 0; i < parsed.keys.size(); ++i) {
        const KeyChange& a = parsed.keys[i];
        const KeyChange& b = again.keys[i];
        if (a.remove != b.remove || a.root != b.root || a.subKey != b.subKey || a.values.size() != b.values.size())
            failWith("the round trip changed a key");
        for (std::size_t j = 0; j < a.values.size(); ++j) {
            const ValueChange& x = a.values[j];
            const ValueChange& y = b.values[j];
            if (x.remove != y.remove || x.name != y.name || x.type != y.type || x.data != y.data)
                failWith("the round trip changed a value");
        }
    }
    return 0;
}
