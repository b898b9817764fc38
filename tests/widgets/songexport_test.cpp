#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMimeData>
#include <QMimeDatabase>
#include <QTest>
#include <QTextCursor>

#include "../support/smallfs.h"
#include "core/export/songfile.h"
#include "gui/app/programwindows.h"
#include "gui/export/songexport.h"
#include "gui/lang/interfacetable.h"
#include "gui/library/songbrowser.h"
#include "gui/widgets/pageview.h"
#include "gui/widgets/savedialog.h"
#include "modelfixture.h"
#include "platform/qtfont.h"
#include "pulseserver.h"
#include "testsupport.h"

namespace cantrix {
namespace {

// The program on its bundled songs, with song 1 shown.
struct ExportFixture {
    explicit ExportFixture(const std::function<void(SettingsSnapshot&)>& edit = {},
                           const std::string& texts = {}) {
        if (!texts.empty()) {
            dir.write(QStringLiteral("Texts.lrb"), texts);
        }
        dir.write(QStringLiteral("Cantrix.dat"), test::SettingsFile(edit));
        windows = std::make_unique<ProgramWindows>(dir.path());
        windows->main().show();
        page = windows->main().findChild<PageView*>(QStringLiteral("RichEdit1"));
    }
    QAction* action(const char* name) {
        return windows->main().findChild<QAction*>(QString::fromLatin1(name));
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        for (int i = 0; i < page->lineCount(); ++i) {
            result.push_back(page->line(i));
        }
        return result;
    }
    std::string read(const QString& path) const {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll().toStdString();
    }

    test::ProgramDir dir;
    QTemporaryDir out;
    std::unique_ptr<ProgramWindows> windows;
    PageView* page = nullptr;
};

// The export on the model, with song 1 shown, the English message texts,
// and the menu items' commands on items of its own.
struct Export : test::Model {
    explicit Export(const std::function<void(Export&)>& setup = {}) {
        english(TextWindow::Main);
        if (setup) {
            setup(*this);
        }
        browser.setSelectedRow(0);
        browser.ListBox1Click();
        for (QAction* item : {&Savesongas, &SaveSongAs1, &Copy1, &CopyAllSongTextToBuffer1}) {
            item->setParent(&owner);
        }
        Savesongas.setObjectName(QStringLiteral("Savesongas"));
        SaveSongAs1.setObjectName(QStringLiteral("SaveSongAs1"));
        Copy1.setObjectName(QStringLiteral("Copy1"));
        CopyAllSongTextToBuffer1.setObjectName(QStringLiteral("CopyAllSongTextToBuffer1"));
        QObject::connect(&Savesongas, &QAction::triggered, [this] { exporter.SavesongasClick(); });
        QObject::connect(&SaveSongAs1, &QAction::triggered,
                         [this] { exporter.SaveSongAs1Click(); });
        QObject::connect(&Copy1, &QAction::triggered, [this] { exporter.Copy1Click(); });
        QObject::connect(&CopyAllSongTextToBuffer1, &QAction::triggered,
                         [this] { exporter.CopyAllSongTextToBuffer1Click(); });
    }
    QAction* action(const char* name) {
        return owner.findChild<QAction*>(QString::fromLatin1(name));
    }
    std::vector<std::string> lines() const { return browser.page().lines(); }
    std::string read(const QString& path) const {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll().toStdString();
    }

    SongExport exporter{browser, store, messages, &owner};
    QAction Savesongas;
    QAction SaveSongAs1;
    QAction Copy1;
    QAction CopyAllSongTextToBuffer1;
    QTemporaryDir out;
};

// The name the user types decides the file and its form; both menu items
// do the same.
TEST(SongExport, SavesEachFormByTheNamesExtension) {
    ExportFixture fx;
    ASSERT_NE(fx.page, nullptr);
    ASSERT_EQ(fx.page->line(0), "Wake Up, Callow Bay");
    const std::string plain = PlainTextOfLines(fx.lines());
    struct Case {
        const char* item;
        const char* typed;
        const char* saved;
        SongFileForm form;
    };
    const Case cases[] = {
        {"Savesongas", "song", "song.txt", SongFileForm::Text},
        {"SaveSongAs1", "song.doc", "song.doc", SongFileForm::Text},
        {"Savesongas", "song.html.txt", "song.html.txt", SongFileForm::Text},
        {"SaveSongAs1", "song.RTF", "song.RTF", SongFileForm::Rtf},
        {"Savesongas", "song.Html", "song.Html", SongFileForm::Html},
        {"SaveSongAs1", "song.htm", "song.htm", SongFileForm::Html},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        test::ModalAnswerer answers;
        answers.thenChooseFile(fx.out.filePath(QString::fromLatin1(c.typed)));
        fx.windows->main().browser().selectOnPage(5, 3);
        fx.action(c.item)->trigger();
        EXPECT_EQ(answers.kinds, QStringList{QStringLiteral("file")});
        const std::string bytes = fx.read(fx.out.filePath(QString::fromLatin1(c.saved)));
        switch (c.form) {
            case SongFileForm::Text:
                EXPECT_EQ(bytes, plain);
                EXPECT_EQ(fx.page->selStart(), 5);
                EXPECT_EQ(fx.page->selLength(), 3);
                break;
            case SongFileForm::Rtf:
                EXPECT_EQ(bytes.rfind("{\\rtf1", 0), 0u);
                EXPECT_NE(bytes.find("Wake Up, Callow Bay"), std::string::npos);
                EXPECT_EQ(fx.page->selLength(), 3);
                break;
            case SongFileForm::Html:
                EXPECT_NE(bytes.find("<title>Wake Up, Callow Bay</title>\r\n"), std::string::npos);
                // Centred by default; the page ends at its start, unselected.
                EXPECT_NE(bytes.find("\r\n<div align=\"center\">\r\n"), std::string::npos);
                EXPECT_EQ(fx.page->selStart(), 0);
                EXPECT_EQ(fx.page->selLength(), 0);
                break;
        }
    }
}

TEST(SongExport, HtmlTakesThePagesFontsForItsFourParts) {
    Export fx;
    const QString path = fx.out.filePath(QStringLiteral("page.htm"));
    fx.exporter.WriteSongHtml(QFile::encodeName(path).toStdString());
    const std::string html = fx.read(path);
    // The title line's font, as the page shows it, and the song text.
    const WinFont title = fx.page.attributesAt(0);
    EXPECT_NE(html.find("font-family:" + title.name + "; font-size:" +
                        std::to_string(title.size()) + "pt;\">Wake Up, Callow Bay</div>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find(fx.page.line(3) + "\r<br>\n" + fx.page.line(4) + "\r<br>"),
              std::string::npos);
}

// A positive height in the settings is a cell height: the page draws it at
// the points of the character height it holds, and the HTML says so, not a
// negative size or one point.
TEST(SongExport, ACellHeightFontIsDrawnAndSavedAtItsCharacterSize) {
    WinFont cell;
    cell.name = "Arial";
    cell.height = 20;
    Export fx([&cell](Export& e) { e.store.setPageFont(0, cell); });
    const int points = DrawnPoints(cell);
    EXPECT_GE(points, 10);
    EXPECT_LT(points, 15);  // 20 px would be 15 points
    QTextCursor at(fx.page.document());
    at.setPosition(1);
    EXPECT_EQ(at.charFormat().intProperty(QTextFormat::FontPixelSize), MulDiv(points, 96, 72));
    const QString path = fx.out.filePath(QStringLiteral("cell.htm"));
    fx.exporter.WriteSongHtml(QFile::encodeName(path).toStdString());
    const std::string html = fx.read(path);
    EXPECT_NE(html.find("font-family:Arial; font-size:" + std::to_string(points) + "pt;\">" +
                        fx.page.line(0) + "</div>"),
              std::string::npos)
        << html;
}

std::string ExportFixtureFile(const char* name) {
    QFile f(QStringLiteral(CANTRIX_SOURCE_DIR "/tests/fixtures/export/") + QLatin1String(name));
    f.open(QIODevice::ReadOnly);
    return f.readAll().toStdString();
}

// Four page fonts, each with its own face, size, colour and style flag, as
// the settings give them.
void FourPageFonts(SettingsSnapshot& s) {
    const auto font = [](const char* face, int height, WinColor color) {
        WinFont f;
        f.name = face;
        f.height = height;
        f.color = color;
        return f;
    };
    s.captionFont = font("Arial", -19, RgbColor(255, 0, 0));
    s.captionFont.bold = true;
    s.authorsFont = font("Times New Roman", -12, RgbColor(0, 128, 0));
    s.authorsFont.italic = true;
    s.albumFont = font("Courier New", -13, RgbColor(0, 0, 255));
    s.albumFont.underline = true;
    s.textFont = font("Verdana", -16, RgbColor(0x12, 0x34, 0x56));
    s.textFont.strikeOut = true;
}

const char kFourFontsTexts[] =
    "-\r\n"
    "Fish & <Chips>\r\n"
    "Words: A. Writer\r\n"
    "Album: 9 VOLT HEART\r\n"
    "First line\r\n"
    "Second line\r\n"
    "-\r\n";

// Saved as HTML, every part has the font the page gave it, byte for byte as
// the template writes it: the authors line (whose range begins on the LF of
// a break) in the authors font; on an album page "Songs:" in the album font
// and the empty text part of a three-line page in the text font.
TEST(SongExport, HtmlOfEachPartInItsOwnFont) {
    {
        ExportFixture fx(
            [](SettingsSnapshot& s) {
                FourPageFonts(s);
                s.textAlign = 2;
            },
            kFourFontsTexts);
        const QString path = fx.out.filePath(QStringLiteral("song.htm"));
        fx.windows->main().songExport().WriteSongHtml(QFile::encodeName(path).toStdString());
        EXPECT_EQ(fx.read(path), ExportFixtureFile("fonts-song.htm"));
    }
    {
        // Album order, the first album's header selected: its one song.
        ExportFixture fx(
            [](SettingsSnapshot& s) {
                FourPageFonts(s);
                s.textAlign = 0;
                s.sortByNames = false;
                s.selectedRow = 0;
            },
            kFourFontsTexts);
        ASSERT_EQ(fx.page->line(0), "Album: 9 VOLT HEART");
        const QString path = fx.out.filePath(QStringLiteral("album.htm"));
        fx.windows->main().songExport().WriteSongHtml(QFile::encodeName(path).toStdString());
        EXPECT_EQ(fx.read(path), ExportFixtureFile("fonts-album.htm"));
    }
}

TEST(SongExport, OverwriteQuestionAndItsAnswers) {
    Export fx;
    const QString path = fx.out.filePath(QStringLiteral("old.txt"));
    struct Case {
        QMessageBox::StandardButton answer;
        bool replaced;
    };
    for (const Case& c : {Case{QMessageBox::No, false}, Case{QMessageBox::Cancel, false},
                          Case{QMessageBox::Yes, true}}) {
        {
            QFile f(path);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write("old");
        }
        test::ModalAnswerer answers;
        answers.thenChooseFile(path);
        answers.thenPress(c.answer);
        fx.action("Savesongas")->trigger();
        ASSERT_EQ(answers.texts.size(), 1);
        EXPECT_EQ(answers.kinds.last(), QStringLiteral("question"));
        EXPECT_EQ(
            answers.texts[0].toStdString(),
            "The file " + path.toStdString() + " already exists.\nDo you want to replace it?");
        EXPECT_EQ(fx.read(path) == "old", !c.replaced);
    }
}

// The folder a save dialog opens in, and what the user types there: a name
// with double quotes is one file in the folder shown (Qt's own dialog read it
// as a list and wrote "q.txt" instead), and the next dialog opens where the
// last file went; at first in the documents folder, or home without one.
TEST(SongExport, SaveDialogTakesTheNameAsTypedAndStartsInTheFolderLastUsed) {
    Export fx;
    QTemporaryDir home;
    test::EnvironmentOverride homeVar("HOME");
    test::EnvironmentOverride configVar("XDG_CONFIG_HOME");
    homeVar.set(QFile::encodeName(home.path()));
    configVar.set(QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    ForgetLastSaveFolder();

    // Saves by typing `typed` into the dialog; the folder it opened in.
    const auto save = [&fx](const QString& typed) {
        QString opened;
        test::ModalAnswerer answers;
        answers.thenTypeFileName(typed, &opened);
        fx.action("Savesongas")->trigger();
        return opened;
    };
    const std::string plain = PlainTextOfLines(fx.lines());

    // No documents folder: home. The quoted name is one file there.
    const QString quoted = QStringLiteral("notes \"q\" 's'.txt");
    EXPECT_EQ(save(quoted), home.path());
    EXPECT_EQ(fx.read(home.filePath(quoted)), plain);
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("q.txt"))));
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("q.txt"))));

    // The next dialog opens where that file went, also after a save into
    // another folder, typed with quotes and a path.
    const QString other = fx.out.filePath(QStringLiteral("\"a\" \"b\""));
    EXPECT_EQ(save(other), home.path());
    EXPECT_EQ(fx.read(other + QStringLiteral(".txt")), plain);
    EXPECT_EQ(QDir(fx.out.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("\"a\" \"b\".txt")});
    EXPECT_EQ(save(QStringLiteral("plain.txt")), fx.out.path());
    EXPECT_EQ(fx.read(fx.out.filePath(QStringLiteral("plain.txt"))), plain);

    // At the next start, the documents folder, where there is one.
    ForgetLastSaveFolder();
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Documents")));
    const QString documents = home.filePath(QStringLiteral("Documents"));
    EXPECT_EQ(save(QStringLiteral("in documents")), documents);
    EXPECT_EQ(fx.read(documents + QStringLiteral("/in documents.txt")), plain);
    ForgetLastSaveFolder();
}

// The save dialog tells a file's type by its name alone: Qt's own way reads
// the start of every file it lists, on the GUI thread.
TEST(SongExport, SaveDialogTellsTypesByNameWithoutReadingTheFiles) {
    Export fx;
    const auto write = [&fx](const QString& name, const QByteArray& bytes) {
        QFile f(fx.out.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(QStringLiteral("notes"), "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
    write(QStringLiteral("song.htm"), "<html><body>x</body></html>\n");
    write(QStringLiteral("songs.tar.gz"), "");
    RememberSaveFolder(fx.out.path());
    const QMimeDatabase mimeTypes;
    QString notesType;
    QString songType;
    QString archiveType;
    test::ModalAnswerer answers;
    answers.then([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        auto* model = w->findChild<QFileSystemModel*>();
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(model, nullptr);
        // A name without an extension is one whose type Qt would read.
        dialog->setNameFilter(QStringLiteral("All files (*)"));
        const auto typeOf = [&](const QString& name) {
            const QModelIndex at = model->index(fx.out.filePath(name));
            return at.isValid() ? at.siblingAtColumn(2).data().toString() : QString();
        };
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !typeOf(QStringLiteral("notes")).isEmpty(); }, 5000));
        notesType = typeOf(QStringLiteral("notes"));
        songType = typeOf(QStringLiteral("song.htm"));
        archiveType = typeOf(QStringLiteral("songs.tar.gz"));
        QMetaObject::invokeMethod(w, "reject");
    });
    fx.action("Savesongas")->trigger();
    EXPECT_EQ(answers.kinds.value(0), QStringLiteral("file"));
    EXPECT_FALSE(notesType.isEmpty());
    EXPECT_NE(notesType, mimeTypes.mimeTypeForName(QStringLiteral("application/pdf")).comment());
    EXPECT_EQ(songType, mimeTypes.mimeTypeForName(QStringLiteral("text/html")).comment());
    // By the whole extension, not its last part alone.
    EXPECT_EQ(archiveType,
              mimeTypes.mimeTypeForName(QStringLiteral("application/x-compressed-tar")).comment());
    ForgetLastSaveFolder();
}

TEST(SongExport, CancelledDialogWritesNothingAndAWriteErrorIsShown) {
    Export fx;
    {
        test::ModalAnswerer answers;
        answers.thenChooseFile(QString());
        fx.action("Savesongas")->trigger();
        EXPECT_TRUE(QDir(fx.out.path()).isEmpty());
    }
    // A file that cannot be created: the system's text in an error box, after
    // the page is back at its start.
    {
        test::ModalAnswerer answers;
        answers.thenPress(QMessageBox::Ok);
        fx.browser.selectOnPage(4, 2);
        fx.exporter.WriteSongHtml(
            QFile::encodeName(fx.out.filePath(QStringLiteral("missing/x.htm"))).toStdString());
        EXPECT_EQ(answers.kinds, QStringList{QStringLiteral("error")});
        EXPECT_TRUE(answers.texts.value(0).contains(QStringLiteral("No such file")))
            << answers.texts.value(0).toStdString();
        EXPECT_EQ(fx.page.selLength(), 0);
    }
    // A folder where no file can be created, even by root, in each form.
    for (const char* name : {"x.txt", "x.rtf", "x.htm"}) {
        test::ModalAnswerer answers;
        answers.thenChooseFile(QStringLiteral("/proc/cantrix-") + QLatin1String(name));
        answers.thenPress(QMessageBox::Ok);
        fx.action("SaveSongAs1")->trigger();
        ASSERT_EQ(answers.kinds.size(), 2) << name;
        EXPECT_EQ(answers.kinds[1], QStringLiteral("error"));
        EXPECT_FALSE(answers.texts.value(0).isEmpty());
    }
}

// The disk fills up while a song is saved over an older file: the old file is
// kept as it was, no temporary is left beside it, and the box says why.
TEST(SongExport, ASaveThatRunsOutOfSpaceKeepsTheOldFile) {
    test::SmallFilesystem disk(16 * 1024);
    if (!disk.mounted()) {
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    }
    Export fx;
    // A page far larger than the disk: the song's text, many times over.
    std::vector<std::string> lines;
    for (int i = 0; i < 400; ++i) {
        lines.push_back(fx.page.line(3 + i % std::max(1, fx.page.lineCount() - 3)));
    }
    fx.browser.showPage(SongPage(std::move(lines), {}, kAlignCentre));
    const QString path = QFile::decodeName(QByteArray::fromStdString(disk.file("song.rtf")));
    const std::string old(5000, 'o');
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old.data(), static_cast<qint64>(old.size()));
    }
    for (const char* item : {"Savesongas", "SaveSongAs1"}) {
        test::ModalAnswerer answers;
        answers.thenChooseFile(path);
        answers.thenPress(QMessageBox::Yes);
        answers.thenPress(QMessageBox::Ok);
        fx.action(item)->trigger();
        ASSERT_EQ(answers.kinds.size(), 3) << item;
        EXPECT_EQ(answers.kinds[2], QStringLiteral("error"));
        EXPECT_TRUE(answers.texts.value(1).contains(QStringLiteral("No space left on device")))
            << answers.texts.value(1).toStdString();
        EXPECT_EQ(fx.read(path), old);
        EXPECT_EQ(QDir(QFile::decodeName(QByteArray::fromStdString(disk.path())))
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("song.rtf")});
    }
}

TEST(SongExport, CopiesTheSelectionOrThePageAsRtfAndText) {
    Export fx;
    QAction* copy = fx.action("Copy1");
    // The pop-up offers the selection's copy only while there is one.
    fx.browser.selectOnPage(0, 0);
    fx.exporter.PopupMenu1Popup(copy);
    EXPECT_FALSE(copy->isEnabled());
    // "Wake Up" and, across the title's break, the start of the authors.
    const int authors = static_cast<int>(fx.page.line(0).size()) + 2;
    fx.browser.selectOnPage(0, authors + 3);
    fx.exporter.PopupMenu1Popup(copy);
    ASSERT_TRUE(copy->isEnabled());
    copy->trigger();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("Wake Up, Callow Bay\n") +
                                QString::fromLatin1(fx.page.line(1).substr(0, 3).c_str()));
    const QByteArray rtf = data->data(QStringLiteral("text/rtf"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains("Wake Up, Callow Bay}"));
    EXPECT_EQ(fx.page.selLength(), authors + 3);

    fx.action("CopyAllSongTextToBuffer1")->trigger();
    data = QApplication::clipboard()->mimeData();
    QString whole;
    for (const std::string& l : fx.lines()) {
        whole += QString::fromLatin1(l.c_str()) + QLatin1Char('\n');
    }
    EXPECT_EQ(data->text(), whole);
    EXPECT_TRUE(data->hasFormat(QStringLiteral("application/rtf")));
    EXPECT_EQ(fx.page.selStart(), 0);
    EXPECT_EQ(fx.page.selLength(), 0);
}

// The RTF of a page carries each character's font as the page holds it,
// with the character set a reader needs to decode its bytes.
TEST(SongExport, RtfOfAPageKeepsItsRunsFontsAndAlignment) {
    test::Model m;
    SongExport exporter(m.browser, m.store, m.messages, nullptr);
    WinFont red;
    red.name = "Arial";
    red.height = -19;
    red.bold = true;
    red.color = RgbColor(255, 0, 0);
    WinFont cyrillic;
    cyrillic.name = "Times New Roman";
    cyrillic.charset = kRussianCharset;
    cyrillic.italic = true;
    // The empty last line in 20 points: its break holds the size.
    WinFont tall;
    tall.name = "Arial";
    tall.height = -27;
    m.browser.showPage(SongPage({"Title", "\xcf\xf0\xe8\xe7\xf0\xe0\xea", ""},  // Cyrillic in 1251
                                {{0, 3, red}, {7, 7, cyrillic}, {16, 2, tall}}, kAlignRight));
    const SongPage& page = m.browser.page();

    const RtfDocument doc = exporter.rtfOfRange(0, page.textLength());
    ASSERT_EQ(doc.paragraphs.size(), 3u);
    EXPECT_EQ(doc.paragraphs[0].align, 2);
    ASSERT_EQ(doc.paragraphs[0].runs.size(), 2u);
    EXPECT_EQ(doc.paragraphs[0].runs[0].text, "Tit");
    EXPECT_EQ(doc.paragraphs[0].runs[0].font.name, "Arial");
    EXPECT_TRUE(doc.paragraphs[0].runs[0].font.bold);
    EXPECT_EQ(doc.paragraphs[0].runs[0].font.color, RgbColor(255, 0, 0));
    EXPECT_EQ(doc.paragraphs[0].runs[1].text, "le");
    ASSERT_EQ(doc.paragraphs[1].runs.size(), 1u);
    EXPECT_EQ(doc.paragraphs[1].runs[0].text, "\xcf\xf0\xe8\xe7\xf0\xe0\xea");
    EXPECT_EQ(doc.paragraphs[1].runs[0].font.charset, kRussianCharset);
    EXPECT_TRUE(doc.paragraphs[1].runs[0].font.italic);
    EXPECT_TRUE(doc.paragraphs[2].runs.empty());
    // Every line ends with its break; an empty line's break carries the font
    // that gives the line its height on the page.
    for (const RtfParagraph& p : doc.paragraphs) {
        EXPECT_TRUE(p.endsWithBreak);
        ASSERT_TRUE(p.breakFont.has_value());
    }
    EXPECT_EQ(doc.paragraphs[2].breakFont->height, -27);
    // Part of a line: its own bytes only, and the break only where the range
    // takes it.
    const RtfDocument part = exporter.rtfOfRange(2, 9);
    ASSERT_EQ(part.paragraphs.size(), 2u);
    EXPECT_EQ(part.paragraphs[0].runs[0].text, "t");
    EXPECT_TRUE(part.paragraphs[0].endsWithBreak);
    EXPECT_EQ(part.paragraphs[1].runs[0].text, "\xcf\xf0");
    EXPECT_FALSE(part.paragraphs[1].endsWithBreak);
    const RtfDocument piece = exporter.rtfOfRange(1, 4);
    ASSERT_EQ(piece.paragraphs.size(), 1u);
    EXPECT_EQ(piece.paragraphs[0].runs[0].text, "it");
    EXPECT_FALSE(piece.paragraphs[0].endsWithBreak);
    const std::string pieceRtf = WriteRtf(piece);
    EXPECT_EQ(pieceRtf.find("\\par}"), std::string::npos) << pieceRtf;
    EXPECT_EQ(pieceRtf.find("\\par\r"), std::string::npos) << pieceRtf;
    const QString text = exporter.plainTextOfRange(2, 9);
    EXPECT_EQ(text, QStringLiteral("tle\n\u041f\u0440"));
}

}  // namespace
}  // namespace cantrix
