#include "core/io/linestarts.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace cantrix {
namespace {

// The found lines as plainly as the rule says: every line start whose byte
// is wanted, a CR only when the line holds more than it.
std::vector<std::size_t> plainly(std::string_view block, std::string_view firsts) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < block.size(); ++i) {
        if (i > 0 && block[i - 1] != '\n') {
            continue;
        }
        if (firsts.find(block[i]) == std::string_view::npos) {
            continue;
        }
        if (block[i] == '\r' && i + 1 < block.size() && block[i + 1] == '\n') {
            continue;
        }
        out.push_back(i);
    }
    return out;
}

std::vector<std::size_t> found(const std::vector<std::uint64_t>& marks) {
    std::vector<std::size_t> out;
    LineStartFinder::forEach(marks, [&](std::size_t at) { out.push_back(at); });
    return out;
}

// Blocks of every length around the 64 bytes looked at together, of the
// bytes that matter (LF, CR, the wanted ones) and others, found alike by the
// vector form, the plain form and the rule; a CR last of 64 bytes whose LF
// starts the next 64 is no line of its own.
TEST(LineStartFinder, FindsTheLinesThatStartWithTheWantedBytes) {
    const std::string_view alphabet = "\n\r-Ax \n\r";
    unsigned seed = 99;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    std::vector<std::string> blocks = {
        "", "-", "\r", "\r\n", "A\n-\r\n\r\nAx", std::string(63, 'x') + "\n\r\n\rA"};
    for (int i = 0; i < 600; ++i) {
        std::string b;
        const unsigned n = next() % 300;
        for (unsigned k = 0; k < n; ++k) {
            b.push_back(alphabet[next() % alphabet.size()]);
        }
        blocks.push_back(b);
    }
    // A CR at the last byte of a chunk, its LF the first of the next.
    std::string boundary = std::string(62, 'x') + "\n\r\nA\n";
    blocks.push_back(boundary);
    for (const std::string_view firsts : {"-A\r", "-", "A\r", "\rx-A"}) {
        const LineStartFinder finder(firsts);
        std::vector<std::uint64_t> marks;
        for (const std::string& b : blocks) {
            const std::vector<std::size_t> expected = plainly(b, firsts);
            finder.find(b, marks);
            EXPECT_EQ(found(marks), expected) << firsts << " in " << b.size() << " bytes";
            finder.findPlain(b, marks);
            EXPECT_EQ(found(marks), expected) << firsts << " in " << b.size() << " bytes, plain";
        }
    }
    const LineStartFinder finder("A\r");
    std::vector<std::uint64_t> marks;
    finder.find(boundary, marks);
    EXPECT_EQ(found(marks), std::vector<std::size_t>{65});
}

TEST(LineStartFinder, RefusesWhatItCannotLookFor) {
    EXPECT_THROW(LineStartFinder("abcd"), std::invalid_argument);
    EXPECT_THROW(LineStartFinder("\n"), std::invalid_argument);
    EXPECT_THROW(LineStartFinder("\r"), std::invalid_argument);
    EXPECT_NO_THROW(LineStartFinder("abc\r"));
}

}  // namespace
}  // namespace cantrix
