#pragma once
// Timing for the benchmarks: a figure is the median and the best of several
// runs, printed one line each, with its goal when it has one.

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

struct Stats {
    double median = 0, best = 0;
};

// Times runs calls of fn (given its run's index, when it takes one);
// prepare, when given, runs before each call, outside the time.
inline Stats measure(int runs, const std::function<void()>& prepare, const std::function<void(int)>& fn)
{
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        if (prepare)
            prepare();
        QElapsedTimer t;
        t.start();
        fn(r);
        times.push_back(double(t.nsecsElapsed()) / 1e9);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front()};
}

inline Stats measure(int runs, const std::function<void()>& prepare, const std::function<void()>& fn)
{
    return measure(runs, prepare, [&fn](int) { fn(); });
}

inline Stats measure(int runs, const std::function<void(int)>& fn) { return measure(runs, {}, fn); }

inline Stats measure(int runs, const std::function<void()>& fn)
{
    return measure(runs, {}, [&fn](int) { fn(); });
}

// Prints a figure's line, its label padded to width; with a goal (> 0),
// whether the median met it.
class Report {
public:
    explicit constexpr Report(int width) : width_(width) {}
    void operator()(const char* what, Stats s, double goal = 0) const
    {
        if (goal > 0)
            std::printf("%-*s median %7.3f s  best %7.3f s  goal < %g s: %s\n", width_, what, s.median, s.best, goal,
                        s.median < goal ? "met" : "MISSED");
        else
            std::printf("%-*s median %7.3f s  best %7.3f s\n", width_, what, s.median, s.best);
        std::fflush(stdout);
    }

private:
    int width_;
};

}  // namespace bench
