/*
 * Counts wrong passwords checked against the stored one; a correct password does not reset the
 * count.
 */
#include "protection/LoginGate.h"

#include "protection/ProtectionStore.h"

namespace orv::protection {

LoginGate::Result LoginGate::attempt(const QString& typed)
{
    if (storedPasswordMatches(typed))
        return Result::Accepted;
    ++failed_;
    // The third wrong attempt gives LockedOut (3 >= 3), and so does every attempt after it.
    return failed_ >= kAttempts ? Result::LockedOut : Result::Wrong;
}

QString LoginGate::wrongPasswordText()
{
    return QStringLiteral("Invalid administrator password... please try again...");
}

QString LoginGate::lockedOutText()
{
    return QStringLiteral("You already try login 3 times!please contact your administrator.");
}

}  // namespace orv::protection
