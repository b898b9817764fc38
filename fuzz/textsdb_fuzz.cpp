// Fuzzes the lyrics database readers: any bytes, read from memory and from a
// file through a small buffer, must give the same title index, album order
// and records, also when the index and the album order are read in one
// pass, and the readers' promises must hold. The file lives in memory.

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/library/albumgrouptable.h"
#include "core/library/textsdb.h"
#include "memfile.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace cantrix;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    static fuzz::MemFile scratch("textsdb_fuzz");
    scratch.write(bytes);
    const std::string path = scratch.path();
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

    // Both in one pass, through the small buffer: the same titles and rows.
    LineReader both = LineReader::openFile(path, buffer);
    TitleStore bothTitles;
    AlbumRows bothRows;
    require(ReadTitleIndexAndAlbumOrder(both, kAlbumGroupTable, bothTitles, bothRows) == r);
    require(bothTitles == titles);
    const auto shared = std::make_shared<const TitleStore>(bothTitles);
    require(SongListEntries(shared, std::move(bothRows)).toVector() == albums);

    // Every record read checks its lines; one of them, chosen by the input,
    // is read from the file as well (each file read costs system calls).
    const int songs[] = {0, 1, 2, static_cast<int>(titles.size())};
    const std::size_t fromFileToo = size > 0 ? (data[0] >> 6) : 0;
    for (std::size_t k = 0; k < std::size(songs); ++k) {
        std::vector<std::string> a;
        LineReader m3 = LineReader::fromBytes(bytes);
        ReadSongRecord(m3, songs[k], a);
        for (const std::string& line : a) {
            require(line != "-" && line.find('\r') == std::string::npos);
        }
        if (k == fromFileToo) {
            std::vector<std::string> b;
            LineReader f3 = LineReader::openFile(path, buffer);
            ReadSongRecord(f3, songs[k], b);
            require(a == b);
        }
    }
    return 0;
}
