#pragma once
// The rules of the password set-up window, without widgets: what the
// protection check box starts with, and what "&OK" does with the box's
// value and the two typed passwords (checks, registry writes, message).

#include "platform/MessageBox.h"

#include <QString>

namespace orv::protection {

class PasswordSetup {
public:
    enum class Outcome {
        Mismatch,  // the two texts differ: nothing written
        TooShort,  // fewer than 6 characters: nothing written
        Applied,   // protection on with the new password
        Removed,   // protection off, password emptied
        NotSaved,  // the registry did not keep the change
    };

    static constexpr int kMinimumLength = 6;

    // The check box's value at load: the stored flag, 0 when missing.
    static int initialValue();

    // "&OK": with checkValue 1 the texts must be equal (tested first) and at
    // least 6 characters (code points) long, then the password is stored; any
    // other value switches protection off and stores that value as the flag.
    static Outcome apply(int checkValue, const QString& first, const QString& second);

    struct Message {
        QString text;
        platform::MsgIcon icon;
    };
    static Message messageFor(Outcome outcome);

    // Whether the window closes after this outcome.
    static bool closesWindow(Outcome outcome) { return outcome == Outcome::Applied || outcome == Outcome::Removed; }
};

}  // namespace orv::protection
