#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/library/titlestore.h"

namespace cantrix {

// A bookmark is stored as its caption: the song number, ") " and the title,
// the form of a song list entry in name order, so it works in either order.

inline constexpr int kMaxBookmarkCount = 100;

// The caption of a bookmark for the song list entry `entry`. In album order
// the entry is resolved to its song number through the title index; nullopt
// when the title is not in it.
std::optional<std::string> BookmarkCaption(bool byNames, std::string_view entry,
                                           const TitleStore& titleIndex);

// The song list row a bookmark leads to: in name order the entry equal to the
// caption, in album order the first entry that is the caption's title (the
// text after its first blank) once its leading blanks are removed. -1 when
// no entry fits.
int RowOfBookmark(bool byNames, const SongListEntries& entries, std::string_view caption);

}  // namespace cantrix
