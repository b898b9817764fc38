// Times the songbook as a PDF against printing the same song pages to a PDF
// with QPrinter directly, and measures how a very large book keeps the GUI
// thread free.
//
//   QT_QPA_PLATFORM=offscreen songbook_bench <Texts.lrb> [<large Texts.lrb>]
//
// With SONGBOOK_BENCH_KEEP naming a file, the last book of the first file is
// copied there to be looked at.
//
// For the first file, with program and floor runs alternating and the best
// of several runs of each kept:
//   songbook PDF   every album in album order with the songs of none last:
//                  the title page, the contents, the album heading pages
//                  with their covers and every song page, written to a PDF;
//   floor          the same song pages laid out once each and printed with
//                  QPrinter to a PDF file, nothing else.
// The figure is the ratio of the two (the goal: at most 1.5).
//
// For the large file, the book is made through the songbook dialog as the
// user makes it, and cancelled a few seconds after its progress first
// moves: the time until the progress shows, the time from Cancel until the
// work has stopped, whether a file was left, and the longest the GUI thread
// went without handling events (the goal: under 50 ms). Then once more,
// cancelled as soon as the progress shows, while the database is still
// being read.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextOption>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "core/export/songbook.h"
#include "core/library/albumgrouptable.h"
#include "gui/app/settingsstore.h"
#include "gui/export/songbook.h"
#include "gui/export/songbookdialog.h"
#include "gui/library/songbrowser.h"
#include "gui/widgets/pagedocument.h"
#include "platform/qtfont.h"
#include "platform/stallprobe.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace cantrix;
constexpr int kRuns = 5;

double ms(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

// The floor: each song's page laid out once on the printable area and
// printed with QPrinter into one PDF.
double printSongsDirectly(const SongbookSource& source, const QString& path) {
    const auto start = Clock::now();
    SongRecords records;
    LineReader in = OpenTextsFile(source.textsPath);
    records.read(in);
    const SongbookPlan plan = MakeSongbookPlan(source);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    QPainter painter(&printer);
    const qreal scale = printer.logicalDpiY() / 96.0;
    const QRectF area = printer.pageLayout().paintRectPixels(printer.logicalDpiY());
    const QSizeF page(area.width() / scale, area.height() / scale);
    painter.scale(scale, scale);
    bool first = true;
    for (const BookItem& item : BookItems(plan)) {
        if (item.kind != BookItemKind::Song) {
            continue;
        }
        QTextDocument doc;
        doc.setDefaultFont(ToQFont(WinFont{}));
        doc.setDocumentMargin(0);
        QTextOption option = doc.defaultTextOption();
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        doc.setDefaultTextOption(option);
        doc.setPageSize(page);
        FillPageDocument(doc,
                         BuildSongPage(records.record(item.songNumber), source.fonts, source.align,
                                       item.songNumber),
                         source.palette);
        for (int p = 0; p < doc.pageCount(); ++p) {
            if (!first) {
                printer.newPage();
            }
            first = false;
            painter.save();
            const QRectF clip(0, p * page.height(), page.width(), page.height());
            painter.translate(0, -p * page.height());
            painter.setClipRect(clip);
            doc.drawContents(&painter, clip);
            painter.restore();
        }
    }
    painter.end();
    return ms(start);
}

double songbookPdf(const SongbookSource& source, const QString& path) {
    const auto start = Clock::now();
    SongbookProgress progress;
    const SongbookResult r = WriteSongbookPdf(source, path, progress);
    if (r.outcome != SongbookOutcome::Done) {
        std::fprintf(stderr, "songbook failed: %s\n", qPrintable(r.error));
    }
    return ms(start);
}

void benchBundled(const QString& texts) {
    QTemporaryDir dir;
    QFile::copy(texts, dir.filePath(QStringLiteral("Texts.lrb")));
    SettingsStore store;
    SongBrowser browser(QFile::encodeName(dir.path()).toStdString() + "/", store);
    browser.LoadTitleIndex(kTextsFileName, true);
    const SongbookSource source = SongbookSourceOf(browser, store, SongbookScope::AllAlbums);
    double best = 1e300;
    double floor = 1e300;
    for (int run = 0; run < kRuns; ++run) {
        best = std::min(best, songbookPdf(source, dir.filePath(QStringLiteral("book.pdf"))));
        floor =
            std::min(floor, printSongsDirectly(source, dir.filePath(QStringLiteral("floor.pdf"))));
    }
    const QString keep = qEnvironmentVariable("SONGBOOK_BENCH_KEEP");
    if (!keep.isEmpty()) {
        QFile::remove(keep);
        QFile::copy(dir.filePath(QStringLiteral("book.pdf")), keep);
    }
    std::printf(
        "songbook PDF of %zu songs: %.0f ms, floor (QPrinter, song pages only) %.0f ms, "
        "ratio %.2f\n",
        browser.TitleIndex().size(), best, floor, best / floor);
}

// `early`: Cancel as soon as the progress window shows, else a few seconds
// after its progress first moves.
void benchLarge(const QString& texts, bool early) {
    QTemporaryDir dir;
    QFile::link(QFileInfo(texts).absoluteFilePath(), dir.filePath(QStringLiteral("Texts.lrb")));
    SettingsStore store;
    SongBrowser browser(QFile::encodeName(dir.path()).toStdString() + "/", store);
    browser.LoadTitleIndex(kTextsFileName, true);
    QStringList messages;
    QWidget owner;
    owner.show();
    SongbookDialog dialog(browser, store, messages, &owner);
    StallProbe probe(2);
    const QString pdf = dir.filePath(QStringLiteral("large.pdf"));
    bool finished = false;
    QObject::connect(&dialog, &SongbookDialog::finished, [&] { finished = true; });

    probe.start();
    const auto start = Clock::now();
    dialog.saveTo(pdf);
    double shownAt = -1;
    Clock::time_point cancelAt{};
    double moving = -1;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* window = owner.findChild<QProgressDialog*>(QStringLiteral("SongbookProgress"));
        if (window == nullptr) {
            return;
        }
        if (shownAt < 0 && window->isVisible()) {
            shownAt = ms(start);
        }
        if (moving < 0 && window->value() > 0) {
            moving = ms(start);
        }
        const bool due = early ? shownAt >= 0 : moving >= 0 && ms(start) > moving + 3000;
        if (due && cancelAt == Clock::time_point{}) {
            cancelAt = Clock::now();
            // As the user does: the window's Cancel button.
            if (auto* button = window->findChild<QPushButton*>()) {
                button->click();
            }
        }
    });
    watch.start();
    const auto deadline = Clock::now() + std::chrono::minutes(30);
    while (!finished && Clock::now() < deadline) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    probe.stop();
    std::printf(
        "large book of %zu songs, cancelled %s: progress shown after %.0f ms, moving after "
        "%.0f ms; Cancel to stopped %.0f ms; file left: %s; longest GUI stall %.1f ms "
        "(goal < 50)\n",
        browser.TitleIndex().size(), early ? "while reading" : "while drawing", shownAt, moving,
        cancelAt == Clock::time_point{} ? -1.0 : ms(cancelAt), QFile::exists(pdf) ? "yes" : "no",
        probe.largestGapMs());
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: songbook_bench <Texts.lrb> [<large Texts.lrb>]\n");
        return 2;
    }
    benchBundled(QString::fromLocal8Bit(argv[1]));
    if (argc > 2) {
        benchLarge(QString::fromLocal8Bit(argv[2]), false);
        benchLarge(QString::fromLocal8Bit(argv[2]), true);
    }
    return 0;
}
