// Times the lyrics database readers against a raw scan of the same file.
//
//   library_bench <file>...
//
// For each file: the best of several runs of a raw scan (read the file in
// the readers' block size and count its lines with memchr), of the title
// index load, of the album-ordered load and of reading the last song's
// record. Each reader's time is printed as a ratio to the raw scan.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "library/albumgrouptable.h"
#include "library/textsdb.h"

namespace {

using Clock = std::chrono::steady_clock;

double bestOf(int runs, const std::function<void()>& work) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        best =
            std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return best;
}

std::size_t rawScan(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    constexpr std::size_t kBlock = 256 * 1024;
    auto buffer = std::make_unique_for_overwrite<char[]>(kBlock);
    std::size_t lines = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.get(), kBlock);
        if (n <= 0) {
            break;
        }
        const char* p = buffer.get();
        const char* end = p + n;
        while ((p = static_cast<const char*>(
                    std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) != nullptr) {
            ++lines;
            ++p;
        }
    }
    ::close(fd);
    return lines;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <Texts.lrb>...\n", argv[0]);
        return 2;
    }
    using namespace cantrix;
    constexpr int kRuns = 7;
    std::printf("%-28s %9s %10s %8s %10s %8s %10s %8s\n", "file", "raw ms", "titles ms", "ratio",
                "albums ms", "ratio", "last ms", "ratio");
    for (int i = 1; i < argc; ++i) {
        const std::string path = argv[i];
        std::size_t lines = 0;
        TitleStore titles;
        std::vector<std::string> albums;
        std::vector<std::string> record;
        rawScan(path);  // warm the page cache
        const double raw = bestOf(kRuns, [&] { lines = rawScan(path); });
        const double index = bestOf(kRuns, [&] {
            LineReader in = LineReader::openFile(path);
            ReadTitleIndex(in, titles);
        });
        const double album = bestOf(kRuns, [&] {
            LineReader in = LineReader::openFile(path);
            ReadAlbumOrder(in, titles, kAlbumGroupTable, albums);
        });
        const int last = static_cast<int>(titles.size());
        const double read = bestOf(kRuns, [&] {
            LineReader in = LineReader::openFile(path);
            ReadSongRecord(in, last, record);
        });
        const std::string name = path.substr(path.find_last_of('/') + 1);
        std::printf("%-28s %9.2f %10.2f %8.2f %10.2f %8.2f %10.2f %8.2f\n", name.c_str(), raw,
                    index, index / raw, album, album / raw, read, read / raw);
        std::printf("  %zu lines, %zu songs, %zu album-order rows, last record %zu lines\n", lines,
                    titles.size(), albums.size(), record.size());
    }
    return 0;
}
