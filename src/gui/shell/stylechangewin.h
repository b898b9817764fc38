#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <string>
#include <vector>

#include "core/settings/winfont.h"
#include "gui/app/settingsstore.h"
#include "gui/lang/interfacetable.h"
#include "gui/widgets/modalwindow.h"
#include "gui/widgets/pageview.h"
#include "gui/widgets/radiogroup.h"
#include "gui/widgets/speedbutton.h"
#include "gui/widgets/tiledpanel.h"

namespace cantrix {

// A spin box whose number cannot be typed or pasted, only stepped with its
// arrow buttons or the arrow and page keys.
class SteppedSpinBox : public QSpinBox {
public:
    explicit SteppedSpinBox(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The style dialog: page fonts, alignment, splash time, menus, follower and
// the interface language.
//
// It works on copies of the settings: opening it fills them from the store,
// "OK" hands them back (`accepted`), "Cancel" forgets them. A language file
// chosen on the "Language" tab is handed on at once (`languageFileChosen`).
class TStyleChangeWin : public ModalWindow {
    Q_OBJECT
public:
    // The dialog's two tabs.
    enum class Tab { General = 0, Language = 1 };

    // `programDir` ends with '/'; the language files are offered from its
    // "Lang" folder. The tabs show `menuImages`' style and language images.
    TStyleChangeWin(QWidget* owner, const SettingsStore& store, std::string programDir,
                    const std::vector<QIcon>& menuImages);

    // Sets the caption and the texts of every control of the dialog.
    void applyTexts(const LanguageSlice& texts);
    const LanguageSlice& texts() const { return Texts; }
    // The language tab's lines as they read after the last language change.
    QString languageLine() const { return Label3->text(); }
    QString descriptionLine() const { return Label5->text(); }
    QString languageFileLine() const { return Label4->text(); }

    void showTab(Tab tab);

    void FormShow();
    void RenderPreview();
    void SpeedButton3Click() { chooseFont(EditCaptionFont); }
    void SpeedButton4Click() { chooseFont(EditAuthorsFont); }
    void SpeedButton5Click() { chooseFont(EditAlbumFont); }
    void SpeedButton6Click() { chooseFont(EditTextFont); }
    void RadioGroup1Click();
    void CheckBox1Click();
    void CheckBox2Click();
    void Label7Click();
    void Label8Click();
    void SpeedButton1Click();
    void SpeedButton2Click() { closeModal(); }
    void SpeedButton7Click();

    // The working copies.
    const WinFont& editCaptionFont() const { return EditCaptionFont; }
    const WinFont& editAuthorsFont() const { return EditAuthorsFont; }
    const WinFont& editAlbumFont() const { return EditAlbumFont; }
    const WinFont& editTextFont() const { return EditTextFont; }
    int editTextAlign() const { return EditTextAlign; }
    bool editAdvancedMenus() const { return EditAdvancedMenus; }
    bool editFollowPlayer() const { return EditFollowPlayer; }

signals:
    // "OK": the choices to apply.
    void accepted(const cantrix::StyleChoices& choices);
    // A language file the user chose, as its path.
    void languageFileChosen(const std::string& path);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Enter presses the focused button, otherwise "OK"; Escape is "Cancel".
    void EnterKey() override;

private:
    void buildGeneralTab(QWidget* sheet);
    void buildLanguageTab(QWidget* sheet);
    // Runs the font dialog on `font`; a confirmed choice replaces it and
    // rebuilds the preview.
    void chooseFont(WinFont& font);
    void buildFontDialog();

    const SettingsStore& store_;
    std::string programDir_;
    const std::string& LangFile;
    LanguageSlice Texts;

    QTabWidget* PageControl1;   // the two tabs
    QWidget* TabSheet1;         // "General": the style settings
    QWidget* TabSheet2;         // "Language": the language chooser
    TiledPanel* TileImage1;     // background of the "General" tab
    TiledPanel* TileImage2;     // background of the "Language" tab
    TiledPanel* TileImage3;     // background of the whole dialog
    SpeedButton* SpeedButton1;  // OK
    SpeedButton* SpeedButton2;  // Cancel
    // "General" tab.
    SpeedButton* SpeedButton3;  // song caption font
    SpeedButton* SpeedButton4;  // authors line font
    SpeedButton* SpeedButton5;  // album line font
    SpeedButton* SpeedButton6;  // song text font
    QLabel* Label1;             // "Splash:"
    SteppedSpinBox* SpinEdit1;  // splash seconds, 1 to 1000
    QLabel* Label2;             // "sec."
    RadioGroup* RadioGroup1;    // text alignment
    QCheckBox* CheckBox2;       // follow the player
    QLabel* Label8;             // caption of CheckBox2
    QCheckBox* CheckBox1;       // owner-drawn menus
    QLabel* Label7;             // caption of CheckBox1
    PageView* RichEdit1;        // preview of a song page
    // "Language" tab.
    QLabel* Label3;             // current language's name
    QLabel* Label5;             // its description
    QLabel* Label4;             // the language file in use
    SpeedButton* SpeedButton7;  // choose a language file
    QLabel* Label6;             // note: a new language applies at once
    // Built when a font is first chosen.
    QFontDialog* FontDialog1 = nullptr;  // the font chooser of the four font buttons
    QComboBox* FontColorBox = nullptr;   // the font chooser's colour

    // The working copies.
    WinFont EditCaptionFont;
    WinFont EditAuthorsFont;
    WinFont EditAlbumFont;
    WinFont EditTextFont;
    int EditTextAlign = 0;
    bool EditAdvancedMenus = false;
    bool EditFollowPlayer = false;
};

}  // namespace cantrix
