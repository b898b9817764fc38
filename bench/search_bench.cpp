// Times the text search against GNU grep on the same file.
//
//   search_bench <file> <word>...
//
// For each word, with and without match case: five rounds, each running the
// block search (FindTextInFile), the line reader form (FindText) and
// `LC_ALL=C grep -F -c word file` (with -i when case is ignored; a byte-wise
// search like ours, its output sent to /dev/null) one after the other, and
// the best time of each. The ratio is block search / grep.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/io/linereader.h"
#include "core/library/search.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 5;

// Best of kRuns rounds of each of `runs`, run in turn within a round.
std::vector<double> BestMs(const std::vector<std::function<void()>>& runs) {
    std::vector<double> best(runs.size(), 1e300);
    for (int i = 0; i < kRuns; ++i) {
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const auto t0 = Clock::now();
            runs[r]();
            const auto t1 = Clock::now();
            best[r] = std::min(best[r], std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
    }
    return best;
}

// The environment with LC_ALL=C, for grep.
std::vector<char*> CLocaleEnvironment(std::vector<std::string>& storage) {
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::string_view(*e).substr(0, 7) != "LC_ALL=") {
            storage.emplace_back(*e);
        }
    }
    storage.emplace_back("LC_ALL=C");
    std::vector<char*> env;
    for (std::string& e : storage) {
        env.push_back(e.data());
    }
    env.push_back(nullptr);
    return env;
}

// Runs grep with its output to /dev/null; false when it could not run or
// reported an error (exit status 2).
bool RunGrep(const std::string& word, const std::string& file, bool ignoreCase) {
    std::vector<std::string> args = {"grep", "-F", "-c"};
    if (ignoreCase) {
        args.emplace_back("-i");
    }
    args.emplace_back("--");
    args.push_back(word);
    args.push_back(file);
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    std::vector<std::string> storage;
    std::vector<char*> env = CLocaleEnvironment(storage);
    const int rc = posix_spawnp(&pid, "grep", &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) < 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <file> <word>...\n", argv[0]);
        return 2;
    }
    const std::string file = argv[1];
    const cantrix::UpperTable upper = cantrix::AsciiUpperTable();
    std::printf("file %s, best of %d rounds, grep with LC_ALL=C\n", file.c_str(), kRuns);
    std::printf("%-20s %-10s %-22s %10s %10s %10s %7s\n", "word", "case", "result", "block ms",
                "lines ms", "grep ms", "ratio");
    double worst = 0;
    for (int w = 2; w < argc; ++w) {
        const std::string word = argv[w];
        for (bool matchCase : {true, false}) {
            bool found = false;
            cantrix::TextMatch match;
            cantrix::ReadResult result = cantrix::ReadResult::Ok;
            bool lineFound = false;
            cantrix::TextMatch lineMatch;
            bool grepOk = true;
            const std::vector<double> best = BestMs({
                [&] {
                    result =
                        cantrix::FindTextInFile(file, word, 0, 0, matchCase, upper, found, match);
                },
                [&] {
                    cantrix::LineReader in = cantrix::LineReader::openFile(file);
                    cantrix::FindText(in, word, 0, 0, matchCase, upper, lineFound, lineMatch);
                },
                [&] { grepOk = RunGrep(word, file, !matchCase) && grepOk; },
            });
            const double block = best[0];
            const double lines = best[1];
            const double grep = best[2];
            if (result != cantrix::ReadResult::Ok) {
                std::fprintf(stderr, "%s: cannot be read\n", file.c_str());
                return 1;
            }
            if (lineFound != found ||
                (found && (lineMatch.song != match.song || lineMatch.position != match.position))) {
                std::fprintf(stderr, "the two forms disagree on \"%s\"\n", word.c_str());
                return 1;
            }
            if (!grepOk) {
                std::fprintf(stderr, "grep failed\n");
                return 1;
            }
            char outcome[64];
            if (found) {
                std::snprintf(outcome, sizeof outcome, "song %d at %d", match.song, match.position);
            } else {
                std::snprintf(outcome, sizeof outcome, "no match");
            }
            const double ratio = block / grep;
            if (!found) {
                worst = std::max(worst, ratio);
            }
            std::printf("%-20s %-10s %-22s %10.2f %10.2f %10.2f %7.2f\n",
                        ("\"" + word + "\"").c_str(), matchCase ? "match" : "ignore", outcome,
                        block, lines, grep, ratio);
        }
    }
    std::printf("largest ratio of the searches that find nothing: %.2f\n", worst);
    return 0;
}
