/*
 * Loads a language file into a list of texts and hands them out in a ring, with a recovery path
 * when loading fails. Load clears the old texts, parses the file through a LineReader and keeps
 * the result only if the reading ended without an error. Otherwise ReportError shows a message and
 * asks for another file, which goes back through Open and Load, so these three call each other
 * until a file loads or the user cancels. The free functions at the end look up texts by position
 * and turn a path into its stored form.
 */
#include "core/lang/langfile.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <string>
#include <utility>

namespace cantrix {

namespace {

constexpr std::string_view kCommentStart = "//";
constexpr std::string_view kCodePageLabel = "code page:";
constexpr int kMaxCodePage = 65535;

constexpr std::string_view kErrorHeading = "A following error occur in the language module:";
constexpr std::string_view kCannotOpen = "Can't open a language file ";
constexpr std::string_view kCannotOpenEnd = " !";
constexpr std::string_view kLineTooLong = "A line of the language file ";
constexpr std::string_view kLineTooLongEnd = " bytes !";
constexpr std::string_view kChooseFile = "Choose please LNG file. Otherwise program can't start.";
constexpr std::string_view kUnknownError = "Uknown Error!";
constexpr char kLineBreak = '\r';

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::size_t SkipBlanks(std::string_view s, std::size_t i) {
    while (i < s.size() && IsBlank(s[i])) {
        ++i;
    }
    return i;
}

bool IsComment(std::string_view line) {
    return line.substr(0, 2) == kCommentStart;
}

// A kept line: two characters or more, not starting with "//".
bool IsText(std::string_view line) {
    return line.size() >= 2 && !IsComment(line);
}

}  // namespace

int DeclaredCodePage(std::string_view line) {
    if (!IsComment(line)) {
        return 0;
    }
    std::size_t i = SkipBlanks(line, kCommentStart.size());
    // The subtraction cannot wrap: IsComment guarantees two characters, and SkipBlanks never goes
    // past the end from there. The check also keeps the label loop within the line.
    if (line.size() - i < kCodePageLabel.size()) {
        return 0;
    }
    for (char expected : kCodePageLabel) {
        if (AsciiLower(line[i]) != expected) {
            return 0;
        }
        ++i;
    }
    i = SkipBlanks(line, i);
    const std::size_t digitsStart = i;
    int number = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        number = number * 10 + (line[i] - '0');
        // Tested after each digit, so the number cannot overflow however many digits follow: at
        // most 65535 * 10 + 9 is ever computed.
        if (number > kMaxCodePage) {
            return 0;
        }
    }
    // At least one digit is needed and only blanks may follow, so "Code page: 1251x" declares
    // nothing.
    if (i == digitsStart || SkipBlanks(line, i) != line.size()) {
        return 0;
    }
    return number;
}

LanguageFileTexts ParseLanguageFile(LineReader& in) {
    LanguageFileTexts result;
    std::string_view raw;
    std::string scratch;
    while (in.next(raw)) {
        const std::string_view line = cleanLine(raw, scratch);
        if (IsText(line)) {
            // Stored as a string of its own, because `line` is only a view and the next round
            // reuses `raw` and `scratch`.
            result.texts.emplace_back(line);
        } else if (result.codePage == 0 && IsComment(line)) {
            // A comment that declares nothing gives 0, so the search goes on with later comments;
            // the first number above 0 stays.
            result.codePage = DeclaredCodePage(line);
        }
    }
    return result;
}

TLang::TLang(std::string programDir, std::string fileName, LanguageRecovery& recovery)
    : programDir_(std::move(programDir)), fileName_(std::move(fileName)), recovery_(recovery) {}

std::string TLang::ResolvedPath() const {
    // An absolute path is used unchanged, backslashes included; only a relative name has them
    // turned into slashes.
    if (!fileName_.empty() && fileName_.front() == '/') {
        return fileName_;
    }
    std::string path = programDir_;
    path.reserve(path.size() + fileName_.size());
    for (char c : fileName_) {
        path.push_back(c == '\\' ? '/' : c);
    }
    return path;
}

void TLang::Load() {
    // Emptied before the file is opened, so a failed load cannot leave the previous file's texts
    // or code page behind.
    lines_.clear();
    codePage_ = 0;
    LineReader in =
        LineReader::openFile(ResolvedPath(), LineReader::kDefaultBufferBytes, kLanguageLineCap);
    if (!in.isOpen()) {
        ReportError(1);
        return;
    }
    // Cleared as soon as a file opens; a cancelled recovery further down sets it again.
    failed_ = false;
    LanguageFileTexts read = ParseLanguageFile(in);
    // Tested before failed(), so an overlong line is reported with code 2 whatever failed() says.
    if (in.lineTooLong()) {
        // Refused with its own message, nothing of it kept.
        ReportError(2);
        return;
    }
    if (in.failed()) {
        // Not readable after all (a directory, an I/O error): handled as a
        // file that cannot be opened, with nothing of it kept.
        ReportError(1);
        return;
    }
    lines_ = std::move(read.texts);
    codePage_ = read.codePage;
}

void TLang::Open(std::string fileName) {
    cursor_ = 0;
    fileName_ = std::move(fileName);
    Load();
}

std::string TLang::NextText() {
    if (failed_) {
        return {};
    }
    if (static_cast<std::size_t>(cursor_) >= lines_.size()) {
        // No texts at all, or a cursor left beyond the texts of a shorter
        // file by Load: start again from the first.
        cursor_ = 0;
        if (lines_.empty()) {
            return {};
        }
    }
    std::string text = lines_[static_cast<std::size_t>(cursor_)];
    const std::size_t next = static_cast<std::size_t>(cursor_) + 1;
    // With three texts, a cursor of 2 gives next = 3 and goes back to 0. The INT_MAX test keeps
    // the conversion to int within range.
    cursor_ = (next >= lines_.size() || next > static_cast<std::size_t>(INT_MAX))
                  ? 0
                  : static_cast<int>(next);
    return text;
}

void TLang::ReportError(int code) {
    std::string message(kErrorHeading);
    message += kLineBreak;
    if (code == 1) {
        message += kCannotOpen;
        message += fileName_;
        message += kCannotOpenEnd;
        message += kLineBreak;
        message += kChooseFile;
    } else if (code == 2) {
        message += kLineTooLong;
        message += fileName_;
        message += " is longer than ";
        message += std::to_string(kLanguageLineCap);
        message += kLineTooLongEnd;
        message += kLineBreak;
        message += kChooseFile;
    } else {
        message += kUnknownError;
    }
    recovery_.showError(message);

    const std::optional<std::string> chosen = recovery_.chooseLanguageFile();
    if (!chosen) {
        failed_ = true;
        return;
    }
    // Open reports again, recursively, when the chosen file cannot be opened
    // either. The innermost recovery that records a choice wins: a file that
    // failed must not overwrite the one chosen in its place. Failed keeps
    // the outcome of loading the chosen file.
    recorded_ = false;
    // Say A fails, B is chosen and fails too, then C is chosen and loads: the inner call records C
    // and sets recorded_, and the outer call, back from Open(B), returns without recording B.
    Open(*chosen);
    if (recorded_) {
        return;
    }
    recovery_.setLangFile(*chosen);
    // The recovery has been given the full path by now; only the bound name is shortened. With
    // programDir_ "/app/", "/app/Lang/x.lng" becomes "Lang/x.lng", and ResolvedPath puts the
    // directory in front again.
    if (fileName_.starts_with(programDir_)) {
        fileName_.erase(0, programDir_.size());
    }
    recorded_ = true;
}

std::optional<std::string> LaterFileText(const TLang& lang, int position) {
    if (position < kFirstLaterText) {
        return std::nullopt;
    }
    if (lang.Failed()) {
        return std::string();
    }
    // Positions count from 1 and Lines from 0, so position 104 reads index 103. The check at the
    // top keeps position - 1 from going negative.
    const auto index = static_cast<std::size_t>(position - 1);
    if (index >= lang.Lines().size()) {
        return std::nullopt;
    }
    return lang.Lines()[index];
}

std::string StoredLanguageFile(const std::string& file, const std::string& programDir) {
    std::string relative;
    // With programDir "/app/", the file "/app/Lang/English.lng" is stored as "Lang\English.lng".
    // An empty programDir is excluded because every path starts with it.
    if (!programDir.empty() && file.starts_with(programDir)) {
        relative = file.substr(programDir.size());
    } else if (!file.empty() && file.front() != '/') {
        relative = file;  // relative already
    } else {
        return file;
    }
    // Checked before the slashes are replaced, since afterwards a backslash belonging to the name
    // would look like a separator.
    if (relative.find('\\') != std::string::npos) {
        return file;
    }
    std::replace(relative.begin(), relative.end(), '/', '\\');
    return relative;
}

}  // namespace cantrix
