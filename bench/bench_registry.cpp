// Fills a store with N uninstall entries of the seven listed values, then
// times (a) the list fill's registry work: EnumRegSubKeys and seven
// ReadRegValue calls per entry on a freshly opened store, (a') what --list
// reads: the names and display names in one call (EnumRegSubKeysWithValue),
// and (b) creating the entries, one change per value and all in one change.
// Checks that both reads give the same names and display names.
//   bench_registry [entries=20000]
#include "regapi/CurrentRegistry.h"
#include "registry/ModRegistry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const QString kUninstall = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\");
const char* const kValues[] = {"DisplayName", "UninstallString", "Publisher", "DisplayVersion",
                               "HelpLink", "URLInfoAbout", "Contact"};

void createEntries(int count)
{
    for (int i = 0; i < count; ++i) {
        const QString key = kUninstall + QStringLiteral("{%1-PRODUCT-CODE}").arg(i, 8, 10, QLatin1Char('0'));
        for (const char* value : kValues)
            orv::ModRegistry::WriteRegString(HKEY_LOCAL_MACHINE, key, value,
                                        QStringLiteral("%1 of program %2").arg(value).arg(i));
    }
}

double seconds(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e9; }

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;
    QTemporaryDir perValue, oneChange;

    QElapsedTimer timer;
    QString error;
    if (!orv::regapi::useRegistryFolder(perValue.path(), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    timer.start();
    createEntries(count);
    const double createEach = seconds(timer);

    orv::regapi::useRegistryFolder(oneChange.path());
    timer.restart();
    {
        orv::regapi::RegistryTransaction transaction;
        createEntries(count);
        transaction.commit();
    }
    const double createOnce = seconds(timer);

    orv::regapi::useRegistryFolder(perValue.path());  // a fresh connection: nothing cached
    timer.restart();
    QStringList names, displayNames;
    orv::ModRegistry::EnumRegSubKeys(HKEY_LOCAL_MACHINE, kUninstall, names);
    qint64 characters = 0;
    for (const QString& name : names) {
        const QString key = kUninstall + name;
        for (const char* value : kValues) {
            const QString text = orv::ModRegistry::ReadRegValue(HKEY_LOCAL_MACHINE, key, value);
            characters += text.size();
            if (value == kValues[0])
                displayNames.append(text);
        }
    }
    const double list = seconds(timer);
    if (names.size() != count || characters == 0) {
        std::fprintf(stderr, "listed %lld of %d entries\n", static_cast<long long>(names.size()), count);
        return 1;
    }

    orv::regapi::useRegistryFolder(perValue.path());
    timer.restart();
    QStringList bulkNames, bulkDisplayNames;
    orv::ModRegistry::EnumRegSubKeysWithValue(HKEY_LOCAL_MACHINE, kUninstall, kValues[0], bulkNames, bulkDisplayNames);
    const double bulk = seconds(timer);
    if (bulkNames != names || bulkDisplayNames != displayNames) {
        std::fprintf(stderr, "the names and display names read in one call differ from those read key by key\n");
        return 1;
    }

    std::printf("entries: %d\n", count);
    std::printf("(a) enumerate + read 7 values each: %.3f s\n", list);
    std::printf("(a') names + display names at once: %.3f s\n", bulk);
    std::printf("(b) create, one change per value:   %.3f s\n", createEach);
    std::printf("(b) create, all in one change:      %.3f s\n", createOnce);
    return 0;
}
