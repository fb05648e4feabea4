// Benchmark of the registry file export and import: the whole
// uninstall key holding 20,000 entries of seven values is exported to a
// file, and that file is imported into an empty store.
// Goals, as whole processes (orvintale-reg): export under 0.25 s, import
// under 0.45 s.
//
//   bench_regfile [--entries N] [--runs R]
//
// Measured twice: in-process (the library, each run on a freshly opened
// store, as a new process would find it) and through the orvintale-reg tool
// (a process per run, as the program starts it). Wall-clock times are the
// goals; processor times (the tool's included) vary less on a busy machine.

#include "regapi/CurrentRegistry.h"
#include "regfile/RegFileParser.h"
#include "regfile/RegFileStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <functional>
#include <string>
#include <vector>

using namespace orv;
using namespace std::string_literals;

namespace {

// Key path under HKEY_LOCAL_MACHINE, used to fill the store and, prefixed with the hive name, as
// the key that is exported.
constexpr const char* kUninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Processor time of this process and of its ended children (the tool runs).
double cpuSeconds()
{
    // Own processor time comes from the process clock. Ended children's user and system time comes
    // from getrusage, which counts only children already waited for, so a tool run is included
    // once runTool has returned.
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    auto tv = [](const timeval& v) { return double(v.tv_sec) + double(v.tv_usec) / 1e6; };
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9 + tv(children.ru_utime) + tv(children.ru_stime);
}

// Per-run samples of one measured step. Wall-clock and processor seconds are pushed together, so
// both vectors always have the same length.
struct Timing {
    std::vector<double> wall, cpu;
    void add(double w, double c)
    {
        wall.push_back(w);
        cpu.push_back(c);
    }
    // Takes a copy so the recorded order is kept. With an even count it picks the upper middle: of
    // 1, 2, 3, 4 it returns 3. An empty set gives 0.
    static double median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
    double wallMedian() const { return median(wall); }
    double best() const { return wall.empty() ? 0 : *std::min_element(wall.begin(), wall.end()); }
};

// Runs one piece of work and records its wall-clock and processor time.
bool timed(Timing& timing, const std::function<bool()>& work)
{
    // Processor time is read before the clock starts and after it stops, so the difference also
    // covers any child process the work started and waited for.
    const double cpu = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const bool ok = work();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    timing.add(wall, cpuSeconds() - cpu);
    return ok;
}

bool set(HKEY key, const char* name, DWORD type, const std::string& data)
{
    // Stores the string's bytes with its full size. Callers append the terminating '\0'
    // themselves, and the s suffix on literals keeps embedded zero bytes inside the std::string.
    return RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                          static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
}

// The uninstall key with entries of seven values, as installers leave them.
bool populate(int entries)
{
    // All writes go into one transaction, committed only if every value was set. If the
    // transaction cannot start, nothing is written.
    regapi::RegistryTransaction transaction;
    if (transaction.status() != ERROR_SUCCESS)
        return false;
    HKEY uninstall = 0;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kUninstall, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &uninstall,
                        nullptr) != ERROR_SUCCESS)
        return false;
    bool ok = true;
    for (int i = 0; i < entries && ok; ++i) {
        char name[64];
        // Odd entries get a braced, GUID-shaped name formatted from i, and even ones a name such
        // as Program 00002, so the key holds both kinds of subkey names.
        if (i % 2)
            std::snprintf(name, sizeof name, "{%08X-%04X-4%03X-8%03X-%012X}", i * 2654435761u, i & 0xFFFF,
                          i % 0xFFF, (i * 7) % 0xFFF, i * 40503u);
        else
            std::snprintf(name, sizeof name, "Program %05d", i);
        HKEY entry = 0;
        if (RegCreateKeyExA(uninstall, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &entry, nullptr) !=
            ERROR_SUCCESS)
            return false;
        const std::string n = std::to_string(i);
        // EstimatedSize differs per entry and is stored as its four bytes in the machine's byte
        // order; for i = 2 it is 1024 + 74 = 1098.
        const std::uint32_t size = 1024u + static_cast<std::uint32_t>(i) * 37u;
        // The loop stops at the first value that fails, but the entry's key is still closed below.
        ok = set(entry, "DisplayName", REG_SZ, "Orvintale Sample Application " + n + '\0') &&
             set(entry, "DisplayVersion", REG_SZ, "1." + std::to_string(i % 10) + ".3." + n + '\0') &&
             set(entry, "Publisher", REG_SZ, "Brekmoss Software Ltd.\0"s) &&
             set(entry, "InstallLocation", REG_SZ, "C:\\Program Files\\Sample Application " + n + "\\" + '\0') &&
             set(entry, "UninstallString", REG_SZ,
                 "\"C:\\Program Files\\Sample Application " + n + "\\uninstall.exe\" /S /LOG=\"uninst.log\"" +
                     '\0') &&
             set(entry, "EstimatedSize", REG_DWORD, std::string(reinterpret_cast<const char*>(&size), 4)) &&
             set(entry, "NoModify", REG_DWORD, "\x01\0\0\0"s);
        RegCloseKey(entry);
    }
    RegCloseKey(uninstall);
    return ok && transaction.commit() == ERROR_SUCCESS;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool runTool(const QString& store, const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVINTALE_REGISTRY"), store);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ORV_REG_TOOL), args);
    // Counts as failed on a two-minute timeout, a crash or a nonzero exit code, and prints what
    // the tool wrote to standard error.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "orvintale-reg failed: %s\n", p.readAllStandardError().constData());
        return false;
    }
    return true;
}

void report(const char* what, const Timing& t, double goal)
{
    // A goal of 0 prints no mark. Otherwise the median wall time, not the best, is compared with
    // the goal.
    std::printf("%-44s median %.3f s, best %.3f s (processor %.3f s)%s\n", what, t.wallMedian(), t.best(),
                Timing::median(t.cpu), goal > 0 ? (t.wallMedian() < goal ? "  [goal met]" : "  [goal NOT met]") : "");
}

// Always returns false, so main can write return fail(...), 1 to print the message and exit with
// 1.
bool fail(const char* what, const QString& error)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(error));
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int entries = 20000;
    int runs = 5;
    // Options come as name and value pairs. An unknown name is skipped along with its value, a
    // trailing lone option is ignored, and a non-numeric value becomes 0 and is then raised to 1.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string opt = argv[i];
        if (opt == "--entries")
            entries = std::max(1, std::atoi(argv[i + 1]));
        else if (opt == "--runs")
            runs = std::max(1, std::atoi(argv[i + 1]));
    }

    QTemporaryDir dir;
    QString error;
    const QString source = dir.filePath(QStringLiteral("source"));
    // The source store is filled once and read by every export, both the library's and the tool's.
    if (!dir.isValid() || !regapi::useRegistryFolder(source, &error))
        return fail("cannot open a store", error), 1;
    Timing fill;
    // The fill is timed only so it can be printed; if it fails, the run ends with exit code 1.
    if (!timed(fill, [&] { return populate(entries); }))
        return fail("cannot fill the store", {}), 1;
    std::printf("%d entries x 7 values under HKEY_LOCAL_MACHINE\\%s (filled in %.3f s), %d runs\n", entries,
                kUninstall, fill.wallMedian(), runs);

    const QString key = QStringLiteral("HKEY_LOCAL_MACHINE\\") + QLatin1String(kUninstall);
    const QString file = dir.filePath(QStringLiteral("uninstall.reg"));
    Timing exports, parses, imports, toolExports, toolImports;
    for (int r = 0; r < runs; ++r) {
        // Each run opens the store anew, as the tool does: nothing is cached.
        if (!regapi::useRegistryFolder(source, &error))
            return fail("cannot open a store", error), 1;
        if (!timed(exports, [&] { return regfile::exportKeyToFile(key, file, &error); }))
            return fail("export failed", error), 1;
    }
    // Read once; it is the reference for the parse, the round trip and the tool's export.
    const QByteArray exported = readFile(file);

    for (int r = 0; r < runs; ++r) {
        // Each run gets a fresh result, so no run parses into data left by the one before. Only
        // the parse's time is used, not its result.
        regfile::ParsedRegFile parsed;
        regfile::ParseError parseError;
        timed(parses, [&] {
            return regfile::parseRegFile(std::string_view(exported.constData(), std::size_t(exported.size())), parsed,
                                         parseError);
        });
    }
    for (int r = 0; r < runs; ++r) {
        // Each import gets its own new folder (target-0, target-1 and so on), so every run starts
        // from an empty store.
        if (!regapi::useRegistryFolder(dir.filePath(QStringLiteral("target-%1").arg(r)), &error))
            return fail("cannot open a store", error), 1;
        if (!timed(imports, [&] { return regfile::importRegFile(file, &error); }))
            return fail("import failed", error), 1;
    }
    // After the loop the current store is the last import target. Exporting it again must
    // reproduce the first export byte for byte.
    const QString again = dir.filePath(QStringLiteral("again.reg"));
    if (!regfile::exportKeyToFile(key, again, &error) || readFile(again) != exported)
        return fail("round trip", QStringLiteral("the export of the imported store differs from the first export")), 1;
    // From here on only the tool processes open the stores, each from the folder it is given.
    regapi::setRegistry(nullptr);

    // The same through the tool, one process per run.
    const QString toolFile = dir.filePath(QStringLiteral("tool.reg"));
    for (int r = 0; r < runs; ++r) {
        if (!timed(toolExports, [&] { return runTool(source, {QStringLiteral("/E"), toolFile, key}); }))
            return 1;
    }
    // All tool runs overwrite the same file, so this compares the last one with the library's
    // export.
    if (readFile(toolFile) != exported)
        return fail("tool", QStringLiteral("the tool's export differs from the library's")), 1;
    for (int r = 0; r < runs; ++r) {
        // As with the library imports, each tool import goes into a folder of its own and starts
        // empty.
        const QString target = dir.filePath(QStringLiteral("tool-target-%1").arg(r));
        if (!timed(toolImports, [&] { return runTool(target, {QStringLiteral("/S"), toolFile}); }))
            return 1;
    }

    std::printf("export file: %lld bytes\n", static_cast<long long>(exported.size()));
    report("export (library, store opened anew)", exports, 0);
    report("import into an empty store (library)", imports, 0);
    report("  of which parsing the file", parses, 0);
    // Goals apply only to the whole-process timings; the library rows print without a mark.
    report("export (orvintale-reg /E, whole process)", toolExports, 0.25);
    report("import (orvintale-reg /S, whole process)", toolImports, 0.45);
    std::printf("export, import into an empty store, export again: byte-identical\n");
    return 0;
}
