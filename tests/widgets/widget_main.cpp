#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "core/settings/winfont.h"
#include "gui/widgets/savedialog.h"
#include "platform/qtfont.h"

int main(int argc, char** argv) {
    // Qt keeps what its file dialogs saw (the folder visited last) in the
    // configuration folder: the tests keep theirs in a folder of their own,
    // so that a folder one test visits (/proc, say, whose files block a
    // dialog that lists them) never reaches the dialogs of the next one or
    // of the user.
    const QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    cantrix::InstallFontSubstitutes();
    QApplication::setFont(cantrix::ToQFont(cantrix::WinFont{}));
    // Save dialogs open in an empty folder of the tests' own, not in the
    // home folder of whoever runs them (whose files the dialog would read).
    const QTemporaryDir saveFolder;
    cantrix::RememberSaveFolder(saveFolder.path());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
