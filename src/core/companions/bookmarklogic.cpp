#include "companions/bookmarklogic.h"

#include "library/textsdb.h"

namespace cantrix {

std::optional<std::string> BookmarkCaption(bool byNames, std::string_view entry,
                                           const std::vector<std::string>& titleIndex) {
    if (byNames) {
        return std::string(entry);
    }
    std::string title(entry);
    StripLeadingSpaces(title);
    for (std::size_t i = 0; i < titleIndex.size(); ++i) {
        if (titleIndex[i] == title) {
            return std::to_string(i + 1) + ") " + title;
        }
    }
    return std::nullopt;
}

int RowOfBookmark(bool byNames, const std::vector<std::string>& entries, std::string_view caption) {
    std::string_view title = caption;
    if (!byNames) {
        const std::size_t blank = caption.find(' ');
        title = blank == std::string_view::npos ? caption : caption.substr(blank + 1);
    }
    for (std::size_t row = 0; row < entries.size(); ++row) {
        if (byNames) {
            if (entries[row] == caption) {
                return static_cast<int>(row);
            }
            continue;
        }
        std::string text = entries[row];
        StripLeadingSpaces(text);
        if (text == title) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

}  // namespace cantrix
