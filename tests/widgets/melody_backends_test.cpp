#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <future>
#include <string>

#include "core/melody/volumeline.h"
#include "platform/alsamixer.h"
#include "platform/fluidplayer.h"
#include "pulseserver.h"

namespace cantrix {
namespace {

using Mode = MediaPlayer::Mode;

const QString kMelody = QStringLiteral(CANTRIX_SOURCE_DIR "/data/MIDI/001.mid");

// A one-second melody: 96 ticks a quarter at 120 bpm, two quarters.
QByteArray ShortMelody() {
    const QByteArray body = QByteArray::fromHex(
        "00903c64"
        "8140803c00"
        "00ff2f00");
    return QByteArray::fromHex("4d546864000000060000000100604d54726b") +
           QByteArray::fromHex("000000") + char(body.size()) + body;
}

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.path() + QLatin1Char('/') + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// A deadline that only catches a hang: loading a large SoundFont and opening
// the sound output on a busy machine take what they take.
constexpr int kHang = 30000;

// Waits until the player's output is open and sounding (or has failed).
bool OutputOpens(const FluidPlayer& player) {
    return QTest::qWaitFor([&] { return !player.driverName().empty(); }, kHang);
}

// Real sound on a server of the test's own. The output is opened once and
// stays open through a pause, a resume and seeks, which move within the
// melody; a stop closes it, and the next play opens a new one.
TEST(FluidPlayer, MakesSoundThroughTheServerAndSilenceWhenPausedOrStopped) {
    test::PulseServer pulse;
    ASSERT_TRUE(pulse.ready()) << "pulseaudio could not be started";
    FluidPlayer player;
    player.setFileName(kMelody);
    ASSERT_TRUE(player.Open()) << player.errorText().toStdString();
    ASSERT_TRUE(player.Play()) << player.errorText().toStdString();
    EXPECT_EQ(player.mode(), Mode::Playing);
    ASSERT_TRUE(OutputOpens(player)) << player.errorText().toStdString();
    EXPECT_EQ(player.driverName(), "alsa");
    QTest::qWait(300);
    EXPECT_GT(pulse.recordRms(1500), 0.001) << "playing";
    const int before = player.Position();
    EXPECT_GT(before, 10);

    player.Pause();
    EXPECT_EQ(player.mode(), Mode::Paused);
    QTest::qWait(400);  // the voices' release
    EXPECT_LT(pulse.recordRms(1000), 0.0002) << "paused";
    EXPECT_NEAR(player.Position(), before, 5);

    player.Resume();
    EXPECT_EQ(player.mode(), Mode::Playing);
    QTest::qWait(300);
    EXPECT_GT(pulse.recordRms(1000), 0.001) << "resumed";
    EXPECT_GE(player.Position(), before);

    // Seeks within the open output, forwards and back, as the strip does:
    // seek, then play on from there.
    const int length = player.Length();
    for (const int target : {length / 2, length / 5}) {
        player.Seek(target);
        EXPECT_EQ(player.mode(), Mode::Stopped);
        EXPECT_EQ(player.Position(), target);
        ASSERT_TRUE(player.Play());
        EXPECT_NEAR(player.Position(), target, 3);
        EXPECT_GT(pulse.recordRms(1000), 0.001) << "after a seek to " << target;
        // On from the new place (a second has passed), not from the old one.
        EXPECT_GE(player.Position(), target + 5);
        if (target < length / 2) {
            EXPECT_LT(player.Position(), length / 2) << "back from the middle";
        }
    }
    EXPECT_EQ(player.outputsOpened(), 1);

    player.Stop();
    EXPECT_FALSE(player.outputOpen());
    EXPECT_EQ(player.driverName(), "");
    QTest::qWait(400);
    EXPECT_LT(pulse.recordRms(1000), 0.0002) << "stopped";

    // Idle, the next play opens the output anew and plays on from the stop.
    const int stoppedAt = player.Position();
    ASSERT_TRUE(player.Play());
    ASSERT_TRUE(OutputOpens(player));
    EXPECT_EQ(player.outputsOpened(), 2);
    EXPECT_EQ(player.driverName(), "alsa");
    EXPECT_GT(pulse.recordRms(1000), 0.001) << "played again";
    EXPECT_TRUE(pulse.running()) << pulse.log().toStdString();
    EXPECT_GE(player.Position(), stoppedAt);
    player.Stop();
    player.Close();
    EXPECT_EQ(player.mode(), Mode::NotReady);
}

// A play asked for while the SoundFont is still loading waits without
// holding the caller, and sounds once the SoundFont is there.
TEST(FluidPlayer, PlayDuringTheSoundFontLoadSoundsOnceLoaded) {
    test::PulseServer pulse;
    ASSERT_TRUE(pulse.ready()) << "pulseaudio could not be started";
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    FluidPlayer player(nullptr, FluidPlayer::DefaultSoundFonts(), FluidPlayer::DefaultDrivers(),
                       [released] { released.wait(); });
    QSignalSpy prepared(&player, &FluidPlayer::Prepared);
    player.Prepare();
    EXPECT_EQ(player.readiness(), FluidPlayer::Readiness::Loading);
    player.setFileName(kMelody);
    ASSERT_TRUE(player.Open());
    ASSERT_TRUE(player.Play());
    EXPECT_EQ(player.mode(), Mode::Playing);
    EXPECT_EQ(player.Position(), 0);
    // Held: no sound, no output, the event loop turns.
    EXPECT_LT(pulse.recordRms(500), 0.0002) << "while loading";
    EXPECT_EQ(player.readiness(), FluidPlayer::Readiness::Loading);
    EXPECT_EQ(player.driverName(), "");
    EXPECT_EQ(prepared.count(), 0);

    release.set_value();
    ASSERT_TRUE(OutputOpens(player)) << player.errorText().toStdString();
    EXPECT_EQ(player.readiness(), FluidPlayer::Readiness::Loaded);
    EXPECT_EQ(prepared.count(), 1);
    EXPECT_EQ(player.mode(), Mode::Playing);
    EXPECT_GT(pulse.recordRms(1000), 0.001) << "once loaded";
    EXPECT_GT(player.Position(), 0);
    player.Stop();
    player.Close();
}

TEST(FluidPlayer, NotificationsComeAfterTheCommandAndTrackModes) {
    QTemporaryDir dir;
    FluidPlayer player(nullptr, FluidPlayer::DefaultSoundFonts(), {"file"});
    QSignalSpy notify(&player, &MediaPlayer::Notify);

    player.setFileName(WriteFile(dir, QStringLiteral("bad.mid"), "RIFF not a melody"));
    EXPECT_FALSE(player.Open());
    EXPECT_FALSE(player.errorText().isEmpty());
    EXPECT_EQ(player.mode(), Mode::NotReady);
    player.setFileName(dir.path() + QStringLiteral("/missing.mid"));
    EXPECT_FALSE(player.Open());

    player.setFileName(WriteFile(dir, QStringLiteral("short.mid"), ShortMelody()));
    ASSERT_TRUE(player.Open()) << player.errorText().toStdString();
    EXPECT_EQ(player.Length(), 10);
    ASSERT_TRUE(player.Play());
    // Paused before the output is even open: it opens, and stays silent.
    player.Pause();
    EXPECT_EQ(notify.count(), 0);  // not inside the handler that paused
    QTest::qWait(20);
    EXPECT_EQ(notify.count(), 1);  // the play was cut short
    EXPECT_EQ(player.mode(), Mode::Paused);
    ASSERT_TRUE(OutputOpens(player));
    EXPECT_EQ(player.driverName(), "file");
    EXPECT_EQ(player.mode(), Mode::Paused);
    EXPECT_EQ(player.Position(), 0);

    // A requested notification also for a stop of a paused melody.
    player.NotifyNextCommand();
    player.Stop();
    QTest::qWait(20);
    EXPECT_EQ(notify.count(), 2);
    EXPECT_EQ(player.mode(), Mode::Stopped);

    // The play runs to its end: one notification, the file stays open at its
    // end, and the next play starts from the start.
    player.Seek(0);
    ASSERT_TRUE(player.Play());
    EXPECT_TRUE(notify.wait(kHang));
    EXPECT_EQ(notify.count(), 3);
    EXPECT_EQ(player.mode(), Mode::Stopped);
    EXPECT_EQ(player.Position(), player.Length());
    EXPECT_FALSE(player.outputOpen());  // idle at the end
    ASSERT_TRUE(player.Play());
    EXPECT_LT(player.Position(), 3);

    // A seek cuts the play short and stops; seeking to the end leaves the
    // position at the length.
    player.Seek(player.Length());
    EXPECT_EQ(player.mode(), Mode::Stopped);
    EXPECT_EQ(player.Position(), player.Length());
    QTest::qWait(20);
    EXPECT_EQ(notify.count(), 4);

    player.Close();
    EXPECT_EQ(player.mode(), Mode::NotReady);
    EXPECT_EQ(player.Length(), 0);
    EXPECT_FALSE(player.outputOpen());
    // Commands to a closed player do nothing.
    player.Pause();
    player.Stop();
    EXPECT_TRUE(player.Play());
    EXPECT_EQ(player.mode(), Mode::NotReady);
}

TEST(FluidPlayer, MissingSoundFontIsAClearErrorOnPlay) {
    FluidPlayer player(nullptr, {"/nonexistent/none.sf2"}, {"file"});
    player.setFileName(kMelody);
    ASSERT_TRUE(player.Open());
    EXPECT_FALSE(player.Play());
    EXPECT_TRUE(player.errorText().contains(QStringLiteral("SoundFont")));
    EXPECT_NE(player.mode(), Mode::Playing);
}

// A SoundFont that turns out unreadable only once it is loaded: the play
// that waited for it fails then, with its reason, and is cut short; later
// plays fail at once.
TEST(FluidPlayer, SoundFontThatFailsToLoadFailsTheWaitingPlay) {
    QTemporaryDir dir;
    const QString broken = WriteFile(dir, QStringLiteral("broken.sf2"), "RIFF not a SoundFont");
    FluidPlayer player(nullptr, {broken.toStdString()}, {"file"});
    QSignalSpy failed(&player, &MediaPlayer::PlayFailed);
    QSignalSpy notify(&player, &MediaPlayer::Notify);
    player.setFileName(kMelody);
    ASSERT_TRUE(player.Open());
    ASSERT_TRUE(player.Play());
    EXPECT_EQ(player.mode(), Mode::Playing);
    ASSERT_TRUE(failed.wait(kHang));
    EXPECT_EQ(player.readiness(), FluidPlayer::Readiness::Failed);
    EXPECT_TRUE(player.errorText().contains(QStringLiteral("broken.sf2")))
        << player.errorText().toStdString();
    EXPECT_EQ(player.mode(), Mode::Stopped);
    EXPECT_TRUE(QTest::qWaitFor([&] { return notify.count() == 1; }, kHang));
    EXPECT_FALSE(player.Play());
    EXPECT_TRUE(player.errorText().contains(QStringLiteral("broken.sf2")));
}

TEST(AlsaMixer, FollowsTheServerBothWays) {
    test::PulseServer pulse;
    ASSERT_TRUE(pulse.ready()) << "pulseaudio could not be started";
    AlsaMixer mixer;
    ASSERT_TRUE(mixer.isOpen());
    const auto names = mixer.destinationNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "Master Playback Volume");
    VolumeLineState state;
    ASSERT_TRUE(ChooseVolumeLine(mixer, state));
    EXPECT_EQ(state.VolumeLine, 0);
    EXPECT_EQ(state.VolumeSource, -1);
    EXPECT_EQ(state.volume.left, 65535);
    EXPECT_EQ(state.volume.mute, 0);

    QSignalSpy change(&mixer, &AlsaMixer::ControlChange);
    mixer.WriteLineVolume(0, -1, 34078, 34078, 0);
    EXPECT_EQ(change.count(), 0);
    EXPECT_TRUE(change.wait(kHang));  // our own write comes back as a change
    EXPECT_EQ(pulse.sinkVolumePercent(), 52);
    EXPECT_NEAR(mixer.ReadLineVolume(0, -1).left, 34078, 1);

    change.clear();
    ASSERT_TRUE(pulse.run({QStringLiteral("pactl"), QStringLiteral("set-sink-volume"),
                           QStringLiteral("null"), QStringLiteral("30%")}));
    EXPECT_TRUE(change.wait(kHang));
    EXPECT_NEAR(mixer.ReadLineVolume(0, -1).left, 19661, 2);

    // Above 100 % is clamped.
    ASSERT_TRUE(pulse.run({QStringLiteral("pactl"), QStringLiteral("set-sink-volume"),
                           QStringLiteral("null"), QStringLiteral("130%")}));
    change.wait(kHang);
    EXPECT_EQ(mixer.ReadLineVolume(0, -1).left, 65535);
    // An element has no source lines.
    EXPECT_TRUE(mixer.ReadLineVolume(0, 0).volumeDisabled);
}

TEST(AlsaMixer, OpenedAheadIsTakenByTheNextMixerOfItsDeviceAndDroppedOnReload) {
    // Opened with the configuration of before the server: reloading the
    // configuration drops that mixer. (Reloaded here, before the server's
    // variables are set: nothing may change the environment while a mixer
    // opens ahead.)
    OpenAlsaMixerAhead();
    ReloadAlsaConfiguration();
    test::PulseServer pulse;
    ASSERT_TRUE(pulse.ready()) << "pulseaudio could not be started";
    const auto writesReachTheServer = [&pulse](AlsaMixer& mixer, int units, int percent) {
        QSignalSpy change(&mixer, &AlsaMixer::ControlChange);
        mixer.WriteLineVolume(0, -1, units, units, 0);
        return change.wait(kHang) && pulse.sinkVolumePercent() == percent;
    };
    {
        AlsaMixer mixer;
        ASSERT_TRUE(mixer.isOpen());
        EXPECT_TRUE(writesReachTheServer(mixer, 34078, 52));
    }
    // Opened ahead on the server: the handle made on the other thread works.
    OpenAlsaMixerAhead();
    {
        AlsaMixer mixer;
        ASSERT_TRUE(mixer.isOpen());
        ASSERT_FALSE(mixer.destinationNames().empty());
        EXPECT_EQ(mixer.destinationNames().front(), "Master Playback Volume");
        EXPECT_TRUE(writesReachTheServer(mixer, 19661, 30));
    }
    // A mixer of another device is not given the one opened ahead.
    OpenAlsaMixerAhead("cantrix_no_such_device");
    AlsaMixer other;
    EXPECT_TRUE(other.isOpen());
    AlsaMixer none("cantrix_no_such_device");
    EXPECT_FALSE(none.isOpen());
}

TEST(AlsaMixer, NoDeviceIsNoMixer) {
    AlsaMixer mixer("cantrix_no_such_device");
    EXPECT_FALSE(mixer.isOpen());
    EXPECT_TRUE(mixer.destinationNames().empty());
    VolumeLineState state;
    EXPECT_FALSE(ChooseVolumeLine(mixer, state));
}

}  // namespace
}  // namespace cantrix
