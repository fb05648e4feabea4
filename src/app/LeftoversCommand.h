#pragma once
// --leftovers: what programs removed earlier left behind, printed or moved
// to the trash (leftovers/RemovedLeftovers.h).

#include <QByteArray>

namespace orv::app {

// What --leftovers prints and its exit status, from the backup folder of the
// current registry; --leftovers --trash when trash is set.
struct LeftoversRun {
    QByteArray out;
    QByteArray err;
    int status = 0;
};
LeftoversRun leftoversOutput(bool trash);

}  // namespace orv::app
