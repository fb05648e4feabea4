#pragma once
// Builds menus and menu bars from the command tables of MainCommands.h.

#include "app/MainCommands.h"

#include <functional>

class QMenu;
class QMenuBar;

namespace orv::app {

using CommandRunner = std::function<void(Command, Errors)>;

// Adds items to menu: actions, separators and submenus; each action runs
// its command through run when triggered.
void addMenuItems(QMenu* menu, const QList<MenuItem>& items, const CommandRunner& run);

// Adds items to bar: entries with items become menus, the others commands
// on the bar itself.
void addMenuBarItems(QMenuBar* bar, const QList<MenuItem>& items, const CommandRunner& run);

}  // namespace orv::app
