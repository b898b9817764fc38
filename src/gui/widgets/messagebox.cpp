#include "gui/widgets/messagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>
#include <cstring>

namespace cantrix {

namespace {

QString forDisplay(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Whether `dialog` opens before its window is on the screen.
bool ownerHidden(const QWidget* dialog) {
    const QWidget* owner =
        dialog->parentWidget() != nullptr ? dialog->parentWidget()->window() : nullptr;
    return owner == nullptr || !owner->isVisible();
}

// Moves a window of `size` (its frame unknown yet) to the middle of the
// screen of its owner, where the program's windows open.
void centreOnScreen(QWidget* dialog, QSize size) {
    const QWidget* owner =
        dialog->parentWidget() != nullptr ? dialog->parentWidget()->window() : nullptr;
    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    dialog->move(std::max(area.left(), area.left() + (area.width() - size.width()) / 2),
                 std::max(area.top(), area.top() + (area.height() - size.height()) / 2));
}

// A box opens over the middle of its window; before that window is on the
// screen, in the middle of the screen (see CentreWhileOwnerHidden). A box
// knows its size only once it is shown.
class ProgramMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        if (!event->spontaneous() && ownerHidden(this)) {
            centreOnScreen(this, size());
        }
    }
};

int run(QWidget* parent, QMessageBox::Icon icon, const QString& text,
        QMessageBox::StandardButtons buttons) {
    ProgramMessageBox box(icon, QString::fromLatin1(kApplicationTitle), forDisplay(text), buttons,
                          parent);
    box.setTextFormat(Qt::PlainText);
    KeepOverStayOnTopWindows(&box);
    return box.exec();
}

}  // namespace

void ShowPlainMessage(QWidget* parent, const QString& text) {
    run(parent, QMessageBox::NoIcon, text, QMessageBox::Ok);
}

bool AskYesNoCancel(QWidget* parent, const QString& text) {
    return run(parent, QMessageBox::Question, text,
               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) == QMessageBox::Yes;
}

void ShowErrorMessage(QWidget* parent, const QString& text) {
    run(parent, QMessageBox::Critical, text, QMessageBox::Ok);
}

void KeepOverStayOnTopWindows(QWidget* dialog) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != dialog && w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
            return;
        }
    }
}

void CentreWhileOwnerHidden(QWidget* dialog) {
    if (ownerHidden(dialog)) {
        centreOnScreen(dialog,
                       dialog->testAttribute(Qt::WA_Resized) ? dialog->size() : dialog->sizeHint());
    }
}

void ShowReadError(QWidget* parent, int error) {
    ShowErrorMessage(
        parent, QStringLiteral("I/O error: %1").arg(QString::fromLocal8Bit(std::strerror(error))));
}

}  // namespace cantrix
