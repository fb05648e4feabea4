// bench_tweaks_idle [--seconds N=10] [--poll]
// Opens the tweaks window over a temporary registry store, rests the pointer
// over a check box, lets the event loop run for N seconds and prints the CPU
// time (user + system) the process used meanwhile. --poll adds, for
// comparison, a 10 ms timer per check box that repaints its picture, as a
// check box that polls the pointer would. Runs on the platform given by
// QT_QPA_PLATFORM (offscreen when unset).

#include "controls/Check.h"
#include "policies/frmtweak.h"
#include "regapi/CurrentRegistry.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int seconds = 10;
    bool poll = false;
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--seconds") && i + 1 < args.size())
            seconds = std::max(1, args[++i].toInt());
        else if (args[i] == QStringLiteral("--poll"))
            poll = true;
        else {
            std::fprintf(stderr, "usage: bench_tweaks_idle [--seconds N] [--poll]\n");
            return 2;
        }
    }
    QTemporaryDir dir;
    QString error;
    if (!dir.isValid() || !orv::regapi::useRegistryFolder(dir.path(), &error)) {
        std::fprintf(stderr, "bench_tweaks_idle: cannot open a temporary store: %s\n", qPrintable(error));
        return 1;
    }

    // The window deletes itself when closed, as quitting does.
    auto* tweaks = new orv::policies::frmtweak;
    orv::policies::frmtweak& window = *tweaks;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "bench_tweaks_idle: the window was not shown\n");
        return 1;
    }
    if (poll) {
        for (orv::controls::Check* check : window.checkBoxes()) {
            auto* timer = new QTimer(check);
            QObject::connect(timer, &QTimer::timeout, check, [check] { check->update(check->pictureRect()); });
            timer->start(10);
        }
    }
    // The pointer comes to rest over the first check box.
    // The pointer enters the window, then comes to rest over the first check box.
    const QPoint corner(window.width() - 10, window.height() - 10);
    const auto* first = window.findChild<orv::controls::Check*>(QStringLiteral("Check1"));
    const QPoint over = first->mapTo(&window, first->pictureRect().center());
    for (const QPoint p : {corner, corner + QPoint(1, 1), over - QPoint(1, 1), over})
        QTest::mouseMove(window.windowHandle(), p);
    const bool hovering = QTest::qWaitFor([&] { return first->underMouse(); }, 1000);

    // Whatever showing and moving left to do is done before measuring.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const double before = cpuSeconds();
    double used = 0;
    QTimer::singleShot(seconds * 1000, &app, [&] {
        used = cpuSeconds() - before;  // before quitting closes the window
        QCoreApplication::quit();
    });
    app.exec();
    std::printf("tweaks window open, pointer resting %s, %d s%s: CPU time %.4f s (%.3f %% of one core)\n",
                hovering ? "over a check box" : "(not over a check box)", seconds,
                poll ? ", with 10 ms polling" : "", used, 100.0 * used / seconds);
    return 0;
}
