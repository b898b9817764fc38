/*
 * Builds the About window at fixed pixel positions and runs its hidden sprite animation. Typed
 * text goes from keyPressEvent to FormKeyPress, which feeds it to Animation and, once the word is
 * complete, loads the sprite and starts Timer1. Each tick moves the animation one step and asks
 * SpriteLayer to repaint the old and the new place; the layer reads position and picture straight
 * from the window. Deactivating, hiding and closing all end in FormDeactivate, and a null
 * SpriteBitmap marks the idle state.
 */
#include "gui/shell/infowin.h"

#include <QHideEvent>
#include <QKeyEvent>
#include <QPainter>

#include "core/export/maker.h"
#include "gui/widgets/densepictures.h"
#include "platform/bitmaps.h"
#include "platform/jpeg.h"

namespace cantrix {

// A transparent layer over the whole client area that draws the sprite where
// the animation has it: whatever lies under the sprite shows again as soon
// as it moves on.
class SpriteLayer : public QWidget {
public:
    // Clicks pass through to the buttons beneath, and without a system background the controls
    // stay visible. The size is taken from the parent once, here, and not followed afterwards.
    SpriteLayer(TInfoWin& window, QWidget* parent) : QWidget(parent), window_(window) {
        setObjectName(QStringLiteral("SpriteLayer"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(parent->rect());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (window_.SpritePicture.isNull()) {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const SpriteAnimation& a = window_.Animation;
        painter.drawPixmap(a.SpriteX, a.SpriteY, window_.SpritePicture);
    }

private:
    TInfoWin& window_;
};

namespace {

// A size in pixels rather than points keeps the text in proportion to the fixed pixel rectangles,
// whatever the screen's resolution setting.
QFont boldFont(const QFont& base, int pixels) {
    QFont f = base;
    f.setBold(true);
    f.setPixelSize(pixels);
    return f;
}

QLabel* label(QWidget* parent, const char* name, QRect place, int pixels,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop, bool red = false) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(place);
    l->setFont(boldFont(parent->font(), pixels));
    l->setAlignment(align);
    if (red) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        l->setPalette(p);
    }
    return l;
}

SpeedButton* button(QWidget* parent, const char* name, const QString& caption, const char* glyph,
                    QRect place) {
    auto* b = new SpeedButton(parent, caption, true);
    b->setObjectName(QLatin1String(name));
    b->setGlyph(GlyphPixmap(LoadBitmapResource(QLatin1String(glyph)), true));
    b->setGeometry(place);
    // Buttons with a glyph alone keep their default font, as they have no text to size.
    if (!caption.isEmpty()) {
        b->setFont(boldFont(parent->font(), 13));
    }
    return b;
}

QString latin(std::string_view s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

// Animation takes its generator from ownRandom_ when none is passed in. That relies on ownRandom_
// being declared before Animation in the class, since members are built in that order.
TInfoWin::TInfoWin(QWidget* owner, SpriteRandom* random)
    : ModalWindow(owner, QSize(560, 281)),
      ownRandom_(random != nullptr ? nullptr : std::make_unique<ClockRandom>()),
      Animation(random != nullptr ? *random : *ownRandom_) {
    setWindowTitle(captionOf(QStringLiteral("About")));
    QWidget* c = client();
    c->setObjectName(QStringLiteral("TileImage1"));
    client()->setTileResource(QStringLiteral("INFOBACK"));
    Image1 = new QLabel(c);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(6, 6, 135, 124);
    QImage picture;
    // If the picture can't be loaded, Image1 just stays empty and the window opens all the same.
    if (LoadJpegResource(QStringLiteral("ABOUTPIC"), picture)) {
        Image1->setPixmap(PictureFor(Image1, picture));
    }
    Label1 = label(c, "Label1", QRect(278, 7, 126, 21), 16, Qt::AlignHCenter | Qt::AlignTop, true);
    Label1->setText(QStringLiteral("Cantrix v1.2"));
    Label2 = label(c, "Label2", QRect(144, 33, 413, 35), 13);
    Label2->setWordWrap(true);
    Label2->setText(
        QStringLiteral("This program is a collection of lyrics of the rock-group \"The Cantrix\". "
                       "For more information see help file."));
    Label3 = label(c, "Label3", QRect(144, 67, 413, 47), 13);
    Label3->setWordWrap(true);
    Label5 = label(c, "Label5", QRect(144, 116, 413, 53), 13);
    Label5->setWordWrap(true);
    SpeedButton3 = button(c, "SpeedButton3", QString(), "AEHELP", QRect(6, 133, 65, 35));
    SpeedButton4 = button(c, "SpeedButton4", QString(), "ARHELP", QRect(76, 133, 65, 35));
    Label7 = label(c, "Label7", QRect(6, 169, 553, 50), 13);
    Label7->setWordWrap(true);
    Label6 = label(c, "Label6", QRect(6, 220, 549, 16), 11, Qt::AlignHCenter | Qt::AlignTop);
    Label6->setText(latin(kMakerCopyright));
    Label4 = label(c, "Label4", QRect(5, 235, 552, 16), 11, Qt::AlignHCenter | Qt::AlignTop, true);
    Label4->setText(QStringLiteral(
        "Visit our web site for updates of this program and for our other products!"));
    SpeedButton2 = button(c, "SpeedButton2", QStringLiteral("Go to our official web site"), "AWEB",
                          QRect(6, 250, 337, 28));
    SpeedButton1 = button(c, "SpeedButton1", QStringLiteral("OK"), "AOK", QRect(347, 250, 210, 28));
    Timer1.setObjectName(QStringLiteral("Timer1"));
    // Timer1 is a member, yet it may have a parent: members are destroyed before the QObject base
    // deletes its children, and the timer takes itself off the parent's list as it goes.
    Timer1.setParent(this);
    Timer1.setInterval(100);
    Sprites = new SpriteLayer(*this, c);
    // The layer has to stay above its sibling controls, or the sprite would pass behind them.
    Sprites->raise();

    connect(SpeedButton1, &QAbstractButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QAbstractButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QAbstractButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton4, &QAbstractButton::clicked, this, [this] { SpeedButton4Click(); });
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    FormCreate();
}

TInfoWin::~TInfoWin() = default;

// Fills labels that the constructor must have created already. applyTexts doesn't touch them, so
// these texts stay the same in every language.
void TInfoWin::FormCreate() {
    Label3->setText(QStringLiteral(
        "Idea, programming and pictures: Oswin Pelletier of Tallowmere Software, who wrote "
        "the lyrics reader, the melody player and the page styles."));
    Label5->setText(QStringLiteral(
        "Song texts and album information: Marek Haldane, who collected and checked every "
        "text, matched the melodies to the songs and tested each release of the program."));
    Label7->setText(QStringLiteral(
        "Our thanks go to the fan sites that keep the band's song texts and MIDI sequences "
        "free for everyone to read and hear: without their patient collecting this program "
        "could not have been made."));
}

void TInfoWin::applyTexts(const LanguageSlice& texts) {
    setWindowTitle(captionOf(texts.text(kAboutCaptionText)));
    SpeedButton3->setToolTip(texts.text(kEnglishHelpHint));
    SpeedButton4->setToolTip(texts.text(kRussianHelpHint));
    SpeedButton2->setText(texts.text(kWebSiteButtonText));
    Texts = texts;
}

// Only the width gets the frame added: a client 560 wide gives an area of 568. The sprite's size
// is part of the result, so SpriteBitmap must be loaded before the animation is started or
// stepped.
SpriteArea TInfoWin::area() const {
    return SpriteArea{client()->width() + kFrameWidth, client()->height(), SpriteBitmap.width(),
                      SpriteBitmap.height()};
}

QRect TInfoWin::spriteRect() const {
    return QRect(Animation.SpriteX, Animation.SpriteY, SpriteBitmap.width(), SpriteBitmap.height());
}

void TInfoWin::keyPressEvent(QKeyEvent* event) {
    // Escape and Enter press "OK"; every other typed character counts
    // towards the trigger word.
    const bool closingKey = event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
                            event->key() == Qt::Key_Enter;
    // Keys that yield no text, such as the arrows or Shift alone, go on to the base class together
    // with the closing keys.
    if (!closingKey && !event->text().isEmpty()) {
        FormKeyPress(event->text());
        event->accept();
        return;
    }
    ModalWindow::keyPressEvent(event);
}

// Does nothing visible until KeyTyped returns true. Should the sprite resource then be missing,
// neither the animation nor the timer starts.
void TInfoWin::FormKeyPress(const QString& typed) {
    const QByteArray bytes = typed.toUtf8();
    if (!Animation.KeyTyped(
            std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())))) {
        return;
    }
    QImage sprite = LoadBitmapResource(QStringLiteral("ZORBLET"));
    if (sprite.isNull()) {
        return;
    }
    SpriteBitmap = sprite.convertToFormat(QImage::Format_RGB32);
    // The bottom left pixel sets the transparent colour: for a picture 32 high that is the pixel
    // at (0, 31).
    SpriteKey = QColor(SpriteBitmap.pixel(0, SpriteBitmap.height() - 1));
    SpritePicture = MaskedPixmap(SpriteBitmap, SpriteKey);
    // SpriteBitmap must be in place by now, because area() reads its size; spriteRect() in turn
    // needs the position that Start sets.
    Animation.Start(area());
    Sprites->update(spriteRect());
    Timer1.start();
}

void TInfoWin::Timer1Timer() {
    if (!Animation.running || SpriteBitmap.isNull()) {
        return;
    }
    // Taken before Step moves the sprite; without it the place just left would not be repainted
    // and the sprite would leave traces.
    const QRect old = spriteRect();
    if (Animation.Step(area())) {
        // The layer draws SpritePicture, not SpriteBitmap, so the masked copy is rebuilt after
        // each flip. SpriteKey is kept, since mirroring moves another pixel into the bottom left
        // corner.
        MirrorBitmap(SpriteBitmap);
        SpritePicture = MaskedPixmap(SpriteBitmap, SpriteKey);
    }
    Sprites->update(old);
    Sprites->update(spriteRect());
}

// In a row of 4 pixels, columns 0, 1, 2, 3 take their values from 3, 2, 1, 0. A second image is
// needed, as writing in place would overwrite pixels still to be read.
void TInfoWin::MirrorBitmap(QImage& picture) {
    QImage mirrored(picture.size(), picture.format());
    const int w = picture.width();
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < w; ++x) {
            mirrored.setPixel(x, y, picture.pixel(w - 1 - x, y));
        }
    }
    picture = mirrored;
}

// The repaint is requested first, while spriteRect() still has the sprite's size. One closing can
// lead here more than once; from the second call on the bitmap is null and no repaint is
// requested.
void TInfoWin::FormDeactivate() {
    if (!SpriteBitmap.isNull()) {
        Sprites->update(spriteRect());
    }
    Timer1.stop();
    Animation.Stop();
    SpriteBitmap = QImage();
    SpritePicture = QPixmap();
}

void TInfoWin::FormClose() {
    FormDeactivate();
}

// Covers every way of hiding the window, so the timer doesn't go on ticking for a window nobody
// sees.
void TInfoWin::hideEvent(QHideEvent* event) {
    FormDeactivate();
    ModalWindow::hideEvent(event);
}

// The event is still passed on, as the base class has its own handling to do.
bool TInfoWin::event(QEvent* event) {
    if (event->type() == QEvent::WindowDeactivate) {
        FormDeactivate();
    }
    return ModalWindow::event(event);
}

}  // namespace cantrix
