// Fuzzes the lyrics database readers: any bytes, read from memory and from a
// file through a small buffer, must give the same title index, album order
// and records, and the readers' promises must hold.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "library/albumgrouptable.h"
#include "library/textsdb.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::string scratchPath() {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir != nullptr ? dir : "/tmp") + "/textsdb_fuzz." + std::to_string(getpid());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace cantrix;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    static const std::string path = scratchPath();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(size));
    const std::size_t buffer = 1 + (size > 0 ? data[0] % 64 : 0);

    LineReader memory = LineReader::fromBytes(bytes);
    TitleStore titles;
    const ReadResult r = ReadTitleIndex(memory, titles);
    require(r == (size == 0 ? ReadResult::Empty : ReadResult::Ok));
    for (std::size_t i = 0; i < titles.size(); ++i) {
        const std::string_view t = titles[i];
        require(!t.empty());
        require(t.find('\r') == std::string::npos && t.find('\n') == std::string::npos);
        require(t[0] != ' ' || t.find_first_not_of(' ') == std::string::npos);
        require(titles.entry(i) == std::to_string(i + 1) + ") " + std::string(t));
    }
    LineReader file = LineReader::openFile(path, buffer);
    TitleStore fromFile;
    ReadTitleIndex(file, fromFile);
    require(fromFile == titles);

    std::vector<std::string> albums, albumsFromFile;
    LineReader m2 = LineReader::fromBytes(bytes);
    LineReader f2 = LineReader::openFile(path, buffer);
    ReadAlbumOrder(m2, titles, kAlbumGroupTable, albums);
    ReadAlbumOrder(f2, titles, kAlbumGroupTable, albumsFromFile);
    require(albums == albumsFromFile);

    for (int song : {0, 1, 2, static_cast<int>(titles.size())}) {
        std::vector<std::string> a, b;
        LineReader m3 = LineReader::fromBytes(bytes);
        LineReader f3 = LineReader::openFile(path, buffer);
        ReadSongRecord(m3, song, a);
        ReadSongRecord(f3, song, b);
        require(a == b);
        for (const std::string& line : a) {
            require(line != "-" && line.find('\r') == std::string::npos);
        }
    }
    return 0;
}
