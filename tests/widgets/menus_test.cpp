#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTest>

#include "core/lang/langfile.h"
#include "gui/app/programwindows.h"
#include "gui/companions/bookmarks.h"
#include "gui/shell/menupainter.h"
#include "gui/shell/menustyle.h"
#include "platform/bitmaps.h"
#include "testsupport.h"

namespace cantrix {
namespace {

using test::Control;

const QColor kFace(212, 208, 200);
const QColor kGrayText(109, 109, 109);
const QColor kWhite(255, 255, 255);
const QColor kRed(255, 0, 0);
const QColor kGray(128, 128, 128);

MenuColours Colours() {
    MenuColours c;
    c.buttonFace = kFace;
    c.grayText = kGrayText;
    return c;
}

QFont MenuFont() {
    return BarMenuStyle::menuFont();
}

// An item of 200 x 20 drawn on a picture of its own.
struct DrawnItem {
    QImage canvas{200, 20, QImage::Format_RGB32};
    QImage menuBitmap;

    explicit DrawnItem(MenuItemToDraw item) {
        canvas.fill(Qt::black);
        item.rect = QRect(0, 0, 200, 20);
        if (item.font.family().isEmpty()) {
            item.font = MenuFont();
        }
        MenuItemPainter painter(menuBitmap, Colours());
        {
            QPainter p(&canvas);
            painter.drawItem(p, item);
        }
        painter.finish();
    }
    QColor at(int x, int y) const { return canvas.pixelColor(x, y); }
    // The first column, from the left, in which the caption has a pixel of
    // the given kind.
    int captionStart(const std::function<bool(QColor)>& ink) const {
        for (int x = 18; x < 200; ++x) {
            for (int y = 0; y < 20; ++y) {
                if (ink(at(x, y))) {
                    return x;
                }
            }
        }
        return -1;
    }
    int count(const std::function<bool(QColor)>& ink) const {
        int n = 0;
        for (int x = 18; x < 200; ++x) {
            for (int y = 0; y < 20; ++y) {
                n += ink(at(x, y)) ? 1 : 0;
            }
        }
        return n;
    }
};

MenuItemToDraw Item(bool selected, bool checked = false, bool disabled = false,
                    QPixmap image = {}) {
    MenuItemToDraw item;
    item.caption = QStringLiteral("Word &Wrap");
    item.selected = selected;
    item.checked = checked;
    item.disabled = disabled;
    item.image = std::move(image);
    return item;
}

bool Reddish(QColor c) {
    return c.red() > 180 && c.green() < 120 && c.blue() < 120;
}
bool Darkish(QColor c) {
    return c.red() < 120 && c.green() < 120 && c.blue() < 120;
}

TEST(MenuItemDrawing, ItemsSelectedOrNot) {
    const DrawnItem plain(Item(false));
    // A horizontal gradient from the button face to white.
    EXPECT_EQ(plain.at(0, 0), kFace);
    EXPECT_EQ(plain.at(0, 19), kFace);
    EXPECT_EQ(plain.at(199, 10), kWhite);
    EXPECT_EQ(plain.count(Reddish), 0);
    EXPECT_GT(plain.count(Darkish), 20);

    const DrawnItem selected(Item(true));
    // The outer ring keeps the horizontal gradient; inside it the mirrored
    // diagonal runs from white (top right) to the button face (bottom left).
    EXPECT_EQ(selected.at(0, 0), kFace);
    EXPECT_EQ(selected.at(199, 0), kWhite);
    EXPECT_EQ(selected.at(198, 1), kWhite);
    EXPECT_EQ(selected.at(1, 18), kFace);
    EXPECT_GT(selected.count(Reddish), 20);
    EXPECT_EQ(selected.count(Darkish), 0);

    // The caption starts 25 pixels in, or 21 when selected: 4 further left.
    const int plainStart = plain.captionStart(Darkish);
    const int selectedStart = selected.captionStart(Reddish);
    EXPECT_GE(plainStart, 25);
    EXPECT_LE(plainStart, 27);
    EXPECT_GE(selectedStart, 21);
    EXPECT_LE(selectedStart, 23);
    EXPECT_LT(selectedStart, plainStart);
}

TEST(MenuItemDrawing, SelectedCaptionIsBoldAndOnePointSmaller) {
    QFont f = MenuFont();
    EXPECT_EQ(OnePointSmaller(f).pixelSize(), 9);  // 11 px = 8 pt; 7 pt = 9 px
    f.setPointSize(10);
    EXPECT_EQ(OnePointSmaller(f).pointSize(), 9);

    // Disabled and selected: gray text, not bold, no red.
    const DrawnItem disabled(Item(true, false, true));
    EXPECT_EQ(disabled.count(Reddish), 0);
    EXPECT_GT(disabled.count([](QColor c) { return c == kGrayText; }), 5);
    const DrawnItem disabledPlain(Item(false, false, true));
    EXPECT_GT(disabledPlain.count([](QColor c) { return c == kGrayText; }), 5);
    EXPECT_EQ(disabledPlain.count([](QColor c) { return c.red() < 100; }), 0);
}

TEST(MenuItemDrawing, CheckMarksAndImages) {
    QPixmap blue(16, 16);
    blue.fill(Qt::blue);
    const auto isBlue = [](QColor c) { return c == QColor(Qt::blue); };

    // Not selected: an 18 x 18 gray square at the top left, the image at
    // (L + 1, T + (20 - 16) / 2).
    const DrawnItem checked(Item(false, true, false, blue));
    EXPECT_EQ(checked.at(0, 0), kGray);
    EXPECT_EQ(checked.at(17, 17), kGray);
    EXPECT_NE(checked.at(18, 0), kGray);
    EXPECT_NE(checked.at(0, 18), kGray);
    EXPECT_TRUE(isBlue(checked.at(1, 2)));
    EXPECT_TRUE(isBlue(checked.at(16, 17)));
    EXPECT_FALSE(isBlue(checked.at(17, 17)));
    EXPECT_FALSE(isBlue(checked.at(1, 1)));

    // Selected: a red square from (L', T' - 1), the image at (L' + 1,
    // T' + (18 - 16) / 2) with L' = T' = 1.
    const DrawnItem selected(Item(true, true, false, blue));
    EXPECT_EQ(selected.at(1, 0), kRed);
    EXPECT_EQ(selected.at(18, 17), kRed);
    EXPECT_NE(selected.at(1, 18), kRed);
    EXPECT_NE(selected.at(19, 5), kRed);
    EXPECT_NE(selected.at(0, 5), kRed);
    EXPECT_TRUE(isBlue(selected.at(2, 2)));
    EXPECT_TRUE(isBlue(selected.at(17, 17)));
    EXPECT_FALSE(isBlue(selected.at(1, 2)));

    // An image taller than the item starts above it (the division rounds
    // towards zero): (20 - 23) / 2 = -1.
    QPixmap tall(16, 23);
    tall.fill(Qt::blue);
    const DrawnItem high(Item(false, false, false, tall));
    EXPECT_TRUE(isBlue(high.at(1, 0)));
    EXPECT_TRUE(isBlue(high.at(1, 19)));
}

TEST(MenuItemDrawing, SeparatorIsAFadedLineOnTheGradient) {
    QImage canvas(300, 7, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QImage bitmap;
    MenuItemPainter painter(bitmap, Colours());
    painter.drawSeparator(canvas, QRect(0, 0, 300, 7));
    painter.finish();
    EXPECT_EQ(bitmap.size(), QSize(0, 0));
    // The line runs on row 3 from x = 13 to x = 287; its ends keep the
    // gradient under them, and it is full gray from 64 pixels in.
    EXPECT_EQ(canvas.pixelColor(0, 3), kFace);
    EXPECT_EQ(canvas.pixelColor(13, 3), canvas.pixelColor(13, 2));
    EXPECT_EQ(canvas.pixelColor(287, 3), canvas.pixelColor(287, 2));
    EXPECT_NE(canvas.pixelColor(14, 3), canvas.pixelColor(14, 2));
    EXPECT_NE(canvas.pixelColor(76, 3), kGray);
    EXPECT_EQ(canvas.pixelColor(77, 3), kGray);
    EXPECT_EQ(canvas.pixelColor(223, 3), kGray);
    EXPECT_NE(canvas.pixelColor(224, 3), kGray);
    EXPECT_EQ(canvas.pixelColor(299, 3), kWhite);
    for (int x = 0; x < 300; ++x) {
        ASSERT_NE(canvas.pixelColor(x, 2), kGray);
        ASSERT_NE(canvas.pixelColor(x, 4), kGray);
    }
}

TEST(MenuItemDrawing, MenuBarTitlesAndTheFramedRest) {
    QImage canvas(200, 19, QImage::Format_RGB32);
    canvas.fill(Qt::blue);
    QImage bitmap;
    MenuItemPainter painter(bitmap, Colours());
    int menuBarRight = 0;
    MenuItemToDraw title;
    title.kind = MenuItemKind::BarItem;
    title.caption = QStringLiteral("&Song");
    title.font = MenuFont();
    title.rect = QRect(10, 0, 50, 18);  // L 10, T 0, R 60, B 18
    {
        QPainter p(&canvas);
        painter.drawBarItem(p, title, menuBarRight);
        painter.drawBarRest(p, 0, 18, 200, menuBarRight);
    }
    EXPECT_EQ(menuBarRight, 60);
    // The title's outline: (10, 0) to (59, 18).
    EXPECT_EQ(canvas.pixelColor(10, 5), Qt::black);
    EXPECT_EQ(canvas.pixelColor(30, 18), Qt::black);
    EXPECT_EQ(canvas.pixelColor(11, 1), QColor(212, 208, 201));  // column 1 of 50
    // The rest: a gradient from x = 61, 137 wide, framed up to x = 199.
    EXPECT_EQ(canvas.pixelColor(60, 5), Qt::black);
    EXPECT_EQ(canvas.pixelColor(61, 5), kFace);
    EXPECT_EQ(canvas.pixelColor(197, 5), QColor(254, 254, 254));  // column 136 of 137
    EXPECT_EQ(canvas.pixelColor(198, 5), kWhite);
    EXPECT_EQ(canvas.pixelColor(199, 5), Qt::black);
    EXPECT_EQ(canvas.pixelColor(120, 0), Qt::black);
    EXPECT_EQ(canvas.pixelColor(120, 18), Qt::black);
    EXPECT_EQ(canvas.pixelColor(5, 5), QColor(Qt::blue));  // left of the title: untouched

    // A shorter title drawn later leaves the right edge where it was; a
    // selected one is red on the diagonal gradient inside its outline.
    title.rect = QRect(0, 0, 10, 18);
    title.selected = true;
    {
        QPainter p(&canvas);
        painter.drawBarItem(p, title, menuBarRight);
    }
    EXPECT_EQ(menuBarRight, 60);
    EXPECT_EQ(canvas.pixelColor(8, 1), kWhite);
    EXPECT_EQ(canvas.pixelColor(1, 16), kFace);
}

// The program with a menu open: what each menu shows, sampled.
struct Program {
    test::ProgramDir dir;
    std::unique_ptr<ProgramWindows> windows;

    explicit Program(bool advanced) {
        dir.write(
            QStringLiteral("Cantrix.dat"),
            test::SettingsFile([advanced](SettingsSnapshot& s) { s.advancedMenus = advanced; }));
        windows = std::make_unique<ProgramWindows>(dir.path());
        windows->main().show();
    }
    TCantrixWin& main() { return windows->main(); }
    void setAdvanced(bool on) { main().store().setAdvancedMenus(on); }
    // The menu's picture while it is open.
    QImage open(QMenu* menu) {
        menu->popup(QPoint(50, 50));
        EXPECT_TRUE(menu->isVisible());
        QTest::qWait(50);
        QImage shot = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
        menu->hide();
        return shot;
    }
};

// The item's left and right edges at its middle row, in the menu's picture.
std::pair<QColor, QColor> ItemEnds(QMenu* menu, const QImage& shot, QAction* action) {
    const QRect r = menu->actionGeometry(action);
    const int y = r.center().y();
    return {shot.pixelColor(r.left(), y), shot.pixelColor(r.right(), y)};
}

TEST(OwnerDrawnMenus, SwitchingOnAndOffKeepsOnePictureWhileOn) {
    Program p(true);
    TCantrixWin& w = p.main();
    EXPECT_TRUE(w.menuBitmapExists());
    for (bool on : {false, true, true, false, false, true}) {
        p.setAdvanced(on);
        EXPECT_EQ(w.menuBitmapExists(), on);
    }
}

TEST(OwnerDrawnMenus, SwitchingChangesTheDrawingAtOnce) {
    Program p(false);
    TCantrixWin& w = p.main();
    EXPECT_FALSE(w.menuBitmapExists());
    auto* menu = Control<QMenu>(&w, "File1");
    auto* item = Control<QAction>(&w, "Search1");
    const QColor face = MenuColours::fromPalette(w.palette()).buttonFace;
    // The bar picture hangs from the top of the bar, inside the frame.
    const int frame = menu->style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, menu);
    const QColor barPixel =
        LoadBitmapResource(QStringLiteral("MENUBAR")).pixelColor(10 - frame, 3 - frame);

    const QImage plain = p.open(menu);
    const auto plainEnds = ItemEnds(menu, plain, item);
    EXPECT_FALSE(plainEnds.first == face && plainEnds.second == kWhite);
    EXPECT_EQ(plain.pixelColor(menu->width() / 2, 0).isValid(), true);

    p.setAdvanced(true);
    const QImage owner = p.open(menu);
    const auto ownerEnds = ItemEnds(menu, owner, item);
    EXPECT_EQ(ownerEnds.first, face);
    EXPECT_EQ(ownerEnds.second, kWhite);

    p.setAdvanced(false);
    const QImage again = p.open(menu);
    EXPECT_EQ(ItemEnds(menu, again, item), plainEnds);

    // The picture bar is on the left in both looks.
    for (const QImage* shot : {&plain, &owner, &again}) {
        EXPECT_EQ(shot->pixelColor(10, 3), barPixel);
    }
}

TEST(OwnerDrawnMenus, BookmarkItemsAddedLaterAreDrawnTheSame) {
    Program p(true);
    TCantrixWin& w = p.main();
    auto* menu = Control<QMenu>(&w, "Options1");
    w.bookmarks().addSeparator();
    w.bookmarks().addBookmark("7) Some Song");
    QAction* bookmark = w.bookmarks().item(1);
    ASSERT_NE(bookmark, nullptr);
    const QImage shot = p.open(menu);
    const QColor face = MenuColours::fromPalette(w.palette()).buttonFace;
    const auto ends = ItemEnds(menu, shot, bookmark);
    EXPECT_EQ(ends.first, face);
    EXPECT_EQ(ends.second, kWhite);
    EXPECT_EQ(ItemEnds(menu, shot, Control<QAction>(&w, "Define1")), ends);
    // Same height as the design item.
    EXPECT_EQ(menu->actionGeometry(bookmark).height(),
              menu->actionGeometry(Control<QAction>(&w, "Define1")).height());
}

}  // namespace
}  // namespace cantrix

namespace cantrix {
namespace {

// Whether the menu bar's framed rest starts at `right`: its top row is black
// from there on, and the gradient starts next to its left side.
void ExpectRestFramedFrom(QMenuBar* bar, int right) {
    const QImage shot = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int mid = shot.height() / 2;
    for (int x = right; x < right + 8; ++x) {
        EXPECT_EQ(shot.pixelColor(x, 0), QColor(Qt::black)) << "x = " << x;
    }
    EXPECT_EQ(shot.pixelColor(right, mid), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(shot.width() - 1, mid), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(shot.width() - 2, mid), kWhite);
}

TEST(OwnerDrawnMenus, TheBarsRestFollowsTheTitlesAfterALanguageChange) {
    test::ProgramDir dir;
    dir.write(QStringLiteral("Cantrix.dat"), test::SettingsFile());
    ProgramWindows windows(dir.path());
    TCantrixWin& w = windows.main();
    w.show();
    auto* bar = Control<QMenuBar>(&w, "MainMenu1");
    QAction* last = Control<QMenu>(&w, "Help1")->menuAction();
    const int englishRight = bar->actionGeometry(last).right() + 1;
    ExpectRestFramedFrom(bar, englishRight);

    // A language with short titles: the frame moves left with them.
    std::string shortTexts = "// Code page: 1252\r\n";
    for (int i = 1; i <= 120; ++i) {
        shortTexts += "T" + std::to_string(i) + "\r\n";
    }
    dir.write(QStringLiteral("Lang/Short.lng"), shortTexts);
    w.openLanguageFile("Lang\\Short.lng");
    QApplication::processEvents();
    const int shortRight = bar->actionGeometry(last).right() + 1;
    ASSERT_LT(shortRight + 8, englishRight);
    ExpectRestFramedFrom(bar, shortRight);
}

}  // namespace
}  // namespace cantrix
