/*
 * Converts between 8-bit text and Unicode through tables built once for each code page. The
 * constructor fills the decoding, encoding and upper-case tables, and decode and encode then only
 * look up. Pages come from get, which builds one on first request and keeps it for the rest of the
 * run; forCharset and ansi choose a number and go through it.
 */
#include "platform/codepage.h"

#include "platform/codepagetables.h"

#include <QHash>
#include <QLocale>
#include <map>
#include <memory>
#include <mutex>

namespace cantrix {

// upperHalf must hold 128 entries, for bytes 0x80 to 0xFF: byte 0xC0 takes entry 64. Lower bytes
// are ASCII and stand for themselves.
CodePage::CodePage(int number, const char16_t* upperHalf) : number_(number) {
    for (std::size_t b = 0; b < 256; ++b) {
        toUnicode_[b] = QChar(b < 0x80 ? static_cast<char16_t>(b) : upperHalf[b - 0x80]);
    }
    // Where two bytes decode to the same character, the lower byte encodes it.
    for (int b = 255; b >= 0; --b) {
        // insert replaces an earlier value, hence the count downwards.
        fromUnicode_.insert(toUnicode_[static_cast<std::size_t>(b)].unicode(),
                            static_cast<unsigned char>(b));
    }
    for (int b = 0; b < 256; ++b) {
        // Needs fromUnicode_ complete. An upper case of more than one character, such as "SS" for
        // the German sharp s, cannot fit in a byte, so that byte maps to itself.
        QString up = QString(toUnicode_[static_cast<std::size_t>(b)]).toUpper();
        auto it =
            up.size() == 1 ? fromUnicode_.constFind(up[0].unicode()) : fromUnicode_.constEnd();
        upper_[static_cast<std::size_t>(b)] =
            it != fromUnicode_.constEnd() ? it.value() : static_cast<unsigned char>(b);
    }
}

const CodePage& CodePage::get(int number) {
    const char16_t* upperHalf = CodePageUpperHalf(number);
    if (upperHalf == nullptr) {
        // The number is replaced too, so an unknown number shares the locale page's cache entry.
        // Each number localeAnsiNumber returns must have a table, as the second lookup is not
        // checked.
        number = localeAnsiNumber();
        upperHalf = CodePageUpperHalf(number);
    }
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<CodePage>> pages;
    // The lock covers both the lookup and the building. Entries are never removed, so the returned
    // reference stays valid after it is released.
    std::lock_guard lock(mutex);
    auto& page = pages[number];
    if (!page) {
        page.reset(new CodePage(number, upperHalf));
    }
    return *page;
}

const CodePage& CodePage::forCharset(int charset) {
    switch (charset) {
        case 161:
            return get(1253);
        case 162:
            return get(1254);
        case 163:
            return get(1258);
        case 177:
            return get(1255);
        case 178:
            return get(1256);
        case 186:
            return get(1257);
        case 204:
            return get(1251);
        case 222:
            return get(874);
        case 238:
            return get(1250);
        case 255:
            return get(437);
        case 2:  // symbol fonts carry their own glyphs on Latin code points
            return get(1252);
        default:
            // Charsets not listed above end here, the multi-byte East Asian ones included.
            return ansi();
    }
}

// The language alone decides; script and territory are not looked at.
int CodePage::localeAnsiNumber() {
    switch (QLocale::system().language()) {
        case QLocale::Russian:
        case QLocale::Ukrainian:
        case QLocale::Belarusian:
        case QLocale::Bulgarian:
        case QLocale::Serbian:
        case QLocale::Macedonian:
        case QLocale::Kazakh:
        case QLocale::Kyrgyz:
        case QLocale::Tatar:
        case QLocale::Mongolian:
            return 1251;
        case QLocale::Polish:
        case QLocale::Czech:
        case QLocale::Slovak:
        case QLocale::Hungarian:
        case QLocale::Slovenian:
        case QLocale::Croatian:
        case QLocale::Romanian:
        case QLocale::Albanian:
            return 1250;
        case QLocale::Greek:
            return 1253;
        case QLocale::Turkish:
        case QLocale::Azerbaijani:
            return 1254;
        case QLocale::Hebrew:
            return 1255;
        case QLocale::Arabic:
        case QLocale::Persian:
        case QLocale::Urdu:
            return 1256;
        case QLocale::Estonian:
        case QLocale::Latvian:
        case QLocale::Lithuanian:
            return 1257;
        case QLocale::Vietnamese:
            return 1258;
        case QLocale::Thai:
            return 874;
        default:
            return 1252;
    }
}

const CodePage& CodePage::ansi() {
    return get(localeAnsiNumber());
}

QString CodePage::decode(std::string_view bytes) const {
    QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* d = out.data();
    // char may be signed, so without the cast a byte from 0x80 up could become a negative index.
    // Zero bytes are decoded like the others and do not end the text.
    for (char b : bytes) {
        *d++ = toUnicode_[static_cast<unsigned char>(b)];
    }
    return out;
}

std::string CodePage::encode(const QString& text) const {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text) {
        auto it = fromUnicode_.constFind(c.unicode());
        out.push_back(static_cast<char>(it != fromUnicode_.constEnd() ? it.value() : '?'));
    }
    return out;
}

}  // namespace cantrix
