#include "wine/WineServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <utility>
#include <vector>

namespace orv::wine {
namespace {

// The folder whose "lock" file a server of the prefix holds, in each place
// a server may keep it.
QStringList serverFolders(const QString& prefix)
{
    struct stat st {};
    if (::stat(QFile::encodeName(prefix).constData(), &st) != 0)
        return {};
    const QString name = QStringLiteral("server-%1-%2")
                             .arg(static_cast<qulonglong>(st.st_dev), 0, 16)
                             .arg(static_cast<qulonglong>(st.st_ino), 0, 16);
    QStringList folders;
    folders << QStringLiteral("/tmp/.wine-%1/%2").arg(st.st_uid).arg(name);
    // A private temporary folder named in the prefix's "wineserver" file.
    QFile named(QDir(prefix).filePath(QStringLiteral("wineserver")));
    if (named.open(QIODevice::ReadOnly)) {
        const QString folder = QString::fromLocal8Bit(named.read(256)).trimmed();
        if (!folder.isEmpty() && !folder.contains(u'/') && folder != u"." && folder != u"..") {
            const QString tmp = qEnvironmentVariable("TMPDIR");
            if (!tmp.isEmpty())
                folders << QDir(tmp).filePath(folder + u'/' + name);
            folders << QStringLiteral("/tmp/%1/%2").arg(folder, name);
        }
    }
    folders.removeDuplicates();
    return folders;
}

// The process holding a write lock on the file behind fd; 0 when none.
long lockHolder(int fd)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd, F_GETLK, &lock) != 0)
        return 0;
    return lock.l_type == F_UNLCK ? 0 : (lock.l_pid > 0 ? long(lock.l_pid) : -1);
}

// The lock files whose lock this process holds (a StartBlock), by device
// and inode. Closing any descriptor of a file gives up every POSIX lock the
// process holds on it, so a file in this list is never opened again until
// its block is released: asking about it is answered from the list.
std::mutex heldMutex;
std::vector<std::pair<dev_t, ino_t>> heldFiles;

bool heldHere(const QString& file)
{
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return false;
    const std::lock_guard lock(heldMutex);
    return std::find(heldFiles.begin(), heldFiles.end(), std::pair(st.st_dev, st.st_ino)) != heldFiles.end();
}

void noteHeld(int fd, bool held)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return;
    const std::lock_guard lock(heldMutex);
    const std::pair id(st.st_dev, st.st_ino);
    if (held)
        heldFiles.push_back(id);
    else if (const auto it = std::find(heldFiles.begin(), heldFiles.end(), id); it != heldFiles.end())
        heldFiles.erase(it);
}

}  // namespace

WineServer::WineServer(QString prefix) : prefix_(std::move(prefix)) {}

QStringList WineServer::lockFiles() const
{
    QStringList files;
    for (const QString& folder : serverFolders(prefix_)) {
        const QString lock = folder + QStringLiteral("/lock");
        if (QFileInfo::exists(lock))
            files << lock;
    }
    return files;
}

long WineServer::runningPid() const
{
    for (const QString& file : lockFiles()) {
        if (heldHere(file))
            continue;  // while this process holds it, no server does
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        const long holder = lockHolder(fd);
        ::close(fd);
        if (holder)
            return holder;
    }
    return 0;
}

WineServer::StartBlock::~StartBlock() { release(); }

WineServer::StartBlock::StartBlock(StartBlock&& other) noexcept
    : fds_(std::exchange(other.fds_, {})), runningPid_(other.runningPid_)
{
}

WineServer::StartBlock& WineServer::StartBlock::operator=(StartBlock&& other) noexcept
{
    if (this != &other) {
        release();
        fds_ = std::exchange(other.fds_, {});
        runningPid_ = other.runningPid_;
    }
    return *this;
}

void WineServer::StartBlock::release()
{
    // Closing the file gives its lock up.
    for (int fd : fds_) {
        noteHeld(fd, false);
        ::close(fd);
    }
    fds_.clear();
}

WineServer::StartBlock WineServer::blockStart() const
{
    StartBlock block;
    for (const QString& file : lockFiles()) {
        if (heldHere(file))
            continue;  // held already (the same file under another name)
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            // Not ours to lock (another user's server folder): ask only.
            const int readOnly = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
            if (readOnly >= 0) {
                block.runningPid_ = lockHolder(readOnly);
                ::close(readOnly);
            }
            if (block.runningPid_)
                break;
            continue;
        }
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        if (::fcntl(fd, F_SETLK, &lock) != 0) {
            block.runningPid_ = lockHolder(fd);
            if (!block.runningPid_)
                block.runningPid_ = -1;  // held, by whom is not known
            ::close(fd);
            break;
        }
        block.fds_.push_back(fd);
        noteHeld(fd, true);
    }
    if (block.runningPid_)
        block.release();
    return block;
}

QString WineServer::wineProgram()
{
    const QString configured = qEnvironmentVariable("ORVINTALE_WINE");
    if (!configured.isEmpty())
        return configured;
    const QString found = QStandardPaths::findExecutable(QStringLiteral("wine"));
    return found.isEmpty() ? QStringLiteral("wine") : found;
}

bool WineServer::importThroughWine(const QByteArray& regFile, QString* error) const
{
    static std::atomic<int> counter{0};
    // The file goes to the prefix's own C: drive, where every Wine program
    // of the prefix finds it under a Windows path.
    QString drive = QFileInfo(QDir(prefix_).filePath(QStringLiteral("dosdevices/c:"))).canonicalFilePath();
    if (drive.isEmpty())
        drive = QDir(prefix_).filePath(QStringLiteral("drive_c"));
    const QString folder = QDir(drive).filePath(QStringLiteral("windows/temp"));
    QDir().mkpath(folder);
    const QString name = QStringLiteral("orvintale-%1-%2.reg").arg(::getpid()).arg(counter++);
    const QString path = QDir(folder).filePath(name);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(regFile) != regFile.size()) {
            *error = QStringLiteral("the change could not be handed to Wine: %1 cannot be written").arg(path);
            QFile::remove(path);
            return false;
        }
    }
    QProcess wine;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WINEPREFIX"), prefix_);
    environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    wine.setProcessEnvironment(environment);
    wine.setProgram(wineProgram());
    wine.setArguments({QStringLiteral("reg"), QStringLiteral("import"), QStringLiteral("C:\\windows\\temp\\") + name});
    wine.start();
    bool ok = false;
    if (!wine.waitForStarted(30000)) {
        *error = QStringLiteral("Wine (%1) could not be started: %2").arg(wine.program(), wine.errorString());
    } else if (!wine.waitForFinished(300000)) {
        wine.kill();
        wine.waitForFinished(5000);
        *error = QStringLiteral("Wine's reg import did not finish");
    } else if (wine.exitStatus() != QProcess::NormalExit || wine.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(wine.readAllStandardError() + wine.readAllStandardOutput()).trimmed();
        *error = QStringLiteral("Wine's reg import failed (exit status %1)%2")
                     .arg(wine.exitCode())
                     .arg(said.isEmpty() ? QString() : QStringLiteral(": ") + said);
    } else {
        ok = true;
    }
    QFile::remove(path);
    return ok;
}

}  // namespace orv::wine
