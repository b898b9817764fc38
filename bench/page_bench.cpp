// Times the song page against a plain QTextEdit that builds the same page in
// one pass.
//
//   QT_QPA_PLATFORM=offscreen page_bench <Texts.lrb>...
//
// For each file, with program and floor runs alternating and the best of
// several runs of each kept:
//   switch to album order  the order group's click from name order to album
//                          order (the album-order reader, the list and the
//                          first album page), against the floor: the
//                          album-order reader plus building that page in a
//                          QTextEdit in one edit;
//   album page             a click on the first album header (collecting its
//                          songs from the list and building the page),
//                          against building the same page in a QTextEdit in
//                          one edit.
// Every timed step ends with the page laid out to its last line and the
// pending paint done. Each figure is printed as a ratio to its floor.

#include <unistd.h>

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/io/linereader.h"
#include "core/library/albumgrouptable.h"
#include "core/library/textsdb.h"
#include "gui/app/settingsstore.h"
#include "gui/library/browserviews.h"
#include "gui/library/songbrowser.h"
#include "gui/library/songlistview.h"
#include "gui/widgets/pageview.h"
#include "gui/widgets/radiogroup.h"
#include "platform/qtfont.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace cantrix;
constexpr int kRuns = 9;

double ms(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

// Lays the document out to its last line and lets the pending paint happen.
void settle(QTextEdit& edit) {
    QTextDocument* doc = edit.document();
    doc->documentLayout()->blockBoundingRect(doc->lastBlock());
    QApplication::processEvents();
}

// The floor's page: the same lines in a QTextEdit, each part in its own
// format, inserted in one edit.
class PlainPage {
public:
    PlainPage() {
        edit_.setReadOnly(true);
        edit_.setUndoRedoEnabled(false);
        for (int i = 0; i < 3; ++i) {
            formats_[i] = ToCharFormat(WinFont{}, edit_.palette());
        }
        formats_[0].setFontWeight(QFont::Bold);
        formats_[1].setFontUnderline(true);
        block_.setAlignment(Qt::AlignHCenter);
    }
    QTextEdit& edit() { return edit_; }

    // `header`, "Songs:", then the songs.
    void build(const std::string& header, const std::string* songs, std::size_t count) {
        edit_.document()->clear();
        QTextCursor c(edit_.document());
        c.beginEditBlock();
        c.setBlockFormat(block_);
        c.insertText(QString::fromLatin1(header.data(), static_cast<qsizetype>(header.size())),
                     formats_[0]);
        c.insertBlock(block_, formats_[1]);
        c.insertText(QStringLiteral("Songs:"), formats_[1]);
        for (std::size_t i = 0; i < count; ++i) {
            const std::string& s = songs[i];
            c.insertBlock(block_, formats_[2]);
            c.insertText(QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())),
                         formats_[2]);
        }
        c.endEditBlock();
        settle(edit_);
    }
    int lineCount() const { return edit_.document()->blockCount(); }

private:
    QTextEdit edit_;
    QTextCharFormat formats_[3];
    QTextBlockFormat block_;
};

// The rows of the group that `rows[header]` heads.
std::size_t groupSize(const std::vector<std::string>& rows, std::size_t header) {
    std::size_t n = 0;
    while (header + 1 + n < rows.size() && rows[header + 1 + n].compare(0, 6, "Album:") != 0) {
        ++n;
    }
    return n;
}

// Best of kRuns of each, program and floor alternating; `reset` runs
// untimed before each program run.
void compare(const char* step, const std::function<void()>& reset,
             const std::function<void()>& program, const std::function<void()>& floor) {
    double best = 1e300;
    double bestFloor = 1e300;
    for (int i = 0; i < kRuns; ++i) {
        reset();
        auto t = Clock::now();
        program();
        best = std::min(best, ms(t));
        t = Clock::now();
        floor();
        bestFloor = std::min(bestFloor, ms(t));
    }
    std::printf("  %-26s %11.2f %10.2f %7.2f\n", step, best, bestFloor, best / bestFloor);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <Texts.lrb>...\n", argv[0]);
        return 2;
    }
    InstallFontSubstitutes();
    QApplication::setFont(ToQFont(WinFont{}));
    std::printf("best of %d runs, program and floor alternating\n", kRuns);
    for (int f = 1; f < argc; ++f) {
        const std::filesystem::path file = std::filesystem::absolute(argv[f]);
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("page_bench." + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::filesystem::remove(dir / "Texts.lrb");
        std::filesystem::create_symlink(file, dir / "Texts.lrb");

        // The song list and the page side by side, as the main window has them.
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        auto* list = new SongListView;
        auto* page = new PageView;
        layout->addWidget(list);
        layout->addWidget(page, 3);
        RadioGroup order(QStringLiteral("Sort"),
                         {QStringLiteral("Names"), QStringLiteral("Albums")}, 1, nullptr);
        SettingsStore store;
        SongBrowser library(dir.string() + "/", store);
        ConnectSongList(library, *list);
        ConnectPageView(library, *page);
        ConnectViewSettings(store, *list, *page);
        QObject::connect(&order, &RadioGroup::clicked,
                         [&library, &order] { library.RadioGroup1Click(order.itemIndex() == 0); });
        window.resize(800, 600);
        window.show();
        PlainPage plain;
        plain.edit().resize(600, 600);
        plain.edit().show();
        order.setItemIndex(0);
        QApplication::processEvents();

        const std::string path = file.string();
        // The floor reads the album order as the program does, rows over the
        // title index, and builds the first group's page in one pass.
        const auto titles = std::make_shared<const TitleStore>(library.TitleIndex());
        SongListEntries entries;
        auto floorSwitch = [&] {
            LineReader in = LineReader::openFile(path);
            AlbumRows albumRows;
            ReadAlbumOrder(in, *titles, kAlbumGroupTable, albumRows);
            entries = SongListEntries(titles, std::move(albumRows));
            if (!entries.empty()) {
                const std::vector<std::string> songs = CollectAlbumSongs(entries, 0);
                plain.build(entries[0], songs.data(), songs.size());
            }
        };
        floorSwitch();
        const std::vector<std::string> rows = entries.toVector();
        std::printf("%s: %zu songs, first album page %zu lines\n", file.filename().string().c_str(),
                    library.TitleIndex().size(), rows.empty() ? 0 : groupSize(rows, 0) + 2);
        std::printf("  %-26s %11s %10s %7s\n", "step", "program ms", "floor ms", "ratio");
        compare(
            "switch to album order", [&] { order.setItemIndex(0); },
            [&] {
                order.setItemIndex(1);
                settle(*page);
            },
            floorSwitch);
        if (page->lineCount() != plain.lineCount() || list->items().toVector() != rows) {
            std::fprintf(stderr, "the program's page or list differs from the floor's\n");
            return 1;
        }
        const std::vector<std::string> items = list->items().toVector();
        compare(
            "album page (header click)", [&] { library.setSelectedRow(0); },
            [&] {
                library.ListBox1Click();
                settle(*page);
            },
            [&] { plain.build(items[0], items.data() + 1, groupSize(items, 0)); });
        std::filesystem::remove_all(dir);
    }
    return 0;
}
