#pragma once
// A fresh, empty registry store in a temporary folder, made current for the
// lifetime of the object.

#include "regapi/CurrentRegistry.h"

#include <QTemporaryDir>
#include <QTest>

namespace orv::test {

class TempRegistry {
public:
    TempRegistry()
    {
        QString error;
        ok_ = dir_.isValid() && regapi::useRegistryFolder(dir_.path(), &error);
        if (!ok_)
            qWarning("cannot open a temporary registry: %s", qPrintable(error));
    }
    ~TempRegistry() { regapi::setRegistry(nullptr); }
    bool ok() const { return ok_; }
    QString folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    bool ok_ = false;
};

}  // namespace orv::test
