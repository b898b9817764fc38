#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/io/linereader.h"

namespace cantrix {

// Language files (".lng") hold the interface texts of one language: 8-bit
// text in the language's ANSI code page, one text per line, addressed only by
// position. A line of fewer than two characters and a line whose first two
// characters are "//" are skipped; every other line is a text, blanks
// included. CR bytes are not part of a line (CR LF and LF endings both work).

// The filter of the language file dialogs.
inline constexpr std::string_view kLanguageFileFilter = "Tallowmere Language Files (*.LNG)";

// The longest line the language reader takes, CRs counted: 64 KiB. A text of
// a language file is a caption, a hint or a message of at most a few hundred
// bytes; a longer line means a damaged or foreign file, which is refused with
// its own message (ReportError code 2).
inline constexpr std::size_t kLanguageLineCap = 64 * 1024;

// The code page a comment line declares: "//", optional blanks, "Code page:"
// in any letter case, optional blanks, digits (e.g. "// Code page: 1251"),
// optionally followed by blanks. 0 when the line declares none. Blanks are
// spaces and tabs; a number above 65535 is no code page.
int DeclaredCodePage(std::string_view line);

// The kept texts of a language file and the first code page it declares
// (0: none).
struct LanguageFileTexts {
    std::vector<std::string> texts;
    int codePage = 0;
};

// Reads `in` to its end. Only the kept texts are stored, so memory follows
// the texts, not the file. A read error or a line over the reader's cap ends
// the reading; `in.failed()` and `in.lineTooLong()` tell.
LanguageFileTexts ParseLanguageFile(LineReader& in);

// What TLang needs from the user when a file cannot be opened.
class LanguageRecovery {
public:
    virtual ~LanguageRecovery() = default;
    // The error box (error icon, OK) with the whole message, lines separated
    // by CR.
    virtual void showError(const std::string& message) = 0;
    // The open dialog with the filter "Tallowmere Language Files (*.LNG)" for
    // *.lng; the chosen file's full path, or nullopt when the user cancels.
    virtual std::optional<std::string> chooseLanguageFile() = 0;
    // The main window's LangFile becomes `path` (the full path the dialog
    // returned).
    virtual void setLangFile(const std::string& path) = 0;
};

// The language reader: the texts of one language file, handed out one after
// the other in a ring.
//
// A file that cannot be opened (or not read to its end) is reported through
// the recovery, which may choose another file. When the user cancels, the
// reader is in the failed state: no texts, and every NextText is empty.
//
// A file that opens but holds no text at all is accepted: NextText then
// returns the empty text and the cursor stays at 0. A cursor left beyond the
// texts by a Load of a shorter file starts again from the first text.
class TLang {
public:
    // Binds FileName; reads nothing. `programDir` ends with '/'. A relative
    // FileName is opened from programDir, with backslashes taken as path
    // separators ("Lang\\English.lng").
    TLang(std::string programDir, std::string fileName, LanguageRecovery& recovery);

    // Reads the bound file into Lines. Does not move the cursor.
    void Load();
    // Binds `fileName`, puts the cursor at the first text and loads.
    void Open(std::string fileName);
    // The text at the cursor, moving the cursor on (back to the first text
    // after the last). Empty in the failed state, where the cursor stays.
    std::string NextText();
    // The error box and the recovery dialog; code 1: the file cannot be
    // opened (or read to its end); code 2: a line of it is longer than
    // kLanguageLineCap.
    void ReportError(int code);

    bool Failed() const { return failed_; }
    const std::string& FileName() const { return fileName_; }
    int Cursor() const { return cursor_; }
    // Declared by the loaded file; 0 when none.
    int CodePage() const { return codePage_; }
    const std::vector<std::string>& Lines() const { return lines_; }

    // The path FileName is opened from.
    std::string ResolvedPath() const;

private:
    std::string programDir_;
    std::string fileName_;
    LanguageRecovery& recovery_;
    std::vector<std::string> lines_;
    int cursor_ = 0;
    int codePage_ = 0;
    bool failed_ = false;
    // Set by a recovery that has recorded its choice with setLangFile, so
    // that the recoveries it is nested in do not record theirs over it.
    bool recorded_ = false;
};

// The texts of the language files the program was first made for: 89
// interface texts and 14 message texts. Later versions add theirs after
// them, at positions from kFirstLaterText on.
inline constexpr int kFirstVersionTextCount = 103;
inline constexpr int kFirstLaterText = kFirstVersionTextCount + 1;

// The text of `lang` at a later position (kFirstLaterText or after), which
// is not handed out by NextText: the file's own text when the file holds
// that position; nullopt when the file stops before it (every file made
// before the position was added), and the program then shows its own
// English text there. A short file's repetition from its first text stays
// for the first 103 positions. In the failed state every text is empty,
// these too. Positions before kFirstLaterText give nullopt.
std::optional<std::string> LaterFileText(const TLang& lang, int position);

// `file` as the settings keep a language file: relative to `programDir`
// with backslashes when it lies under it (or is relative already), otherwise
// as it is. A name holding a backslash of its own stays whole, since its
// relative form could not be found again.
std::string StoredLanguageFile(const std::string& file, const std::string& programDir);

}  // namespace cantrix
