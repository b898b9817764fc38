#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <string>
#include <vector>

#include "gui/library/songlistview.h"
#include "testsupport.h"

namespace cantrix {
namespace {

constexpr int kPageRows = 10;

// A shown list of `rows` entries ("Song 0", "Song 1", ...) exactly
// kPageRows rows high, with spies on what it tells its owner.
struct ShownList {
    SongListView list;
    QSignalSpy selected{&list, &SongListView::userSelected};
    QSignalSpy space{&list, &SongListView::spacePressed};

    explicit ShownList(int rows) : ShownList(numbered(rows)) {}
    explicit ShownList(std::vector<std::string> rows) {
        list.setItems(std::move(rows));
        const int frame = list.height() - list.contentsRect().height();
        list.resize(200, kPageRows * list.rowHeight() + frame);
        list.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&list));
        EXPECT_EQ(list.viewport()->height(), kPageRows * list.rowHeight());
    }

    static std::vector<std::string> numbered(int rows) {
        std::vector<std::string> items;
        for (int i = 0; i < rows; ++i) {
            items.push_back("Song " + std::to_string(i));
        }
        return items;
    }

    // The selected row lies wholly in the viewport.
    bool selectionVisible() const {
        return list.viewport()->rect().contains(list.rowRect(list.selectedRow()));
    }

    void mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at) {
        QWidget* v = list.viewport();
        QMouseEvent e(type, at, v->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(v, &e);
    }
    void press(QPoint at, Qt::MouseButton b = Qt::LeftButton) {
        mouse(QEvent::MouseButtonPress, b, b, at);
    }
    void drag(QPoint at) { mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, at); }
    void release(QPoint at, Qt::MouseButton b = Qt::LeftButton) {
        mouse(QEvent::MouseButtonRelease, b, Qt::NoButton, at);
    }
    QPoint centre(int row) const { return list.rowRect(row).center(); }
};

// Keys move the selection within the list and keep it in view; a move is
// reported at once, a key that moves nothing is not.
TEST(SongListView, KeysMoveTheSelectionAndReportEveryMove) {
    constexpr int kRows = 50;
    const int step = kPageRows - 1;
    struct Case {
        const char* what;
        int from;  // -1: no row selected
        Qt::Key key;
        int to;
        bool reported;
    } cases[] = {
        {"down", 3, Qt::Key_Down, 4, true},
        {"up", 3, Qt::Key_Up, 2, true},
        {"up at the top", 0, Qt::Key_Up, 0, false},
        {"down at the bottom", kRows - 1, Qt::Key_Down, kRows - 1, false},
        {"down with none selected", -1, Qt::Key_Down, 0, true},
        {"up with none selected", -1, Qt::Key_Up, 0, true},
        {"page down", 3, Qt::Key_PageDown, 3 + step, true},
        {"page down near the end", 45, Qt::Key_PageDown, kRows - 1, true},
        {"page up", 30, Qt::Key_PageUp, 30 - step, true},
        {"page up near the top", 4, Qt::Key_PageUp, 0, true},
        {"home", 30, Qt::Key_Home, 0, true},
        {"end", 3, Qt::Key_End, kRows - 1, true},
        {"end with none selected", -1, Qt::Key_End, kRows - 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShownList s(kRows);
        s.list.setSelectedRow(c.from);
        QTest::keyClick(&s.list, c.key);
        EXPECT_EQ(s.list.selectedRow(), c.to);
        EXPECT_TRUE(s.selectionVisible());
        EXPECT_EQ(s.selected.count(), c.reported ? 1 : 0);
    }
}

TEST(SongListView, SpaceOnlyReportsItselfAndKeysOnAnEmptyListDoNothing) {
    ShownList s(5);
    s.list.setSelectedRow(2);
    QTest::keyClick(&s.list, Qt::Key_Space);
    EXPECT_EQ(s.space.count(), 1);
    EXPECT_EQ(s.list.selectedRow(), 2);
    EXPECT_EQ(s.selected.count(), 0);

    s.list.clearItems();
    EXPECT_EQ(s.list.selectedRow(), -1);
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_End, Qt::Key_PageDown, Qt::Key_S}) {
        QTest::keyClick(&s.list, key);
    }
    EXPECT_EQ(s.list.selectedRow(), -1);
    EXPECT_EQ(s.selected.count(), 0);
}

// A press selects the row under the mouse and a drag moves the selection;
// the choice is reported once, when the left button comes up, wherever that
// is, so that what is shown follows what is selected.
TEST(SongListView, ClickAndDragSelectAndReportOnRelease) {
    ShownList s(50);
    s.press(s.centre(2));
    EXPECT_EQ(s.list.selectedRow(), 2);
    s.drag(s.centre(5));
    EXPECT_EQ(s.list.selectedRow(), 5);
    EXPECT_EQ(s.selected.count(), 0);
    s.release(s.centre(5));
    EXPECT_EQ(s.selected.count(), 1);

    // Released beside the list: the row the drag reached is still reported.
    s.press(s.centre(1));
    s.drag(s.centre(3));
    s.release(QPoint(s.list.viewport()->width() + 30, s.centre(3).y()));
    EXPECT_EQ(s.list.selectedRow(), 3);
    EXPECT_EQ(s.selected.count(), 2);

    // Held below the rows, the list scrolls and the selection follows.
    s.press(s.centre(8));
    s.drag(QPoint(10, s.list.viewport()->height() + 20));
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.list.topRow() >= 3; }, 5000));
    s.release(QPoint(10, s.list.viewport()->height() + 20));
    EXPECT_GT(s.list.selectedRow(), 9);
    EXPECT_TRUE(s.selectionVisible());
    EXPECT_EQ(s.selected.count(), 3);
    const int top = s.list.topRow();
    QTest::qWait(120);
    EXPECT_EQ(s.list.topRow(), top) << "no more scrolling once released";
}

TEST(SongListView, OtherButtonsAndTheSpaceBelowTheRowsSelectNothing) {
    ShownList s(3);
    s.list.setSelectedRow(1);
    for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
        s.press(s.centre(2), b);
        s.release(s.centre(2), b);
    }
    const QPoint below(10, s.list.rowRect(2).bottom() + 5);
    s.press(below);
    s.release(below);
    EXPECT_EQ(s.list.selectedRow(), 1);
    EXPECT_EQ(s.selected.count(), 0);
}

// Scrolling moves the rows by whole rows and leaves the selection alone;
// code that selects a row brings it into view, as little as it takes.
TEST(SongListView, ScrollingKeepsTheSelectionAndSelectingShowsTheRow) {
    constexpr int kRows = 100;
    ShownList s(kRows);
    QScrollBar* bar = s.list.verticalScrollBar();
    EXPECT_EQ(bar->maximum(), kRows - kPageRows);
    EXPECT_EQ(bar->pageStep(), kPageRows);
    s.list.setSelectedRow(2);

    const QPoint at = s.centre(0);
    QWheelEvent wheel(at, s.list.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(s.list.viewport(), &wheel);
    const int top = QApplication::wheelScrollLines();
    EXPECT_EQ(s.list.topRow(), top);
    EXPECT_EQ(s.list.rowAt(0), top);
    EXPECT_EQ(s.list.rowRect(top).top(), 0);
    EXPECT_EQ(s.list.selectedRow(), 2);

    bar->setValue(bar->maximum());
    EXPECT_EQ(s.list.rowAt(s.list.viewport()->height() - 1), kRows - 1);
    EXPECT_EQ(s.list.selectedRow(), 2);
    EXPECT_EQ(s.selected.count(), 0);

    struct Case {
        int row;
        int top;  // the top row afterwards
    } cases[] = {{2, 2},   {40, 40 - kPageRows + 1},      {35, 31}, {30, 30},
                 {39, 30}, {kRows - 1, kRows - kPageRows}};
    for (const Case& c : cases) {
        s.list.setSelectedRow(c.row);
        EXPECT_EQ(s.list.topRow(), c.top) << c.row;
        EXPECT_TRUE(s.selectionVisible()) << c.row;
    }
    s.list.setSelectedRow(kRows);
    EXPECT_EQ(s.list.selectedRow(), -1);
    EXPECT_EQ(s.selected.count(), 0);

    // New rows start at the top with none selected.
    s.list.setSelectedRow(50);
    s.list.setItems(ShownList::numbered(20));
    EXPECT_EQ(s.list.selectedRow(), -1);
    EXPECT_EQ(s.list.topRow(), 0);
    EXPECT_EQ(bar->maximum(), 20 - kPageRows);
}

// Typing finds the next entry that begins with what is typed, letter case
// aside, in the list font's code page.
TEST(SongListView, TypingSelectsTheEntryThatBeginsWithIt) {
    ShownList s(std::vector<std::string>{"Alpha", "beta", "Bravo", "Charlie", "bread",
                                         "\xC0\xEB\xFC\xF4\xE0"});  // "Альфа" in code page 1251
    WinFont russian = s.list.listFont();
    russian.charset = kRussianCharset;
    s.list.setListFont(russian);
    const int interval = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(300);
    struct Step {
        QString typed;
        bool afterAPause;
        int row;
    } steps[] = {
        {QStringLiteral("b"), true, 1},  {QStringLiteral("b"), false, 2},
        {QStringLiteral("b"), false, 4}, {QStringLiteral("b"), false, 1},
        {QStringLiteral("C"), true, 3},  {QStringLiteral("b"), true, 4},
        {QStringLiteral("r"), false, 4}, {QStringLiteral("a"), false, 2},
        {QStringLiteral("а"), true, 5},  // Cyrillic
        {QStringLiteral("z"), true, 5},  {QStringLiteral("ж"), true, 5},
    };
    int moves = 0;
    int row = -1;
    for (const Step& step : steps) {
        if (step.afterAPause) {
            QTest::qWait(350);
        }
        for (QChar c : step.typed) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(&s.list, &key);
        }
        EXPECT_EQ(s.list.selectedRow(), step.row) << step.typed.toStdString();
        moves += step.row != row ? 1 : 0;
        row = step.row;
    }
    EXPECT_EQ(s.selected.count(), moves);
    QApplication::setKeyboardInputInterval(interval);
}

// Rows are drawn in the list font's colour; the selected row is filled with
// the highlight colour of the palette, the others lie on the base colour.
TEST(SongListView, PaintsRowsInTheListColourAndTheSelectionHighlighted) {
    ShownList s(30);
    WinFont red = s.list.listFont();
    red.color = RgbColor(255, 0, 0);
    s.list.setListFont(red);
    s.list.setSelectedRow(3);
    const QImage shot = s.list.viewport()->grab().toImage();
    const QPalette& pal = s.list.palette();
    const QPalette::ColorGroup group =
        s.list.isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    auto countIn = [&shot](const QRect& r, QColor colour) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                n += shot.pixelColor(x, y) == colour ? 1 : 0;
            }
        }
        return n;
    };
    const QRect row0 = s.list.rowRect(0);
    const QRect row3 = s.list.rowRect(3);
    EXPECT_GT(countIn(row0, QColor(255, 0, 0)), 10);
    EXPECT_EQ(countIn(row0, pal.color(group, QPalette::Highlight)), 0);
    EXPECT_GT(countIn(row3, pal.color(group, QPalette::Highlight)),
              row3.width() * row3.height() / 2);
    EXPECT_EQ(countIn(row3, QColor(255, 0, 0)), 0);
    EXPECT_EQ(shot.pixelColor(row0.right() - 1, row0.center().y()),
              pal.color(group, QPalette::Base));
}

// A screen reader sees a list whose value, and name unless it is given
// one, is the selected entry, decoded as the list shows it.
TEST(SongListView, ScreenReadersReadTheSelectedEntry) {
    ShownList s(std::vector<std::string>{"One", "\xC4\xE2\xE0"});  // "Два" in code page 1251
    WinFont russian = s.list.listFont();
    russian.charset = kRussianCharset;
    s.list.setListFont(russian);
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(&s.list);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->role(), QAccessible::List);
    EXPECT_EQ(reader->text(QAccessible::Value), QString());
    QTest::keyClick(&s.list, Qt::Key_End);
    EXPECT_EQ(reader->text(QAccessible::Value), QStringLiteral("Два"));
    EXPECT_EQ(reader->text(QAccessible::Name), QStringLiteral("Два"));
    s.list.setAccessibleName(QStringLiteral("Songs"));
    EXPECT_EQ(reader->text(QAccessible::Name), QStringLiteral("Songs"));
    EXPECT_EQ(reader->text(QAccessible::Value), QStringLiteral("Два"));
}

// Each row is a list item of its own, made when a screen reader asks for it:
// its entry as shown, its index, whether it is selected and focused, and
// where it is on the screen.
TEST(SongListView, ScreenReadersReadEveryRow) {
    ShownList s(kPageRows * 3);
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(&s.list);
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(reader->childCount(), kPageRows * 3);
    EXPECT_EQ(reader->child(-1), nullptr);
    EXPECT_EQ(reader->child(kPageRows * 3), nullptr);
    for (int row : {0, 1, kPageRows * 3 - 1}) {
        QAccessibleInterface* item = reader->child(row);
        ASSERT_NE(item, nullptr) << row;
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        EXPECT_EQ(item->text(QAccessible::Name),
                  QString::fromStdString("Song " + std::to_string(row)));
        EXPECT_EQ(item->parent(), reader);
        EXPECT_EQ(reader->indexOfChild(item), row);
        EXPECT_EQ(reader->child(row), item) << "asked again, the same row";
        EXPECT_TRUE(item->state().selectable);
        EXPECT_FALSE(item->state().selected);
    }
    // A shown row is where the list draws it; a row scrolled away is off the
    // screen.
    QAccessibleInterface* second = reader->child(1);
    const QRect drawn = s.list.rowRect(1);
    EXPECT_EQ(second->rect(), QRect(s.list.viewport()->mapToGlobal(drawn.topLeft()), drawn.size()));
    EXPECT_EQ(reader->childAt(second->rect().center().x(), second->rect().center().y()), second);
    EXPECT_TRUE(reader->child(kPageRows * 2)->state().offscreen);
    EXPECT_FALSE(second->state().offscreen);

    s.list.setFocus();
    QTest::keyClick(&s.list, Qt::Key_Down);
    QTest::keyClick(&s.list, Qt::Key_Down);
    EXPECT_TRUE(second->state().selected);
    EXPECT_EQ(second->state().focused, s.list.hasFocus());
    EXPECT_FALSE(reader->child(0)->state().selected);
    if (s.list.hasFocus()) {
        EXPECT_EQ(reader->focusChild(), second);
    }

    // New rows: the reader learns their names and number.
    s.list.setItems(std::vector<std::string>{"Album: X", "   Y"});
    ASSERT_EQ(reader->childCount(), 2);
    EXPECT_EQ(reader->child(0)->text(QAccessible::Name), QStringLiteral("Album: X"));
    EXPECT_EQ(reader->child(1)->text(QAccessible::Name), QStringLiteral("   Y"));
    EXPECT_FALSE(reader->child(1)->state().selected);
}

}  // namespace
}  // namespace cantrix
