#pragma once
// A fresh, empty home for the lifetime of the object: HOME, the XDG data and
// config folders and the program's folder all point below one temporary
// folder ("data", "config", "program"), so the desktop folder is
// "<home>/Desktop".

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace orv::test {

class TempHome {
public:
    TempHome()
    {
        qputenv("HOME", QFile::encodeName(dir_.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.filePath("data")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.filePath("config")));
        qputenv("ORVINTALE_HOME", QFile::encodeName(dir_.filePath("program")));
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    bool ok() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

}  // namespace orv::test
