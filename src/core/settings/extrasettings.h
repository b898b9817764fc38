#pragma once

#include <string>
#include <string_view>

#include "core/library/pagezoom.h"
#include "core/settings/keyvaluefile.h"

namespace cantrix {

// The settings that "Cantrix.dat" has no place for. That file keeps its
// layout, so that older versions of the program still read it; these
// settings go into a key=value file of their own beside it, in the same
// folder (the program directory or the user's configuration folder).
//
// How the main window uses it:
// - at start-up, next to loading "Cantrix.dat": keep the KeyValueFile that
//   ReadKeyValueFile(settingsDir + kExtraSettingsFile) returns, and apply
//   ReadExtraSettings(file);
// - when one of these values changes, and at exit: StoreExtraSettings into
//   that same KeyValueFile (so that keys of other versions survive) and
//   SaveKeyValueFile. A file that cannot be read or written, or a damaged
//   one, costs only these settings: it is never reported to the user.
inline constexpr std::string_view kExtraSettingsFile = "Cantrix.ini";

// The keys, as written.
inline constexpr std::string_view kPageZoomKey = "PageZoom";

struct ExtraSettings {
    // The song page's zoom in percent, kMinPageZoom..kMaxPageZoom.
    int pageZoom = kDefaultPageZoom;

    bool operator==(const ExtraSettings&) const = default;
};

// The settings the file holds; a missing key, or a value that is not a
// number within its limits, gives that setting's default.
ExtraSettings ReadExtraSettings(const KeyValueFile& file);

// Puts the settings into `file`, keeping its other lines. A file with no
// line yet starts with a comment that says what it is.
void StoreExtraSettings(const ExtraSettings& settings, KeyValueFile& file);

}  // namespace cantrix
