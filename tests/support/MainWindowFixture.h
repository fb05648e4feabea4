#pragma once
// WindowFixture with the real main window over its store: opened when a test
// asks, closed (and waited for) before the rest is dropped.

#include "app/CommandTargets.h"
#include "app/FrmMain.h"
#include "support/Gui.h"
#include "support/WindowFixture.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

#include <memory>

namespace orv::test {

class MainWindowFixture : public WindowFixture {
protected:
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

    // Closes the main window, then drops the rest; false when the main
    // window did not go.
    bool tearDownFixture()
    {
        const bool closed = closeMainWindow();
        WindowFixture::tearDownFixture();
        return closed;
    }

    QPointer<app::FrmMain> main_;
};

}  // namespace orv::test
