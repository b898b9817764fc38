#pragma once

#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>

#include "core/melody/stripmath.h"
#include "core/melody/volumeline.h"
#include "platform/mediaplayer.h"

class QFrame;
class QLabel;
class QTimer;
class QWidget;

#include "gui/lang/messages.h"

namespace cantrix {

class AlsaMixer;
class SettingsStore;
class SongBrowser;
class SpeedButton;

// The melody of the selected song: the player strip (play, pause/resume,
// stop, the seek thumb and the position label), the system volume slider
// and saving the melody file. The main window composes it and hands it the
// controls it drives.
class MelodyStrip : public QObject {
    Q_OBJECT
public:
    struct Controls {
        SpeedButton* SpeedButton4;  // play
        SpeedButton* SpeedButton6;  // pause / resume
        SpeedButton* SpeedButton5;  // stop
        QFrame* Bevel1;             // seek track
        SpeedButton* SpeedButton7;  // seek thumb
        QLabel* Label1;             // position label
        QFrame* Bevel2;             // volume track
        SpeedButton* SpeedButton8;  // volume thumb
        QTimer* Timer1;             // position timer
    };

    // `player` defaults to FluidSynth; the mixer is opened by
    // InitVolumeControl.
    MelodyStrip(const Controls& controls, const SongBrowser& browser, const SettingsStore& store,
                const QStringList& messageTexts, QWidget* dialogParent,
                std::unique_ptr<MediaPlayer> player = {});
    ~MelodyStrip() override;

    MediaPlayer& player() { return *MediaPlayer1; }
    bool melodyPaused() const { return MelodyPaused; }
    bool timerActive() const;
    // The song whose melody Play last opened (0: none yet); it stays the
    // melody's song whatever the list selects later.
    int loadedSong() const { return loadedSong_; }

    // The path of the selected song's melody as the index writes it, after
    // telling the user why there is none, in the words for playing or for
    // saving it.
    std::optional<std::string> FindMelodyFile(MelodyUse use);
    // What FindMelodyFile says when an album header is selected: there is
    // no song, so no melody to look for.
    void setNoSongSelectedText(const QString& text) { noSongSelectedText_ = text; }

    void SpeedButton4Click();
    void SpeedButton6Click();
    void SpeedButton5Click();
    void Timer1Timer();
    void MediaPlayer1Notify();
    void SpeedButton7MouseMove(Qt::MouseButtons buttons, int x, int y);
    void SpeedButton7MouseUp();
    // Seeks to `tenths` (taken within the melody) as releasing the thumb
    // there does, and shows the new place at once. Only for a loaded melody.
    void SeekTo(int tenths);
    void SetSeekThumb(int percent);
    void ResizeSeekBar(int width);

    // Opens the mixer "default" (or `device`) and picks the volume line.
    bool InitVolumeControl(const std::string& device = "default");
    void SetVolumeThumb(int percent);
    void RefreshVolumeThumb();
    void SpeedButton8MouseMove(Qt::MouseButtons buttons, int x, int y);
    void AudioMixer1ControlChange();
    const VolumeLineState& volumeState() const { return volume_; }

    // Offers the page's title line as the file name.
    void SaveMelodyAs();
    void SaveAppropriateMelodyFileAs1Click() { SaveMelodyAs(); }
    void Save1Click() { SaveMelodyAs(); }

signals:
    // The player may have changed its mode: a command was sent, or the
    // player reported one finished.
    void stateChanged();
    // The melody's position jumped (the thumb released, or SeekTo).
    void seeked();
    // Play started a melody.
    void melodyStarted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Steps 2 on of releasing the thumb: seek to `target`, then stop at the
    // end or play on from there.
    void seekAndPlay(int target);
    // The thumb and the label at the player's position.
    void showPosition();
    SliderGeometry seekGeometry() const;
    SliderGeometry volumeGeometry() const;
    void setLabel();
    void showPauseGlyph(bool restore);
    bool volumeAvailable() const;

    Controls ui_;
    const SongBrowser& browser_;
    const SettingsStore& store_;
    const QStringList& messageTexts_;
    QWidget* dialogParent_;
    QString noSongSelectedText_ = QStringLiteral("No song is selected.");
    std::unique_ptr<MediaPlayer> MediaPlayer1;  // plays the melody, invisible
    std::unique_ptr<AlsaMixer> AudioMixer1;     // the system's mixer
    QPixmap pauseGlyph_;
    QPixmap restoreGlyph_;
    bool seekHeld_ = false;
    int loadedSong_ = 0;

    bool MelodyPaused = false;
    int PlayMinutes = 0;
    int PlaySeconds = 0;
    int TotalMinutes = 0;
    int TotalSeconds = 0;
    VolumeLineState volume_;
};

// Copies `source` to `target` byte for byte under a progress window titled
// "Exporting MIDI file..." that the user can cancel. The target is replaced
// only by a complete copy. False when the copy failed or was cancelled.
bool CopyWithProgress(const QString& source, const QString& target, QWidget* parent,
                      qint64 chunkBytes = 64 * 1024);

}  // namespace cantrix
