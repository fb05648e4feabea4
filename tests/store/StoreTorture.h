#pragma once
// Many processes on one registry store at once, as the program, its tools
// and its restores share it. Workers (store_worker) open, read, write,
// delete and close at random and announce each change once it is committed;
// some are killed (SIGKILL) on the way. Beside them this process keeps one
// connection open for the whole run, as the main window does, and writes
// and reads through it. At the end every announced change must be there,
// seen through the long-lived connection and through a new one, no file of
// the store may have been deleted under the long-lived connection, and
// SQLite must find both files intact.
//
// The test suite runs it for a few seconds; bench_store_torture for as long
// as it is told.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <string_view>

namespace orv::test {

// The bytes every writer stores in value name of the key at path (below its
// root) and every reader expects there, so that any read checks what it got.
std::string tortureData(std::string_view path, std::string_view name);

struct TortureOptions {
    QString folder;         // the store's folder (created when missing)
    QString worker;         // the store_worker program
    int workers = 4;        // running at once
    int milliseconds = 4000;
    int killEveryMs = 300;  // on average, one worker is killed this often
    std::uint32_t seed = 1;
};

struct TortureReport {
    int started = 0;           // worker processes
    int killed = 0;
    int finished = 0;          // ended on their own
    qint64 acknowledged = 0;   // changes the workers announced (values written, values and keys deleted)
    qint64 ownWrites = 0;      // changes through the long-lived connection
    qint64 workerReads = 0;    // keys the workers read back and checked
    qint64 unacknowledged = 0; // writes the workers gave up on (the store was busy)
    qint64 checked = 0;        // values and deletions checked at the end, through both connections
    double seconds = 0;
    QStringList failures;      // empty when every promise held

    QString summary() const;
};

TortureReport runTorture(const TortureOptions& options);

}  // namespace orv::test
