#pragma once

namespace cantrix {

// For a thread that does work ahead of need while the program starts: puts
// it behind the start-up itself and the display server it talks to on a busy
// machine, with a niceness of its own that it keeps to its end.
void PutThisThreadBehindStartUp();

}  // namespace cantrix
