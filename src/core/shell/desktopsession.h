#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cantrix {

// What the program finds out about the desktop before its windows exist:
// the environment variables that matter (empty when unset) and what the X
// server named by DISPLAY answered.
struct DesktopFacts {
    std::string qpaPlatform;           // QT_QPA_PLATFORM: the user's choice of platform
    std::string waylandDisplay;        // WAYLAND_DISPLAY
    std::string sessionType;           // XDG_SESSION_TYPE
    std::string x11Display;            // DISPLAY
    std::string scaleFactor;           // QT_SCALE_FACTOR: a factor the user forces
    std::string enableHighDpiScaling;  // QT_ENABLE_HIGHDPI_SCALING
    std::string fontDpi;               // QT_FONT_DPI
    std::string screenScaleFactors;    // QT_SCREEN_SCALE_FACTORS
    // DISPLAY named an X server (XWayland in a Wayland session) that answered.
    bool xServerAnswered = false;
    // That server's resources (the root window's RESOURCE_MANAGER text).
    std::string xResources;
};

// How the program meets the desktop.
struct DesktopChoice {
    // The platform to ask Qt for; empty leaves Qt's own choice (or the user's).
    std::string platform;
    // The program will run as a native Wayland client: the compositor places
    // its windows and no other program's windows can be listed.
    bool nativeWayland = false;
    // The desktop's scale factor as the program will use it; 0 where the
    // compositor applies its output scale itself or the user took charge.
    int scaleFactor = 0;
    // Qt's environment variables to set, in order, before the application
    // object exists.
    std::vector<std::pair<std::string, std::string>> environment;
};

// Where XWayland answers in a Wayland session and the user chose no
// platform, the program runs through it: placing its windows, keeping the
// splash on top and listing other programs' windows need X11. Without it the
// program runs natively.
//
// The windows are laid out in logical pixels and the whole window is scaled
// by one whole factor from the desktop, as a program that knows nothing of
// pixel density is scaled by its system: on X11 from "Xft.dpi"; natively
// on Wayland Qt applies the output's (whole) scale itself. Fonts and the
// style's metrics stay at 96 dots per inch in logical pixels. A factor in
// QT_SCALE_FACTOR is taken as it stands; a user who set Qt's other scaling
// variables is left in charge.
DesktopChoice ChooseDesktop(const DesktopFacts& facts);

// "Xft.dpi" of an X server's resources (lines "name:\tvalue"); nothing when
// missing or not a positive number.
std::optional<double> XftDpi(std::string_view resources);

// The whole scale factor of a pixel density: 96 dots per inch is 1, and a
// density between two factors takes the nearer, halves going up (144 dpi,
// 1.5, gives 2), as Qt's "Round" policy does; never less than 1.
int ScaleFactorOfDpi(double dpi);

}  // namespace cantrix
