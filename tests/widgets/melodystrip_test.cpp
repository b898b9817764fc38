#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>

#include "fakemediaplayer.h"
#include "gui/app/programwindows.h"
#include "gui/lang/messages.h"
#include "gui/library/songbrowser.h"
#include "gui/library/songlistview.h"
#include "gui/melody/melodystrip.h"
#include "gui/widgets/radiogroup.h"
#include "gui/widgets/savedialog.h"
#include "gui/widgets/speedbutton.h"
#include "modelfixture.h"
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
void WriteMelodies(const test::ProgramDir& dir) {
    QDir().mkpath(dir.file(QStringLiteral("MIDI/Live")));
    dir.write(QStringLiteral("MIDI/short.mid"), ShortMelody());
    QFile::copy(QStringLiteral(CANTRIX_SOURCE_DIR "/data/MIDI/002.mid"),
                dir.file(QStringLiteral("MIDI/Live/002.mid")));
    dir.write(QStringLiteral("MIDI.dat"),
              "3)  MIDI\\gone.mid\r\n2)  MIDI\\Live\\002.mid\r\n1)  MIDI\\short.mid\r\n"
              "5)  MIDI\\Live\r\n");
}

// The whole program on those melodies, for what only it shows.
class MelodyProgram {
public:
    MelodyProgram() {
        dir.write(QStringLiteral("Cantrix.dat"), test::SettingsFile());
        WriteMelodies(dir);
    }
    test::ProgramDir dir;
};

// The player strip's controls at their places in the main window's design.
struct StripUi {
    explicit StripUi(QWidget* client) {
        const auto bevel = [client](QRect place) {
            auto* f = new QFrame(client);
            f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            f->setGeometry(place);
            return f;
        };
        const auto button = [client](QRect place) {
            auto* b = new SpeedButton(client);
            b->setGeometry(place);
            return b;
        };
        Bevel1 = bevel(QRect(105, 354, 163, 13));
        SpeedButton7 = button(QRect(106, 355, 37, 11));
        SpeedButton4 = button(QRect(272, 349, 54, 22));
        SpeedButton6 = button(QRect(329, 349, 51, 22));
        SpeedButton5 = button(QRect(384, 349, 51, 22));
        Label1 = new QLabel(QStringLiteral("00:00/00:00"), client);
        Label1->setGeometry(287, 371, 72, 13);
        Bevel2 = bevel(QRect(287, 385, 72, 13));
        SpeedButton8 = button(QRect(288, 386, 20, 11));
    }
    QFrame* Bevel1;
    SpeedButton* SpeedButton7;
    SpeedButton* SpeedButton4;
    SpeedButton* SpeedButton6;
    SpeedButton* SpeedButton5;
    QLabel* Label1;
    QFrame* Bevel2;
    SpeedButton* SpeedButton8;
};

// The player strip alone: the model, the strip's controls, and a player
// that keeps time only when the test says so.
struct Strip : test::Model {
    Strip()
        : ui(&window),
          strip(MelodyStrip::Controls{ui.SpeedButton4, ui.SpeedButton6, ui.SpeedButton5, ui.Bevel1,
                                      ui.SpeedButton7, ui.Label1, ui.Bevel2, ui.SpeedButton8,
                                      &Timer1},
                browser, store, messages, &window, takePlayer()) {
        WriteMelodies(dir);
        for (int i = 0; i < kMessageTextCount; ++i) {
            messages << QStringLiteral("M%1").arg(i);
        }
    }
    std::unique_ptr<MediaPlayer> takePlayer() {
        auto fake = std::make_unique<test::FakeMediaPlayer>();
        player = fake.get();
        return fake;
    }
    bool idle() const {
        return !ui.SpeedButton5->isEnabled() && !ui.SpeedButton6->isEnabled() &&
               ui.SpeedButton7->isHidden() && ui.Label1->text() == QStringLiteral("00:00/00:00");
    }
    // Whether `condition` holds within a generous time (the player's
    // notifications come through the event loop).
    static bool soon(const std::function<bool()>& condition) {
        return QTest::qWaitFor(condition, 5000);
    }

    QWidget window;
    StripUi ui;
    QTimer Timer1;
    test::FakeMediaPlayer* player = nullptr;
    MelodyStrip strip;
};

TEST(MelodyStrip, LookupMessagesInTheirOrder) {
    Strip s;
    const Messages m(s.messages);
    test::ModalAnswerer answers;
    const auto play = [&](int song) {
        answers.texts.clear();
        s.browser.setSelectedRow(song - 1);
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

    // Listed by albums: a song entry finds its song's melody.
    s.browser.RadioGroup1Click(false);
    const std::vector<std::string> items = s.browser.entries().toVector();
    const auto header = std::find_if(items.begin(), items.end(), [](const std::string& e) {
        return e.rfind("Album: ", 0) == 0;
    });
    const auto song1 = std::find(items.begin(), items.end(), "   Wake Up, Callow Bay");
    ASSERT_NE(header, items.end());
    ASSERT_NE(song1, items.end());
    // A header is no song: the box says so, rather than that its melody is
    // missing.
    EXPECT_EQ(play(static_cast<int>(header - items.begin()) + 1),
              QStringList{QStringLiteral("No song is selected.")});
    EXPECT_EQ(play(static_cast<int>(song1 - items.begin()) + 1), QStringList{});
    EXPECT_EQ(s.strip.player().mode(), Mode::Playing);
    s.strip.SpeedButton5Click();
    s.browser.RadioGroup1Click(true);
    s.dir.remove(QStringLiteral("MIDI.dat"));
    EXPECT_EQ(play(1), QStringList{m.entry(0)});
    // With no row selected nothing at all happens.
    answers.texts.clear();
    s.browser.setSelectedRow(-1);
    EXPECT_FALSE(s.strip.FindMelodyFile(MelodyUse::Play).has_value());
    EXPECT_TRUE(answers.texts.isEmpty());
}

TEST(MelodyStrip, PlayPauseResumeStopAndTheEnd) {
    Strip s;
    EXPECT_TRUE(s.idle());

    s.browser.setSelectedRow(1);  // song 2, a bundled melody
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
    EXPECT_TRUE(s.soon([&] { return !s.strip.timerActive(); }));
    EXPECT_TRUE(s.ui.SpeedButton5->isEnabled());
    EXPECT_EQ(s.strip.player().mode(), Mode::Paused);

    s.strip.SpeedButton6Click();  // resume
    EXPECT_FALSE(s.strip.melodyPaused());
    EXPECT_TRUE(s.strip.timerActive());
    EXPECT_EQ(s.strip.player().mode(), Mode::Playing);

    s.strip.SpeedButton6Click();  // pause, then stop
    s.strip.SpeedButton5Click();
    EXPECT_TRUE(s.soon([&] { return s.idle(); }));
    EXPECT_FALSE(s.strip.timerActive());
    EXPECT_TRUE(s.strip.melodyPaused());  // kept until the next play

    // The two-second melody: a tick on the way moves the thumb and the
    // label; the end of the play returns the strip to idle.
    s.browser.setSelectedRow(0);
    s.strip.SpeedButton4Click();
    EXPECT_FALSE(s.strip.melodyPaused());
    EXPECT_EQ(s.ui.Label1->text(), QStringLiteral("00:00/00:02"));
    s.player->advance(10);
    s.strip.Timer1Timer();
    EXPECT_EQ(s.ui.Label1->text(), QStringLiteral("00:01/00:02"));
    EXPECT_GT(s.ui.SpeedButton7->x(), s.ui.Bevel1->x() + 1);
    s.player->advance(10);
    EXPECT_TRUE(s.soon([&] { return s.idle(); }));
    EXPECT_FALSE(s.strip.timerActive());
}

// Once the window has painted, the player gets its synthesizer ready off the
// GUI thread, so that the first Play need not wait for the load.
TEST(MelodyStrip, PlayerIsPreparedAfterTheFirstPaint) {
    test::Model m;
    QWidget window;
    StripUi ui(&window);
    QTimer timer;
    auto real = std::make_unique<FluidPlayer>();
    FluidPlayer* player = real.get();
    MelodyStrip strip(
        MelodyStrip::Controls{ui.SpeedButton4, ui.SpeedButton6, ui.SpeedButton5, ui.Bevel1,
                              ui.SpeedButton7, ui.Label1, ui.Bevel2, ui.SpeedButton8, &timer},
        m.browser, m.store, m.messages, &window, std::move(real));
    EXPECT_EQ(player->readiness(), FluidPlayer::Readiness::NotLoaded);
    window.show();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return player->readiness() == FluidPlayer::Readiness::Loaded; }, 30000));
    window.hide();
}

TEST(MelodyStrip, SeekThumbDragReleaseAndResize) {
    Strip s;
    s.browser.setSelectedRow(1);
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
    EXPECT_TRUE(s.soon([&] { return s.idle(); }));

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
    Strip s;
    const Messages m(s.messages);
    test::ProgramDir out;
    test::ModalAnswerer answers;

    s.browser.setSelectedRow(1);
    answers.thenChooseFile(out.file(QStringLiteral("tune")));
    s.strip.Save1Click();
    EXPECT_EQ(out.read(QStringLiteral("tune.mid")),
              s.dir.read(QStringLiteral("MIDI/Live/002.mid")));

    // Overwriting: No leaves the file; Yes replaces it.
    out.write(QStringLiteral("old.mid"), "keep");
    answers.texts.clear();
    answers.thenChooseFile(out.file(QStringLiteral("old.mid")));
    answers.thenPress(QMessageBox::No);
    s.strip.SaveAppropriateMelodyFileAs1Click();
    EXPECT_EQ(answers.texts, QStringList{m.overwriteQuestion(out.file(QStringLiteral("old.mid")))
                                             .replace(QLatin1Char('\r'), QLatin1Char('\n'))});
    EXPECT_EQ(out.read(QStringLiteral("old.mid")), "keep");
    answers.thenChooseFile(out.file(QStringLiteral("old.mid")));
    answers.thenPress(QMessageBox::Yes);
    s.strip.SaveAppropriateMelodyFileAs1Click();
    EXPECT_TRUE(out.read(QStringLiteral("old.mid")) ==
                s.dir.read(QStringLiteral("MIDI/Live/002.mid")));

    // A song without melody: the name is asked first, then message 5, and
    // nothing is written.
    s.browser.setSelectedRow(3);
    answers.texts.clear();
    answers.thenChooseFile(out.file(QStringLiteral("none.mid")));
    s.strip.Save1Click();
    EXPECT_EQ(answers.texts, QStringList{m.entry(5)});
    EXPECT_FALSE(QFile::exists(out.file(QStringLiteral("none.mid"))));
    // A missing melody file: message 1 with the path and 4, then 5.
    s.browser.setSelectedRow(2);
    answers.texts.clear();
    answers.thenChooseFile(out.file(QStringLiteral("gone.mid")));
    s.strip.Save1Click();
    EXPECT_EQ(
        answers.texts,
        (QStringList{m.entry(1) + QStringLiteral(" MIDI\\gone.mid ") + m.entry(4), m.entry(5)}));
    // So does a line that names a folder, and nothing is written.
    s.browser.setSelectedRow(4);
    answers.texts.clear();
    answers.thenChooseFile(out.file(QStringLiteral("folder.mid")));
    s.strip.Save1Click();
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
    Strip s;
    ASSERT_TRUE(s.strip.InitVolumeControl());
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
    EXPECT_TRUE(s.soon([&] { return s.ui.SpeedButton8->x() == L + 27; }));
    EXPECT_EQ(s.ui.SpeedButton8->x(), L + 27);
    EXPECT_EQ(s.strip.volumeState().volume.left, 34078);

    ASSERT_TRUE(pulse.run({QStringLiteral("pactl"), QStringLiteral("set-sink-volume"),
                           QStringLiteral("null"), QStringLiteral("0%")}));
    EXPECT_TRUE(s.soon([&] { return s.ui.SpeedButton8->x() == L + 1; }));
    // Without the left button a move does nothing.
    s.strip.SpeedButton8MouseMove(Qt::NoButton, 40, 5);
    EXPECT_EQ(s.ui.SpeedButton8->x(), L + 1);
}

// The melody's save dialog takes a typed name with quotes as one file name,
// and opens in the folder where the last file of any save dialog went.
TEST(MelodyStrip, SaveDialogTakesAQuotedNameAsOneFileInTheFolderLastUsed) {
    MelodyProgram p;
    ProgramWindows windows(p.dir.path());
    test::ProgramDir out;
    ForgetLastSaveFolder();
    const auto save = [&windows](const QString& typed) {
        QString opened;
        test::ModalAnswerer answers;
        answers.thenTypeFileName(typed, &opened);
        // The copy's progress box, if it is seen, is left to finish.
        answers.then([](QWidget*) {});
        test::Control<QAction>(&windows.main(), "Save1")->trigger();
        EXPECT_EQ(answers.kinds.value(0), QStringLiteral("file"));
        return opened;
    };
    const QString first = out.file(QStringLiteral("tune \"x\" y"));
    save(first);
    const auto saved = [&] { return QFileInfo(first + QStringLiteral(".mid")).size(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved() == qint64(ShortMelody().size()); }, 10000))
        << saved();
    EXPECT_FALSE(QFileInfo::exists(out.file(QStringLiteral("x.mid"))));
    EXPECT_EQ(save(QStringLiteral("second.mid")), QFileInfo(first).absolutePath());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QFileInfo::exists(out.file(QStringLiteral("second.mid"))); }, 10000));
    ForgetLastSaveFolder();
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
