/*
 * Makes edits to a prefix's registry in the in-memory hives and logs each one as a WineChange.
 * Each edit finds its real key through the resolver, and virtual keys other than the uninstall key
 * are refused. It then asks the log whether that hive may be written, returning the log's refusal
 * when it may not. Only after that does it change the hive and record the change. record marks the
 * files changed as well as logging, so every successful edit passes through it.
 */
#include "wine/WineKeyEditor.h"

#include "wine/WineChangeLog.h"
#include "wine/WineKeyResolver.h"
#include "wine/WineNames.h"
#include "wine/WinePrefixFiles.h"

#include <algorithm>

namespace orv::wine {

using namespace winekeys;
using platform::KeyRef;

void WineKeyEditor::record(WineChange change)
{
    files_.changed();
    log_.log(std::move(change));
}

WineHive::Id WineKeyEditor::ensurePlain(int index, std::string_view path)
{
    // A CreateKey for the whole path is logged whatever addPath found already there.
    const WineHive::Id id = files_.hive(index).addPath(path);
    record(WineChange{WineChange::CreateKey, index, std::string(path), {}});
    return id;
}

LONG WineKeyEditor::create(KeyRef base, const std::vector<std::string>& levels, KeyRef& out, bool& created)
{
    KeyRef current = base;
    for (const std::string& level : levels) {
        const std::string fold = winenames::fold(level);
        KeyRef next;
        // Levels that already exist are followed without any change, so creation starts at the
        // first missing level and goes on for every level after it.
        if (keys_.step(current, fold, next, true) == ERROR_SUCCESS) {
            current = next;
            continue;
        }
        if (current.hive == kVirtual) {
            // Below a virtual key, only the uninstall key can take a child. The new entry goes
            // under the machine hive's plain uninstall path, which is created first when missing.
            if (current.id != kUninstallKey)
                return ERROR_ACCESS_DENIED;  // no new hives below HKEY_USERS
            if (!log_.writable(kMachine))
                return log_.refuse(kMachine);
            // A new entry goes to the prefix's own (64-bit) view.
            const WineHive::Id uninstall = keys_.plainKey(kMachine, kUninstallPath);
            current = {kMachine, uninstall ? uninstall : ensurePlain(kMachine, kUninstallPath)};
        }
        WineHive& h = files_.hive(current.hive);
        if (!log_.writable(current.hive))
            return log_.refuse(current.hive);
        // The path logged comes from keyPath, so the change names the key in full. If a later
        // level is refused, the levels created before it stay in the hive and in the log, and out
        // is left unset.
        current = {current.hive, h.addChild(current.id, level)};
        created = true;
        record(WineChange{WineChange::CreateKey, current.hive, h.keyPath(current.id), {}});
    }
    out = current;
    return ERROR_SUCCESS;
}

LONG WineKeyEditor::remove(KeyRef target, bool wholeTree, bool clearOnly)
{
    if (target.hive == kVirtual) {
        if (target.id != kUninstallKey)
            return ERROR_ACCESS_DENIED;
        const std::vector<KeyRef> sources = keys_.uninstallSources();
        bool anyChild = false;
        // The uninstall key's sources are all tested for subkeys, and all must be writable before
        // any of them is touched, so a refusal changes nothing.
        for (KeyRef source : sources)
            anyChild = anyChild || !files_.hive(source.hive).children(source.id).empty();
        if (!wholeTree && anyChild)
            return ERROR_ACCESS_DENIED;
        for (KeyRef source : sources) {
            if (!log_.writable(source.hive))
                return log_.refuse(source.hive);
        }
        for (KeyRef source : sources) {
            if (clearOnly && source.hive == kMachine && source.id == keys_.plainKey(kMachine, kUninstallPath)) {
                clearReal(source);
            } else if (clearOnly) {
                const std::vector<WineHive::Id> children = files_.hive(source.hive).children(source.id);
                for (WineHive::Id child : children)
                    removeReal({source.hive, child});
            } else {
                removeReal(source);
            }
        }
        return ERROR_SUCCESS;
    }
    WineHive& h = files_.hive(target.hive);
    if (!wholeTree && !h.children(target.id).empty())
        return ERROR_ACCESS_DENIED;
    if (!log_.writable(target.hive))
        return log_.refuse(target.hive);
    if (clearOnly)
        clearReal(target);
    else
        removeReal(target);
    return ERROR_SUCCESS;
}

void WineKeyEditor::removeReal(KeyRef key)
{
    WineHive& h = files_.hive(key.hive);
    // The path is logged first, while the key still stands in the hive.
    record(WineChange{WineChange::DeleteTree, key.hive, h.keyPath(key.id), {}});
    h.removeTree(key.id);
}

void WineKeyEditor::clearReal(KeyRef key)
{
    WineHive& h = files_.hive(key.hive);
    record(WineChange{WineChange::ClearKey, key.hive, h.keyPath(key.id), {}});
    h.clearKey(key.id);
}

LONG WineKeyEditor::setValue(KeyRef key, WineHive::Value value, std::string_view data)
{
    std::optional<KeyRef> holder = keys_.valueHolder(key);
    if (!holder && key.hive == kVirtual && key.id == kUninstallKey)
        holder = KeyRef{kMachine, ensurePlain(kMachine, kUninstallPath)};
    if (!holder)
        return ERROR_ACCESS_DENIED;
    if (!log_.writable(holder->hive))
        return log_.refuse(holder->hive);
    const std::string fold = winenames::fold(value.name);
    // Writing a value as it already is (or as it reads: text of odd
    // length) changes nothing, and rewrites no file (Wine leaves such a
    // key untouched too).
    WineHive::Value current;
    if (keys_.findValue(*holder, fold, &current) && current.type == value.type &&
        (current.raw == value.raw || apiData(current) == data))
        return ERROR_SUCCESS;
    WineHive& h = files_.hive(holder->hive);
    // The name given back by putValue replaces the caller's name, so the log carries the spelling
    // the hive keeps.
    value.name = h.putValue(holder->id, value).name;  // a rewritten value keeps its name
    record(WineChange{WineChange::SetValue, holder->hive, h.keyPath(holder->id), value});
    return ERROR_SUCCESS;
}

LONG WineKeyEditor::deleteValue(KeyRef key, const std::string& fold)
{
    const std::optional<KeyRef> holder = keys_.valueHolder(key);
    // The value's presence is tested before writability, so deleting a missing value from a
    // read-only hive reports ERROR_FILE_NOT_FOUND, not a refusal.
    if (!holder || !keys_.findValue(*holder, fold))
        return ERROR_FILE_NOT_FOUND;
    if (!log_.writable(holder->hive))
        return log_.refuse(holder->hive);
    WineHive& h = files_.hive(holder->hive);
    std::optional<std::string> removed = h.removeValue(holder->id, fold);
    if (!removed)
        return ERROR_FILE_NOT_FOUND;
    record(WineChange{WineChange::DeleteValue, holder->hive, h.keyPath(holder->id),
                      WineHive::Value{std::move(*removed), REG_NONE, {}}});
    return ERROR_SUCCESS;
}

}  // namespace orv::wine
