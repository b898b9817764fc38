/*
 * Checks how facts about a desktop session become a platform name, a scale factor and a list of
 * environment variables. Two small builders make typical X11 and Wayland sessions, and a table
 * test changes single facts in them and compares the whole choice. Two further tests take the
 * steps behind the scale one at a time: finding the density in the X resource text, then rounding
 * it to a whole factor. Facts go in as plain data, so no display server has to run.
 */
#include "core/shell/desktopsession.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace cantrix {
namespace {

using Environment = std::vector<std::pair<std::string, std::string>>;

// Environments are vectors and compare element by element, so the order of these two entries is
// part of what the tests expect.
const Environment kWholeFactorOne = {{"QT_ENABLE_HIGHDPI_SCALING", "0"}, {"QT_FONT_DPI", "96"}};

// Appends the factor after the two base entries: WholeFactor(2) ends with QT_SCALE_FACTOR=2.
// Factor 1 is expected without that third variable, so such cases use kWholeFactorOne directly.
Environment WholeFactor(int factor) {
    Environment e = kWholeFactorOne;
    e.emplace_back("QT_SCALE_FACTOR", std::to_string(factor));
    return e;
}

DesktopFacts X11Session(const char* resources) {
    DesktopFacts f;
    f.x11Display = ":1";
    f.xServerAnswered = true;
    f.xResources = resources;
    return f;
}

// The X fields are filled in only with XWayland. Without them the choice has no X server to go
// through and is expected to be native.
DesktopFacts WaylandSession(bool xwayland) {
    DesktopFacts f;
    f.waylandDisplay = "wayland-0";
    f.sessionType = "wayland";
    if (xwayland) {
        f.x11Display = ":0";
        f.xServerAnswered = true;
    }
    return f;
}

// A scaleFactor of 0 is expected where no factor is worked out: native Wayland, offscreen, or a
// scale the user has set. An empty platform means that none is imposed.
struct ChoiceCase {
    const char* what;
    DesktopFacts facts;
    std::string platform;
    bool nativeWayland;
    int scaleFactor;
    Environment environment;
};

TEST(DesktopSession, ChoosesThePlatformAndTheScale) {
    DesktopFacts stale = WaylandSession(false);
    stale.x11Display = ":9";  // names a server that did not answer
    DesktopFacts sessionTypeOnly = WaylandSession(true);
    // Leaves sessionType as the sole sign of Wayland; the case still expects xcb, as with a named
    // Wayland display.
    sessionTypeOnly.waylandDisplay.clear();
    DesktopFacts userWayland = WaylandSession(true);
    userWayland.qpaPlatform = "wayland";
    DesktopFacts userXcb = X11Session("Xft.dpi:\t192\n");
    userXcb.qpaPlatform = "xcb";
    DesktopFacts forced = X11Session("Xft.dpi:\t192\n");
    // Although 192 dpi would give 2, the expected factor is 0 and QT_SCALE_FACTOR is not in the
    // environment, so the user's value is not overwritten.
    forced.scaleFactor = "1";
    DesktopFacts forcedNative = WaylandSession(false);
    forcedNative.scaleFactor = "3";
    DesktopFacts userInCharge = X11Session("Xft.dpi:\t192\n");
    userInCharge.enableHighDpiScaling = "1";
    DesktopFacts userFontDpi = X11Session("Xft.dpi:\t192\n");
    userFontDpi.fontDpi = "120";
    DesktopFacts xwaylandDense = WaylandSession(true);
    xwaylandDense.xResources = "Xft.dpi: 192\n";
    DesktopFacts offscreen;
    offscreen.qpaPlatform = "offscreen";

    const ChoiceCase cases[] = {
        {"X11 at 96 dpi", X11Session("Xft.dpi:\t96\n"), "", false, 1, kWholeFactorOne},
        {"X11 with no density set", X11Session(""), "", false, 1, kWholeFactorOne},
        {"X11 at 192 dpi", X11Session("Xft.dpi:\t192\n"), "", false, 2, WholeFactor(2)},
        {"X11 at 144 dpi rounds up", X11Session("Xft.dpi:\t144\n"), "", false, 2, WholeFactor(2)},
        {"X11 at 120 dpi rounds down", X11Session("Xft.dpi:\t120\n"), "", false, 1,
         kWholeFactorOne},
        {"Wayland with XWayland: through it", WaylandSession(true), "xcb", false, 1,
         kWholeFactorOne},
        {"XWayland's density", xwaylandDense, "xcb", false, 2, WholeFactor(2)},
        {"a Wayland session told only by its type", sessionTypeOnly, "xcb", false, 1,
         kWholeFactorOne},
        {"Wayland without XWayland: natively", WaylandSession(false), "", true, 0, kWholeFactorOne},
        {"a DISPLAY that does not answer", stale, "", true, 0, kWholeFactorOne},
        {"the user chose Wayland", userWayland, "", true, 0, kWholeFactorOne},
        {"the user chose xcb", userXcb, "", false, 2, WholeFactor(2)},
        {"a forced factor stands", forced, "", false, 0, kWholeFactorOne},
        {"a forced factor natively", forcedNative, "", true, 0, kWholeFactorOne},
        {"the user runs Qt's own scaling", userInCharge, "", false, 0, {}},
        {"the user set the font density", userFontDpi, "", false, 0, {}},
        {"offscreen", offscreen, "", false, 0, kWholeFactorOne},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.what);
        const DesktopChoice choice = ChooseDesktop(c.facts);
        EXPECT_EQ(choice.platform, c.platform);
        EXPECT_EQ(choice.nativeWayland, c.nativeWayland);
        EXPECT_EQ(choice.scaleFactor, c.scaleFactor);
        EXPECT_EQ(choice.environment, c.environment);
    }
}

// The value must be a whole positive number text after trimming blanks and line ends: "192x",
// "nan" and "-192" give nothing. A bad last line also cancels a good earlier one.
TEST(DesktopSession, ReadsTheDensityFromTheXResources) {
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"Xft.dpi:\t192\n", 192.0},
        {"Xft.antialias:\t1\nXft.dpi:  144.5 \nXft.hinting:\t1\n", 144.5},
        {"Xft.dpi:120", 120.0},
        {"Xft.dpi:\t96\r\n", 96.0},
        {"Xft.dpi:\t96\nXft.dpi:\t192\n", 192.0},  // the last line counts
        {"Xft.dpi:\t192\nXft.dpi:\tbig\n", std::nullopt},
        {"", std::nullopt},
        {"Xft.dpi:\n", std::nullopt},
        {"Xft.dpi:\t0\n", std::nullopt},
        {"Xft.dpi:\t-192\n", std::nullopt},
        {"Xft.dpi:\tnan\n", std::nullopt},
        {"Xft.dpi:\t192x\n", std::nullopt},
        {"Xft.dpix:\t192\n", std::nullopt},
        {"*dpi:\t192\n", std::nullopt},
        {"Xft.dpi", std::nullopt},
    };
    for (const auto& [resources, dpi] : cases) {
        SCOPED_TRACE(resources);
        EXPECT_EQ(XftDpi(resources), dpi);
    }
}

// The factor is dpi / 96 rounded to nearest, halves up, and kept within 1 to 8: 143.9 / 96 is just
// under 1.5 and gives 1, 144 gives 2, 240 / 96 = 2.5 gives 3. Zero and negative densities end at
// 1, and 1e9 at 8.
TEST(DesktopSession, RoundsTheDensityToAWholeFactor) {
    const std::pair<double, int> cases[] = {
        {96, 1},  {72, 1},  {0, 1},   {-5, 1},  {119.9, 1}, {120, 1}, {143.9, 1}, {144, 2},
        {168, 2}, {192, 2}, {239, 2}, {240, 3}, {288, 3},   {384, 4}, {1e9, 8},
    };
    for (const auto& [dpi, factor] : cases) {
        SCOPED_TRACE(dpi);
        EXPECT_EQ(ScaleFactorOfDpi(dpi), factor);
    }
}

}  // namespace
}  // namespace cantrix
