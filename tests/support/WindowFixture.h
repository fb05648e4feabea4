#pragma once
// What the tests of the program's windows set up for each test function: a
// registry store and a home of their own (TempRegistry, TempHome) and
// recorders in place of message boxes and of the shell. A test class derives
// from it (after QObject), calls setUpFixture() in init() and
// tearDownFixture() in cleanup(), and its functions reach everything through
// the members below. MainWindowFixture.h adds the real main window.

#include "support/MessageRecorder.h"
#include "support/ShellRecorder.h"
#include "support/TempHome.h"
#include "support/TempRegistry.h"

#include <memory>

namespace orv::test {

class WindowFixture {
protected:
    // A fresh store and home, and the two recorders; false when the store
    // or the home cannot be made.
    bool setUpFixture()
    {
        home_ = std::make_unique<TempHome>();
        registry_ = std::make_unique<TempRegistry>();
        messages_ = std::make_unique<MessageRecorder>();
        shell_ = std::make_unique<ShellRecorder>();
        return home_->ok() && registry_->ok();
    }

    // Drops it all, the last made first.
    bool tearDownFixture()
    {
        shell_.reset();
        messages_.reset();
        registry_.reset();
        home_.reset();
        return true;
    }

    std::unique_ptr<TempHome> home_;
    std::unique_ptr<TempRegistry> registry_;
    std::unique_ptr<MessageRecorder> messages_;
    std::unique_ptr<ShellRecorder> shell_;
};

}  // namespace orv::test
