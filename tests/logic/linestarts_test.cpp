#include "core/io/linestarts.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace cantrix {
namespace {

// The found lines as plainly as the rule says: the first byte of every line
// other than its CRs, when it is wanted.
std::vector<std::size_t> plainly(std::string_view block, std::string_view firsts) {
    std::vector<std::size_t> out;
    bool lineStart = true;  // only CRs since the last LF
    for (std::size_t i = 0; i < block.size(); ++i) {
        const char c = block[i];
        if (lineStart && c != '\r' && c != '\n' && firsts.find(c) != std::string_view::npos) {
            out.push_back(i);
        }
        lineStart = c == '\n' || (lineStart && c == '\r');
    }
    return out;
}

std::vector<std::size_t> found(std::string_view block, const LineStartFinder::Marks& marks) {
    std::vector<std::size_t> out;
    LineStartFinder::forEach(block, marks, [&](std::size_t at) { out.push_back(at); });
    return out;
}

// Blocks of every length around the 64 bytes looked at together, of the
// bytes that matter (LF, CR, the wanted ones) and others, found alike by
// every form this processor runs and the rule; CRs at a line's start, also
// across 64 bytes, are passed over, and a wanted byte after a CR inside a
// line is not found.
TEST(LineStartFinder, FindsTheLinesThatStartWithTheWantedBytes) {
    const std::string_view alphabet = "\n\r-Ax \n\r";
    unsigned seed = 99;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    std::vector<std::string> blocks = {
        "", "-", "\r", "\r\n", "A\n-\r\n\r\nAx", std::string(63, 'x') + "\n\r\n\rA", "x\r-\n\r\r-"};
    auto randomBlock = [&](std::size_t n) {
        std::string b;
        for (std::size_t k = 0; k < n; ++k) {
            b.push_back(alphabet[next() % alphabet.size()]);
        }
        return b;
    };
    for (int i = 0; i < 600; ++i) {
        blocks.push_back(randomBlock(next() % 300));
    }
    // Around the 4096 bytes whose marks one summary word covers; sparse
    // marks leave most words empty.
    for (const std::size_t n : {4095, 4096, 4097, 4160, 8191, 8257, 12345}) {
        blocks.push_back(randomBlock(n));
        std::string sparse(n, 'x');
        for (std::size_t k = next() % 97; k < n; k += 1 + next() % 700) {
            sparse[k] = alphabet[next() % alphabet.size()];
        }
        blocks.push_back(sparse);
    }
    // CRs at a line's start across 64 bytes, and a CR inside a line at the
    // last of 64 bytes, before a wanted one.
    const std::string across = std::string(62, 'x') + "\n\r\rA\n";
    const std::string inside = std::string(63, 'x') + "\rA\n";
    blocks.push_back(across);
    blocks.push_back(inside);
    using Frequency = LineStartFinder::Frequency;
    for (const auto& [firsts, frequency] : {std::pair{"-A", Frequency::CommonInLines},
                                            {"-", Frequency::CommonInLines},
                                            {"A", Frequency::CommonInLines},
                                            {"x-A", Frequency::CommonInLines},
                                            {"-", Frequency::RareInLines},
                                            {"-A", Frequency::RareInLines},
                                            {"x-A", Frequency::RareInLines}}) {
        const LineStartFinder finder(firsts, frequency);
        LineStartFinder::Marks marks;
        for (const std::string& b : blocks) {
            const std::vector<std::size_t> expected = plainly(b, firsts);
            finder.find(b, marks);
            EXPECT_EQ(found(b, marks), expected) << firsts << " in " << b.size() << " bytes";
            for (std::size_t form = 0; form < LineStartFinder::formCount(); ++form) {
                finder.findInForm(form, b, marks);
                EXPECT_EQ(found(b, marks), expected)
                    << firsts << " in " << b.size() << " bytes, form " << form;
            }
        }
    }
    const LineStartFinder finder("A");
    LineStartFinder::Marks marks;
    finder.find(across, marks);
    EXPECT_EQ(found(across, marks), std::vector<std::size_t>{65});
    finder.find(inside, marks);
    EXPECT_EQ(found(inside, marks), std::vector<std::size_t>{});
}

TEST(LineStartFinder, RefusesWhatItCannotLookFor) {
    EXPECT_THROW(LineStartFinder(""), std::invalid_argument);
    EXPECT_THROW(LineStartFinder("abcd"), std::invalid_argument);
    EXPECT_THROW(LineStartFinder("\n"), std::invalid_argument);
    EXPECT_THROW(LineStartFinder("a\r"), std::invalid_argument);
    EXPECT_NO_THROW(LineStartFinder("abc"));
}

}  // namespace
}  // namespace cantrix
