#include <QApplication>
#include <QFile>

#include "app/firstpaint.h"
#include "app/programwindows.h"
#include "platform/qtfont.h"
#include "settings/winfont.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // No display name: Qt would append it to every window caption.
    QApplication::setApplicationName(QStringLiteral("Cantrix"));
    // The windows are laid out in pixels for this font.
    cantrix::InstallFontSubstitutes();
    QApplication::setFont(cantrix::ToQFont(cantrix::WinFont{}));
    app.setQuitOnLastWindowClosed(false);

    // Everything is read from the executable's own directory.
    QString dir = QApplication::applicationDirPath();
    if (!dir.endsWith(QLatin1Char('/'))) {
        dir += QLatin1Char('/');
    }
    cantrix::ProgramWindows windows(QFile::encodeName(dir).toStdString());
    cantrix::TCantrixWin& main = windows.main();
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
