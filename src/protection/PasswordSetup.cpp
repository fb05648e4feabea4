/*
 * Turns the set-up window's check box value and the two typed passwords into an outcome, then into
 * the text and icon of its message box. apply tests equality before length, so a short pair that
 * also differs reports Mismatch. Only after both checks pass does it write through the protection
 * store. Any check value other than 1 takes the off path. In messageFor, NotSaved breaks out of
 * the switch and reaches the final return.
 */
#include "protection/PasswordSetup.h"

#include "protection/ProtectionStore.h"

namespace orv::protection {
namespace {

// Characters (code points), not UTF-16 units: one beyond U+FFFF counts once.
qsizetype characterCount(QStringView text)
{
    // Each pass counts one character. A high surrogate followed by a low one moves i one extra
    // step. Example: "a" followed by U+1F600 is three UTF-16 units and counts 2. A lone surrogate
    // counts as one character.
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++count)
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    return count;
}

}  // namespace

int PasswordSetup::initialValue()
{
    return protectionFlag();
}

PasswordSetup::Outcome PasswordSetup::apply(int checkValue, const QString& first, const QString& second)
{
    // Only 1 means on. Every other value, 0 or not, switches protection off and is stored as the
    // flag exactly as given.
    if (checkValue == 1) {
        if (first != second)
            return Outcome::Mismatch;
        if (characterCount(first) < kMinimumLength)
            return Outcome::TooShort;
        return saveProtectionOn(first) ? Outcome::Applied : Outcome::NotSaved;
    }
    return saveProtectionOff(checkValue) ? Outcome::Removed : Outcome::NotSaved;
}

PasswordSetup::Message PasswordSetup::messageFor(Outcome outcome)
{
    using platform::MsgIcon;
    switch (outcome) {
    case Outcome::Mismatch:
        return {QStringLiteral("Invalid password combination... please try again..."), MsgIcon::Critical};
    case Outcome::TooShort:
        return {QStringLiteral("A valid password must be 6 characters long..."), MsgIcon::Critical};
    case Outcome::Applied:
        return {QStringLiteral("Administrator password successfully applied..."), MsgIcon::Information};
    case Outcome::Removed:
        return {QStringLiteral("Administrator password successfully removed..."), MsgIcon::Information};
    case Outcome::NotSaved:
        break;
    }
    return {QStringLiteral("The password protection could not be saved: the registry refused the change."),
            MsgIcon::Critical};
}

}  // namespace orv::protection
