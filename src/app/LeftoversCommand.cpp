/*
 * Runs the leftovers command on the program's backup folder and copies its output, errors and exit
 * status into a LeftoversRun.
 */
#include "app/LeftoversCommand.h"

#include "backups/BackupFolder.h"
#include "leftovers/RemovedLeftovers.h"

namespace orv::app {

LeftoversRun leftoversOutput(bool trash)
{
    const leftovers::CommandOutput output = leftovers::leftoversCommand(backups::BackupFolder::ofProgram().path(), trash);
    return {output.out, output.err, output.status};
}

}  // namespace orv::app
