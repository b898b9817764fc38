#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace cantrix {

// The pixels of an uncompressed Windows bitmap, top row first: 0xffRRGGBB
// each.
struct BmpPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;
};

// Decodes a bitmap file of 24 or 32 bits a pixel without compression, as the
// program's own pictures are; any other kind, or a file too short for what
// its header says, gives nothing (and the caller may try a general reader).
std::optional<BmpPixels> DecodeBmp(std::string_view file);

}  // namespace cantrix
