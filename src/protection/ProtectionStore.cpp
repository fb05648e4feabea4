#include "protection/ProtectionStore.h"

#include "protection/clsEncryption.h"
#include "protection/PasswordHash.h"
#include "registry/modRegistry1.h"

#include <QVariant>

namespace orv::protection {
namespace {

// The split form of the desktop key for GetValueOrDefault.
const QString kControlPanel = QStringLiteral("Control Panel");
const QString kDesktop = QStringLiteral("Desktop");

QString readPassword(const QString& valueName)
{
    return modRegistry1::GetValueOrDefault(QString(), kDesktop, valueName, QString(), HKEY_CURRENT_USER, kControlPanel,
                                           false)
        .toString();
}

bool flagIs(int expected)
{
    const QVariant flag = modRegistry1::GetValue(kDesktopKey, kProtectionFlag);
    return flag.typeId() == QMetaType::Int && flag.toInt() == expected;
}

}  // namespace

QString passwordCipherKey()
{
    const QString fromEnv = qEnvironmentVariable("ORVINTALE_PASSWORD_CIPHER_KEY");
    return fromEnv.isEmpty() ? QStringLiteral("Palimbrot Saxophonies") : fromEnv;
}

QString storedPassword()
{
    return readPassword(kPasswordValue);
}

bool storedPasswordMatches(const QString& typed)
{
    const QString stored = storedPassword();
    if (isPasswordHash(stored))
        return verifyPasswordHash(typed, stored);
    const QString deciphered = clsEncryption().Cryption(stored, passwordCipherKey(), false);
    return sameSecret(typed, deciphered);
}

bool saveProtectionOn(const QString& password)
{
    const QString hash = hashPassword(password);
    if (hash.isEmpty())
        return false;
    modRegistry1::CreateKey(kDesktopKey);
    // The password first: a flag that is on never guards an old password
    // because the new one failed to be written.
    modRegistry1::SetStringValue(kDesktopKey, kPasswordValue, hash);
    if (storedPassword() != hash)
        return false;
    modRegistry1::SetDWordValue(kDesktopKey, kProtectionFlag, 1);
    return flagIs(1);
}

bool saveProtectionOff(int flagValue)
{
    modRegistry1::CreateKey(kDesktopKey);
    modRegistry1::SetDWordValue(kDesktopKey, kProtectionFlag, flagValue);
    // The password only once the flag is known to be off: an empty password
    // behind a flag that stayed on would let anyone through the gate.
    if (!flagIs(flagValue))
        return false;
    modRegistry1::SetStringValue(kDesktopKey, kPasswordValueWhenCleared, QString());
    return readPassword(kPasswordValueWhenCleared).isEmpty();
}

}  // namespace orv::protection
