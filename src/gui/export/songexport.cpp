/*
 * Turns the page that the song browser shows into files, clipboard data and print jobs. Saving
 * takes the form from the file name, then makes and writes the bytes off the GUI thread. Copying
 * builds RTF and plain text from one range of page offsets. Both of these range walks count alike:
 * a line's bytes begin at lineStart(i), and its break takes two more offsets, the CR first. The
 * HTML and printing paths work on a copy of the page, so a page change during the job cannot reach
 * them.
 */
#include "gui/export/songexport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextDocument>
#include <algorithm>

#include "core/export/maker.h"
#include "core/export/songfile.h"
#include "core/io/filewriter.h"
#include "gui/app/settingsstore.h"
#include "gui/export/songbook.h"
#include "gui/lang/messages.h"
#include "gui/library/songbrowser.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/offthread.h"
#include "gui/widgets/pagedocument.h"
#include "gui/widgets/savedialog.h"
#include "platform/codepage.h"
#include "platform/printing.h"
#include "platform/qtfont.h"

namespace cantrix {

namespace {

// A font as an RTF reader must see it: the character set of the code page
// the page shows it in.
WinFont resolvedForRtf(WinFont font) {
    // The way through the code page gives character sets that share one code page the same value,
    // so rtfOfRange can join neighbouring runs that differ in nothing else.
    font.charset = CharsetOfCodePage(CodePage::forCharset(font.charset).number());
    return font;
}

}  // namespace

QString PrintJobTitle() {
    return QStringLiteral("The Cantrix from ") +
           QString::fromLatin1(kMakerName.data(), kMakerName.size()) + QStringLiteral(" (") +
           QString::fromLatin1(kMakerWebSite.data(), static_cast<qsizetype>(kMakerWebSite.size())) +
           QLatin1Char(')');
}

// The browser, the store and the message list are kept by reference and must outlive this object.
// It has no QObject parent, so whoever creates it must also delete it.
SongExport::SongExport(SongBrowser& browser, const SettingsStore& store,
                       const QStringList& messageTexts, QWidget* dialogParent)
    : QObject(nullptr),
      browser_(browser),
      store_(store),
      messageTexts_(messageTexts),
      dialogParent_(dialogParent) {}

const SongPage& SongExport::page() const {
    return browser_.page();
}

void SongExport::SaveSongAs() {
    // The title line names the file.
    const std::string title = page().lineCount() > 0 ? page().line(0) : std::string();
    // The title is held as bytes, so it needs the code page of the caption font's character set to
    // become readable. A page without lines offers an empty name.
    const QString initial =
        CodePage::forCharset(store_.settings().CaptionFont.charset).decode(title);

    const QString chosen = AskSaveFileName(
        dialogParent_, {QStringLiteral("Save Song As..."), initial,
                        QStringLiteral("Text File (*.TXT *.txt);;Rich Text Format (*.RTF *.rtf);;"
                                       "HTML Document (*.HTM *.htm)"),
                        QString()});
    if (chosen.isEmpty()) {
        return;
    }
    const std::string name = WithDefaultExtension(QFile::encodeName(chosen).toStdString());
    // The question below is about the name with its extension, since that is the file that would
    // be replaced, not necessarily the name that was typed.
    const QString shown = QFile::decodeName(QByteArray::fromStdString(name));
    if (QFile::exists(shown) &&
        !AskYesNoCancel(dialogParent_, Messages(messageTexts_).overwriteQuestion(shown))) {
        return;
    }
    switch (FormOfFileName(name)) {
        case SongFileForm::Rtf: {
            // The document is complete before the other thread starts, so the job has no need of
            // the browser's page.
            const RtfDocument rtf = rtfOfRange(0, page().textLength());
            writeFile(name, [&rtf] { return WriteRtf(rtf); });
            break;
        }
        case SongFileForm::Html:
            WriteSongHtml(name);
            break;
        case SongFileForm::Text: {
            const std::vector<std::string>& lines = page().lines();
            writeFile(name, [&lines] { return PlainTextOfLines(lines); });
            break;
        }
    }
}

void SongExport::WriteSongHtml(const std::string& fileName) {
    // The page as it is now: the browser keeps it while the file is written.
    const SongPage shown = page();
    // This comes before the write, so the selection is gone even when writing fails.
    browser_.selectOnPage(0, 0);
    writeFile(fileName, [&shown] { return SongHtml(shown, SongHtmlPoints); });
}

// makeBytes runs on the other thread together with the write, so it must not touch widgets.
bool SongExport::writeFile(const std::string& fileName,
                           const std::function<std::string()>& makeBytes) {
    // A long page takes a while to put into its form, and the disk may keep
    // the write waiting: the window goes on painting meanwhile.
    int error = 0;
    // The job holds references to locals and its result is read right below, so the call must not
    // return before the job has ended.
    RunOffGuiThread([&] { error = WriteWholeFile(fileName, makeBytes()); }, BusyBox::AfterAMoment,
                    dialogParent_);
    if (error != 0) {
        ShowReadError(dialogParent_, error);
        return false;
    }
    RememberSavedFile(QFile::decodeName(QByteArray::fromStdString(fileName)));
    return true;
}

// Cuts each line to the range and splits it into runs of one font. With "Ab" at offset 0 and "Cde"
// at 4, the range [1, 5) gives a paragraph "b" with its break, as the CR at 2 is inside, and a
// paragraph "C" without one, as the CR at 7 is not.
RtfDocument SongExport::rtfOfRange(int from, int to) const {
    const SongPage& p = page();
    RtfDocument doc;
    doc.ansiCodePage = CodePage::ansi().number();
    for (int i = 0; i < p.lineCount(); ++i) {
        const std::string& line = p.line(i);
        const int start = p.lineStart(i);
        const int end = start + static_cast<int>(line.size()) + 2;
        if (end <= from || start >= to) {
            continue;
        }
        const int a = std::max(from, start) - start;
        const int b = std::min(to, start + static_cast<int>(line.size())) - start;
        // The break belongs to the range when its CR does.
        const int lineEnd = start + static_cast<int>(line.size());
        const bool takesBreak = from <= lineEnd && lineEnd < to;
        // A range that starts on an LF meets the line but takes nothing from it: for "Ab" at 0 and
        // from = 3, a is 3, b is 2 and the CR at 2 is already passed. An empty line whose CR is in
        // the range goes on and becomes a paragraph without runs.
        if (a >= b && !takesBreak) {
            continue;
        }
        RtfParagraph paragraph;
        paragraph.align = p.align();
        const WinFont* last = nullptr;  // the page's font of the last run
        for (int off = a; off < b; ++off) {
            const WinFont& font = p.fontAt(start + off);
            // Comparing addresses saves resolving the font for every byte. Only a new address
            // leads to the comparison by value, which decides whether a new run is needed.
            if (last != &font) {
                const WinFont resolved = resolvedForRtf(font);
                // The first byte always gets here because last is still null, so there is a run
                // before back() is used below.
                if (paragraph.runs.empty() || !(paragraph.runs.back().font == resolved)) {
                    paragraph.runs.push_back({std::string(), resolved});
                }
                last = &font;
            }
            paragraph.runs.back().text += line[static_cast<std::size_t>(off)];
        }
        paragraph.endsWithBreak = takesBreak;
        if (takesBreak) {
            // The break's font is read at the offset of the CR, one past the last byte of the
            // line, so fontAt must accept that offset too.
            paragraph.breakFont = resolvedForRtf(p.fontAt(lineEnd));
        }
        doc.paragraphs.push_back(std::move(paragraph));
    }
    return doc;
}

QString SongExport::plainTextOfRange(int from, int to) const {
    const SongPage& p = page();
    QString text;
    for (int i = 0; i < p.lineCount(); ++i) {
        const std::string& line = p.line(i);
        const int start = p.lineStart(i);
        const int len = static_cast<int>(line.size());
        if (start + len + 2 <= from || start >= to) {
            continue;
        }
        // Each stretch of one font in the code page of its character set.
        const int a = std::max(from, start);
        // Here a and b are page offsets, not offsets in the line as in rtfOfRange. When only the
        // break is in the range, b is not above a and the loop does nothing.
        const int b = std::min(to, start + len);
        for (int pos = a; pos < b;) {
            const WinFont& font = p.fontAt(pos);
            int end = pos + 1;
            while (end < b && &p.fontAt(end) == &font) {
                ++end;
            }
            // A stretch is decoded in one call, so a character of two bytes within it stays whole.
            text += CodePage::forCharset(font.charset)
                        .decode(std::string_view(line).substr(static_cast<std::size_t>(pos - start),
                                                              static_cast<std::size_t>(end - pos)));
            pos = end;
        }
        // The break counts when the range takes its CR.
        if (from <= start + len && start + len < to) {
            text += QLatin1Char('\n');
        }
    }
    return text;
}

// The caller owns the result; the copy commands hand it to the clipboard, which takes it over.
QMimeData* SongExport::mimeDataOfRange(int from, int to) const {
    auto* data = new QMimeData;
    const std::string rtf = WriteRtf(rtfOfRange(from, to));
    const QByteArray bytes = QByteArray::fromStdString(rtf);
    for (const char* type : {"text/rtf", "text/richtext", "application/rtf"}) {
        data->setData(QString::fromLatin1(type), bytes);
    }
    data->setText(plainTextOfRange(from, to));
    return data;
}

void SongExport::Copy1Click() {
    const PageSelection sel = browser_.pageSelection();
    if (sel.length <= 0) {
        return;
    }
    QApplication::clipboard()->setMimeData(mimeDataOfRange(sel.start, sel.start + sel.length));
}

void SongExport::CopyAllSongTextToBuffer1Click() {
    // The copied data comes from the explicit range, not from this selection. A selection the user
    // had before is not restored.
    browser_.selectOnPage(0, page().textLength());
    QApplication::clipboard()->setMimeData(mimeDataOfRange(0, page().textLength()));
    browser_.selectOnPage(0, 0);
}

void SongExport::PopupMenu1Popup(QAction* Copy1) {
    Copy1->setEnabled(browser_.pageSelection().length > 0);
}

// Uses only its arguments and no member, so it can run on the thread that is to own the new
// document.
std::unique_ptr<QTextDocument> SongExport::printDocument(const SongPage& page,
                                                         const QPalette& palette) {
    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(ToQFont(page.baseFont()));
    doc->setDocumentMargin(2);
    FillPageDocument(*doc, page, palette);
    return doc;
}

void SongExport::printPage() {
    const std::shared_ptr<QPrinter> printer = AskForPrinter(PrintJobTitle(), dialogParent_);
    if (!printer) {
        return;
    }
    // A long page is laid out over many sheets: off the GUI thread, on a
    // document of that thread's own.
    const SongPage shown = page();
    // The application's palette is read here, on the GUI thread, and the job works with this copy.
    const QPalette palette = QGuiApplication::palette();
    RunOffGuiThread([&] { PrintDocument(*printDocument(shown, palette), *printer); },
                    BusyBox::AfterAMoment, dialogParent_);
}

}  // namespace cantrix
