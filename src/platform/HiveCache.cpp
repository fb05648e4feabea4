#include "HiveCache.h"

#include <QFile>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace orv::platform {
namespace {

// Beyond this many cached keys the caches start afresh.
constexpr std::size_t kCacheLimit = 200000;

}  // namespace

HiveCache::~HiveCache()
{
    if (shmHeader_)
        ::munmap(const_cast<unsigned char*>(shmHeader_), kShmHeaderSize);
    if (shmFd_ >= 0)
        ::close(shmFd_);
}

void HiveCache::watch(const QString& storePath)
{
    const QByteArray shm = QFile::encodeName(storePath + QStringLiteral("-shm"));
    shmFd_ = ::open(shm.constData(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // When the -shm file is missing, unreadable or shorter than the header, nothing is mapped, and
    // refresh then runs the version query every time.
    if (shmFd_ < 0 || ::fstat(shmFd_, &st) != 0 || st.st_size < static_cast<off_t>(kShmHeaderSize))
        return;
    void* mapped = ::mmap(nullptr, kShmHeaderSize, PROT_READ, MAP_SHARED, shmFd_, 0);
    if (mapped != MAP_FAILED)
        shmHeader_ = static_cast<const unsigned char*>(mapped);
}

void HiveCache::refresh(sqlite::Statement& dataVersion)
{
    if (shmHeader_) {
        unsigned char header[kShmHeaderSize];
        std::memcpy(header, shmHeader_, kShmHeaderSize);
        std::atomic_thread_fence(std::memory_order_acquire);
        // A negative dataVersion_ means no version has been read yet, so the query runs even when
        // the header matches.
        if (dataVersion_ >= 0 && std::memcmp(header, lastHeader_, kShmHeaderSize) == 0)
            return;
        std::memcpy(lastHeader_, header, kShmHeaderSize);
    }
    std::int64_t version = dataVersion_;
    if (dataVersion.step() == SQLITE_ROW)
        version = dataVersion.columnInt(0);
    dataVersion.reset();
    if (version != dataVersion_) {
        clear();
        dataVersion_ = version;
    }
    // Only these five maps count toward kCacheLimit, and passing the limit clears all of the
    // caches.
    if (paths.size() + childIds.size() + values.size() + oneValue.size() + nextSeq.size() > kCacheLimit)
        clear();
}

void HiveCache::clear()
{
    paths.clear();
    childIds.clear();
    children.clear();
    siblings.clear();
    values.clear();
    oneValue.clear();
    alive.clear();
    nextSeq.clear();
    ++generation_;
}

}  // namespace orv::platform
