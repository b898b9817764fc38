// Fuzzes the text search: the block scan over bytes (small and large blocks)
// and the line reader form must both give what the plain reading of the
// search rules gives, for any file, text, start and case table.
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

#include "library/linereader.h"
#include "library/search.h"

namespace {

using cantrix::ReadResult;
using cantrix::TextMatch;
using cantrix::UpperTable;

struct Outcome {
    ReadResult result = ReadResult::Ok;
    bool found = false;
    TextMatch match;

    bool operator==(const Outcome& o) const {
        return result == o.result && found == o.found &&
               (!found || (match.song == o.match.song && match.position == o.match.position));
    }
};

// The rules read plainly: lines without CRs; separators count songs; three
// header lines; lyric lines at their page positions; the first occurrence in
// a line; taken after the start.
Outcome Reference(std::string_view bytes, std::string_view s, int startSong, int startPosition,
                  bool matchCase, const UpperTable& upper) {
    if (bytes.empty()) {
        return {ReadResult::Empty, false, {}};
    }
    if (s.empty()) {
        return {};
    }
    const auto fold = [&](std::string_view text) {
        std::string out;
        for (char c : text) {
            if (c != '\r') {
                out.push_back(matchCase ? c
                                        : static_cast<char>(upper[static_cast<unsigned char>(c)]));
            }
        }
        return out;
    };
    std::string needle;
    for (char c : s) {
        needle.push_back(matchCase ? c : static_cast<char>(upper[static_cast<unsigned char>(c)]));
    }
    long long song = 0;
    int inRecord = 0;
    long long header = 0;
    long long start = 0;
    std::size_t from = 0;
    while (from < bytes.size()) {
        std::size_t lf = bytes.find('\n', from);
        std::size_t to = lf == std::string_view::npos ? bytes.size() : lf;
        std::string_view raw = bytes.substr(from, to - from);
        from = to + 1;
        std::string plain;
        for (char c : raw) {
            if (c != '\r') {
                plain.push_back(c);
            }
        }
        if (plain == "-") {
            ++song;
            inRecord = 0;
            header = 0;
            continue;
        }
        if (song == 0) {
            continue;
        }
        const auto length = static_cast<long long>(plain.size());
        if (inRecord < 3) {
            header += length;
            if (++inRecord == 3) {
                start = header + 6;
            }
            continue;
        }
        std::size_t p = fold(raw).find(needle);
        if (p != std::string::npos) {
            long long r = start + static_cast<long long>(p);
            if (song > startSong || (song == startSong && r > startPosition)) {
                return {ReadResult::Ok, true, {static_cast<int>(song), static_cast<int>(r)}};
            }
        }
        start += length + 2;
    }
    return {};
}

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

    const Outcome expected = Reference(file, s, startSong, startPosition, matchCase, upper);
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
    return 0;
}
