/*
 * Makes a book of songs from the lyrics database, as a PDF file, a print job or a folder of HTML
 * pages. SongbookSourceOf gathers the input; each kind of output then reads the records and a plan
 * of sections through ReadBookInput and flattens the plan into a list of items. PDF and print
 * share BookDrawer, which lays out the songs to count their pages, numbers the book and then draws
 * it in order. The HTML book is built in a temporary folder and moved into place at the end. A
 * shared progress object carries the cancel flag in and the step counts out.
 */
#include "gui/export/songbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <span>

#include "core/export/maker.h"
#include "core/export/songfile.h"
#include "core/io/filewriter.h"
#include "core/library/albumgrouptable.h"
#include "gui/app/settingsstore.h"
#include "gui/library/songbrowser.h"
#include "gui/widgets/pagedocument.h"
#include "platform/codepage.h"
#include "platform/jpeg.h"
#include "platform/printing.h"
#include "platform/qtfont.h"

namespace cantrix {

namespace {

// Song pages are laid out as the screen lays them out, in pixels of 96 to
// the inch, and drawn scaled to the device, as printing a page does.
constexpr qreal kLayoutDpi = 96.0;
// The laid-out documents of a book this small are kept from counting their
// pages to drawing them; a larger book lays each song out again.
constexpr std::size_t kKeptDocuments = 2000;

// The bytes carry no encoding of their own: the charset of the font they belong to picks the code
// page.
QString decodeWith(const WinFont& font, std::string_view bytes) {
    return CodePage::forCharset(font.charset).decode(bytes);
}

QFont withPixels(QFont font, qreal pixels) {
    // Rounds to whole pixels and keeps at least 1, since Qt refuses a pixel size of zero or less:
    // 47.6 gives 48, 0.3 gives 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    return font;
}

// How reading a book's input went: the records' read result, and the
// reader's error number when it failed.
struct BookInput {
    ReadResult read;
    int error;
};

// Reads every song record and then the book's plan from the database; set,
// `cancel` ends the reading early, and the plan is not made.
BookInput ReadBookInput(const SongbookSource& source, const std::atomic<bool>& cancel,
                        SongRecords& records, SongbookPlan& plan) {
    LineReader in = OpenTextsFile(source.textsPath);
    // Set before the first read, so that a cancel can end a long reading and not just be noticed
    // after it.
    in.stopWhen(cancel);
    const ReadResult read = records.read(in);
    if (read == ReadResult::Ok && !cancel.load()) {
        plan = MakeSongbookPlan(source, &cancel);
    }
    // After a cancel the read result says nothing about the database, so callers test the cancel
    // flag before they look at it.
    return {read, in.error()};
}

// The book's pages drawn on one device.
class BookDrawer {
public:
    // `abort` drops the device's work when the book is cancelled, before the
    // painter lets it go (a printer sends its job then).
    BookDrawer(const SongbookSource& source, QPagedPaintDevice& device, SongbookProgress& progress,
               std::function<void()> abort = {})
        : source_(source), device_(device), progress_(progress), abort_(std::move(abort)) {}

    // Meant for one call per drawer: page_ starts at 1 and is not reset, and covers_ is moved into
    // the result.
    SongbookResult run();

private:
    // Relaxed order is enough, as the flag and the counter pass no other data between threads.
    bool cancelled() const { return progress_.cancel.load(std::memory_order_relaxed); }
    void step() { progress_.done.fetch_add(1, std::memory_order_relaxed); }

    std::unique_ptr<QTextDocument> songDocument(int songNumber) const;
    QString itemText(const BookItem& item) const;
    void drawFooter(QPainter& painter, int pageNumber);
    void drawTitlePage(QPainter& painter);
    void drawContentsPage(QPainter& painter, int contentsPage, const std::vector<BookItem>& items,
                          const BookPages& pages);
    void drawHeadingPage(QPainter& painter, const BookSection& section);

    // The source, the device and the progress are held by reference and must outlive the drawer.
    const SongbookSource& source_;
    QPagedPaintDevice& device_;
    SongbookProgress& progress_;
    std::function<void()> abort_;
    SongRecords records_;
    SongbookPlan plan_;
    // The page in layout pixels: the printable area, the body above the
    // footer, and the footer band.
    qreal width_ = 0;
    qreal height_ = 0;
    qreal bodyHeight_ = 0;
    // Device pixels per layout pixel, 600 / 96 = 6.25 for the PDF.
    qreal scale_ = 1;
    QFont contentsFont_;
    QFont contentsHeadingFont_;
    QFont headingFont_;
    QFont footerFont_;
    // How many entries fit on the first contents page, which also holds the heading, and on the
    // later ones.
    ContentsPageLines contentsLines_;
    qreal contentsLineHeight_ = 1;
    qreal contentsTop_ = 0;
    int page_ = 1;  // the page being drawn
    // The drawn covers with their page numbers and their places as fractions of the sheet.
    std::vector<SongbookResult::Picture> covers_;
};

// Lays one song out on pages of width_ by bodyHeight_, so run must have set both. The same song
// has to give the same layout at each call: a large book is laid out once for counting and again
// for drawing, and the page numbers rely on both agreeing.
std::unique_ptr<QTextDocument> BookDrawer::songDocument(int songNumber) const {
    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(ToQFont(WinFont{}));
    // Qt's default margin would take room from the pages and shift the text against the footer.
    doc->setDocumentMargin(0);
    QTextOption option = doc->defaultTextOption();
    // A word longer than the line is broken instead of running off the page.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc->setDefaultTextOption(option);
    doc->setPageSize(QSizeF(width_, bodyHeight_));
    FillPageDocument(
        *doc, BuildSongPage(records_.record(songNumber), source_.fonts, source_.align, songNumber),
        source_.palette);
    return doc;
}

QString BookDrawer::itemText(const BookItem& item) const {
    if (item.kind == BookItemKind::Song) {
        // Song numbers start at 1 and title indexes at 0, so song 1 has title 0. A number of 0
        // would wrap to the largest index, fail the range test and give an empty text.
        const std::size_t i = static_cast<std::size_t>(item.songNumber) - 1;
        return i < source_.titles->size() ? decodeWith(source_.fonts.caption, (*source_.titles)[i])
                                          : QString();
    }
    const BookSection& s = plan_.sections[static_cast<std::size_t>(item.section)];
    return s.kind == BookSectionKind::Album ? decodeWith(source_.fonts.album, s.album)
                                            : source_.noAlbumHeading;
}

// Draws into the band between bodyHeight_ and height_, so the painter must be back at the page's
// own origin, without a song's shift or clip.
void BookDrawer::drawFooter(QPainter& painter, int pageNumber) {
    painter.setFont(footerFont_);
    painter.setPen(ToQColor(source_.fonts.text.color, source_.palette));
    painter.drawText(QRectF(0, bodyHeight_, width_, height_ - bodyHeight_),
                     Qt::AlignHCenter | Qt::AlignBottom, QString::number(pageNumber));
}

// Stacks the page from the top: an eighth of the height left free, two lines for the band name,
// then the picture, with another eighth free at the foot. This page gets no footer, so number 1 is
// counted but not printed.
void BookDrawer::drawTitlePage(QPainter& painter) {
    QImage splash;
    LoadJpegResource(QStringLiteral("SPLASH"), splash);
    const QFont titleFont = withPixels(ToQFont(source_.fonts.caption), 48);
    const qreal titleHeight = QFontMetricsF(titleFont).lineSpacing() * 2;
    painter.setFont(titleFont);
    painter.setPen(ToQColor(source_.fonts.caption.color, source_.palette));
    painter.drawText(QRectF(0, height_ / 8, width_, titleHeight), Qt::AlignCenter,
                     source_.bandName);
    if (!splash.isNull()) {
        const QSizeF room(width_, height_ - height_ / 8 - titleHeight - height_ / 8);
        QSizeF size = QSizeF(splash.size()).scaled(room, Qt::KeepAspectRatio);
        // The picture is shrunk to fit but not enlarged. A splash of 400 x 300 in a room of 680 x
        // 600 would scale to 680 x 510, wider than the original, so 400 x 300 is used.
        if (size.width() > splash.width()) {
            size = splash.size();
        }
        painter.drawImage(
            QRectF(QPointF((width_ - size.width()) / 2, height_ / 8 + titleHeight), size), splash);
    }
}

void BookDrawer::drawContentsPage(QPainter& painter, int contentsPage,
                                  const std::vector<BookItem>& items, const BookPages& pages) {
    qreal y = 0;
    if (contentsPage == 0) {
        painter.setFont(contentsHeadingFont_);
        painter.setPen(ToQColor(source_.fonts.caption.color, source_.palette));
        painter.drawText(QRectF(0, 0, width_, contentsTop_), Qt::AlignHCenter | Qt::AlignTop,
                         source_.contentsHeading);
        y = contentsTop_;
    }
    // The index of the page's first item. With 30 lines on the first page and 34 on the others,
    // contents page 0 starts at item 0, page 1 at 30 and page 2 at 30 + 34 = 64.
    const std::size_t first = contentsPage == 0
                                  ? 0
                                  : static_cast<std::size_t>(contentsLines_.first) +
                                        static_cast<std::size_t>(contentsPage - 1) *
                                            static_cast<std::size_t>(contentsLines_.other);
    const std::size_t count =
        static_cast<std::size_t>(contentsPage == 0 ? contentsLines_.first : contentsLines_.other);
    // Songs are indented under headings; in a book of plain sections there are none, and the songs
    // start at the left edge.
    const bool headings =
        std::any_of(plan_.sections.begin(), plan_.sections.end(),
                    [](const BookSection& s) { return s.kind != BookSectionKind::Plain; });
    const QFontMetricsF metrics(contentsFont_);
    const qreal indent = headings ? metrics.horizontalAdvance(QStringLiteral("MMM")) : 0;
    // The last contents page is usually not full, so the end is cut at the number of items.
    // `items` and `pages.itemFirst` run in parallel.
    for (std::size_t i = first; i < std::min(items.size(), first + count); ++i) {
        const BookItem& item = items[i];
        const bool heading = item.kind == BookItemKind::Heading;
        // A heading takes the album font's face but the contents font's size, because the lines
        // per page were counted from the height of the contents font.
        const QFont font = heading
                               ? withPixels(ToQFont(source_.fonts.album), contentsFont_.pixelSize())
                               : contentsFont_;
        const WinFont& winFont = heading ? source_.fonts.album : source_.fonts.text;
        painter.setFont(font);
        painter.setPen(ToQColor(winFont.color, source_.palette));
        const QString number = QString::number(pages.itemFirst[i]);
        const QFontMetricsF m(font);
        const qreal numberWidth = m.horizontalAdvance(number);
        const qreal left = heading ? 0 : indent;
        // The number's width and a gap of two characters are kept free on the right. On a very
        // narrow page the difference could be negative, so it stops at 0.
        const qreal room =
            std::max<qreal>(0, width_ - left - numberWidth - m.averageCharWidth() * 2);
        const QString text = m.elidedText(itemText(item), Qt::ElideRight, room);
        painter.drawText(QRectF(left, y, room, contentsLineHeight_),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
        // The number is placed on the full width, so the numbers line up at the right edge
        // whatever the indent; the shortened text ends before it.
        painter.drawText(QRectF(0, y, width_, contentsLineHeight_),
                         Qt::AlignRight | Qt::AlignVCenter, number);
        y += contentsLineHeight_;
    }
}

void BookDrawer::drawHeadingPage(QPainter& painter, const BookSection& section) {
    painter.setFont(headingFont_);
    painter.setPen(ToQColor(source_.fonts.caption.color, source_.palette));
    const qreal headingHeight = QFontMetricsF(headingFont_).lineSpacing() * 2;
    const QString name = section.kind == BookSectionKind::Album
                             ? decodeWith(source_.fonts.album, section.album)
                             : source_.noAlbumHeading;
    // The name may wrap, within a box two lines high.
    painter.drawText(QRectF(0, height_ / 10, width_, headingHeight),
                     Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap, name);
    // A section without an album has no cover and no release text, so its page ends with the
    // heading.
    if (section.kind != BookSectionKind::Album) {
        return;
    }
    const AlbumCover cover = CoverOfAlbum(section.album);
    QImage picture;
    LoadJpegResource(
        QString::fromLatin1(cover.picture.data(), static_cast<qsizetype>(cover.picture.size())),
        picture);
    qreal y = height_ / 10 + headingHeight;
    if (!picture.isNull()) {
        // The cover at twice its size on the screen, never wider than half the page.
        QSizeF size = QSizeF(picture.size()) * 2;
        size = size.scaled(QSizeF(width_ / 2, bodyHeight_ / 2), Qt::KeepAspectRatio);
        const QRectF where(QPointF((width_ - size.width()) / 2, y), size);
        painter.drawImage(where, picture);
        // The whole sheet in device pixels, margins included; scale_ * kLayoutDpi gives the
        // device's resolution back, 6.25 * 96 = 600 for the PDF.
        const QRectF sheet =
            device_.pageLayout().fullRectPixels(static_cast<int>(scale_ * kLayoutDpi));
        const QPointF origin =
            device_.pageLayout().paintRectPixels(static_cast<int>(scale_ * kLayoutDpi)).topLeft();
        // Drawing starts at the corner of the printable area, so the margin is added to get from
        // the page's position to the sheet's.
        const QRectF onSheet(where.topLeft() * scale_ + origin, where.size() * scale_);
        // Dividing by the sheet makes the place independent of resolution. On A4 with a left
        // margin of 15 mm, a cover at layout x = 0 would get 15 / 210, about 0.07. page_ must
        // already be the number of this heading page.
        covers_.push_back(
            {page_,
             QRectF(onSheet.x() / sheet.width(), onSheet.y() / sheet.height(),
                    onSheet.width() / sheet.width(), onSheet.height() / sheet.height()),
             QString::fromLatin1(cover.picture.data(),
                                 static_cast<qsizetype>(cover.picture.size()))});
        y += size.height() + QFontMetricsF(footerFont_).lineSpacing() * 2;
    }
    const QFont releaseFont = ToQFont(source_.fonts.text);
    painter.setFont(releaseFont);
    painter.setPen(ToQColor(source_.fonts.text.color, source_.palette));
    const qreal line = QFontMetricsF(releaseFont).lineSpacing();
    for (const std::string& l : cover.releaseLines) {
        // Release lines that would run into the footer band are left out; the text does not
        // continue on another page.
        if (y + line > bodyHeight_) {
            break;
        }
        painter.drawText(QRectF(0, y, width_, line), Qt::AlignHCenter | Qt::AlignVCenter,
                         decodeWith(source_.fonts.album, l));
        y += line;
    }
}

// Works in two passes, because the contents pages come before the songs but show the songs' page
// numbers. The first pass lays out the songs and counts their pages, NumberBookPages turns the
// counts into page numbers, and the second pass draws. Where an error text is set, the outcome
// keeps its initial value.
SongbookResult BookDrawer::run() {
    SongbookResult result;
    const BookInput input = ReadBookInput(source_, progress_.cancel, records_, plan_);
    if (cancelled()) {
        result.outcome = SongbookOutcome::Cancelled;
        return result;
    }
    if (input.read != ReadResult::Ok) {
        // An overlong line has a message of its own; the other failures are described by the
        // reader's error number.
        result.error =
            input.read == ReadResult::LineTooLong
                ? QString::fromStdString(LineTooLongMessage(source_.textsPath, kTextsLineCap))
                : QStringLiteral("The lyrics database cannot be read: ") +
                      QString::fromLocal8Bit(std::strerror(input.error));
        return result;
    }
    const std::vector<BookItem> items = BookItems(plan_);
    // Each item is counted once when it is laid out and once when it is drawn, and the title page
    // and the contents add one step each: 100 items make 202 steps.
    progress_.total.store(static_cast<int>(items.size() * 2 + 2));

    // From here on measures are in layout pixels. An A4 page with margins of 15 mm is 180 mm wide
    // between them, about 4252 device pixels at 600 to the inch, or 680 layout pixels after
    // division by 6.25.
    const qreal res = device_.logicalDpiY();
    const QRectF area = device_.pageLayout().paintRectPixels(static_cast<int>(res));
    scale_ = res / kLayoutDpi;
    width_ = area.width() / scale_;
    height_ = area.height() / scale_;
    footerFont_ = ToQFont(source_.fonts.text);
    // The footer takes two and a half lines of the text font, the extra room keeping the number
    // away from the song above.
    bodyHeight_ = height_ - QFontMetricsF(footerFont_).lineSpacing() * 2.5;
    // Headings use the caption font, but at no less than 32 pixels.
    headingFont_ = withPixels(ToQFont(source_.fonts.caption),
                              std::max<qreal>(ToQFont(source_.fonts.caption).pixelSize(), 32));
    contentsHeadingFont_ = headingFont_;
    contentsFont_ = ToQFont(source_.fonts.text);
    contentsLineHeight_ = QFontMetricsF(contentsFont_).lineSpacing() * 1.2;
    contentsTop_ = QFontMetricsF(contentsHeadingFont_).lineSpacing() * 2;
    // At least one line, so that even very large type leaves room for an item on each page. With a
    // body of 960, a heading of 80 and lines of 22, the first page holds 880 / 22 = 40 entries and
    // the others 43.
    contentsLines_.first =
        std::max(1, static_cast<int>((bodyHeight_ - contentsTop_) / contentsLineHeight_));
    contentsLines_.other = std::max(1, static_cast<int>(bodyHeight_ / contentsLineHeight_));

    // The pages of every item, each song laid out on the page's body.
    const bool keep = items.size() <= kKeptDocuments;
    // Left empty for a large book, so it may be indexed only while `keep` is true.
    std::vector<std::unique_ptr<QTextDocument>> kept(keep ? items.size() : 0);
    // A heading takes exactly one page, the starting value; only songs are measured.
    std::vector<int> itemPages(items.size(), 1);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (cancelled()) {
            result.outcome = SongbookOutcome::Cancelled;
            return result;
        }
        if (items[i].kind == BookItemKind::Song) {
            std::unique_ptr<QTextDocument> doc = songDocument(items[i].songNumber);
            // An empty song still gets a page, since its contents entry needs one to point to.
            itemPages[i] = std::max(1, doc->pageCount());
            if (keep) {
                kept[i] = std::move(doc);
            }
        }
        step();
    }
    // The numbers hold only if the drawing loop starts exactly itemPages[i] pages for item i;
    // otherwise the contents and the footers would disagree.
    const BookPages pages = NumberBookPages(itemPages, contentsLines_);
    for (std::size_t i = 0; i < items.size(); ++i) {
        result.contents.push_back({itemText(items[i]), pages.itemFirst[i]});
    }

    QPainter painter;
    // Drawing starts only after the counting, so a cancel during the first pass has no begun page
    // to drop.
    if (!painter.begin(&device_)) {
        result.error = QStringLiteral("The book cannot be drawn on this device.");
        return result;
    }
    // Lets the drawing methods work in layout pixels on a device of any resolution.
    painter.scale(scale_, scale_);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // An alias of the member, not a copy: drawHeadingPage reads page_ to record where a cover
    // stands.
    int& page = page_;
    drawTitlePage(painter);
    step();
    for (int c = 0; c < pages.contentsPages; ++c) {
        // begin() has already opened the first page, so a new page is started before each later
        // page and not after it.
        device_.newPage();
        ++page;
        drawContentsPage(painter, c, items, pages);
        drawFooter(painter, page);
    }
    step();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (cancelled()) {
            if (abort_) {
                abort_();
            }
            painter.end();
            result.outcome = SongbookOutcome::Cancelled;
            return result;
        }
        const BookItem& item = items[i];
        if (item.kind == BookItemKind::Heading) {
            device_.newPage();
            ++page;
            drawHeadingPage(painter, plan_.sections[static_cast<std::size_t>(item.section)]);
            drawFooter(painter, page);
        } else {
            std::unique_ptr<QTextDocument> own;
            // The document from the first pass is used if it was kept; otherwise `own` holds a
            // fresh layout until this item is drawn.
            QTextDocument* doc = keep ? kept[i].get() : nullptr;
            if (doc == nullptr) {
                own = songDocument(item.songNumber);
                doc = own.get();
            }
            for (int p = 0; p < itemPages[i]; ++p) {
                device_.newPage();
                ++page;
                // Saved and restored around each page, so that the shifts do not add up and the
                // footer is drawn unshifted and unclipped.
                painter.save();
                const QRectF clip(0, p * bodyHeight_, width_, bodyHeight_);
                // Moves the wanted slice of the long document up to the top of the page. With a
                // body of 960, page 2 of a song shows the heights 1920 to 2880 and is shifted up
                // by 1920.
                painter.translate(0, -p * bodyHeight_);
                // Set after the shift, because the clip is given in the document's coordinates. It
                // keeps text of the neighbouring slices out of the footer band.
                painter.setClipRect(clip);
                doc->drawContents(&painter, clip);
                painter.restore();
                drawFooter(painter, page);
            }
            if (keep) {
                // Frees the layout once it is drawn, so that memory use falls as the book
                // proceeds.
                kept[i].reset();
            }
        }
        step();
    }
    painter.end();
    // Pages are counted from 1, so the last page's number is also the number of pages.
    result.pages = page;
    result.covers = std::move(covers_);
    result.outcome = SongbookOutcome::Done;
    return result;
}

// Builds the XMP packet by hand, as UTF-8. The names are escaped first, because a bare "&" or "<"
// would break the XML: "Rock & Roll" goes in as "Rock &amp; Roll".
QByteArray xmpOf(const QString& title, const QString& author, const QString& tool) {
    auto esc = [](const QString& s) { return s.toHtmlEscaped().toUtf8(); };
    QByteArray x;
    x += "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
         "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
         "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
         "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n";
    x += "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + esc(title) +
         "</rdf:li></rdf:Alt></dc:title>\n";
    x += "<dc:creator><rdf:Seq><rdf:li>" + esc(author) + "</rdf:li></rdf:Seq></dc:creator>\n";
    x += "<xmp:CreatorTool>" + esc(tool) + "</xmp:CreatorTool>\n";
    x += "<pdf:Producer>" + esc(tool) + "</pdf:Producer>\n";
    x += "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end='w'?>";
    return x;
}

QString programName() {
    return QStringLiteral("The Cantrix 1.2 from ") +
           QString::fromLatin1(kMakerName.data(), static_cast<qsizetype>(kMakerName.size()));
}

}  // namespace

int SongHtmlPoints(const WinFont& f) {
    // A cell height gives no size of its own: it takes the points the font is
    // drawn in.
    return f.height > 0 ? DrawnPoints(f) : f.size();
}

SongbookSource SongbookSourceOf(const SongBrowser& browser, const SettingsStore& store,
                                SongbookScope scope) {
    SongbookSource source;
    source.textsPath = browser.programDir() + std::string(kTextsFileName);
    // A copy of the titles, shared by the copies of the source, so that a book does not depend on
    // later changes to the browser's index.
    source.titles = std::make_shared<const TitleStore>(browser.TitleIndex());
    source.scope = scope;
    source.byNames = browser.byNames();
    source.entries = browser.entries();
    source.selectedRow = browser.selectedRow();
    source.fonts = store.pageFonts();
    source.align = store.textAlign();
    source.palette = QGuiApplication::palette();
    return source;
}

// Chooses the sections by scope: the selected album's group, the rows of a list sorted by names,
// or else every album group followed by the songs of no album. `stop` may be null; when set, it
// ends the album reading early.
SongbookPlan MakeSongbookPlan(const SongbookSource& source, const std::atomic<bool>* stop) {
    const TitleStore& titles = *source.titles;
    // Album groups are read from the database, so that each song row is the
    // song the reader found in the album (a title shared by two songs would
    // name the first of them).
    auto albums = [&](std::span<const std::string_view> groups) {
        LineReader in = OpenTextsFile(source.textsPath);
        if (stop != nullptr) {
            in.stopWhen(*stop);
        }
        AlbumRows rows;
        return ReadAlbumOrder(in, titles, groups, rows) == ReadResult::Ok ? PlanOfAlbumRows(rows)
                                                                          : SongbookPlan{};
    };
    const std::vector<std::string_view> everyGroup(kAlbumGroupTable.begin(),
                                                   kAlbumGroupTable.end());
    SongbookPlan plan;
    if (source.scope == SongbookScope::SelectedAlbum) {
        // A list by names has no album groups, so the span is empty there and so is the plan.
        const RowSpan span =
            source.byNames ? RowSpan{} : AlbumGroupOfRow(source.entries, source.selectedRow);
        if (span.end > span.first) {
            // Kept in a local string because `value` is a view into it and is used until albums()
            // returns.
            const std::string header = source.entries[span.first];
            // The limit keeps substr from throwing on a header shorter than the prefix: with 4
            // characters and a prefix of 7 it starts at 4 and gives an empty name.
            const std::string_view value =
                std::string_view(header).substr(std::min(header.size(), kAlbumPrefix.size()));
            plan = albums(std::span<const std::string_view>(&value, 1));
        }
    } else if (source.scope == SongbookScope::ListOrder && source.byNames) {
        // The rows come straight from the list, so the database is not read for this plan.
        plan = PlanOfListRows(true, source.entries, 0, source.entries.size(), titles);
    } else {
        // The list in album order holds every album group, in this order.
        plan = albums(everyGroup);
        // Comes after the album groups, so that the remaining songs follow them in the book.
        AddSongsWithoutAlbum(plan, static_cast<int>(titles.size()));
    }
    return plan;
}

SongbookResult WriteSongbookPdf(const SongbookSource& source, const QString& path,
                                SongbookProgress& progress) {
    // QSaveFile writes to a temporary file and replaces `path` at commit, so a file already there
    // survives a cancelled or failed book.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        SongbookResult failed;
        failed.error = file.errorString();
        return failed;
    }
    SongbookResult result;
    {
        // The inner block ends the drawer's and the writer's lives before the file is committed,
        // so nothing can be written to it afterwards.
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        writer.setResolution(600);
        writer.setTitle(source.bandName);
        writer.setCreator(programName());
        // The packet given here replaces the one the writer would make itself, so it has to repeat
        // the title and the creator.
        writer.setDocumentXmpMetadata(xmpOf(source.bandName, source.bandName, programName()));
        BookDrawer drawer(source, writer, progress);
        result = drawer.run();
    }
    if (result.outcome != SongbookOutcome::Done) {
        file.cancelWriting();
        return result;
    }
    // A full disk may show only here, so a finished book can still turn into a failed one.
    if (!file.commit()) {
        result.outcome = SongbookOutcome::Failed;
        result.error = file.errorString();
    }
    return result;
}

SongbookResult PrintSongbook(const SongbookSource& source, PagePrinter& printer,
                             SongbookProgress& progress) {
    BookDrawer drawer(source, printer.device(), progress, [&printer] { printer.abort(); });
    SongbookResult result = drawer.run();
    // The drawer calls abort itself when a cancel comes between items, before the painter ends.
    // This call also covers a cancel before drawing has begun, and the failures.
    if (result.outcome != SongbookOutcome::Done) {
        printer.abort();
    }
    return result;
}

SongbookResult WriteSongbookHtml(const SongbookSource& source, const QString& folder,
                                 SongbookProgress& progress) {
    SongbookResult result;
    SongRecords records;
    SongbookPlan plan;
    const BookInput input = ReadBookInput(source, progress.cancel, records, plan);
    if (progress.cancel.load()) {
        result.outcome = SongbookOutcome::Cancelled;
        return result;
    }
    if (input.read != ReadResult::Ok) {
        result.error = QStringLiteral("The lyrics database cannot be read.");
        return result;
    }
    const std::vector<BookItem> items = BookItems(plan);
    // The two extra steps are not counted in the loop; the count reaches the total only at the
    // end, when the files are in place.
    progress.total.store(static_cast<int>(items.size()) + 2);

    // Everything is made in a new folder beside the chosen one, and moved in
    // only when complete.
    const QFileInfo target(folder);
    const QString parent = target.absolutePath();
    // Made in the target's parent so that the later renames stay within one file system, as a
    // rename requires. On an early return the destructor removes the folder with its contents.
    QTemporaryDir work(parent + QStringLiteral("/.songbook-XXXXXX"));
    if (!work.isValid()) {
        result.error = work.errorString();
        return result;
    }
    // QTemporaryDir makes a folder for its owner alone. As this one may become the finished book
    // by renaming, others are given the right to read and enter it.
    QFile::setPermissions(work.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                           QFile::ExeOther);
    // Writes one file into the working folder. On failure it stores the error text in `result` and
    // returns false, and the caller then just returns `result`.
    auto write = [&](const std::string& name, const std::string& bytes) {
        const int error = WriteWholeFile(
            QFile::encodeName(work.filePath(QString::fromStdString(name))).toStdString(), bytes);
        if (error != 0) {
            result.error = QString::fromLocal8Bit(std::strerror(error));
            return false;
        }
        return true;
    };
    std::vector<std::string> names;
    // Indexed by song number, which starts at 1, hence one more flag than titles: 3 titles need
    // the flags 0 to 3, with 0 unused.
    std::vector<bool> written(source.titles->size() + 1, false);
    for (const BookItem& item : items) {
        if (progress.cancel.load()) {
            result.outcome = SongbookOutcome::Cancelled;
            return result;
        }
        // A song found in several albums is written once, under a file name made from its number.
        if (item.kind == BookItemKind::Song &&
            !written[static_cast<std::size_t>(item.songNumber)]) {
            written[static_cast<std::size_t>(item.songNumber)] = true;
            const SongPage page = BuildSongPage(records.record(item.songNumber), source.fonts,
                                                source.align, item.songNumber);
            const std::string name = SongbookSongFileName(item.songNumber);
            if (!write(name, SongHtml(page, SongHtmlPoints))) {
                return result;
            }
            names.push_back(name);
        }
        // Headings and repeated songs count as well, because the total was taken from all the
        // items.
        progress.done.fetch_add(1);
    }
    std::vector<std::string> covers;
    for (const BookSection& s : plan.sections) {
        if (s.kind != BookSectionKind::Album) {
            continue;
        }
        const std::string picture(CoverOfAlbum(s.album).picture);
        // Albums can share a picture, and its file is then written just once.
        if (std::find(covers.begin(), covers.end(), picture) != covers.end()) {
            continue;
        }
        QFile resource(QStringLiteral(":/jpeg/") + QString::fromStdString(picture) +
                       QStringLiteral(".jpg"));
        // A picture that is not among the resources is passed over, and the book is made without
        // its file.
        if (!resource.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QByteArray bytes = resource.readAll();
        const std::string name = SongbookCoverFileName(picture);
        if (!write(name, bytes.toStdString())) {
            return result;
        }
        covers.push_back(picture);
        names.push_back(name);
    }
    SongbookIndexTexts texts;
    // toStdString gives UTF-8, so the texts from the database are decoded from their code page
    // first and encoded anew.
    texts.bandName = source.bandName.toStdString();
    texts.contents = source.contentsHeading.toStdString();
    texts.noAlbum = source.noAlbumHeading.toStdString();
    texts.songTitle = [&](int n) {
        const std::size_t i = static_cast<std::size_t>(n) - 1;
        return i < source.titles->size()
                   ? decodeWith(source.fonts.caption, (*source.titles)[i]).toStdString()
                   : std::string();
    };
    texts.albumName = [&](std::string_view a) {
        return decodeWith(source.fonts.album, a).toStdString();
    };
    // Release lines are decoded with the album font's charset, as BookDrawer does on its heading
    // pages.
    texts.releaseLine = texts.albumName;
    const std::string index(kSongbookIndexName);
    if (!write(index, SongbookIndexHtml(plan, texts))) {
        return result;
    }
    // Put last in the list, so that in an existing folder the index arrives after the songs and
    // covers.
    names.push_back(index);
    // The last point at which a cancel is heeded; from here on the files move to their final
    // places.
    if (progress.cancel.load()) {
        result.outcome = SongbookOutcome::Cancelled;
        return result;
    }
    // The complete folder's files take their places: a new folder is the
    // made one renamed; into an existing folder each file is renamed, so
    // that the user's other files there stay.
    if (!target.exists()) {
        // The folder is about to take its final name, so the destructor must not try to remove it.
        // If the rename fails, removal is switched on again and the working folder goes away.
        work.setAutoRemove(false);
        if (!QDir().rename(work.path(), target.absoluteFilePath())) {
            work.setAutoRemove(true);
            result.error = QStringLiteral("The folder cannot be made.");
            return result;
        }
    } else {
        const QDir into(target.absoluteFilePath());
        for (const std::string& name : names) {
            const QString from = work.filePath(QString::fromStdString(name));
            const QString to = into.filePath(QString::fromStdString(name));
            // std::rename replaces a file of the same name on POSIX systems, which QFile::rename
            // refuses to do, so a book can be written again into its old folder.
            if (std::rename(QFile::encodeName(from).constData(),
                            QFile::encodeName(to).constData()) != 0) {
                result.error = QString::fromLocal8Bit(std::strerror(errno));
                return result;
            }
        }
    }
    progress.done.store(progress.total.load());
    // For this kind of book the count is of files: the songs, the covers and the index.
    result.pages = static_cast<int>(names.size());
    result.outcome = SongbookOutcome::Done;
    return result;
}

}  // namespace cantrix
