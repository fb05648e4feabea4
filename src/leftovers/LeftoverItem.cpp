#include "leftovers/LeftoverItem.h"

namespace orv::leftovers {

QString kindName(LeftoverKind kind)
{
    switch (kind) {
    case LeftoverKind::Folder: return QStringLiteral("folder");
    case LeftoverKind::MenuLauncher: return QStringLiteral("menu launcher");
    case LeftoverKind::DesktopLauncher: return QStringLiteral("desktop launcher");
    case LeftoverKind::Shortcut: return QStringLiteral("shortcut");
    case LeftoverKind::Icon: return QStringLiteral("icon");
    case LeftoverKind::FileType: return QStringLiteral("file type");
    }
    return {};
}

}  // namespace orv::leftovers
