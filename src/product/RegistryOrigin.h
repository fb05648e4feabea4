#pragma once
// Which registry something was read from: the embedded store or the
// registry of one Wine prefix. An automatic backup records it in a comment
// line (registry editors skip comments), so that the leftovers of a program
// removed in an earlier run are looked for on the same registry only.

#include <QByteArray>
#include <QString>

namespace orv::product {

class RegistryOrigin {
public:
    RegistryOrigin() = default;  // the embedded store
    static RegistryOrigin embeddedStore() { return {}; }
    static RegistryOrigin winePrefix(const QString& prefix);
    // The registry the Reg* calls use now.
    static RegistryOrigin current();

    bool isWinePrefix() const { return !prefix_.isEmpty(); }
    // The prefix folder, absolute and with its links resolved where it
    // exists; empty for the embedded store.
    const QString& prefix() const { return prefix_; }

    // The comment line that records the origin in a registry file, without
    // its line end: "; Taken by Orvintale Uninstaller from the embedded
    // store" or "...from the Wine prefix file:///path" (the folder as a
    // file URL, so that no character of it can end the line).
    QString commentLine() const;
    // The origin recorded in a registry file's text; false when it records
    // none (a backup made by hand, or before origins were recorded).
    static bool fromFileText(const QString& text, RegistryOrigin& out);

    bool operator==(const RegistryOrigin&) const = default;

private:
    QString prefix_;
};

}  // namespace orv::product
