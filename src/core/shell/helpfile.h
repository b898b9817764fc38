#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cantrix {

// The program's help books: 8-bit text files in the program directory, one
// for each help language, read by the help window.
//
// Format (lines end with CR LF or LF; every CR is dropped; bytes, not
// characters, are counted):
//
//   CANTRIX HELP 1                       first line, exactly: the format
//   // any line starting with "//" is a comment, anywhere in the file
//   Title: The Cantrix Help              header lines "Key: value" up to the
//   Code page: 1252                      first topic; keys in any letter case:
//   Contents button: Contents            "Title" (the window caption), "Code
//   Back button: Back                    page" (1 to 65535, the Windows code
//                                        page the texts are written in; none:
//   @contents Contents                   the system's), "Contents button" and
//   First paragraph, which may run       "Back button" (the help window's two
//   over several lines.                  buttons). Other keys are skipped.
//
//   ! A heading                          A line starting with "@" opens a topic:
//   * A list item that links to          "@", its id (1 to 40 bytes of A-Z, a-z,
//     [[player|the melody player]].      0-9, "_" and "-"), blanks and its title.
//                                        The first topic is the contents page.
//   @player The melody player
//   ...
//
// Inside a topic, blank lines separate paragraphs. A line starting with "! "
// is a heading of its own; a line starting with "* " starts a list item.
// Other lines join the paragraph before them, one blank between lines
// (blanks and tabs at either end of a line are dropped). "[[id]]" links to
// topic `id` with the topic's title as its text, "[[id|text]]" with the text
// given; every link must name a topic of the file.

// The first line of every help file.
inline constexpr std::string_view kHelpFileSignature = "CANTRIX HELP 1";
// The longest line taken, CRs counted; a longer line means a damaged file.
inline constexpr std::size_t kHelpLineCap = 64 * 1024;
// The largest help file taken: far beyond any book, small enough to hold.
inline constexpr std::size_t kHelpFileCap = 4 * 1024 * 1024;
// The longest topic id.
inline constexpr std::size_t kHelpIdCap = 40;

// A run of a paragraph's text: plain, or a link to the topic `link`.
struct HelpSpan {
    std::string text;
    std::string link;  // empty: plain text
};

struct HelpParagraph {
    enum class Kind { Text, Heading, Item };
    Kind kind = Kind::Text;
    std::vector<HelpSpan> spans;
};

struct HelpTopic {
    std::string id;
    std::string title;
    std::vector<HelpParagraph> paragraphs;
};

struct HelpDocument {
    std::string title;
    // The declared code page; 0 when the file declares none.
    int codePage = 0;
    std::string contentsButton = "Contents";
    std::string backButton = "Back";
    // In file order; the first is the contents page. Never empty in a
    // document that was read without error.
    std::vector<HelpTopic> topics;

    const HelpTopic& contents() const { return topics.front(); }
    // The topic with this id, or nullptr.
    const HelpTopic* find(std::string_view id) const;
};

enum class HelpError {
    None,
    CannotOpen,      // the file cannot be opened (systemError tells why)
    ReadFailed,      // a read failed after the open (systemError tells why)
    TooLarge,        // more than kHelpFileCap bytes
    NotHelpFile,     // the first line is not the signature
    LineTooLong,     // a line over kHelpLineCap
    BadHeaderLine,   // a header line that is not "Key: value"
    BadCodePage,     // a code page that is not a number from 1 to 65535
    BadTopicLine,    // "@" without a valid id and a title
    DuplicateTopic,  // a second topic with the same id
    BadLink,         // "[[" without "]]", or a link without a valid id
    UnknownLink,     // a link to a topic the file does not have
    NoTopics,        // the file ends without a topic
};

struct HelpReadResult {
    HelpDocument document;
    HelpError error = HelpError::None;
    // The 1-based line the error was found on; 0 for errors of the whole file.
    std::size_t line = 0;
    // The errno of CannotOpen and ReadFailed.
    int systemError = 0;

    bool ok() const { return error == HelpError::None; }
};

// Reads a help file held in memory.
HelpReadResult ParseHelpFile(std::string_view bytes);
// Reads the help file at `path`.
HelpReadResult ReadHelpFile(const std::string& path);

// What went wrong, in a few English words ("a line is too long").
std::string_view HelpErrorText(HelpError error);

// The two books, and the files they are read from.
enum class HelpBook { English, Russian };
inline constexpr std::string_view kEnglishHelpFile = "ENGCANTRIX.HLP";
inline constexpr std::string_view kRussianHelpFile = "RUSCANTRIX.HLP";
std::string_view HelpFileName(HelpBook book);

// The book that F1 opens for the interface language named `languageName`
// (the bytes of the language file's first text): the Russian book when the
// name, with its letters a to z made capitals and every other byte as it
// is, is "РУССКИЙ" in code page 1251 (D0 D3 D1 D1 CA C8 C9); the English
// book for any other name.
HelpBook HelpBookForLanguage(std::string_view languageName);

}  // namespace cantrix
