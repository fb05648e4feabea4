#pragma once
// The Wine server of a prefix: whether one runs, keeping one from starting
// while the registry files are replaced, and applying a registry change
// through Wine itself while one runs.
//
// A running server holds a write lock (fcntl) on the file "lock" in its
// folder, server-<device>-<inode> of the prefix folder in hex, below
// /tmp/.wine-<uid> (or, for Wine packaged to make that folder private,
// below the temporary folder that the prefix's "wineserver" file names). A
// server that starts takes that lock first and waits while anyone else
// holds it; detection therefore asks the lock, never the process list.

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace orv::wine {

class WineServer {
public:
    explicit WineServer(QString prefix);

    const QString& prefix() const { return prefix_; }

    // The lock files that a server of this prefix would hold (those that
    // exist: a server that never ran since they were cleaned has none).
    QStringList lockFiles() const;

    // The process id of a server running for the prefix; 0 when none runs.
    long runningPid() const;

    // While held, no server of the prefix can start: it holds the lock of
    // every existing lock file. A server that starts meanwhile waits.
    class StartBlock {
    public:
        StartBlock() = default;
        ~StartBlock();
        StartBlock(StartBlock&& other) noexcept;
        StartBlock& operator=(StartBlock&& other) noexcept;
        StartBlock(const StartBlock&) = delete;
        StartBlock& operator=(const StartBlock&) = delete;

        // True when a running server holds a lock (nothing is held then).
        bool serverRunning() const { return runningPid_ != 0; }
        long runningPid() const { return runningPid_; }
        // Whether any lock is held (false when no lock file exists).
        bool holdsLock() const { return !fds_.empty(); }
        void release();

    private:
        friend class WineServer;
        std::vector<int> fds_;
        long runningPid_ = 0;
    };
    StartBlock blockStart() const;

    // Imports a registry editor file (UTF-16LE text) into the prefix with
    // Wine's own "reg import", through the running server, waiting for the
    // end. False with *error when Wine could not apply it.
    bool importThroughWine(const QByteArray& regFile, QString* error) const;

    // The Wine loader used for the prefix: $ORVINTALE_WINE when set, else
    // "wine" on PATH.
    static QString wineProgram();

private:
    QString prefix_;
};

}  // namespace orv::wine
