#pragma once
// The user's folders where a program's launchers, menus and icons live.

#include <QString>

namespace orv::leftovers {

struct LeftoverPlaces {
    QString home;        // the home folder
    QString dataHome;    // $XDG_DATA_HOME: applications/, icons/, Trash/
    QString configHome;  // $XDG_CONFIG_HOME: menus/applications-merged/
    QString desktop;     // the XDG desktop folder

    // The running user's, from the environment (defaults as the XDG base
    // directory rules give them), each resolved where it exists.
    static LeftoverPlaces ofUser();
};

}  // namespace orv::leftovers
