#include "gui/widgets/modalwindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

namespace cantrix {

ModalWindow::ModalWindow(QWidget* owner, QSize clientSize, Border border)
    : QWidget(nullptr), owner_(owner), client_(new TiledPanel(this)) {
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (border == Border::FixedMinimizeOnly) {
        flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                Qt::WindowMinimizeButtonHint;
    }
    setWindowFlags(flags);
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
            QRect area = screen->availableGeometry();
            const QPoint centred = area.center() - QPoint(width() / 2, height() / 2);
            // A window larger than the area (a small screen at a large scale
            // factor) keeps its top left corner, and so its title bar, on it.
            move(std::max(centred.x(), area.left()), std::max(centred.y(), area.top()));
        }
    }
    QWidget::showEvent(event);
}

void ModalWindow::closeEvent(QCloseEvent* event) {
    FormClose();
    if (owner_ != nullptr) {
        owner_->setEnabled(true);
    }
    event->accept();
}

}  // namespace cantrix
