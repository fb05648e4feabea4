// The registry backend over a Wine prefix's registry files: opening the
// prefix, and the registry calls on one key.

#include "wine/WineRegistry.h"

#include "platform/RegistryNames.h"
#include "wine/WineNames.h"
#include "wine/WineRegistryBackend.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

#include <algorithm>

namespace orv::wine {

using namespace winekeys;

WineRegistry::WineRegistry(QString prefix) : prefix_(std::move(prefix)), server_(prefix_) {}

WineRegistry::~WineRegistry()
{
    if (folderLock_ >= 0)
        ::close(folderLock_);
}

std::string WineRegistry::apiData(const WineHive::Value& value)
{
    return winereg::isTextType(value.type) ? winereg::rawUtf16ToUtf8(value.raw) : value.raw;
}

bool WineRegistry::open(QString* error)
{
    const QDir dir(prefix_);
    const char* files[kHiveCount] = {kWineMachineFile, kWineUserFile, kWineDefaultUserFile};
    for (int hive = 0; hive < kHiveCount; ++hive) {
        const QString path = dir.filePath(QString::fromLatin1(files[hive]));
        if (hive == kDefaultUser && !QFileInfo::exists(path))
            continue;  // an older prefix without the default user's file
        hives_[hive] = WineHive::load(path, error);
        if (!hives_[hive])
            return false;
    }
    const std::string& user = hives_[kUser]->relativeTo();
    userSid_ = user.substr(user.rfind('\\') == std::string::npos ? 0 : user.rfind('\\') + 1);
    if (userSid_.empty())
        userSid_ = "S-1-5-21-0-0-0-1000";
    return true;
}

LONG WineRegistry::root(HKEY predefined, platform::KeyRef& out)
{
    std::lock_guard lock(mutex_);
    refresh();
    switch (predefined) {
    case HKEY_LOCAL_MACHINE: out = {kMachine, WineHive::kRoot}; return ERROR_SUCCESS;
    case HKEY_CURRENT_USER: out = {kUser, WineHive::kRoot}; return ERROR_SUCCESS;
    case HKEY_USERS: out = {kVirtual, kUsersKey}; return ERROR_SUCCESS;
    case HKEY_CLASSES_ROOT: out = mappedRoot(fixedKey(kMachine, "Software\\Classes")); return ERROR_SUCCESS;
    case HKEY_CURRENT_CONFIG:
        out = mappedRoot(fixedKey(kMachine, "System\\CurrentControlSet\\Hardware Profiles\\Current"));
        return ERROR_SUCCESS;
    case HKEY_PERFORMANCE_DATA:
    case HKEY_DYN_DATA: out = {kVirtual, kEmptyRoot}; return ERROR_SUCCESS;
    default: return ERROR_INVALID_HANDLE;
    }
}

LONG WineRegistry::openPath(platform::KeyRef base, std::string_view path, platform::KeyRef& out)
{
    std::lock_guard lock(mutex_);
    if (const LONG status = checkAlive(base); status != ERROR_SUCCESS)
        return status;
    // Paths opened again (a list reads each entry's values one by one)
    // are found by their folded text until anything changes.
    if (pathsGeneration_ != generation_) {
        paths_.clear();
        pathsGeneration_ = generation_;
    }
    pathKey_.assign(1, static_cast<char>(base.hive));
    pathKey_.append(reinterpret_cast<const char*>(&base.id), sizeof base.id);
    winenames::appendFold(pathKey_, path);
    if (const auto it = paths_.find(pathKey_); it != paths_.end()) {
        out = it->second;
        return ERROR_SUCCESS;
    }
    if (!platform::splitKeyPath(path, levels_))
        return ERROR_FILE_NOT_FOUND;
    const LONG status = walk(base, levels_, out, true);
    if (status == ERROR_SUCCESS && paths_.size() < 100000)
        paths_.emplace(pathKey_, out);
    return status;
}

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
    if (const LONG status = checkAlive(base); status != ERROR_SUCCESS)
        return status;
    if (walk(base, levels_, out, true) == ERROR_SUCCESS)
        return ERROR_SUCCESS;
    const std::vector<std::string> levels(levels_.begin(), levels_.end());
    return write([&] {
        if (const LONG status = checkAlive(base); status != ERROR_SUCCESS)
            return status;
        return create(base, levels, out, created);
    });
}

LONG WineRegistry::deletePath(platform::KeyRef base, std::string_view path, bool wholeTree)
{
    std::lock_guard lock(mutex_);
    if (!platform::splitKeyPath(path, levels_))
        return ERROR_FILE_NOT_FOUND;
    if (const LONG status = checkAlive(base); status != ERROR_SUCCESS)
        return status;
    platform::KeyRef target;
    if (const LONG status = walk(base, levels_, target, false); status != ERROR_SUCCESS)
        return status;
    const bool clearOnly = wholeTree && levels_.empty();
    if (!clearOnly && isRoot(target))
        return ERROR_ACCESS_DENIED;
    return write([&] {
        if (const LONG status = checkAlive(target); status != ERROR_SUCCESS)
            return status == ERROR_KEY_DELETED ? ERROR_FILE_NOT_FOUND : status;
        return remove(target, wholeTree, clearOnly);
    });
}

LONG WineRegistry::subKeyAt(platform::KeyRef key, DWORD index, std::string& name)
{
    std::lock_guard lock(mutex_);
    if (const LONG status = checkAlive(key); status != ERROR_SUCCESS)
        return status;
    if (key.hive == kVirtual) {
        if (key.id == kUninstallKey) {
            const std::vector<Entry>& entries = view_.entries(generation_);
            if (index >= entries.size())
                return ERROR_NO_MORE_ITEMS;
            name = entries[index].name;
            return ERROR_SUCCESS;
        }
        const std::vector<std::string> names = virtualChildren(key);
        if (index >= names.size())
            return ERROR_NO_MORE_ITEMS;
        name = names[index];
        return ERROR_SUCCESS;
    }
    const std::vector<WineHive::Id>& children = hive(key).children(key.id);
    if (index >= children.size())
        return ERROR_NO_MORE_ITEMS;
    name = hive(key).name(children[index]);
    return ERROR_SUCCESS;
}

LONG WineRegistry::info(platform::KeyRef key, platform::KeyInfo& result)
{
    std::lock_guard lock(mutex_);
    if (const LONG status = checkAlive(key); status != ERROR_SUCCESS)
        return status;
    result = platform::KeyInfo{};
    auto countName = [&](const std::string& name) {
        ++result.subKeys;
        result.maxSubKeyLen = std::max<DWORD>(result.maxSubKeyLen, DWORD(name.size()));
    };
    if (key.hive == kVirtual) {
        if (key.id == kUninstallKey) {
            for (const Entry& entry : view_.entries(generation_))
                countName(entry.name);
        } else {
            for (const std::string& name : virtualChildren(key))
                countName(name);
        }
    } else {
        for (WineHive::Id child : hive(key).children(key.id))
            countName(hive(key).name(child));
    }
    const std::optional<platform::KeyRef> holder = valueHolder(key);
    if (holder) {
        for (const WineHive::Value& value : hive(*holder).values(holder->id)) {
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
    if (const LONG status = checkAlive(key); status != ERROR_SUCCESS)
        return status;
    const std::optional<platform::KeyRef> holder = valueHolder(key);
    if (!holder)
        return ERROR_FILE_NOT_FOUND;
    WineHive::Value value;
    if (!findValue(*holder, winenames::fold(name), &value))
        return ERROR_FILE_NOT_FOUND;
    type = value.type;
    data = apiData(value);
    return ERROR_SUCCESS;
}

LONG WineRegistry::valueAt(platform::KeyRef key, DWORD index, std::string& name, DWORD& type, std::string& data)
{
    std::lock_guard lock(mutex_);
    if (const LONG status = checkAlive(key); status != ERROR_SUCCESS)
        return status;
    const std::optional<platform::KeyRef> holder = valueHolder(key);
    if (!holder)
        return ERROR_NO_MORE_ITEMS;
    const std::vector<WineHive::Value>& values = hive(*holder).values(holder->id);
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
    if (const LONG status = checkAlive(key); status != ERROR_SUCCESS)
        return status;
    WineHive::Value value{std::string(name), type,
                          winereg::isTextType(type) ? winereg::utf8ToRawUtf16(data) : std::string(data)};
    return write([&] {
        if (const LONG status = checkAlive(key); status != ERROR_SUCCESS)
            return status;
        std::optional<platform::KeyRef> holder = valueHolder(key, true);
        if (!holder)
            return ERROR_ACCESS_DENIED;
        if (!writable(holder->hive))
            return refuseUnwritable(holder->hive);
        const std::string fold = winenames::fold(name);
        // Writing a value as it already is (or as it reads: text of odd
        // length) changes nothing, and rewrites no file (Wine leaves such a
        // key untouched too).
        WineHive::Value current;
        if (findValue(*holder, fold, &current) && current.type == value.type &&
            (current.raw == value.raw || apiData(current) == data))
            return ERROR_SUCCESS;
        value.name = hive(*holder).putValue(holder->id, value).name;  // a rewritten value keeps its name
        log(Change{Change::SetValue, holder->hive, hive(*holder).keyPath(holder->id), value});
        return ERROR_SUCCESS;
    });
}

LONG WineRegistry::deleteValue(platform::KeyRef key, std::string_view name)
{
    std::lock_guard lock(mutex_);
    if (const LONG status = checkAlive(key); status != ERROR_SUCCESS)
        return status;
    const std::string fold = winenames::fold(name);
    return write([&] {
        if (const LONG status = checkAlive(key); status != ERROR_SUCCESS)
            return status;
        const std::optional<platform::KeyRef> holder = valueHolder(key);
        if (!holder || !findValue(*holder, fold))
            return ERROR_FILE_NOT_FOUND;
        if (!writable(holder->hive))
            return refuseUnwritable(holder->hive);
        std::vector<WineHive::Value>& values = hive(*holder).editValues(holder->id);
        const auto same = std::find_if(values.begin(), values.end(),
                                       [&](const WineHive::Value& v) { return winenames::isFold(v.name, fold); });
        WineHive::Value removed{same->name, REG_NONE, {}};
        values.erase(same);
        log(Change{Change::DeleteValue, holder->hive, hive(*holder).keyPath(holder->id), std::move(removed)});
        return ERROR_SUCCESS;
    });
}

LONG WineRegistry::beginTransaction()
{
    std::lock_guard lock(mutex_);
    if (transaction_)
        return ERROR_SUCCESS;
    if (const LONG status = startWrite(); status != ERROR_SUCCESS)
        return status;
    transaction_ = true;
    return ERROR_SUCCESS;
}

LONG WineRegistry::commitTransaction()
{
    std::lock_guard lock(mutex_);
    if (!transaction_)
        return ERROR_SUCCESS;
    transaction_ = false;
    return finishWrite();
}

void WineRegistry::rollbackTransaction()
{
    std::lock_guard lock(mutex_);
    if (!transaction_)
        return;
    transaction_ = false;
    abandonWrite();
}

namespace {

WineRegistry* asWine(const platform::RegistryBackend* backend)
{
    return const_cast<WineRegistry*>(dynamic_cast<const WineRegistry*>(backend));
}

}  // namespace

std::shared_ptr<platform::RegistryBackend> openWineRegistry(const QString& prefix, QString* error)
{
    QString ignored;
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

void setWineReplaceHook(std::function<void(const QString& file)> hook) { WineRegistry::setReplaceHook(std::move(hook)); }

void setWineWriteHook(std::function<void(const QString& file)> hook) { WineRegistry::setWriteHook(std::move(hook)); }

}  // namespace orv::wine
