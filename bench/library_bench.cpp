// Times the lyrics database readers against a floor on the same file.
//
//   library_bench <file>...
//
// The floor reads the whole file (in the readers' block size) and makes one
// vectorised pass over its bytes (a memchr over each block for a byte the
// file does not hold): no reader can need less than reading every byte
// once. For each file the floor and each reader (the title index, the album
// order, the last song's record) run alternately, several times, and the
// best time of each is kept. Each reader's time is printed as a ratio to the
// floor. The times are the CPU time of the thread: the file is in the page
// cache, so they are the whole cost, and other programs busy on the same
// machine do not count in them.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/library/albumgrouptable.h"
#include "core/library/textsdb.h"

namespace {

constexpr int kRuns = 15;

double threadMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double timeOf(const std::function<void()>& work) {
    const double start = threadMilliseconds();
    work();
    return threadMilliseconds() - start;
}

// Reads the whole file, in the readers' block size, and passes over every
// byte once: a memchr for a NUL byte, which a text file has none of, scans
// each block at the C library's vector speed. Returns the blocks that hold
// a NUL, so that the pass cannot be left out.
std::size_t readAndScan(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    constexpr std::size_t kBlock = 256 * 1024;
    auto buffer = std::make_unique_for_overwrite<char[]>(kBlock);
    std::size_t found = 0;
    ssize_t n = 0;
    while ((n = ::read(fd, buffer.get(), kBlock)) > 0) {
        if (std::memchr(buffer.get(), 0, static_cast<std::size_t>(n)) != nullptr) {
            ++found;
        }
    }
    ::close(fd);
    return found;
}

// Keeps the floor's result, so that its pass is not optimised away.
volatile std::size_t scanned = 0;

// Line feeds in the file, for the summary line.
std::size_t lineCount(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return static_cast<std::size_t>(
        std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
}

// Best of kRuns of each of `work`, the floor run before each of them. Each
// reader alternates with the floor on its own, so that what one reader
// leaves with the allocator does not weigh on the next.
std::vector<double> alternating(const std::function<void()>& floor,
                                const std::vector<std::function<void()>>& work, double& floorMs) {
    std::vector<double> best(work.size(), 1e300);
    floorMs = 1e300;
    for (std::size_t w = 0; w < work.size(); ++w) {
        for (int i = 0; i < kRuns; ++i) {
            floorMs = std::min(floorMs, timeOf(floor));
            best[w] = std::min(best[w], timeOf(work[w]));
        }
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <Texts.lrb>...\n", argv[0]);
        return 2;
    }
    using namespace cantrix;
    std::printf(
        "best of %d runs (CPU time), each reader alternating with the floor (read the\n"
        "whole file, one memchr pass over its bytes)\n",
        kRuns);
    std::printf("%-28s %9s %10s %8s %10s %8s %10s %8s\n", "file", "floor ms", "titles ms", "ratio",
                "albums ms", "ratio", "last ms", "ratio");
    for (int i = 1; i < argc; ++i) {
        const std::string path = argv[i];
        std::size_t lines = 0;
        TitleStore titles;
        cantrix::AlbumRows albums;
        std::vector<std::string> record;
        lines = lineCount(path);  // and warms the page cache
        {
            LineReader in = LineReader::openFile(path);
            ReadTitleIndex(in, titles);
        }
        const int last = static_cast<int>(titles.size());
        double raw = 0;
        const std::vector<double> best =
            alternating([&] { scanned = scanned + readAndScan(path); },
                        {[&] {
                             LineReader in = LineReader::openFile(path);
                             ReadTitleIndex(in, titles);
                         },
                         [&] {
                             LineReader in = LineReader::openFile(path);
                             ReadAlbumOrder(in, titles, kAlbumGroupTable, albums);
                         },
                         [&] {
                             LineReader in = LineReader::openFile(path);
                             ReadSongRecord(in, last, record);
                         }},
                        raw);
        const double index = best[0];
        const double album = best[1];
        const double read = best[2];
        const std::string name = path.substr(path.find_last_of('/') + 1);
        std::printf("%-28s %9.2f %10.2f %8.2f %10.2f %8.2f %10.2f %8.2f\n", name.c_str(), raw,
                    index, index / raw, album, album / raw, read, read / raw);
        std::printf("  %zu lines, %zu songs, %zu album-order rows, last record %zu lines\n", lines,
                    titles.size(), albums.rows.size(), record.size());
    }
    return 0;
}
