// Times the program's start-up to its first paint against a minimal Qt
// program (a window with a list and a text edit) starting to its first
// paint, and measures the program's memory over that program's.
//
//   start_bench <Cantrix> <minimal_start> <Lang dir> <Texts.lrb>...
//
// Needs an X server (DISPLAY), to which it keeps a connection. Both
// programs run with CANTRIX_EXIT_AFTER_FIRST_PAINT set: they print the steady
// clock and their resident and peak memory at their first paint, and end. For each file the
// program runs from a directory of its own (a copy of the executable, the
// language files and the database) with a settings file that has no splash
// time, once listing by names and once by albums; program and minimal runs
// alternate, and the best time and the smallest memory of each are kept.
// Memory is given as (program RSS - minimal RSS) / title bytes at the first
// paint, and the same of the peak RSS, the title bytes being the first lines
// of all song records; from the second file on, also the growth of the
// resident memory over the growth of the title bytes since the previous
// file, which leaves out what the program holds whatever its database.

#include <X11/Xlib.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 7;

struct Start {
    bool ok = false;
    double ms = 0;
    long rssKb = 0;
    long peakKb = 0;
};

// Runs `exe` until it reports its first paint.
Start runToFirstPaint(const std::string& exe) {
    Start out;
    int fds[2];
    if (pipe(fds) != 0) {
        return out;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        env.emplace_back(*e);
    }
    env.emplace_back("CANTRIX_EXIT_AFTER_FIRST_PAINT=1");
    std::vector<char*> envp;
    for (std::string& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    std::string arg0 = exe;
    char* argv[] = {arg0.data(), nullptr};
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return out;
    }
    std::string text;
    char buf[256];
    ssize_t n = 0;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) {
        text.append(buf, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    long long paintNs = 0;
    const std::size_t at = text.find("first-paint ");
    if (at != std::string::npos &&
        std::sscanf(text.c_str() + at, "first-paint %lld rss %ld peak %ld", &paintNs, &out.rssKb,
                    &out.peakKb) == 3) {
        const long long startNs =
            std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
        out.ms = static_cast<double>(paintNs - startNs) / 1e6;
        out.ok = true;
    }
    return out;
}

// Bytes of the first line of every record, and the number of records.
long long titleBytes(const std::string& path, long long& songs) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    long long bytes = 0;
    songs = 0;
    bool afterSeparator = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line == "-") {
            afterSeparator = true;
            continue;
        }
        if (afterSeparator) {
            bytes += static_cast<long long>(line.size());
            ++songs;
        }
        afterSeparator = false;
    }
    return bytes;
}

// Rewrites the settings line that starts with `key` to `key` + `value`.
bool setSetting(const fs::path& file, const std::string& key, const std::string& value) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return false;
    }
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    const std::size_t at = text.find(key);
    if (at == std::string::npos || (at != 0 && text[at - 1] != '\n')) {
        return false;
    }
    const std::size_t end = text.find_first_of("\r\n", at);
    text.replace(at, end - at, key + value);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <Cantrix> <minimal_start> <Lang dir> <Texts.lrb>...\n",
                     argv[0]);
        return 2;
    }
    // A connection of its own for the whole run, as a desktop's other
    // clients hold theirs: an X server left with no client resets itself
    // (Xvfb without -noreset), and the next program's connection would
    // wait tens of milliseconds for that.
    Display* const display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "start_bench needs an X server (DISPLAY)\n");
        return 2;
    }
    const fs::path program = fs::absolute(argv[1]);
    const std::string minimal = fs::absolute(argv[2]).string();
    const fs::path lang = fs::absolute(argv[3]);
    std::printf("best of %d runs, program and minimal program alternating\n", kRuns);
    // The program's resident memory listed by names, and the title bytes, of
    // the previous file: what the titles cost as the database grows.
    long lastRss = -1;
    long long lastTitles = 0;
    for (int f = 4; f < argc; ++f) {
        const fs::path db = fs::absolute(argv[f]);
        const fs::path dir =
            fs::temp_directory_path() / ("start_bench." + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(program, dir / "Cantrix");
        fs::create_directory_symlink(lang, dir / "Lang");
        fs::create_symlink(db, dir / "Texts.lrb");
        const std::string exe = (dir / "Cantrix").string();
        // The first start writes the default settings; then no splash time.
        const Start first = runToFirstPaint(exe);
        if (!first.ok || !setSetting(dir / "Cantrix.dat", "SplSec:", "0")) {
            std::fprintf(stderr, "%s: the program did not start or wrote no settings\n",
                         exe.c_str());
            return 1;
        }
        long long songs = 0;
        const long long titles = titleBytes(db.string(), songs);
        std::printf("%s: %lld songs, %lld title bytes\n", db.filename().string().c_str(), songs,
                    titles);
        std::printf("  %-28s %10s %10s %7s %11s %11s %12s %12s\n", "start-up to first paint",
                    "program ms", "minimal ms", "ratio", "program kB", "minimal kB", "RSS/titles",
                    "peak/titles");
        for (const char* order : {"T", "F"}) {
            if (!setSetting(dir / "Cantrix.dat", "NSort:", order)) {
                std::fprintf(stderr, "no order line in the settings\n");
                return 1;
            }
            Start best{false, 1e300, 0, 0};
            Start bestMinimal{false, 1e300, 0, 0};
            long rss = 0;
            long rssMinimal = 0;
            long peak = 0;
            long peakMinimal = 0;
            for (int i = 0; i < kRuns; ++i) {
                const Start p = runToFirstPaint(exe);
                const Start m = runToFirstPaint(minimal);
                if (!p.ok || !m.ok) {
                    std::fprintf(stderr, "a run reported no first paint\n");
                    return 1;
                }
                best.ms = std::min(best.ms, p.ms);
                bestMinimal.ms = std::min(bestMinimal.ms, m.ms);
                rss = i == 0 ? p.rssKb : std::min(rss, p.rssKb);
                rssMinimal = i == 0 ? m.rssKb : std::min(rssMinimal, m.rssKb);
                peak = i == 0 ? p.peakKb : std::min(peak, p.peakKb);
                peakMinimal = i == 0 ? m.peakKb : std::min(peakMinimal, m.peakKb);
            }
            auto perTitleByte = [titles](long kb) {
                return titles > 0 ? static_cast<double>(kb) * 1024.0 / static_cast<double>(titles)
                                  : 0.0;
            };
            std::printf("  %-28s %10.1f %10.1f %7.2f %11ld %11ld %12.2f %12.2f\n",
                        order[0] == 'T' ? "listed by names" : "listed by albums", best.ms,
                        bestMinimal.ms, best.ms / bestMinimal.ms, rss, rssMinimal,
                        perTitleByte(rss - rssMinimal), perTitleByte(peak - peakMinimal));
            if (order[0] == 'T') {
                if (lastRss >= 0 && titles > lastTitles) {
                    std::printf(
                        "  resident memory per title byte added since the previous file: "
                        "%.2f\n",
                        static_cast<double>(rss - lastRss) * 1024.0 /
                            static_cast<double>(titles - lastTitles));
                }
                lastRss = rss;
                lastTitles = titles;
            }
        }
        fs::remove_all(dir);
    }
    XCloseDisplay(display);
    return 0;
}
