/*
 * Turns MenuItem tables into Qt actions, recursing through addMenuItems for submenus, so a bar's
 * menus and their nested menus share one path.
 */
#include "app/MenuBuilder.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace orv::app {
namespace {

// Adds one item to a menu or the bar (both QWidget action holders).
template <typename Holder>
void addItem(Holder* holder, const MenuItem& item, const CommandRunner& run)
{
    // Tested before isMenu, so a "-" entry is always a separator even if it has items.
    if (item.isSeparator()) {
        holder->addSeparator();
        return;
    }
    if (item.isMenu()) {
        QMenu* sub = holder->addMenu(item.caption);
        sub->setObjectName(item.name);
        // The name is set on both the QMenu and its action, so a lookup by object name finds
        // either.
        sub->menuAction()->setObjectName(item.name);
        addMenuItems(sub, item.items, run);
        return;
    }
    QAction* action = holder->addAction(item.caption);
    action->setObjectName(item.name);
    const Command command = item.command;
    const Errors errors = item.errors;
    // run is captured by value and holder is the context object, so the connection ends with the
    // holder.
    QObject::connect(action, &QAction::triggered, holder, [run, command, errors] { run(command, errors); });
}

}  // namespace

void addMenuItems(QMenu* menu, const QList<MenuItem>& items, const CommandRunner& run)
{
    for (const MenuItem& item : items)
        addItem(menu, item, run);
}

void addMenuBarItems(QMenuBar* bar, const QList<MenuItem>& items, const CommandRunner& run)
{
    for (const MenuItem& item : items)
        addItem(bar, item, run);
}

}  // namespace orv::app
