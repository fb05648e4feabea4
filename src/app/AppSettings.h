#pragma once
// The program's settings (there is no configuration file): the main window's
// caption, the fixed registry places of start-up, and the version from CMake.
// The title and the maker's texts, which other folders show too, are
// platform::kApplicationTitle and product/MakerSettings.h.

#include "app/OrvVersion.h"

#include <QString>

namespace orv::app {

// The main window's caption; not the program's version.
inline const QString kMainCaption = QStringLiteral("Orvintale Uninstaller Cleanup Deluxe v.3.0");

// Start-up's registry places.
inline const QString kProductSettingsKey =
    QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Brekmoss Software\\Orvintale Uninstaller");

// The program's file version: major.minor.revision in plain decimal, from
// CMake's project(VERSION); "3.0.53" for version 3.0.53.
inline QString programVersion()
{
    return QStringLiteral(ORV_VERSION_TEXT);
}

}  // namespace orv::app
