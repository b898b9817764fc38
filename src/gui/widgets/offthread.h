#pragma once

#include <functional>

class QWidget;

namespace cantrix {

// Whether a busy box may show while the work runs.
enum class BusyBox { Never, AfterAMoment };

// Runs `work` on a thread of its own and returns once it is done. Meanwhile
// the GUI thread goes on with its events, so that the windows paint and the
// window manager's pings are answered; the user's input waits until the work
// is done (as behind a modal box). With BusyBox::AfterAMoment, work that
// takes longer than a moment shows a busy indicator over `parent`.
//
// `work` reads and writes only what the caller gives it: values the GUI
// thread does not change meanwhile, and no widgets. Called off the GUI
// thread, it simply runs `work`.
void RunOffGuiThread(const std::function<void()>& work, BusyBox busy = BusyBox::Never,
                     QWidget* parent = nullptr);

}  // namespace cantrix
