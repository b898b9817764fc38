#pragma once

#include <string_view>

namespace cantrix {

// The maker of the program, as the exported files, the print job and the
// About window name it.
inline constexpr std::string_view kMakerName = "Tallowmere Software";
inline constexpr std::string_view kMakerWebSite = "https://tallowmere.example/";
inline constexpr std::string_view kMakerCopyright = "(c) Tallowmere Software, 2002-2026";

// The maker's forum pages, on its web site, and the support mail address.
inline constexpr std::string_view kMakerForum = "https://tallowmere.example/forum/index.php";
inline constexpr std::string_view kMakerEngForum = "https://tallowmere.example/eng/forum/index.php";
inline constexpr std::string_view kMakerSupportMail = "support@tallowmere.example";
// The subject of a mail to the authors, as a mail link's query.
inline constexpr std::string_view kMakerMailQuery = "?subject=Feedback Request";

static_assert(kMakerForum.substr(0, kMakerWebSite.size()) == kMakerWebSite &&
              kMakerForum.substr(kMakerWebSite.size()) == "forum/index.php");
static_assert(kMakerEngForum.substr(0, kMakerWebSite.size()) == kMakerWebSite &&
              kMakerEngForum.substr(kMakerWebSite.size()) == "eng/forum/index.php");

}  // namespace cantrix
