#pragma once
// Listing the user's folders of launchers, menus and icons as the finders
// read them.

#include <QString>
#include <QStringList>

namespace orv::leftovers {

// folder/name, with one slash between.
QString joined(const QString& folder, const QString& name);
// The files of a folder matching a pattern, sorted, links left out; below
// it too when deep (linked folders are not followed).
QStringList filesIn(const QString& folder, const QString& pattern, bool deep);
// A desktop file's id below an applications folder
// ("wine-Programs-App-App.desktop" for wine/Programs/App/App.desktop).
QString desktopFileId(const QString& applications, const QString& file);

}  // namespace orv::leftovers
