/*
 * Replays a logged registry change on a hive that was read anew, and tells the user when a
 * prefix's registry was left unchanged. It also starts a change log: begin notes which hive files
 * may be replaced and why the others may not, and refuse reports that reason once per change.
 */
#include "wine/WineChangeLog.h"

#include "platform/MessageBox.h"
#include "wine/WineNames.h"

#include <QDir>

#include <algorithm>

namespace orv::wine {

void replayChange(WineHive& h, const WineChange& change)
{
    const WineHive::Id existing = h.findPath(change.path);
    switch (change.kind) {
    case WineChange::CreateKey: h.addPath(change.path); break;
    case WineChange::DeleteTree:
        // The root key itself is never removed.
        if (existing && existing != WineHive::kRoot)
            h.removeTree(existing);
        break;
    case WineChange::ClearKey:
        if (existing)
            h.clearKey(existing);
        break;
    // SetValue creates any missing keys on the path first, as CreateKey does.
    case WineChange::SetValue: h.putValue(h.addPath(change.path), change.value); break;
    case WineChange::DeleteValue:
        if (existing)
            h.removeValue(existing, winenames::fold(change.value.name));
        break;
    }
}

void sayNotChanged(const QString& prefix, const QString& reason)
{
    platform::MsgBox(QStringLiteral("The registry of the Wine prefix \"%1\" was not changed: %2")
                         .arg(QDir::toNativeSeparators(prefix), reason),
                     platform::MsgButtons::Ok, platform::MsgIcon::Exclamation);
}

void WineChangeLog::begin(const WineHives& hives)
{
    for (int index = 0; index < winekeys::kHiveCount; ++index) {
        unwritable_[index] = hives[std::size_t(index)] ? hives[std::size_t(index)]->unwritable() : QString();
        writable_[index] = hives[std::size_t(index)] && unwritable_[index].isEmpty();
    }
    // Reset so that the first refusal in this change shows its message.
    refusalShown_ = false;
    changes_.clear();
}

LONG WineChangeLog::refuse(int index)
{
    // Later refusals, and indexes outside the hive range, return the error without a message.
    if (!refusalShown_ && index >= 0 && index < winekeys::kHiveCount) {
        refusalShown_ = true;
        sayNotChanged(prefix_, unwritable_[index] + u'.');
    }
    return ERROR_ACCESS_DENIED;
}

}  // namespace orv::wine
