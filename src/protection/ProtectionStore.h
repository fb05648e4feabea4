#pragma once
// Where the password protection lives and how it is read and written: the
// protection flag and the stored password under
// "HKEY_CURRENT_USER\Control Panel\Desktop", through the program's registry
// routines. The password is stored as an Argon2id hash; a value in the old
// enciphered form is still accepted and is replaced by a hash at the next
// save.

#include "protection/ProtectionFlag.h"

#include <QString>

namespace orv::protection {

// The stored password, REG_SZ, as written when set...
inline const QString kPasswordValue = QStringLiteral("redzx yiw Zzigqgper");
// ...and as spelled when the set-up clears it (names compare without case).
inline const QString kPasswordValueWhenCleared = QStringLiteral("Redzx yiw Zzigqgper");

// The key of the old enciphered form: $ORVINTALE_PASSWORD_CIPHER_KEY when
// set and not empty, else "Palimbrot Saxophonies".
QString passwordCipherKey();

// The stored password value as read (a hash, an enciphered text, or empty
// when missing or blank).
QString storedPassword();

// Whether typed is the stored password: verified against the hash, or, for
// a value in the old form, compared exactly with its deciphered text.
bool storedPasswordMatches(const QString& typed);

// Switches protection on with password: the key is created when missing,
// the hash written, then the flag 1. False when the hash could not be made
// or the registry did not keep what was written; the flag is then not set
// by this call.
bool saveProtectionOn(const QString& password);

// Switches protection off: the flag takes flagValue (0 from an unchecked
// box), then, once it reads back so, the password empty text. False when the
// registry did not keep either; a flag that was not kept leaves the password.
bool saveProtectionOff(int flagValue);

}  // namespace orv::protection
