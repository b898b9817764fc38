#pragma once

#include <functional>

class QWidget;

namespace cantrix {

// Runs `then` once, on the GUI thread, after the first paint of `window`
// (and after what that paint queued): for work that should wait until the
// window shows.
void AfterFirstPaint(QWidget& window, std::function<void()> then);

// For start-up measurements: when the environment variable
// CANTRIX_EXIT_AFTER_FIRST_PAINT is set, the program prints one line after
// the first paint of `window`,
//   first-paint <steady clock in ns> rss <kB> peak <kB>
// and ends at once, without saving anything. Off otherwise.
void ExitAfterFirstPaintIfAsked(QWidget& window);

}  // namespace cantrix
