#pragma once

#include <cstddef>
#include <string_view>

namespace cantrix {

// Separator lines: a line that is exactly "-" once its CR bytes are left
// out. The records of the lyrics database start at them.

// Whether the raw line (without its LF) is a separator.
bool isSeparator(std::string_view raw);

// Finding separators in a block of whole lines, as the readers get them from
// LineReader::nextBlock: the block starts at a line start, every line ends at
// LF, and the last one may end at the block's end instead. Separators are
// found by looking for hyphens, which are far rarer than line ends, so the
// lines between them cost next to nothing.
class SeparatorScanner {
public:
    explicit SeparatorScanner(std::string_view block) : block_(block) {}

    // The position of the hyphen of the first separator line whose hyphen
    // lies in [from, to), or npos.
    std::size_t find(std::size_t from, std::size_t to) const;
    std::size_t find(std::size_t from) const { return find(from, block_.size()); }

    // The end of the line that holds `at`: the position of its LF, or the
    // block's size for a last line without one.
    std::size_t lineEnd(std::size_t at) const;
    // The start of the line after the one that holds `at` (the block's size
    // when there is none).
    std::size_t nextLine(std::size_t at) const;

    std::string_view block() const { return block_; }

private:
    bool separatorAt(std::size_t hyphen) const;

    std::string_view block_;
};

}  // namespace cantrix
