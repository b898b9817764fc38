/*
 * A repeating timer on the probe's own thread shows how long its event loop was held: each tick
 * measures the time since the previous mark, keeps the maximum and signals a gap above the limit.
 * start() must come first, since ticks and gaps are read from the clock it starts.
 */
#include "platform/stallprobe.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace cantrix {

StallProbe::StallProbe(int intervalMs, QObject* parent) : QObject(parent) {
    timer_.setInterval(intervalMs);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
}

void StallProbe::start() {
    clock_.start();
    lastNs_ = 0;
    largestMs_ = 0;
    timer_.start();
}

void StallProbe::stop() {
    timer_.stop();
}

void StallProbe::reset() {
    lastNs_ = clock_.isValid() ? clock_.nsecsElapsed() : 0;
    largestMs_ = 0;
}

// Counts the gap still open, so a long hold shows before its late tick arrives: with 12 ms
// recorded and 80 ms since the last mark, the result is 80.
double StallProbe::largestGapMs() const {
    if (!clock_.isValid()) {
        return 0;
    }
    const double now = static_cast<double>(clock_.nsecsElapsed() - lastNs_) / 1e6;
    return std::max(largestMs_, now);
}

void StallProbe::tick() {
    const qint64 now = clock_.nsecsElapsed();
    const double gap = static_cast<double>(now - lastNs_) / 1e6;
    lastNs_ = now;
    largestMs_ = std::max(largestMs_, gap);
    if (gap > reportAboveMs_) {
        emit Stalled(gap);
    }
}

void StallProbe::StartFromEnvironment() {
    const char* setting = std::getenv("CANTRIX_STALL_PROBE");
    if (setting == nullptr || QCoreApplication::instance() == nullptr) {
        return;
    }
    auto* probe = new StallProbe(5, QCoreApplication::instance());
    char* end = nullptr;
    const double limit = std::strtod(setting, &end);
    // strtod leaves `end` at `setting` when it reads no number; "abc", "0" and "-5" therefore all
    // give 50.
    probe->reportAboveMs_ = end != setting && limit > 0 ? limit : 50.0;
    connect(probe, &StallProbe::Stalled, probe, [](double ms) {
        const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count();
        std::fprintf(stderr, "gui-stall %.1f ending %lld\n", ms, static_cast<long long>(now));
    });
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, probe,
            [probe] { std::fprintf(stderr, "gui-stall-largest %.1f\n", probe->largestMs_); });
    probe->start();
}

}  // namespace cantrix
