#pragma once
// The texts of a list's rows in display order.

#include "ui/ListView.h"

#include <QStringList>

namespace orv::test {

inline QStringList rowTexts(const ui::ListView& list)
{
    QStringList texts;
    for (int i = 1; i <= list.ListItems().Count(); ++i)
        texts << list.ListItems()(i).Text();
    return texts;
}

}  // namespace orv::test
