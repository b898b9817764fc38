#include <gtest/gtest.h>

#include <QApplication>

#include "platform/qtfont.h"
#include "settings/winfont.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    cantrix::InstallFontSubstitutes();
    QApplication::setFont(cantrix::ToQFont(cantrix::WinFont{}));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
