#include <gtest/gtest.h>

#include <QAction>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "core/library/textsdb.h"
#include "fakemediaplayer.h"
#include "gui/app/mainwindowui.h"
#include "gui/library/songlistview.h"
#include "gui/melody/melodympris.h"
#include "gui/melody/melodystrip.h"
#include "gui/widgets/pageview.h"
#include "gui/widgets/radiogroup.h"
#include "gui/widgets/speedbutton.h"
#include "modelfixture.h"
#include "platform/jpeg.h"
#include "platform/mediaplayer.h"
#include "platform/mprisplayers.h"
#include "platform/mprisserver.h"
#include "privatebus.h"
#include "pulseserver.h"
#include "testsupport.h"

namespace cantrix {
namespace {

using Mode = MediaPlayer::Mode;

// A melody of three minutes: one note held for 360 quarters at 120 bpm.
QByteArray ThreeMinuteMelody() {
    const QByteArray body = QByteArray::fromHex(
        "00903c64"
        "828e00803c00"
        "00ff2f00");
    return QByteArray::fromHex("4d546864000000060000000100604d54726b000000") + char(body.size()) +
           body;
}

// The main window's player strip over the fake player, on the bundled songs:
// songs 1, 8 and 12 have melodies. Song 12 is on an album with a cover, song
// 8 on one without.
struct StripOverFakePlayer : test::Model {
    StripOverFakePlayer() {
        dir.write(QStringLiteral("MIDI.dat"),
                  "1)  MIDI\\tune.mid\r\n8)  MIDI\\tune.mid\r\n12) MIDI\\tune.mid\r\n");
        QDir().mkpath(dir.file(QStringLiteral("MIDI")));
        dir.write(QStringLiteral("MIDI/tune.mid"), ThreeMinuteMelody().toStdString());
        auto fake = std::make_unique<test::FakeMediaPlayer>();
        player = fake.get();
        strip = std::make_unique<MelodyStrip>(
            MelodyStrip::Controls{SpeedButton4, SpeedButton6, SpeedButton5, Bevel1, SpeedButton7,
                                  Label1, test::Control<QFrame>(&window, "Bevel2"),
                                  test::Control<SpeedButton>(&window, "SpeedButton8"), &timer1},
            browser, store, messages, &window, std::move(fake));
    }

    void select(int song) { browser.setSelectedRow(song - 1); }
    bool idle() const {
        return !SpeedButton5->isEnabled() && !SpeedButton6->isEnabled() &&
               SpeedButton7->isHidden() && label() == QStringLiteral("00:00/00:00");
    }
    QString label() const { return Label1->text(); }

    QMainWindow window;
    MainWindowUi ui{&window};
    SpeedButton* SpeedButton4 = test::Control<SpeedButton>(&window, "SpeedButton4");
    SpeedButton* SpeedButton6 = test::Control<SpeedButton>(&window, "SpeedButton6");
    SpeedButton* SpeedButton5 = test::Control<SpeedButton>(&window, "SpeedButton5");
    QFrame* Bevel1 = test::Control<QFrame>(&window, "Bevel1");
    SpeedButton* SpeedButton7 = test::Control<SpeedButton>(&window, "SpeedButton7");
    QLabel* Label1 = test::Control<QLabel>(&window, "Label1");
    QTimer timer1;
    test::FakeMediaPlayer* player = nullptr;
    std::unique_ptr<MelodyStrip> strip;
};

// playerctl, the desktop's command-line controller, asking the program's
// player on the private bus.
struct Playerctl {
    test::PrivateBus& bus;
    QString operator()(const QStringList& args) const {
        const test::PrivateBus::Ran ran = bus.run(
            QStringLiteral("playerctl"), QStringList{QStringLiteral("--player=cantrix")} + args);
        return ran.exitCode == 0 ? ran.out : QStringLiteral("(failed %1)").arg(ran.exitCode);
    }
    QString status() const { return (*this)({QStringLiteral("status")}); }
    QString metadata(const char* key) const {
        return (*this)({QStringLiteral("metadata"), QLatin1String(key)});
    }
    // The position in whole seconds.
    int seconds() const { return qRound((*this)({QStringLiteral("position")}).toDouble()); }
};

// A property of the program's player as another program reads it.
QVariant PlayerProperty(QDBusConnection client, const char* interface, const char* name) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        QLatin1String(kMprisServiceName), QStringLiteral("/org/mpris/MediaPlayer2"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QLatin1String(interface) << QLatin1String(name);
    // Asked without blocking: the player answers on this same thread.
    QDBusPendingCall pending = client.asyncCall(get, 10000);
    if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 20000)) {
        return QStringLiteral("(no answer)");
    }
    const QDBusMessage reply = pending.reply();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return QStringLiteral("(no answer)");
    }
    return reply.arguments().front().value<QDBusVariant>().variant();
}

// The program's player published on a private bus, with the strip behind it.
struct PublishedStrip {
    PublishedStrip() {
        cache.set(cacheDir.path().toUtf8());
        server = std::make_unique<MprisServer>(connection);
        bridge = std::make_unique<MelodyMpris>(*s.strip, s.browser, s.store, *server);
    }
    bool published() {
        return QTest::qWaitFor(
            [&] { return server->busName() == QLatin1String(kMprisServiceName); }, 20000);
    }

    test::PrivateBus bus;
    QDBusConnection connection = bus.connect();
    QTemporaryDir cacheDir;
    test::EnvironmentOverride cache{"XDG_CACHE_HOME"};
    StripOverFakePlayer s;
    std::unique_ptr<MprisServer> server;
    std::unique_ptr<MelodyMpris> bridge;
    Playerctl playerctl{bus};
};

TEST(MelodyMpris, PlayerctlShowsTheLoadedSongAndDrivesTheStrip) {
    PublishedStrip p;
    ASSERT_TRUE(p.bus.ready());
    ASSERT_TRUE(p.published());
    StripOverFakePlayer& s = p.s;
    const Playerctl& playerctl = p.playerctl;
    EXPECT_EQ(playerctl.status(), QStringLiteral("Stopped"));
    // Who it is, and what it offers with nothing loaded.
    QDBusConnection client = p.bus.connect();
    const auto root = [&](const char* name) {
        return PlayerProperty(client, "org.mpris.MediaPlayer2", name);
    };
    const auto player = [&](const char* name) {
        return PlayerProperty(client, "org.mpris.MediaPlayer2.Player", name);
    };
    EXPECT_EQ(root("Identity"), QStringLiteral("The Cantrix"));
    EXPECT_EQ(root("CanQuit"), false);
    EXPECT_EQ(root("CanRaise"), true);
    EXPECT_EQ(root("HasTrackList"), false);
    EXPECT_EQ(player("CanControl"), true);
    EXPECT_EQ(player("CanPlay"), true);  // as the Play button is
    EXPECT_EQ(player("CanPause"), false);
    EXPECT_EQ(player("CanSeek"), false);
    EXPECT_EQ(player("CanGoNext"), false);
    EXPECT_EQ(player("CanGoPrevious"), false);
    EXPECT_EQ(player("Position"), qlonglong(0));

    // Play when nothing is loaded: the Play button for the selected song.
    s.select(12);
    EXPECT_EQ(playerctl({QStringLiteral("play")}), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.player->mode() == Mode::Playing; }, 10000));
    EXPECT_EQ(s.label(), QStringLiteral("00:00/03:00"));
    EXPECT_TRUE(s.SpeedButton5->isEnabled());
    EXPECT_EQ(playerctl.status(), QStringLiteral("Playing"));
    EXPECT_EQ(playerctl.metadata("xesam:title"), QStringLiteral("Tin Roof Rain"));
    EXPECT_EQ(playerctl.metadata("xesam:artist"), QStringLiteral("The Cantrix"));
    EXPECT_EQ(playerctl.metadata("xesam:album"), QStringLiteral("9 VOLT HEART"));
    EXPECT_EQ(playerctl.metadata("mpris:length"), QStringLiteral("180000000"));
    // An object path, as playerctl prints one.
    EXPECT_EQ(playerctl.metadata("mpris:trackid"), QStringLiteral("'/org/cantrix/song/12'"));
    // The cover, written into the user's cache folder: the album's picture.
    const QUrl art(playerctl.metadata("mpris:artUrl"));
    EXPECT_TRUE(art.isLocalFile());
    EXPECT_EQ(art.toLocalFile(), p.cacheDir.path() + QStringLiteral("/cantrix/PIC01.jpg"));
    QFile cover(art.toLocalFile());
    ASSERT_TRUE(cover.open(QIODevice::ReadOnly));
    const QByteArray coverBytes = cover.readAll();
    EXPECT_TRUE(coverBytes == JpegResourceBytes(QStringLiteral("PIC01")));
    EXPECT_EQ(DecodeJpeg(coverBytes).size(), QSize(120, 120));

    EXPECT_EQ(player("CanPause"), true);
    EXPECT_EQ(player("CanSeek"), true);

    // Another song selected: the metadata still tells the melody's song.
    s.select(1);
    EXPECT_EQ(playerctl.metadata("xesam:title"), QStringLiteral("Tin Roof Rain"));

    // Play on a playing melody does nothing; pause and play-pause are the
    // Pause/Resume button.
    EXPECT_EQ(playerctl({QStringLiteral("play")}), QString());
    EXPECT_EQ(playerctl({QStringLiteral("pause")}), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.player->mode() == Mode::Paused; }, 10000));
    EXPECT_TRUE(s.strip->melodyPaused());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !s.strip->timerActive(); }, 10000));
    EXPECT_EQ(playerctl.status(), QStringLiteral("Paused"));
    EXPECT_EQ(playerctl({QStringLiteral("pause")}), QString());
    EXPECT_EQ(playerctl.status(), QStringLiteral("Paused"));
    EXPECT_EQ(playerctl({QStringLiteral("play-pause")}), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.player->mode() == Mode::Playing; }, 10000));
    EXPECT_FALSE(s.strip->melodyPaused());
    EXPECT_TRUE(s.strip->timerActive());
    EXPECT_EQ(playerctl.status(), QStringLiteral("Playing"));
    EXPECT_EQ(playerctl({QStringLiteral("play-pause")}), QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.player->mode() == Mode::Paused; }, 10000));
    EXPECT_EQ(playerctl({QStringLiteral("play")}), QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.player->mode() == Mode::Playing; }, 10000));

    // The position, and seeking: the place the thumb would be released at.
    s.player->advance(612 - s.player->Position());
    EXPECT_EQ(playerctl.seconds(), 61);
    EXPECT_EQ(playerctl({QStringLiteral("position"), QStringLiteral("30")}), QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.player->Position() == 300; }, 10000));
    EXPECT_EQ(s.label(), QStringLiteral("00:30/03:00"));
    EXPECT_EQ(s.SpeedButton7->x(), s.Bevel1->x() + 1 + 21);  // 17 % of 124 pixels
    EXPECT_EQ(playerctl({QStringLiteral("position"), QStringLiteral("12.5-")}), QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.player->Position() == 175; }, 10000));
    EXPECT_EQ(playerctl({QStringLiteral("position"), QStringLiteral("60+")}), QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.player->Position() == 775; }, 10000));
    EXPECT_EQ(playerctl.seconds(), 78);
    // Beyond the melody SetPosition is ignored, as MPRIS asks.
    playerctl({QStringLiteral("position"), QStringLiteral("500")});
    EXPECT_EQ(playerctl.seconds(), 78);
    // Seeking a paused melody plays on from the new place, as the thumb does.
    s.strip->SpeedButton6Click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !s.strip->timerActive(); }, 10000));
    EXPECT_EQ(playerctl({QStringLiteral("position"), QStringLiteral("20+")}), QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.player->Position() == 975; }, 10000));
    EXPECT_EQ(s.player->mode(), Mode::Playing);
    EXPECT_FALSE(s.strip->melodyPaused());
    EXPECT_EQ(playerctl.status(), QStringLiteral("Playing"));
    // Seeking past the end stops there, as releasing the thumb at the end.
    EXPECT_EQ(playerctl({QStringLiteral("position"), QStringLiteral("1000+")}), QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.idle(); }, 10000));
    EXPECT_EQ(playerctl.status(), QStringLiteral("Stopped"));

    // Stop: the Stop button; the strip is idle and nothing is loaded.
    s.select(12);
    s.strip->SpeedButton4Click();
    EXPECT_EQ(playerctl.status(), QStringLiteral("Playing"));
    EXPECT_EQ(playerctl({QStringLiteral("stop")}), QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.idle(); }, 10000));
    EXPECT_EQ(s.player->mode(), Mode::NotReady);
    EXPECT_EQ(playerctl.status(), QStringLiteral("Stopped"));
    EXPECT_EQ(playerctl({QStringLiteral("metadata"), QStringLiteral("xesam:title")}),
              QStringLiteral("(failed 1)"));
    // Play-pause with nothing loaded starts the selected song's melody.
    s.select(8);
    EXPECT_EQ(playerctl({QStringLiteral("play-pause")}), QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.player->mode() == Mode::Playing; }, 10000));
    EXPECT_EQ(s.strip->loadedSong(), 8);
    EXPECT_EQ(playerctl.metadata("xesam:title"), QStringLiteral("Garage Door"));
    // An album without a cover: its name, and no picture.
    EXPECT_EQ(playerctl.metadata("xesam:album"),
              QStringLiteral("Rehearsal demo 1985 (never released)"));
    EXPECT_EQ(playerctl.metadata("mpris:artUrl"), QStringLiteral("(failed 1)"));
}

// playerctl following the player as a desktop panel does: a line for each
// change the player announces.
class Following {
public:
    Following(const test::PrivateBus& bus, const QStringList& args)
        : process_(bus.start(
              QStringLiteral("playerctl"),
              QStringList{QStringLiteral("--player=cantrix"), QStringLiteral("--follow")} + args)) {
    }
    ~Following() {
        process_->kill();
        process_->waitForFinished(5000);
    }
    // Whether `line` comes (or came) after what was heard before.
    bool hears(const QString& line) {
        return QTest::qWaitFor(
            [&] {
                while (process_->canReadLine()) {
                    const QString heard = QString::fromUtf8(process_->readLine()).trimmed();
                    if (heard == line) {
                        return true;
                    }
                }
                return false;
            },
            10000);
    }

private:
    std::unique_ptr<QProcess> process_;
};

// The Seeked signals of the program's player, as another program receives them.
class SeekedListener : public QObject {
    Q_OBJECT
public:
    explicit SeekedListener(QDBusConnection client) {
        client.connect(QString(), QStringLiteral("/org/mpris/MediaPlayer2"),
                       QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("Seeked"),
                       this, SLOT(seeked(qlonglong)));
    }
    QList<qlonglong> positions;

public slots:
    void seeked(qlonglong position) { positions << position; }
};

TEST(MelodyMpris, TheStripsButtonsChangeWhatPlayerctlReports) {
    PublishedStrip p;
    ASSERT_TRUE(p.bus.ready());
    ASSERT_TRUE(p.published());
    StripOverFakePlayer& s = p.s;
    const Playerctl& playerctl = p.playerctl;
    Following status(p.bus, {QStringLiteral("status")});
    Following title(p.bus, {QStringLiteral("metadata"), QStringLiteral("xesam:title")});
    SeekedListener seeked(p.bus.connect());
    EXPECT_TRUE(status.hears(QStringLiteral("Stopped")));

    s.select(1);
    s.SpeedButton4->click();  // Play
    EXPECT_TRUE(status.hears(QStringLiteral("Playing")));
    EXPECT_TRUE(title.hears(QStringLiteral("Wake Up, Callow Bay")));
    // A song on several albums: the album whose cover it shows.
    EXPECT_EQ(playerctl.metadata("xesam:album"), QStringLiteral("ALLEY CATECHISM"));
    EXPECT_TRUE(QUrl(playerctl.metadata("mpris:artUrl"))
                    .toLocalFile()
                    .endsWith(QStringLiteral("/cantrix/PIC02.jpg")));

    s.player->advance(450 - s.player->Position());
    s.SpeedButton6->click();  // Pause
    EXPECT_TRUE(status.hears(QStringLiteral("Paused")));
    EXPECT_EQ(playerctl.seconds(), 45);
    s.SpeedButton6->click();  // Resume
    EXPECT_TRUE(status.hears(QStringLiteral("Playing")));

    // The thumb released in the middle of the track: a seek, announced.
    s.SpeedButton7->move(s.Bevel1->x() + 1 + 62, s.SpeedButton7->y());
    QTest::mouseRelease(s.SpeedButton7, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(s.player->Position(), 900);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !seeked.positions.isEmpty(); }, 10000));
    EXPECT_EQ(seeked.positions, QList<qlonglong>{90000000});
    EXPECT_EQ(playerctl.seconds(), 90);

    // Play again with another song selected: that song's melody.
    s.select(12);
    s.SpeedButton4->click();
    EXPECT_TRUE(title.hears(QStringLiteral("Tin Roof Rain")));
    EXPECT_EQ(playerctl.seconds(), 0);

    s.SpeedButton5->click();  // Stop
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.idle(); }, 10000));
    EXPECT_TRUE(status.hears(QStringLiteral("Stopped")));
    EXPECT_EQ(playerctl.metadata("xesam:title"), QStringLiteral("(failed 1)"));

    // The melody plays to its end: stopped, nothing loaded.
    s.SpeedButton4->click();
    EXPECT_TRUE(status.hears(QStringLiteral("Playing")));
    s.player->advance(s.player->Length());
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.idle(); }, 10000));
    EXPECT_TRUE(status.hears(QStringLiteral("Stopped")));
}

TEST(MelodyMpris, TheFollowerNeverHearsTheProgramsOwnPlayer) {
    PublishedStrip p;
    ASSERT_TRUE(p.bus.ready());
    ASSERT_TRUE(p.published());
    p.s.select(12);
    p.s.strip->SpeedButton4Click();
    ASSERT_EQ(p.playerctl.status(), QStringLiteral("Playing"));

    // A second copy of the program, run for another settings file, takes an
    // instance name; it plays as well.
    MprisServer other(p.bus.connect());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !other.busName().isEmpty(); }, 20000));
    EXPECT_TRUE(
        other.busName().startsWith(QLatin1String(kMprisServiceName) + QStringLiteral(".instance")));
    MprisServer::State playing;
    playing.status = MprisServer::Status::Playing;
    playing.track = MprisServer::Track{
        3, QStringLiteral("Alley Catechism"), QStringLiteral("The Cantrix"), {}, {}, 1000};
    other.setState(playing);
    // Our own player under a name of another kind.
    ASSERT_TRUE(p.connection.registerService(QStringLiteral("org.mpris.MediaPlayer2.alias")));
    // And a player of somebody else's, whose name merely begins like ours.
    std::unique_ptr<QProcess> standIn =
        p.bus.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(CANTRIX_SOURCE_DIR "/tests/support/test_mpris.py"),
                     QStringLiteral("Cabin Light")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return standIn->canReadLine(); }, 20000));

    // The follower of the program, on the program's own connection.
    MprisPlayers follower(p.connection);
    QSignalSpy refreshed(&follower, &MprisPlayers::refreshed);
    follower.refresh();
    ASSERT_TRUE(refreshed.wait(20000));
    EXPECT_EQ(follower.titles(), std::vector<std::string>{"Cabin Light"});
    standIn->write("quit\n");
    standIn->waitForFinished(5000);
}

}  // namespace
}  // namespace cantrix

#include "mpris_test.moc"
