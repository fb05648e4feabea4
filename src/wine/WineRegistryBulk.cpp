// The Wine prefix backend's calls that read or write many items at once.

#include "wine/WineNames.h"
#include "wine/WineRegistryBackend.h"

namespace orv::wine {

using namespace winekeys;

// The subkeys with several values each, in one call: a list's rows with
// their columns. Each value is found in its key's lines as getValue finds
// it; nothing is kept.
LONG WineRegistry::subKeysWithValues(platform::KeyRef key, std::span<const std::string_view> valueNames,
                                     const platform::SubKeyValuesVisitor& visit)
{
    std::lock_guard lock(mutex_);
    if (const LONG status = keys_.checkAlive(key); status != ERROR_SUCCESS)
        return status;
    std::vector<std::string> folds;
    folds.reserve(valueNames.size());
    for (const std::string_view name : valueNames)
        folds.push_back(winenames::fold(name));
    std::vector<WineHive::Value> found(valueNames.size());
    std::vector<std::string> data(valueNames.size());
    std::vector<platform::ValueRead> values(valueNames.size());
    // False when the visitor ends the call.
    auto visitEntry = [&](const std::string& name, const platform::KeyRef* entry) {
        for (std::size_t i = 0; i < folds.size(); ++i) {
            values[i] = platform::ValueRead{};
            if (entry && keys_.findValue(*entry, folds[i], &found[i])) {
                data[i] = apiData(found[i]);
                values[i] = platform::ValueRead{ERROR_SUCCESS, found[i].type, data[i]};
            }
        }
        return visit(name, values);
    };
    if (key.hive == kVirtual) {
        if (key.id == kUninstallKey) {
            for (const WineUninstallView::Entry& entry : keys_.uninstallEntries())
                if (!visitEntry(entry.name, &entry.ref))
                    return ERROR_SUCCESS;
        } else {
            for (const std::string& name : keys_.virtualChildren(key)) {
                platform::KeyRef entry;
                const bool opened = keys_.step(key, winenames::fold(name), entry, true) == ERROR_SUCCESS;
                if (opened && !visitEntry(name, &entry))
                    return ERROR_SUCCESS;
            }
        }
        return ERROR_SUCCESS;
    }
    WineHive& h = files_.hive(key.hive);
    const std::vector<WineHive::Id> children = h.children(key.id);
    for (WineHive::Id child : children) {
        platform::KeyRef entry;
        const bool followed = keys_.followLink({key.hive, child}, entry) == ERROR_SUCCESS;
        if (!visitEntry(h.name(child), followed ? &entry : nullptr))
            return ERROR_SUCCESS;
    }
    return ERROR_SUCCESS;
}

// Several values of a key as one change of the file.
LONG WineRegistry::setValues(platform::KeyRef key, std::span<const platform::ValueWrite> values, std::size_t& failed)
{
    std::lock_guard lock(mutex_);
    const bool own = !transaction_;
    if (own) {
        if (const LONG status = beginTransaction(); status != ERROR_SUCCESS) {
            failed = 0;
            return status;
        }
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (const LONG status = setValue(key, values[i].name, values[i].type, values[i].data);
            status != ERROR_SUCCESS) {
            failed = i;
            if (own)
                rollbackTransaction();
            return status;
        }
    }
    if (own) {
        if (const LONG status = commitTransaction(); status != ERROR_SUCCESS) {
            failed = 0;
            return status;
        }
    }
    return ERROR_SUCCESS;
}

}  // namespace orv::wine
