#include "platform/picturesahead.h"

#include "core/shell/workahead.h"

#include <QHash>
#include <mutex>
#include <thread>

#include "platform/bitmaps.h"
#include "platform/jpeg.h"

namespace cantrix {

namespace {

struct Ahead {
    ~Ahead() {
        if (thread.joinable()) {
            thread.join();
        }
    }
    std::mutex lock;  // over `thread` being started and joined
    std::thread thread;
    // Written by the thread alone until it is joined, then read and taken
    // under `lock`.
    QHash<QString, QImage> pictures;
};

Ahead& ahead() {
    static Ahead a;
    return a;
}

// Joins the thread if it runs; `lock` is held.
void joinLocked(Ahead& a) {
    if (a.thread.joinable()) {
        a.thread.join();
    }
}

}  // namespace

void DecodePicturesAhead() {
    Ahead& a = ahead();
    const std::lock_guard<std::mutex> hold(a.lock);
    if (a.thread.joinable() || !a.pictures.isEmpty()) {
        return;
    }
    a.thread = StartThreadAhead([&a] {
        a.pictures.insert(QStringLiteral("icon"), DecodeProgramIcon());
        for (const char* name : {"SPLASH", "BACKGROUND", "ABOUTPIC"}) {
            const QString key = QLatin1String(name);
            a.pictures.insert(QStringLiteral("jpeg/") + key, DecodeJpeg(JpegResourceBytes(key)));
        }
    });
}

QImage TakePictureDecodedAhead(const QString& key) {
    Ahead& a = ahead();
    const std::lock_guard<std::mutex> hold(a.lock);
    joinLocked(a);
    return a.pictures.take(key);
}

void FinishPicturesAhead() {
    Ahead& a = ahead();
    const std::lock_guard<std::mutex> hold(a.lock);
    joinLocked(a);
}

}  // namespace cantrix
