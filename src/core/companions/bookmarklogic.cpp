/*
 * Converts between song list entries and bookmark captions: one function makes a caption from an
 * entry, the other finds a caption's row again in either list order.
 */
#include "core/companions/bookmarklogic.h"

#include <algorithm>
#include <climits>

#include "core/library/textsdb.h"

namespace cantrix {

std::optional<std::string> BookmarkCaption(bool byNames, std::string_view entry,
                                           const TitleStore& titleIndex) {
    if (byNames) {
        return std::string(entry);
    }
    std::string title(entry);
    StripLeadingSpaces(title);
    const std::size_t i = titleIndex.find(title);
    if (i == std::string_view::npos) {
        return std::nullopt;
    }
    return titleIndex.entry(i);
}

int RowOfBookmark(bool byNames, const SongListEntries& entries, std::string_view caption) {
    // The cap keeps every row number within int for the casts below.
    const std::size_t rows = std::min<std::size_t>(entries.size(), INT_MAX);
    if (byNames) {
        const std::size_t row = entries.find(caption);
        return row < rows ? static_cast<int>(row) : -1;
    }
    // "12) Mile Marker" gives "Mile Marker"; a caption without a blank is compared whole.
    const std::size_t blank = caption.find(' ');
    const std::string_view title =
        blank == std::string_view::npos ? caption : caption.substr(blank + 1);
    std::string scratch;
    for (std::size_t row = 0; row < rows; ++row) {
        std::string_view text = entries.view(row, scratch);
        // Leading blanks go, unless the entry is made of blanks only.
        const std::size_t first = text.find_first_not_of(' ');
        if (first != std::string_view::npos) {
            text.remove_prefix(first);
        }
        // The number plays no part here, so two songs with one title both lead to the first such
        // row.
        if (text == title) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

}  // namespace cantrix
