#pragma once

#include <QHash>
#include <QString>
#include <array>
#include <string>
#include <string_view>

namespace cantrix {

// A single-byte code page: every byte decodes to exactly one character, so
// positions counted in bytes and in characters agree. Text stays 8-bit in the
// program's logic and is decoded with a code page only for display.
class CodePage {
public:
    // The code page of a Windows code page number (1251, 1252, ...). Unknown
    // or multi-byte numbers give the locale's ANSI code page.
    static const CodePage& get(int number);
    // The code page of a Windows character-set number (204 Cyrillic, ...);
    // the default and ANSI sets mean the locale's ANSI code page.
    static const CodePage& forCharset(int charset);
    // The ANSI code page of the user's locale (1252 for English, 1251 for
    // Russian, ...).
    static const CodePage& ansi();
    static int localeAnsiNumber();

    int number() const { return number_; }
    QChar decodeByte(unsigned char b) const { return toUnicode_[b]; }
    QString decode(std::string_view bytes) const;
    // Characters the code page lacks become '?'.
    std::string encode(const QString& text) const;
    // Upper case of a byte, mapped within the code page: a byte whose
    // upper-case letter is not in the code page stays as it is.
    unsigned char upper(unsigned char b) const { return upper_[b]; }
    const std::array<unsigned char, 256>& upperTable() const { return upper_; }

private:
    CodePage(int number, const char16_t* upperHalf);
    int number_;
    std::array<QChar, 256> toUnicode_{};
    std::array<unsigned char, 256> upper_{};
    QHash<char16_t, unsigned char> fromUnicode_;
};

}  // namespace cantrix
