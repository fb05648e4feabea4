// Changes of a Wine prefix's registry: made in memory and logged, then
// written to the files, or handed to the prefix's server when one runs.

#include "platform/MessageBox.h"
#include "wine/WineNames.h"
#include "wine/WineRegistryBackend.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace orv::wine {

using namespace winekeys;

namespace {

std::function<void(const QString&)>& replaceHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

std::function<void(const QString&)>& writeHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

// How often a change is made again on files that Wine saved while it was
// written, before it gives up.
constexpr int kWriteAttempts = 4;

}  // namespace

void WineRegistry::setReplaceHook(std::function<void(const QString& file)> hook) { replaceHook() = std::move(hook); }

void WineRegistry::setWriteHook(std::function<void(const QString& file)> hook) { writeHook() = std::move(hook); }

void WineRegistry::log(Change change)
{
    ++generation_;
    changes_.push_back(std::move(change));
}

// Creates the missing keys of a file's fixed path; returns its id.
WineHive::Id WineRegistry::ensurePlain(int index, std::string_view path)
{
    const WineHive::Id id = hives_[index]->addPath(path);
    log(Change{Change::CreateKey, index, std::string(path), {}});
    return id;
}

LONG WineRegistry::create(platform::KeyRef base, const std::vector<std::string>& levels, platform::KeyRef& out, bool& created)
{
    platform::KeyRef current = base;
    for (const std::string& level : levels) {
        const std::string fold = winenames::fold(level);
        platform::KeyRef next;
        if (step(current, fold, next, true) == ERROR_SUCCESS) {
            current = next;
            continue;
        }
        if (current.hive == kVirtual) {
            if (current.id != kUninstallKey)
                return ERROR_ACCESS_DENIED;  // no new hives below HKEY_USERS
            if (!writable(kMachine))
                return refuseUnwritable(kMachine);
            // A new entry goes to the prefix's own (64-bit) view.
            current = {kMachine, plainKey(kMachine, kUninstallPath) ? plainKey(kMachine, kUninstallPath)
                                                                    : ensurePlain(kMachine, kUninstallPath)};
        }
        WineHive& h = hive(current);
        if (!writable(current.hive))
            return refuseUnwritable(current.hive);
        current = {current.hive, h.addChild(current.id, level)};
        created = true;
        log(Change{Change::CreateKey, current.hive, h.keyPath(current.id), {}});
    }
    out = current;
    return ERROR_SUCCESS;
}

LONG WineRegistry::remove(platform::KeyRef target, bool wholeTree, bool clearOnly)
{
    if (target.hive == kVirtual) {
        if (target.id != kUninstallKey)
            return ERROR_ACCESS_DENIED;
        const std::vector<platform::KeyRef> sources = view_.sources();
        bool anyChild = false;
        for (platform::KeyRef source : sources)
            anyChild = anyChild || !hive(source).children(source.id).empty();
        if (!wholeTree && anyChild)
            return ERROR_ACCESS_DENIED;
        for (platform::KeyRef source : sources) {
            if (!writable(source.hive))
                return refuseUnwritable(source.hive);
        }
        for (platform::KeyRef source : sources) {
            if (clearOnly && source.hive == kMachine && source.id == plainKey(kMachine, kUninstallPath)) {
                clearReal(source);
            } else if (clearOnly) {
                const std::vector<WineHive::Id> children = hive(source).children(source.id);
                for (WineHive::Id child : children)
                    removeReal({source.hive, child});
            } else {
                removeReal(source);
            }
        }
        return ERROR_SUCCESS;
    }
    WineHive& h = hive(target);
    if (!wholeTree && !h.children(target.id).empty())
        return ERROR_ACCESS_DENIED;
    if (!writable(target.hive))
        return refuseUnwritable(target.hive);
    if (clearOnly)
        clearReal(target);
    else
        removeReal(target);
    return ERROR_SUCCESS;
}

void WineRegistry::removeReal(platform::KeyRef key)
{
    log(Change{Change::DeleteTree, key.hive, hive(key).keyPath(key.id), {}});
    hive(key).removeTree(key.id);
}

void WineRegistry::clearReal(platform::KeyRef key)
{
    log(Change{Change::ClearKey, key.hive, hive(key).keyPath(key.id), {}});
    hive(key).clearKey(key.id);
}

// Takes the prefix for this process's change and reads what changed.
LONG WineRegistry::startWrite()
{
    if (folderLock_ < 0)
        folderLock_ = ::open(QFile::encodeName(prefix_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Other processes of this program write one at a time.
    while (folderLock_ >= 0 && ::flock(folderLock_, LOCK_EX) != 0 && errno == EINTR) {
    }
    refresh(true);
    for (int index = 0; index < kHiveCount; ++index) {
        unwritable_[index] = hives_[index] ? hives_[index]->unwritable() : QString();
        writable_[index] = hives_[index] && unwritable_[index].isEmpty();
    }
    unwritableShown_ = false;
    writing_ = true;
    changes_.clear();
    return ERROR_SUCCESS;
}

void WineRegistry::endWrite()
{
    for (auto& h : hives_) {
        if (h)
            h->discard();
    }
    ++writesInProcess_;
    writing_ = false;
    changes_.clear();
    if (folderLock_ >= 0)
        ::flock(folderLock_, LOCK_UN);
}

// Drops the unsaved changes: every file as it is on disk, with what a
// running server was given since (and has not saved yet).
void WineRegistry::abandonWrite()
{
    for (int index = 0; index < kHiveCount; ++index) {
        WineHive* h = hives_[index].get();
        QString problem;
        if (!h || !h->hasChanges() || !h->reload(&problem))
            continue;
        for (const Change& change : served_) {
            if (change.hive == index)
                replay(change);
        }
    }
    ++generation_;
    endWrite();
}

// A file read anew after Wine saved it holds what its server was given.
void WineRegistry::forgetServed(int index)
{
    served_.erase(std::remove_if(served_.begin(), served_.end(), [index](const Change& c) { return c.hive == index; }),
                  served_.end());
}

// Makes a logged change again on a file read anew.
void WineRegistry::replay(const Change& change)
{
    WineHive& h = *hives_[change.hive];
    const WineHive::Id existing = plainKey(change.hive, change.path);
    switch (change.kind) {
    case Change::CreateKey: h.addPath(change.path); break;
    case Change::DeleteTree:
        if (existing && existing != WineHive::kRoot)
            h.removeTree(existing);
        break;
    case Change::ClearKey:
        if (existing)
            h.clearKey(existing);
        break;
    case Change::SetValue: {
        h.putValue(h.addPath(change.path), change.value);
        break;
    }
    case Change::DeleteValue:
        if (existing) {
            std::vector<WineHive::Value>& values = h.editValues(existing);
            const std::string fold = winenames::fold(change.value.name);
            values.erase(std::remove_if(values.begin(), values.end(),
                                        [&](const WineHive::Value& v) { return winenames::isFold(v.name, fold); }),
                         values.end());
        }
        break;
    }
}

void WineRegistry::refused(const QString& reason, long pid)
{
    const QString folder = QDir::toNativeSeparators(prefix_);
    lastProblem_ = QStringLiteral(
                       "The registry of the Wine prefix \"%1\" was not changed.\n\n"
                       "A Wine server%2 is running for this prefix and keeps its registry in memory, so a "
                       "change written to its files now would be overwritten; and Wine could not make the "
                       "change itself: %3.\n\n"
                       "Close the Windows programs of this prefix, or stop its server with\n"
                       "    WINEPREFIX=\"%1\" wineserver -k\n"
                       "and try again.")
                       .arg(folder, pid > 0 ? QStringLiteral(" (process %1)").arg(pid) : QString(), reason);
    platform::MsgBox(lastProblem_, platform::MsgButtons::Ok, platform::MsgIcon::Exclamation);
}

void WineRegistry::failedToWrite(const QString& reason)
{
    lastProblem_ = QStringLiteral("The registry of the Wine prefix \"%1\" was not changed: %2")
                       .arg(QDir::toNativeSeparators(prefix_), reason);
    platform::MsgBox(lastProblem_, platform::MsgButtons::Ok, platform::MsgIcon::Exclamation);
}

LONG WineRegistry::refuseUnwritable(int index)
{
    if (!unwritableShown_ && index >= 0 && index < kHiveCount) {
        unwritableShown_ = true;
        failedToWrite(unwritable_[index] + u'.');
    }
    return ERROR_ACCESS_DENIED;
}

LONG WineRegistry::handToServer(long pid)
{
    QString reason = wineImportProblem(changes_);
    if (reason.isEmpty() && server_.importThroughWine(wineImportScript(changes_), &reason)) {
        // Kept in memory, unsaved: the server writes the files.
        served_.insert(served_.end(), changes_.begin(), changes_.end());
        endWrite();
        return ERROR_SUCCESS;
    }
    refused(reason, pid);
    abandonWrite();
    return ERROR_ACCESS_DENIED;
}

// Writes the change made since startWrite(). Each changed file is written
// anew beside the old one first; only then is a server kept from starting
// (one that starts waits for its lock, and gives up after a few seconds),
// while the new files are renamed over the old.
LONG WineRegistry::finishWrite()
{
    if (changes_.empty()) {
        endWrite();
        return ERROR_SUCCESS;
    }
    bool touched[kHiveCount] = {};
    for (const Change& change : changes_)
        touched[change.hive] = true;
    for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
        // The server owns the registry while it runs: Wine makes the change.
        if (const long pid = server_.runningPid())
            return handToServer(pid);
        for (int index = 0; index < kHiveCount; ++index) {
            WineHive* h = hives_[index].get();
            if (!touched[index] || !h || !h->changedOnDisk())
                continue;
            // Wine saved the file since this change began: make the change
            // again on what it saved.
            QString problem;
            if (!h->reload(&problem)) {
                failedToWrite(problem);
                abandonWrite();
                return ERROR_ACCESS_DENIED;
            }
            forgetServed(index);
            for (const Change& change : changes_) {
                if (change.hive == index)
                    replay(change);
            }
            ++generation_;
        }
        for (int index = 0; index < kHiveCount; ++index) {
            WineHive* h = hives_[index].get();
            if (!h)
                continue;
            if (!touched[index] || !h->hasChanges()) {
                h->removeLeftovers();
                continue;
            }
            if (const auto& hook = writeHook())
                hook(h->path());
            QString problem;
            if (!h->prepare(&problem)) {
                failedToWrite(problem);
                abandonWrite();
                return ERROR_ACCESS_DENIED;
            }
        }

        WineServer::StartBlock block = server_.blockStart();
        if (block.serverRunning())
            return handToServer(block.runningPid());
        bool savedMeanwhile = false;
        for (int index = 0; index < kHiveCount; ++index) {
            if (hives_[index] && hives_[index]->prepared())
                savedMeanwhile = savedMeanwhile || hives_[index]->changedOnDisk();
        }
        if (savedMeanwhile)
            continue;  // the block goes, and the change is made on what Wine saved
        for (int index = 0; index < kHiveCount; ++index) {
            WineHive* h = hives_[index].get();
            if (!h || !h->prepared())
                continue;
            if (const auto& hook = replaceHook())
                hook(h->path());
            QString problem;
            if (!h->commit(&problem)) {
                failedToWrite(problem);
                abandonWrite();
                return ERROR_ACCESS_DENIED;
            }
        }
        const bool blocked = block.holdsLock();
        block.release();
        if (!blocked) {
            // Nothing kept a server from starting meanwhile; one that did
            // may have read the files before they were replaced, and would
            // write its copy back: it is given the change as well.
            if (const long pid = server_.runningPid()) {
                QString reason = wineImportProblem(changes_);
                if (reason.isEmpty())
                    server_.importThroughWine(wineImportScript(changes_), &reason);
                if (!reason.isEmpty()) {
                    lastProblem_ = QStringLiteral("A Wine server (process %1) started for the prefix \"%2\" while "
                                                  "its registry was written and may undo the change: %3")
                                       .arg(pid)
                                       .arg(QDir::toNativeSeparators(prefix_), reason);
                    platform::MsgBox(lastProblem_, platform::MsgButtons::Ok, platform::MsgIcon::Exclamation);
                }
            }
        }
        endWrite();
        return ERROR_SUCCESS;
    }
    failedToWrite(QStringLiteral("its files were saved by Wine again and again while they were written; try again"));
    abandonWrite();
    return ERROR_ACCESS_DENIED;
}

}  // namespace orv::wine
