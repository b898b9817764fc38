// Writes an RTF document from a line-based description on standard input,
// so that the check script can hand the writer its cases and read the result
// back with independent readers.
//   C <ansi code page>
//   P <align>
//   R <face>|<charset>|<height>|<flags: b i u s>|<colour as decimal>|<text in hex>
//   B <face>|<charset>|<height>|<flags>|<colour>   the paragraph's break font
//   N                                               the paragraph ends without a break
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/export/rtfwriter.h"

namespace {

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep)) {
        parts.push_back(part);
    }
    if (!s.empty() && s.back() == sep) {
        parts.emplace_back();
    }
    return parts;
}

std::string fromHex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return out;
}

}  // namespace

int main() {
    cantrix::RtfDocument doc;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.empty()) {
            continue;
        }
        const std::string rest = line.size() > 2 ? line.substr(2) : std::string();
        if (line[0] == 'C') {
            doc.ansiCodePage = std::stoi(rest);
        } else if (line[0] == 'P') {
            doc.paragraphs.emplace_back().align = std::stoi(rest);
        } else if ((line[0] == 'R' || line[0] == 'B') && !doc.paragraphs.empty()) {
            const std::vector<std::string> f = split(rest, '|');
            if (f.size() != (line[0] == 'R' ? 6u : 5u)) {
                std::cerr << "bad run line: " << line << '\n';
                return 2;
            }
            cantrix::WinFont font;
            font.name = f[0];
            font.charset = std::stoi(f[1]);
            font.height = std::stoi(f[2]);
            font.bold = f[3].find('b') != std::string::npos;
            font.italic = f[3].find('i') != std::string::npos;
            font.underline = f[3].find('u') != std::string::npos;
            font.strikeOut = f[3].find('s') != std::string::npos;
            font.color = static_cast<cantrix::WinColor>(std::stoll(f[4]));
            if (line[0] == 'B') {
                doc.paragraphs.back().breakFont = font;
            } else {
                doc.paragraphs.back().runs.push_back({fromHex(f[5]), font});
            }
        } else if (line[0] == 'N' && !doc.paragraphs.empty()) {
            doc.paragraphs.back().endsWithBreak = false;
        }
    }
    std::cout << cantrix::WriteRtf(doc);
    return 0;
}
