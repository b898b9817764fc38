// Opens a melody with the program's player, says "ready", and presses Play
// when a line arrives on stdin; then lets it play for the given seconds.
// bench/play_start_bench.py measures the time to the first sound.

#include <unistd.h>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "platform/fluidplayer.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE.mid [SECONDS]\n", argv[0]);
        return 2;
    }
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 3;
    cantrix::FluidPlayer player;
    player.setFileName(QString::fromLocal8Bit(argv[1]));
    if (!player.Open()) {
        std::fprintf(stderr, "%s\n", qPrintable(player.errorText()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        input.setEnabled(false);
        char line[16];
        if (::read(STDIN_FILENO, line, sizeof line) <= 0 || !player.Play()) {
            std::fprintf(stderr, "%s\n", qPrintable(player.errorText()));
            app.exit(1);
            return;
        }
        std::printf("%s\n", player.driverName().c_str());
        std::fflush(stdout);
        QTimer::singleShot(seconds * 1000, &app, [&] { app.exit(0); });
    });
    return app.exec();
}
