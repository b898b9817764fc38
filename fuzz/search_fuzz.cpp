// Fuzzes the text search: the block scan over bytes (small and large blocks),
// the same scan over a file (in memory) and the line reader form must all give
// what the plain reading of the search rules gives, for any file, text, start
// and case table.
//
// Input: flags, text length, start song, start position (2 bytes), block
// size, two table changes (4 bytes), then the text and the file.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/io/linereader.h"
#include "core/library/search.h"
#include "memfile.h"
#include "search_reference.h"

namespace {

using cantrix::ReadResult;
using cantrix::TextMatch;
using cantrix::UpperTable;

using Outcome = cantrix::test::SearchOutcome;
using cantrix::test::ReferenceFindText;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kHead = 10;
    if (size < kHead) {
        return 0;
    }
    const bool matchCase = (data[0] & 1) != 0;
    UpperTable upper = cantrix::AsciiUpperTable();
    if ((data[0] & 2) != 0) {
        for (int b = 0xE0; b <= 0xFE; ++b) {
            if (b != 0xF7) {
                upper[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b - 0x20);
            }
        }
    }
    if ((data[0] & 4) != 0) {
        upper[data[6]] = data[7];
        upper[data[8]] = data[9];
    }
    const int startSong = static_cast<int>(data[2] % 16) - 1;
    const int startPosition = static_cast<int>(data[3] | (data[4] << 8)) - 1;
    const std::size_t buffer = 1 + data[5];
    std::string_view rest(reinterpret_cast<const char*>(data) + kHead, size - kHead);
    const std::size_t textLength = std::min<std::size_t>(data[1] % 24, rest.size());
    const std::string_view s = rest.substr(0, textLength);
    const std::string_view file = rest.substr(textLength);

    const Outcome expected = ReferenceFindText(file, s, startSong, startPosition, matchCase, upper);
    Outcome got;
    cantrix::LineReader in = cantrix::LineReader::fromBytes(file);
    got.result =
        cantrix::FindText(in, s, startSong, startPosition, matchCase, upper, got.found, got.match);
    if (!(got == expected)) {
        std::abort();
    }
    for (std::size_t blocks : {buffer, cantrix::kSearchBufferBytes}) {
        got = {};
        got.result = cantrix::FindTextInBytes(file, s, startSong, startPosition, matchCase, upper,
                                              got.found, got.match, blocks);
        if (!(got == expected)) {
            std::abort();
        }
    }
    static cantrix::fuzz::MemFile scratch("search_fuzz");
    scratch.write(file);
    got = {};
    got.result = cantrix::FindTextInFile(scratch.path(), s, startSong, startPosition, matchCase,
                                         upper, got.found, got.match, buffer);
    if (!(got == expected)) {
        std::abort();
    }
    return 0;
}
