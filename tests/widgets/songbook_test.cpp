/*
 * Makes songbooks from a song database and reads them back to see that the files hold what the
 * writer reported. A test::Model supplies the browser and the store, SongbookSourceOf takes the
 * source from them on the test's own thread, and WriteSongbookPdf or WriteSongbookHtml then works
 * on another thread. That thread shares a SongbookProgress with the test, and its SongbookResult
 * is read only after the join. PDF books are taken apart with the Poppler command line tools, HTML
 * ones by following their links. The last tests drive the same work through SongbookDialog, up to
 * a real print job.
 */
#include "gui/export/songbook.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QProcess>
#include <QProgressDialog>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <thread>

#include "gui/export/songbookdialog.h"
#include "gui/export/songexport.h"
#include "modelfixture.h"
#include "platform/jpeg.h"
#include "platform/printing.h"

namespace cantrix {
namespace {

// Waits up to five minutes and gives back standard output alone. A tool that cannot be started
// fails the expectation but does not end the test: the caller goes on with an empty string.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(300000)) << program.toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Gives -1 when pdfinfo prints no page count, which equals no book's number of pages.
int pdfPageCount(const QString& pdf) {
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                          .match(run(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The text of every page, as pdftotext lays it out.
QStringList pdfPageTexts(const QString& pdf) {
    // With -layout a heading and its page number stay on one line, which checkPdf relies on.
    // pdftotext ends each page with a form feed, so the split yields an empty string after the
    // last page; callers may ask for at least the page count, not for exactly that many.
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
        .split(QLatin1Char('\f'));
}

// Makes the book on a thread of its own, as the dialog does.
template <class Make>
SongbookResult onThread(Make make) {
    // The worker writes through references to this frame, so the join has to come before the
    // result is returned.
    SongbookResult result;
    std::thread worker([&] { result = make(); });
    worker.join();
    return result;
}

// The book's PDF: its page count is the layout's, the contents list every
// heading and song in order with the page it is on, and each song's page
// shows its title and its number in the footer.
void checkPdf(const QString& pdf, const SongbookResult& book) {
    // A failed ASSERT leaves only this function, not the test that called it, so a caller has to
    // check for itself what it goes on to read.
    ASSERT_EQ(book.outcome, SongbookOutcome::Done) << book.error.toStdString();
    ASSERT_EQ(pdfPageCount(pdf), book.pages);
    const QStringList pages = pdfPageTexts(pdf);
    ASSERT_GE(pages.size(), book.pages);

    // Pages count from 1 and the list from 0. The contents run from page 2 up to the page of the
    // first entry: with that entry on page 4, pages 2 and 3 are read, as pages[1] and pages[2].
    // For a book without entries the end is 2 and nothing is read.
    const int contentsEnd = book.contents.empty() ? 2 : book.contents.front().page;
    QStringList contentsLines;
    for (int p = 2; p < contentsEnd; ++p) {
        contentsLines += pages[p - 1].split(QLatin1Char('\n'));
    }
    // Kept across the entries on purpose: each search starts on the line after the last match.
    // This proves the order, and two songs of the same title need two lines.
    int line = 0;
    for (const SongbookResult::Entry& e : book.contents) {
        const QString want = e.text.simplified();
        bool found = false;
        // The step to the next line is also taken after a match, before the loop sees that it is
        // done.
        for (; line < contentsLines.size() && !found; ++line) {
            const QString l = contentsLines[line].simplified();
            // Only the first 20 characters are compared, so a long title may be cut or wrapped.
            // The space before the number keeps page 4 from matching a line that ends in 14.
            found = l.startsWith(want.left(20)) &&
                    l.endsWith(QLatin1Char(' ') + QString::number(e.page));
        }
        ASSERT_TRUE(found) << "contents line for " << want.toStdString() << " page " << e.page;
        const QString& page = pages[e.page - 1];
        EXPECT_TRUE(page.simplified().contains(want.left(20)))
            << want.toStdString() << " on page " << e.page;
        // Trimming drops the blank lines at the foot of the page, so that the last line left is
        // the footer.
        const QStringList lines = page.trimmed().split(QLatin1Char('\n'));
        EXPECT_EQ(lines.last().trimmed(), QString::number(e.page)) << "footer of " << e.page;
    }
}

// The mean difference per channel of `picture` from `cover` drawn in its size.
double difference(const QImage& picture, const QImage& cover) {
    // Both pictures get the same size and pixel format first, so they can be compared pixel by
    // pixel. The result runs from 0 for equal pictures to 255: if red is off by 30 everywhere and
    // the other channels agree, it is 30 / 3 = 10.
    const QImage a = picture.convertToFormat(QImage::Format_RGB32);
    const QImage b = cover.scaled(a.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * a.width() * a.height());
}

TEST(Songbook, PdfOfOneAlbumAndOfTheWholeDatabaseWithCovers) {
    test::Model m;
    // Puts the list in album order, where row 0 is the first album's heading and its songs follow.
    m.browser.RadioGroup1Click(false);
    m.browser.setSelectedRow(1);  // a song of the first album
    QTemporaryDir dir;
    SongbookProgress progress;

    const QString album = dir.filePath(QStringLiteral("album.pdf"));
    const SongbookSource one = SongbookSourceOf(m.browser, m.store, SongbookScope::SelectedAlbum);
    const SongbookResult albumBook =
        onThread([&] { return WriteSongbookPdf(one, album, progress); });
    checkPdf(album, albumBook);
    ASSERT_FALSE(albumBook.contents.empty());
    const std::string header = m.browser.entryText(0);
    // The list shows the album's name behind a prefix, the book shows the name alone.
    EXPECT_EQ(albumBook.contents.front().text.toStdString(), header.substr(kAlbumPrefix.size()));
    // The first album starts at row 0, so the row after its last is also its number of rows,
    // heading included: a heading and five songs end at 6 and make six entries.
    EXPECT_EQ(albumBook.contents.size(),
              static_cast<std::size_t>(AlbumGroupOfRow(m.browser.entries(), 1).end));

    const QString whole = dir.filePath(QStringLiteral("whole.pdf"));
    SongbookProgress wholeProgress;
    const SongbookSource all = SongbookSourceOf(m.browser, m.store, SongbookScope::AllAlbums);
    const SongbookResult book =
        onThread([&] { return WriteSongbookPdf(all, whole, wholeProgress); });
    checkPdf(whole, book);
    EXPECT_EQ(wholeProgress.done.load(), wholeProgress.total.load());
    // Every song of the database is in it; the title and author are set.
    std::size_t songs = 0;
    for (const auto& e : book.contents) {
        songs += e.text.isEmpty() ? 0 : 1;
    }
    // Album headings have a text too and are counted with the songs, so the count may be larger
    // than the title index.
    EXPECT_GE(songs, m.browser.TitleIndex().size());
    const QString info = run(QStringLiteral("pdfinfo"), {whole});
    EXPECT_TRUE(info.contains(QStringLiteral("Title:           The Cantrix")))
        << info.toStdString();
    const QString meta = run(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), whole});
    EXPECT_TRUE(meta.contains(QStringLiteral("<dc:creator><rdf:Seq><rdf:li>The Cantrix")));
    // Every font embedded: the "emb" column of pdffonts says yes.
    const QStringList fonts = run(QStringLiteral("pdffonts"), {whole}).split(QLatin1Char('\n'));
    // Two lines, the column names and a rule, stand above the first font. The table therefore
    // needs three lines, and the loop starts at index 2.
    ASSERT_GE(fonts.size(), 3);
    const qsizetype emb = fonts[0].indexOf(QStringLiteral("emb"));
    for (int i = 2; i < fonts.size(); ++i) {
        if (!fonts[i].trimmed().isEmpty()) {
            EXPECT_EQ(fonts[i].mid(emb, 3), QStringLiteral("yes")) << fonts[i].toStdString();
        }
    }

    // A known cover is drawn on its album's heading page: the rendering
    // there is the cover, and not another one.
    ASSERT_FALSE(book.covers.empty());
    const SongbookResult::Picture& cover = book.covers.front();
    // The cover has to differ from the picture it is set against below, or the drawing would be
    // equally near to both.
    ASSERT_NE(cover.name, QStringLiteral("NOTAVAIL"));
    const QString png = dir.filePath(QStringLiteral("heading"));
    // Only the cover's page is rendered. With -singlefile the tool adds no page number to the
    // name, so the output is exactly heading.png.
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"),
         QString::number(cover.page), QStringLiteral("-l"), QString::number(cover.page),
         QStringLiteral("-singlefile"), QStringLiteral("-png"), whole, png});
    const QImage page(png + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    // The place is given in fractions of the page, so it fits any resolution. One pixel is taken
    // off each side to keep blended edges out: on a page 600 pixels wide, x 0.1 and width 0.5 give
    // a left edge of 61 and a width of 298, inside the drawn 60 to 359.
    const QRect at(qRound(cover.where.x() * page.width()) + 1,
                   qRound(cover.where.y() * page.height()) + 1,
                   qRound(cover.where.width() * page.width()) - 2,
                   qRound(cover.where.height() * page.height()) - 2);
    const QImage drawn = page.copy(at);
    QImage expected;
    QImage other;
    ASSERT_TRUE(LoadJpegResource(cover.name, expected));
    ASSERT_TRUE(LoadJpegResource(QStringLiteral("NOTAVAIL"), other));
    const double same = difference(drawn, expected);
    // Scaling and rendering change the pixels a little, so no exact match is asked for. The second
    // check is relative: if the right cover differs by 8, the other must differ by more than 16.
    EXPECT_LT(same, 20.0);
    EXPECT_GT(difference(drawn, other), same * 2);
}

TEST(Songbook, CyrillicLyricsComeBackAsText) {
    // "Песня" and "Привет, мир" in Windows-1251.
    const std::string title = "\xcf\xe5\xf1\xed\xff";
    const std::string lyric = "\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0";
    test::Model m("-\r\n" + title + "\r\nby \xc0\r\nAlbum: NONE\r\n" + lyric + "\r\n-\r\n");
    PageFonts fonts = m.store.pageFonts();
    // The database holds bytes, and the fonts' charset decides how they are read as letters. All
    // four fonts are set and stored before the source is taken.
    for (WinFont* f : {&fonts.caption, &fonts.authors, &fonts.album, &fonts.text}) {
        f->charset = 204;
    }
    m.store.setPageFonts(fonts);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("book.pdf"));
    SongbookProgress progress;
    const SongbookSource source = SongbookSourceOf(m.browser, m.store, SongbookScope::ListOrder);
    const SongbookResult book = onThread([&] { return WriteSongbookPdf(source, pdf, progress); });
    checkPdf(pdf, book);
    // Text is found here only if the PDF maps its glyphs back to Unicode; letters that merely look
    // right on the page would not do.
    const QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Привет, мир"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Песня")));
}

TEST(Songbook, CancelledHalfWayLeavesNoFileAndKeepsTheOldOne) {
    test::Model m;
    m.browser.RadioGroup1Click(false);
    const SongbookSource source = SongbookSourceOf(m.browser, m.store, SongbookScope::AllAlbums);
    // Four cases: a PDF file and an HTML folder, each with and without an older book in its place.
    for (const bool oldFile : {false, true}) {
        for (const bool html : {false, true}) {
            QTemporaryDir dir;
            const QString target =
                dir.filePath(html ? QStringLiteral("book") : QStringLiteral("book.pdf"));
            if (oldFile) {
                if (html) {
                    QDir().mkpath(target);
                    QFile f(target + QStringLiteral("/index.html"));
                    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                    f.write("old");
                } else {
                    QFile f(target);
                    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                    f.write("old");
                }
            }
            SongbookProgress progress;
            SongbookResult result;
            std::thread worker([&] {
                result = html ? WriteSongbookHtml(source, target, progress)
                              : WriteSongbookPdf(source, target, progress);
            });
            // Cancel once half the work is done.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
            // Until the writer has set its total both counters may be 0, and 0 * 2 < 0 is false;
            // the second condition keeps the loop from ending then. With a total of 40 the cancel
            // comes once 20 are done. The deadline ends the wait if the work never gets that far.
            while (progress.done.load() * 2 < progress.total.load() || progress.total.load() < 10) {
                ASSERT_LT(std::chrono::steady_clock::now(), deadline);
                std::this_thread::yield();
            }
            progress.cancel.store(true);
            // Setting the flag only asks the writer to stop; the result and the folder are settled
            // once it has returned.
            worker.join();
            EXPECT_EQ(result.outcome, SongbookOutcome::Cancelled) << html << oldFile;
            // Hidden entries are listed as well, so a temporary file or folder left beside the
            // target shows up.
            const QStringList left =
                QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            if (oldFile) {
                EXPECT_EQ(left, QStringList{QFileInfo(target).fileName()});
                const QString kept = html ? target + QStringLiteral("/index.html") : target;
                QFile f(kept);
                ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                EXPECT_EQ(f.readAll(), QByteArray("old"));
                if (html) {
                    // No page of the cancelled book may have been put next to the old index.
                    EXPECT_EQ(QDir(target).entryList(QDir::Files).size(), 1);
                }
            } else {
                EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
            }
        }
    }
}

TEST(Songbook, HtmlFolderLinksResolveAndSongsAreTheirSavedForm) {
    test::Model m;
    m.browser.RadioGroup1Click(false);
    QTemporaryDir dir;
    // Into an existing folder of the user's: the user's file stays.
    const QString folder = dir.filePath(QStringLiteral("book"));
    QDir().mkpath(folder);
    {
        QFile mine(folder + QStringLiteral("/mine.txt"));
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
        mine.write("mine");
    }
    SongbookProgress progress;
    const SongbookSource source = SongbookSourceOf(m.browser, m.store, SongbookScope::AllAlbums);
    const SongbookResult book =
        onThread([&] { return WriteSongbookHtml(source, folder, progress); });
    ASSERT_EQ(book.outcome, SongbookOutcome::Done) << book.error.toStdString();
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/mine.txt")));

    QFile index(folder + QStringLiteral("/index.html"));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(index.readAll());
    QStringList links;
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("(?:href|src)=\"([^\"]+)\"")).globalMatch(html);
    while (it.hasNext()) {
        links << it.next().captured(1);
    }
    // Strictly more links than songs, as the index is expected to refer to something besides the
    // songs.
    ASSERT_GT(links.size(), static_cast<int>(m.browser.TitleIndex().size()));
    for (const QString& link : links) {
        // Links have to be relative, or the book would break when its folder is moved. Each must
        // name a file as it stands, so one with a fragment behind the name would fail too.
        EXPECT_FALSE(QDir::isAbsolutePath(link)) << link.toStdString();
        EXPECT_TRUE(QFileInfo(QDir(folder).filePath(link)).isFile()) << link.toStdString();
    }

    // Each song's file is what Save Song As writes in HTML for that song.
    SongExport save(m.browser, m.store, m.messages, &m.owner);
    const std::string saved =
        QFile::encodeName(dir.filePath(QStringLiteral("saved.htm"))).toStdString();
    for (int n = 1; n <= static_cast<int>(m.browser.TitleIndex().size()); ++n) {
        // Songs count from 1. The export writes the song the browser is showing, so it has to be
        // shown first; the saved file is overwritten in each round.
        m.browser.ShowSong(kTextsFileName, n);
        save.WriteSongHtml(saved);
        QFile a(QString::fromStdString(saved));
        QFile b(QDir(folder).filePath(QString::fromStdString(SongbookSongFileName(n))));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly));
        ASSERT_TRUE(b.open(QIODevice::ReadOnly)) << n;
        EXPECT_EQ(a.readAll(), b.readAll()) << n;
    }
}

TEST(SongbookDialog, AlbumChoiceOnlyOnAnAlbumRowAndEscapeCloses) {
    test::Model m;
    SongbookDialog dialog(m.browser, m.store, m.messages, &m.owner);
    // In name order no album is selected.
    m.browser.setSelectedRow(0);
    dialog.openFor(true);
    EXPECT_FALSE(dialog.albumChoice()->isEnabled());
    EXPECT_TRUE(dialog.allAlbumsChoice()->isChecked());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    // On an album's row in album order it is offered, and chosen first from
    // the list's pop-up menu.
    m.browser.RadioGroup1Click(false);
    m.browser.setSelectedRow(2);
    dialog.openFor(true);
    EXPECT_TRUE(dialog.albumChoice()->isEnabled());
    EXPECT_TRUE(dialog.albumChoice()->isChecked());
    dialog.reject();
}

TEST(SongbookDialog, EscapeOnTheProgressWindowCancelsTheBook) {
    test::Model m;
    m.browser.RadioGroup1Click(false);
    SongbookDialog dialog(m.browser, m.store, m.messages, &m.owner);
    // Connected before the work starts, so that no signal is missed.
    QSignalSpy finished(&dialog, &SongbookDialog::finished);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("book.pdf"));
    dialog.saveTo(pdf);
    // The progress window belongs to the owner window, not to the dialog, and is found by its
    // object name. Its forceShow slot is protected in QProgressDialog, so it is invoked by name.
    auto* window = m.owner.findChild<QProgressDialog*>(QStringLiteral("SongbookProgress"));
    ASSERT_NE(window, nullptr);
    // As it shows once the book takes longer than half a second.
    QMetaObject::invokeMethod(window, "forceShow");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }, 5000));
    QTest::keyClick(window, Qt::Key_Escape);
    // The wait runs the event loop, which the dialog needs to take the key press and report its
    // end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 1; }, 60000)) << finished.size();
    EXPECT_EQ(dialog.lastResult().outcome, SongbookOutcome::Cancelled);
    EXPECT_TRUE(QDir(dir.path())
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
}

// Run by tests/e2e/run_songbook_print.py, which starts the print service with
// a PDF printer and names it in CANTRIX_SONGBOOK_PRINTER, then reads the
// job's PDF back.
TEST(SongbookPrint, OneJobOnTheNamedPrinter) {
    const QString printer = qEnvironmentVariable("CANTRIX_SONGBOOK_PRINTER");
    // Without the variable the test is skipped, so an ordinary run needs no print service.
    if (printer.isEmpty()) {
        GTEST_SKIP() << "needs a CUPS printer: run_songbook_print.py runs it";
    }
    test::Model m;
    m.browser.RadioGroup1Click(false);
    m.browser.setSelectedRow(0);
    SongbookDialog dialog(m.browser, m.store, m.messages, &m.owner);
    dialog.openFor(true);
    bool finished = false;
    QObject::connect(&dialog, &SongbookDialog::finished, [&] { finished = true; });
    std::unique_ptr<PagePrinter> on = NamedPagePrinter(PrintJobTitle(), printer);
    ASSERT_NE(on, nullptr);
    // The printer's ownership passes to the dialog, and nothing may be read through this pointer
    // afterwards.
    dialog.printOn(std::move(on));
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 120000));
    ASSERT_EQ(dialog.lastResult().outcome, SongbookOutcome::Done);
    // Page count and entries go to standard output, to be compared with the printed PDF. The flush
    // is there because output to a pipe is buffered.
    std::printf("songbook-pages %d\n", dialog.lastResult().pages);
    for (const SongbookResult::Entry& e : dialog.lastResult().contents) {
        std::printf("songbook-entry %s\n", qPrintable(e.text));
    }
    std::fflush(stdout);
}

}  // namespace
}  // namespace cantrix
