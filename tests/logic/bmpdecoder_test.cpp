#include "core/pictures/bmpdecoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace cantrix {
namespace {

void put32(std::string& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    }
}

void put16(std::string& b, std::uint16_t v) {
    b.push_back(static_cast<char>(v & 0xff));
    b.push_back(static_cast<char>(v >> 8));
}

// A bitmap file of `width` by `height` (negative: top row first) whose rows
// are given top row first, each pixel 0xRRGGBB.
std::string bitmap(int width, int height, int bits, const std::vector<std::uint32_t>& topFirst,
                   std::uint32_t compression = 0) {
    const int rows = height < 0 ? -height : height;
    const int bytesPerPixel = bits / 8;
    const int stride = (width * bytesPerPixel + 3) / 4 * 4;
    std::string b = "BM";
    put32(b, static_cast<std::uint32_t>(54 + stride * rows));
    put32(b, 0);
    put32(b, 54);
    put32(b, 40);
    put32(b, static_cast<std::uint32_t>(width));
    put32(b, static_cast<std::uint32_t>(height));
    put16(b, 1);
    put16(b, static_cast<std::uint16_t>(bits));
    put32(b, compression);
    for (int i = 0; i < 5; ++i) {
        put32(b, 0);
    }
    for (int r = 0; r < rows; ++r) {
        const int y = height < 0 ? r : rows - 1 - r;
        std::string row;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = topFirst[static_cast<std::size_t>(y * width + x)];
            row.push_back(static_cast<char>(p & 0xff));
            row.push_back(static_cast<char>((p >> 8) & 0xff));
            row.push_back(static_cast<char>((p >> 16) & 0xff));
            if (bits == 32) {
                row.push_back('\0');
            }
        }
        row.resize(static_cast<std::size_t>(stride), '\x7f');  // padding that must not show
        b += row;
    }
    return b;
}

// Bottom-up and top-down rows, row padding, 24 and 32 bits: the pixels come
// out top row first, opaque.
TEST(BmpDecoder, ReadsUncompressedBitmapsTopRowFirst) {
    const std::vector<std::uint32_t> pixels = {0x112233, 0x445566, 0x778899,
                                               0xaabbcc, 0xddeeff, 0x010203};
    for (const int height : {2, -2}) {
        for (const int bits : {24, 32}) {
            const auto got = DecodeBmp(bitmap(3, height, bits, pixels));
            ASSERT_TRUE(got.has_value()) << height << " " << bits;
            EXPECT_EQ(got->width, 3);
            EXPECT_EQ(got->height, 2);
            std::vector<std::uint32_t> expected;
            for (const std::uint32_t p : pixels) {
                expected.push_back(0xff000000u | p);
            }
            EXPECT_EQ(got->rgb, expected) << height << " " << bits;
        }
    }
}

// What it does not read gives nothing, so that a general reader may try.
TEST(BmpDecoder, RefusesOtherKindsAndShortFiles) {
    const std::vector<std::uint32_t> pixels(4, 0x123456);
    const std::string good = bitmap(2, 2, 24, pixels);
    ASSERT_TRUE(DecodeBmp(good).has_value());
    std::string notBm = good;
    notBm[0] = 'X';
    std::string truncated = good.substr(0, good.size() - 1);
    std::string zeroWidth = good;
    zeroWidth[18] = 0;
    EXPECT_FALSE(DecodeBmp(notBm).has_value());
    EXPECT_FALSE(DecodeBmp(truncated).has_value());
    EXPECT_FALSE(DecodeBmp(zeroWidth).has_value());
    EXPECT_FALSE(DecodeBmp(good.substr(0, 30)).has_value());
    EXPECT_FALSE(DecodeBmp(bitmap(2, 2, 24, pixels, 1)).has_value());  // RLE
    EXPECT_FALSE(DecodeBmp(bitmap(2, 2, 16, pixels)).has_value());
    EXPECT_FALSE(DecodeBmp("").has_value());
}

}  // namespace
}  // namespace cantrix
