#pragma once

#include <string_view>

namespace cantrix {

// Asks the desktop to open `address` (a web address, or a "mailto:" link)
// with its default handler: the web browser or the mail program. Whether
// that worked is not checked; without a handler nothing happens.
void OpenAddress(std::string_view address);

}  // namespace cantrix
