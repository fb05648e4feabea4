// bench_login [runs=10]
// Stores a password as the set-up window does (an Argon2id hash in a
// temporary registry store), then times what the login gate does for one
// attempt: reading the stored value and verifying the typed password, for
// the right and for a wrong password. For scale, also the same check of a
// password stored in the old enciphered form. Prints median, best and worst.

#include "protection/clsEncryption.h"
#include "protection/LoginGate.h"
#include "protection/ProtectionStore.h"
#include "regapi/CurrentRegistry.h"
#include "registry/modRegistry1.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using namespace orv::protection;

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Stats {
    double median = 0, best = 0, worst = 0, cpuMedian = 0;
};

// Wall-clock time of each attempt, and the CPU time it used (which other
// work on a shared machine does not inflate).
Stats measure(int runs, const std::function<bool()>& attempt, bool expected, bool& ok)
{
    std::vector<double> times;
    std::vector<double> cpu;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer timer;
        const double cpuBefore = cpuSeconds();
        timer.start();
        const bool result = attempt();
        times.push_back(double(timer.nsecsElapsed()) / 1e9);
        cpu.push_back(cpuSeconds() - cpuBefore);
        ok = ok && result == expected;
    }
    std::sort(times.begin(), times.end());
    std::sort(cpu.begin(), cpu.end());
    return {times[times.size() / 2], times.front(), times.back(), cpu[cpu.size() / 2]};
}

void print(const char* what, const Stats& s)
{
    std::printf("%-44s median %.3f s  best %.3f s  worst %.3f s  (CPU median %.3f s)\n", what, s.median, s.best,
                s.worst, s.cpuMedian);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = std::max(1, argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10);
    QTemporaryDir dir;
    QString error;
    if (!dir.isValid() || !orv::regapi::useRegistryFolder(dir.path(), &error)) {
        std::fprintf(stderr, "bench_login: cannot open a temporary store: %s\n", qPrintable(error));
        return 1;
    }
    const QString password = QStringLiteral("Correct horse, 42!");
    if (!saveProtectionOn(password)) {
        std::fprintf(stderr, "bench_login: the password could not be stored\n");
        return 1;
    }
    std::printf("login check, %d runs each\n", runs);
    bool ok = true;
    print("right password, hash (what the gate does)", measure(runs, [&] {
              return LoginGate().attempt(password) == LoginGate::Result::Accepted;
          }, true, ok));
    print("wrong password, hash", measure(runs, [&] {
              return LoginGate().attempt(QStringLiteral("correct horse, 42!")) == LoginGate::Result::Accepted;
          }, false, ok));
    orv::modRegistry1::SetStringValue(kDesktopKey, kPasswordValue,
                                 clsEncryption().Cryption(password, passwordCipherKey(), true));
    print("right password, old enciphered form", measure(runs, [&] {
              return LoginGate().attempt(password) == LoginGate::Result::Accepted;
          }, true, ok));
    if (!ok) {
        std::fprintf(stderr, "bench_login: a check gave the wrong answer\n");
        return 1;
    }
    return 0;
}
