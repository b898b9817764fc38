#pragma once

// The page view's page being drawn on a thread of its own; for the view's
// own files.

#include <QSizeF>
#include <QTextDocument>
#include <atomic>
#include <memory>
#include <thread>

#include "gui/widgets/pageview.h"

namespace cantrix {

struct PageView::PendingPage {
    ~PendingPage() {
        if (worker.joinable()) {
            worker.join();
        }
    }
    std::unique_ptr<QTextDocument> drawn;
    std::thread worker;
    bool placeCaret = false;
    // Whether the worker is done, and whether the first lines shown meanwhile
    // have been painted.
    std::atomic<bool> done = false;
    bool headPainted = false;
    // The page size the first lines are laid out at, unless the view has
    // been given one as it shows.
    QSizeF headPageSize;
};

}  // namespace cantrix
