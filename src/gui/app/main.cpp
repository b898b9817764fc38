#include <QApplication>
#include <QFile>
#include <QStandardPaths>
#include <cstdio>
#include <string>

#include "core/settings/winfont.h"
#include "core/shell/programlayout.h"
#include "gui/app/comeforward.h"
#include "gui/app/firstpaint.h"
#include "gui/app/programwindows.h"
#include "platform/qtfont.h"
#include "platform/singleinstance.h"

#ifndef CANTRIX_DATA_FROM_BIN
// The installed data folder relative to the installed executable's folder.
#define CANTRIX_DATA_FROM_BIN "../share/cantrix"
#endif

int main(int argc, char* argv[]) {
    // The windows are laid out in pixels and keep their size and look
    // whatever the screen's pixel density: no scaling, and the style's
    // metrics (scroll bars, check marks) at 96 dots per inch. A user may
    // still ask otherwise explicitly.
    if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING")) {
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    }
    if (!qEnvironmentVariableIsSet("QT_FONT_DPI")) {
        qputenv("QT_FONT_DPI", "96");
    }
    QApplication app(argc, argv);
    // No display name: Qt would append it to every window caption.
    QApplication::setApplicationName(QStringLiteral("Cantrix"));
    // The windows are laid out in pixels for this font.
    cantrix::InstallFontSubstitutes();
    QApplication::setFont(cantrix::ToQFont(cantrix::WinFont{}));
    app.setQuitOnLastWindowClosed(false);

    // Run from its own directory, the program reads and writes there;
    // installed, it reads the shared data folder and keeps the settings in
    // the user's configuration folder.
    const cantrix::ProgramPaths paths = cantrix::FindProgramPaths(
        QFile::encodeName(QApplication::applicationDirPath()).toStdString(), CANTRIX_DATA_FROM_BIN,
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
            .toStdString());
    // One running copy per settings file: a second start brings the first
    // forward and ends without touching the file, so that neither copy
    // writes over what the other kept.
    cantrix::SingleInstance instance(paths.settingsDir + std::string(cantrix::kSettingsFile));
    if (instance.role() == cantrix::SingleInstance::Role::HandedOver) {
        return 0;
    }
    if (instance.role() == cantrix::SingleInstance::Role::Unanswered) {
        std::fputs("The Cantrix already runs for this settings file but does not answer.\n",
                   stderr);
        return 1;
    }
    cantrix::ProgramWindows windows(paths.dataDir, paths.settingsDir);
    cantrix::TCantrixWin& main = windows.main();
    QObject::connect(&instance, &cantrix::SingleInstance::comeForward, &main,
                     [&main] { cantrix::BringForward(main); });
    QObject::connect(&main, &cantrix::TCantrixWin::closed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    // A settings file that cannot be written ends the program before it runs.
    if (main.terminateRequested()) {
        return 1;
    }
    cantrix::ExitAfterFirstPaintIfAsked(main);
    main.show();
    return QApplication::exec();
}
