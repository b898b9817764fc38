#pragma once

#include <QImage>
#include <QWidget>

namespace cantrix {

// What the splash waits with. The program waits on the real clock; a test
// puts one in that only counts.
class SplashClock {
public:
    virtual ~SplashClock() = default;
    // Lets `milliseconds` pass on the event loop: windows are repainted and
    // the window manager's pings answered, but no user input is handled.
    virtual void wait(int milliseconds) = 0;
};

// The clock every splash waits with from now on; nullptr brings back the real
// one. Returns the one it replaces (nullptr for the real one).
SplashClock* SetSplashClock(SplashClock* clock);

// The start-up picture: no border, 500 x 313, centred, shown while the main
// window loads.
class TSplash : public QWidget {
public:
    TSplash();
    // Shows the window and paints it at once (once: showing may paint it).
    void showNow();
    // Paints the picture at once, without handling any other event.
    void repaintNow();
    // The wait at the end of start-up: SplashWaitSeconds(seconds) times, a
    // repaint and a second's wait on the event loop, with no user input
    // handled meanwhile.
    void stay(int seconds);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // On Wayland, sends what was painted to the compositor now.
    void sendToCompositor();

    QImage Image1_;
    int paints_ = 0;  // paint events so far
};

}  // namespace cantrix
