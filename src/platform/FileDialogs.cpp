/*
 * Keeps one process-wide file dialog handler in a function-local static. askFileName forwards to
 * it, and setFileDialogHandler swaps in a new one and returns the old.
 */
#include "platform/FileDialogs.h"

#include <utility>

namespace orv::platform {
namespace {
FileDialogHandler& currentHandler()
{
    static FileDialogHandler handler;
    return handler;
}
}  // namespace

QString askFileName(const FileDialogRequest& request)
{
    if (const auto& handler = currentHandler())
        return handler(request);
    return QString();
}

FileDialogHandler setFileDialogHandler(FileDialogHandler handler)
{
    return std::exchange(currentHandler(), std::move(handler));
}

}  // namespace orv::platform
