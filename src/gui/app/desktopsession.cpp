/*
 * Settles Qt's platform and scale before the application object exists, and later fits the main
 * window to its screen. The constructor gathers environment variables and, where X11 is possible,
 * the X server's answer, lets ChooseDesktop() decide, and sets the variables that come back,
 * noting their names in set_. opening() removes those names again and starts the fitting, which
 * has two steps: one at once from the design frame's size, one by FrameFit when the real frame is
 * known.
 */
#include "gui/app/desktopsession.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "gui/app/cantrixwin.h"
#include "gui/app/mainwindowui.h"
#include "platform/xserver.h"

namespace cantrix {

namespace {

std::string Env(const char* name) {
    return qEnvironmentVariable(name).toStdString();
}

QRect WorkArea(const QWidget& window) {
    QScreen* screen = window.screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    // With no screen at all the result is empty, which the callers take as a reason to leave the
    // window's size alone.
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

// Sizes the window to `outer` (in the design frame) clamped to its minimum,
// and centres a frame of `frame` size, which the window will then have, on the
// work area.
void FitOuterSize(TCantrixWin& main, const QRect& area, QSize outer, QSize frameExtra) {
    // The minimum is applied last and so wins: on a smaller work area the window still reaches
    // past the edges.
    outer = outer.expandedTo(QSize(MainWindowUi::kMinOuterWidth, MainWindowUi::kMinOuterHeight));
    if (outer != QSize(main.outerWidth(), main.outerHeight())) {
        main.setOuterSize(outer.width(), outer.height());
    }
    main.move(CentredTopLeft(area, outer + frameExtra));
}

// Once the window manager has framed the shown window: shrinks a window
// whose real frame still overflows the work area. Acts once, and gives up
// when no frame comes.
class FrameFit : public QObject {
public:
    explicit FrameFit(TCantrixWin& main) : QObject(&main), main_(main) {
        main.installEventFilter(this);
        QTimer::singleShot(5000, this, [this] { deleteLater(); });
    }

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::Move:
            case QEvent::Resize:
                // After the event: the frame is then up to date.
                QTimer::singleShot(0, this, &FrameFit::check);
                break;
            default:
                break;
        }
        return false;
    }

private:
    void check() {
        if (done_ || !main_.isVisible()) {
            return;
        }
        const QRect frame = main_.frameGeometry();
        if (frame.size() == main_.size()) {
            return;  // not framed yet
        }
        // Set before the resize below, whose own Move and Resize events queue further checks;
        // deleteLater() only takes effect back in the event loop, so the flag has to stop them.
        done_ = true;
        deleteLater();
        const QRect area = WorkArea(main_);
        if (main_.isMaximized() || main_.isFullScreen() || area.isEmpty() ||
            (frame.width() <= area.width() && frame.height() <= area.height())) {
            return;
        }
        const QSize outer(main_.outerWidth(), main_.outerHeight());
        // Only the overflow is taken off. With an area of 1000x700, an outer size of 980x690 and a
        // real frame of 990x725, the height loses 25: the outer size becomes 980x665 and, with the
        // extra 10x35, the frame 990x700.
        const QSize over(std::max(0, frame.width() - area.width()),
                         std::max(0, frame.height() - area.height()));
        FitOuterSize(main_, area, outer - over, frame.size() - outer);
    }

    TCantrixWin& main_;
    bool done_ = false;
};

}  // namespace

DesktopSession::DesktopSession() {
    DesktopFacts facts;
    facts.qpaPlatform = Env("QT_QPA_PLATFORM");
    facts.waylandDisplay = Env("WAYLAND_DISPLAY");
    facts.sessionType = Env("XDG_SESSION_TYPE");
    facts.x11Display = Env("DISPLAY");
    facts.scaleFactor = Env("QT_SCALE_FACTOR");
    facts.enableHighDpiScaling = Env("QT_ENABLE_HIGHDPI_SCALING");
    facts.fontDpi = Env("QT_FONT_DPI");
    facts.screenScaleFactors = Env("QT_SCREEN_SCALE_FACTORS");
    // The X server is asked only when no platform is set or the one set begins with xcb; otherwise
    // the X facts keep their initial values.
    const bool mayUseX11 = facts.qpaPlatform.empty() || facts.qpaPlatform.rfind("xcb", 0) == 0;
    if (mayUseX11) {
        const XServerAnswer x = AskXServer(facts.x11Display);
        facts.xServerAnswered = x.answered;
        facts.xResources = x.resources;
    }
    choice_ = ChooseDesktop(facts);
    if (!choice_.platform.empty()) {
        choice_.environment.emplace_back("QT_QPA_PLATFORM", choice_.platform);
    }
    for (const auto& [name, value] : choice_.environment) {
        qputenv(name.c_str(), QByteArray::fromStdString(value));
        set_.push_back(name);
    }
}

void DesktopSession::opening(TCantrixWin& main) {
    // A program started later inherits the environment as it is then. Emptying the list makes a
    // second call take nothing back.
    for (const std::string& name : set_) {
        qunsetenv(name.c_str());
    }
    set_.clear();
    FitToWorkArea(main);
}

void FitToWorkArea(TCantrixWin& main) {
    if (main.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        return;
    }
    const QRect area = WorkArea(main);
    if (area.isEmpty()) {
        return;
    }
    const QSize outer(main.outerWidth(), main.outerHeight());
    // Each side is cut by itself: 1200x800 in an area of 1000x900 becomes 1000x800.
    if (outer.width() > area.width() || outer.height() > area.height()) {
        FitOuterSize(main, area, outer.boundedTo(area.size()), QSize());
    }
    // Needed even when the size fitted, since the drawn frame can be larger than the design frame.
    // The object belongs to the window and deletes itself.
    new FrameFit(main);
}

}  // namespace cantrix
