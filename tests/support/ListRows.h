#pragma once
// The texts of a list's rows in display order; selecting a row by its key.

#include "ui/ListView.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QStringList>

namespace orv::test {

inline QStringList rowTexts(const ui::ListView& list)
{
    QStringList texts;
    for (int i = 1; i <= list.ListItems().Count(); ++i)
        texts << list.ListItems()(i).Text();
    return texts;
}

// Makes the row whose key is key the list's current and only selected row,
// as a click on it does; false when no row has that key.
inline bool selectRow(ui::ListView& list, const QString& key)
{
    for (int i = 1; i <= list.ListItems().Count(); ++i) {
        if (list.ListItems()(i).Key() == key) {
            QAbstractItemView* view = list.itemView();
            view->selectionModel()->setCurrentIndex(view->model()->index(i - 1, 0),
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            return true;
        }
    }
    return false;
}

}  // namespace orv::test
