#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "gui/app/programwindows.h"
#include "gui/lang/messages.h"
#include "gui/library/songlibrary.h"
#include "gui/library/songlistview.h"
#include "gui/melody/melodystrip.h"
#include "gui/widgets/radiogroup.h"
#include "gui/widgets/speedbutton.h"
#include "platform/fluidplayer.h"
#include "pulseserver.h"
#include "testsupport.h"

namespace cantrix {
namespace {

using Mode = MediaPlayer::Mode;

// A melody of two seconds: 96 ticks a quarter at 120 bpm, four quarters.
std::string ShortMelody() {
    const QByteArray body = QByteArray::fromHex(
        "00903c64"
        "8300803c00"
        "00ff2f00");
    return (QByteArray::fromHex("4d546864000000060000000100604d54726b000000") + char(body.size()) +
            body)
        .toStdString();
}

// The bundled data with the melody index and some melodies; song 1 has the
// two-second melody, song 3's file is missing, song 4 has none and song 5's
// line names a folder.
class MelodyProgram {
public:
    MelodyProgram() {
        dir.write(QStringLiteral("Cantrix.dat"), test::SettingsFile());
        QDir().mkpath(dir.file(QStringLiteral("MIDI/Live")));
        dir.write(QStringLiteral("MIDI/short.mid"), ShortMelody());
        QFile::copy(QStringLiteral(CANTRIX_SOURCE_DIR "/data/MIDI/002.mid"),
                    dir.file(QStringLiteral("MIDI/Live/002.mid")));
        dir.write(QStringLiteral("MIDI.dat"),
                  "3)  MIDI\\gone.mid\r\n2)  MIDI\\Live\\002.mid\r\n1)  MIDI\\short.mid\r\n"
                  "5)  MIDI\\Live\r\n");
    }
    test::ProgramDir dir;
};

// The main window's controls that the strip drives, found by their names.
struct StripControls {
    explicit StripControls(TCantrixWin& w)
        : Bevel1(test::Control<QFrame>(&w, "Bevel1")),
          Bevel2(test::Control<QFrame>(&w, "Bevel2")),
          Label1(test::Control<QLabel>(&w, "Label1")),
          ListBox1(test::Control<SongListView>(&w, "ListBox1")),
          RadioGroup1(test::Control<RadioGroup>(&w, "RadioGroup1")),
          Save1(test::Control<QAction>(&w, "Save1")),
          SaveAppropriateMelodyFileAs1(test::Control<QAction>(&w, "SaveAppropriateMelodyFileAs1")),
          SpeedButton5(test::Control<SpeedButton>(&w, "SpeedButton5")),
          SpeedButton6(test::Control<SpeedButton>(&w, "SpeedButton6")),
          SpeedButton7(test::Control<SpeedButton>(&w, "SpeedButton7")),
          SpeedButton8(test::Control<SpeedButton>(&w, "SpeedButton8")) {}
    QFrame* Bevel1;
    QFrame* Bevel2;
    QLabel* Label1;
    SongListView* ListBox1;
    RadioGroup* RadioGroup1;
    QAction* Save1;
    QAction* SaveAppropriateMelodyFileAs1;
    SpeedButton* SpeedButton5;
    SpeedButton* SpeedButton6;
    SpeedButton* SpeedButton7;
    SpeedButton* SpeedButton8;
};

struct Strip {
    explicit Strip(TCantrixWin& w) : win(w), ui(w), strip(w.melody()) {}
    TCantrixWin& win;
    StripControls ui;
    MelodyStrip& strip;
    bool idle() const {
        return !ui.SpeedButton5->isEnabled() && !ui.SpeedButton6->isEnabled() &&
               ui.SpeedButton7->isHidden() && ui.Label1->text() == QStringLiteral("00:00/00:00");
    }
};

TEST(MelodyStrip, LookupMessagesInTheirOrder) {
    MelodyProgram p;
    ProgramWindows windows(p.dir.path());
    Strip s(windows.main());
    const Messages m(s.win.messageTexts());
    test::ModalAnswerer answers;
    const auto play = [&](int song) {
        answers.texts.clear();
        s.ui.ListBox1->setSelectedRow(song - 1);
        s.strip.SpeedButton4Click();
        return answers.texts;
    };
    const QString gone = m.entry(1) + QStringLiteral(" MIDI\\gone.mid ") + m.entry(2);
    EXPECT_EQ(play(3), (QStringList{gone, m.entry(3)}));
    EXPECT_EQ(play(4), QStringList{m.entry(3)});
    // A folder cannot be played: the same two messages, and no box of the
    // player's own.
    EXPECT_EQ(play(5),
              (QStringList{m.entry(1) + QStringLiteral(" MIDI\\Live ") + m.entry(2), m.entry(3)}));
    EXPECT_EQ(s.strip.player().mode(), Mode::NotReady);

    // Listed by albums: a song entry finds its song's melody, a header none.
    s.ui.RadioGroup1->setItemIndex(1);
    const std::vector<std::string> items = s.ui.ListBox1->items().toVector();
    const auto header = std::find_if(items.begin(), items.end(), [](const std::string& e) {
        return e.rfind("Album: ", 0) == 0;
    });
    const auto song1 = std::find(items.begin(), items.end(), "   Wake Up, Callow Bay");
    ASSERT_NE(header, items.end());
    ASSERT_NE(song1, items.end());
    EXPECT_EQ(play(static_cast<int>(header - items.begin()) + 1), QStringList{m.entry(3)});
    EXPECT_EQ(play(static_cast<int>(song1 - items.begin()) + 1), QStringList{});
    EXPECT_EQ(s.strip.player().mode(), Mode::Playing);
    s.strip.SpeedButton5Click();
    s.ui.RadioGroup1->setItemIndex(0);
    p.dir.remove(QStringLiteral("MIDI.dat"));
    EXPECT_EQ(play(1), QStringList{m.entry(0)});
    // With no row selected nothing at all happens.
    answers.texts.clear();
    s.ui.ListBox1->setSelectedRow(-1);
    EXPECT_FALSE(s.strip.FindMelodyFile(2, 3).has_value());
    EXPECT_TRUE(answers.texts.isEmpty());
}

TEST(MelodyStrip, PlayPauseResumeStopAndTheEnd) {
    MelodyProgram p;
    ProgramWindows windows(p.dir.path());
    Strip s(windows.main());
    EXPECT_TRUE(s.idle());

    s.ui.ListBox1->setSelectedRow(1);  // song 2, a bundled melody
    s.strip.SpeedButton4Click();
    EXPECT_EQ(s.strip.player().mode(), Mode::Playing);
    const int length = s.strip.player().Length();
    EXPECT_EQ(s.ui.Label1->text().toStdString(),
              PositionLabel(0, 0, length / 600, (length - length / 600 * 600) / 10));
    EXPECT_TRUE(s.ui.SpeedButton5->isEnabled());
    EXPECT_TRUE(s.ui.SpeedButton6->isEnabled());
    EXPECT_FALSE(s.ui.SpeedButton7->isHidden());
    EXPECT_EQ(s.ui.SpeedButton7->x(), s.ui.Bevel1->x() + 1);
    EXPECT_TRUE(s.strip.timerActive());

    s.strip.SpeedButton6Click();  // pause
    EXPECT_TRUE(s.strip.melodyPaused());
    EXPECT_TRUE(s.strip.timerActive());  // until the notification
    QTest::qWait(30);
    EXPECT_FALSE(s.strip.timerActive());
    EXPECT_TRUE(s.ui.SpeedButton5->isEnabled());
    EXPECT_EQ(s.strip.player().mode(), Mode::Paused);

    s.strip.SpeedButton6Click();  // resume
    EXPECT_FALSE(s.strip.melodyPaused());
    EXPECT_TRUE(s.strip.timerActive());
    EXPECT_EQ(s.strip.player().mode(), Mode::Playing);

    s.strip.SpeedButton6Click();  // pause, then stop
    s.strip.SpeedButton5Click();
    QTest::qWait(30);
    EXPECT_TRUE(s.idle());
    EXPECT_FALSE(s.strip.timerActive());
    EXPECT_TRUE(s.strip.melodyPaused());  // kept until the next play

    // The two-second melody: the timer's end mark or the end of the play
    // returns the strip to idle.
    s.ui.ListBox1->setSelectedRow(0);
    s.strip.SpeedButton4Click();
    EXPECT_FALSE(s.strip.melodyPaused());
    EXPECT_EQ(s.ui.Label1->text(), QStringLiteral("00:00/00:02"));
    // A deadline that only catches a hang: the synthesizer may still be
    // loading its SoundFont.
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.idle(); }, 30000));
    EXPECT_FALSE(s.strip.timerActive());
}

// Once the main window has painted, the player gets its synthesizer ready
// off the GUI thread, so that the first Play need not wait for the load.
TEST(MelodyStrip, PlayerIsPreparedAfterTheFirstPaint) {
    MelodyProgram p;
    ProgramWindows windows(p.dir.path());
    Strip s(windows.main());
    auto* player = dynamic_cast<FluidPlayer*>(&s.strip.player());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->readiness(), FluidPlayer::Readiness::NotLoaded);
    s.win.show();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return player->readiness() == FluidPlayer::Readiness::Loaded; }, 30000));
    s.win.hide();
}

TEST(MelodyStrip, SeekThumbDragReleaseAndResize) {
    MelodyProgram p;
    ProgramWindows windows(p.dir.path());
    Strip s(windows.main());
    s.ui.ListBox1->setSelectedRow(1);
    s.strip.SpeedButton4Click();
    const int L = s.ui.Bevel1->x();
    ASSERT_EQ(s.ui.Bevel1->width(), 163);

    // The thumb's centre follows the mouse, within one pixel short of 100 %.
    s.strip.SpeedButton7MouseMove(Qt::LeftButton, 1000, 5);
    EXPECT_EQ(s.ui.SpeedButton7->x(), L + 124);
    s.strip.SpeedButton7MouseMove(Qt::NoButton, -1000, 5);
    EXPECT_EQ(s.ui.SpeedButton7->x(), L + 124);
    const int length = s.strip.player().Length();
    s.strip.SpeedButton7MouseUp();
    EXPECT_EQ(s.strip.player().mode(), Mode::Playing);
    EXPECT_GE(s.strip.player().Position(), (length * 123 + 62) / 124 - 1);
    // The next tick finds the end mark: stopped and closed, reset on the
    // notification.
    s.strip.Timer1Timer();
    EXPECT_EQ(s.strip.player().mode(), Mode::NotReady);
    EXPECT_TRUE(s.strip.melodyPaused());
    QTest::qWait(30);
    EXPECT_TRUE(s.idle());

    // Released at the very start: plays from there.
    s.strip.SpeedButton4Click();
    s.strip.SpeedButton7MouseMove(Qt::LeftButton, -1000, 5);
    EXPECT_EQ(s.ui.SpeedButton7->x(), L + 1);
    s.strip.SpeedButton7MouseUp();
    EXPECT_EQ(s.strip.player().mode(), Mode::Playing);
    EXPECT_LT(s.strip.player().Position(), 10);

    s.strip.SetSeekThumb(50);
    EXPECT_EQ(s.ui.SpeedButton7->x(), L + 1 + 62);
    s.strip.ResizeSeekBar(263);
    EXPECT_EQ(s.ui.SpeedButton7->x(), L + 1 + 112);
    s.strip.SpeedButton5Click();
}

TEST(MelodyStrip, SaveMelodyAsCopiesAfterTheQuestions) {
    MelodyProgram p;
    ProgramWindows windows(p.dir.path());
    Strip s(windows.main());
    const Messages m(s.win.messageTexts());
    test::ProgramDir out;
    test::ModalAnswerer answers;

    s.ui.ListBox1->setSelectedRow(1);
    answers.thenChooseFile(out.file(QStringLiteral("tune")));
    s.ui.Save1->trigger();
    EXPECT_EQ(out.read(QStringLiteral("tune.mid")),
              p.dir.read(QStringLiteral("MIDI/Live/002.mid")));

    // Overwriting: No leaves the file; Yes replaces it.
    out.write(QStringLiteral("old.mid"), "keep");
    answers.texts.clear();
    answers.thenChooseFile(out.file(QStringLiteral("old.mid")));
    answers.thenPress(QMessageBox::No);
    s.ui.SaveAppropriateMelodyFileAs1->trigger();
    EXPECT_EQ(answers.texts, QStringList{m.overwriteQuestion(out.file(QStringLiteral("old.mid")))
                                             .replace(QLatin1Char('\r'), QLatin1Char('\n'))});
    EXPECT_EQ(out.read(QStringLiteral("old.mid")), "keep");
    answers.thenChooseFile(out.file(QStringLiteral("old.mid")));
    answers.thenPress(QMessageBox::Yes);
    s.ui.SaveAppropriateMelodyFileAs1->trigger();
    EXPECT_TRUE(out.read(QStringLiteral("old.mid")) ==
                p.dir.read(QStringLiteral("MIDI/Live/002.mid")));

    // A song without melody: the name is asked first, then message 5, and
    // nothing is written.
    s.ui.ListBox1->setSelectedRow(3);
    answers.texts.clear();
    answers.thenChooseFile(out.file(QStringLiteral("none.mid")));
    s.ui.Save1->trigger();
    EXPECT_EQ(answers.texts, QStringList{m.entry(5)});
    EXPECT_FALSE(QFile::exists(out.file(QStringLiteral("none.mid"))));
    // A missing melody file: message 1 with the path and 4, then 5.
    s.ui.ListBox1->setSelectedRow(2);
    answers.texts.clear();
    answers.thenChooseFile(out.file(QStringLiteral("gone.mid")));
    s.ui.Save1->trigger();
    EXPECT_EQ(
        answers.texts,
        (QStringList{m.entry(1) + QStringLiteral(" MIDI\\gone.mid ") + m.entry(4), m.entry(5)}));
    // So does a line that names a folder, and nothing is written.
    s.ui.ListBox1->setSelectedRow(4);
    answers.texts.clear();
    answers.thenChooseFile(out.file(QStringLiteral("folder.mid")));
    s.ui.Save1->trigger();
    EXPECT_EQ(answers.texts,
              (QStringList{m.entry(1) + QStringLiteral(" MIDI\\Live ") + m.entry(4), m.entry(5)}));
    EXPECT_FALSE(QFile::exists(out.file(QStringLiteral("folder.mid"))));
}

TEST(MelodyStrip, CancelledOrFailedCopyLeavesTheTargetAlone) {
    test::ProgramDir dir;
    dir.write(QStringLiteral("big.mid"), std::string(4 << 20, 'x'));
    dir.write(QStringLiteral("target.mid"), "before");
    test::ModalAnswerer answers;
    answers.then([](QWidget* w) {
        if (auto* progress = qobject_cast<QProgressDialog*>(w)) {
            progress->cancel();  // the Cancel button
        }
    });
    EXPECT_FALSE(CopyWithProgress(dir.file(QStringLiteral("big.mid")),
                                  dir.file(QStringLiteral("target.mid")), nullptr, 512));
    EXPECT_EQ(answers.kinds, QStringList{QStringLiteral("QProgressDialog")});
    EXPECT_TRUE(dir.read(QStringLiteral("target.mid")) == "before");
    // Closing the window cancels as well.
    EXPECT_FALSE(CopyWithProgress(dir.file(QStringLiteral("big.mid")),
                                  dir.file(QStringLiteral("target.mid")), nullptr, 512));
    EXPECT_TRUE(dir.read(QStringLiteral("target.mid")) == "before");
    EXPECT_FALSE(CopyWithProgress(dir.file(QStringLiteral("none.mid")),
                                  dir.file(QStringLiteral("target.mid")), nullptr));
    EXPECT_FALSE(CopyWithProgress(dir.file(QStringLiteral("big.mid")),
                                  dir.file(QStringLiteral("no/such/dir.mid")), nullptr));
}

TEST(MelodyStrip, VolumeThumbFollowsTheSystemBothWays) {
    test::PulseServer pulse;
    ASSERT_TRUE(pulse.ready());
    MelodyProgram p;
    ProgramWindows windows(p.dir.path());
    Strip s(windows.main());
    ASSERT_TRUE(s.ui.SpeedButton8->isEnabled());
    const int L = s.ui.Bevel2->x();
    ASSERT_EQ(s.ui.Bevel2->width(), 72);
    EXPECT_EQ(s.ui.SpeedButton8->x(), L + 51);  // 100 %

    // Dragging to L + 26 writes 34078, read back as 52 %: the thumb goes to
    // L + 27.
    const int x = L + 26 - s.ui.SpeedButton8->x() + 10;
    s.strip.SpeedButton8MouseMove(Qt::LeftButton, x, 5);
    EXPECT_EQ(s.ui.SpeedButton8->x(), L + 26);
    EXPECT_EQ(pulse.sinkVolumePercent(), 52);
    QTest::qWait(100);
    EXPECT_EQ(s.ui.SpeedButton8->x(), L + 27);
    EXPECT_EQ(s.strip.volumeState().volume.left, 34078);

    ASSERT_TRUE(pulse.run({QStringLiteral("pactl"), QStringLiteral("set-sink-volume"),
                           QStringLiteral("null"), QStringLiteral("0%")}));
    for (int i = 0; i < 40 && s.ui.SpeedButton8->x() != L + 1; ++i) {
        QTest::qWait(50);
    }
    EXPECT_EQ(s.ui.SpeedButton8->x(), L + 1);
    // Without the left button a move does nothing.
    s.strip.SpeedButton8MouseMove(Qt::NoButton, 40, 5);
    EXPECT_EQ(s.ui.SpeedButton8->x(), L + 1);
}

}  // namespace
}  // namespace cantrix

namespace cantrix {
namespace {

TEST(MelodyStrip, SaveDialogListsLowerCaseMidiFiles) {
    MelodyProgram p;
    ProgramWindows windows(p.dir.path());
    test::ProgramDir out;
    out.write(QStringLiteral("tune.mid"), "x");
    out.write(QStringLiteral("other.txt"), "x");
    QStringList listed;
    test::ModalAnswerer answers;
    answers.then([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(out.file(QString()));
        auto* view = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) > 0; }, 3000));
        for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r) {
            listed << view->model()->index(r, 0, view->rootIndex()).data().toString();
        }
        dialog->reject();
    });
    test::Control<QAction>(&windows.main(), "Save1")->trigger();
    EXPECT_TRUE(listed.contains(QStringLiteral("tune.mid")));
    EXPECT_FALSE(listed.contains(QStringLiteral("other.txt")));
}

}  // namespace
}  // namespace cantrix
