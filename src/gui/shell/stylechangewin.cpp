/*
 * Builds a two-tab settings dialog and keeps the user's choices as working copies until OK.
 * FormShow fills the Edit members and the controls from the store, the control handlers change
 * those members, and RenderPreview redraws a sample page from them when a font or the alignment
 * changes. OK packs the members into a StyleChoices and emits it before the window closes; nothing
 * here writes to the store. The language file takes a separate path: its choice is emitted as soon
 * as the file dialog is accepted. The controls are built with provisional or empty captions, which
 * applyTexts replaces with those of the current language.
 */
#include "gui/shell/stylechangewin.h"

#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QShowEvent>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <vector>

#include "core/lang/langfile.h"
#include "gui/app/mainwindowui.h"
#include "platform/qtfont.h"

namespace cantrix {

namespace {

// The dialog's own background colour, also behind the alignment group and
// the menus check box.
const QColor kDialogColor(233, 231, 233);

// The colours the font chooser offers, as the classic font dialog names them.
struct NamedColor {
    const char* name;
    // Stored as the list entry's item data, from which chooseFont reads the picked colour back.
    WinColor color;
};
const NamedColor kFontColors[] = {
    {"Black", RgbColor(0, 0, 0)},        {"Maroon", RgbColor(128, 0, 0)},
    {"Green", RgbColor(0, 128, 0)},      {"Olive", RgbColor(128, 128, 0)},
    {"Navy", RgbColor(0, 0, 128)},       {"Purple", RgbColor(128, 0, 128)},
    {"Teal", RgbColor(0, 128, 128)},     {"Gray", RgbColor(128, 128, 128)},
    {"Silver", RgbColor(192, 192, 192)}, {"Red", RgbColor(255, 0, 0)},
    {"Lime", RgbColor(0, 255, 0)},       {"Yellow", RgbColor(255, 255, 0)},
    {"Blue", RgbColor(0, 0, 255)},       {"Fuchsia", RgbColor(255, 0, 255)},
    {"Aqua", RgbColor(0, 255, 255)},     {"White", RgbColor(255, 255, 255)},
};

// The preview's sample page.
const char* const kSampleCaption = "Sample Song Name";
const char* const kSampleAuthors = "Authors: Sample Authors";
const char* const kSampleAlbum = "Album: Sample Album";
const char* const kSampleText = "Sample Song Text";

// A tab bar whose tab under the mouse shows its caption in the highlight
// colour.
class HotTrackTabBar : public QTabBar {
public:
    // Without mouse tracking, move events would arrive only while a button is held down, and
    // hovering would highlight nothing.
    explicit HotTrackTabBar(QWidget* parent) : QTabBar(parent) { setMouseTracking(true); }

protected:
    void mouseMoveEvent(QMouseEvent* event) override {
        // tabAt gives -1 where there is no tab, so moving onto the empty part of the bar also
        // clears the highlight.
        setHot(tabAt(event->position().toPoint()));
        QTabBar::mouseMoveEvent(event);
    }
    void leaveEvent(QEvent* event) override {
        setHot(-1);
        QTabBar::leaveEvent(event);
    }

private:
    // Keeps at most one tab highlighted: the old one is reset before the new one is coloured. An
    // index of -1 means no tab. The early return spares the bar a repaint for each mouse move
    // within the same tab.
    void setHot(int index) {
        if (index == hot_) {
            return;
        }
        // The bar may have fewer tabs than when hot_ was set, so the old index is checked before
        // use.
        if (hot_ >= 0 && hot_ < count()) {
            // An invalid colour gives the tab back its default text colour.
            setTabTextColor(hot_, QColor());
        }
        hot_ = index;
        if (hot_ >= 0) {
            setTabTextColor(hot_, palette().color(QPalette::Highlight));
        }
    }
    int hot_ = -1;
};

// Tabs with bold captions. The bold font is given as the dialog first shows:
// the hidden dialog, built at start-up, then loads no font of its own.
class PageControl : public QTabWidget {
public:
    explicit PageControl(QWidget* parent) : QTabWidget(parent) {
        // The bar has to be replaced before the first tab is added, which is why this happens in
        // the constructor.
        setTabBar(new HotTrackTabBar(this));
    }

protected:
    void showEvent(QShowEvent* event) override {
        // True only until the bold font is set, so later shows leave the font alone.
        if (!tabBar()->font().bold()) {
            QFont bold = tabBar()->font();
            bold.setBold(true);
            tabBar()->setFont(bold);
        }
        QTabWidget::showEvent(event);
    }
};

QLabel* label(QWidget* parent, const char* name, const QString& text, QRect place) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(place);
    return l;
}

SpeedButton* button(QWidget* parent, const char* name, const QString& text, QRect place) {
    auto* b = new SpeedButton(parent, text);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(place);
    return b;
}

// A check box without text, sized to its indicator. The caption is a separate label beside it,
// which needs the event filter to react to clicks.
QCheckBox* bareBox(QWidget* parent, const char* name, QPoint at) {
    auto* b = new QCheckBox(parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(at.x(), at.y(), 14, 14);
    return b;
}

void paintBackground(QWidget* w, const QColor& color) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    w->setPalette(p);
    // A child widget does not fill its background by default, so the palette colour alone would
    // not show.
    w->setAutoFillBackground(true);
}

// A tab sheet whose whole area is a tiled panel; the controls go on the panel.
TiledPanel* tiledSheet(QWidget* sheet, const char* name, const QString& tile) {
    auto* layout = new QVBoxLayout(sheet);
    // No margins, so that the panel covers the sheet to its edges and positions on the panel equal
    // positions on the sheet.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new TiledPanel(sheet);
    panel->setObjectName(QLatin1String(name));
    panel->setTileResource(tile);
    layout->addWidget(panel);
    return panel;
}

// Counts bytes, which equals the number of characters only because the sample strings are plain
// ASCII.
int length(const char* s) {
    return static_cast<int>(std::char_traits<char>::length(s));
}

// Compares just the attributes chooseFont presets. Comparing whole QFont objects could report a
// difference in some other attribute that the user never touched.
bool sameChoice(const QFont& a, const QFont& b) {
    return a.family() == b.family() && a.pointSize() == b.pointSize() && a.bold() == b.bold() &&
           a.italic() == b.italic() && a.underline() == b.underline() &&
           a.strikeOut() == b.strikeOut();
}

}  // namespace

// Only the inner line edit is read-only. Making the spin box itself read-only would also stop the
// arrows from stepping, whereas here the value can still change, but only by steps within the
// range.
SteppedSpinBox::SteppedSpinBox(QWidget* parent) : QSpinBox(parent) {
    lineEdit()->setReadOnly(true);
    lineEdit()->setMaxLength(10);
    setContextMenuPolicy(Qt::NoContextMenu);
    lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
}

// Passes on just the four stepping keys; digits and editing keys never reach the spin box's own
// handling.
void SteppedSpinBox::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            QSpinBox::keyPressEvent(event);
            return;
        default:
            // Keys that move the focus or close the window go on to the window.
            event->ignore();
    }
}

// The order of construction matters: the tab sheets need their tiled panels first, and the focus
// loop at the end uses buttons 3 to 7, which exist only after both build methods have run. The
// font chooser is not built here but on its first use in chooseFont.
TStyleChangeWin::TStyleChangeWin(QWidget* owner, const SettingsStore& store, std::string programDir,
                                 const std::vector<QIcon>& menuImages)
    : ModalWindow(owner, QSize(383, 295)),
      store_(store),
      programDir_(std::move(programDir)),
      LangFile(store.settings().LangFile) {
    setWindowTitle(captionOf(QStringLiteral("Change songs font")));
    paintBackground(this, kDialogColor);
    // FormCreate: the tiled backgrounds.
    const QString tile = QStringLiteral("BMBACK");
    TileImage3 = client();
    TileImage3->setObjectName(QStringLiteral("TileImage3"));
    TileImage3->setTileResource(tile);
    QWidget* c = client();

    PageControl1 = new PageControl(c);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(1, 2, 381, 260);
    // Created without a parent; addTab below hands the sheet over to the tab control, which then
    // owns it.
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    const std::vector<QIcon>& images = menuImages;
    // A list too short to hold the index gives an empty icon instead of an access past its end.
    // The order of the two addTab calls fixes the indexes that applyTexts and showTab use: 0 for
    // the general tab, 1 for the language tab.
    PageControl1->addTab(TabSheet1, images.size() > kMiStyle ? images[kMiStyle] : QIcon(),
                         QStringLiteral("General"));
    PageControl1->addTab(TabSheet2, images.size() > kMiLang ? images[kMiLang] : QIcon(),
                         QStringLiteral("Language"));
    TileImage1 = tiledSheet(TabSheet1, "TileImage1", tile);
    TileImage2 = tiledSheet(TabSheet2, "TileImage2", tile);
    buildGeneralTab(TileImage1);
    buildLanguageTab(TileImage2);

    SpeedButton1 = button(c, "SpeedButton1", QStringLiteral("OK"), QRect(2, 263, 191, 30));
    SpeedButton2 = button(c, "SpeedButton2", QStringLiteral("Cancel"), QRect(196, 263, 184, 30));
    connect(SpeedButton1, &QAbstractButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QAbstractButton::clicked, this, [this] { SpeedButton2Click(); });
    // The dialog's buttons carry captions: Tab reaches them, and Space
    // presses the one that has the focus.
    for (SpeedButton* b : {SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton6, SpeedButton7,
                           SpeedButton1, SpeedButton2}) {
        // EnterKey depends on this too: it looks for a button that holds the focus.
        b->setFocusPolicy(Qt::StrongFocus);
    }
    // Tab leaves the preview for the next control.
    RichEdit1->setTabChangesFocus(true);
}

// The cast yields null both when nothing has the focus and when the focus is on another kind of
// control, such as the spin box; both cases fall through to OK.
void TStyleChangeWin::EnterKey() {
    // Enter presses the button that has the focus, otherwise "OK".
    if (auto* focused = dynamic_cast<SpeedButton*>(focusWidget()); focused != nullptr) {
        focused->click();
        return;
    }
    SpeedButton1->click();
}

// Places the controls at fixed pixel positions: the left column ends before x = 147 and the
// preview starts at 151. A caption longer than its control is not given more room, so changed
// texts have to fit these widths.
void TStyleChangeWin::buildGeneralTab(QWidget* sheet) {
    SpeedButton3 =
        button(sheet, "SpeedButton3", QStringLiteral("Song Caption Font..."), QRect(7, 6, 138, 23));
    SpeedButton4 = button(sheet, "SpeedButton4", QStringLiteral("Authors string font..."),
                          QRect(7, 32, 138, 23));
    SpeedButton5 =
        button(sheet, "SpeedButton5", QStringLiteral("album font..."), QRect(7, 58, 138, 24));
    SpeedButton6 =
        button(sheet, "SpeedButton6", QStringLiteral("Text font.."), QRect(7, 86, 138, 24));
    Label1 = label(sheet, "Label1", QStringLiteral("Splash:"), QRect(7, 113, 59, 17));
    SpinEdit1 = new SteppedSpinBox(sheet);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setGeometry(68, 111, 42, 22);
    // The same limits are applied again when the value is loaded in FormShow and when it is read
    // for OK.
    SpinEdit1->setRange(1, kMaxSplashSeconds);
    SpinEdit1->setSingleStep(1);
    Label2 = label(sheet, "Label2", QStringLiteral("sec."), QRect(112, 112, 34, 20));
    // The order of the items is the alignment value itself: RadioGroup1Click stores the item's
    // index in EditTextAlign and FormShow selects the item by that value. Reordering the items
    // would change what is saved.
    RadioGroup1 = new RadioGroup(
        QStringLiteral("Text Align:"),
        {QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")}, 1, sheet);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setGeometry(4, 133, 142, 62);
    paintBackground(RadioGroup1, kDialogColor);
    // The numbers of boxes and captions cross over: CheckBox2 belongs to Label8 and CheckBox1 to
    // Label7.
    CheckBox2 = bareBox(sheet, "CheckBox2", QPoint(4, 196));
    Label8 = label(sheet, "Label8", QString(), QRect(19, 195, 127, 17));
    CheckBox1 = bareBox(sheet, "CheckBox1", QPoint(4, 212));
    paintBackground(CheckBox1, kDialogColor);
    Label7 = label(sheet, "Label7", QString(), QRect(19, 211, 126, 16));
    RichEdit1 = new PageView(sheet);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setGeometry(151, 9, 218, 210);
    RichEdit1->setReadOnly(true);

    for (QLabel* l : {Label7, Label8}) {
        // A label has no click signal, so eventFilter watches these two and passes a click on to
        // the box beside them.
        l->installEventFilter(this);
        l->setCursor(Qt::PointingHandCursor);
    }
    connect(SpeedButton3, &QAbstractButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton4, &QAbstractButton::clicked, this, [this] { SpeedButton4Click(); });
    connect(SpeedButton5, &QAbstractButton::clicked, this, [this] { SpeedButton5Click(); });
    connect(SpeedButton6, &QAbstractButton::clicked, this, [this] { SpeedButton6Click(); });
    connect(RadioGroup1, &RadioGroup::clicked, this, [this] { RadioGroup1Click(); });
    // Uses clicked rather than toggled: clicked is emitted for the user's own action but not for
    // setChecked or toggle. Loading the settings in FormShow therefore runs no handler, and the
    // label handlers have to call theirs themselves.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(CheckBox2, &QCheckBox::clicked, this, [this] { CheckBox2Click(); });
}

// The texts stay empty until applyTexts fills them. The description and the note wrap within fixed
// heights and start at the top, so a short text does not float in the middle.
void TStyleChangeWin::buildLanguageTab(QWidget* sheet) {
    Label3 = label(sheet, "Label3", QString(), QRect(8, 10, 361, 17));
    Label5 = label(sheet, "Label5", QString(), QRect(8, 32, 361, 34));
    Label5->setWordWrap(true);
    Label5->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label4 = label(sheet, "Label4", QString(), QRect(8, 70, 361, 17));
    SpeedButton7 = button(sheet, "SpeedButton7", QString(), QRect(8, 96, 200, 28));
    Label6 = label(sheet, "Label6", QString(), QRect(8, 134, 361, 60));
    Label6->setWordWrap(true);
    Label6->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette red = Label6->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label6->setPalette(red);
    connect(SpeedButton7, &QAbstractButton::clicked, this, [this] { SpeedButton7Click(); });
}

// One font chooser serves the four font buttons: the standard one, with its
// underline and strike-out effects and a colour list beside them.
void TStyleChangeWin::buildFontDialog() {
    FontDialog1 = new QFontDialog(this);
    FontDialog1->setObjectName(QStringLiteral("FontDialog1"));
    // The colour list is inserted among the dialog's own child widgets, which a native dialog
    // would not offer.
    FontDialog1->setOption(QFontDialog::DontUseNativeDialog);
    FontColorBox = new QComboBox;
    FontColorBox->setObjectName(QStringLiteral("FontColorBox"));
    for (const NamedColor& c : kFontColors) {
        QPixmap swatch(16, 12);
        swatch.fill(ToQColor(c.color));
        FontColorBox->addItem(QIcon(swatch), QLatin1String(c.name), c.color);
    }
    auto* colorLabel = new QLabel(QStringLiteral("C&olor:"));
    colorLabel->setBuddy(FontColorBox);
    QGroupBox* effects = nullptr;
    // Recognises the effects group by its content, a check box inside a group box, since it has no
    // name to rely on here. The layout is tested because the colour list is added through it.
    for (QGroupBox* g : FontDialog1->findChildren<QGroupBox*>()) {
        if (g->findChild<QCheckBox*>() != nullptr && g->layout() != nullptr) {
            effects = g;
            break;
        }
    }
    if (effects != nullptr) {
        effects->layout()->addWidget(colorLabel);
        effects->layout()->addWidget(FontColorBox);
    } else if (auto* grid = qobject_cast<QGridLayout*>(FontDialog1->layout())) {
        // The row count is the index of the first row after the existing ones, so the list goes
        // below everything else.
        const int row = grid->rowCount();
        grid->addWidget(colorLabel, row, 0);
        grid->addWidget(FontColorBox, row, 1);
    } else {
        auto* row = new QWidget(FontDialog1);
        auto* form = new QFormLayout(row);
        form->addRow(colorLabel, FontColorBox);
    }
}

// Can be called again for another language, as each caption is simply overwritten. The labels of
// the two check boxes must be set before their texts are copied as accessible names.
void TStyleChangeWin::applyTexts(const LanguageSlice& t) {
    Texts = t;
    setWindowTitle(captionOf(t.text(kStyleCaptionText)));
    PageControl1->setTabText(0, t.text(kGeneralTabText));
    PageControl1->setTabText(1, t.text(kLanguageTabText));
    SpeedButton3->setText(t.text(kCaptionFontText));
    SpeedButton4->setText(t.text(kAuthorsFontText));
    SpeedButton5->setText(t.text(kAlbumFontText));
    SpeedButton6->setText(t.text(kTextFontText));
    Label1->setText(t.text(kSplashText));
    Label2->setText(t.text(kSecondsText));
    RadioGroup1->setTitle(t.text(kAlignCaptionText));
    RadioGroup1->setItemText(0, t.text(kAlignLeftText));
    RadioGroup1->setItemText(1, t.text(kAlignCenterText));
    RadioGroup1->setItemText(2, t.text(kAlignRightText));
    Label8->setText(t.text(kFollowPlayerText));
    Label7->setText(t.text(kAdvancedMenusText));
    // The bare boxes are named by their captions for assistive technology.
    CheckBox2->setAccessibleName(Label8->text());
    CheckBox1->setAccessibleName(Label7->text());
    SpeedButton1->setText(t.text(kStyleOkText));
    SpeedButton2->setText(t.text(kStyleCancelText));
    const QChar blank = QLatin1Char(' ');
    Label3->setText(t.text(kCurrentLanguageText) + blank + t.text(kLanguageNameText));
    Label5->setText(t.text(kDescriptionText) + blank + t.text(kLanguageDescriptionText));
    const QString fileLine =
        t.text(kLanguageFileText) + blank + QFile::decodeName(QByteArray::fromStdString(LangFile));
    Label4->setText(fileLine);
    Label4->setToolTip(fileLine);
    SpeedButton7->setText(t.text(kChooseLanguageFileText));
    Label6->setText(t.text(kLanguageNoteText));
}

void TStyleChangeWin::showTab(Tab tab) {
    // The values of Tab must follow the order in which the constructor adds the sheets.
    PageControl1->setCurrentIndex(static_cast<int>(tab));
}

void TStyleChangeWin::showEvent(QShowEvent* event) {
    ModalWindow::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored. Reloading the settings then would throw away the user's unsaved changes.
    if (!event->spontaneous()) {
        FormShow();
    }
}

// Overwrites every working copy, so changes left over from an earlier showing that was not
// confirmed do not return.
void TStyleChangeWin::FormShow() {
    const AppSettings& s = store_.settings();
    EditCaptionFont = s.CaptionFont;
    EditAuthorsFont = s.AuthorsFont;
    EditAlbumFont = s.AlbumFont;
    EditTextFont = s.TextFont;
    // A stored value outside the valid range is pulled to the nearest end, so the radio group
    // always gets an existing item. The splash time below is treated alike: a stored 0 becomes 1.
    EditTextAlign = std::clamp(s.TextAlign, kAlignLeft, kAlignRight);
    RadioGroup1->setItemIndex(EditTextAlign);
    SpinEdit1->setValue(std::clamp(s.SplashSeconds, 1, kMaxSplashSeconds));
    EditAdvancedMenus = s.AdvancedMenus;
    EditFollowPlayer = s.FollowPlayer;
    CheckBox2->setChecked(EditFollowPlayer);
    CheckBox1->setChecked(EditAdvancedMenus);
    RenderPreview();
}

// Builds fourteen lines: three headings, an empty line, then two blocks of four text lines, each
// block closed by an empty line. The view is hidden while the page is replaced and shown again at
// the end.
void TStyleChangeWin::RenderPreview() {
    RichEdit1->hideView();
    RichEdit1->clearPage();
    RichEdit1->setParagraphAlignment(EditTextAlign);
    std::vector<std::string> lines = {kSampleCaption, kSampleAuthors, kSampleAlbum, ""};
    for (int block = 0; block < 2; ++block) {
        lines.insert(lines.end(), 4, kSampleText);
        lines.emplace_back();
    }
    // Each of the first three lines in its font, break included; the rest,
    // from the empty line after the album line to the end, in the text font.
    const int captionEnd = length(kSampleCaption) + 2;
    const int authorsEnd = captionEnd + length(kSampleAuthors) + 2;
    const int albumEnd = authorsEnd + length(kSampleAlbum) + 2;
    int total = 0;
    for (const std::string& line : lines) {
        // Must use the same two-character break as the offsets above. The sum is 64 + 2 + 2 * (4 *
        // 18 + 2) = 214, which leaves 214 - 64 = 150 characters for the text font.
        total += static_cast<int>(line.size()) + 2;
    }
    // The four runs join without gap or overlap and cover the page to its end. The total has to be
    // known by now, because the lines are moved away here.
    RichEdit1->setPage(std::move(lines), {{0, captionEnd, EditCaptionFont},
                                          {captionEnd, authorsEnd - captionEnd, EditAuthorsFont},
                                          {authorsEnd, albumEnd - authorsEnd, EditAlbumFont},
                                          {albumEnd, total - albumEnd, EditTextFont}});
    RichEdit1->select(0, 0);
    RichEdit1->showView();
}

// The chooser opens on the face the font is drawn with (a face the machine
// lacks is drawn with a stand-in, which the chooser can show). OK without
// another face keeps the face name; the colour list keeps a colour it does
// not offer until another one is picked.
void TStyleChangeWin::chooseFont(WinFont& font) {
    // Works on the caller's font but assigns it only at the very end, so cancelling leaves it as
    // it was. The chooser is kept between calls, which is why its font and colour are preset each
    // time.
    const QFont shown = ToQFont(font);
    QFont preset(QFontInfo(shown).family());
    const int points = font.size();
    // QFont rejects a point size of zero or less, so a font without a usable one takes the size of
    // the face actually drawn, and at least 1.
    preset.setPointSize(points > 0 ? points : std::max(1, QFontInfo(shown).pointSize()));
    preset.setBold(font.bold);
    preset.setItalic(font.italic);
    preset.setUnderline(font.underline);
    preset.setStrikeOut(font.strikeOut);
    if (FontDialog1 == nullptr) {
        buildFontDialog();
    }
    FontDialog1->setCurrentFont(preset);

    const QColor current = ToQColor(font.color, palette());
    // Stays -1 when the list lacks the font's colour, and the box then opens with nothing
    // selected.
    int colorIndex = -1;
    for (int i = 0; i < FontColorBox->count(); ++i) {
        if (ToQColor(FontColorBox->itemData(i).toInt()) == current) {
            colorIndex = i;
            break;
        }
    }
    FontColorBox->setCurrentIndex(colorIndex);
    if (FontDialog1->exec() != QDialog::Accepted) {
        return;
    }
    const QFont chosen = FontDialog1->selectedFont();
    WinFont result = font;
    // An unchanged choice skips the conversion altogether, so the stored font keeps exactly its
    // former values.
    if (!sameChoice(chosen, preset)) {
        result = FromQFont(chosen, font);
        // The face offered was the stand-in for the font's own face.
        if (chosen.family() == preset.family()) {
            result.name = font.name;
            result.pitch = font.pitch;
        }
    }
    // With a colour outside the list, both indexes are -1 and the colour stays. Picking "Red"
    // gives index 9, which differs from -1, and its value is taken.
    if (FontColorBox->currentIndex() >= 0 && FontColorBox->currentIndex() != colorIndex) {
        result.color = FontColorBox->currentData().toInt();
    }
    font = result;
    RenderPreview();
}

void TStyleChangeWin::RadioGroup1Click() {
    // A negative index, meaning no item, counts as 0, the first item.
    EditTextAlign = std::max(0, RadioGroup1->itemIndex());
    RenderPreview();
}

void TStyleChangeWin::CheckBox1Click() {
    EditAdvancedMenus = CheckBox1->isChecked();
}

void TStyleChangeWin::CheckBox2Click() {
    EditFollowPlayer = CheckBox2->isChecked();
}

void TStyleChangeWin::Label7Click() {
    // Toggling from code emits no clicked signal, so the handler is called directly to bring
    // EditAdvancedMenus into line with the box.
    CheckBox1->toggle();
    CheckBox1Click();
}

void TStyleChangeWin::Label8Click() {
    CheckBox2->toggle();
    CheckBox2Click();
}

bool TStyleChangeWin::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == Label7) {
            Label7Click();
        } else if (watched == Label8) {
            Label8Click();
        }
    }
    // The event is passed on even after a click was handled, so the label still receives it.
    return ModalWindow::eventFilter(watched, event);
}

// Collects the working copies and closes the window only after the signal, so directly connected
// receivers run while the dialog is still open.
void TStyleChangeWin::SpeedButton1Click() {
    repaint();
    StyleChoices c;
    // The order is caption, authors, album, text; receivers have to read the fonts by these
    // positions.
    c.fonts = {EditCaptionFont, EditAuthorsFont, EditAlbumFont, EditTextFont};
    c.textAlign = EditTextAlign;
    bool isNumber = false;
    const int seconds = SpinEdit1->text().toInt(&isNumber);
    // Text that is not a number gives 1 second, the lower limit; a number outside the range moves
    // to its nearer end.
    c.splashSeconds = isNumber ? std::clamp(seconds, 1, kMaxSplashSeconds) : 1;
    c.advancedMenus = EditAdvancedMenus;
    c.followPlayer = EditFollowPlayer;
    // The settings, the follower's timer, the menus' look, and the page drawn
    // again in its new style.
    emit accepted(c);
    closeModal();
}

// The folder name is appended without a separator, so programDir_ has to end with one. Leaving the
// file dialog without a choice changes nothing.
void TStyleChangeWin::SpeedButton7Click() {
    repaint();
    // Linux names are case-sensitive: both spellings of the extension count.
    QFileDialog OpenDialog1(this, QString(),
                            QFile::decodeName(QByteArray::fromStdString(programDir_ + "Lang")),
                            QStringLiteral("Tallowmere Language Files (*.LNG *.lng)"));
    OpenDialog1.setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1.setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1.setFileMode(QFileDialog::ExistingFile);
    if (OpenDialog1.exec() != QDialog::Accepted || OpenDialog1.selectedFiles().isEmpty()) {
        return;
    }
    // Turns the name back into file system bytes, the form that applyTexts decodes for display.
    const std::string chosen =
        QFile::encodeName(OpenDialog1.selectedFiles().constFirst()).toStdString();
    if (chosen.empty()) {
        return;
    }
    // Sent at once and not part of StyleChoices, so it does not wait for OK. LangFile is not
    // changed here.
    emit languageFileChosen(chosen);
}

}  // namespace cantrix
