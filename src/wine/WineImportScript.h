#pragma once
// The registry editor file that makes logged changes (WineChangeLog.h)
// through Wine's own "reg import" while the prefix's server holds the
// registry.

#include "wine/WineChangeLog.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

namespace orv::wine {

// A registry editor file (version 5, UTF-16LE with a byte-order mark, CR LF)
// that makes changes in their order; values are written as hex(N) so that
// every type and byte travels exactly, names with every UTF-16 unit as it
// is and line breaks in value names escaped ("\n", "\r"), as the import
// reads them.
QByteArray wineImportScript(const std::vector<WineChange>& changes);

// What in the changes Wine's "reg import" cannot make exactly (found by
// trying it with Wine 8): a line break in a key name, which no key line can
// hold; and text data (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ) that does not
// end in a NUL character, to which the import adds one (of odd length, it
// makes something else of it, or fails). Empty when it can make them all.
QString wineImportProblem(const std::vector<WineChange>& changes);

}  // namespace orv::wine
