/*
 * Maps the phase to the parts shown and makes the one-way move from confirmation to clean-up.
 */
#include "entries/UninstallPhases.h"

namespace orv::entries {

UninstallPhases::Shown UninstallPhases::shown() const
{
    Shown s;
    s.picture = true;
    s.cancelButton = true;
    const bool confirming = phase_ == Phase::Confirmation;
    s.question = confirming;
    s.displayName = confirming;
    s.uninstallButton = confirming;
    s.instruction = !confirming;
    s.clearButton = !confirming;
    return s;
}

bool UninstallPhases::uninstall(const std::function<bool()>& launch)
{
    // launch is not called outside confirmation; a false result from it leaves the phase
    // unchanged.
    if (phase_ != Phase::Confirmation || !launch())
        return false;
    phase_ = Phase::CleanUp;
    return true;
}

}  // namespace orv::entries
