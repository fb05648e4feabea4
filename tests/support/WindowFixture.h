#pragma once
// What the tests of the program's windows set up for each test function: a
// registry store and a home of their own (TempRegistry, TempHome), recorders
// in place of message boxes and of the shell, and, when a test opens it, the
// real main window over them. A test class derives from it (after QObject),
// calls setUpFixture() in init() and tearDownFixture() in cleanup(), and its
// functions reach everything through the members below.

#include "app/CommandTargets.h"
#include "app/FrmMain.h"
#include "support/Gui.h"
#include "support/MessageRecorder.h"
#include "support/ShellRecorder.h"
#include "support/TempHome.h"
#include "support/TempRegistry.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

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

    // Opens the main window over the store, shown and active. The commands
    // that open other windows go to targets; null: the program's own.
    bool openMainWindow(std::shared_ptr<app::CommandTargets> targets = nullptr)
    {
        main_ = new app::FrmMain(nullptr, std::move(targets));
        return showActive(main_);
    }

    // Closes the main window, when one is open, and waits until it is gone.
    bool closeMainWindow()
    {
        if (main_)
            main_->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return QTest::qWaitFor([&] { return main_.isNull(); });
    }

    // Closes the main window and drops the rest, the last made first; false
    // when the main window did not go.
    bool tearDownFixture()
    {
        const bool closed = closeMainWindow();
        shell_.reset();
        messages_.reset();
        registry_.reset();
        home_.reset();
        return closed;
    }

    std::unique_ptr<TempHome> home_;
    std::unique_ptr<TempRegistry> registry_;
    std::unique_ptr<MessageRecorder> messages_;
    std::unique_ptr<ShellRecorder> shell_;
    QPointer<app::FrmMain> main_;
};

}  // namespace orv::test
