#pragma once

#include <string_view>

namespace cantrix {

// The maker of the program, as the exported files, the print job and the
// About window name it.
inline constexpr std::string_view kMakerName = "Tallowmere Software";
inline constexpr std::string_view kMakerWebSite = "https://tallowmere.example/";
inline constexpr std::string_view kMakerCopyright = "(c) Tallowmere Software, 2002-2026";

}  // namespace cantrix
