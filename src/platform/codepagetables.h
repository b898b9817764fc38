#pragma once

namespace cantrix {

// The characters of bytes 0x80 to 0xFF of a single-byte code page (437, 850,
// 866, 874 and 1250 to 1258), 128 of them; bytes below 0x80 are ASCII. Null
// for any other number.
const char16_t* CodePageUpperHalf(int number);

}  // namespace cantrix
