/*
 * Turns the bytes of an uncompressed 24- or 32-bit bitmap into opaque pixels, top row first. The
 * little-endian readers do no bounds checking, so DecodeBmp tests the file length before it calls
 * them. It then checks the header fields and the room for all rows before it allocates the output,
 * so a refused file costs no pixel buffer.
 */
#include "core/pictures/bmpdecoder.h"

namespace cantrix {

namespace {

std::uint32_t le32(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    }
    return v;
}

std::uint16_t le16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      (static_cast<unsigned char>(b[at + 1]) << 8));
}

}  // namespace

std::optional<BmpPixels> DecodeBmp(std::string_view file) {
    // The file header (14 bytes) and an information header of at least 40.
    constexpr std::size_t kFileHeader = 14;
    if (file.size() < kFileHeader + 40 || file[0] != 'B' || file[1] != 'M') {
        return std::nullopt;
    }
    const std::uint32_t offset = le32(file, 10);
    const std::uint32_t infoSize = le32(file, 14);
    const auto width = static_cast<std::int32_t>(le32(file, 18));
    const auto height = static_cast<std::int32_t>(le32(file, 22));
    const std::uint16_t planes = le16(file, 26);
    const std::uint16_t bits = le16(file, 28);
    const std::uint32_t compression = le32(file, 30);
    constexpr std::int32_t kLargest = 1 << 14;
    // The size limits also keep -height from overflowing and cap the output at 2^28 pixels.
    if (infoSize < 40 || planes != 1 || (bits != 24 && bits != 32) || compression != 0 ||
        width <= 0 || width > kLargest || height == 0 || height > kLargest || height < -kLargest) {
        return std::nullopt;
    }
    // A negative height stores the top row first.
    const bool topDown = height < 0;
    const auto rows = static_cast<std::size_t>(topDown ? -height : height);
    const auto columns = static_cast<std::size_t>(width);
    const std::size_t bytesPerPixel = bits / 8;
    // Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits need 9 bytes and take 12.
    const std::size_t stride = (columns * bytesPerPixel + 3) / 4 * 4;
    // The offset is tested first so that the subtraction cannot wrap; width > 0 keeps the divisor
    // above zero.
    if (offset > file.size() || (file.size() - offset) / stride < rows) {
        return std::nullopt;
    }
    BmpPixels out;
    out.width = width;
    out.height = static_cast<int>(rows);
    out.rgb.resize(columns * rows);
    for (std::size_t y = 0; y < rows; ++y) {
        const std::size_t stored = topDown ? y : rows - 1 - y;
        const auto* p =
            reinterpret_cast<const unsigned char*>(file.data() + offset + stored * stride);
        std::uint32_t* row = out.rgb.data() + y * columns;
        for (std::size_t x = 0; x < columns; ++x, p += bytesPerPixel) {
            // Bytes are stored blue, green, red; the fourth byte of a 32-bit pixel is ignored.
            row[x] = 0xff000000u | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
        }
    }
    return out;
}

}  // namespace cantrix
