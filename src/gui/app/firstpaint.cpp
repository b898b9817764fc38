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
    rss = peak = 0;
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (f == nullptr) {
        return;
    }
    char line[256];
    while (std::fgets(line, sizeof line, f) != nullptr) {
        if (std::strncmp(line, "VmRSS:", 6) == 0) {
            rss = std::strtol(line + 6, nullptr, 10);
        } else if (std::strncmp(line, "VmHWM:", 6) == 0) {
            peak = std::strtol(line + 6, nullptr, 10);
        }
    }
    std::fclose(f);
}

class FirstPaintWatch : public QObject {
public:
    explicit FirstPaintWatch(QWidget& window) : QObject(&window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == &window_) {
            seen_ = true;
            // Report once the whole window of this paint has been drawn.
            QTimer::singleShot(0, [] {
                const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count();
                long rss = 0;
                long peak = 0;
                memoryInKb(rss, peak);
                std::printf("first-paint %lld rss %ld peak %ld\n", static_cast<long long>(now), rss,
                            peak);
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    QWidget& window_;
    bool seen_ = false;
};

}  // namespace

void ExitAfterFirstPaintIfAsked(QWidget& window) {
    if (std::getenv("CANTRIX_EXIT_AFTER_FIRST_PAINT") == nullptr) {
        return;
    }
    QCoreApplication::instance()->installEventFilter(new FirstPaintWatch(window));
}

}  // namespace cantrix
