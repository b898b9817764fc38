/*
 * Turns the bytes of a settings file into a list of lines and back, so that what is not understood
 * survives a save. Each line keeps its full text, and an entry also keeps the offsets of its key
 * and value in that text. Lookups search this list from the end, and a change rebuilds a line's
 * text and parses it again, so text and offsets always agree. Reading and saving wrap the same
 * parsing and formatting around file access.
 */
#include "core/settings/keyvaluefile.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/io/filereader.h"
#include "core/io/filewriter.h"

namespace cantrix {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsKeyByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameKey(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiLower(x) == AsciiLower(y);
           });
}

bool IsValidValue(std::string_view value) {
    // The length is given because a view built from the bare literal would end before its NUL.
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// [start, end) without the blanks at either side.
void TrimBlanks(std::string_view text, std::size_t& start, std::size_t& end) {
    while (start < end && IsBlank(text[start])) {
        ++start;
    }
    while (end > start && IsBlank(text[end - 1])) {
        --end;
    }
}

// An optional sign and 1 to 10 decimal digits, within min..max.
bool ParseDecimal(std::string_view text, int min, int max, int& out) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Leading zeros count towards the ten digits: "0000000005" is taken, "00000000005" is not.
    const std::size_t digits = text.size() - i;
    if (digits == 0 || digits > 10) {
        return false;
    }
    // Ten digits reach at most 9999999999, which 64 bits hold, so the range can be checked once,
    // after the sign is applied.
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    if (negative) {
        value = -value;
    }
    if (value < min || value > max) {
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

}  // namespace

bool KeyValueFile::IsValidKey(std::string_view key) {
    return !key.empty() && key.size() <= kMaxKeyBytes &&
           std::all_of(key.begin(), key.end(), IsKeyByte);
}

// For "Zoom = 120 " the first '=' is at 5, giving a key at 0 of length 4 and a value at 7 of
// length 3. A line that is no entry keeps just its text, with `entry` false.
KeyValueFile::Line KeyValueFile::ParseLine(std::string_view text) {
    Line line;
    line.text = std::string(text);
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        return line;
    }
    std::size_t keyStart = 0;
    std::size_t keyEnd = equals;
    TrimBlanks(text, keyStart, keyEnd);
    const std::string_view key = text.substr(keyStart, keyEnd - keyStart);
    // A comment may hold '=' too; its first byte can be no key byte.
    if (!IsValidKey(key) || !IsValidValue(text)) {
        return line;
    }
    std::size_t valueStart = equals + 1;
    std::size_t valueEnd = text.size();
    TrimBlanks(text, valueStart, valueEnd);
    line.entry = true;
    line.keyStart = keyStart;
    line.keyLength = key.size();
    line.valueStart = valueStart;
    line.valueLength = valueEnd - valueStart;
    return line;
}

KeyValueFile KeyValueFile::Parse(std::string_view bytes) {
    KeyValueFile file;
    // Refused before any line is stored, so a damaged file never yields part of its entries.
    if (bytes.size() > kMaxKeyValueFileBytes || bytes.find('\0') != std::string_view::npos) {
        file.damaged_ = true;
        return file;
    }
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        // Taken before a CR is cut off below, so that the next line still starts after the LF.
        // Bytes ending in LF give no extra empty line.
        const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        // One CR goes; a second one stays in the text and keeps the line from being an entry.
        if (end > start && bytes[end - 1] == '\r') {
            --end;
        }
        file.lines_.push_back(ParseLine(bytes.substr(start, end - start)));
        start = next;
    }
    return file;
}

std::string KeyValueFile::Format() const {
    std::string out;
    for (const Line& line : lines_) {
        out += line.text;
        out += '\n';
    }
    return out;
}

int KeyValueFile::findLast(std::string_view key) const {
    for (std::size_t i = lines_.size(); i-- > 0;) {
        if (lines_[i].entry && SameKey(lines_[i].key(), key)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The view points into the stored line's text, so it must not be used after the file object is
// changed or destroyed.
std::optional<std::string_view> KeyValueFile::value(std::string_view key) const {
    const int i = findLast(key);
    if (i < 0) {
        return std::nullopt;
    }
    return lines_[static_cast<std::size_t>(i)].value();
}

bool KeyValueFile::set(std::string_view key, std::string_view value) {
    if (!IsValidKey(key) || !IsValidValue(value)) {
        return false;
    }
    std::size_t valueStart = 0;
    std::size_t valueEnd = value.size();
    TrimBlanks(value, valueStart, valueEnd);
    value = value.substr(valueStart, valueEnd - valueStart);

    const int last = findLast(key);
    if (last < 0) {
        std::string text(key);
        text += '=';
        text += value;
        lines_.push_back(ParseLine(text));
        return true;
    }
    // The last entry keeps its key as spelt and takes the value; the
    // earlier entries of the key go.
    Line& kept = lines_[static_cast<std::size_t>(last)];
    // Keeps everything before the old value, including blanks after '=': "zoom = 90" set to 120
    // becomes "zoom = 120". Blanks that followed the old value go.
    std::string text = kept.text.substr(0, kept.valueStart);
    text += value;
    kept = ParseLine(text);
    std::vector<Line> lines;
    lines.reserve(lines_.size());
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // `last` still indexes the old list, which is why the survivors move to a new one instead
        // of being erased in place. Comments and other keys keep their order.
        if (static_cast<int>(i) == last || !lines_[i].entry || !SameKey(lines_[i].key(), key)) {
            lines.push_back(std::move(lines_[i]));
        }
    }
    lines_ = std::move(lines);
    return true;
}

int KeyValueFile::intValue(std::string_view key, int fallback, int min, int max) const {
    const std::optional<std::string_view> text = value(key);
    int result = fallback;
    if (!text || !ParseDecimal(*text, min, max, result)) {
        return fallback;
    }
    return result;
}

bool KeyValueFile::setInt(std::string_view key, int value) {
    return set(key, std::to_string(value));
}

void KeyValueFile::addComment(std::string_view text) {
    // Without this cut, a line break in the text would make the rest a line of its own at the next
    // read, possibly an entry.
    text = text.substr(0, text.find_first_of(std::string_view("\r\n\0", 3)));
    std::string line = "# ";
    line += text;
    lines_.push_back(ParseLine(line));
}

KeyValueFile ReadKeyValueFile(const std::string& path) {
    FileReader in(path);
    if (!in.isOpen()) {
        return {};
    }
    // One byte more than a file may hold tells a file that is too long.
    std::string bytes;
    bytes.resize(KeyValueFile::kMaxKeyValueFileBytes + 1);
    std::size_t have = 0;
    // A single read may return fewer bytes than asked for, so reading goes on until the end of the
    // file or a full buffer.
    while (have < bytes.size()) {
        const std::ptrdiff_t got = in.read(bytes.data() + have, bytes.size() - have);
        if (got < 0) {
            // Drops what was already read, so a failed read never passes for a shorter file.
            return {};
        }
        if (got == 0) {
            break;
        }
        have += static_cast<std::size_t>(got);
    }
    bytes.resize(have);
    return KeyValueFile::Parse(bytes);
}

int SaveKeyValueFile(const std::string& path, const KeyValueFile& file) {
    return WriteWholeFile(path, file.Format(), TemporaryName::Fixed);
}

}  // namespace cantrix
