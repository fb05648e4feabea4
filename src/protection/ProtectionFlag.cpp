/*
 * Reads the protection flag from the registry, giving 0 unless an integer is stored.
 */
#include "protection/ProtectionFlag.h"

#include "registry/modRegistry1.h"

#include <QVariant>

namespace orv::protection {

int protectionFlag()
{
    const QVariant flag = modRegistry1::GetValue(kDesktopKey, kProtectionFlag);
    return flag.typeId() == QMetaType::Int ? flag.toInt() : 0;
}

}  // namespace orv::protection
