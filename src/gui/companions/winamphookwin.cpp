/*
 * Offers songs that match what a player shows and carries out the user's answer. PlayerFollower
 * calls offer with the candidates, which are kept as bytes beside the decoded rows of the list, so
 * a row number indexes both. Showing the window clears the last dismissal and sets the check box
 * from the settings. The show button selects the matching entry in the song browser; the close
 * button records the dismissed candidate, which the follower reads at its next match.
 */
#include "gui/companions/winamphookwin.h"

#include <QMouseEvent>
#include <QShowEvent>

#include "core/companions/follower.h"
#include "gui/app/settingsstore.h"
#include "gui/library/songbrowser.h"
#include "platform/bitmaps.h"

namespace cantrix {

namespace {

QFont boldFont(QWidget* w) {
    QFont f = w->font();
    f.setBold(true);
    return f;
}

// Both buttons' pictures are drawn at the size of the menu images, whatever
// size the picture is stored at.
constexpr int kPictureSize = 16;

SpeedButton* pictureButton(QWidget* parent, const QString& caption, const char* picture,
                           QRect place) {
    auto* b = new SpeedButton(parent, caption, true);
    QPixmap glyph = GlyphPixmap(LoadBitmapResource(QLatin1String(picture)), true);
    if (glyph.size() != QSize(kPictureSize, kPictureSize)) {
        // The proportions are kept, so the longer side becomes 16: a picture of 32 x 24 ends up as
        // 16 x 12.
        glyph =
            glyph.scaled(kPictureSize, kPictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    b->setGlyph(glyph);
    b->setFont(boldFont(b));
    b->setGeometry(place);
    return b;
}

}  // namespace

TWinampHookWin::TWinampHookWin(QWidget* owner, SongBrowser& browser, SettingsStore& store)
    : ModalWindow(owner, QSize(354, 151)), browser_(browser), store_(store) {
    setObjectName(QStringLiteral("WinampHookWin"));
    setWindowTitle(captionOf(QStringLiteral("Player Follower")));
    client()->setTileResource(QStringLiteral("BOOKBACK"));
    QWidget* c = client();
    Label1 = new QLabel(QStringLiteral("The player plays a song that is in the database. "
                                       "Do you want to see its lyrics?"),
                        c);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(3, 2, 349, 33);
    Label1->setWordWrap(true);
    Label1->setFont(boldFont(Label1));
    ListBox1 = new QListWidget(c);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(2, 36, 351, 57);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    CheckBox1 = new QCheckBox(c);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(4, 95, 14, 14);
    Label2 = new QLabel(QStringLiteral("Don't follow the player any more"), c);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(20, 94, 333, 17);
    Label2->setFont(boldFont(Label2));
    Label2->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so its mouse events are taken in eventFilter.
    Label2->installEventFilter(this);
    SpeedButton1 =
        pictureButton(c, QStringLiteral("Show the lyrics"), "MISONG", QRect(2, 111, 184, 37));
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton3 = pictureButton(c, QStringLiteral("Close"), "BMCLOSE", QRect(192, 111, 162, 37));
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    // No buttons on the title bar at all.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) &
                   ~(Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                     Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint));
    // Connected to clicked and not to toggled: clicked is not emitted by setChecked, so filling
    // the box in FormShow does not write the setting back.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(SpeedButton1, &QAbstractButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton3, &QAbstractButton::clicked, this, [this] { SpeedButton3Click(); });
}

void TWinampHookWin::applyText(int position, const QString& text) {
    switch (position) {
        case 85:
            setWindowTitle(captionOf(text));
            break;
        case 86:
            Label1->setText(text);
            break;
        case 87:
            Label2->setText(text);
            break;
        case 88:
            SpeedButton1->setText(text);
            break;
        case 89:
            SpeedButton3->setText(text);
            break;
        default:
            break;
    }
}

void TWinampHookWin::offer(const std::vector<std::string>& candidates) {
    // The bytes are kept because both the song search and the dismissal work on them, not on the
    // decoded text shown in the list.
    candidates_ = candidates;
    ListBox1->clear();
    for (const std::string& c : candidates_) {
        ListBox1->addItem(store_.decodeListText(c));
    }
    // With the first row selected, Enter and Escape act on a candidate at once.
    ListBox1->setCurrentRow(0);
    openModal();
}

void TWinampHookWin::showEvent(QShowEvent* event) {
    ModalWindow::showEvent(event);
    // A show event from the window system, such as a restore, must not wipe the dismissal or reset
    // the check box.
    if (!event->spontaneous()) {
        FormShow();
    }
}

void TWinampHookWin::FormShow() {
    // A dismissal therefore lasts from the close button until the next showing, the time in which
    // the follower's polls compare against it.
    DismissedCandidate_.clear();
    // The box says "don't follow", so it holds the opposite of the setting; CheckBox1Click inverts
    // it again on the way back.
    CheckBox1->setChecked(!store_.followPlayer());
}

void TWinampHookWin::SpeedButton1Click() {
    const int row = ListBox1->currentRow();
    // The current row of a list can be unselected, so both are tested. The range test comes first
    // because currentItem() is null when there is no current row. Without a selected candidate the
    // window stays open.
    if (row < 0 || row >= static_cast<int>(candidates_.size()) ||
        !ListBox1->currentItem()->isSelected()) {
        return;
    }
    const std::string& candidate = candidates_[static_cast<std::size_t>(row)];
    const bool byNames = browser_.byNames();
    // The first entry of the song list that shows the candidate's song; when
    // none does (in album order, a song of no album), the selection stays.
    for (int i = 0; i < browser_.count(); ++i) {
        if (EntryIsCandidate(byNames, browser_.entryText(i), candidate)) {
            browser_.setSelectedRow(i);
            break;
        }
    }
    // Called after the loop, so that it runs with the new row in place; it also runs when no entry
    // matched.
    browser_.ListBox1Click();
    closeModal();
}

void TWinampHookWin::SpeedButton3Click() {
    const int row = ListBox1->currentRow();
    // With nothing selected, DismissedCandidate_ stays empty as FormShow left it, and the window
    // closes all the same.
    if (row >= 0 && row < static_cast<int>(candidates_.size()) &&
        ListBox1->currentItem()->isSelected()) {
        DismissedCandidate_ = candidates_[static_cast<std::size_t>(row)];
    }
    closeModal();
}

void TWinampHookWin::FormClose() {
    // Closed by other means: the offer comes back at the next poll.
}

void TWinampHookWin::CheckBox1Click() {
    store_.setFollowPlayer(!CheckBox1->isChecked());
}

void TWinampHookWin::Label2Click() {
    CheckBox1->setChecked(!CheckBox1->isChecked());
    // setChecked emits no clicked signal, so the setting has to be stored by this call.
    CheckBox1Click();
}

bool TWinampHookWin::eventFilter(QObject* watched, QEvent* event) {
    // Acts on the release of the left button, and returning true ends the event's handling there.
    // Other events go on to the base class.
    if (watched == Label2 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Label2Click();
        return true;
    }
    return ModalWindow::eventFilter(watched, event);
}

}  // namespace cantrix
