/*
 * Fills the fake main window's list from the HKLM uninstall key and selects rows by key; the
 * constructor builds the list, fills it once, then zeroes the refresh count.
 */
#include "support/FakeMainHost.h"

#include "support/RegistryFixtures.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QVBoxLayout>

namespace orv::test {

FakeMainHost::FakeMainHost() : list(new ui::ListView(this)), keyPath(kUninstall + u'\\')
{
    setObjectName(QStringLiteral("frmmain"));
    resize(600, 400);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list);
    list->setObjectName(QStringLiteral("lstview"));
    New_Refresh();
    // Zeroed so a test counts only the refreshes its own steps cause, not the constructor's first
    // fill.
    refreshes = 0;
}

void FakeMainHost::New_Refresh()
{
    ++refreshes;
    list->ListItems().Clear();
    // keyPath ends in a backslash, so it is dropped before joining subkey names with one.
    const QString key = keyPath.endsWith(u'\\') ? keyPath.chopped(1) : keyPath;
    for (const QString& name : subKeyNames(HKEY_LOCAL_MACHINE, key)) {
        const std::optional<QString> display = readString(HKEY_LOCAL_MACHINE, key + u'\\' + name, "DisplayName");
        // Subkeys without a DisplayName, or with an empty one, get no row.
        if (display && !display->isEmpty())
            list->ListItems().Add(name, *display);
    }
    list->Refresh();
}

bool FakeMainHost::select(const QString& key)
{
    // List items are numbered from 1; the view's model rows from 0, hence Index() - 1 below.
    for (int i = 1; i <= list->ListItems().Count(); ++i) {
        const ui::ListItem item = list->ListItems()(i);
        // Matched case-insensitively, as registry key names are.
        if (item.Key().compare(key, Qt::CaseInsensitive) == 0) {
            QAbstractItemView* view = list->itemView();
            view->selectionModel()->setCurrentIndex(view->model()->index(item.Index() - 1, 0),
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            return true;
        }
    }
    return false;
}

}  // namespace orv::test
