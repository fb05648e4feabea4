#pragma once
// The order of a sorted list: the one sort key shared by the list view
// (src/ui) and by everything that must print rows in the list's
// order without a widget (the program's --list).

#include <QString>

namespace orv::ui {

// The key a row sorts by: its text with letter case folded. Rows order by
// their keys' UTF-16 code units; rows with equal keys keep the order in which
// they were added. Sorting computes each key once.
inline QString listSortKey(const QString& text)
{
    // Plain ASCII folds letter by letter; anything else goes to Qt's folding.
    QString key(text.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(key.data());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            return text.toCaseFolded();
        *out++ = (u >= u'A' && u <= u'Z') ? char16_t(u + (u'a' - u'A')) : u;
    }
    return key;
}

}  // namespace orv::ui
