#pragma once

namespace cantrix {

// For tests that look at the program from outside: when the environment
// variable CANTRIX_CONTROL_MAP names a file, the program keeps in it a map of
// its visible windows as JSON, written anew shortly after any of them is
// shown, hidden, moved or resized:
//   {"platform": "xcb", "windows": [{"title": ..., "name": ..., "dpr": 2,
//     "geometry": [x, y, w, h], "frame": [x, y, w, h],
//     "controls": [[objectName, x, y, w, h], ...]}, ...]}
// Geometry is in logical pixels; a control's place is relative to its
// window's client area, and only named, visible controls are listed. Off
// otherwise. Call once the application object exists, before any window.
void MapControlsIfAsked();

}  // namespace cantrix
