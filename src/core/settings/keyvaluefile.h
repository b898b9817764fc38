#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cantrix {

// A small settings file of the program's own, one "key=value" a line, read
// and written as bytes.
//
// - Lines end with LF; a CR right before it is dropped. The file is written
//   with LF.
// - A line that is empty or blank, or whose first byte that is not a blank
//   is '#' or ';', is a comment.
// - Every other line is an entry when it holds '=' with a valid key before
//   it: the key and the value are what lies before and after the first '=',
//   blanks (spaces and tabs) around each left out. A key is 1 to
//   kMaxKeyBytes ASCII letters, digits, '.', '_' or '-', and keys compare
//   without regard to ASCII letter case. A value is any bytes but CR, LF and
//   NUL, possibly none.
// - A line that is neither means nothing, and is kept.
//
// Every line is written back as it was read, in its place, except that a
// value that was set replaces the value of its key's line (the key keeps its
// spelling) and a key that was not there is added at the end. So keys that
// this version does not know, and comments, survive a save. Where a key
// stands on several lines the last one counts; setting it leaves only that
// line.
//
// A damaged file is not read at all: one longer than kMaxKeyValueFileBytes
// or holding a NUL byte (a binary file, a file cut by a crash of the disk).
// It then reads as empty, with damaged() set, and a save replaces it.
class KeyValueFile {
public:
    static constexpr std::size_t kMaxKeyBytes = 64;
    static constexpr std::size_t kMaxKeyValueFileBytes = 64 * 1024;

    KeyValueFile() = default;

    // Reads the bytes of a file.
    static KeyValueFile Parse(std::string_view bytes);
    // The bytes to write: the lines, each ended by LF.
    std::string Format() const;

    // Whether the bytes parsed were refused as damaged.
    bool damaged() const { return damaged_; }

    // The value of `key`, or nullopt when no entry has that key.
    std::optional<std::string_view> value(std::string_view key) const;
    // Sets `key` to `value`. False, changing nothing, when the key is not a
    // valid key or the value holds CR, LF or NUL. Blanks around the value
    // are not kept (the next read leaves them out).
    bool set(std::string_view key, std::string_view value);

    // The value of `key` as a decimal integer (an optional sign and 1 to 10
    // digits, nothing else) within min..max; `fallback` when the key is
    // missing or its value is not such a number.
    int intValue(std::string_view key, int fallback, int min, int max) const;
    bool setInt(std::string_view key, int value);

    // Appends the comment line "# " and `text` (a CR, LF or NUL in it ends
    // it there).
    void addComment(std::string_view text);
    // No lines at all: a new file, or an empty or damaged one.
    bool empty() const { return lines_.empty(); }

    static bool IsValidKey(std::string_view key);

private:
    struct Line {
        std::string text;  // the line as read or as last set, without its line end
        // For an entry: where the key and the value lie in `text`.
        std::size_t keyStart = 0, keyLength = 0;
        std::size_t valueStart = 0, valueLength = 0;
        bool entry = false;

        std::string_view key() const { return std::string_view(text).substr(keyStart, keyLength); }
        std::string_view value() const {
            return std::string_view(text).substr(valueStart, valueLength);
        }
    };
    static Line ParseLine(std::string_view text);
    // The index of the last entry of `key`, or -1.
    int findLast(std::string_view key) const;

    std::vector<Line> lines_;
    bool damaged_ = false;
};

// Reads the file at `path`. A missing or unreadable file reads as empty
// (damaged() false); a damaged one as described above. Never reports.
KeyValueFile ReadKeyValueFile(const std::string& path);

// Writes `file` to `path` all at once (through "path.tmp" beside it, so that
// a crash leaves the old complete file or the new one). Returns 0 or the
// errno of the step that failed.
int SaveKeyValueFile(const std::string& path, const KeyValueFile& file);

}  // namespace cantrix
