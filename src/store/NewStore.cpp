#include "store/NewStore.h"

#include "platform/ProgramFolder.h"
#include "store/SqliteRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace orv::store {
namespace {

constexpr const char* kBuildSuffix = ".build-";

// Flushes a file or folder to disk; false when it cannot be opened or flushed.
bool flush(const QString& path, bool folder)
{
    const int fd = ::open(QFile::encodeName(path).constData(), (folder ? O_DIRECTORY : 0) | O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Removes the folders that builds of processes that have ended left beside
// folder (a process id in use keeps its folder, whoever has the id now).
void removeLeftBuilds(const QString& folder)
{
    const QFileInfo info(folder);
    const QString prefix = info.fileName() + QLatin1String(kBuildSuffix);
    const QDir parent = info.absoluteDir();
    for (const QString& name : parent.entryList({prefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = name.mid(prefix.size()).toLongLong(&number);
        if (!number || pid <= 0 || pid == ::getpid())
            continue;
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        QDir(parent.filePath(name)).removeRecursively();
    }
}

}  // namespace

NewStore::~NewStore()
{
    if (!building_.isEmpty() && !published_)
        QDir(building_).removeRecursively();
}

bool NewStore::missing(const QString& folder)
{
    // Only a missing or empty folder can take the built one's place.
    return !QFileInfo::exists(folder) || QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                                               QDir::System);
}

std::shared_ptr<platform::RegistryBackend> NewStore::begin(const QString& folder, QString* error)
{
    folder_ = QFileInfo(folder).absoluteFilePath();
    if (!platform::makePrivateFolder(QFileInfo(folder_).absolutePath())) {
        *error = QStringLiteral("the folder of %1 cannot be made").arg(QDir::toNativeSeparators(folder_));
        return nullptr;
    }
    removeLeftBuilds(folder_);
    building_ = folder_ + QLatin1String(kBuildSuffix) + QString::number(::getpid());
    QDir(building_).removeRecursively();
    auto registry = openNewSqliteRegistry(building_, error);
    if (registry)
        registry_ = registry;
    return registry;
}

bool NewStore::publish(QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        QDir(building_).removeRecursively();
        building_.clear();
        return false;
    };
    if (building_.isEmpty())
        return fail(QStringLiteral("no store is being built"));
    if (!registry_.expired())
        return fail(QStringLiteral("the new store is still open"));
    // The connections are closed: nothing of SQLite's has the files open now.
    const QDir built(building_);
    for (const QString& name : built.entryList(QDir::Files)) {
        if (!flush(built.filePath(name), false))
            return fail(QStringLiteral("the new store cannot be written to disk"));
    }
    if (!flush(building_, true))  // the files' names in it
        return fail(QStringLiteral("the new store cannot be written to disk"));
    // rename() puts a folder in place of a missing or empty one at once, and
    // refuses where the folder holds anything.
    if (std::rename(QFile::encodeName(building_).constData(), QFile::encodeName(folder_).constData()) != 0)
        return fail(QStringLiteral("%1 is no longer empty").arg(QDir::toNativeSeparators(folder_)));
    published_ = true;
    flush(QFileInfo(folder_).absolutePath(), true);
    return true;
}

}  // namespace orv::store
