#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/library/titlestore.h"

namespace cantrix {

// The melody index "MIDI.dat": one record per line, the song's three-
// character key in positions 1-3, any separator in position 4 and the path
// of its Standard MIDI File from position 5 on.
inline constexpr const char* kMelodyIndexFileName = "MIDI.dat";

// The key of song `songNumber`: the first three characters of its decimal
// form followed by ")  ", so "7) ", "42)", "123" (and "123" for 1234).
std::string MelodyKey(int songNumber);

// The key text for the selected song list entry. Listed by names the entry
// itself ("7) Title") is the key text; listed by albums the entry without
// its leading blanks is looked up in `titleIndex`, and a header (no equal
// title) gives the number of titles + 11.
std::string MelodyKeyText(std::string_view entry, bool byNames, const TitleStore& titleIndex);

enum class MelodyLookupStatus {
    Found,
    IndexMissing,    // "MIDI.dat" could not be opened
    IndexReadError,  // it opened, but reading it failed (`error` holds errno)
    CannotOpen,      // the first matching line names a file that does not open
    NoMelody,        // no line carries the key
};

struct MelodyLookup {
    MelodyLookupStatus status = MelodyLookupStatus::NoMelody;
    // The path as the index writes it (Found and CannotOpen).
    std::string path;
    int error = 0;
};

// Where the index's `path` lies: relative paths are taken from
// `programDir` (which ends with '/'), and '\' separates folders.
std::string ResolveMelodyPath(const std::string& programDir, const std::string& path);

// Tells whether the file at a resolved path can be opened for reading; a
// folder cannot be read, so it cannot.
using CanOpenFile = std::function<bool(const std::string& resolvedPath)>;
bool CanOpenForReading(const std::string& resolvedPath);

// Reads the index afresh from `programDir` and returns the first line whose
// first three characters equal those of `keyText`. Only that line is
// considered: when its file does not open, the result is CannotOpen.
MelodyLookup FindMelodyFile(const std::string& programDir, std::string_view keyText,
                            const CanOpenFile& canOpen = CanOpenForReading);

// The same over index bytes already in memory.
MelodyLookup FindMelodyInIndex(std::string_view indexBytes, const std::string& programDir,
                               std::string_view keyText,
                               const CanOpenFile& canOpen = CanOpenForReading);

}  // namespace cantrix
