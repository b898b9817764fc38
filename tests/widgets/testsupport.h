#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/settings/settingsfile.h"
#include "gui/app/splash.h"

// Test failures show texts as text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace cantrix::test {

// A window's control (or menu item) by its name; a missing one fails the test.
template <class T = QWidget>
T* Control(const QObject* window, const char* name) {
    T* c = window->findChild<T*>(QLatin1String(name));
    if (c == nullptr) {
        throw std::runtime_error(std::string("no control named ") + name);
    }
    return c;
}

// `count` lines "line 0", "line 1", ...: a page long enough to scroll.
inline std::vector<std::string> NumberedLines(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        lines.push_back("line " + std::to_string(i));
    }
    return lines;
}

// A settings file as a user's first start writes it, with no splash wait;
// `edit` changes what a test needs.
inline std::string SettingsFile(const std::function<void(SettingsSnapshot&)>& edit = {}) {
    SettingsSnapshot s;
    s.width = 447;
    s.height = 451;
    s.splitterPosition = 161;
    s.splashSeconds = 0;
    s.selectedRow = 0;
    s.langFile = "Lang\\English.lng";
    s.songListFont.height = -13;
    s.songListFont.bold = true;
    if (edit) {
        edit(s);
    }
    return FormatSettings(s);
}

// Counts the splash's waits instead of waiting, while it lives.
class CountingSplashClock : public SplashClock {
public:
    CountingSplashClock() : previous_(SetSplashClock(this)) {}
    ~CountingSplashClock() override { SetSplashClock(previous_); }
    CountingSplashClock(const CountingSplashClock&) = delete;
    CountingSplashClock& operator=(const CountingSplashClock&) = delete;
    void wait(int milliseconds) override {
        ++waits;
        waited += milliseconds;
    }
    int waits = 0;
    long long waited = 0;

private:
    SplashClock* previous_;
};

// A program directory of its own: the bundled data copied into a temporary
// directory, which tests may change freely.
class ProgramDir {
public:
    ProgramDir() {
        const QString source = QStringLiteral(CANTRIX_SOURCE_DIR "/data/");
        QDir().mkpath(dir_.path() + QStringLiteral("/Lang"));
        for (const char* f : {"Texts.lrb", "Lang/English.lng", "Lang/Russian.lng"}) {
            QFile::copy(source + QLatin1String(f),
                        dir_.path() + QLatin1Char('/') + QLatin1String(f));
        }
    }
    // With '/' at the end, as the program's windows take it.
    std::string path() const { return QFile::encodeName(dir_.path()).toStdString() + "/"; }
    QString file(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }
    void write(const QString& name, const std::string& bytes) const {
        QFile f(file(name));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    std::string read(const QString& name) const {
        QFile f(file(name));
        f.open(QIODevice::ReadOnly);
        return f.readAll().toStdString();
    }
    void remove(const QString& name) const { QFile::remove(file(name)); }

private:
    QTemporaryDir dir_;
};

// Answers the modal dialogs that the code under test opens, in order, and
// records what each one showed. A dialog that no answer was queued for is
// rejected, so a test never hangs.
class ModalAnswerer {
public:
    using Answer = std::function<void(QWidget*)>;

    ModalAnswerer() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }
    void then(Answer answer) { answers_.push_back(std::move(answer)); }
    // Presses a message box button.
    void thenPress(QMessageBox::StandardButton button) {
        then([button](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                box->button(button)->click();
            }
        });
    }
    // Chooses a file in a file dialog, or cancels it with an empty path.
    void thenChooseFile(const QString& path) {
        then([path](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (dialog == nullptr) {
                return;
            }
            if (path.isEmpty()) {
                dialog->reject();
            } else {
                // Typed into the file name field, as a user would.
                if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                    edit->setText(path);
                }
                QMetaObject::invokeMethod(dialog, "accept");
            }
        });
    }
    // Types `name` into a file dialog's name field and presses Enter, as a
    // user does (a quoted name stays one name); `opened`, when given, gets
    // the folder the dialog opened in.
    void thenTypeFileName(const QString& name, QString* opened = nullptr) {
        then([name, opened](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (dialog == nullptr) {
                ADD_FAILURE() << "a file dialog was expected";
                return;
            }
            if (opened != nullptr) {
                *opened = dialog->directory().absolutePath();
            }
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (edit == nullptr) {
                ADD_FAILURE() << "the file dialog has no name field";
                return;
            }
            edit->setText(name);
            QTest::keyClick(edit, Qt::Key_Return);
        });
    }
    // The texts of the message boxes shown so far, and the kinds of all dialogs.
    QStringList texts;
    QStringList kinds;
    std::deque<Answer> answers_;

private:
    void poll() {
        QWidget* w = QApplication::activeModalWidget();
        if (w == nullptr || !w->isVisible() || w == handled_) {
            return;
        }
        handled_ = w;
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            texts << box->text();
            kinds << (box->icon() == QMessageBox::Critical   ? QStringLiteral("error")
                      : box->icon() == QMessageBox::Question ? QStringLiteral("question")
                                                             : QStringLiteral("plain"));
        } else if (qobject_cast<QFileDialog*>(w) != nullptr) {
            kinds << QStringLiteral("file");
        } else {
            kinds << QString::fromLatin1(w->metaObject()->className());
        }
        if (answers_.empty()) {
            QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
            return;
        }
        Answer answer = std::move(answers_.front());
        answers_.pop_front();
        QTimer::singleShot(0, w, [answer, w] { answer(w); });
    }

    QTimer timer_;
    QPointer<QWidget> handled_;
};

}  // namespace cantrix::test
