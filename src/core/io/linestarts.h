#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

namespace cantrix {

// Finds the lines of a block whose first byte, once their CRs are left out,
// is one of a few wanted bytes, in one vectorised pass over the block: a
// reader that looks only at such lines (separators, album lines) skips the
// others without finding their ends one by one.
//
// The block holds whole lines, as LineReader::nextBlock gives them: it starts
// at a line start, every line ends at LF, and the last one may end at the
// block's end instead.
class LineStartFinder {
public:
    // How often the wanted bytes occur inside lines, after their first byte.
    enum class Frequency {
        // The pass finds the line starts as well, and marks only wanted
        // bytes there.
        CommonInLines,
        // The pass marks every wanted byte, and the walk checks on each one
        // whether it starts its line: fewer marks than line starts, and a
        // cheaper pass.
        RareInLines,
    };

    // `firsts`: the bytes a found line may begin with, one to three, neither
    // CR nor LF.
    explicit LineStartFinder(std::string_view firsts,
                             Frequency frequency = Frequency::CommonInLines);

    // Where the found lines of a block have their first byte other than
    // CR: bit i of `words[k]` stands for position 64 k + i, and bit j of
    // `summary[q]` tells whether `words[64 q + j]` has any bit, so that a
    // walk over them skips the empty words without a test of each (most
    // of them, in no order a processor could foresee). A mark may also
    // stand on a wanted byte inside its line (after a CR there, or any
    // where the bytes are rare in lines); `forEach` leaves those out.
    struct Marks {
        std::vector<std::uint64_t> words;
        std::vector<std::uint64_t> summary;
    };

    // Finds the lines of `block`, in `marks` (resized to fit).
    void find(std::string_view block, Marks& marks) const;
    // The same in one of the forms this processor runs, as on a machine
    // whose widest form it is: 0 without vector instructions, up to
    // formCount() - 1, the one `find` takes.
    void findInForm(std::size_t form, std::string_view block, Marks& marks) const;
    static std::size_t formCount();

    // Calls `visit(position)` for the first byte other than CR of every
    // found line of `block`, in ascending order; `marks` are what `find`
    // made of that block. A `visit` that returns bool stops the walk with
    // false.
    template <class Visit>
    static void forEach(std::string_view block, const Marks& marks, Visit&& visit) {
        for (std::size_t q = 0; q < marks.summary.size(); ++q) {
            for (std::uint64_t s = marks.summary[q]; s != 0; s &= s - 1) {
                const std::size_t k = 64 * q + static_cast<std::size_t>(__builtin_ctzll(s));
                for (std::uint64_t m = marks.words[k]; m != 0; m &= m - 1) {
                    const std::size_t at = 64 * k + static_cast<std::size_t>(__builtin_ctzll(m));
                    // After an LF the byte starts its line; else only CRs
                    // may lie between it and its line's start.
                    if (at > 0 && block[at - 1] != '\n' && !startsItsLine(block, at)) {
                        continue;
                    }
                    if constexpr (std::is_same_v<decltype(visit(at)), bool>) {
                        if (!visit(at)) {
                            return;
                        }
                    } else {
                        visit(at);
                    }
                }
            }
        }
    }

    struct Wanted {
        char bytes[3];  // repeated when fewer are wanted
        int count;
        bool rare;  // Frequency::RareInLines
    };
    using FindFunction = void (*)(const Wanted&, std::string_view, Marks&);

private:
    // Whether only CRs lie between `at` and the start of its line.
    static bool startsItsLine(std::string_view block, std::size_t at);

    Wanted wanted_{};
    FindFunction find_ = nullptr;
};

}  // namespace cantrix
