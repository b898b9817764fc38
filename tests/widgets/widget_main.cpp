#include <gtest/gtest.h>

#include <QApplication>

#include "core/settings/winfont.h"
#include "platform/qtfont.h"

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
