#include "core/io/linereader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace cantrix {
namespace {

// Random lines of LF, CR and other bytes, taken from every position and
// long enough to cross several sixteen-byte steps, give the same end and
// text as a search for the LF and `cleanLine`; CRs sit at step boundaries,
// and before and right before the LF.
TEST(CleanLineAt, AgreesWithFindingTheEndAndCleaning) {
    const std::string_view alphabet = "xx\r\nxxxxx\r";
    unsigned seed = 7;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    std::vector<std::string> blocks = {"",
                                       "\n",
                                       "\r\n",
                                       "x\r\n",
                                       std::string(15, 'x') + "\r\n",
                                       std::string(16, 'x') + "\r\n",
                                       std::string(15, 'x') + "\r\r\n",
                                       "\rx" + std::string(30, 'y')};
    // A lone CR last of sixteen bytes, then sixteen or more without LF.
    for (const std::size_t gap : {16, 17, 20, 31, 32}) {
        blocks.push_back(std::string(15, 'x') + "\r" + std::string(gap, 'y') + "\n" +
                         std::string(16, 'z'));
    }
    for (int i = 0; i < 1500; ++i) {
        std::string b;
        const unsigned n = next() % 80;
        for (unsigned k = 0; k < n; ++k) {
            b.push_back(alphabet[next() % alphabet.size()]);
        }
        blocks.push_back(b);
    }
    std::string scratch;
    std::string expectedScratch;
    for (const std::string& b : blocks) {
        for (std::size_t at = 0; at <= b.size(); ++at) {
            const void* lf = std::memchr(b.data() + at, '\n', b.size() - at);
            const std::size_t expectedEnd =
                lf == nullptr ? b.size()
                              : static_cast<std::size_t>(static_cast<const char*>(lf) - b.data());
            const std::string expected(
                cleanLine(std::string_view(b).substr(at, expectedEnd - at), expectedScratch));
            std::size_t end = 0;
            EXPECT_EQ(cleanLineAt(b, at, end, scratch), expected)
                << "at " << at << " of " << b.size();
            EXPECT_EQ(end, expectedEnd) << "at " << at << " of " << b.size();
        }
    }
}

}  // namespace
}  // namespace cantrix
