#pragma once
// Text of a registry file as the error messages quote it. The conversion
// between the registry's UTF-8 and the file's UTF-16 is platform/TextCodec.h.

#include <cstddef>
#include <string>
#include <string_view>

namespace orv::regfile {

// A name or a piece of a file as a message shows it: control characters
// (and so terminal escapes) as \xNN, cut after max characters with "...".
std::string printable(std::string_view utf8, std::size_t max = 40);

}  // namespace orv::regfile
