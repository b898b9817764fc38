#include "gui/widgets/offthread.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <memory>
#include <thread>

namespace cantrix {

namespace {

// How long work may run before the busy indicator shows.
constexpr int kBusyAfterMs = 400;

}  // namespace

void RunOffGuiThread(const std::function<void()>& work, BusyBox busy, QWidget* parent) {
    if (QCoreApplication::instance() == nullptr ||
        QThread::currentThread() != QCoreApplication::instance()->thread()) {
        work();
        return;
    }
    QEventLoop loop;
    std::thread worker([&work, &loop] {
        work();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    std::unique_ptr<QProgressDialog> box;
    QTimer showBox;
    if (busy == BusyBox::AfterAMoment) {
        showBox.setSingleShot(true);
        QObject::connect(&showBox, &QTimer::timeout, [&box, parent] {
            // A bar that moves without a known end, under the program's name;
            // it cannot be cancelled, and goes when the work ends.
            box = std::make_unique<QProgressDialog>(QString(), QString(), 0, 0, parent);
            box->setWindowTitle(QStringLiteral("The Cantrix"));
            box->setWindowModality(Qt::WindowModal);
            box->setMinimumDuration(0);
            box->show();
            QApplication::setOverrideCursor(Qt::BusyCursor);
        });
        showBox.start(kBusyAfterMs);
    }
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    if (box) {
        QApplication::restoreOverrideCursor();
    }
}

}  // namespace cantrix
