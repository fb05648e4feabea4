// orvintale-uninstaller, the front: what needs Qt Core only (--list, --help,
// --version, the usage) is done here; everything else (the windows,
// --leftovers, arguments that Qt may take as its own options) by the
// program's windows, a library loaded only then (WindowsMain.cpp). So
// printing the list loads no window, picture or font library at all.

#include "app/CommandLineMode.h"
#include "app/WindowsEntry.h"

#include <QCoreApplication>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// Prints the main list's rows of the store, or of the Wine prefix when one
// is given, unless password protection is on.
int printList(int argc, char** argv, const QString& winePrefix)
{
    QCoreApplication app(argc, argv);
    orv::app::setIdentity();
    return orv::app::printList(winePrefix);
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
    const orv::app::ProgramCommand command = orv::app::readCommand(argc, argv);
    if (const int status = orv::app::answerAtOnce(command); status >= 0)
        return status;
    if (command.mode == RunMode::List)
        return command.choosePrefix ? orv::app::printUsage() : printList(argc, argv, command.winePrefix);
    // Without any argument Qt may take, a wrong one gets the usage at once.
    if (command.mode == RunMode::Usage && !orv::app::mayHoldQtOptions(command.arguments))
        return orv::app::printUsage();
    return runWindows(argc, argv);
}
