/*
 * Gives the host interface its one non-virtual helper: the selected row's key.
 */
#include "product/MainWindowHost.h"

#include "ui/ListView.h"

namespace orv::product {

QString MainWindowHost::selectedKey()
{
    return hostList().SelectedItem().Key();
}

}  // namespace orv::product
