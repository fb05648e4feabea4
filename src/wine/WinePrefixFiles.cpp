/*
 * Keeps a prefix's registry hives in memory and in step with the files on disk. open must run
 * first; refresh then re-reads any hive that another process replaced, checking at most every 2 ms
 * unless the shared in-process write counter moved. Changes given to a running server are kept in
 * served_ and replayed after dropUnsaved reloads a hive, until readAgain finds Wine saved them.
 * Each re-read bumps the generation.
 */
#include "wine/WinePrefixFiles.h"

#include "wine/WineRegistry.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace orv::wine {

using namespace winekeys;

namespace {

// The files are looked at again at most this often while reads go on; a
// change by this process is seen at once.
constexpr auto kRecheck = std::chrono::milliseconds(2);

}  // namespace

// Shared by every instance, so a write through one registry makes all of them check again.
std::atomic<std::uint64_t> WinePrefixFiles::writesInProcess_{0};

bool WinePrefixFiles::open(QString* error)
{
    const QDir dir(prefix_);
    const char* files[kHiveCount] = {kWineMachineFile, kWineUserFile, kWineDefaultUserFile};
    for (int index = 0; index < kHiveCount; ++index) {
        const QString path = dir.filePath(QString::fromLatin1(files[index]));
        // Only userdef.reg may be missing; any other file that fails to load fails open.
        if (index == kDefaultUser && !QFileInfo::exists(path))
            continue;  // an older prefix without the default user's file
        hives_[std::size_t(index)] = WineHive::load(path, error);
        if (!hives_[std::size_t(index)])
            return false;
    }
    const std::string& user = hives_[kUser]->relativeTo();
    // Keeps the text after the last backslash, e.g. "REGISTRY\\User\\S-1-5-21-1-2-3-1000" gives
    // "S-1-5-21-1-2-3-1000"; with no backslash the whole line is kept.
    userSid_ = user.substr(user.rfind('\\') == std::string::npos ? 0 : user.rfind('\\') + 1);
    if (userSid_.empty())
        userSid_ = "S-1-5-21-0-0-0-1000";
    return true;
}

void WinePrefixFiles::refresh(bool always)
{
    const auto now = std::chrono::steady_clock::now();
    const std::uint64_t writes = writesInProcess_.load();
    if (!always && writes == lastWrites_ && now - lastCheck_ < kRecheck)
        return;
    lastCheck_ = now;
    lastWrites_ = writes;
    for (int index = 0; index < kHiveCount; ++index) {
        WineHive* h = hiveOrNull(index);
        if (!h || !h->changedOnDisk())
            continue;
        QString problem;
        // A file that cannot be read again keeps its old contents and the generation stays.
        if (readAgain(index, &problem))
            changed();
    }
}

bool WinePrefixFiles::readAgain(int index, QString* problem)
{
    if (!hive(index).reload(problem))
        return false;
    forgetServed(index);  // what Wine saved holds what its server was given
    return true;
}

void WinePrefixFiles::dropUnsaved()
{
    for (int index = 0; index < kHiveCount; ++index) {
        WineHive* h = hiveOrNull(index);
        QString problem;
        // Hives without unsaved changes, or that fail to reload, keep what they hold.
        if (!h || !h->hasChanges() || !h->reload(&problem))
            continue;
        for (const WineChange& change : served_) {
            if (change.hive == index)
                replayChange(*h, change);
        }
    }
    changed();
}

void WinePrefixFiles::noteServed(const std::vector<WineChange>& changes)
{
    served_.insert(served_.end(), changes.begin(), changes.end());
}

void WinePrefixFiles::forgetServed(int index)
{
    served_.erase(std::remove_if(served_.begin(), served_.end(), [index](const WineChange& c) { return c.hive == index; }),
                  served_.end());
}

}  // namespace orv::wine
