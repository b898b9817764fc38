/*
 * Runs the player strip: finds the selected song's melody, plays it, shows and changes its
 * position and volume, and saves a copy of it. Button clicks, thumb drags caught by eventFilter,
 * timer ticks and player notifications all meet in MediaPlayer1, whose mode steers the handlers.
 * The timer moves the thumb and the label, except while seekHeld_ says that the user holds the
 * seek thumb. Commands emit stateChanged so that listeners can read the player again.
 */
#include "gui/melody/melodystrip.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QSaveFile>
#include <QTimer>

#include "core/library/textsdb.h"
#include "core/melody/melodyindex.h"
#include "gui/app/firstpaint.h"
#include "gui/app/settingsstore.h"
#include "gui/lang/messages.h"
#include "gui/library/songbrowser.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/savedialog.h"
#include "gui/widgets/speedbutton.h"
#include "platform/alsamixer.h"
#include "platform/bitmaps.h"
#include "platform/fluidplayer.h"

namespace cantrix {

namespace {

constexpr const char* kIdleLabel = "00:00/00:00";
constexpr const char* kExportTitle = "Exporting MIDI file...";

}  // namespace

// A player passed in is used and owned by the strip; without one a FluidPlayer is made. The seek
// thumb starts hidden and, with Pause and Stop, disabled until a melody plays.
MelodyStrip::MelodyStrip(const Controls& controls, const SongBrowser& browser,
                         const SettingsStore& store, const QStringList& messageTexts,
                         QWidget* dialogParent, std::unique_ptr<MediaPlayer> player)
    : ui_(controls),
      browser_(browser),
      store_(store),
      messageTexts_(messageTexts),
      dialogParent_(dialogParent),
      MediaPlayer1(player ? std::move(player) : std::make_unique<FluidPlayer>()) {
    pauseGlyph_ = GlyphPixmap(LoadBitmapResource(QStringLiteral("IPAUSE")), true);
    restoreGlyph_ = GlyphPixmap(LoadBitmapResource(QStringLiteral("IRESTORE")), true);
    ui_.SpeedButton6->setEnabled(false);
    ui_.SpeedButton5->setEnabled(false);
    ui_.SpeedButton7->setEnabled(false);
    ui_.SpeedButton7->hide();
    ui_.Label1->setText(QString::fromLatin1(kIdleLabel));
    ui_.Timer1->setInterval(1000);
    ui_.Timer1->stop();
    ui_.SpeedButton7->installEventFilter(this);
    ui_.SpeedButton8->installEventFilter(this);
    connect(ui_.SpeedButton4, &QAbstractButton::clicked, this, [this] { SpeedButton4Click(); });
    connect(ui_.SpeedButton6, &QAbstractButton::clicked, this, [this] { SpeedButton6Click(); });
    connect(ui_.SpeedButton5, &QAbstractButton::clicked, this, [this] { SpeedButton5Click(); });
    connect(ui_.Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(MediaPlayer1.get(), &MediaPlayer::Notify, this, [this] { MediaPlayer1Notify(); });
    // A play that waited for the synthesizer and could not start after all.
    connect(MediaPlayer1.get(), &MediaPlayer::PlayFailed, this,
            [this] { ShowErrorMessage(dialogParent_, MediaPlayer1->errorText()); });
    // The synthesizer gets ready once the window shows, so that the first
    // Play sounds as soon as later ones.
    if (dialogParent_ != nullptr) {
        // The callback may run after the strip has gone and taken its player along; the QPointer
        // is then null and nothing is prepared.
        AfterFirstPaint(*dialogParent_->window(),
                        [player = QPointer<MediaPlayer>(MediaPlayer1.get())] {
                            if (player) {
                                player->Prepare();
                            }
                        });
    }
}

MelodyStrip::~MelodyStrip() = default;

bool MelodyStrip::timerActive() const {
    return ui_.Timer1->isActive();
}

// ------------------------------------------------------------- lookup

std::optional<std::string> MelodyStrip::FindMelodyFile(MelodyUse use) {
    // Shows the reason itself when it returns nothing, so callers just stop. With no row selected
    // it stays silent.
    const int row = browser_.selectedRow();
    if (row < 0 || row >= browser_.count()) {
        return std::nullopt;
    }
    if (IsAlbumHeader(browser_.entryText(row))) {
        ShowPlainMessage(dialogParent_, noSongSelectedText_);
        return std::nullopt;
    }
    const Messages messages(messageTexts_);
    const std::string key =
        MelodyKeyText(browser_.entryText(row), browser_.byNames(), browser_.TitleIndex());
    const MelodyLookup found = cantrix::FindMelodyFile(browser_.programDir(), key);
    switch (found.status) {
        case MelodyLookupStatus::Found:
            return found.path;
        case MelodyLookupStatus::IndexMissing:
            ShowPlainMessage(dialogParent_, messages.melodyIndexMissing());
            return std::nullopt;
        case MelodyLookupStatus::IndexReadError:
            ShowReadError(dialogParent_, found.error);
            return std::nullopt;
        case MelodyLookupStatus::CannotOpen:
            ShowPlainMessage(dialogParent_,
                             messages.cannotOpenMelody(store_.decodeListText(found.path), use));
            // Leaves the switch without returning, so the general message that there is no melody
            // follows this one.
            break;
        case MelodyLookupStatus::NoMelody:
            break;
    }
    ShowPlainMessage(dialogParent_, messages.noMelody(use));
    return std::nullopt;
}

// ------------------------------------------------------------- player strip

SliderGeometry MelodyStrip::seekGeometry() const {
    return {ui_.Bevel1->x(), ui_.Bevel1->width(), ui_.SpeedButton7->width()};
}

void MelodyStrip::setLabel() {
    ui_.Label1->setText(QString::fromStdString(
        PositionLabel(PlayMinutes, PlaySeconds, TotalMinutes, TotalSeconds)));
}

void MelodyStrip::showPauseGlyph(bool restore) {
    ui_.SpeedButton6->setGlyph(restore ? restoreGlyph_ : pauseGlyph_);
}

void MelodyStrip::SpeedButton4Click() {
    const std::optional<std::string> path = FindMelodyFile(MelodyUse::Play);
    if (!path) {
        return;
    }
    MediaPlayer1->setFileName(QFile::decodeName(
        QByteArray::fromStdString(ResolveMelodyPath(browser_.programDir(), *path))));
    showPauseGlyph(false);
    if (MediaPlayer1->mode() == MediaPlayer::Mode::Playing) {
        MediaPlayer1->Close();
    }
    if (!MediaPlayer1->Open()) {
        emit stateChanged();
        ShowErrorMessage(dialogParent_, MediaPlayer1->errorText());
        return;
    }
    // Set once the file is open and before stateChanged is emitted, since listeners read the song
    // number then. A failed Open leaves the previous number.
    loadedSong_ = browser_.selectedSongNumber();
    const int length = MediaPlayer1->Length();
    PlaySeconds = 0;
    // Tenths of a second are split into minutes and whole seconds: 1234 gives 1234 / 600 = 2
    // minutes, and the remaining 34 tenths give 3 seconds.
    TotalMinutes = length / 600;
    PlayMinutes = 0;
    TotalSeconds = (length - TotalMinutes * 600) / 10;
    setLabel();
    // A false result is a failure known at once; a start that fails later is reported through
    // PlayFailed.
    if (!MediaPlayer1->Play()) {
        // No sound can be made (no SoundFont, no audio output).
        emit stateChanged();
        ShowErrorMessage(dialogParent_, MediaPlayer1->errorText());
        return;
    }
    MelodyPaused = false;
    ui_.SpeedButton5->setEnabled(true);
    ui_.SpeedButton6->setEnabled(true);
    ui_.SpeedButton7->setEnabled(true);
    ui_.SpeedButton7->move(ui_.Bevel1->x() + 1, ui_.SpeedButton7->y());
    ui_.SpeedButton7->show();
    ui_.SpeedButton7->raise();
    ui_.Timer1->start();
    emit stateChanged();
    emit melodyStarted();
}

// Pauses or resumes by the player's mode. Resuming starts the timer again because a notification
// in paused mode or a seek to the end stops it. MelodyPaused is flipped, not derived from the
// mode, so code that changes the mode elsewhere must keep it in step.
void MelodyStrip::SpeedButton6Click() {
    if (MediaPlayer1->mode() == MediaPlayer::Mode::Playing) {
        MediaPlayer1->Pause();
    } else {
        MediaPlayer1->Resume();
        ui_.Timer1->start();
    }
    MelodyPaused = !MelodyPaused;
    showPauseGlyph(MelodyPaused);
    emit stateChanged();
}

// Hiding the thumb and disabling the buttons is left to MediaPlayer1Notify, which does it when
// notified in a mode that is neither playing nor paused.
void MelodyStrip::SpeedButton5Click() {
    MediaPlayer1->Stop();
    MediaPlayer1->Close();
    emit stateChanged();
}

void MelodyStrip::showPosition() {
    const int position = MediaPlayer1->Position();
    SetSeekThumb(PlayPercent(position, MediaPlayer1->Length()));
    const MinutesSeconds play = SplitTenths(position);
    PlayMinutes = play.minutes;
    PlaySeconds = play.seconds;
    setLabel();
}

void MelodyStrip::Timer1Timer() {
    if (seekHeld_) {
        return;
    }
    showPosition();
    // The end is judged by the thumb's place, so showPosition has to move the thumb first.
    if (SeekAtEndMark(seekGeometry(), ui_.SpeedButton7->x())) {
        MelodyPaused = true;
        ui_.Timer1->stop();
        MediaPlayer1->Stop();
        MediaPlayer1->Close();
        emit stateChanged();
    }
}

void MelodyStrip::MediaPlayer1Notify() {
    const MediaPlayer::Mode mode = MediaPlayer1->mode();
    if (mode != MediaPlayer::Mode::Playing) {
        ui_.Timer1->stop();
        // A pause stops the ticks but keeps the controls usable; a mode that is neither playing
        // nor paused puts the strip back to its idle look.
        if (mode != MediaPlayer::Mode::Paused) {
            ui_.SpeedButton5->setEnabled(false);
            ui_.SpeedButton6->setEnabled(false);
            ui_.SpeedButton7->setEnabled(false);
            ui_.SpeedButton7->hide();
            ui_.Label1->setText(QString::fromLatin1(kIdleLabel));
        }
    }
    MediaPlayer1->NotifyNextCommand();
    emit stateChanged();
}

void MelodyStrip::SpeedButton7MouseMove(Qt::MouseButtons buttons, int x, int) {
    if (!(buttons & Qt::LeftButton)) {
        return;
    }
    SpeedButton* thumb = ui_.SpeedButton7;
    // x counts from the thumb's own left edge, so the thumb's x is added and half its width taken
    // off to centre it under the mouse: a 20 pixel thumb at 100 with the mouse at 15 asks for 105.
    // The player is not touched until the release.
    const int left = SeekDragLeft(seekGeometry(), thumb->x() + x - thumb->width() / 2);
    thumb->move(left, thumb->y());
}

void MelodyStrip::SpeedButton7MouseUp() {
    seekAndPlay(SeekTarget(seekGeometry(), ui_.SpeedButton7->x(), MediaPlayer1->Length()));
}

// Does nothing unless a melody is playing or paused. The thumb and label follow at once instead of
// at the next tick, up to a second later, unless the user holds the thumb.
void MelodyStrip::SeekTo(int tenths) {
    const MediaPlayer::Mode mode = MediaPlayer1->mode();
    if (mode != MediaPlayer::Mode::Playing && mode != MediaPlayer::Mode::Paused) {
        return;
    }
    seekAndPlay(std::clamp(tenths, 0, MediaPlayer1->Length()));
    if (ui_.Timer1->isActive() && !seekHeld_) {
        showPosition();
    }
}

// Shared by the thumb's release and SeekTo. A seek that lands exactly on the end stops the melody;
// any other plays on from there, even if it was paused. When playing fails, stateChanged is
// emitted but seeked is not.
void MelodyStrip::seekAndPlay(int target) {
    const int length = MediaPlayer1->Length();
    MediaPlayer1->Seek(target);
    if (MediaPlayer1->Position() == length) {
        MelodyPaused = true;
        ui_.Timer1->stop();
        showPauseGlyph(true);
        MediaPlayer1->Stop();
    } else {
        MelodyPaused = false;
        ui_.Timer1->start();
        showPauseGlyph(false);
        if (!MediaPlayer1->Play()) {
            emit stateChanged();
            ShowErrorMessage(dialogParent_, MediaPlayer1->errorText());
            return;
        }
    }
    emit stateChanged();
    emit seeked();
}

void MelodyStrip::SetSeekThumb(int percent) {
    ui_.SpeedButton7->move(seekGeometry().thumbLeftFor(percent), ui_.SpeedButton7->y());
}

void MelodyStrip::ResizeSeekBar(int width) {
    // Read before the bevel changes, because the geometry comes from the live widgets: after the
    // resize the thumb's old x would stand for another percentage.
    const int percent = seekGeometry().percentOf(ui_.SpeedButton7->x());
    ui_.Bevel1->resize(std::max(0, width), ui_.Bevel1->height());
    SetSeekThumb(percent);
}

// ------------------------------------------------------------- volume

SliderGeometry MelodyStrip::volumeGeometry() const {
    return {ui_.Bevel2->x(), ui_.Bevel2->width(), ui_.SpeedButton8->width()};
}

bool MelodyStrip::volumeAvailable() const {
    // Disabled on its own, not merely with the window while a secondary
    // window acts modally.
    return !ui_.Bevel2->testAttribute(Qt::WA_ForceDisabled);
}

// Opens the mixer, replacing an earlier one together with its connection, and has ChooseVolumeLine
// pick the line. On false the thumb stays where it is and the mixer is kept.
bool MelodyStrip::InitVolumeControl(const std::string& device) {
    AudioMixer1 = std::make_unique<AlsaMixer>(device);
    connect(AudioMixer1.get(), &AlsaMixer::ControlChange, this,
            [this] { AudioMixer1ControlChange(); });
    if (!ChooseVolumeLine(*AudioMixer1, volume_)) {
        return false;
    }
    // The left channel alone places the thumb.
    SetVolumeThumb(VolumePercent(volume_.volume.left));
    return true;
}

void MelodyStrip::SetVolumeThumb(int percent) {
    ui_.SpeedButton8->move(volumeGeometry().thumbLeftFor(percent), ui_.SpeedButton8->y());
}

void MelodyStrip::RefreshVolumeThumb() {
    if (volumeAvailable()) {
        SetVolumeThumb(VolumePercent(volume_.volume.left));
    }
}

void MelodyStrip::SpeedButton8MouseMove(Qt::MouseButtons buttons, int x, int) {
    if (!(buttons & Qt::LeftButton) || !AudioMixer1) {
        return;
    }
    SpeedButton* thumb = ui_.SpeedButton8;
    const SliderGeometry g = volumeGeometry();
    const int left = VolumeDragLeft(g, thumb->x() + x - thumb->width() / 2);
    thumb->move(left, thumb->y());
    const int v = VolumeForThumb(g, left);
    // Both channels get the same value, so a drag evens out the balance, while the mute state goes
    // back as last read. volume_ is not changed here; AudioMixer1ControlChange reads it again when
    // the mixer reports a change.
    AudioMixer1->WriteLineVolume(volume_.VolumeLine, volume_.VolumeSource, v, v,
                                 volume_.volume.mute);
}

void MelodyStrip::AudioMixer1ControlChange() {
    if (!volumeAvailable() || !AudioMixer1) {
        return;
    }
    volume_.volume = AudioMixer1->ReadLineVolume(volume_.VolumeLine, volume_.VolumeSource);
    SetVolumeThumb(VolumePercent(volume_.volume.left));
}

// Handles the mouse for the two thumbs and returns true for their presses, moves and releases, so
// the buttons do not see these and serve as mere handles. Other events go on to QObject.
bool MelodyStrip::eventFilter(QObject* watched, QEvent* event) {
    const bool seek = watched == ui_.SpeedButton7;
    const bool volume = watched == ui_.SpeedButton8;
    const QEvent::Type type = event->type();
    const bool mouseEvent = type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
                            type == QEvent::MouseButtonRelease;
    if ((seek || volume) && mouseEvent) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const auto x = [mouse] { return static_cast<int>(mouse->position().x()); };
        const auto y = [mouse] { return static_cast<int>(mouse->position().y()); };
        switch (type) {
            case QEvent::MouseButtonPress:
                if (seek && mouse->button() == Qt::LeftButton) {
                    seekHeld_ = true;
                }
                return true;
            case QEvent::MouseMove:
                if (seek) {
                    SpeedButton7MouseMove(mouse->buttons(), x(), y());
                } else {
                    SpeedButton8MouseMove(mouse->buttons(), x(), y());
                }
                return true;
            case QEvent::MouseButtonRelease:
                if (seek) {
                    if (mouse->button() == Qt::LeftButton) {
                        seekHeld_ = false;
                    }
                    SpeedButton7MouseUp();
                }
                return true;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

// ------------------------------------------------------------- save as

void MelodyStrip::SaveMelodyAs() {
    // Asks for the name and the overwrite before it looks up the melody, so a message about a
    // missing melody comes after the dialogs. The page's first line is the suggested name.
    QString initial;
    if (browser_.page().lineCount() > 0) {
        initial = store_.decodeListText(browser_.page().line(0));
    }
    QString name = AskSaveFileName(
        dialogParent_,
        {QString(), initial, QStringLiteral("MIDI files (*.MID)"), QStringLiteral("mid")});
    if (name.isEmpty()) {
        return;
    }
    // Any dot in the file name counts as an extension: "song" becomes "song.mid" and "song.v2"
    // stays. This comes before the existence test so that the question concerns the file that will
    // be written.
    if (!QFileInfo(name).fileName().contains(QLatin1Char('.'))) {
        name += QStringLiteral(".mid");
    }
    const Messages messages(messageTexts_);
    if (QFileInfo::exists(name) &&
        !AskYesNoCancel(dialogParent_, messages.overwriteQuestion(name))) {
        return;
    }
    const std::optional<std::string> path = FindMelodyFile(MelodyUse::Save);
    if (!path) {
        return;
    }
    const QString source = QFile::decodeName(
        QByteArray::fromStdString(ResolveMelodyPath(browser_.programDir(), *path)));
    if (CopyWithProgress(source, name, dialogParent_)) {
        RememberSavedFile(name);
    } else {
        ShowPlainMessage(dialogParent_, messages.melodyCopyFailed());
    }
}

// Copies in chunks into a QSaveFile, which writes to a temporary file and replaces the target only
// at commit. A failure or a cancel therefore leaves an existing target as it was.
bool CopyWithProgress(const QString& source, const QString& target, QWidget* parent,
                      qint64 chunkBytes) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        return false;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        return false;
    }
    const qint64 size = in.size();
    // The dialog counts in int, so a size above INT_MAX is cut to it; the bar of such a file is
    // full before the copy ends.
    QProgressDialog progress(QString::fromLatin1(kExportTitle), QStringLiteral("Cancel"), 0,
                             static_cast<int>(std::min<qint64>(size, INT_MAX)), parent);
    progress.setWindowTitle(QString::fromLatin1(kExportTitle));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    // Closing the window in any way cancels the copy.
    QObject::connect(&progress, &QDialog::rejected, &progress, &QProgressDialog::cancel);
    progress.setValue(0);
    qint64 copied = 0;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(chunkBytes);
        // An empty chunk before the end means that reading failed; without this test the loop
        // might never finish. A short write counts as a failure too.
        if (chunk.isEmpty() || out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return false;
        }
        copied += chunk.size();
        // With a window modal dialog setValue also processes events, which lets a click on Cancel
        // arrive before wasCanceled is asked.
        progress.setValue(static_cast<int>(std::min<qint64>(copied, INT_MAX)));
        if (progress.wasCanceled()) {
            out.cancelWriting();
            return false;
        }
    }
    if (in.error() != QFileDevice::NoError) {
        out.cancelWriting();
        return false;
    }
    // An empty source never enters the loop and is committed as an empty file.
    return out.commit();
}

}  // namespace cantrix
