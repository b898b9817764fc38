#include "gui/app/splash.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "core/settings/appsettings.h"
#include "gui/widgets/messagebox.h"
#include "platform/jpeg.h"
#include "platform/qtfont.h"

namespace cantrix {

namespace {

class RealClock : public SplashClock {
public:
    void wait(int milliseconds) override {
        QEventLoop loop;
        QTimer::singleShot(std::max(0, milliseconds), &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
};

SplashClock* injectedClock = nullptr;

SplashClock& Clock() {
    static RealClock real;
    return injectedClock != nullptr ? *injectedClock : real;
}

}  // namespace

SplashClock* SetSplashClock(SplashClock* clock) {
    return std::exchange(injectedClock, clock);
}

TSplash::TSplash()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setFixedSize(500, 313);
    setWindowTitle(QString::fromLatin1(kApplicationTitle));
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(12250095));
    setPalette(pal);
    LoadJpegResource(QStringLiteral("SPLASH"), Image1_);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

void TSplash::showNow() {
    const int paintsBefore = paints_;
    show();
    // The window must be mapped before it can be painted; wait for that
    // (briefly), handling no user input meanwhile.
    QElapsedTimer waited;
    waited.start();
    while (windowHandle() != nullptr && !windowHandle()->isExposed() && waited.elapsed() < 1000) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    }
    // Mapped at once, it has painted itself already.
    if (paints_ == paintsBefore) {
        repaint();
    }
    sendToCompositor();
}

void TSplash::repaintNow() {
    repaint();
    sendToCompositor();
}

void TSplash::sendToCompositor() {
    // A Wayland compositor gets the picture only once the program's requests
    // are sent, which happens as events are handled: without this the splash
    // would never show while the program loads and waits.
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void TSplash::stay(int seconds) {
    for (int i = 0; i < SplashWaitSeconds(seconds); ++i) {
        repaintNow();
        Clock().wait(1000);
    }
}

void TSplash::paintEvent(QPaintEvent*) {
    ++paints_;
    QPainter p(this);
    // The background shows only where the picture does not cover it.
    if (Image1_.isNull() || Image1_.hasAlphaChannel() ||
        !QRectF(QPointF(0, 0), Image1_.deviceIndependentSize()).contains(QRectF(rect()))) {
        p.fillRect(rect(), palette().window());
    }
    if (!Image1_.isNull()) {
        // On a dense screen the picture is enlarged: smoothly.
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(0, 0, Image1_);
    }
}

}  // namespace cantrix
