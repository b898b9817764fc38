// Feeds arbitrary bytes to the language file reader, in memory and through a
// TLang over a file, and checks what every language file must give: texts of
// two characters or more, none a comment, no CR, and a ring cursor that never
// leaves the texts. The file lives in memory.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/io/linereader.h"
#include "core/lang/langfile.h"
#include "memfile.h"

namespace {

using cantrix::LanguageRecovery;

// Any recovery is a fault here: the file always exists.
class NoRecovery : public LanguageRecovery {
public:
    void showError(const std::string&) override { std::abort(); }
    std::optional<std::string> chooseLanguageFile() override { std::abort(); }
    void setLangFile(const std::string&) override { std::abort(); }
};

void Check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    cantrix::LineReader in = cantrix::LineReader::fromBytes(bytes);
    const cantrix::LanguageFileTexts parsed = cantrix::ParseLanguageFile(in);
    Check(!in.failed());
    Check(parsed.codePage >= 0 && parsed.codePage <= 65535);
    for (const std::string& text : parsed.texts) {
        Check(text.size() >= 2);
        Check(text.compare(0, 2, "//") != 0);
        Check(text.find('\r') == std::string::npos);
    }

    static cantrix::fuzz::MemFile scratch("langfile_fuzz");
    scratch.write(bytes);
    NoRecovery recovery;
    cantrix::TLang lang(cantrix::fuzz::MemFile::dir(), scratch.name(), recovery);
    lang.Load();
    Check(!lang.Failed());
    Check(lang.Lines() == parsed.texts);
    Check(lang.CodePage() == parsed.codePage);

    // Around the ring once and a bit, then a Load that keeps the cursor, and
    // round again. (Each Load opens the file, the costly part of a run.)
    const std::size_t count = lang.Lines().size();
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            const int before = lang.Cursor();
            lang.Load();
            Check(lang.Cursor() == before);
        }
        for (std::size_t i = 0; i < count + 3; ++i) {
            const int cursor = lang.Cursor();
            const std::string text = lang.NextText();
            if (count == 0) {
                Check(text.empty() && lang.Cursor() == 0);
                continue;
            }
            Check(cursor >= 0 && static_cast<std::size_t>(cursor) < count);
            Check(text == lang.Lines()[static_cast<std::size_t>(cursor)]);
            Check(static_cast<std::size_t>(lang.Cursor()) == (cursor + 1) % count);
        }
    }
    return 0;
}
