#pragma once
// Event handlers run their work through runGuarded so that no exception ever
// leaves a Qt event handler (which would end the program): an error is shown
// in a message box, or dropped where the command drops its errors, and the
// program goes on.

#include <functional>

namespace orv::platform {

enum class ErrorMode {
    Show,  // a critical message box with the application title and the error's text
    Drop,  // nothing is shown
};

// Runs work; returns false when it raised an error.
bool runGuarded(const std::function<void()>& work, ErrorMode mode = ErrorMode::Show);

}  // namespace orv::platform
