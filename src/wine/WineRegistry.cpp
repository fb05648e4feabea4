// The registry backend over a Wine prefix's registry files: opening the
// prefix, and the registry calls on one key.

#include "wine/WineRegistry.h"

#include "platform/RegistryNames.h"
#include "platform/TextCodec.h"
#include "wine/WineNames.h"
#include "wine/WineRegFile.h"
#include "wine/WineRegistryBackend.h"

#include <QFileInfo>

#include <algorithm>

namespace orv::wine {

using namespace winekeys;

WineRegistry::WineRegistry(QString prefix) : server_(prefix), files_(prefix), log_(prefix) {}

// Files changed on disk are read again only here, and only when writer_ reports no write in
// progress. This keeps the hives a change is being made on from being replaced in the middle of
// that change.
LONG WineRegistry::root(HKEY predefined, platform::KeyRef& out)
{
    // mutex_ is a recursive mutex, so setValues can hold it while it calls beginTransaction,
    // setValue and commitTransaction, which lock it again.
    std::lock_guard lock(mutex_);
    if (!writer_.writing())
        files_.refresh();
    return keys_.root(predefined, out);
}

LONG WineRegistry::openPath(platform::KeyRef base, std::string_view path, platform::KeyRef& out)
{
    std::lock_guard lock(mutex_);
    return keys_.open(base, path, out);
}

// Every level is length-checked before anything is touched. A read-only walk comes first: if the
// whole path already exists, the call returns success with created still false and no write is
// started. For example, with "A\B" where only A exists, the walk fails and the editor adds just B,
// setting created to true.
LONG WineRegistry::createPath(platform::KeyRef base, std::string_view path, platform::KeyRef& out, bool& created)
{
    std::lock_guard lock(mutex_);
    created = false;
    if (!platform::splitKeyPath(path, levels_))
        return ERROR_INVALID_PARAMETER;
    for (std::string_view level : levels_) {
        if (platform::registryNameLength(level) > REG_MAX_KEY_NAME)
            return ERROR_INVALID_PARAMETER;
    }
    if (const LONG status = keys_.checkAlive(base); status != ERROR_SUCCESS)
        return status;
    if (keys_.walk(base, levels_, out, true) == ERROR_SUCCESS)
        return ERROR_SUCCESS;
    // editor_.create takes owned strings, so the views in levels_ are copied; the copy also feeds
    // the second walk below.
    const std::vector<std::string> levels(levels_.begin(), levels_.end());
    const LONG status = write([&] {
        // base is checked again inside write, after the writer has started and may have read
        // changed files, since base may be gone by then.
        if (const LONG status = keys_.checkAlive(base); status != ERROR_SUCCESS)
            return status;
        return editor_.create(base, levels, out, created);
    });
    // A file Wine saved meanwhile was read again and the key made anew in
    // it, under another id than the one made first: find it again.
    if (status == ERROR_SUCCESS && keys_.checkAlive(out) != ERROR_SUCCESS) {
        // walk takes string_views, so views are made over the owned copies.
        const std::vector<std::string_view> again(levels.begin(), levels.end());
        return keys_.walk(base, again, out, true);
    }
    return status;
}

// A split failure here reports ERROR_FILE_NOT_FOUND, where createPath reports
// ERROR_INVALID_PARAMETER.
LONG WineRegistry::deletePath(platform::KeyRef base, std::string_view path, bool wholeTree)
{
    std::lock_guard lock(mutex_);
    if (!platform::splitKeyPath(path, levels_))
        return ERROR_FILE_NOT_FOUND;
    if (const LONG status = keys_.checkAlive(base); status != ERROR_SUCCESS)
        return status;
    platform::KeyRef target;
    if (const LONG status = keys_.walk(base, levels_, target, false); status != ERROR_SUCCESS)
        return status;
    // Only an empty path with wholeTree set clears the key in place, and that is allowed even on a
    // root. For example, deletePath(root, "", true) empties the root, while deletePath(root, "",
    // false) or any path ending at a root is denied.
    const bool clearOnly = wholeTree && levels_.empty();
    if (!clearOnly && keys_.isRoot(target))
        return ERROR_ACCESS_DENIED;
    return write([&] {
        if (const LONG status = keys_.checkAlive(target); status != ERROR_SUCCESS)
            return status == ERROR_KEY_DELETED ? ERROR_FILE_NOT_FOUND : status;
        return editor_.remove(target, wholeTree, clearOnly);
    });
}

LONG WineRegistry::subKeyAt(platform::KeyRef key, DWORD index, std::string& name)
{
    std::lock_guard lock(mutex_);
    if (const LONG status = keys_.checkAlive(key); status != ERROR_SUCCESS)
        return status;
    // Children come from one of three places: the merged uninstall entries, the computed children
    // of another virtual key, or the hive's own children in their stored order. index is a
    // position looked up again on every call.
    if (key.hive == kVirtual) {
        if (key.id == kUninstallKey) {
            const std::vector<WineUninstallView::Entry>& entries = keys_.uninstallEntries();
            if (index >= entries.size())
                return ERROR_NO_MORE_ITEMS;
            name = entries[index].name;
            return ERROR_SUCCESS;
        }
        // virtualChildren returns a new vector, built again for each index asked for.
        const std::vector<std::string> names = keys_.virtualChildren(key);
        if (index >= names.size())
            return ERROR_NO_MORE_ITEMS;
        name = names[index];
        return ERROR_SUCCESS;
    }
    const std::vector<WineHive::Id>& children = files_.hive(key.hive).children(key.id);
    if (index >= children.size())
        return ERROR_NO_MORE_ITEMS;
    name = files_.hive(key.hive).name(children[index]);
    return ERROR_SUCCESS;
}

LONG WineRegistry::info(platform::KeyRef key, platform::KeyInfo& result)
{
    std::lock_guard lock(mutex_);
    if (const LONG status = keys_.checkAlive(key); status != ERROR_SUCCESS)
        return status;
    // result is reset first, so every count starts at zero. For example, children "ab" and "xyz"
    // give subKeys 2 and maxSubKeyLen 3; lengths are the byte sizes of the names.
    result = platform::KeyInfo{};
    auto countName = [&](const std::string& name) {
        ++result.subKeys;
        result.maxSubKeyLen = std::max<DWORD>(result.maxSubKeyLen, DWORD(name.size()));
    };
    if (key.hive == kVirtual) {
        if (key.id == kUninstallKey) {
            for (const WineUninstallView::Entry& entry : keys_.uninstallEntries())
                countName(entry.name);
        } else {
            for (const std::string& name : keys_.virtualChildren(key))
                countName(name);
        }
    } else {
        for (WineHive::Id child : files_.hive(key.hive).children(key.id))
            countName(files_.hive(key.hive).name(child));
    }
    // A key without a value holder reports zero values. maxValueLen measures apiData, the same
    // bytes getValue returns.
    const std::optional<platform::KeyRef> holder = keys_.valueHolder(key);
    if (holder) {
        for (const WineHive::Value& value : files_.hive(holder->hive).values(holder->id)) {
            ++result.values;
            result.maxValueNameLen = std::max<DWORD>(result.maxValueNameLen, DWORD(value.name.size()));
            result.maxValueLen = std::max<DWORD>(result.maxValueLen, DWORD(apiData(value).size()));
        }
    }
    return ERROR_SUCCESS;
}

LONG WineRegistry::getValue(platform::KeyRef key, std::string_view name, DWORD& type, std::string& data)
{
    std::lock_guard lock(mutex_);
    if (const LONG status = keys_.checkAlive(key); status != ERROR_SUCCESS)
        return status;
    const std::optional<platform::KeyRef> holder = keys_.valueHolder(key);
    if (!holder)
        return ERROR_FILE_NOT_FOUND;
    WineHive::Value value;
    // The name is folded with winenames::fold before the lookup, as deleteValue and
    // subKeysWithValues fold theirs.
    if (!keys_.findValue(*holder, winenames::fold(name), &value))
        return ERROR_FILE_NOT_FOUND;
    type = value.type;
    data = apiData(value);
    return ERROR_SUCCESS;
}

LONG WineRegistry::valueAt(platform::KeyRef key, DWORD index, std::string& name, DWORD& type, std::string& data)
{
    std::lock_guard lock(mutex_);
    if (const LONG status = keys_.checkAlive(key); status != ERROR_SUCCESS)
        return status;
    const std::optional<platform::KeyRef> holder = keys_.valueHolder(key);
    // Here a key without a holder ends enumeration at index 0, rather than reporting
    // ERROR_FILE_NOT_FOUND as getValue does.
    if (!holder)
        return ERROR_NO_MORE_ITEMS;
    const std::vector<WineHive::Value>& values = files_.hive(holder->hive).values(holder->id);
    if (index >= values.size())
        return ERROR_NO_MORE_ITEMS;
    name = values[index].name;
    type = values[index].type;
    data = apiData(values[index]);
    return ERROR_SUCCESS;
}

LONG WineRegistry::setValue(platform::KeyRef key, std::string_view name, DWORD type, std::string_view data)
{
    std::lock_guard lock(mutex_);
    if (platform::registryNameLength(name) > REG_MAX_VALUE_NAME)
        return ERROR_INVALID_PARAMETER;
    if (const LONG status = keys_.checkAlive(key); status != ERROR_SUCCESS)
        return status;
    // Text types are stored converted from UTF-8 to UTF-16LE, other types byte for byte. The
    // unconverted data also goes to the editor.
    WineHive::Value value{std::string(name), type,
                          winereg::isTextType(type) ? platform::utf8ToUtf16Le(data) : std::string(data)};
    return write([&] {
        if (const LONG status = keys_.checkAlive(key); status != ERROR_SUCCESS)
            return status;
        return editor_.setValue(key, value, data);
    });
}

LONG WineRegistry::deleteValue(platform::KeyRef key, std::string_view name)
{
    std::lock_guard lock(mutex_);
    if (const LONG status = keys_.checkAlive(key); status != ERROR_SUCCESS)
        return status;
    // The name is folded once, outside write, so the lambda only checks the key and deletes.
    const std::string fold = winenames::fold(name);
    return write([&] {
        if (const LONG status = keys_.checkAlive(key); status != ERROR_SUCCESS)
            return status;
        return editor_.deleteValue(key, fold);
    });
}

LONG WineRegistry::beginTransaction()
{
    std::lock_guard lock(mutex_);
    // A second begin succeeds without starting the writer again. While transaction_ is set, write
    // runs each change directly, so all of them are written by the single finish in
    // commitTransaction.
    if (transaction_)
        return ERROR_SUCCESS;
    if (const LONG status = writer_.start(); status != ERROR_SUCCESS)
        return status;
    transaction_ = true;
    return ERROR_SUCCESS;
}

LONG WineRegistry::commitTransaction()
{
    std::lock_guard lock(mutex_);
    if (!transaction_)
        return ERROR_SUCCESS;
    // The flag is cleared before finish, so the transaction ends even when finish fails.
    transaction_ = false;
    return writer_.finish();
}

void WineRegistry::rollbackTransaction()
{
    std::lock_guard lock(mutex_);
    if (!transaction_)
        return;
    transaction_ = false;
    writer_.abandon();
}

namespace {

WineRegistry* asWine(const platform::RegistryBackend* backend)
{
    // dynamic_cast gives null for any backend that is not a WineRegistry, which winePrefixOf turns
    // into an empty prefix.
    return const_cast<WineRegistry*>(dynamic_cast<const WineRegistry*>(backend));
}

}  // namespace

std::shared_ptr<platform::RegistryBackend> openWineRegistry(const QString& prefix, QString* error)
{
    // When the caller passes no error pointer, open writes into this local string instead.
    QString ignored;
    // The prefix is made absolute before the registry is built on it.
    const QString folder = QFileInfo(prefix).absoluteFilePath();
    auto registry = std::make_shared<WineRegistry>(folder);
    if (!registry->open(error ? error : &ignored))
        return nullptr;
    return registry;
}

QString winePrefixOf(const platform::RegistryBackend* backend)
{
    const WineRegistry* wine = asWine(backend);
    return wine ? wine->prefix() : QString();
}

// Both hooks are stored by WineFileWriter; passing null removes one.
void setWineReplaceHook(std::function<void(const QString& file)> hook) { WineFileWriter::setReplaceHook(std::move(hook)); }

void setWineWriteHook(std::function<void(const QString& file)> hook) { WineFileWriter::setWriteHook(std::move(hook)); }

}  // namespace orv::wine
