#pragma once

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <memory>

#include "core/shell/spriteanimation.h"
#include "gui/lang/interfacetable.h"
#include "gui/widgets/modalwindow.h"
#include "gui/widgets/speedbutton.h"

namespace cantrix {

class SpriteLayer;

// The About window: the program's name and version, a description, the
// credits, the copyright line and buttons for the web site and the two help
// files. Typing the word kSpriteTriggerWord into it lets a little sprite
// drift about the window until the window is deactivated or closed.
class TInfoWin : public ModalWindow {
    Q_OBJECT
public:
    // The frame a single border adds to the client width, as the main
    // window counts its own outer width.
    static constexpr int kFrameWidth = 8;

    // `random` (kept, not owned) replaces the clock-seeded generator of the
    // animation; null for the program's own.
    explicit TInfoWin(QWidget* owner, SpriteRandom* random = nullptr);
    ~TInfoWin() override;

    // Sets the caption, the help buttons' hints and the web-site button's
    // caption; keeps the texts.
    void applyTexts(const LanguageSlice& texts);
    const LanguageSlice& texts() const { return Texts; }

    // Enables the main window and hides this one.
    void SpeedButton1Click() { closeModal(); }
    void SpeedButton2Click() { emit webSiteRequested(); }
    void SpeedButton3Click() { emit englishHelpRequested(); }
    void SpeedButton4Click() { emit russianHelpRequested(); }
    // A typed character: collects it and starts the animation on the word.
    void FormKeyPress(const QString& typed);
    // One animation step.
    void Timer1Timer();
    // Stops the animation and frees the sprite's picture.
    void FormDeactivate();
    // Mirrors a picture left to right.
    static void MirrorBitmap(QImage& picture);

    // The animation's state, for the window's own checks and its tests.
    const SpriteAnimation& animation() const { return Animation; }
    // The sprite's picture as it is drawn now; null while idle.
    const QImage& spriteBitmap() const { return SpriteBitmap; }
    bool running() const { return Timer1.isActive(); }

signals:
    void webSiteRequested();
    void englishHelpRequested();
    void russianHelpRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;
    void FormClose() override;
    // Enter, like Escape, presses "OK".
    void EnterKey() override { SpeedButton1Click(); }

private:
    friend class SpriteLayer;
    void FormCreate();
    SpriteArea area() const;
    QRect spriteRect() const;

    QLabel* Image1;             // the product picture
    QLabel* Label1;             // name and version
    QLabel* Label2;             // description
    QLabel* Label3;             // first credit
    QLabel* Label5;             // second credit
    SpeedButton* SpeedButton3;  // English help
    SpeedButton* SpeedButton4;  // Russian help
    QLabel* Label7;             // thanks to the sites that carry the texts and melodies
    QLabel* Label6;             // copyright line
    QLabel* Label4;             // invitation to the maker's web site
    SpeedButton* SpeedButton2;  // opens the maker's web site
    SpeedButton* SpeedButton1;  // "OK": closes the window
    QTimer Timer1;              // animation clock, 100 ms
    SpriteLayer* Sprites;       // draws the sprite over the window's controls

    std::unique_ptr<ClockRandom> ownRandom_;
    SpriteAnimation Animation;
    QImage SpriteBitmap;    // the sprite as drawn; exists while running
    QColor SpriteKey;       // its transparent colour
    QPixmap SpritePicture;  // SpriteBitmap with SpriteKey transparent
    LanguageSlice Texts;
};

}  // namespace cantrix
