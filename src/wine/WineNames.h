#pragma once
// How Wine's server compares key and value names: each UTF-16 code unit
// folded by Wine's own table (WineNameFolds.cpp, found from what Wine does),
// then compared unit by unit. Wine keeps apart letters that a plain
// upper-casing joins ("XS" and "Xſ", "XI" and "Xı", "Yµ" and "YΜ", "ς" and
// "σ"), and orders names by the folded units, which is also the order it
// enumerates and saves them in ("_x" before "a").
//
// The program's own store compares names by its own rule (RegistryNames.h);
// a Wine prefix's names compare by this one.

#include <cstddef>
#include <string>
#include <string_view>

namespace orv::wine::winenames {

struct UnitFold {
    char16_t from;
    char16_t to;
};
// The units that fold onto another, sorted by from.
extern const UnitFold kUnitFolds[];
extern const std::size_t kUnitFoldCount;

// The unit u compares as.
char16_t foldUnit(char16_t u);

// The form a name (UTF-8, as the registry calls give it) compares by: its
// folded units, each written as one to three bytes in the way UTF-8 writes
// a 16-bit value, so that comparing two such strings byte by byte orders
// them as Wine orders the names. Plain ASCII comes out lower-cased.
std::string fold(std::string_view name);
void appendFold(std::string& out, std::string_view name);

// Whether fold(name) is folded, without building it for ASCII names.
bool isFold(std::string_view name, std::string_view folded);

}  // namespace orv::wine::winenames
