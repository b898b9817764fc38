#pragma once

class QWidget;

namespace cantrix {

// For start-up measurements: when the environment variable
// CANTRIX_EXIT_AFTER_FIRST_PAINT is set, the program prints one line after
// the first paint of `window`,
//   first-paint <steady clock in ns> rss <kB> peak <kB>
// and ends at once, without saving anything. Off otherwise.
void ExitAfterFirstPaintIfAsked(QWidget& window);

}  // namespace cantrix
