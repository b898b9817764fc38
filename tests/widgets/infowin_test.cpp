/*
 * Tests the About window: its layout and texts, the typed word that starts an animated sprite, and
 * the things that stop it. Key presses are collected until the word is complete; then a timer
 * starts and draws the sprite's place and steps from a random source. Two tests replace that
 * source with a scripted one, which makes positions predictable enough to compare pixels of the
 * drawn window. Values must be queued before the key press or tick that uses them, in the order
 * they are drawn.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QTest>
#include <deque>

#include "core/export/maker.h"
#include "gui/shell/infowin.h"
#include "modelfixture.h"
#include "platform/bitmaps.h"
#include "testsupport.h"

namespace cantrix {
namespace {

using test::Control;

// Gives the values a test scripts; out of values, the middle of the range.
class ScriptedRandom : public SpriteRandom {
public:
    // Takes the next scripted value and checks that it lies in the range the caller asked for, so
    // a script that no longer fits the code fails here. With nothing left it gives the middle: for
    // 0 to 1000 that is 500, the value that leaves the sprite standing still.
    int Next(int lo, int hi) override {
        if (values.empty()) {
            return lo + (hi - lo) / 2;
        }
        const int v = values.front();
        values.pop_front();
        EXPECT_GE(v, lo);
        EXPECT_LE(v, hi);
        return v;
    }
    // Used up from the front, the horizontal value before the vertical one.
    std::deque<int> values;
};

void Type(QWidget* w, const char* keys) {
    QTest::keyClicks(w, QLatin1String(keys));
}

// The About window on its own, in English, its owner standing in for the
// main window (the Help menu opens it in the end-to-end test).
struct Program : test::Model {
    // The owner is a member of the base class, so the window is destroyed first and takes itself
    // off its parent's list. The other way round the parent would delete a member.
    TInfoWin window{&owner};
    TInfoWin* about = &window;
    QWidget* main = &owner;

    Program() {
        about->applyTexts(english(TextWindow::Info));
        owner.show();
    }
    void open() { about->openModal(); }
    QAbstractButton* ok() const { return Control<QAbstractButton>(about, "SpeedButton1"); }
};

TEST(InfoWin, ControlsAndTexts) {
    Program p;
    p.open();
    ASSERT_TRUE(p.about->isVisible());
    EXPECT_FALSE(p.main->isEnabled());
    EXPECT_EQ(p.about->size(), QSize(560, 281));
    // Places are left, top, width and height inside the window's 560 by 281 pixels, which
    // TileImage1 fills completely.
    const struct {
        const char* name;
        QRect place;
    } places[] = {
        {"TileImage1", {0, 0, 560, 281}},      {"Image1", {6, 6, 135, 124}},
        {"Label1", {278, 7, 126, 21}},         {"Label2", {144, 33, 413, 35}},
        {"Label3", {144, 67, 413, 47}},        {"Label5", {144, 116, 413, 53}},
        {"SpeedButton3", {6, 133, 65, 35}},    {"SpeedButton4", {76, 133, 65, 35}},
        {"Label7", {6, 169, 553, 50}},         {"Label6", {6, 220, 549, 16}},
        {"Label4", {5, 235, 552, 16}},         {"SpeedButton2", {6, 250, 337, 28}},
        {"SpeedButton1", {347, 250, 210, 28}},
    };
    for (const auto& c : places) {
        EXPECT_EQ(Control(p.about, c.name)->geometry(), c.place) << c.name;
    }
    EXPECT_FALSE(Control<QLabel>(p.about, "Image1")->pixmap().isNull());
    EXPECT_EQ(Control<QLabel>(p.about, "Label1")->text(), QStringLiteral("Cantrix v1.2"));
    EXPECT_EQ(Control<QLabel>(p.about, "Label2")->text(),
              QStringLiteral("This program is a collection of lyrics of the rock-group \"The "
                             "Cantrix\". For more information see help file."));
    EXPECT_EQ(Control<QLabel>(p.about, "Label6")->text().toStdString(), kMakerCopyright);
    for (const char* name : {"Label3", "Label5", "Label7", "Label4"}) {
        EXPECT_FALSE(Control<QLabel>(p.about, name)->text().isEmpty()) << name;
    }
    // The language file's texts 59 to 62.
    EXPECT_EQ(p.about->windowTitle(), QStringLiteral("The Cantrix - About"));
    EXPECT_EQ(Control(p.about, "SpeedButton3")->toolTip(),
              QStringLiteral("Open the help in English"));
    EXPECT_EQ(Control(p.about, "SpeedButton4")->toolTip(),
              QStringLiteral("Open the help in Russian"));
    EXPECT_EQ(Control<QAbstractButton>(p.about, "SpeedButton2")->text(),
              QStringLiteral("Go to our official web site"));

    // What the web and help buttons open is tested with the help commands.
    p.ok()->click();
    EXPECT_FALSE(p.about->isVisible());
    EXPECT_TRUE(p.main->isEnabled());
}

TEST(InfoWin, TriggerWordAcrossHideAndShowAndWhatStopsTheAnimation) {
    Program p;
    auto* timer = Control<QTimer>(p.about, "Timer1");
    p.open();
    // The word is typed in two halves with the window closed and opened in between; the second
    // half alone completes it, so the typed keys outlast hiding.
    Type(p.about, "velvet");
    p.ok()->click();
    p.open();
    EXPECT_FALSE(timer->isActive());
    Type(p.about, "harbour");
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 100);
    EXPECT_FALSE(p.about->spriteBitmap().isNull());
    EXPECT_EQ(p.about->spriteBitmap().size(), QSize(32, 24));
    // The collected keys are dropped once the word has started the animation, so the next start
    // needs the whole word again.
    EXPECT_TRUE(p.about->animation().TypedKeys.empty());

    // "OK" stops it; shown again, nothing runs until the word comes again.
    p.ok()->click();
    EXPECT_FALSE(timer->isActive());
    EXPECT_TRUE(p.about->spriteBitmap().isNull());
    EXPECT_TRUE(p.main->isEnabled());
    p.open();
    EXPECT_FALSE(timer->isActive());
    EXPECT_TRUE(p.about->spriteBitmap().isNull());
    // Capitals do not count as the word, and having typed them does not keep the right spelling
    // from working straight afterwards.
    Type(p.about, "VELVETHARBOUR");
    EXPECT_FALSE(timer->isActive());
    Type(p.about, "velvetharbour");
    EXPECT_TRUE(timer->isActive());

    // Deactivation stops it.
    QEvent deactivate(QEvent::WindowDeactivate);
    // Sending the event directly tests the reaction without needing another window to become
    // active. The window itself stays open.
    QApplication::sendEvent(p.about, &deactivate);
    EXPECT_FALSE(timer->isActive());
    EXPECT_TRUE(p.about->spriteBitmap().isNull());
    EXPECT_TRUE(p.about->isVisible());

    // Closing it stops it and enables the main window.
    Type(p.about, "velvetharbour");
    EXPECT_TRUE(timer->isActive());
    p.about->close();
    EXPECT_FALSE(timer->isActive());
    EXPECT_TRUE(p.about->spriteBitmap().isNull());
    EXPECT_TRUE(p.main->isEnabled());
}

// The window's timer moves the sprite by the steps its random source gives:
// scripted here, so that every tick moves it.
TEST(InfoWin, TheTimerMovesTheSprite) {
    QWidget owner;
    owner.show();
    // Declared before the window, which is given its address and so must not outlive it.
    ScriptedRandom random;
    TInfoWin about(&owner, &random);
    random.values = {295, 95};                              // placed at (300, 100)
    // A tick draws two values, so 1000 of them last for 500 ticks. At one tick every 100
    // milliseconds that is far more than the wait of 5 seconds below can use.
    random.values.insert(random.values.end(), 1000, 1000);  // steps of 5 pixels
    about.openModal();
    Type(&about, "velvetharbour");
    const int x = about.animation().SpriteX;
    const int y = about.animation().SpriteY;
    ASSERT_EQ(x, 300);
    ASSERT_EQ(y, 100);
    // Waits for the real timer to fire, where the drawing test calls the handler itself.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return about.animation().SpriteX != x || about.animation().SpriteY != y; }, 5000));
    const SpriteAnimation& a = about.animation();
    EXPECT_GE(a.SpriteX, kSpriteMargin);
    // The right limit is the width plus the frame width, less the 32 pixels of the sprite and the
    // margin. The lower limit takes the sprite's 24 pixels and the margin from the height, without
    // a frame.
    EXPECT_LE(a.SpriteX, 560 + TInfoWin::kFrameWidth - 32 - kSpriteMargin);
    EXPECT_GE(a.SpriteY, kSpriteMargin);
    EXPECT_LE(a.SpriteY, 281 - 24 - kSpriteMargin);
    about.closeModal();
}

// How many of the sprite's opaque pixels show at `at` in `shot`, and how
// many pixels it has.
std::pair<int, int> SpritePixelsAt(const QImage& shot, const QImage& sprite, QPoint at) {
    // The colour of the bottom left pixel marks the transparent ones, which are left out of both
    // counts. The sprite has to lie wholly inside the shot, since pixels outside an image cannot
    // be read.
    const QRgb key = sprite.pixel(0, sprite.height() - 1);
    int shown = 0;
    int opaque = 0;
    for (int y = 0; y < sprite.height(); ++y) {
        for (int x = 0; x < sprite.width(); ++x) {
            if (sprite.pixel(x, y) == key) {
                continue;
            }
            ++opaque;
            if (shot.pixel(at.x() + x, at.y() + y) == sprite.pixel(x, y)) {
                ++shown;
            }
        }
    }
    return {shown, opaque};
}

TEST(InfoWin, TheSpriteIsDrawnAndMirroredWhenMovingLeft) {
    QWidget owner;
    ScriptedRandom random;
    TInfoWin about(&owner, &random);
    about.openModal();
    // Brings the picture into the same format as the sprite, so that pixels and whole images can
    // be compared.
    auto shot = [&] {
        return about.client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    // Taken before the word is typed, as the reference for the last check.
    const QImage before = shot();
    const QImage stored =
        LoadBitmapResource(QStringLiteral("ZORBLET")).convertToFormat(QImage::Format_RGB32);
    const QImage mirrored = stored.mirrored(true, false);
    ASSERT_EQ(stored.size(), QSize(32, 24));

    random.values = {295, 95};  // placed at (300, 100)
    Type(&about, "velvetharbour");
    ASSERT_TRUE(about.running());
    ASSERT_EQ(about.animation().SpriteX, 300);
    const auto [shown, opaque] = SpritePixelsAt(shot(), stored, {300, 100});
    // Without a minimum, a sprite with no opaque pixels would pass the next check with 0 equal to
    // 0.
    EXPECT_GT(opaque, 200);
    EXPECT_EQ(shown, opaque);

    struct Tick {
        int r;
        int x;
        bool unmirrored;
    };
    // From rest: left by 5 (mirrored), still (kept), right by 5 (as stored).
    for (const Tick& t : {Tick{0, 295, false}, Tick{500, 295, false}, Tick{1000, 300, true}}) {
        SCOPED_TRACE(t.x);
        // The second value is the vertical draw. At 500 it gives no step, so the sprite stays at
        // the height of 100 that the pixel checks assume.
        random.values = {t.r, 500};
        // Calling the handler directly ties each scripted pair to one tick. The positions run from
        // 300 to 295, stay at 295, and return to 300.
        about.Timer1Timer();
        ASSERT_EQ(about.animation().SpriteX, t.x);
        EXPECT_EQ(about.animation().SpriteUnmirrored, t.unmirrored);
        const QImage now = shot();
        const QImage& picture = t.unmirrored ? stored : mirrored;
        EXPECT_EQ(about.spriteBitmap(), picture);
        const auto [s, o] = SpritePixelsAt(now, picture, {t.x, 100});
        EXPECT_EQ(s, o);
        // The picture facing the other way must fit clearly worse, or the check above could not
        // tell the directions apart. With 400 opaque pixels, fewer than 300 may agree.
        const auto [wrong, all] = SpritePixelsAt(now, t.unmirrored ? mirrored : stored, {t.x, 100});
        EXPECT_LT(wrong, all * 3 / 4);
    }
    // Stopped: the window shows what it showed before the sprite came.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&about, &deactivate);
    EXPECT_EQ(shot(), before);
}

}  // namespace
}  // namespace cantrix
