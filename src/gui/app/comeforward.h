#pragma once

class QWidget;

namespace cantrix {

// A later start asked the running program to come forward: the main window
// comes out of the task bar, raised and active, and so does a window the main
// window waits for (a box, or a secondary window that acts modally), which
// keeps the focus even when the window manager hands it to the restored main
// window first.
void BringForward(QWidget& main);

}  // namespace cantrix
