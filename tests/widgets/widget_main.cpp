#include <gtest/gtest.h>

#include <QApplication>

#include "platform/fontspec.h"
#include "platform/qtfont.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("The Cantrix"));
    cantrix::InstallFontSubstitutes();
    QApplication::setFont(cantrix::ToQFont(cantrix::FontSpec{}));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
