// A second process for the store's concurrency tests.
//   registry_writer <folder> write <prefix> <count>   one value per change
//   registry_writer <folder> bulk <count>              one change of <count> values, announced on stdout
#include "regapi/CurrentRegistry.h"
#include "regapi/RegistryApi.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4)
        return 2;
    QString error;
    // The registry calls below go to the store in the given folder, so this must succeed before
    // any of them.
    if (!orv::regapi::useRegistryFolder(QString::fromLocal8Bit(argv[1]), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 3;
    }
    const std::string mode = argv[2];
    HKEY key = 0;
    // The key is opened, or created if it is missing, in both modes.
    if (RegCreateKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Concurrency", &key) != ERROR_SUCCESS)
        return 4;
    if (mode == "write" && argc == 5) {
        const int count = std::stoi(argv[4]);
        for (int i = 0; i < count; ++i) {
            const std::string name = std::string(argv[3]) + std::to_string(i);
            const DWORD value = static_cast<DWORD>(i);
            // Each value i holds the 4-byte DWORD i outside any transaction.
            const LONG status = RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
            if (status != ERROR_SUCCESS) {
                std::fprintf(stderr, "write %d failed with %d\n", i, status);
                return 5;
            }
        }
        return 0;
    }
    if (mode == "bulk") {
        const int count = std::stoi(argv[3]);
        orv::regapi::RegistryTransaction transaction;
        if (transaction.status() != ERROR_SUCCESS)
            return 6;
        // The deletion and every key below fall inside one transaction, so they commit or vanish
        // together.
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Keep");
        for (int i = 0; i < count; ++i) {
            const std::string name = "bulk" + std::to_string(i);
            HKEY sub = 0;
            RegCreateKeyA(key, name.c_str(), &sub);
            RegSetValueExA(sub, "DisplayName", 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                           static_cast<DWORD>(name.size() + 1));
            RegCloseKey(sub);
            // The "started" line appears only once the 1001st key is written, so a count of 1000
            // or fewer never prints it.
            if (i == 1000) {
                std::printf("started\n");
                std::fflush(stdout);
            }
        }
        std::printf("finished\n");  // the test kills us before this
        std::fflush(stdout);
        // Exit status 7 means the commit itself failed.
        return transaction.commit() == ERROR_SUCCESS ? 0 : 7;
    }
    return 2;
}
