#include "gui/widgets/messagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <cstring>

namespace cantrix {

namespace {

QString forDisplay(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

int run(QWidget* parent, QMessageBox::Icon icon, const QString& text,
        QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, QString::fromLatin1(kApplicationTitle), forDisplay(text), buttons,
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

void ShowReadError(QWidget* parent, int error) {
    ShowErrorMessage(
        parent, QStringLiteral("I/O error: %1").arg(QString::fromLocal8Bit(std::strerror(error))));
}

}  // namespace cantrix
