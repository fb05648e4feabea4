/*
 * Reads the key of the item currently selected in the host list.
 */
#include "MainWindowHost.h"

#include "ListView.h"

namespace orv::platform {

QString MainWindowHost::selectedKey()
{
    return hostList().SelectedItem().Key();
}

}  // namespace orv::platform
