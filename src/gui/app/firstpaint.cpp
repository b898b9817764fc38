/*
 * Runs a piece of work once a window has been painted for the first time. A filter on the
 * application object waits for a paint of the window or of a widget in it, queues the work with a
 * zero timer and takes itself off. One entry point runs the caller's function a further turn of
 * the event loop later; the other prints time and memory figures and ends the process.
 */
#include "gui/app/firstpaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace cantrix {

namespace {

// VmRSS and VmHWM of this process, in kB.
void memoryInKb(long& rss, long& peak) {
    // Both stay 0 when the status file can't be opened or lacks the entries.
    rss = peak = 0;
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (f == nullptr) {
        return;
    }
    char line[256];
    while (std::fgets(line, sizeof line, f) != nullptr) {
        if (std::strncmp(line, "VmRSS:", 6) == 0) {
            // strtol skips the blanks after the colon and stops before the unit.
            rss = std::strtol(line + 6, nullptr, 10);
        } else if (std::strncmp(line, "VmHWM:", 6) == 0) {
            peak = std::strtol(line + 6, nullptr, 10);
        }
    }
    std::fclose(f);
}

void reportAndExit() {
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::steady_clock::now().time_since_epoch())
                         .count();
    long rss = 0;
    long peak = 0;
    memoryInKb(rss, peak);
    std::printf("first-paint %lld rss %ld peak %ld\n", static_cast<long long>(now), rss, peak);
    // _Exit() runs no destructors or exit handlers and need not flush stdio, so the line has to be
    // pushed out first.
    std::fflush(stdout);
    std::_Exit(0);
}

class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget& window, std::function<void()> then)
        : QObject(&window), window_(window), then_(std::move(then)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == &window_) {
            // The filter runs before the paint is delivered, so the work is queued here and not
            // called directly.
            seen_ = true;
            // Once the whole window of this paint has been drawn.
            QTimer::singleShot(0, std::move(then_));
            QCoreApplication::instance()->removeEventFilter(this);
        }
        return false;
    }

private:
    QWidget& window_;
    std::function<void()> then_;
    bool seen_ = false;
};

}  // namespace

void AfterFirstPaint(QWidget& window, std::function<void()> then) {
    // One more turn of the event loop: what the paint itself queued (the
    // start-up measurement's report among it) comes first.
    QCoreApplication::instance()->installEventFilter(
        new FirstPaintWatch(window, [then = std::move(then)] { QTimer::singleShot(0, then); }));
}

void ExitAfterFirstPaintIfAsked(QWidget& window) {
    // Only the variable's presence counts, so an empty value turns this on too.
    if (std::getenv("CANTRIX_EXIT_AFTER_FIRST_PAINT") == nullptr) {
        return;
    }
    QCoreApplication::instance()->installEventFilter(new FirstPaintWatch(window, reportAndExit));
}

}  // namespace cantrix
