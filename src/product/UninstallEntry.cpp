/*
 * Turns a registration's values into the texts the windows show, putting "(Not available)" in
 * place of each empty one.
 */
#include "product/UninstallEntry.h"

namespace orv::product {

QString orNotAvailable(const QString& text)
{
    return text.isEmpty() ? kNotAvailable : text;
}

QStringList UninstallEntry::subItems() const
{
    // DisplayName is not among the sub-items; it appears only in shownFields.
    return {orNotAvailable(UninstallString), orNotAvailable(RegistryName), orNotAvailable(Publisher),
            orNotAvailable(DisplayVersion),  orNotAvailable(HelpLink),     orNotAvailable(URLInfoAbout),
            orNotAvailable(Contact)};
}

QStringList UninstallEntry::shownFields() const
{
    return {orNotAvailable(RegistryName),   orNotAvailable(DisplayName), orNotAvailable(UninstallString),
            orNotAvailable(Publisher),      orNotAvailable(DisplayVersion), orNotAvailable(HelpLink),
            orNotAvailable(URLInfoAbout),   orNotAvailable(Contact)};
}

}  // namespace orv::product
