/*
 * Tests the reader of the program's help books, a plain text format with a signature line, header
 * lines and topics that link to each other. Parsing turns the bytes into a document of topics,
 * paragraphs and spans, or into an error with the line it was found on. The first tests feed small
 * books and damaged ones from memory. The later ones read files, including the shipped books,
 * whose links are followed from the contents page to show that no topic is cut off.
 */
#include "core/shell/helpfile.h"

#include <gtest/gtest.h>

#include <string>

namespace cantrix {
namespace {

// The text of a paragraph, links shown as "<id:text>".
std::string flat(const HelpParagraph& p) {
    std::string s;
    for (const HelpSpan& span : p.spans) {
        // A link's target and its visible text both go into the string, so one comparison checks
        // the two together with their place in the paragraph.
        s += span.link.empty() ? span.text : "<" + span.link + ":" + span.text + ">";
    }
    return s;
}

// The header runs up to the first @ line, and a key not known there is skipped. In a topic, a
// blank line ends a paragraph, "!" starts a heading and "*" an item, while a plain line after them
// continues the paragraph. Joined lines are trimmed and get one blank between them. A book may end
// without a line break.
TEST(HelpFile, ReadsHeaderTopicsParagraphsAndLinks) {
    const std::string bytes =
        "CANTRIX HELP 1\r\n"
        "// a comment\r\n"
        "title:  The Book \r\n"
        "Code page: 1251\r\n"
        "Contents button: \xD1\xEE\xE4\r\n"
        "Back button: Go back\r\n"
        "Future key: ignored\r\n"
        "\r\n"
        "@contents Contents page\r\n"
        "First line\r\n"
        "  second line  \r\n"
        "\r\n"
        "! A heading\r\n"
        "* item one, see [[player]]\r\n"
        "  and more\r\n"
        "* item two [[contents|back home]].\r\n"
        "// a comment inside a topic\r\n"
        "@player\tThe player \r\n"
        "Play it [[contents|here]] and [[player]]";
    const HelpReadResult r = ParseHelpFile(bytes);
    ASSERT_TRUE(r.ok()) << HelpErrorText(r.error) << " line " << r.line;
    const HelpDocument& d = r.document;
    EXPECT_EQ(d.title, "The Book");
    // The code page is only recorded: the button text below comes back in its original bytes, not
    // converted.
    EXPECT_EQ(d.codePage, 1251);
    EXPECT_EQ(d.contentsButton, "\xD1\xEE\xE4");
    EXPECT_EQ(d.backButton, "Go back");
    ASSERT_EQ(d.topics.size(), 2u);
    // The contents page is the first topic in the book; the next test has one with another id.
    EXPECT_EQ(d.contents().id, "contents");
    EXPECT_EQ(d.contents().title, "Contents page");
    const auto& p = d.contents().paragraphs;
    // Text, heading and two items make four. The comment line at the end of the topic adds no
    // paragraph.
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].kind, HelpParagraph::Kind::Text);
    EXPECT_EQ(flat(p[0]), "First line second line");
    EXPECT_EQ(p[1].kind, HelpParagraph::Kind::Heading);
    EXPECT_EQ(flat(p[1]), "A heading");
    EXPECT_EQ(p[2].kind, HelpParagraph::Kind::Item);
    // A link without text of its own shows the title of its target. The player topic comes later
    // in the book, so this title can be filled in only once that topic has been read.
    EXPECT_EQ(flat(p[2]), "item one, see <player:The player> and more");
    EXPECT_EQ(p[3].kind, HelpParagraph::Kind::Item);
    EXPECT_EQ(flat(p[3]), "item two <contents:back home>.");
    ASSERT_NE(d.find("player"), nullptr);
    EXPECT_EQ(d.find("player")->title, "The player");
    EXPECT_EQ(flat(d.find("player")->paragraphs.at(0)),
              "Play it <contents:here> and <player:The player>");
    EXPECT_EQ(d.find("nope"), nullptr);
}

// Code page 0 means that the book declares none. It cannot be confused with a declared value,
// because a book that states 0 is refused. The button texts have defaults, but the title stays
// empty.
TEST(HelpFile, DefaultsAndBareBooks) {
    // LF endings, no header, a topic with no text.
    const HelpReadResult r = ParseHelpFile("CANTRIX HELP 1\n@only Only\n");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.document.codePage, 0);
    EXPECT_EQ(r.document.title, "");
    EXPECT_EQ(r.document.contentsButton, "Contents");
    EXPECT_EQ(r.document.backButton, "Back");
    EXPECT_TRUE(r.document.contents().paragraphs.empty());
}

TEST(HelpFile, DamagedFilesNameTheErrorAndLine) {
    const std::string head = "CANTRIX HELP 1\r\n";
    const struct {
        const char* what;
        std::string bytes;
        HelpError error;
        std::size_t line;
    } cases[] = {
        {"empty", "", HelpError::NotHelpFile, 1},
        {"other signature", "CANTRIX HELP 2\r\n@a A\r\n", HelpError::NotHelpFile, 1},
        {"signature with BOM", "\xEF\xBB\xBF" + head + "@a A\r\n", HelpError::NotHelpFile, 1},
        {"signature only", head, HelpError::NoTopics, 0},
        {"header only", head + "Title: T\r\n", HelpError::NoTopics, 0},
        {"text before topics", head + "Just text\r\n@a A\r\n", HelpError::BadHeaderLine, 2},
        {"empty key", head + ": value\r\n@a A\r\n", HelpError::BadHeaderLine, 2},
        {"code page words", head + "Code page: cyrillic\r\n@a A\r\n", HelpError::BadCodePage, 2},
        {"code page 0", head + "Code page: 0\r\n@a A\r\n", HelpError::BadCodePage, 2},
        {"code page 65536", head + "Code page: 65536\r\n@a A\r\n", HelpError::BadCodePage, 2},
        {"topic without title", head + "@a\r\n", HelpError::BadTopicLine, 2},
        {"topic with blank title", head + "@a   \r\n", HelpError::BadTopicLine, 2},
        {"topic without id", head + "@ Title\r\n", HelpError::BadTopicLine, 2},
        {"id with a bad byte", head + "@a.b Title\r\n", HelpError::BadTopicLine, 2},
        {"id too long", head + "@" + std::string(kHelpIdCap + 1, 'x') + " T\r\n",
         HelpError::BadTopicLine, 2},
        {"duplicate id", head + "@a A\r\ntext\r\n@a Again\r\n", HelpError::DuplicateTopic, 4},
        {"link not closed", head + "@a A\r\n\r\nsee [[a\r\nthere\r\n", HelpError::BadLink, 4},
        {"link without id", head + "@a A\r\nsee [[|x]]\r\n", HelpError::BadLink, 3},
        {"link with a bad id", head + "@a A\r\nsee [[a b]]\r\n", HelpError::BadLink, 3},
        {"link to nowhere", head + "@a A\r\nok\r\n\r\n* see [[b]]\r\n", HelpError::UnknownLink, 5},
        {"line too long", head + "@a A\r\n" + std::string(kHelpLineCap + 1, 'x') + "\r\n",
         HelpError::LineTooLong, 3},
    };
    for (const auto& c : cases) {
        const HelpReadResult r = ParseHelpFile(c.bytes);
        EXPECT_EQ(r.error, c.error) << c.what << ": " << HelpErrorText(r.error);
        EXPECT_EQ(r.line, c.line) << c.what;
        // A failed read hands out no topics, even when good ones came before the bad line, so a
        // caller cannot show half a book.
        EXPECT_TRUE(r.document.topics.empty()) << c.what;
    }
    // A line of exactly the cap is taken.
    const HelpReadResult atCap = ParseHelpFile(head + "@a A\r\n" + std::string(kHelpLineCap, 'x'));
    EXPECT_TRUE(atCap.ok());
    // A file over the size cap is refused before it is read.
    EXPECT_EQ(ParseHelpFile(std::string(kHelpFileCap + 1, '\n')).error, HelpError::TooLarge);
}

// Opening and reading fail with different errors. For a file that cannot be opened, the system's
// error number is passed on as well.
TEST(HelpFile, MissingFileIsCannotOpen) {
    const HelpReadResult r = ReadHelpFile("/nonexistent/ENGCANTRIX.HLP");
    EXPECT_EQ(r.error, HelpError::CannotOpen);
    EXPECT_NE(r.systemError, 0);
    // A directory opens but cannot be read.
    EXPECT_EQ(ReadHelpFile("/").error, HelpError::ReadFailed);
}

// The books shipped with the program read without error, declare their code
// page, and every topic can be reached from the contents page.
TEST(HelpFile, ShippedBooksReadAndEveryTopicIsReachable) {
    for (const auto& [book, codePage] :
         {std::pair{HelpBook::English, 1252}, std::pair{HelpBook::Russian, 1251}}) {
        // CANTRIX_DATA_DIR must be a string literal set by the build, since it is joined to "/" at
        // compile time.
        const std::string path = CANTRIX_DATA_DIR "/" + std::string(HelpFileName(book));
        const HelpReadResult r = ReadHelpFile(path);
        ASSERT_TRUE(r.ok()) << path << ": " << HelpErrorText(r.error) << " line " << r.line;
        const HelpDocument& d = r.document;
        EXPECT_EQ(d.codePage, codePage) << path;
        EXPECT_FALSE(d.title.empty()) << path;
        EXPECT_GE(d.topics.size(), 10u) << path;
        // This list is both the record of topics seen and the queue of those still to visit. It
        // grows while the loop runs, so the loop uses an index and asks for the size each time;
        // iterators could be left dangling by push_back.
        std::vector<std::string> reached{d.contents().id};
        for (std::size_t i = 0; i < reached.size(); ++i) {
            // The pointer from find needs no null check here: a link to an unknown topic would
            // have failed the parse, and r.ok() was asserted above.
            for (const HelpParagraph& p : d.find(reached[i])->paragraphs) {
                for (const HelpSpan& span : p.spans) {
                    // Plain text has an empty link and is skipped. Leaving out ids already in the
                    // list makes the walk end even when topics link back to each other.
                    if (!span.link.empty() &&
                        std::find(reached.begin(), reached.end(), span.link) == reached.end()) {
                        reached.push_back(span.link);
                    }
                }
            }
        }
        // Compares the topics of the book with those reached, so a topic that no visited page
        // links to is reported by its id.
        for (const HelpTopic& topic : d.topics) {
            EXPECT_NE(std::find(reached.begin(), reached.end(), topic.id), reached.end())
                << path << ": topic " << topic.id << " is not reachable";
            EXPECT_FALSE(topic.paragraphs.empty()) << path << ": topic " << topic.id;
        }
    }
}

// The name is compared byte for byte with the capital Russian word in code page 1251, so another
// letter case, another encoding or one extra blank gives the English book. English is also the
// answer for an empty name, so there is a book for any input.
TEST(HelpFile, BookForLanguageName) {
    const struct {
        const char* what;
        std::string name;
        HelpBook book;
    } cases[] = {
        {"РУССКИЙ", "\xD0\xD3\xD1\xD1\xCA\xC8\xC9", HelpBook::Russian},
        {"русский", "\xF0\xF3\xF1\xF1\xEA\xE8\xE9", HelpBook::English},
        {"Русский", "\xD0\xF3\xF1\xF1\xEA\xE8\xE9", HelpBook::English},
        {"English", "English", HelpBook::English},
        {"ENGLISH", "ENGLISH", HelpBook::English},
        // Latin look-alikes of the Cyrillic letters: other bytes entirely.
        {"pycckий in Latin", "pycck\xE8\xE9", HelpBook::English},
        {"PYCCKИЙ in Latin", "PYCCK\xC8\xC9", HelpBook::English},
        {"РУССКИЙ in UTF-8", "\xD0\xA0\xD0\xA3\xD0\xA1\xD0\xA1\xD0\x9A\xD0\x98\xD0\x99",
         HelpBook::English},
        {"РУССКИЙ and a blank", "\xD0\xD3\xD1\xD1\xCA\xC8\xC9 ", HelpBook::English},
        {"РУССКИ", "\xD0\xD3\xD1\xD1\xCA\xC8", HelpBook::English},
        {"empty", "", HelpBook::English},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HelpBookForLanguage(c.name), c.book) << c.what;
    }
    EXPECT_EQ(HelpFileName(HelpBook::English), "ENGCANTRIX.HLP");
    EXPECT_EQ(HelpFileName(HelpBook::Russian), "RUSCANTRIX.HLP");
}

}  // namespace
}  // namespace cantrix
