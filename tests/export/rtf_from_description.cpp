// Writes an RTF document from a line-based description on standard input,
// so that the check script can hand the writer its cases and read the result
// back with independent readers.
//   C <ansi code page>
//   P <align>
//   R <face>|<charset>|<height>|<flags: b i u s>|<colour as decimal>|<text in hex>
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
        if (line.size() < 2) {
            continue;
        }
        const std::string rest = line.substr(2);
        if (line[0] == 'C') {
            doc.ansiCodePage = std::stoi(rest);
        } else if (line[0] == 'P') {
            doc.paragraphs.push_back({std::stoi(rest), {}});
        } else if (line[0] == 'R' && !doc.paragraphs.empty()) {
            const std::vector<std::string> f = split(rest, '|');
            if (f.size() != 6) {
                std::cerr << "bad run line: " << line << '\n';
                return 2;
            }
            cantrix::RtfRun run;
            run.font.name = f[0];
            run.font.charset = std::stoi(f[1]);
            run.font.height = std::stoi(f[2]);
            run.font.bold = f[3].find('b') != std::string::npos;
            run.font.italic = f[3].find('i') != std::string::npos;
            run.font.underline = f[3].find('u') != std::string::npos;
            run.font.strikeOut = f[3].find('s') != std::string::npos;
            run.font.color = static_cast<cantrix::WinColor>(std::stoll(f[4]));
            run.text = fromHex(f[5]);
            doc.paragraphs.back().runs.push_back(run);
        }
    }
    std::cout << cantrix::WriteRtf(doc);
    return 0;
}
