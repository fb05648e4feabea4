#pragma once
// How the registry compares and measures names: both sides upper-cased
// character by character, lengths counted in UTF-16 units, paths split on
// backslashes.

#include <string>
#include <string_view>
#include <vector>

namespace orv::platform {

// The upper-cased form of a UTF-8 name, used for comparing and ordering.
std::string foldName(std::string_view name);

// Whether foldName(name) is fold; without building the upper-cased copy
// when the name is plain ASCII.
bool isFoldedName(std::string_view name, std::string_view fold);

// Appends foldName(name) to out.
void appendFolded(std::string& out, std::string_view name);

// Length of a UTF-8 name in UTF-16 units (the registry's "characters").
std::size_t registryNameLength(std::string_view name);

// Splits a subkey path into its levels. One trailing backslash is allowed;
// an empty path gives no levels. Returns false when a level is empty.
bool splitKeyPath(std::string_view path, std::vector<std::string_view>& levels);

}  // namespace orv::platform
