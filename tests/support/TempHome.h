#pragma once
// A fresh, empty home for the lifetime of the object: HOME, the XDG data and
// config folders and the program's folder all point below one temporary
// folder ("data", "config", "program"), so the desktop folder is
// "<home>/Desktop". The variables are put back as they were afterwards.

#include "support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace orv::test {

class TempHome {
public:
    TempHome() = default;
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    bool ok() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    ScopedEnv home_{"HOME", QFile::encodeName(dir_.path())};
    ScopedEnv data_{"XDG_DATA_HOME", QFile::encodeName(dir_.filePath("data"))};
    ScopedEnv config_{"XDG_CONFIG_HOME", QFile::encodeName(dir_.filePath("config"))};
    ScopedEnv program_{"ORVINTALE_HOME", QFile::encodeName(dir_.filePath("program"))};
};

}  // namespace orv::test
