#include "platform/picturesahead.h"

#include "core/shell/workahead.h"

#include <QHash>
#include <condition_variable>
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
    std::mutex lock;                  // over everything below
    std::condition_variable decoded;  // a picture came, or the thread is done
    std::thread thread;
    bool decoding = false;  // the thread has pictures still to decode
    // Each picture as it is decoded, until it is taken.
    QHash<QString, QImage> pictures;
};

Ahead& ahead() {
    static Ahead a;
    return a;
}

// Joins the thread if it runs; `lock` is not held.
void join(Ahead& a) {
    std::thread thread;
    {
        const std::lock_guard<std::mutex> hold(a.lock);
        thread = std::move(a.thread);
    }
    if (thread.joinable()) {
        thread.join();
    }
}

}  // namespace

void DecodePicturesAhead() {
    Ahead& a = ahead();
    const std::lock_guard<std::mutex> starting(a.lock);
    if (a.thread.joinable() || !a.pictures.isEmpty()) {
        return;
    }
    a.decoding = true;
    a.thread = StartThreadAhead([&a] {
        // In the order start-up shows them: the splash first, then the icon
        // of the main window and its background; each can be taken as soon
        // as it is decoded.
        const auto publish = [&a](const QString& key, QImage picture) {
            const std::lock_guard<std::mutex> hold(a.lock);
            a.pictures.insert(key, std::move(picture));
            a.decoded.notify_all();
        };
        const auto jpeg = [](const char* name) {
            return DecodeJpeg(JpegResourceBytes(QLatin1String(name)));
        };
        publish(QStringLiteral("jpeg/SPLASH"), jpeg("SPLASH"));
        publish(QStringLiteral("icon"), DecodeProgramIcon());
        publish(QStringLiteral("jpeg/BACKGROUND"), jpeg("BACKGROUND"));
        publish(QStringLiteral("jpeg/ABOUTPIC"), jpeg("ABOUTPIC"));
        const std::lock_guard<std::mutex> hold(a.lock);
        a.decoding = false;
        a.decoded.notify_all();
    });
}

QImage TakePictureDecodedAhead(const QString& key) {
    Ahead& a = ahead();
    std::unique_lock<std::mutex> hold(a.lock);
    a.decoded.wait(hold, [&a, &key] { return !a.decoding || a.pictures.contains(key); });
    return a.pictures.take(key);
}

void FinishPicturesAhead() {
    join(ahead());
}

}  // namespace cantrix
