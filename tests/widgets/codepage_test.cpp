/*
 * Checks the tables that turn single bytes into characters and back: chosen bytes against their
 * Unicode characters, all 256 bytes there and back, upper case within a page, and the page picked
 * for other numbers and for font charsets.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/codepage.h"

namespace cantrix {
namespace {

TEST(CodePageTest, DecodesTheWindowsCodePages) {
    struct Case {
        int page;
        unsigned char byte;
        char16_t character;
    };
    const Case cases[] = {
        {1252, 'A', u'A'},
        {1252, 0x80, u'\u20AC'},
        {1252, 0xE9, u'\u00E9'},
        {1252, 0x81, u'\u0081'},  // undefined: the character of the same number
        {1251, 0xC0, u'\u0410'},
        {1251, 0xFF, u'\u044F'},
        {1251, 0xA8, u'\u0401'},
        {1251, 0x98, u'\u0098'},
        {1250, 0x8A, u'\u0160'},
        {1253, 0xC1, u'\u0391'},
        {1254, 0xD0, u'\u011E'},
        {1255, 0xE0, u'\u05D0'},
        {1256, 0xC7, u'\u0627'},
        {1257, 0xE8, u'\u010D'},
        {1258, 0xD2, u'\u0309'},
        {874, 0xA1, u'\u0E01'},
        {866, 0x80, u'\u0410'},
        {866, 0xF1, u'\u0451'},
        {850, 0x9B, u'\u00F8'},
        // The OEM pages as Windows has them: ASCII controls stay themselves.
        {437, 0x1A, u'\u001A'},
        {437, 0x7F, u'\u007F'},
        {437, 0xE6, u'\u00B5'},
        {437, 0xDB, u'\u2588'},
    };
    for (const Case& c : cases) {
        const CodePage& page = CodePage::get(c.page);
        // A number without a page of its own gets the locale's page, so this makes sure the page
        // asked for was really the one given.
        EXPECT_EQ(page.number(), c.page);
        EXPECT_EQ(page.decodeByte(c.byte).unicode(), c.character)
            << c.page << " byte " << static_cast<int>(c.byte);
    }
}

TEST(CodePageTest, EveryByteRoundTripsAndUpperCaseStaysInThePage) {
    for (int number : {437, 850, 866, 874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258}) {
        const CodePage& page = CodePage::get(number);
        std::string all;
        for (int b = 0; b < 256; ++b) {
            all.push_back(static_cast<char>(b));
        }
        // This holds only if no two bytes share a character, the undefined ones included: in 1252,
        // 0x81 becomes U+0081 and must come back as 0x81.
        EXPECT_EQ(page.encode(page.decode(all)), all) << number;
    }
    const CodePage& cyrillic = CodePage::get(1251);
    EXPECT_EQ(cyrillic.upper(0xE0), 0xC0);  // а → А
    EXPECT_EQ(cyrillic.upper(0xB8), 0xA8);  // ё → Ё
    EXPECT_EQ(cyrillic.upper('q'), 'Q');
    EXPECT_EQ(cyrillic.encode(QStringLiteral("\u00E9")), "?");  // é is not in the page
    // The capital is far from the small letter here; taking off 0x20, as for ASCII, would give
    // 0xDF, another letter.
    EXPECT_EQ(CodePage::get(1252).upper(0xFF), 0x9F);           // ÿ → Ÿ
}

TEST(CodePageTest, OtherNumbersAndCharsetsGiveTheirPages) {
    // UTF-8 and 932 use more than one byte for some characters, which a table of single bytes
    // cannot hold, so the locale's page stands in.
    EXPECT_EQ(CodePage::get(65001).number(), CodePage::localeAnsiNumber());
    EXPECT_EQ(CodePage::get(932).number(), CodePage::localeAnsiNumber());
    EXPECT_EQ(CodePage::forCharset(204).number(), 1251);
    EXPECT_EQ(CodePage::forCharset(238).number(), 1250);
    EXPECT_EQ(CodePage::forCharset(0).number(), CodePage::localeAnsiNumber());
}

}  // namespace
}  // namespace cantrix
