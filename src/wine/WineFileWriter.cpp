#include "wine/WineFileWriter.h"

#include "wine/WineChangeLog.h"
#include "wine/WinePrefixFiles.h"
#include "wine/WineServer.h"
#include "wine/WineServerHandOff.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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

void WineFileWriter::setReplaceHook(std::function<void(const QString& file)> hook) { replaceHook() = std::move(hook); }

void WineFileWriter::setWriteHook(std::function<void(const QString& file)> hook) { writeHook() = std::move(hook); }

WineFileWriter::~WineFileWriter()
{
    if (folderLock_ >= 0)
        ::close(folderLock_);
}

LONG WineFileWriter::start()
{
    if (folderLock_ < 0)
        folderLock_ = ::open(QFile::encodeName(files_.prefix()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Other processes of this program write one at a time.
    while (folderLock_ >= 0 && ::flock(folderLock_, LOCK_EX) != 0 && errno == EINTR) {
    }
    files_.refresh(true);
    log_.begin(files_.hives());
    writing_ = true;
    return ERROR_SUCCESS;
}

void WineFileWriter::end()
{
    for (auto& h : files_.hives()) {
        if (h)
            h->discard();
    }
    WinePrefixFiles::noteWritten();
    writing_ = false;
    log_.clear();
    if (folderLock_ >= 0)
        ::flock(folderLock_, LOCK_UN);
}

void WineFileWriter::abandon()
{
    if (!log_.empty())  // an edit refused before it changed anything leaves nothing to drop
        files_.dropUnsaved();
    end();
}

LONG WineFileWriter::failed(const QString& reason)
{
    sayNotChanged(files_.prefix(), reason);
    abandon();
    return ERROR_ACCESS_DENIED;
}

LONG WineFileWriter::handOver(long pid)
{
    if (handOff_.handOver(log_.changes(), pid)) {
        // Kept in memory, unsaved: the server writes the files.
        files_.noteServed(log_.changes());
        end();
        return ERROR_SUCCESS;
    }
    abandon();
    return ERROR_ACCESS_DENIED;
}

LONG WineFileWriter::finish()
{
    if (log_.empty()) {
        end();
        return ERROR_SUCCESS;
    }
    bool touched[kHiveCount] = {};
    for (const WineChange& change : log_.changes())
        touched[change.hive] = true;
    for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
        // The server owns the registry while it runs: Wine makes the change.
        if (const long pid = server_.runningPid())
            return handOver(pid);
        for (int index = 0; index < kHiveCount; ++index) {
            WineHive* h = files_.hiveOrNull(index);
            if (!touched[index] || !h || !h->changedOnDisk())
                continue;
            // Wine saved the file since this change began: make the change
            // again on what it saved.
            QString problem;
            if (!files_.readAgain(index, &problem))
                return failed(problem);
            for (const WineChange& change : log_.changes()) {
                if (change.hive == index)
                    replayChange(*h, change);
            }
            files_.changed();
        }
        for (int index = 0; index < kHiveCount; ++index) {
            WineHive* h = files_.hiveOrNull(index);
            if (!h)
                continue;
            if (!touched[index] || !h->hasChanges()) {
                h->removeLeftovers();
                continue;
            }
            if (const auto& hook = writeHook())
                hook(h->path());
            QString problem;
            if (!h->prepare(&problem))
                return failed(problem);
        }

        WineServer::StartBlock block = server_.blockStart();
        if (block.serverRunning())
            return handOver(block.runningPid());
        bool savedMeanwhile = false;
        for (int index = 0; index < kHiveCount; ++index) {
            const WineHive* h = files_.hiveOrNull(index);
            if (h && h->prepared())
                savedMeanwhile = savedMeanwhile || h->changedOnDisk();
        }
        if (savedMeanwhile)
            continue;  // the block goes, and the change is made on what Wine saved
        for (int index = 0; index < kHiveCount; ++index) {
            WineHive* h = files_.hiveOrNull(index);
            if (!h || !h->prepared())
                continue;
            if (const auto& hook = replaceHook())
                hook(h->path());
            QString problem;
            if (!h->commit(&problem))
                return failed(problem);
        }
        const bool blocked = block.holdsLock();
        block.release();
        if (!blocked) {
            // Nothing kept a server from starting meanwhile; one that did
            // may have read the files before they were replaced, and would
            // write its copy back: it is given the change as well.
            if (const long pid = server_.runningPid())
                handOff_.alsoGive(log_.changes(), pid);
        }
        end();
        return ERROR_SUCCESS;
    }
    return failed(QStringLiteral("its files were saved by Wine again and again while they were written; try again"));
}

}  // namespace orv::wine
