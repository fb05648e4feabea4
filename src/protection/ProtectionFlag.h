#pragma once
// The protection flag alone: what start-up and the console modes read
// before anything else, with Qt Core only (the rest of the protection, with
// its windows, is ProtectionStore.h).

#include <QString>

namespace orv::protection {

inline const QString kDesktopKey = QStringLiteral("HKEY_CURRENT_USER\\Control Panel\\Desktop");
// The protection flag: REG_DWORD, 1 on, 0 off, missing off.
inline const QString kProtectionFlag = QStringLiteral("Orvintale Uninstaller");

// The flag as the check box shows it: the number stored, or 0 when the
// value is missing or unreadable.
int protectionFlag();

}  // namespace orv::protection
