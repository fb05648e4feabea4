// Runs the store torture (tests/store/StoreTorture.h) for a long time and
// prints what was done and checked; exit status 1 when a change was lost,
// a file was deleted under the long-lived connection or the store is damaged.
//   bench_store_torture [--seconds S=600] [--workers W=4] [--kill-every MS=300]
//                       [--seed N] [--folder DIR]   (DIR is kept; by default a temporary one)
#include "StoreTorture.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{"seconds", "How long to run.", "S", "600"},
                       {"workers", "Worker processes at once.", "W", "4"},
                       {"kill-every", "A worker killed this often, on average (ms).", "MS", "300"},
                       {"seed", "Seed of the random choices.", "N"},
                       {"folder", "The store's folder (kept afterwards).", "DIR"}});
    parser.addHelpOption();
    parser.process(app);

    QTemporaryDir temporary;
    orv::test::TortureOptions options;
    options.folder = parser.isSet("folder") ? parser.value("folder") : temporary.filePath("store");
    options.worker = QStringLiteral(STORE_WORKER);
    options.workers = parser.value("workers").toInt();
    options.milliseconds = int(parser.value("seconds").toDouble() * 1000);
    options.killEveryMs = parser.value("kill-every").toInt();
    options.seed = parser.isSet("seed") ? parser.value("seed").toUInt() : QRandomGenerator::global()->generate();
    std::printf("store torture: %d workers, %d s, a kill every %d ms on average, seed %u\n", options.workers,
                options.milliseconds / 1000, options.killEveryMs, options.seed);
    std::fflush(stdout);

    const orv::test::TortureReport report = orv::test::runTorture(options);
    std::printf("%s\n", qPrintable(report.summary()));
    std::printf("per second: %.0f changes announced by workers, %.0f keys read back, %.1f workers started, %.1f killed\n",
                double(report.acknowledged) / report.seconds, double(report.workerReads) / report.seconds,
                report.started / report.seconds, report.killed / report.seconds);
    for (const QString& failure : report.failures)
        std::printf("FAILURE: %s\n", qPrintable(failure));
    return report.failures.isEmpty() ? 0 : 1;
}
