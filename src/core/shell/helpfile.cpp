/*
 * Turns the bytes of a help file into a document of topics, paragraphs and text or link spans, or
 * into an error with the line it concerns. Reading from disk ends in the same parse as bytes
 * handed in directly. The parser sends each cleaned line to the header, topic or body step and
 * gathers body lines into one pending paragraph, which is split into spans when something ends it.
 * Links are checked last, because a link may name a topic that comes later. The first error stops
 * the parse and empties the document.
 */
#include "core/shell/helpfile.h"

#include <cerrno>
#include <optional>
#include <unordered_set>

#include "core/io/filereader.h"
#include "core/io/linereader.h"

namespace cantrix {

namespace {

constexpr std::string_view kBlanks = " \t";

// The result is a view into the argument, so it must be copied to outlive that text.
std::string_view trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = s.find_last_not_of(kBlanks);
    return s.substr(first, last - first + 1);
}

bool isIdByte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

bool isValidId(std::string_view id) {
    if (id.empty() || id.size() > kHelpIdCap) {
        return false;
    }
    for (const char c : id) {
        if (!isIdByte(c)) {
            return false;
        }
    }
    return true;
}

// Only A to Z change; bytes above 127 stay as they are, whatever the locale.
char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

// A code page number: 1 to 65535 in decimal digits.
std::optional<int> parseCodePage(std::string_view s) {
    // Five digits at most keep the sum below 100000, so it cannot overflow. Leading zeros count
    // towards the length: "01252" is accepted, "001252" is not.
    if (s.empty() || s.size() > 5) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) {
        return std::nullopt;
    }
    return value;
}

// Splits a paragraph's joined text into plain runs and links. False when a
// link is not closed or names no valid id.
bool splitLinks(std::string_view text, std::vector<HelpSpan>& spans) {
    // "See [[setup|the steps]] now" gives three spans: "See ", then "the steps" with the link
    // "setup", then " now". A "]]" with no "[[" before it stays plain text.
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find("[[", at);
        if (open == std::string_view::npos) {
            spans.push_back({std::string(text.substr(at)), {}});
            break;
        }
        if (open > at) {
            spans.push_back({std::string(text.substr(at, open - at)), {}});
        }
        const std::size_t close = text.find("]]", open + 2);
        if (close == std::string_view::npos) {
            return false;
        }
        const std::string_view inside = text.substr(open + 2, close - open - 2);
        const std::size_t bar = inside.find('|');
        // Without a bar the position is npos and substr takes the whole inside as the id. The id
        // is not trimmed, so a blank beside it makes the link invalid.
        const std::string_view id = inside.substr(0, bar);
        if (!isValidId(id)) {
            return false;
        }
        // An empty shown text takes the topic's title once all topics are known.
        const std::string_view shown =
            bar == std::string_view::npos ? std::string_view{} : trimmed(inside.substr(bar + 1));
        spans.push_back({std::string(shown), std::string(id)});
        at = close + 2;
    }
    return true;
}

// A parser serves one run: its fields are not reset, and the result is moved out at the end.
class Parser {
public:
    HelpReadResult run(std::string_view bytes) {
        LineReader in = LineReader::fromBytes(bytes, LineReader::kDefaultBufferBytes, kHelpLineCap);
        std::string_view raw;
        std::string scratch;
        while (in.next(raw)) {
            ++lineNumber_;
            if (!take(cleanLine(raw, scratch))) {
                // The step that returned false has already stored its error in result_.
                return std::move(result_);
            }
        }
        if (in.lineTooLong()) {
            // The count covers only the lines that were handed out, so the line that was too long
            // is the next one.
            return fail(HelpError::LineTooLong, lineNumber_ + 1);
        }
        if (lineNumber_ == 0) {
            return fail(HelpError::NotHelpFile, 1);
        }
        if (!endParagraph()) {
            // The last paragraph may have no blank line or topic line after it, so it is ended
            // here, before the links are resolved.
            return std::move(result_);
        }
        if (result_.document.topics.empty()) {
            return fail(HelpError::NoTopics, 0);
        }
        // The return value is not needed here: on failure the error is already in result_, which
        // is returned either way.
        resolveLinks();
        return std::move(result_);
    }

private:
    HelpReadResult fail(HelpError error, std::size_t line) {
        failHere(error, line);
        return std::move(result_);
    }
    // Records the error and drops what was read; false, to stop the reading.
    bool failHere(HelpError error, std::size_t line) {
        result_.error = error;
        result_.line = line;
        // This destroys all topics, so references into them are dead and the callers must return
        // at once.
        result_.document = HelpDocument{};
        return false;
    }

    bool take(std::string_view line) {
        if (lineNumber_ == 1) {
            if (line != kHelpFileSignature) {
                return failHere(HelpError::NotHelpFile, 1);
            }
            return true;
        }
        // Comment lines are skipped before the other tests and do not end a paragraph: the text
        // before and after one is still joined.
        if (line.substr(0, 2) == "//") {
            return true;
        }
        if (!line.empty() && line.front() == '@') {
            return openTopic(line.substr(1));
        }
        // The header lasts until the first topic line, so from there on bodyLine can count on a
        // topic to add to.
        if (result_.document.topics.empty()) {
            return headerLine(line);
        }
        return bodyLine(line);
    }

    bool headerLine(std::string_view line) {
        if (trimmed(line).empty()) {
            return true;
        }
        // The first colon divides the line, so a value may hold further colons. An unknown key is
        // ignored, and a repeated one replaces the earlier value.
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            return failHere(HelpError::BadHeaderLine, lineNumber_);
        }
        const std::string_view key = trimmed(line.substr(0, colon));
        const std::string_view value = trimmed(line.substr(colon + 1));
        HelpDocument& d = result_.document;
        if (equalsIgnoringCase(key, "Title")) {
            d.title = value;
        } else if (equalsIgnoringCase(key, "Code page")) {
            const std::optional<int> number = parseCodePage(value);
            if (!number) {
                return failHere(HelpError::BadCodePage, lineNumber_);
            }
            d.codePage = *number;
        } else if (equalsIgnoringCase(key, "Contents button")) {
            d.contentsButton = value;
        } else if (equalsIgnoringCase(key, "Back button")) {
            d.backButton = value;
        } else if (key.empty()) {
            return failHere(HelpError::BadHeaderLine, lineNumber_);
        }
        return true;
    }

    bool openTopic(std::string_view rest) {
        // The open paragraph belongs to the previous topic and must be stored before the new one
        // is added, because endParagraph appends to the last topic.
        if (!endParagraph()) {
            return false;
        }
        std::size_t idEnd = 0;
        // "@setup First steps" gives the id "setup" and the title "First steps". In "@setup.a
        // Title" the id stops at the dot, which is not a blank, so the line is refused.
        while (idEnd < rest.size() && isIdByte(rest[idEnd])) {
            ++idEnd;
        }
        const std::string_view id = rest.substr(0, idEnd);
        const std::string_view after = rest.substr(idEnd);
        const std::string_view title = trimmed(after);
        // The id ends at a blank; the title follows it.
        if (!isValidId(id) || after.empty() ||
            kBlanks.find(after.front()) == std::string_view::npos || title.empty()) {
            return failHere(HelpError::BadTopicLine, lineNumber_);
        }
        // Ids are compared with their case, so "Setup" and "setup" are two topics.
        if (!ids_.insert(std::string(id)).second) {
            return failHere(HelpError::DuplicateTopic, lineNumber_);
        }
        result_.document.topics.push_back({std::string(id), std::string(title), {}});
        return true;
    }

    bool bodyLine(std::string_view line) {
        const std::string_view text = trimmed(line);
        if (text.empty()) {
            return endParagraph();
        }
        // A marker counts only at the very start of the line and with a space after it; an
        // indented "* " is ordinary text.
        const bool heading = line.substr(0, 2) == "! ";
        const bool item = line.substr(0, 2) == "* ";
        if (heading || item) {
            if (!endParagraph()) {
                return false;
            }
            open_ = true;
            kind_ = heading ? HelpParagraph::Kind::Heading : HelpParagraph::Kind::Item;
            pending_ = trimmed(line.substr(2));
            pendingLine_ = lineNumber_;
            // A heading is one line.
            return heading ? endParagraph() : true;
        }
        if (!open_) {
            open_ = true;
            kind_ = HelpParagraph::Kind::Text;
            pendingLine_ = lineNumber_;
        } else if (!pending_.empty()) {
            // Lines are joined by one space. After an item marker without text nothing is pending,
            // and no space is put in front.
            pending_ += ' ';
        }
        pending_ += text;
        return true;
    }

    // Ends the paragraph being collected, if any.
    bool endParagraph() {
        if (!open_) {
            return true;
        }
        open_ = false;
        HelpParagraph paragraph;
        paragraph.kind = kind_;
        // Links are looked for in the joined text, so one may run across a line break. A bad link
        // is therefore reported at the paragraph's first line.
        if (!splitLinks(pending_, paragraph.spans)) {
            return failHere(HelpError::BadLink, pendingLine_);
        }
        // Needed because bodyLine appends to this text when a plain paragraph begins.
        pending_.clear();
        // A heading or item marker with nothing after it makes no paragraph.
        if (!paragraph.spans.empty()) {
            result_.document.topics.back().paragraphs.push_back(std::move(paragraph));
            // Pushed together with the paragraph and only then: resolveLinks matches the two by
            // position, and one entry too many would shift every later line number.
            lines_.push_back(pendingLine_);
        }
        return true;
    }

    // Every link names a topic; links without a text show the topic's title.
    bool resolveLinks() {
        HelpDocument& d = result_.document;
        std::size_t index = 0;
        for (HelpTopic& topic : d.topics) {
            for (HelpParagraph& paragraph : topic.paragraphs) {
                // The index runs on across topics, in the order in which endParagraph stored the
                // paragraphs.
                const std::size_t line = lines_[index++];
                for (HelpSpan& span : paragraph.spans) {
                    if (span.link.empty()) {
                        continue;
                    }
                    const HelpTopic* target = d.find(span.link);
                    if (target == nullptr) {
                        return failHere(HelpError::UnknownLink, line);
                    }
                    // "[[setup]]" and "[[setup|]]" both arrive with empty text and show the title
                    // of the topic "setup".
                    if (span.text.empty()) {
                        span.text = target->title;
                    }
                }
            }
        }
        return true;
    }

    HelpReadResult result_;
    std::unordered_set<std::string> ids_;
    // Raised before a line is handled, so it is 1-based there; 0 after the loop means that no line
    // was read.
    std::size_t lineNumber_ = 0;
    // The paragraph being collected: its joined text, kind and first line.
    std::string pending_;
    HelpParagraph::Kind kind_ = HelpParagraph::Kind::Text;
    std::size_t pendingLine_ = 0;
    bool open_ = false;
    // The first line of every kept paragraph, in document order.
    std::vector<std::size_t> lines_;
};

}  // namespace

// The pointer refers into `topics` and is valid only while that vector is neither changed nor
// destroyed. The id must match exactly, case included.
const HelpTopic* HelpDocument::find(std::string_view id) const {
    for (const HelpTopic& topic : topics) {
        if (topic.id == id) {
            return &topic;
        }
    }
    return nullptr;
}

HelpReadResult ParseHelpFile(std::string_view bytes) {
    if (bytes.size() > kHelpFileCap) {
        HelpReadResult result;
        result.error = HelpError::TooLarge;
        return result;
    }
    return Parser{}.run(bytes);
}

HelpReadResult ReadHelpFile(const std::string& path) {
    HelpReadResult result;
    FileReader file(path);
    if (!file.isOpen()) {
        result.error = HelpError::CannotOpen;
        result.systemError = file.error();
        return result;
    }
    std::string bytes;
    char block[64 * 1024];
    for (;;) {
        const std::ptrdiff_t got = file.read(block, sizeof block);
        if (got < 0) {
            result.error = HelpError::ReadFailed;
            result.systemError = file.error();
            return result;
        }
        if (got == 0) {
            break;
        }
        // Checked before the block is added, so the collected bytes never exceed the cap, however
        // long the file is.
        if (bytes.size() + static_cast<std::size_t>(got) > kHelpFileCap) {
            result.error = HelpError::TooLarge;
            return result;
        }
        bytes.append(block, static_cast<std::size_t>(got));
    }
    return ParseHelpFile(bytes);
}

std::string_view HelpErrorText(HelpError error) {
    switch (error) {
        case HelpError::None:
            return "no error";
        case HelpError::CannotOpen:
            return "the file cannot be opened";
        case HelpError::ReadFailed:
            return "the file cannot be read";
        case HelpError::TooLarge:
            return "the file is too large";
        case HelpError::NotHelpFile:
            return "it is not a help file of this program";
        case HelpError::LineTooLong:
            return "a line is too long";
        case HelpError::BadHeaderLine:
            return "a header line is not of the form \"Key: value\"";
        case HelpError::BadCodePage:
            return "the code page is not a number from 1 to 65535";
        case HelpError::BadTopicLine:
            return "a topic line lacks a valid id or a title";
        case HelpError::DuplicateTopic:
            return "two topics have the same id";
        case HelpError::BadLink:
            return "a link is not closed or has no valid topic id";
        case HelpError::UnknownLink:
            return "a link names a topic the file does not have";
        case HelpError::NoTopics:
            return "the file has no topics";
    }
    // Reached only by a value that no case names.
    return "unknown error";
}

std::string_view HelpFileName(HelpBook book) {
    return book == HelpBook::Russian ? kRussianHelpFile : kEnglishHelpFile;
}

// The name is compared as code page 1251 bytes, and only a to z are folded, so the Russian name
// must come in capitals. In UTF-8 it would take 14 bytes instead of 7, fail the length test and
// select English, like every other name.
HelpBook HelpBookForLanguage(std::string_view languageName) {
    // "РУССКИЙ" in code page 1251.
    static constexpr std::string_view kRussianName = "\xD0\xD3\xD1\xD1\xCA\xC8\xC9";
    if (languageName.size() != kRussianName.size()) {
        return HelpBook::English;
    }
    for (std::size_t i = 0; i < languageName.size(); ++i) {
        char c = languageName[i];
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if (c != kRussianName[i]) {
            return HelpBook::English;
        }
    }
    return HelpBook::Russian;
}

}  // namespace cantrix
