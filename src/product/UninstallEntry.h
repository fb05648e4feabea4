#pragma once
// One registered program as the windows show it, and the texts they share:
// where the registrations live and what stands for a value that is missing.

#include <QString>
#include <QStringList>

namespace orv::product {

// "SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\" under
// HKEY_LOCAL_MACHINE, with its trailing backslash.
inline const QString kUninstallKeyPath = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\");

// Shown in place of an empty or missing value.
inline const QString kNotAvailable = QStringLiteral("(Not available)");

// text, or kNotAvailable when it is empty.
QString orNotAvailable(const QString& text);

// A registration: its row key and seven values.
struct UninstallEntry {
    // The row key (product/EntryKey.h): the subkey name for an entry of the
    // machine's own uninstall key, the whole key path for one of another
    // view. Also the list row's key and its "Registry Name" column.
    QString RegistryName;
    QString DisplayName;
    QString UninstallString;
    QString Publisher;
    QString DisplayVersion;
    QString HelpLink;
    QString URLInfoAbout;
    QString Contact;

    // The texts of the list's sub-items 1 to 7 in column order, each
    // "(Not available)" when empty.
    QStringList subItems() const;
    // The eight texts of the details window, top to bottom (the key, then
    // the seven values), each "(Not available)" when empty.
    QStringList shownFields() const;
};

}  // namespace orv::product
