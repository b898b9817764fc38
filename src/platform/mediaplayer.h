#pragma once

#include <QObject>
#include <QString>

namespace cantrix {

// A player of Standard MIDI Files with the operations the player strip
// relies on. Lengths and positions are tenths of a second. A play asks for
// a notification when it ends or is cut short; `NotifyNextCommand` asks one
// for the next command of whatever kind. Notifications arrive on the GUI
// thread after the handler that sent the command has returned.
//
// No command blocks: a player may take time to make sound (loading its
// instruments, opening the sound device) and does that off the GUI thread.
// A play is in the playing mode at once and sounds once the player is
// ready; when it cannot start after all, `PlayFailed` comes (with the reason
// in `errorText()`), then the notification of a play cut short.
class MediaPlayer : public QObject {
    Q_OBJECT
public:
    enum class Mode { NotReady, Stopped, Playing, Recording, Seeking, Paused, Open };

    using QObject::QObject;
    ~MediaPlayer() override = default;

    virtual void setFileName(const QString& path) = 0;
    // Opens the named file, closing one that is still open. False: the
    // reason is in `errorText()`.
    virtual bool Open() = 0;
    virtual void Close() = 0;
    // Plays from the current position (from the start at the end). False
    // when no sound can be made; the reason is in `errorText()`.
    virtual bool Play() = 0;
    virtual void Pause() = 0;
    // Continues a paused melody; otherwise plays from the current position.
    virtual void Resume() = 0;
    virtual void Stop() = 0;
    virtual void Seek(int tenths) = 0;
    virtual Mode mode() const = 0;
    virtual int Length() const = 0;
    virtual int Position() const = 0;
    virtual void NotifyNextCommand() = 0;
    virtual QString errorText() const = 0;
    // Makes ready, off the GUI thread and ahead of need, what the first play
    // would otherwise wait for. Optional; a play does it anyway.
    virtual void Prepare() {}

signals:
    void Notify();
    // A play that was waiting for the player to get ready could not start.
    void PlayFailed();
};

}  // namespace cantrix
