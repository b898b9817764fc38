/*
 * Carries the page zoom between its struct and the key=value file, which supplies the default on
 * reading.
 */
#include "core/settings/extrasettings.h"

namespace cantrix {

ExtraSettings ReadExtraSettings(const KeyValueFile& file) {
    ExtraSettings settings;
    settings.pageZoom = file.intValue(kPageZoomKey, kDefaultPageZoom, kMinPageZoom, kMaxPageZoom);
    return settings;
}

void StoreExtraSettings(const ExtraSettings& settings, KeyValueFile& file) {
    if (file.empty()) {
        file.addComment("The Cantrix: the settings that Cantrix.dat has no place for.");
    }
    // Reading replaces an out-of-range number with the default, not the nearest limit.
    file.setInt(kPageZoomKey, ClampPageZoom(settings.pageZoom));
}

}  // namespace cantrix
