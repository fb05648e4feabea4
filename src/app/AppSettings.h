#pragma once
// The program's settings (there is no configuration file): the maker's texts,
// the fixed registry places of start-up, and the version from CMake.

#include "MakerSettings.h"
#include "MessageBox.h"
#include "OrvVersion.h"

#include <QString>

namespace orv::app {

inline const QString& kAppTitle = orv::platform::kApplicationTitle;  // "Orvintale Uninstaller"

// The maker: author, company, support e-mail and web site addresses (shared
// with the report banners).
inline const QString& kMakerAuthor = orv::platform::kMakerAuthor;
inline const QString& kMakerName = orv::platform::kMakerName;
inline const QString& kMakerEmail = orv::platform::kMakerEmail;
inline const QString& kMakerWebSite = orv::platform::kMakerWebSite;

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
