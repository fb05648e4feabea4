// orvintale-uninstaller, the front: what needs Qt Core only (--list, --help,
// --version, the usage) is done here; everything else (the windows,
// --leftovers, arguments that Qt may take as its own options) by the
// program's windows, a library loaded only then (WindowsMain.cpp). So
// printing the list loads no window, picture or font library at all.

#include "app/CommandLineMode.h"
#include "app/OrvVersion.h"
#include "app/WindowsEntry.h"
#include "regapi/CurrentRegistry.h"

#include <QCoreApplication>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

int usage()
{
    std::fputs(orv::app::kUsage, stderr);
    return orv::app::kUsageStatus;
}

// Prints the main list's rows of the store, or of the Wine prefix when one
// is given, unless password protection is on.
int printList(int argc, char** argv, const QString& winePrefix)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvintale-uninstaller"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORV_VERSION_TEXT));
    QString error;
    if (!winePrefix.isEmpty()) {
        if (!orv::regapi::useWinePrefix(winePrefix, &error))
            error = orv::app::prefixErrorText(winePrefix, error);
    } else {
        orv::regapi::registry();
        error = orv::regapi::registryError();
        if (!error.isEmpty())
            error = orv::app::storeErrorText(error);
    }
    if (!error.isEmpty()) {
        std::fprintf(stderr, "orvintale-uninstaller: %s\n", qUtf8Printable(error));
        return orv::app::kStoreFailedStatus;
    }
    if (!orv::app::listAllowed()) {
        std::fprintf(stderr, "orvintale-uninstaller: %s\n", qUtf8Printable(orv::app::protectedListText()));
        return orv::app::kProtectedStatus;
    }
    const QByteArray out = orv::app::listOutput();
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : orv::app::kStoreFailedStatus;
}

// The folder of this program's file.
std::string programFolder()
{
    std::string path(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || std::size_t(length) >= path.size())
        return {};
    path.resize(std::size_t(length));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Loads the windows' library, beside the program in a build tree or in the
// program's library folder where it is installed, and runs it.
int runWindows(int argc, char** argv)
{
    const std::string folder = programFolder();
    std::string errors;
    for (const char* relative : {"", ORV_WINDOWS_LIBRARY_FOLDER "/"}) {
        const std::string path = folder + relative + ORV_WINDOWS_LIBRARY;
        if (::access(path.c_str(), F_OK) != 0)
            continue;
        void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* why = ::dlerror();
            errors += why ? why : path;
            break;
        }
        if (auto* entry = reinterpret_cast<int (*)(int, char**)>(::dlsym(library, kWindowsEntryName)))
            return entry(argc, argv);
        errors = path + ": no entry " + kWindowsEntryName;
        break;
    }
    if (errors.empty())
        errors = ORV_WINDOWS_LIBRARY " not found in " + folder + " nor in " + folder + ORV_WINDOWS_LIBRARY_FOLDER;
    std::fprintf(stderr, "orvintale-uninstaller: the program's windows cannot be loaded: %s\n", errors.c_str());
    return orv::app::kStoreFailedStatus;
}

}  // namespace

int main(int argc, char** argv)
{
    using orv::app::RunMode;
    QStringList arguments = argumentsOf(argc, argv);
    QString winePrefix;
    bool choosePrefix = false;
    if (!orv::app::takeWinePrefix(arguments, winePrefix, choosePrefix))
        return usage();
    const RunMode mode = orv::app::runModeFor(arguments);
    if (mode == RunMode::Help) {
        std::fputs(orv::app::kHelp, stdout);
        return std::fflush(stdout) == 0 ? 0 : orv::app::kStoreFailedStatus;
    }
    if (mode == RunMode::Version) {
        std::printf("orvintale-uninstaller (Orvintale Uninstaller) %s\n", ORV_VERSION_TEXT);
        return std::fflush(stdout) == 0 ? 0 : orv::app::kStoreFailedStatus;
    }
    if (mode == RunMode::List)
        return choosePrefix ? usage() : printList(argc, argv, winePrefix);
    // Without any argument Qt may take, a wrong one gets the usage at once.
    if (mode == RunMode::Usage && !orv::app::mayHoldQtOptions(arguments))
        return usage();
    return runWindows(argc, argv);
}
