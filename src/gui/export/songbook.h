#pragma once

#include <QPalette>
#include <QRectF>
#include <QString>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/export/songbook.h"
#include "core/library/songpage.h"

class QPagedPaintDevice;

namespace cantrix {

class PagePrinter;

// Everything a songbook is made from, copied on the GUI thread so that the
// book can be made on another: the windows' model is not touched meanwhile.
struct SongbookSource {
    std::string textsPath;  // the lyrics database
    std::shared_ptr<const TitleStore> titles;
    SongbookScope scope = SongbookScope::AllAlbums;
    bool byNames = true;      // the list's order
    SongListEntries entries;  // the list's rows
    int selectedRow = -1;
    PageFonts fonts;
    int align = kAlignCentre;
    QPalette palette;
    // The interface texts the book shows.
    QString bandName = QStringLiteral("The Cantrix");
    QString contentsHeading = QStringLiteral("Contents");
    QString noAlbumHeading = QStringLiteral("Songs without an album");
};

// How far a book has come, shared between the thread that makes it and the
// window that shows it; the window sets `cancel` to stop it.
struct SongbookProgress {
    std::atomic<int> done{0};
    std::atomic<int> total{1};
    std::atomic<bool> cancel{false};
};

enum class SongbookOutcome { Done, Cancelled, Failed };

struct SongbookResult {
    SongbookOutcome outcome = SongbookOutcome::Failed;
    QString error;  // for Failed: what went wrong, for the user
    // What was made: the page count of a PDF or print, and each contents line
    // (a heading or a song title as shown) with the page it names.
    int pages = 0;
    struct Entry {
        QString text;
        int page = 0;
    };
    std::vector<Entry> contents;
    // Where each album's cover was drawn: its page, and its place as parts
    // of the sheet's width and height.
    struct Picture {
        int page = 0;
        QRectF where;
        QString name;
    };
    std::vector<Picture> covers;
};

class SettingsStore;
class SongBrowser;

// The source of a book in `scope` as the windows show the library now.
SongbookSource SongbookSourceOf(const SongBrowser& browser, const SettingsStore& store,
                                SongbookScope scope);

// What goes into the book: the scope's songs in their order, from the
// source's list, or from the database in album order.
// A set `stop` ends the reading of the database early: the plan is then
// cut short, for a book that is being cancelled.
SongbookPlan MakeSongbookPlan(const SongbookSource& source,
                              const std::atomic<bool>* stop = nullptr);

// The book as a PDF at `path`, titled with the band's name and made by the
// program, its fonts embedded. The file is written under a temporary name
// beside it and takes its place only when complete: a cancelled or failed
// book leaves any old file as it was.
SongbookResult WriteSongbookPdf(const SongbookSource& source, const QString& path,
                                SongbookProgress& progress);

// The book on `printer` as one job (the printer's document name is the
// job's title). A cancelled book aborts the job.
SongbookResult PrintSongbook(const SongbookSource& source, PagePrinter& printer,
                             SongbookProgress& progress);

// The book as a folder at `folder`: index.html with the contents, one file
// per song in the HTML form of saving a song, and the covers. The folder is
// made under a temporary name beside it and takes its place only when
// complete; an existing folder is replaced only then.
SongbookResult WriteSongbookHtml(const SongbookSource& source, const QString& folder,
                                 SongbookProgress& progress);

// The whole points the HTML form of a song writes for a font (what Save
// Song As writes).
int SongHtmlPoints(const WinFont& font);

}  // namespace cantrix
