#include "gui/export/songexport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QMimeData>

#include "core/export/maker.h"
#include "core/export/songfile.h"
#include "core/io/filewriter.h"
#include "gui/lang/messages.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/pageview.h"
#include "platform/codepage.h"
#include "platform/printing.h"
#include "platform/qtfont.h"

namespace cantrix {

namespace {

// The page's line starts in page positions, where a break counts two.
std::vector<int> lineStarts(const PageView& page) {
    std::vector<int> starts;
    starts.reserve(static_cast<std::size_t>(page.lineCount()));
    int pos = 0;
    for (int i = 0; i < page.lineCount(); ++i) {
        starts.push_back(pos);
        pos += static_cast<int>(page.line(i).size()) + 2;
    }
    return starts;
}

// A font as an RTF reader must see it: the character set of the code page
// the page shows it in.
WinFont resolvedForRtf(WinFont font) {
    font.charset = CharsetOfCodePage(CodePage::forCharset(font.charset).number());
    return font;
}

PartStyle partStyleAt(const PageView& page, long long pos) {
    const WinFont f = page.attributesAt(static_cast<int>(std::max(0LL, pos)));
    PartStyle s;
    s.color = f.color;
    s.face = f.name;
    // A cell height gives no size of its own: take the points it is drawn in.
    s.points = f.height > 0 ? DrawnPoints(f) : f.size();
    s.bold = f.bold;
    s.italic = f.italic;
    s.underline = f.underline;
    s.strikeOut = f.strikeOut;
    return s;
}

}  // namespace

QString PrintJobTitle() {
    return QStringLiteral("The Cantrix from ") +
           QString::fromLatin1(kMakerName.data(), kMakerName.size()) + QStringLiteral(" (") +
           QString::fromLatin1(kMakerWebSite.data(), static_cast<qsizetype>(kMakerWebSite.size())) +
           QLatin1Char(')');
}

SongExport::SongExport(PageView* page, const AppSettings& settings, const QStringList& messageTexts,
                       QWidget* dialogParent)
    : QObject(nullptr),
      RichEdit1(page),
      settings_(settings),
      messageTexts_(messageTexts),
      dialogParent_(dialogParent) {}

void SongExport::SaveSongAs() {
    // The title line names the file; lines are paragraphs only while word
    // wrap is off.
    const bool wrap = RichEdit1->wordWrap();
    RichEdit1->hideView();
    RichEdit1->setWordWrap(false);
    const std::string title = RichEdit1->lineCount() > 0 ? RichEdit1->line(0) : std::string();
    RichEdit1->setWordWrap(wrap);
    RichEdit1->showView();
    const QString initial = CodePage::forCharset(settings_.CaptionFont.charset).decode(title);

    const QString chosen = QFileDialog::getSaveFileName(
        dialogParent_, QStringLiteral("Save Song As..."), initial,
        QStringLiteral("Text File (*.TXT *.txt);;Rich Text Format (*.RTF *.rtf);;"
                       "HTML Document (*.HTM *.htm)"),
        nullptr, QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty()) {
        return;
    }
    const std::string name = WithDefaultExtension(QFile::encodeName(chosen).toStdString());
    const QString shown = QFile::decodeName(QByteArray::fromStdString(name));
    if (QFile::exists(shown) &&
        !AskYesNoCancel(dialogParent_, Messages(messageTexts_).overwriteQuestion(shown))) {
        return;
    }
    switch (FormOfFileName(name)) {
        case SongFileForm::Rtf: {
            const bool w = RichEdit1->wordWrap();
            RichEdit1->setWordWrap(false);
            const std::string rtf = WriteRtf(rtfOfRange(0, RichEdit1->textLength()));
            RichEdit1->setWordWrap(w);
            writeFile(name, rtf);
            break;
        }
        case SongFileForm::Html:
            WriteSongHtml(name);
            break;
        case SongFileForm::Text: {
            std::vector<std::string> lines;
            for (int i = 0; i < RichEdit1->lineCount(); ++i) {
                lines.push_back(RichEdit1->line(i));
            }
            writeFile(name, PlainTextOfLines(lines));
            break;
        }
    }
}

void SongExport::WriteSongHtml(const std::string& fileName) {
    const bool wrap = RichEdit1->wordWrap();
    RichEdit1->hideView();
    RichEdit1->setWordWrap(false);
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(RichEdit1->lineCount()));
    for (int i = 0; i < RichEdit1->lineCount(); ++i) {
        lines.push_back(RichEdit1->line(i));
    }
    const auto ranges = SongPartRanges(lines);
    std::array<PartStyle, kSongPartCount> parts;
    for (int k = 0; k < kSongPartCount; ++k) {
        parts[static_cast<std::size_t>(k)] =
            partStyleAt(*RichEdit1, ranges[static_cast<std::size_t>(k)].start);
    }
    const std::string html = SongHtml(lines, parts, settings_.TextAlign);
    RichEdit1->select(0, 0);
    RichEdit1->setWordWrap(wrap);
    RichEdit1->showView();
    writeFile(fileName, html);
}

bool SongExport::writeFile(const std::string& fileName, const std::string& bytes) {
    const int error = WriteWholeFile(fileName, bytes);
    if (error != 0) {
        ShowReadError(dialogParent_, error);
        return false;
    }
    return true;
}

RtfDocument SongExport::rtfOfRange(int from, int to) const {
    RtfDocument doc;
    doc.ansiCodePage = CodePage::ansi().number();
    const std::vector<int> starts = lineStarts(*RichEdit1);
    for (int i = 0; i < RichEdit1->lineCount(); ++i) {
        const auto k = static_cast<std::size_t>(i);
        const std::string& line = RichEdit1->line(i);
        const int start = starts[k];
        const int end = start + static_cast<int>(line.size()) + 2;
        if (end <= from || start >= to) {
            continue;
        }
        const int a = std::max(from, start) - start;
        const int b = std::min(to, start + static_cast<int>(line.size())) - start;
        // The break belongs to the range when its CR does.
        const int lineEnd = start + static_cast<int>(line.size());
        const bool takesBreak = from <= lineEnd && lineEnd < to;
        if (a >= b && !takesBreak) {
            continue;
        }
        RtfParagraph paragraph;
        paragraph.align = RichEdit1->alignmentOfLine(i);
        for (int off = a; off < b; ++off) {
            const WinFont font = resolvedForRtf(RichEdit1->attributesAt(start + off));
            if (paragraph.runs.empty() || !(paragraph.runs.back().font == font)) {
                paragraph.runs.push_back({std::string(), font});
            }
            paragraph.runs.back().text += line[static_cast<std::size_t>(off)];
        }
        paragraph.endsWithBreak = takesBreak;
        if (takesBreak) {
            paragraph.breakFont = resolvedForRtf(RichEdit1->attributesAt(lineEnd));
        }
        doc.paragraphs.push_back(std::move(paragraph));
    }
    return doc;
}

QString SongExport::plainTextOfRange(int from, int to) const {
    QString text;
    const std::vector<int> starts = lineStarts(*RichEdit1);
    for (int i = 0; i < RichEdit1->lineCount(); ++i) {
        const auto k = static_cast<std::size_t>(i);
        const int start = starts[k];
        const int len = static_cast<int>(RichEdit1->line(i).size());
        if (start + len + 2 <= from || start >= to) {
            continue;
        }
        const int a = std::max(from, start);
        const int b = std::min(to, start + len);
        for (int pos = a; pos < b; ++pos) {
            text += RichEdit1->displayedCharAt(pos);
        }
        // The break counts when the range takes its CR.
        if (from <= start + len && start + len < to) {
            text += QLatin1Char('\n');
        }
    }
    return text;
}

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
    const int start = RichEdit1->selStart();
    const int length = RichEdit1->selLength();
    if (length <= 0) {
        return;
    }
    QApplication::clipboard()->setMimeData(mimeDataOfRange(start, start + length));
}

void SongExport::CopyAllSongTextToBuffer1Click() {
    RichEdit1->selectAll();
    QApplication::clipboard()->setMimeData(mimeDataOfRange(0, RichEdit1->textLength()));
    RichEdit1->select(0, 0);
}

void SongExport::PopupMenu1Popup(QAction* Copy1) {
    Copy1->setEnabled(RichEdit1->selLength() > 0);
}

void SongExport::printPage() {
    PrintWithDialog(*RichEdit1->document(), PrintJobTitle(), dialogParent_);
}

}  // namespace cantrix
