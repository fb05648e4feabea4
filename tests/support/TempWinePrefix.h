#pragma once
// A Wine prefix in a temporary folder: its registry files written from the
// texts given (in Wine's own format), and optionally made the current
// registry for the lifetime of the object.

#include "regapi/CurrentRegistry.h"
#include "support/Files.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace orv::test {

// The header Wine writes on each of its registry files.
inline QByteArray wineHeader(const char* relativeTo, const char* arch = "win64")
{
    return QByteArray("WINE REGISTRY Version 2\n;; All keys relative to ") + relativeTo + "\n\n#arch=" + arch + "\n";
}

inline const QByteArray kMachineHeader = wineHeader("REGISTRY\\\\Machine");
inline const QByteArray kUserHeader = wineHeader("REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000");
inline const QByteArray kDefaultUserHeader = wineHeader("REGISTRY\\\\User\\\\.Default");

class TempWinePrefix {
public:
    // The blocks follow the files' headers.
    explicit TempWinePrefix(const QByteArray& machineBlocks = {}, const QByteArray& userBlocks = {},
                            bool makeCurrent = true)
    {
        ok_ = dir_.isValid() && writeFile(machinePath(), kMachineHeader + machineBlocks) &&
              writeFile(userPath(), kUserHeader + userBlocks) &&
              writeFile(dir_.filePath("userdef.reg"), kDefaultUserHeader);
        if (ok_ && makeCurrent) {
            QString error;
            ok_ = regapi::useWinePrefix(dir_.path(), &error);
            current_ = ok_;
            if (!ok_)
                qWarning("cannot open the temporary prefix: %s", qPrintable(error));
        }
    }
    ~TempWinePrefix()
    {
        if (current_)
            regapi::setRegistry(nullptr);
    }
    TempWinePrefix(const TempWinePrefix&) = delete;
    TempWinePrefix& operator=(const TempWinePrefix&) = delete;

    bool ok() const { return ok_; }
    QString folder() const { return dir_.path(); }
    QString machinePath() const { return dir_.filePath("system.reg"); }
    QString userPath() const { return dir_.filePath("user.reg"); }
    QByteArray machineText() const { return readFile(machinePath()); }
    QByteArray userText() const { return readFile(userPath()); }

private:
    QTemporaryDir dir_;
    bool ok_ = false;
    bool current_ = false;
};

}  // namespace orv::test
