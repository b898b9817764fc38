#pragma once

#include <array>
#include <string_view>

namespace cantrix {

// Album values of the album-ordered song list, in list order. Each value is
// exactly what follows "Album: " on the album lines of Texts.lrb (Windows-1252 bytes).
inline constexpr int kAlbumGroupCount = 51;

extern const std::array<std::string_view, kAlbumGroupCount> kAlbumGroupTable;

}  // namespace cantrix
