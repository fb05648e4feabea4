/*
 * Builds the hidden holder of the two right-click menus, filling Menu from listMenuItems and Menu2
 * from backupMenuItems, with each action handing its command and error mode to run.
 */
#include "app/FrmPopup.h"

#include "app/MenuBuilder.h"

#include <QMenu>

namespace orv::app {

FrmPopup::FrmPopup(std::function<void(Command, Errors)> run, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmPopup"));
    hide();
    Menu = new QMenu(this);
    Menu->setObjectName(QStringLiteral("Menu"));
    addMenuItems(Menu, listMenuItems(), run);
    Menu2 = new QMenu(this);
    Menu2->setObjectName(QStringLiteral("Menu2"));
    addMenuItems(Menu2, backupMenuItems(), run);
}

}  // namespace orv::app
