/*
 * Builds the running user's folders from the home folder, the XDG data and config variables and
 * Qt's desktop location, passing each through PathMap::resolved.
 */
#include "leftovers/LeftoverPlaces.h"

#include "leftovers/PathMap.h"

#include <QDir>
#include <QStandardPaths>

namespace orv::leftovers {
namespace {

QString fromEnvironment(const char* name, const QString& fallback)
{
    // An unset variable reads as empty and falls back too, and so does XDG_DATA_HOME=data, which
    // gives home + "/.local/share".
    const QString value = qEnvironmentVariable(name);
    // Relative values are to be ignored, as the base directory rules say.
    return PathMap::resolved(value.startsWith(u'/') ? value : fallback);
}

}  // namespace

LeftoverPlaces LeftoverPlaces::ofUser()
{
    LeftoverPlaces places;
    places.home = PathMap::resolved(QDir::homePath());
    places.dataHome = fromEnvironment("XDG_DATA_HOME", places.home + QStringLiteral("/.local/share"));
    places.configHome = fromEnvironment("XDG_CONFIG_HOME", places.home + QStringLiteral("/.config"));
    places.desktop = PathMap::resolved(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    return places;
}

}  // namespace orv::leftovers
