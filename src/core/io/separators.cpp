/*
 * Recognises separator lines in two ways: isSeparator judges one line already cut out, and
 * SeparatorScanner searches a whole block without splitting it. find jumps from hyphen to hyphen
 * with memchr and lets separatorAt look outwards from each one. The scanner keeps only a view, so
 * the block's bytes must outlive it.
 */
#include "core/io/separators.h"

#include <cstring>

namespace cantrix {

bool isSeparator(std::string_view raw) {
    if (raw.empty() || (raw[0] != '-' && raw[0] != '\r')) {
        return false;
    }
    // The commonest short lines are settled here: "-" and "-\r" pass, a lone CR does not.
    if (raw.size() == 1 || (raw.size() == 2 && raw[0] == '-' && raw[1] == '\r')) {
        return raw[0] == '-';
    }
    int hyphens = 0;
    for (char c : raw) {
        if (c == '-') {
            ++hyphens;
        } else if (c != '\r') {
            return false;
        }
    }
    // CRs may stand anywhere, so "\r-\r" passes, while "--" counts two and "\r\r" counts none.
    return hyphens == 1;
}

std::size_t SeparatorScanner::lineEnd(std::size_t at) const {
    if (at >= block_.size()) {
        return block_.size();
    }
    const void* lf = std::memchr(block_.data() + at, '\n', block_.size() - at);
    return lf == nullptr ? block_.size()
                         : static_cast<std::size_t>(static_cast<const char*>(lf) - block_.data());
}

std::size_t SeparatorScanner::nextLine(std::size_t at) const {
    const std::size_t end = lineEnd(at);
    // Without an LF the result stays at the block's size, so it never points past the end.
    return end < block_.size() ? end + 1 : end;
}

// Whether the hyphen at `hyphen` makes up its line: nothing but CRs around it
// up to the line's start and end. A second hyphen on the line fails both.
bool SeparatorScanner::separatorAt(std::size_t hyphen) const {
    std::size_t b = hyphen;
    while (b > 0 && block_[b - 1] == '\r') {
        --b;
    }
    if (b > 0 && block_[b - 1] != '\n') {
        return false;
    }
    std::size_t e = hyphen + 1;
    while (e < block_.size() && block_[e] == '\r') {
        ++e;
    }
    return e == block_.size() || block_[e] == '\n';
}

std::size_t SeparatorScanner::find(std::size_t from, std::size_t to) const {
    if (to > block_.size()) {
        to = block_.size();
    }
    while (from < to) {
        const void* hyphen = std::memchr(block_.data() + from, '-', to - from);
        if (hyphen == nullptr) {
            break;
        }
        const auto at = static_cast<std::size_t>(static_cast<const char*>(hyphen) - block_.data());
        if (separatorAt(at)) {
            return at;
        }
        from = at + 1;
    }
    return std::string_view::npos;
}

}  // namespace cantrix
