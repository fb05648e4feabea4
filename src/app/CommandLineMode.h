#pragma once
// What the program does with its arguments, apart from starting the windows.

#include <QByteArray>
#include <QStringList>

namespace orv::app {

inline constexpr const char* kUsage = "usage: orvintale-uninstaller [--list]\n";

enum class RunMode { Windows, List, Usage };

// No argument: the windows. Exactly "--list": the list. Anything else: usage.
RunMode runModeFor(const QStringList& arguments);

// The --list output: one "<key>|||<DisplayName>\n" line per row of the main
// list, in the list's order, UTF-8.
QByteArray listOutput();

// The message for a registry store that cannot be opened (error from
// registryError()).
QString storeErrorText(const QString& error);

}  // namespace orv::app
