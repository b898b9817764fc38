/*
 * Checks the song info window by selecting a row in the song list, opening the window, reading its
 * labels and cover image, and closing it again. One fixture runs the whole program and works its
 * buttons and menu item; the other puts the window directly on the test model. Both find widgets
 * by object name and offer the same helpers, so the tests read alike. Expected covers come from
 * the JPEG resources and expected release texts from AlbumTable. The window takes its content from
 * the row selected when it opens, so the selection has to come first.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <algorithm>

#include "core/companions/albumtable.h"
#include "gui/app/programwindows.h"
#include "gui/companions/songinfowin.h"
#include "gui/library/songbrowser.h"
#include "gui/library/songlistview.h"
#include "gui/widgets/radiogroup.h"
#include "modelfixture.h"
#include "platform/jpeg.h"
#include "testsupport.h"

namespace cantrix {
namespace {

struct Program {
    test::ProgramDir dir;
    std::unique_ptr<ProgramWindows> windows;

    Program() {
        // The settings file has to be in the directory before the windows are built on its path.
        // That is why windows is a pointer filled here; being declared after dir, it is also
        // destroyed before it.
        dir.write(QStringLiteral("Cantrix.dat"), test::SettingsFile());
        windows = std::make_unique<ProgramWindows>(dir.path());
        main().show();
    }
    TCantrixWin& main() { return windows->main(); }
    SongListView* list() { return test::Control<SongListView>(&main(), "ListBox1"); }
    TCantrixSongInfo& info() { return *windows->secondary().SongInfo; }
    // The name must belong to an existing label, because text() and cover() use the result
    // directly.
    QLabel* label(const char* name) { return info().findChild<QLabel*>(QLatin1String(name)); }
    QString text(const char* name) { return label(name)->text(); }
    QImage cover() { return label("Image1")->pixmap().toImage(); }
    // An entry that is not in the list gives the number of items, one past the last row, rather
    // than -1.
    int rowOf(const std::string& entry) {
        const std::vector<std::string> items = list()->items().toVector();
        return static_cast<int>(std::find(items.begin(), items.end(), entry) - items.begin());
    }
    void open(int row) {
        main().browser().setSelectedRow(row);
        test::Control<QAbstractButton>(&main(), "SpeedButton2")->click();
    }
    void close() { info().findChild<QAbstractButton*>(QStringLiteral("SpeedButton1"))->click(); }
};

// The song info window on the model, its owner standing in for the main
// window.
struct Info : test::Model {
    // The owner and browser belong to the base, so they exist before this window and outlive it.
    TCantrixSongInfo window{&owner, browser};

    Info() { owner.show(); }
    TCantrixSongInfo& info() { return window; }
    QLabel* label(const char* name) { return info().findChild<QLabel*>(QLatin1String(name)); }
    QString text(const char* name) { return label(name)->text(); }
    QImage cover() { return label("Image1")->pixmap().toImage(); }
    int rowOf(const std::string& entry) {
        const std::vector<std::string> items = browser.entries().toVector();
        return static_cast<int>(std::find(items.begin(), items.end(), entry) - items.begin());
    }
    void open(int row) {
        browser.setSelectedRow(row);
        // Returns while the window is still showing, which lets a test read the labels and then
        // call close().
        info().openModal();
    }
    void close() { info().findChild<QAbstractButton*>(QStringLiteral("SpeedButton1"))->click(); }
};

QImage picture(const char* name) {
    QImage image;
    EXPECT_TRUE(LoadJpegResource(QLatin1String(name), image)) << name;
    // QImage comparison also takes the pixel format into account, so both sides are brought to
    // RGB32 before they are compared.
    return image.convertToFormat(QImage::Format_RGB32);
}

// The row counts from 0 while the pictures count from 1: row 1 goes with PIC02 and row 22 with
// PIC23.
QString release(int row) {
    return QStringLiteral("Album Info:\n") +
           QString::fromLatin1(AlbumTable[static_cast<std::size_t>(row)].release)
               .replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

const QString kNoRelease = QStringLiteral("Album Info:\nNo additional information avaible");

TEST(SongInfo, ShowsASongOnAKnownAlbumAndClosesAgain) {
    Program p;
    EXPECT_EQ(p.info().windowTitle(), QStringLiteral("The Cantrix - Song Info"));
    EXPECT_EQ(p.info().findChild<QAbstractButton*>(QStringLiteral("SpeedButton1"))->text(),
              QStringLiteral("Close This Window"));
    EXPECT_EQ(p.info().size(), QSize(528, 245));

    p.open(1);  // "2) Sixteen Volts of Nothing", on ALLEY CATECHISM
    EXPECT_TRUE(p.info().isVisible());
    EXPECT_FALSE(p.main().isEnabled());
    // The list's number prefix "2) " is not part of the title shown.
    EXPECT_EQ(p.text("Label1"), QStringLiteral("Sixteen Volts of Nothing"));
    EXPECT_EQ(p.text("Label2"), QStringLiteral("Sixteen Volts of Nothing\n"
                                               "Words and Music: Dez Kolbeck\n"
                                               "Album: ALLEY CATECHISM"));
    EXPECT_EQ(p.text("Label3"), release(1));
    EXPECT_EQ(p.cover().size(), QSize(120, 120));
    EXPECT_EQ(p.cover().convertToFormat(QImage::Format_RGB32), picture("PIC02"));

    p.close();
    EXPECT_FALSE(p.info().isVisible());
    EXPECT_TRUE(p.main().isEnabled());

    // The menu item does the same. Song 1 lists three albums: the first one
    // followed by a comma, in table order, gives the cover.
    p.main().browser().setSelectedRow(0);
    test::Control<QAction>(&p.main(), "SongInfo1")->trigger();
    EXPECT_TRUE(p.info().isVisible());
    EXPECT_EQ(p.text("Label1"), QStringLiteral("Wake Up, Callow Bay"));
    EXPECT_EQ(p.cover().convertToFormat(QImage::Format_RGB32), picture("PIC02"));
    p.close();

    // Songs 5 and 135 are both "Homecoming": the later one is shown.
    p.open(4);
    EXPECT_EQ(p.text("Label2"), QStringLiteral("Homecoming\n"
                                               "Words: Tamsin Creel / Music: Sela Moravec\n"
                                               "Album: YEARS OF SALT"));
    EXPECT_EQ(p.cover().convertToFormat(QImage::Format_RGB32), picture("PIC27"));
    p.close();
}

TEST(SongInfo, AlbumHeadersShowCoverAndReleaseOnly) {
    Info p;
    // False selects album order. It must come before rowOf(), since the "Album: " headers and
    // indented songs looked up below are entries of that order.
    p.browser.RadioGroup1Click(false);
    p.open(p.rowOf("Album: STATIC BLOOM"));
    // Only "Album:" is cut from the header, so the space after the colon stays.
    EXPECT_EQ(p.text("Label1"), QStringLiteral(" STATIC BLOOM"));
    EXPECT_EQ(p.text("Label2"), QString());
    EXPECT_EQ(p.text("Label3"), release(22));
    EXPECT_EQ(p.cover().convertToFormat(QImage::Format_RGB32), picture("PIC23"));
    p.close();

    // A group the table has no row for.
    p.open(p.rowOf("Album: Lanterns at Low Tide"));
    EXPECT_EQ(p.text("Label1"), QStringLiteral(" Lanterns at Low Tide"));
    EXPECT_EQ(p.text("Label3"), kNoRelease);
    EXPECT_EQ(p.cover().convertToFormat(QImage::Format_RGB32), picture("NOTAVAIL"));
    p.close();

    // A song entry in album order: indent removed, the lines shown.
    p.open(p.rowOf("   Sixteen Volts of Nothing"));
    EXPECT_EQ(p.text("Label1"), QStringLiteral("Sixteen Volts of Nothing"));
    // Two breaks make three lines: title, credits and album.
    EXPECT_EQ(p.text("Label2").count(QLatin1Char('\n')), 2);
    EXPECT_EQ(p.cover().convertToFormat(QImage::Format_RGB32), picture("PIC02"));
    p.close();
}

TEST(SongInfo, DeletedDatabaseKeepsThePreviousAlbumAndNoSelectionShowsNone) {
    Info p;
    // This first opening loads the album that the window must still show once the file is gone.
    p.open(1);
    p.close();
    p.dir.remove(QStringLiteral("Texts.lrb"));
    p.open(2);
    EXPECT_TRUE(p.info().isVisible());
    // Row 2 reads "3) ...", so dropping three characters leaves the title; a two-digit number
    // would need four.
    EXPECT_EQ(p.text("Label1"), QString::fromStdString(p.browser.entryText(2).substr(3)));
    EXPECT_EQ(p.text("Label2"), QString());
    EXPECT_EQ(p.text("Label3"), release(1));
    EXPECT_EQ(p.cover().convertToFormat(QImage::Format_RGB32), picture("PIC02"));
    p.close();

    p.open(-1);
    EXPECT_TRUE(p.info().isVisible());
    EXPECT_EQ(p.text("Label1"), QString());
    EXPECT_EQ(p.text("Label2"), QString());
    // Unlike the failed read above, having no selection does replace the album kept from row 1.
    EXPECT_EQ(p.text("Label3"), kNoRelease);
    EXPECT_EQ(p.cover().convertToFormat(QImage::Format_RGB32), picture("NOTAVAIL"));
    p.close();
    EXPECT_TRUE(p.owner.isEnabled());
}

}  // namespace
}  // namespace cantrix
