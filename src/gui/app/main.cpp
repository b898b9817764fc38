#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "core/library/textsprefetch.h"
#include "core/settings/winfont.h"
#include "core/shell/programlayout.h"
#include "gui/app/comeforward.h"
#include "gui/app/controlmap.h"
#include "gui/app/desktopsession.h"
#include "gui/app/firstpaint.h"
#include "gui/app/programwindows.h"
#include "gui/melody/melodympris.h"
#include "gui/widgets/bandedscrollbars.h"
#include "gui/widgets/keptstandardicons.h"
#include "platform/alsamixer.h"
#include "platform/fontsahead.h"
#include "platform/mprisserver.h"
#include "platform/picturesahead.h"
#include "platform/qtfont.h"
#include "platform/singleinstance.h"
#include "platform/stallprobe.h"

#ifndef CANTRIX_DATA_FROM_BIN
// The installed data folder relative to the installed executable's folder.
#define CANTRIX_DATA_FROM_BIN "../share/cantrix"
#endif

int main(int argc, char* argv[]) {
    // Run from its own directory, the program reads and writes there;
    // installed, it reads the shared data folder and keeps the settings in
    // the user's configuration folder.
    const cantrix::ProgramPaths paths = cantrix::FindProgramPaths(
        cantrix::ExecutableDir(), CANTRIX_DATA_FROM_BIN, cantrix::UserConfigHome());
    // The platform (through XWayland where it answers) and the desktop's
    // whole scale factor, chosen before the application object exists.
    cantrix::DesktopSession desktop;
    // The database is read while the toolkit starts, on a thread of its own.
    // It begins once the X server has answered the desktop session: begun
    // beside those questions, it held the first paint back by about 2 ms.
    auto prefetch = std::make_shared<cantrix::TextsPrefetch>(
        paths.dataDir + std::string(cantrix::kTextsFileName),
        paths.settingsDir + std::string(cantrix::kSettingsFile));
    QApplication app(argc, argv);
    // Dialogs open sooner with the style's standard icons made once, and
    // windows paint sooner with tall scroll bars drawn in bands.
    QApplication::setStyle(new cantrix::BandedScrollBarsStyle(new cantrix::KeptStandardIconsStyle));
    cantrix::MapControlsIfAsked();
    // For measurements only: how long the GUI thread goes without its events.
    cantrix::StallProbe::StartFromEnvironment();
    // No display name: Qt would append it to every window caption.
    QApplication::setApplicationName(QStringLiteral("Cantrix"));
    // The windows are laid out in pixels for this font.
    cantrix::InstallFontSubstitutes();
    QApplication::setFont(cantrix::ToQFont(cantrix::WinFont{}));
    app.setQuitOnLastWindowClosed(false);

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
    // The font configuration is read on a thread of its own while the splash
    // shows; fontconfig reads the environment, which the toolkit has set by
    // now and the session gives back only after the windows are built.
    cantrix::ReadFontConfigurationAhead();
    // The system's mixer, for the volume thumb, is opened on a thread of its
    // own while the window is built, and taken as the window loads. ALSA and
    // the sound server's client read the environment: the thread starts once
    // the desktop session and the toolkit have set theirs, and is done before
    // the session gives its variables back (desktop.opening below).
    cantrix::OpenAlsaMixerAhead();
    // The pictures that start-up shows are decoded meanwhile as well.
    cantrix::DecodePicturesAhead();
    cantrix::ProgramWindows windows(paths.dataDir, paths.settingsDir, std::move(prefetch));
    // All of them are taken by now; none is decoded after the session gives
    // its variables back.
    cantrix::FinishPicturesAhead();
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
    desktop.opening(main);
    main.show();
    cantrix::AfterFirstPaint(main, [] { cantrix::AskAheadForDialogIcons(); });
    // The melody player appears on the session bus for the desktop's media
    // controls once the window is up; without a bus it is simply not there.
    std::unique_ptr<cantrix::MprisServer> mprisServer;
    std::unique_ptr<cantrix::MelodyMpris> mprisPlayer;
    QTimer::singleShot(0, &main, [&] {
        mprisServer = std::make_unique<cantrix::MprisServer>();
        mprisPlayer = std::make_unique<cantrix::MelodyMpris>(main.melody(), main.browser(),
                                                             main.store(), *mprisServer);
        QObject::connect(mprisServer.get(), &cantrix::MprisServer::raiseRequested, &main,
                         [&main] { cantrix::BringForward(main); });
    });
    return QApplication::exec();
}
