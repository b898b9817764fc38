/*
 * Builds the modal search window and runs its search over song titles or the lyrics file. The find
 * button and Enter both go through SpeedButton1Click, which takes the starting song and position
 * from the browser and passes them to FindSong. FindSong encodes the text, searches, and on a
 * match closes the window and moves the browser's selection and page to the song. A search that
 * finds nothing leaves the window open and the browser as it was. The find button's caption
 * follows the state of CheckBox2, so each path that changes that box by hand or by label has to
 * end in CheckBox2Click.
 */
#include "gui/library/findwin.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QShowEvent>

#include "core/library/search.h"
#include "gui/app/settingsstore.h"
#include "gui/lang/interfacetable.h"
#include "gui/lang/messages.h"
#include "gui/library/songbrowser.h"
#include "gui/widgets/messagebox.h"
#include "platform/codepage.h"

namespace cantrix {

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text, QRect place) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(place);
    return l;
}

// The box is 16 by 16 pixels and has no text of its own. Its caption is a separate label, whose
// clicks eventFilter passes on to the box.
QCheckBox* bareBox(QWidget* parent, const char* name, QPoint at, bool checked) {
    auto* b = new QCheckBox(parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(at.x(), at.y(), 16, 16);
    b->setChecked(checked);
    return b;
}

}  // namespace

TCantrixFindWin::TCantrixFindWin(QWidget* owner, SongBrowser& browser, const SettingsStore& store,
                                 const QStringList& messages)
    : ModalWindow(owner, QSize(425, 148)), browser_(browser), store_(store), messages_(messages) {
    setWindowTitle(captionOf(QStringLiteral("Search")));
    client()->setTileResource(QStringLiteral("FINDBACK"));
    QWidget* c = client();
    Label4 =
        label(c, "Label4", QStringLiteral("You can simple press SPACE to get this window again"),
              QRect(8, 4, 410, 16));
    Label1 = label(c, "Label1", QStringLiteral("Text to search for:"), QRect(8, 22, 300, 16));
    Edit1 = new QLineEdit(c);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(8, 39, 409, 22);
    Label1->setBuddy(Edit1);
    RadioGroup1 =
        new RadioGroup(QStringLiteral("Search in:"),
                       {QStringLiteral("Song's title"), QStringLiteral("Song's text")}, 2, c);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setItemIndex(0);
    RadioGroup1->setGeometry(8, 64, 250, 40);
    CheckBox2 = bareBox(c, "CheckBox2", QPoint(272, 70), true);
    Label3 = label(c, "Label3", QStringLiteral("Global search"), QRect(292, 70, 125, 16));
    CheckBox1 = bareBox(c, "CheckBox1", QPoint(272, 88), false);
    Label2 = label(c, "Label2", QStringLiteral("Match case"), QRect(292, 88, 125, 16));
    SpeedButton1 = new SpeedButton(c, FindNextCaption);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(8, 110, 202, 32);
    SpeedButton2 = new SpeedButton(c, QStringLiteral("Close"));
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setGeometry(215, 110, 202, 32);
    setTabOrder(Edit1, RadioGroup1);
    setTabOrder(RadioGroup1, CheckBox2);
    setTabOrder(CheckBox2, CheckBox1);

    // A plain label does nothing when clicked, so the window watches both labels itself; the hand
    // cursor shows that they react.
    for (QLabel* l : {Label2, Label3}) {
        l->installEventFilter(this);
        l->setCursor(Qt::PointingHandCursor);
    }
    Edit1->installEventFilter(this);
    // Qt emits clicked for the user's own clicks but not for toggle(), so eventFilter has to call
    // CheckBox2Click itself after toggling the box from its label.
    connect(CheckBox2, &QCheckBox::clicked, this, [this] { CheckBox2Click(); });
    connect(SpeedButton1, &QAbstractButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QAbstractButton::clicked, this, [this] { SpeedButton2Click(); });
}

// SpeedButton1 is left alone here: its two captions are only stored, and CheckBox2Click puts the
// right one on the button when the window is next shown or the box is clicked.
void TCantrixFindWin::applyTexts(const LanguageSlice& t) {
    setWindowTitle(captionOf(t.text(kFindCaptionText)));
    Label4->setText(t.text(kFindTipText));
    Label1->setText(t.text(kFindWhatText));
    RadioGroup1->setTitle(t.text(kFindWhereText));
    RadioGroup1->setItemText(0, t.text(kFindTitlesText));
    RadioGroup1->setItemText(1, t.text(kFindLyricsText));
    Label3->setText(t.text(kGlobalSearchText));
    Label2->setText(t.text(kMatchCaseText));
    GlobalSearchCaption = t.text(kFindFirstText);
    FindNextCaption = t.text(kFindNextText);
    SpeedButton2->setText(t.text(kFindCloseText));
}

void TCantrixFindWin::showEvent(QShowEvent* event) {
    ModalWindow::showEvent(event);
    // A spontaneous show event comes from the window system, for example when a minimized window
    // is restored. Skipping it keeps the typed text's cursor and selection as the user left them.
    if (!event->spontaneous()) {
        FormShow();
    }
}

// Refreshes the caption first, since applyTexts may have stored new ones, then selects the
// previous text so that typing replaces it.
void TCantrixFindWin::FormShow() {
    CheckBox2Click();
    Edit1->setFocus();
    Edit1->selectAll();
}

void TCantrixFindWin::CheckBox2Click() {
    SpeedButton1->setText(CheckBox2->isChecked() ? GlobalSearchCaption : FindNextCaption);
}

bool TCantrixFindWin::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // Clicking the text beside a box toggles the box.
        if (watched == Label2) {
            CheckBox1->toggle();
        } else if (watched == Label3) {
            CheckBox2->toggle();
            CheckBox2Click();
        }
    }
    // Returning true stops the key here, so neither the line edit nor the base window handles it
    // as well. Enter on an empty field is swallowed without a search.
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            SpeedButton2Click();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (!Edit1->text().isEmpty()) {
                SpeedButton1Click();
            }
            return true;
        }
    }
    return ModalWindow::eventFilter(watched, event);
}

// Song numbers count from 1 and rows from 0, so in name order row 4 gives song 5, and no selected
// row (-1) gives 0. In album order the browser translates the row. The position is one past the
// start of the page's selection: a selection starting at 120 gives 121, so a repeated search does
// not stop at the same place again.
void TCantrixFindWin::SpeedButton1Click() {
    int current;
    if (browser_.byNames()) {
        current = browser_.selectedRow() + 1;
    } else {
        current = browser_.selectedSongNumber();
        if (current == 0) {
            current = 1;  // an album header counts as song 1
        }
    }
    FindSong(Edit1->text(), RadioGroup1->itemIndex(), std::string(kTextsFileName), current,
             browser_.pageSelection().start + 1);
}

void TCantrixFindWin::FindSong(const QString& s, int mode, const std::string& fileName,
                               int startSong, int startPosition) {
    // A global search ignores the place worked out by the caller and starts before the first song.
    if (CheckBox2->isChecked()) {
        startSong = 0;
        startPosition = 0;
    }
    // Text is searched as the bytes it is stored in: the page's code page
    // also gives the upper case of every byte.
    const CodePage& page = CodePage::forCharset(store_.settings().TextFont.charset);
    const std::string bytes = page.encode(s);
    const bool matchCase = CheckBox1->isChecked();
    int song = 0;
    TextMatch match;
    bool found = false;
    // The mode is the index of the chosen radio button: 0 for titles, anything else for lyrics.
    if (mode == 0) {
        const int i =
            FindTitle(browser_.TitleIndex(), bytes, startSong, matchCase, page.upperTable());
        // FindTitle returns an index counted from 0, negative when there is no match; index 4 is
        // song 5.
        found = i >= 0;
        song = i + 1;
    } else {
        const std::string path = browser_.programDir() + fileName;
        LineReader in = OpenTextsFile(path);
        const ReadResult r = FindText(in, bytes, startSong, startPosition, matchCase,
                                      page.upperTable(), found, match);
        // A lyrics file that cannot be opened or is empty ends the search without a message.
        if (r == ReadResult::CannotOpen || r == ReadResult::Empty) {
            return;
        }
        if (r == ReadResult::ReadError) {
            ShowReadError(this, in.error());
            return;
        }
        if (r == ReadResult::LineTooLong) {
            ShowErrorMessage(this, QString::fromLocal8Bit(LineTooLongMessage(path, in.lineCap())));
            return;
        }
        song = match.song;
    }
    if (!found) {
        ShowPlainMessage(this, Messages(messages_).nothingFound(s));
        Edit1->selectAll();
        return;
    }
    // The order matters. selectSong only moves the list's row, so ShowSong is needed to load the
    // page, and loading a page resets its selection. The match can therefore be selected only
    // after that.
    closeModal();
    browser_.selectSong(song);
    browser_.ShowSong(kTextsFileName, song);
    if (mode == 1) {
        // The length is counted in encoded bytes, the unit in which the text was searched, not in
        // characters of the QString.
        browser_.selectOnPage(match.position, static_cast<int>(bytes.size()));
        browser_.focusPage();
    }
}

}  // namespace cantrix
