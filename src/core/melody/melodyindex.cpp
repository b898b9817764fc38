/*
 * Finds a song's melody through a text index: a list entry becomes a key text, its first three
 * characters are compared with the start of the index lines, and the path on the first matching
 * line is resolved and tried for opening. The lookups from disk and from memory share one scan and
 * differ only in where the LineReader gets its bytes. Nothing is kept between calls.
 */
#include "core/melody/melodyindex.h"

#include "core/io/filereader.h"
#include "core/io/linereader.h"

namespace cantrix {

std::string MelodyKey(int songNumber) {
    std::string key = std::to_string(songNumber) + ")  ";
    // With the padding even a one-digit number is four characters long, so the cut gives a full
    // three.
    return key.substr(0, 3);
}

std::string MelodyKeyText(std::string_view entry, bool byNames, const TitleStore& titleIndex) {
    if (byNames) {
        return std::string(entry);
    }
    std::string_view title = entry;
    std::size_t blanks = 0;
    while (blanks < title.size() && title[blanks] == ' ') {
        ++blanks;
    }
    // An entry of nothing but blanks is looked up whole instead of being cut to nothing.
    if (blanks < title.size()) {
        title.remove_prefix(blanks);
    }
    int songNumber = static_cast<int>(titleIndex.size()) + 11;
    // Songs with equal titles all get the number of the first one: a title found at index 4 gives
    // "5)  ".
    const std::size_t found = titleIndex.find(title);
    if (found != std::string_view::npos) {
        songNumber = static_cast<int>(found) + 1;
    }
    return std::to_string(songNumber) + ")  ";
}

std::string ResolveMelodyPath(const std::string& programDir, const std::string& path) {
    std::string resolved;
    // An empty path counts as relative too and resolves to programDir itself.
    if (path.empty() || (path.front() != '/' && path.front() != '\\')) {
        resolved = programDir;
    }
    for (char c : path) {
        resolved.push_back(c == '\\' ? '/' : c);
    }
    return resolved;
}

bool CanOpenForReading(const std::string& resolvedPath) {
    return OpensForReading(resolvedPath);
}

namespace {

MelodyLookup Scan(LineReader& in, const std::string& programDir, std::string_view keyText,
                  const CanOpenFile& canOpen) {
    MelodyLookup result;
    // The whole index is read before it is searched.
    std::vector<std::string> lines;
    std::string_view raw;
    std::string scratch;
    while (in.next(raw)) {
        // Each line gets a string of its own, as raw and scratch are used again for the next one.
        lines.emplace_back(cleanLine(raw, scratch));
    }
    // A read error outranks a match: even if the key stood in the lines already read, the result
    // is IndexReadError.
    if (in.failed()) {
        result.status = MelodyLookupStatus::IndexReadError;
        result.error = in.error();
        return result;
    }
    const std::string_view key = keyText.substr(0, 3);
    for (const std::string& line : lines) {
        if (line.size() < 3 || key.size() < 3 || std::string_view(line).substr(0, 3) != key) {
            continue;
        }
        // The fourth character is passed over whatever it is. A matching line of three or four
        // characters leaves the path empty, which ends as CannotOpen without canOpen being called.
        result.path = line.size() > 4 ? line.substr(4) : std::string();
        const bool opens =
            !result.path.empty() && canOpen(ResolveMelodyPath(programDir, result.path));
        result.status = opens ? MelodyLookupStatus::Found : MelodyLookupStatus::CannotOpen;
        return result;
    }
    result.status = MelodyLookupStatus::NoMelody;
    return result;
}

}  // namespace

MelodyLookup FindMelodyFile(const std::string& programDir, std::string_view keyText,
                            const CanOpenFile& canOpen) {
    LineReader in = LineReader::openFile(programDir + kMelodyIndexFileName);
    if (!in.isOpen()) {
        MelodyLookup result;
        result.status = MelodyLookupStatus::IndexMissing;
        return result;
    }
    return Scan(in, programDir, keyText, canOpen);
}

MelodyLookup FindMelodyInIndex(std::string_view indexBytes, const std::string& programDir,
                               std::string_view keyText, const CanOpenFile& canOpen) {
    LineReader in = LineReader::fromBytes(indexBytes);
    return Scan(in, programDir, keyText, canOpen);
}

}  // namespace cantrix
