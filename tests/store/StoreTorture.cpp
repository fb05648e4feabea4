/*
 * Runs the store torture set out in StoreTorture.h. A Torture object keeps a pool of store_worker
 * processes running and parses the lines they print into a map of what each value must be. Between
 * polls it kills a worker at random, writes and rereads its own values through one long-lived
 * connection, and watches the store's files. When a worker ends, the values it announced are
 * checked at once through that connection. At the end every entry of the map is checked through it
 * and through a new connection, and both files are checked with storeIntegrity.
 */
#include "StoreTorture.h"

#include "regapi/RegistryApi.h"
#include "store/SqliteRegistry.h"
#include "support/StoreFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <map>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

namespace orv::test {

std::string tortureData(std::string_view path, std::string_view name)
{
    // The hash runs FNV-1a over path, a separator and name. The separator keeps path "a" with name
    // "bc" apart from path "ab" with name "c".
    std::uint64_t hash = 14695981039346656037ull;
    auto mix = [&hash](std::string_view text) {
        for (const char c : text)
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    };
    mix(path);
    mix("|");
    mix(name);
    // Mostly short values, some spilling over a page of the file.
    const std::size_t length = hash % 8 == 0 ? 1 + hash % 3000 : 1 + hash % 64;
    // For example, a hash with hash % 8 == 5 and hash % 64 == 9 gives 10 bytes, while hash % 8 ==
    // 0 and hash % 3000 == 2999 gives 3000 bytes.
    std::string data(length, '\0');
    for (char& byte : data) {
        // Each byte advances a 64-bit linear congruential state seeded by the hash and keeps its
        // top 8 bits. The same path and name therefore always give the same bytes in every
        // process.
        hash = hash * 6364136223846793005ull + 1442695040888963407ull;
        byte = static_cast<char>(hash >> 56);
    }
    return data;
}

QString TortureReport::summary() const
{
    // The last count can never exceed 50, because fail() keeps at most that many messages.
    return QStringLiteral("%1 s: %2 workers started, %3 killed, %4 ended on their own; %5 changes announced by "
                          "workers, %6 through the long-lived connection, %7 refused as busy; %8 keys read back "
                          "by workers; %9 values and deletions checked at the end; %10 failures")
        .arg(seconds, 0, 'f', 1)
        .arg(started)
        .arg(killed)
        .arg(finished)
        .arg(acknowledged)
        .arg(ownWrites)
        .arg(unacknowledged)
        .arg(workerReads)
        .arg(checked)
        .arg(failures.size());
}

namespace {

using platform::KeyRef;
using platform::RegistryBackend;

// A value: its file ('m' or 'u'), its key's path below the root, its name.
using Item = std::tuple<char, std::string, std::string>;

// Any hive character other than 'm' is taken as HKEY_CURRENT_USER.
HKEY rootOf(char hive) { return hive == 'm' ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

QString describe(const Item& item)
{
    return QStringLiteral("%1\\%2 \"%3\"")
        .arg(std::get<0>(item) == 'm' ? "HKLM" : "HKCU", QString::fromStdString(std::get<1>(item)),
             QString::fromStdString(std::get<2>(item)));
}

// What must be found of a value: it with its bytes, nothing, or either
// (a deletion that its worker began and was killed in).
enum class Expect { Present, Absent, Either };

// Empty when the value is as expected.
QString mismatch(RegistryBackend& store, const Item& item, Expect expect)
{
    // The first failing step's status is carried forward, so a missing key and a missing value
    // both come out as ERROR_FILE_NOT_FOUND. The type is read but never compared.
    const auto& [hive, path, name] = item;
    KeyRef root, key;
    LONG status = store.root(rootOf(hive), root);
    if (status == ERROR_SUCCESS)
        status = store.openPath(root, path, key);
    DWORD type = 0;
    std::string data;
    if (status == ERROR_SUCCESS)
        status = store.getValue(key, name, type, data);
    if (expect == Expect::Absent)
        return status == ERROR_FILE_NOT_FOUND ? QString() : QStringLiteral("still there (status %1)").arg(status);
    if (expect == Expect::Either && status == ERROR_FILE_NOT_FOUND)
        return {};
    if (status != ERROR_SUCCESS)
        return QStringLiteral("missing (status %1)").arg(status);
    return data == tortureData(path, name) ? QString() : QStringLiteral("has other bytes");
}

class Torture {
public:
    // The seed fixes the sequence of random picks, but which worker they hit still depends on
    // timing.
    explicit Torture(const TortureOptions& options) : options_(options), random_(options.seed) {}

    TortureReport run()
    {
        QElapsedTimer clock;
        clock.start();
        if (!prepare())
            return report_;
        // Kill gaps are uniform over 0..2*killEveryMs. For example, 300 gives 0 to 600 ms,
        // averaging 300.
        qint64 nextKill = interval();
        while (clock.elapsed() < options_.milliseconds) {
            // Each new worker is given the time left in the run, with a minimum of 1 ms, so the
            // pool winds down together near the end.
            while (static_cast<int>(running_.size()) < options_.workers)
                start(options_.milliseconds - static_cast<int>(clock.elapsed()));
            QCoreApplication::processEvents();
            collect();
            if (clock.elapsed() >= nextKill && !running_.empty()) {
                Running& victim = *running_[pick(static_cast<int>(running_.size()))];
                ::kill(static_cast<pid_t>(victim.process->processId()), SIGKILL);
                // Marking the worker lets collect() accept the crash without a failure. Its
                // half-done deletions are covered by the '?' lines it sent earlier.
                victim.killed = true;
                ++report_.killed;
                nextKill = clock.elapsed() + interval();
            }
            writeAndReadBack();
            watchFiles();
            QThread::msleep(2);
        }
        // Workers were told to stop when the run ends, so 60 s is generous. Any worker still
        // running after that is force-killed so that collect() can clear it.
        for (auto& worker : running_) {
            if (!worker->process->waitForFinished(60000)) {
                report_.failures << QStringLiteral("worker %1 did not end").arg(QString::fromStdString(worker->name));
                worker->process->kill();
                worker->process->waitForFinished();
            }
        }
        // This final collect applies the last output and checks every worker that remains.
        collect();
        report_.seconds = double(clock.elapsed()) / 1000.0;
        finish();
        return report_;
    }

private:
    // pending holds a partial stdout line between reads. touched lists each value the worker
    // announced, duplicates included.
    struct Running {
        std::unique_ptr<QProcess> process;
        std::string name;
        QByteArray pending;
        std::vector<Item> touched;
        bool killed = false;
    };

    // below must be at least 1, and every caller passes a non-empty size.
    int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }
    qint64 interval() { return pick(2 * options_.killEveryMs + 1); }

    void fail(const QString& what)
    {
        // Failures past 50 are dropped to keep the report readable.
        if (report_.failures.size() < 50)
            report_.failures << what;
    }

    // The store exists before the long-lived connection opens it, as a
    // user's store does when the program starts.
    bool prepare()
    {
        QDir().mkpath(options_.folder);
        QString error;
        {
            // This first connection lives only within the block, so it has opened the folder and
            // been released before store_ opens it.
            auto first = store::openSqliteRegistry(options_.folder, &error);
            if (!first) {
                fail(error);
                return false;
            }
        }
        store_ = store::openSqliteRegistry(options_.folder, &error);
        if (!store_)
            fail(error);
        return store_ != nullptr;
    }

    void start(int milliseconds)
    {
        auto worker = std::make_unique<Running>();
        // Workers are named w0, w1, and so on.
        worker->name = "w" + std::to_string(report_.started++);
        worker->process = std::make_unique<QProcess>();
        // The seed is offset by the started count after incrementing, in unsigned arithmetic that
        // may wrap. With seed 1, worker w0 gets 7919 + 1 = 7920.
        worker->process->start(options_.worker,
                               {options_.folder, QString::fromStdString(worker->name),
                                QString::number(options_.seed * 7919u + std::uint32_t(report_.started)),
                                QString::number(std::max(milliseconds, 1))});
        if (!worker->process->waitForStarted(30000)) {
            fail(QStringLiteral("%1 cannot be started: %2").arg(options_.worker, worker->process->errorString()));
            options_.milliseconds = 0;
            return;
        }
        running_.push_back(std::move(worker));
    }

    void apply(Running& worker, const QByteArray& line)
    {
        const QList<QByteArray> parts = line.split(' ');
        // Lines follow store_worker's protocol. A later announcement for the same item overwrites
        // the earlier expectation.
        if (line == "r") {
            ++report_.workerReads;
        } else if (parts.size() == 2 && parts[0] == "!") {
            ++report_.unacknowledged;
        } else if (parts.size() == 4 && (parts[0] == "+" || parts[0] == "-" || parts[0] == "?") &&
                   parts[1].size() == 1) {
            const Item item{parts[1][0], parts[2].toStdString(), parts[3].toStdString()};
            expected_[item] = parts[0] == "+" ? Expect::Present : parts[0] == "-" ? Expect::Absent : Expect::Either;
            worker.touched.push_back(item);
            // A '?' only loosens the expectation to Either and is not counted as an acknowledged
            // change.
            if (parts[0] != "?")
                ++report_.acknowledged;
        } else if (parts.size() == 3 && (parts[0] == "-k" || parts[0] == "?k") && parts[1].size() == 1) {
            const char hive = parts[1][0];
            const std::string path = parts[2].toStdString();
            // The map is ordered as tuples, so every path that starts with the deleted path, under
            // the same hive, forms one run beginning at (hive, path, "").
            for (auto it = expected_.lower_bound({hive, path, {}});
                 it != expected_.end() && std::get<0>(it->first) == hive && std::get<1>(it->first).starts_with(path);
                 ++it) {
                const std::string& at = std::get<1>(it->first);
                // The prefix test alone would also match sibling keys. For example, deleting
                // ...\w0\k1 must not mark ...\w0\k12\x0, where the next character is '2' rather
                // than a backslash.
                if (at.size() == path.size() || at[path.size()] == '\\')
                    it->second = parts[0] == "-k" ? Expect::Absent : Expect::Either;
            }
            if (parts[0] == "-k")
                ++report_.acknowledged;
        } else {
            fail(QStringLiteral("worker %1 said: %2").arg(QString::fromStdString(worker.name), QString::fromUtf8(line)));
        }
    }

    // Takes in what the workers announced; a worker that has ended is
    // checked: everything it announced must show through the long-lived
    // connection at once.
    void collect()
    {
        for (auto it = running_.begin(); it != running_.end();) {
            Running& worker = **it;
            // Output is drained before the state check, so an ended worker's last lines are
            // applied before its values are checked.
            worker.pending += worker.process->readAllStandardOutput();
            for (qsizetype end; (end = worker.pending.indexOf('\n')) >= 0;) {
                apply(worker, worker.pending.left(end));
                worker.pending.remove(0, end + 1);
            }
            if (worker.process->state() != QProcess::NotRunning) {
                ++it;
                continue;
            }
            const QByteArray errors = worker.process->readAllStandardError().trimmed();
            const bool crashed = worker.process->exitStatus() != QProcess::NormalExit;
            // A killed worker's exit is expected. Any other worker fails if it crashes, exits
            // non-zero or writes anything to stderr.
            if (!worker.killed && (crashed || worker.process->exitCode() != 0 || !errors.isEmpty()))
                fail(QStringLiteral("worker %1 %2: %3")
                         .arg(QString::fromStdString(worker.name),
                              crashed ? QStringLiteral("crashed")
                                      : QStringLiteral("failed (exit status %1)").arg(worker.process->exitCode()),
                              QString::fromLocal8Bit(errors)));
            if (!worker.killed)
                ++report_.finished;
            for (const Item& item : worker.touched) {
                // at() cannot throw, because apply() inserted every touched item.
                if (const QString wrong = mismatch(*store_, item, expected_.at(item)); !wrong.isEmpty())
                    fail(QStringLiteral("after worker %1 ended, the long-lived connection finds %2 %3")
                             .arg(QString::fromStdString(worker.name), describe(item), wrong));
            }
            // erase returns the next worker, so the loop does not advance the iterator here.
            it = running_.erase(it);
        }
    }

    void writeAndReadBack()
    {
        // ownWrites counts successes only. A failed write retries the same item, and hives run u,
        // m, m, u, and so on.
        const char hive = report_.ownWrites % 3 == 0 ? 'u' : 'm';
        const Item item{hive, hive == 'm' ? "SOFTWARE\\Torture\\main" : "Software\\Torture\\main",
                        "d" + std::to_string(report_.ownWrites)};
        KeyRef root, key;
        bool created = false;
        LONG status = store_->root(rootOf(hive), root);
        if (status == ERROR_SUCCESS)
            status = store_->createPath(root, std::get<1>(item), key, created);
        if (status == ERROR_SUCCESS)
            status = store_->setValue(key, std::get<2>(item), REG_BINARY,
                                      tortureData(std::get<1>(item), std::get<2>(item)));
        if (status != ERROR_SUCCESS) {
            // A failure here shares its counter with the workers' busy refusals.
            ++report_.unacknowledged;
            return;
        }
        ++report_.ownWrites;
        expected_[item] = Expect::Present;
        own_.push_back(item);
        // Workers write only below their own w-names, so items under main stay Present. The pick
        // may land on the value just written.
        const Item& earlier = own_[static_cast<std::size_t>(pick(static_cast<int>(own_.size())))];
        if (const QString wrong = mismatch(*store_, earlier, Expect::Present); !wrong.isEmpty())
            fail(QStringLiteral("the long-lived connection finds its own %1 %2").arg(describe(earlier), wrong));
    }

    void watchFiles()
    {
        // Only the first non-empty list is reported, so a lasting condition produces one failure
        // rather than one per round.
        if (unlinkedSeen_)
            return;
        const QStringList unlinked = unlinkedStoreFiles(options_.folder);
        if (!unlinked.isEmpty()) {
            unlinkedSeen_ = true;
            fail(QStringLiteral("files deleted under the long-lived connection: ") + unlinked.join(", "));
        }
    }

    void checkAll(RegistryBackend& store, const QString& through)
    {
        for (const auto& [item, expect] : expected_) {
            // Either entries are counted even though both outcomes pass.
            ++report_.checked;
            if (const QString wrong = mismatch(store, item, expect); !wrong.isEmpty())
                fail(QStringLiteral("%1 finds %2 %3").arg(through, describe(item), wrong));
        }
    }

    void finish()
    {
        watchFiles();
        checkAll(*store_, QStringLiteral("at the end, the long-lived connection"));
        // store_ releases its hold before the new connection opens the folder. The second check
        // then runs without this object's long-lived connection.
        store_.reset();
        QString error;
        if (auto fresh = store::openSqliteRegistry(options_.folder, &error))
            checkAll(*fresh, QStringLiteral("at the end, a new connection"));
        else
            fail(QStringLiteral("the store cannot be opened again: ") + error);
        for (const char* file : {store::kMachineStoreFile, store::kUserStoreFile}) {
            const QString verdict = storeIntegrity(QDir(options_.folder).filePath(QString::fromLatin1(file)));
            if (verdict != QStringLiteral("ok"))
                fail(QStringLiteral("%1: %2").arg(QString::fromLatin1(file), verdict));
        }
    }

    TortureOptions options_;
    std::mt19937 random_;
    TortureReport report_;
    std::shared_ptr<RegistryBackend> store_;  // the long-lived connection
    std::vector<std::unique_ptr<Running>> running_;
    // expected_ is shared by all workers and own writes. It is keyed by tuple so that apply() can
    // scan a key's subtree as a range.
    std::map<Item, Expect> expected_;
    std::vector<Item> own_;
    bool unlinkedSeen_ = false;
};

}  // namespace

// Each call builds a fresh Torture and runs it once.
TortureReport runTorture(const TortureOptions& options) { return Torture(options).run(); }

}  // namespace orv::test
