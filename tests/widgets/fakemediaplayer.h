#pragma once

#include <QFile>
#include <QMetaObject>
#include <QString>
#include <algorithm>
#include <string_view>

#include "core/melody/tempomap.h"
#include "platform/mediaplayer.h"

namespace cantrix::test {

// A media player that makes no sound and keeps time only when told to: it
// reads the file's length with the program's own tempo map and posts its
// notifications as the FluidSynth player does (queued, after the command
// that caused them): a play's when it ends or is cut short by pause, stop,
// seek, close or another play, and the one asked for by NotifyNextCommand
// after the next command. The FluidSynth player has its own tests on a real
// sound server.
class FakeMediaPlayer : public MediaPlayer {
public:
    void setFileName(const QString& path) override { fileName_ = path; }
    bool Open() override {
        if (mode_ != Mode::NotReady) {
            Close();
        }
        error_.clear();
        QFile file(fileName_);
        if (!file.open(QIODevice::ReadOnly)) {
            error_ =
                QStringLiteral("Cannot open the file %1: %2").arg(fileName_, file.errorString());
            return false;
        }
        const QByteArray data = file.readAll();
        const TempoMapResult read = ReadTempoMap(std::string_view(data.constData(), data.size()));
        if (read.error != MidiReadError::None) {
            error_ = QString::fromStdString(MidiErrorText(read.error));
            return false;
        }
        length_ = read.map.lengthTenths();
        position_ = 0;
        mode_ = Mode::Stopped;
        ++opens;
        commandDone(false);
        return true;
    }
    void Close() override {
        if (mode_ == Mode::NotReady) {
            return;
        }
        const bool wasPlaying = mode_ == Mode::Playing;
        length_ = position_ = 0;
        mode_ = Mode::NotReady;
        commandDone(wasPlaying);
    }
    bool Play() override {
        if (mode_ == Mode::NotReady) {
            return true;
        }
        if (!playable) {
            error_ = QStringLiteral("no sound");
            return false;
        }
        if (position_ >= length_) {
            position_ = 0;
        }
        if (mode_ == Mode::Playing && playNotify_) {
            postNotify();  // the earlier play was cut short
        }
        notifyNext_ = false;
        playNotify_ = true;
        mode_ = Mode::Playing;
        ++plays;
        return true;
    }
    void Pause() override {
        if (mode_ != Mode::Playing) {
            commandDone(false);
            return;
        }
        mode_ = Mode::Paused;
        commandDone(true);
    }
    void Resume() override {
        if (mode_ != Mode::NotReady) {
            Play();
        }
    }
    void Stop() override {
        if (mode_ == Mode::NotReady) {
            return;
        }
        const bool wasPlaying = mode_ == Mode::Playing;
        mode_ = Mode::Stopped;
        commandDone(wasPlaying);
    }
    void Seek(int tenths) override {
        if (mode_ == Mode::NotReady) {
            return;
        }
        const bool wasPlaying = mode_ == Mode::Playing;
        position_ = std::clamp(tenths, 0, length_);
        mode_ = Mode::Stopped;
        commandDone(wasPlaying);
    }
    Mode mode() const override { return mode_; }
    int Length() const override { return length_; }
    int Position() const override { return position_; }
    void NotifyNextCommand() override { notifyNext_ = true; }
    QString errorText() const override { return error_; }

    // Lets `tenths` of playing time pass; a play that reaches the end stops
    // and says so.
    void advance(int tenths) {
        if (mode_ != Mode::Playing) {
            return;
        }
        position_ = std::min(length_, position_ + tenths);
        if (position_ >= length_) {
            mode_ = Mode::Stopped;
            if (playNotify_) {
                playNotify_ = false;
                postNotify();
            }
        }
    }

    bool playable = true;  // false: Play fails as with no audio output
    int opens = 0;
    int plays = 0;

private:
    void commandDone(bool cutsPlayShort) {
        if (cutsPlayShort && playNotify_) {
            playNotify_ = false;
            postNotify();
        }
        if (notifyNext_) {
            notifyNext_ = false;
            postNotify();
        }
    }
    void postNotify() {
        QMetaObject::invokeMethod(this, &MediaPlayer::Notify, Qt::QueuedConnection);
    }

    QString fileName_;
    QString error_;
    Mode mode_ = Mode::NotReady;
    int length_ = 0;
    int position_ = 0;
    bool playNotify_ = false;
    bool notifyNext_ = false;
};

}  // namespace cantrix::test
