// Saves two different settings files to one path alternately, forever, so
// that a test can kill it at any moment and look at what is left.
//
//   settings_save_child <path>         writes "S" to stdout, then saves B, A, B, A, ...
//                                      to <path>, writing "." after each completed save
//   settings_save_child --print a|b    writes the bytes of A or B to stdout
//
// Both files hold 100 long bookmarks, so that one save takes a while.

#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "core/settings/settingsfile.h"

namespace {

using cantrix::SettingsSnapshot;

SettingsSnapshot MakeSnapshot(char which) {
    const bool a = which == 'a';
    SettingsSnapshot s;
    s.width = a ? 800 : 1024;
    s.height = a ? 600 : 768;
    s.splitterPosition = a ? 180 : 260;
    s.wordWrap = a;
    s.textAlign = a ? 0 : 2;
    s.splashSeconds = a ? 3 : 9;
    s.selectedRow = a ? 4 : 57;
    s.langFile = a ? "Lang\\English.lng" : "Lang\\Russian.lng";
    s.songListFont = cantrix::DefaultListFont();
    s.textFont.bold = !a;
    for (int i = 1; i <= cantrix::kMaxBookmarks; ++i) {
        s.bookmarks.push_back(std::to_string(i) + ") " +
                              std::string(a ? 900 : 1300, a ? 'a' : 'b'));
    }
    return s;
}

bool WriteOut(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (n <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--print") {
        const std::string_view which = argv[2];
        if (which != "a" && which != "b") {
            return 2;
        }
        return WriteOut(cantrix::FormatSettings(MakeSnapshot(which[0]))) ? 0 : 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: settings_save_child <path> | --print a|b\n");
        return 2;
    }
    const std::string path = argv[1];
    const std::string files[2] = {cantrix::FormatSettings(MakeSnapshot('b')),
                                  cantrix::FormatSettings(MakeSnapshot('a'))};
    if (!WriteOut("S")) {
        return 1;
    }
    for (unsigned turn = 0;; ++turn) {
        if (!cantrix::SaveSettingsFile(path, files[turn % 2]) || !WriteOut(".")) {
            return 1;
        }
    }
}
