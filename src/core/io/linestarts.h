#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace cantrix {

// Finds the lines of a block that begin with one of a few bytes, in one
// vectorised pass over the block: a reader that looks only at such lines
// (separators, album lines) skips the others without finding their ends one
// by one.
//
// The block holds whole lines, as LineReader::nextBlock gives them: it starts
// at a line start, every line ends at LF, and the last one may end at the
// block's end instead.
class LineStartFinder {
public:
    // `firsts`: the bytes a found line may begin with, one to three besides
    // CR, and no LF. A line that is a lone CR (the empty line of a CR LF file)
    // is never found, even when CR is one of them.
    explicit LineStartFinder(std::string_view firsts);

    // Marks the first byte of every found line of `block`: bit i of
    // `marks[k]` stands for position 64 k + i. `marks` is resized to fit.
    void find(std::string_view block, std::vector<std::uint64_t>& marks) const;
    // The same without vector instructions, as on a machine without them.
    void findPlain(std::string_view block, std::vector<std::uint64_t>& marks) const;

    // Calls `visit(position)` for every mark, in ascending order.
    template <class Visit>
    static void forEach(const std::vector<std::uint64_t>& marks, Visit&& visit) {
        for (std::size_t k = 0; k < marks.size(); ++k) {
            for (std::uint64_t m = marks[k]; m != 0; m &= m - 1) {
                visit(64 * k + static_cast<std::size_t>(__builtin_ctzll(m)));
            }
        }
    }

    struct Wanted {
        char bytes[3];  // repeated when fewer are wanted
        bool cr;
    };

private:
    Wanted wanted_{};
};

}  // namespace cantrix
