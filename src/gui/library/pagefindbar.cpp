/*
 * Searches the page shown and keeps the match list, the marks on the page, the browser's selection
 * and the count label in agreement. A change of the text, the case box or the page goes to refind,
 * which builds the match list anew. Stepping reuses that list and only picks another entry. Both
 * then set the marks, select the current match through the browser and update the count. Closing
 * the bar empties the list, so opening it always searches again.
 */
#include "gui/library/pagefindbar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStyle>

#include "gui/app/settingsstore.h"
#include "gui/lang/interfacetable.h"
#include "gui/library/songbrowser.h"
#include "gui/widgets/pageview.h"
#include "platform/codepage.h"

namespace cantrix {

namespace {

// The longest selection the bar takes as its text when it opens.
constexpr int kMaxTakenSelection = 256;

// Returns the widget with its own type, so that it can be created, named and stored in one
// expression.
template <class W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

}  // namespace

PageFindBar::PageFindBar(SongBrowser& browser, const SettingsStore& store, PageView& page,
                         QWidget* parent)
    : QFrame(parent), browser_(browser), store_(store), page_(page) {
    setObjectName(QStringLiteral("FindBar1"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    setAutoFillBackground(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(3, 2, 3, 2);
    row->setSpacing(3);
    Label1 = named(new QLabel(QStringLiteral("Find:"), this), "Label1");
    Edit1 = named(new QLineEdit(this), "Edit1");
    Label1->setBuddy(Edit1);
    Button1 = named(new QToolButton(this), "Button1");
    Button1->setArrowType(Qt::UpArrow);
    Button2 = named(new QToolButton(this), "Button2");
    Button2->setArrowType(Qt::DownArrow);
    CheckBox1 = named(new QCheckBox(QStringLiteral("Match case"), this), "CheckBox1");
    Label2 = named(new QLabel(this), "Label2");
    Button3 = named(new QToolButton(this), "Button3");
    Button3->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    Button3->setAutoRaise(true);
    // With tab focus only, a mouse click on a button leaves the keyboard focus where it was,
    // usually in the field.
    for (QToolButton* b : {Button1, Button2, Button3}) {
        b->setFocusPolicy(Qt::TabFocus);
    }
    row->addWidget(Label1);
    row->addWidget(Edit1, 1);
    row->addWidget(Button1);
    row->addWidget(Button2);
    row->addWidget(CheckBox1);
    row->addWidget(Label2);
    row->addWidget(Button3);
    // This writes to the labels, buttons and field, so it must come after all of them are created.
    applyTexts(LanguageSlice());
    // Key events go to the child that has the focus, so each focusable child is watched for Escape
    // to work from all of them.
    for (QWidget* w :
         std::initializer_list<QWidget*>{Edit1, Button1, Button2, CheckBox1, Button3}) {
        w->installEventFilter(this);
    }
    connect(Edit1, &QLineEdit::textChanged, this, [this] { refind(); });
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { refind(); });
    connect(Button1, &QToolButton::clicked, this, [this] { findPrevious(); });
    connect(Button2, &QToolButton::clicked, this, [this] { findNext(); });
    connect(Button3, &QToolButton::clicked, this, [this] { closeBar(); });
    // Another page: its occurrences, from its top.
    connect(&browser_, &SongBrowser::pageChanged, this, [this] {
        // A closed bar must not put marks on a new page. When it is open, the browser has already
        // reset the selection to 0, so the search starts at the top.
        if (isVisible()) {
            refind();
        }
    });
    // An explicit hide keeps Qt from showing the bar along with its parent.
    hide();
}

void PageFindBar::applyTexts(const LanguageSlice& t) {
    // A text that the language slice does not have falls back to English.
    const auto text = [&t](int position, const char* english) {
        return t.contains(position) ? t.text(position) : QString::fromLatin1(english);
    };
    Label1->setText(text(kFindBarLabelText, "Find:"));
    // The ampersand only marks the shortcut letter and would be noise in a name read aloud:
    // "&Find:" becomes "Find:". The text is copied first because remove() changes the string in
    // place.
    Edit1->setAccessibleName(QString(Label1->text()).remove(QLatin1Char('&')));
    CheckBox1->setText(text(kMatchCaseText, "Match case"));
    Button1->setToolTip(text(kPreviousMatchText, "Previous"));
    Button1->setAccessibleName(Button1->toolTip());
    Button2->setToolTip(text(kNextMatchText, "Next"));
    Button2->setAccessibleName(Button2->toolTip());
    Button3->setToolTip(QString(text(kFindCloseText, "Close")).remove(QLatin1Char('&')));
    Button3->setAccessibleName(Button3->toolTip());
    countPattern_ = text(kMatchCountText, "%1 of %2");
    noMatchesText_ = text(kNoMatchesText, "No matches");
    showCount();
}

void PageFindBar::openBar() {
    const PageSelection s = browser_.pageSelection();
    const SongPage& page = browser_.page();
    if (s.length > 0 && s.length <= kMaxTakenSelection && !page.empty()) {
        const int line = page.lineAt(s.start);
        const int offset = s.start - page.lineStart(line);
        const std::string& bytes = page.line(line);
        // The selection must end within its line. In a line that starts at 40 and has 30 bytes, a
        // selection at 60 has offset 20, so a length of 10 fits and 11 does not. Testing the
        // offset for negatives first makes the casts sound.
        if (offset >= 0 &&
            static_cast<std::size_t>(offset) + static_cast<std::size_t>(s.length) <= bytes.size()) {
            const CodePage& cp = CodePage::forCharset(store_.settings().TextFont.charset);
            // Without the blocker, setText would trigger refind through textChanged before the bar
            // is shown; the call at the end does it once.
            const QSignalBlocker quiet(Edit1);
            Edit1->setText(cp.decode(std::string_view(bytes).substr(
                static_cast<std::size_t>(offset), static_cast<std::size_t>(s.length))));
        }
    }
    const bool wasShown = isVisible();
    show();
    raise();
    if (!wasShown) {
        emit shownChanged(true);
    }
    Edit1->setFocus(Qt::ShortcutFocusReason);
    Edit1->selectAll();
    refind();
}

// The early return keeps a second call from repeating the signal and taking the focus. The page's
// selection stays, so the user remains at the last match.
void PageFindBar::closeBar() {
    if (isHidden()) {
        return;
    }
    hide();
    matches_.clear();
    current_ = -1;
    page_.setHighlights({}, -1);
    emit shownChanged(false);
    browser_.focusPage();
}

void PageFindBar::findNext() {
    step(true);
}

void PageFindBar::findPrevious() {
    step(false);
}

void PageFindBar::refind() {
    const CodePage& cp = CodePage::forCharset(store_.settings().TextFont.charset);
    const QString text = Edit1->text();
    const std::string needle = cp.encode(text);
    // A letter the page's code page lacks is on no page.
    if (cp.decode(needle) == text) {
        matches_ =
            FindOnPage(browser_.page().lines(), needle, CheckBox1->isChecked(), cp.upperTable());
    } else {
        matches_.clear();
    }
    // Starting from the selection, which sits on the current match, lets the match stay in place
    // while the user types more of the same word.
    current_ = FirstMatchFrom(matches_, browser_.pageSelection().start);
    page_.setHighlights(matches_, current_);
    selectCurrent();
    showCount();
}

// When the bar is closed, opening it already finds and selects a match, so no further step is
// taken.
void PageFindBar::step(bool forward) {
    if (isHidden()) {
        openBar();
        return;
    }
    if (matches_.empty()) {
        return;
    }
    // The step is measured from the page's selection and not from current_, so it starts from
    // wherever the user has since put the caret.
    const PageSelection s = browser_.pageSelection();
    current_ = StepToMatch(matches_, s.start, s.length, forward).index;
    page_.setHighlights(matches_, current_);
    selectCurrent();
    showCount();
}

// With no current match the page's selection is left untouched.
void PageFindBar::selectCurrent() {
    if (current_ < 0 || current_ >= static_cast<int>(matches_.size())) {
        return;
    }
    const PageMatch& m = matches_[static_cast<std::size_t>(current_)];
    browser_.selectOnPage(m.start, m.length);
    page_.revealPosition(m.start);
}

void PageFindBar::showCount() {
    if (Edit1->text().isEmpty()) {
        Label2->clear();
    } else if (matches_.empty()) {
        Label2->setText(noMatchesText_);
    } else {
        // current_ counts from 0: index 2 among 7 matches reads "3 of 7".
        Label2->setText(countPattern_.arg(current_ + 1).arg(matches_.size()));
    }
}

bool PageFindBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            closeBar();
            return true;
        }
        if (watched == Edit1 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // Shift reverses the direction. Returning true keeps Enter from going any further.
            step(!(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace cantrix
