// The main window's layout: every control's place at given window sizes, the
// splitter dragged with the mouse, and (under a real X server with a window
// manager) maximising and restoring.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QRubberBand>
#include <QScreen>
#include <QTest>
#include <iostream>
#include <map>

#include "core/melody/stripmath.h"
#include "gui/app/cantrixwin.h"
#include "gui/app/panelsplitter.h"
#include "gui/app/programwindows.h"
#include "gui/library/songlistview.h"
#include "gui/melody/melodystrip.h"
#include "gui/widgets/pageview.h"
#include "pulseserver.h"
#include "testsupport.h"

namespace cantrix {
namespace {

using test::Control;

// Every control the layout places, by name.
const char* const kLaidOut[] = {"Panel1",       "ListBox1",     "Splitter1",    "RichEdit1",
                                "RadioGroup1",  "Bevel1",       "SpeedButton7", "SpeedButton4",
                                "SpeedButton6", "SpeedButton5", "Label1",       "SpeedButton1",
                                "SpeedButton2", "Bevel2",       "SpeedButton8", "SpeedButton3"};

std::map<std::string, QRect> Geometries(const TCantrixWin& w) {
    std::map<std::string, QRect> all;
    for (const char* name : kLaidOut) {
        all[name] = Control(&w, name)->geometry();
    }
    return all;
}

// Where the layout puts the controls at one outer size, reached from the
// sizes before it in the table (the relative rules add up).
struct SizeCase {
    int width, height;  // outer size asked for
    int playLeft, pauseLeft, stopLeft, stripTop;
    int seekTop, seekWidth;
    int sortTop, buttonsTop, exitLeft, labelTop;
    int volumeTop, volumeWidth;
    int panelWidth, panelHeight;
};

// The thumb's place for a percentage on a track: 0 % at left + 1, 100 % at
// left + track width - thumb width - 1.
int ThumbLeft(const QWidget* track, const QWidget* thumb, int percent) {
    const int range = track->width() - thumb->width() - 2;
    return track->x() + 1 + static_cast<int>(RoundHalfEven(std::int64_t{percent} * range, 100));
}

TEST(MainWindowLayout, EachSizePlacesEveryControlByItsRule) {
    // A real mixer, so that the volume thumb is placed from the volume.
    test::PulseServer pulse;
    ASSERT_TRUE(pulse.ready());
    test::ProgramDir dir;
    dir.write(QStringLiteral("Cantrix.dat"), test::SettingsFile());
    ProgramWindows windows(dir.path());
    TCantrixWin& w = windows.main();
    w.show();
    auto* volumeThumb = Control(&w, "SpeedButton8");
    ASSERT_TRUE(volumeThumb->isEnabled());
    ASSERT_TRUE(pulse.run({QStringLiteral("pactl"), QStringLiteral("set-sink-volume"),
                           QStringLiteral("null"), QStringLiteral("30%")}));
    const int volumePercent = 30;
    auto* volumeTrack = Control(&w, "Bevel2");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return volumeThumb->x() == ThumbLeft(volumeTrack, volumeThumb, volumePercent); },
        5000));
    const int seekPercent = 30;
    w.melody().SetSeekThumb(seekPercent);

    const SizeCase cases[] = {
        // The design size.
        {447, 451, 272, 329, 384, 349, 354, 163, 351, 372, 361, 371, 385, 72, 434, 347},
        // The minimum size: only the height shrinks.
        {447, 300, 272, 329, 384, 198, 203, 163, 200, 221, 361, 220, 234, 72, 434, 196},
        // 100 wider than the design size.
        {547, 451, 372, 429, 484, 349, 354, 263, 351, 372, 461, 371, 385, 172, 534, 347},
        // The whole test screen, then below the minimum, which gives the
        // minimum.
        {1024, 768, 849, 906, 961, 666, 671, 740, 668, 689, 938, 688, 702, 649, 1011, 664},
        {300, 200, 272, 329, 384, 198, 203, 163, 200, 221, 361, 220, 234, 72, 434, 196},
        // Wider and lower at once, then back to the design size.
        {700, 350, 525, 582, 637, 248, 253, 416, 250, 271, 614, 270, 284, 325, 687, 246},
        {447, 451, 272, 329, 384, 349, 354, 163, 351, 372, 361, 371, 385, 72, 434, 347},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        // As the window manager resizes it: one resize of the window, one
        // layout.
        const int bar = Control(&w, "MainMenu1")->height();
        w.resize(c.width - 8, c.height - 46 + bar);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return w.outerWidth() == std::max(c.width, 447); }, 5000));
        EXPECT_EQ(w.outerWidth(), std::max(c.width, 447));
        EXPECT_EQ(w.outerHeight(), std::max(c.height, 300));
        const auto g = Geometries(w);
        auto at = [&g](const char* name) { return g.at(name); };
        EXPECT_EQ(at("SpeedButton4").topLeft(), QPoint(c.playLeft, c.stripTop));
        EXPECT_EQ(at("SpeedButton6").topLeft(), QPoint(c.pauseLeft, c.stripTop));
        EXPECT_EQ(at("SpeedButton5").topLeft(), QPoint(c.stopLeft, c.stripTop));
        EXPECT_EQ(at("Bevel1"), QRect(105, c.seekTop, c.seekWidth, 13));
        EXPECT_EQ(at("SpeedButton7").y(), c.seekTop + 1);
        EXPECT_EQ(at("RadioGroup1").topLeft(), QPoint(4, c.sortTop));
        EXPECT_EQ(at("SpeedButton1").topLeft(), QPoint(99, c.buttonsTop));
        EXPECT_EQ(at("SpeedButton2").topLeft(), QPoint(186, c.buttonsTop));
        EXPECT_EQ(at("SpeedButton3").topLeft(), QPoint(c.exitLeft, c.buttonsTop));
        EXPECT_EQ(at("Bevel2"), QRect(287, c.volumeTop, c.volumeWidth, 13));
        EXPECT_EQ(at("Label1"), QRect(287, c.labelTop, c.volumeWidth, 13));
        EXPECT_EQ(at("SpeedButton8").y(), c.volumeTop + 1);
        EXPECT_EQ(at("Panel1"), QRect(2, 0, c.panelWidth, c.panelHeight));
        // The list keeps its width; the page takes the rest of the panel.
        EXPECT_EQ(at("ListBox1"), QRect(1, 1, 160, c.panelHeight - 2));
        EXPECT_EQ(at("Splitter1"), QRect(161, 1, 5, c.panelHeight - 2));
        EXPECT_EQ(at("RichEdit1"), QRect(166, 1, c.panelWidth - 167, c.panelHeight - 2));
        // The seek thumb keeps its percentage; the volume thumb shows the
        // volume along the track as it now stands.
        EXPECT_EQ(at("SpeedButton7").x(),
                  ThumbLeft(Control(&w, "Bevel1"), Control(&w, "SpeedButton7"), seekPercent));
        EXPECT_EQ(at("SpeedButton8").x(), ThumbLeft(volumeTrack, volumeThumb, volumePercent));
        // Nothing but the thumbs on their tracks shares a pixel with another
        // control, and nothing leaves the client area.
        const QRect client = Control(&w, "TileImage1")->rect();
        for (auto a = g.begin(); a != g.end(); ++a) {
            const QWidget* control = Control(&w, a->first.c_str());
            if (control->parentWidget() != Control(&w, "TileImage1")) {
                EXPECT_TRUE(Control(&w, "Panel1")->rect().contains(a->second)) << a->first;
                continue;
            }
            EXPECT_TRUE(client.contains(a->second)) << a->first;
            for (auto b = std::next(a); b != g.end(); ++b) {
                const bool thumbOnTrack = (a->first == "Bevel1" && b->first == "SpeedButton7") ||
                                          (a->first == "Bevel2" && b->first == "SpeedButton8");
                if (Control(&w, b->first.c_str())->parentWidget() == control->parentWidget() &&
                    !thumbOnTrack) {
                    EXPECT_FALSE(a->second.intersects(b->second)) << a->first << " " << b->first;
                }
            }
        }
    }
}

struct Shown {
    test::ProgramDir dir;
    std::unique_ptr<ProgramWindows> windows;
    explicit Shown(int splitterPosition = 161) {
        dir.write(QStringLiteral("Cantrix.dat"), test::SettingsFile([&](SettingsSnapshot& s) {
                      s.splitterPosition = splitterPosition;
                  }));
        windows = std::make_unique<ProgramWindows>(dir.path());
        windows->main().show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&windows->main()));
    }
    TCantrixWin& w() { return windows->main(); }
    QWidget* list() { return Control(&w(), "ListBox1"); }
    PanelSplitter* splitter() { return Control<PanelSplitter>(&w(), "Splitter1"); }
    QWidget* page() { return Control(&w(), "RichEdit1"); }
};

// Mouse events as the window system delivers them to the splitter: `x` is in
// the splitter's own coordinates.
void SendMouse(QWidget* target, QEvent::Type type, int x, Qt::MouseButtons buttons,
               Qt::MouseButton button = Qt::LeftButton) {
    const QPointF local(x, 10);
    if (type == QEvent::MouseMove) {
        button = Qt::NoButton;
    }
    QMouseEvent event(type, local, target->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Counts the paintings of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++count;
        }
        return false;
    }
};

TEST(MainWindowLayout, TheSplitterDrawsALineWhileDraggedAndTheListTakesItsWidthOnRelease) {
    Shown p;
    PanelSplitter* splitter = p.splitter();
    QWidget* panel = splitter->parentWidget();
    EXPECT_EQ(splitter->cursor().shape(), Qt::SplitHCursor);
    PaintCounter paints(static_cast<PageView*>(p.page())->viewport());

    struct Drag {
        const char* what;
        int moveBy;     // the mouse's way from where it took the splitter
        int listWidth;  // the list's width after the release
    };
    // The panel is 434 wide: the list may grow to 434 - 5 - 1 - 2 - 1 = 425,
    // which leaves the page 2 pixels; it shrinks to 2 at the least.
    const Drag drags[] = {
        {"right by 90", 90, 250},
        {"left by 40", -40, 210},
        {"far left", -1000, 2},
        {"far right", 1000, 425},
        {"back to the design place", 161 - 426, 160},
    };
    for (const Drag& d : drags) {
        SCOPED_TRACE(d.what);
        const int before = p.list()->width();
        const QRect pageBefore = p.page()->geometry();
        SendMouse(splitter, QEvent::MouseButtonPress, 2, Qt::LeftButton);
        SendMouse(splitter, QEvent::MouseMove, 2 + d.moveBy / 2, Qt::LeftButton);
        SendMouse(splitter, QEvent::MouseMove, 2 + d.moveBy, Qt::LeftButton);
        // While dragging only a line follows the mouse.
        auto* line = panel->findChild<QRubberBand*>();
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->isVisible());
        EXPECT_EQ(line->geometry(), QRect(1 + d.listWidth, 1, 5, panel->height() - 2));
        EXPECT_EQ(p.list()->width(), before);
        EXPECT_EQ(p.page()->geometry(), pageBefore);
        // On release the list takes the width, and the page is painted at
        // once, before the event loop runs again.
        paints.count = 0;
        SendMouse(splitter, QEvent::MouseButtonRelease, 2 + d.moveBy, Qt::NoButton);
        EXPECT_FALSE(line->isVisible());
        if (!static_cast<PageView*>(p.page())->viewport()->rect().isEmpty()) {
            EXPECT_GE(paints.count, 1);
        }
        EXPECT_EQ(p.list()->width(), d.listWidth);
        EXPECT_EQ(splitter->x(), 1 + d.listWidth);
        EXPECT_EQ(p.page()->x(), 1 + d.listWidth + 5);
        EXPECT_EQ(p.page()->geometry().right(), panel->width() - 2);
        QTest::qWait(5);
    }
    // A right-button drag moves nothing.
    SendMouse(splitter, QEvent::MouseButtonPress, 2, Qt::RightButton, Qt::RightButton);
    SendMouse(splitter, QEvent::MouseMove, 60, Qt::RightButton);
    SendMouse(splitter, QEvent::MouseButtonRelease, 60, Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(p.list()->width(), 160);
}

TEST(MainWindowLayout, NarrowingCutsTheListToThePanelAndWideningKeepsIt) {
    Shown p;
    p.w().setOuterSize(900, 451);
    // A wide list, by dragging the splitter 440 to the right.
    PanelSplitter* splitter = p.splitter();
    SendMouse(splitter, QEvent::MouseButtonPress, 2, Qt::LeftButton);
    SendMouse(splitter, QEvent::MouseMove, 442, Qt::LeftButton);
    SendMouse(splitter, QEvent::MouseButtonRelease, 442, Qt::NoButton);
    ASSERT_EQ(p.list()->width(), 600);

    struct Step {
        int width;
        int listWidth;
    };
    // Panel 887 - 447 + width; the list is cut once 1 + list + 5 > panel - 2.
    const Step steps[] = {{700, 600}, {621, 600}, {620, 600}, {619, 599}, {447, 427}, {800, 427}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.width);
        p.w().setOuterSize(s.width, 451);
        const int panelWidth = s.width - 13;
        EXPECT_EQ(splitter->parentWidget()->width(), panelWidth);
        EXPECT_EQ(p.list()->width(), s.listWidth);
        EXPECT_EQ(splitter->x(), 1 + s.listWidth);
        // The page keeps what is left of the panel, nothing at the least.
        EXPECT_EQ(p.page()->x(), 1 + s.listWidth + 5);
        EXPECT_EQ(p.page()->width(), std::max(0, panelWidth - 7 - s.listWidth));
    }
}

TEST(MainWindowLayout, AListNarrowerThanTwoIsWidenedAtTheNextLayout) {
    for (const int width : {0, 1}) {
        SCOPED_TRACE(width);
        Shown p;
        p.list()->resize(width, p.list()->height());
        p.w().setOuterSize(460, 420);
        EXPECT_EQ(p.list()->width(), 2);
        EXPECT_EQ(p.splitter()->x(), 3);
        EXPECT_EQ(p.page()->x(), 8);
    }
}

// Under a real X server with a window manager: maximising and restoring run
// the same layout both ways. Skipped elsewhere (tests/e2e/run_layout_e2e.py
// runs it under Xvfb with openbox).
TEST(UnderWindowManager, MaximisingAndRestoringBringEveryControlBackToItsPlace) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        GTEST_SKIP() << "needs an X server with a window manager";
    }
    Shown p;
    TCantrixWin& w = p.w();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(200);
    const auto normal = Geometries(w);
    const QSize normalSize(w.outerWidth(), w.outerHeight());
    ASSERT_EQ(normalSize, QSize(447, 451));
    // It opened centred on the screen, as a window of its outer size.
    const QRect area = w.screen()->availableGeometry();
    std::cout << "  screen " << area.width() << "x" << area.height() << ", frame at "
              << w.frameGeometry().x() << "," << w.frameGeometry().y() << " "
              << w.frameGeometry().width() << "x" << w.frameGeometry().height() << "\n";
    EXPECT_EQ(w.frameGeometry().topLeft(), CentredTopLeft(area, normalSize));

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        w.showMaximized();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.outerWidth() > 447; }, 5000));
        QTest::qWait(300);
        const int dw = w.outerWidth() - 447;
        const int dh = w.outerHeight() - 451;
        ASSERT_GT(dh, 0);
        const auto maximised = Geometries(w);
        // The geometry both ways, for the record.
        if (round == 0) {
            for (const char* name : kLaidOut) {
                std::cout << "  " << name << " normal " << normal.at(name).x() << ","
                          << normal.at(name).y() << " " << normal.at(name).width() << "x"
                          << normal.at(name).height() << "  maximised " << maximised.at(name).x()
                          << "," << maximised.at(name).y() << " " << maximised.at(name).width()
                          << "x" << maximised.at(name).height() << "\n";
            }
        }
        for (const char* name : {"SpeedButton4", "SpeedButton6", "SpeedButton5", "SpeedButton3"}) {
            EXPECT_EQ(maximised.at(name), normal.at(name).translated(dw, dh)) << name;
        }
        // The seek thumb stands at 0 % and the volume thumb has no mixer
        // here: both only move down.
        for (const char* name :
             {"RadioGroup1", "SpeedButton1", "SpeedButton2", "SpeedButton7", "SpeedButton8"}) {
            EXPECT_EQ(maximised.at(name), normal.at(name).translated(0, dh)) << name;
        }
        for (const char* name : {"Bevel1", "Bevel2", "Label1"}) {
            EXPECT_EQ(maximised.at(name), normal.at(name).translated(0, dh).adjusted(0, 0, dw, 0))
                << name;
        }
        EXPECT_EQ(maximised.at("Panel1"), normal.at("Panel1").adjusted(0, 0, dw, dh));
        EXPECT_EQ(maximised.at("ListBox1").width(), 160);

        w.showNormal();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.outerWidth() == 447; }, 5000));
        QTest::qWait(300);
        EXPECT_EQ(QSize(w.outerWidth(), w.outerHeight()), normalSize);
        const auto restored = Geometries(w);
        for (const char* name : kLaidOut) {
            EXPECT_EQ(restored.at(name), normal.at(name)) << name;
        }
    }
}

}  // namespace
}  // namespace cantrix
