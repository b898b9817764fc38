#pragma once

#include <string>
#include <string_view>

namespace cantrix {

// How the temporary file beside the file being written is named.
enum class TemporaryName {
    // A new hidden name each time: beside a file the user named, where any
    // other name may be one of the user's files.
    Unique,
    // The file's name and ".tmp": for a file of the program's own, whose
    // temporary, left by an interrupted save, is replaced by the next one.
    Fixed,
};

// Creates or replaces the file at `path` (bytes as the system takes them)
// with `bytes`, all at once: the bytes go to a temporary file in the same
// folder, which is synced and renamed over the file only once it is complete,
// and then the folder is synced. A crash or a full disk at any moment leaves
// either the old complete file or the new one.
//
// Returns 0, or the errno of the step that failed; then the old file is as it
// was (unless only the last sync of the folder failed, after the new file took
// its place) and no temporary remains. A replaced file's permission bits are
// kept; a new file gets 0666 & ~umask. A symbolic link is followed: the file
// it names is replaced.
int WriteWholeFile(const std::string& path, std::string_view bytes,
                   TemporaryName temporary = TemporaryName::Unique);

// The folder part of a path: "." for a bare name, "/" for a file in the root.
std::string FolderOf(const std::string& path);

}  // namespace cantrix
