#pragma once

#include <string>
#include <string_view>

namespace cantrix {

// Creates or replaces the file at `path` (bytes as the system takes them)
// and writes `bytes` to it. Returns 0, or the errno of the step that failed;
// the descriptor is closed on every path. A partly written file may remain.
int WriteWholeFile(const std::string& path, std::string_view bytes);

}  // namespace cantrix
