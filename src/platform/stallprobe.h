#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace cantrix {

// Measures how long the GUI thread goes without handling its events: a
// timer on the thread ticks every few milliseconds, and the largest gap
// between two ticks is the longest the thread was held (a window could not
// paint for that long). For benchmarks and for measuring the program's
// actions from outside.
class StallProbe : public QObject {
    Q_OBJECT
public:
    explicit StallProbe(int intervalMs = 5, QObject* parent = nullptr);

    void start();
    void stop();
    // Forgets the gaps so far.
    void reset();
    // The largest gap between two ticks since the start or the reset, in
    // milliseconds, the gap up to now included.
    double largestGapMs() const;

    // With the environment variable CANTRIX_STALL_PROBE set (to a number of
    // milliseconds, 50 when it is no number), starts a probe on the calling
    // (GUI) thread that prints a line to stderr for each gap above that,
    //   gui-stall <ms> ending <steady clock in ns>
    // and the largest gap when the application ends,
    //   gui-stall-largest <ms>
    // Off otherwise.
    static void StartFromEnvironment();

signals:
    // A gap above the reporting limit has just ended.
    void Stalled(double ms);

private:
    void tick();

    QTimer timer_;
    QElapsedTimer clock_;
    qint64 lastNs_ = 0;
    double largestMs_ = 0;
    double reportAboveMs_ = 1e300;
};

}  // namespace cantrix
