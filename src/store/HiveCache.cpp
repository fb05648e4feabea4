#include "store/HiveCache.h"

#include <atomic>
#include <cstring>

namespace orv::store {
namespace {

// Beyond this many cached keys the caches start afresh.
constexpr std::size_t kCacheLimit = 200000;

}  // namespace

// The header is read where SQLite itself reads it: in its mapping of the
// "-shm" file, reached through the file handle it has open (xShmMap). This
// program never opens or maps the store's files itself: closing its own
// descriptor of one would drop every POSIX lock the process holds on it,
// SQLite's included, and a mapping of its own would go on showing a file
// that another process may have replaced. SQLite keeps its mapping until the
// connection closes or leaves WAL mode, which the store never asks of it.
void HiveCache::watch(const sqlite::Database& db)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file &&
        file->pMethods && file->pMethods->iVersion >= 2 && file->pMethods->xShmMap)
        file_ = file;
}

const unsigned char* HiveCache::walIndexHeader()
{
    if (!walIndex_ && file_) {
        volatile void* piece = nullptr;
        if (file_->pMethods->xShmMap(file_, 0, kWalIndexPieceSize, 0, &piece) == SQLITE_OK && piece)
            walIndex_ = const_cast<const unsigned char*>(static_cast<volatile unsigned char*>(piece));
    }
    return walIndex_;
}

void HiveCache::refresh(sqlite::Statement& dataVersion)
{
    if (const unsigned char* shared = walIndexHeader()) {
        unsigned char header[kWalIndexHeaderSize];
        std::memcpy(header, shared, kWalIndexHeaderSize);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (dataVersion_ >= 0 && std::memcmp(header, lastHeader_, kWalIndexHeaderSize) == 0)
            return;
        std::memcpy(lastHeader_, header, kWalIndexHeaderSize);
    }
    std::int64_t version = dataVersion_;
    if (dataVersion.step() == SQLITE_ROW)
        version = dataVersion.columnInt(0);
    dataVersion.reset();
    if (version != dataVersion_) {
        clear();
        dataVersion_ = version;
    }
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

}  // namespace orv::store
