// The floor of the start-up benchmark: a Qt program with a window holding a
// list and a text edit, that reports its first paint as the program does
// (CANTRIX_EXIT_AFTER_FIRST_PAINT) and ends.

#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QTextEdit>
#include <QWidget>

#include "gui/app/firstpaint.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(new QListWidget);
    layout->addWidget(new QTextEdit, 3);
    window.resize(800, 600);
    cantrix::ExitAfterFirstPaintIfAsked(window);
    window.show();
    return QApplication::exec();
}
