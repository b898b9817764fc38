#include "gui/widgets/modalwindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include "platform/bitmaps.h"

namespace cantrix {

ModalWindow::ModalWindow(QWidget* owner, QSize clientSize, Border border)
    : QWidget(nullptr), owner_(owner), client_(new TiledPanel(this)) {
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (border == Border::FixedMinimizeOnly) {
        flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                Qt::WindowMinimizeButtonHint;
    }
    setWindowFlags(flags);
    setWindowIcon(ProgramIcon());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(client_);
    client_->setFixedSize(clientSize);
    setFixedSize(clientSize);
}

QString ModalWindow::captionOf(const QString& text) {
    return QStringLiteral("The Cantrix - ") + text;
}

void ModalWindow::openModal() {
    if (owner_ != nullptr) {
        owner_->setEnabled(false);
    }
    show();
    raise();
    activateWindow();
}

void ModalWindow::closeModal() {
    if (owner_ != nullptr) {
        owner_->setEnabled(true);
    }
    hide();
    if (owner_ != nullptr && owner_->isVisible()) {
        owner_->activateWindow();
    }
}

void ModalWindow::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        if (owner_ != nullptr && owner_->windowHandle() != nullptr) {
            winId();
            windowHandle()->setTransientParent(owner_->windowHandle());
        }
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            placeCentred(screen->availableGeometry());
        }
    }
    QWidget::showEvent(event);
}

void ModalWindow::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier) {
        switch (event->key()) {
            case Qt::Key_Escape:
                event->accept();
                EscapeKey();
                return;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                event->accept();
                EnterKey();
                return;
            default:
                break;
        }
    }
    QWidget::keyPressEvent(event);
}

QMargins WindowFrameOf(const QWidget& w) {
    const QRect frame = w.frameGeometry();
    const QRect client = w.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

void ModalWindow::placeCentred(const QRect& area) {
    // The frame is known once the window has been shown; before that, the
    // main window's frame stands in for it (the window manager frames both
    // alike). Qt places a framed window by its frame and an unframed one by
    // its client area, so the window opens in the same place every time.
    const QMargins own = WindowFrameOf(*this);
    const bool framed = !own.isNull();
    QMargins frame = own;
    if (!framed && owner_ != nullptr && owner_->isVisible()) {
        frame = WindowFrameOf(*owner_);
    }
    // Borders taken as even on every side: the main window's lower border
    // (a sizeable frame) may be thicker than this window's.
    frame = QMargins(frame.left(), frame.top(), frame.left(), frame.left());
    const QSize outer = size().grownBy(frame);
    const QPoint centred = area.center() - QPoint(outer.width() / 2, outer.height() / 2);
    // A window larger than the area (a small screen at a large scale factor)
    // keeps its top left corner, and so its title bar, on it.
    QPoint at(std::max(centred.x(), area.left()), std::max(centred.y(), area.top()));
    if (!framed) {
        at += QPoint(frame.left(), frame.top());
    }
    move(at);
}

void ModalWindow::closeEvent(QCloseEvent* event) {
    FormClose();
    if (owner_ != nullptr) {
        owner_->setEnabled(true);
    }
    event->accept();
}

}  // namespace cantrix
