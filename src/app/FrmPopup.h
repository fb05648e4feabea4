#pragma once
// FrmPopup: a form that is never shown. It holds the two right-click menus:
// Menu over the main list and Menu2 over the backup manager's tree. The main
// window creates it the first time one of its menus is needed and it goes
// with the main window.

#include "app/MainCommands.h"

#include <QWidget>

#include <functional>

class QMenu;

namespace orv::app {

class FrmPopup : public QWidget {
    Q_OBJECT
public:
    // run is called with the command of the item the user chooses.
    FrmPopup(std::function<void(Command, Errors)> run, QWidget* parent);

    QMenu* Menu = nullptr;
    QMenu* Menu2 = nullptr;
};

}  // namespace orv::app
