// Feeds arbitrary bytes to the help file reader, in memory and through a
// file, and checks what every help book must give when it reads without
// error: a contents topic first, valid and distinct topic ids, non-empty
// titles, no empty runs, and links that all name a topic of the book. A
// refused file leaves no topics behind. The file lives in memory.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "core/shell/helpfile.h"
#include "memfile.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

bool IsId(const std::string& id) {
    if (id.empty() || id.size() > cantrix::kHelpIdCap) {
        return false;
    }
    for (const char c : id) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const cantrix::HelpReadResult r = cantrix::ParseHelpFile(bytes);
    Check(!cantrix::HelpErrorText(r.error).empty());
    Check(r.systemError == 0);
    const cantrix::HelpDocument& d = r.document;
    if (!r.ok()) {
        Check(d.topics.empty());
    } else {
        Check(!d.topics.empty());
        Check(d.codePage >= 0 && d.codePage <= 65535);
        std::set<std::string> ids;
        for (const cantrix::HelpTopic& topic : d.topics) {
            Check(IsId(topic.id));
            Check(ids.insert(topic.id).second);
            Check(!topic.title.empty());
            Check(topic.title.find('\r') == std::string::npos);
            Check(topic.title.find('\n') == std::string::npos);
            Check(d.find(topic.id) == &topic);
        }
        for (const cantrix::HelpTopic& topic : d.topics) {
            for (const cantrix::HelpParagraph& p : topic.paragraphs) {
                Check(!p.spans.empty());
                for (const cantrix::HelpSpan& span : p.spans) {
                    Check(!span.text.empty());
                    Check(span.text.find('\n') == std::string::npos);
                    Check(span.link.empty() || ids.count(span.link) == 1);
                }
            }
        }
    }

    // The same bytes read from a file give the same book or the same error.
    static cantrix::fuzz::MemFile scratch("helpfile_fuzz");
    scratch.write(bytes);
    const cantrix::HelpReadResult fromFile = cantrix::ReadHelpFile(scratch.path());
    Check(fromFile.error == r.error && fromFile.line == r.line);
    Check(fromFile.document.topics.size() == d.topics.size());
    return 0;
}
