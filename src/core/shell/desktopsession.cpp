#include "core/shell/desktopsession.h"

#include <cmath>
#include <cstdlib>

namespace cantrix {

namespace {

constexpr double kBaseDpi = 96.0;
// Beyond any screen made; keeps a wild "Xft.dpi" from asking for a window
// the system cannot make.
constexpr int kMostFactor = 8;

bool IsWaylandSession(const DesktopFacts& facts) {
    return !facts.waylandDisplay.empty() || facts.sessionType == "wayland";
}

std::string_view Trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && blank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

}  // namespace

std::optional<double> XftDpi(std::string_view resources) {
    std::optional<double> dpi;
    while (!resources.empty()) {
        const std::size_t end = resources.find('\n');
        const std::string_view line = resources.substr(0, end);
        resources = end == std::string_view::npos ? std::string_view() : resources.substr(end + 1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || Trimmed(line.substr(0, colon)) != "Xft.dpi") {
            continue;
        }
        const std::string value(Trimmed(line.substr(colon + 1)));
        char* parsed = nullptr;
        const double v = std::strtod(value.c_str(), &parsed);
        // The last line of a name counts, as in the X resource database.
        dpi.reset();
        if (parsed != value.c_str() && *parsed == '\0' && std::isfinite(v) && v > 0) {
            dpi = v;
        }
    }
    return dpi;
}

int ScaleFactorOfDpi(double dpi) {
    if (!std::isfinite(dpi) || dpi <= kBaseDpi) {
        return 1;
    }
    const double factor = std::floor(dpi / kBaseDpi + 0.5);
    return factor >= kMostFactor ? kMostFactor : static_cast<int>(factor);
}

DesktopChoice ChooseDesktop(const DesktopFacts& facts) {
    DesktopChoice choice;
    bool onX11 = false;
    if (!facts.qpaPlatform.empty()) {
        // The user's choice stands.
        onX11 = facts.qpaPlatform.rfind("xcb", 0) == 0;
        choice.nativeWayland = facts.qpaPlatform.rfind("wayland", 0) == 0;
    } else if (IsWaylandSession(facts)) {
        if (facts.xServerAnswered) {
            choice.platform = "xcb";
            onX11 = true;
        } else {
            choice.nativeWayland = true;
        }
    } else {
        onX11 = !facts.x11Display.empty();
    }

    if (!facts.enableHighDpiScaling.empty() || !facts.fontDpi.empty() ||
        !facts.screenScaleFactors.empty()) {
        return choice;
    }
    // Qt's own per-screen scaling off, so that one whole factor scales the
    // window and the fonts and metrics stay those of 96 dots per inch; a
    // Wayland compositor's output scale still applies.
    choice.environment.emplace_back("QT_ENABLE_HIGHDPI_SCALING", "0");
    choice.environment.emplace_back("QT_FONT_DPI", "96");
    if (facts.scaleFactor.empty() && onX11) {
        const std::optional<double> dpi =
            facts.xServerAnswered ? XftDpi(facts.xResources) : std::nullopt;
        choice.scaleFactor = ScaleFactorOfDpi(dpi.value_or(kBaseDpi));
        if (choice.scaleFactor != 1) {
            choice.environment.emplace_back("QT_SCALE_FACTOR", std::to_string(choice.scaleFactor));
        }
    }
    return choice;
}

}  // namespace cantrix
