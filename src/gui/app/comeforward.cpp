#include "gui/app/comeforward.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include "gui/widgets/modalwindow.h"

namespace cantrix {

namespace {

void forward(QWidget* window) {
    if (window->isMinimized()) {
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    }
    window->raise();
    window->activateWindow();
}

// The window the main window waits for: a modal box or dialog, or a
// secondary window open over it; null when none.
QWidget* waitedFor(const QWidget& main) {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const auto* secondary = qobject_cast<ModalWindow*>(window);
        if (secondary != nullptr && secondary->isVisible() && secondary->owner() == &main) {
            return window;
        }
    }
    return nullptr;
}

// Hands the focus on from the main window to the window it waits for the
// next time the main window is activated, then goes.
class PassFocusOn : public QObject {
public:
    PassFocusOn(QWidget* main, QWidget* target) : QObject(main), target_(target) {
        main->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate) {
            if (target_ != nullptr && target_->isVisible()) {
                forward(target_);
            }
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> target_;
};

}  // namespace

void BringForward(QWidget& main) {
    QWidget* target = waitedFor(main);
    const bool restoring = main.isMinimized();
    forward(&main);
    if (target == nullptr) {
        return;
    }
    forward(target);
    if (restoring && !main.isActiveWindow()) {
        // The window manager may give the focus to the main window once it
        // is back on the screen.
        new PassFocusOn(&main, target);
    }
}

}  // namespace cantrix
