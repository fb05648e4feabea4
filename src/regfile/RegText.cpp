/*
 * Makes UTF-8 text fit for a message: control bytes become \xNN, and output stops with "..." once
 * more than max characters have started.
 */
#include "regfile/RegText.h"

namespace orv::regfile {

std::string printable(std::string_view utf8, std::size_t max)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    std::size_t characters = 0;
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        // Only lead bytes count, so a multi-byte character stays whole; max 2 on "abc" gives
        // "ab...".
        if ((u & 0xC0) != 0x80 && ++characters > max) {
            out += "...";
            break;
        }
        if (u < 0x20 || u == 0x7F) {
            out += "\\x";
            out.push_back(kHex[u >> 4]);
            out.push_back(kHex[u & 0xF]);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace orv::regfile
