// Opens a melody with the program's player, says "ready", and presses Play
// when a line arrives on stdin; then lets it play for the given seconds and
// prints the longest the thread was held from the press on
// ("stall <ms>"). bench/play_start_bench.py measures the time to the first
// sound.
//
//   play_start FILE.mid SECONDS loaded|first
//
// loaded: the SoundFont is loaded before "ready" (a Play some time after
// the start). first: the player is prepared as the program does after its
// first paint, and "ready" comes at once (the first Play right after the
// start).

#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/fluidplayer.h"
#include "platform/stallprobe.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s FILE.mid SECONDS loaded|first\n", argv[0]);
        return 2;
    }
    const int seconds = std::atoi(argv[2]);
    const bool loaded = std::strcmp(argv[3], "loaded") == 0;
    cantrix::FluidPlayer player;
    cantrix::StallProbe probe(2);
    player.setFileName(QString::fromLocal8Bit(argv[1]));
    if (!player.Open()) {
        std::fprintf(stderr, "%s\n", qPrintable(player.errorText()));
        return 1;
    }
    const auto ready = [] {
        std::printf("ready\n");
        std::fflush(stdout);
    };
    if (loaded) {
        QObject::connect(&player, &cantrix::FluidPlayer::Prepared, &app, ready);
    }
    player.Prepare();
    if (!loaded) {
        ready();
    }
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        input.setEnabled(false);
        char line[16];
        probe.start();
        if (::read(STDIN_FILENO, line, sizeof line) <= 0 || !player.Play()) {
            std::fprintf(stderr, "%s\n", qPrintable(player.errorText()));
            app.exit(1);
            return;
        }
        // The longest stall from the press on; then, for comparison, the
        // longest in a second of playing on with nothing else asked (what
        // the machine itself costs the thread).
        QTimer::singleShot(seconds * 1000, &app, [&] {
            const double stall = probe.largestGapMs();
            probe.reset();
            QTimer::singleShot(1000, &app, [&, stall] {
                std::printf("%s stall %.1f idle-stall %.1f\n", player.driverName().c_str(), stall,
                            probe.largestGapMs());
                std::fflush(stdout);
                app.exit(0);
            });
        });
    });
    return app.exec();
}
