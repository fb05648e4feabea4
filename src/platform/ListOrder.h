#pragma once
// The order of a sorted list: the one comparison shared by the list view
// (src/platform/ui) and by everything that must print rows in the list's
// order without a widget (the program's --list).

#include <QString>

namespace orv::platform {

// Compares two row texts ignoring letter case (Unicode case folding, then
// UTF-16 code units): < 0, 0 or > 0. Rows that compare equal keep the order
// in which they were added.
inline int compareListText(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

}  // namespace orv::platform
