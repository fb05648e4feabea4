/*
 * Names each leftover kind for display and output, and narrows the items a user chose to those
 * whose companion items were chosen too, keeping the chosen order.
 */
#include "leftovers/LeftoverItem.h"

#include <QSet>

#include <algorithm>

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
    case LeftoverKind::MenuFile: return QStringLiteral("menu file");
    case LeftoverKind::MenuFolder: return QStringLiteral("menu folder");
    case LeftoverKind::MenuDirectory: return QStringLiteral("menu directory");
    }
    // Only reached for a value that is none of the enumerators, which gets an empty name.
    return {};
}

LeftoverItems movable(const LeftoverItems& chosen)
{
    // This set holds every chosen path, kept or not, so one pass decides each item. An item with
    // an empty goesWith always stays, and an icon with goesWith [a.desktop, b.desktop] stays only
    // if both were chosen.
    QSet<QString> going;
    for (const LeftoverItem& item : chosen)
        going.insert(item.path);
    LeftoverItems out;
    for (const LeftoverItem& item : chosen)
        if (std::all_of(item.goesWith.cbegin(), item.goesWith.cend(),
                        [&](const QString& path) { return going.contains(path); }))
            out.append(item);
    return out;
}

}  // namespace orv::leftovers
