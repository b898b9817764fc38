#pragma once

#include <QWidget>

#include "gui/widgets/tiledpanel.h"

namespace cantrix {

// The frame the window manager put around a window's client area; none while
// it has not framed the window yet.
QMargins WindowFrameOf(const QWidget& window);

// A secondary window that acts modally without a modal loop: opening it
// disables the owner (the main window) and shows it modeless; closing it, by
// any means, enables the owner again and hides it. It has no parent widget,
// so that disabling the owner leaves it enabled; it stays above the owner.
//
// The client area is a tiled panel of fixed size, centred on the screen
// when shown.
class ModalWindow : public QWidget {
    Q_OBJECT
public:
    enum class Border { Fixed, FixedMinimizeOnly };

    ModalWindow(QWidget* owner, QSize clientSize, Border border = Border::Fixed);

    TiledPanel* client() const { return client_; }
    QWidget* owner() const { return owner_; }

    // Disables the owner, then shows this window.
    void openModal();
    // Enables the owner, then hides this window.
    void closeModal();

    // The window caption shown as "The Cantrix - " and the window's own text.
    static QString captionOf(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Escape anywhere in the window, and Enter that no control took.
    void keyPressEvent(QKeyEvent* event) override;
    // Escape acts as the window's close or cancel button.
    virtual void EscapeKey() { closeModal(); }
    // Enter acts as the window's default button; by default it has none.
    virtual void EnterKey() {}
    // Runs when the window is closed by its close box or the window manager
    // (closeModal() only hides it).
    virtual void FormClose() {}

private:
    // Centres the window, frame and all, on `area`.
    void placeCentred(const QRect& area);

    QWidget* owner_;
    TiledPanel* client_;
};

}  // namespace cantrix
