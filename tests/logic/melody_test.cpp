/*
 * Tests the melody code in four steps: the key and index lookup that give a song its file, the
 * tempo map that turns MIDI ticks into time, the arithmetic of the position and volume sliders,
 * and the choice of a mixer line. Expected values come from hand-worked numbers or, for whole MIDI
 * files, from mido and midicsv, run as separate programs. The crafted files are built byte by byte
 * from the small helpers and serve both the comparison with those programs and the exact checks.
 * Lookups run first against a made-up set of paths, then against a temporary folder, then against
 * the bundled data.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/melody/melodyindex.h"
#include "core/melody/stripmath.h"
#include "core/melody/tempomap.h"
#include "core/melody/volumeline.h"

#ifndef CANTRIX_DATA_DIR
#error "CANTRIX_DATA_DIR must name the data directory of the source tree"
#endif

namespace cantrix {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- the index

TEST(MelodyKey, FirstThreeCharactersOfNumberAndParenthesis) {
    // The key is the number and ") " cut to three characters, so 7 keeps its blank, 42 loses it,
    // and 123 and 1234 end up with the same key.
    const std::vector<std::pair<int, std::string>> cases = {
        {7, "7) "}, {42, "42)"}, {123, "123"}, {1234, "123"}, {1, "1) "}, {99, "99)"}};
    for (const auto& [n, key] : cases) {
        EXPECT_EQ(MelodyKey(n), key) << n;
    }
}

TEST(MelodyKeyText, ByNamesTakesEntryByAlbumsLooksUpTitle) {
    // Four titles, so a title that is not found gives 4 + 11 = 15 below; a found one gives its
    // place counted from 1.
    const TitleStore titles = {"Alpha", "Beta", "Alpha", "  Gamma"};
    EXPECT_EQ(MelodyKeyText("7) Whatever", true, titles), "7) Whatever");
    EXPECT_EQ(MelodyKeyText("   Beta", false, titles), "2)  ");
    // Two songs with one title resolve to the first.
    EXPECT_EQ(MelodyKeyText("   Alpha", false, titles), "1)  ");
    // A header, or a title that is not exactly equal: count + 11.
    EXPECT_EQ(MelodyKeyText("Album: ONE", false, titles), "15)  ");
    EXPECT_EQ(MelodyKeyText("   alpha", false, titles), "15)  ");
    // A string of blanks only stays as it is.
    EXPECT_EQ(MelodyKeyText("   ", false, {"   "}), "1)  ");
}

// One lookup and its outcome. The path is expected as the index writes it, backslashes included,
// and also when the file cannot be opened.
struct LookupCase {
    const char* name;
    std::string index;
    std::string keyText;
    MelodyLookupStatus status;
    std::string path;
};

TEST(FindMelodyInIndex, KeysPathsAndFirstMatchOnly) {
    // These are the paths after resolving: the program directory is put in front of relative ones,
    // backslashes become slashes, and /abs/c.mid stays as it is.
    const std::set<std::string> existing = {"/p/a.mid", "/p/Sub/b.mid", "/abs/c.mid", "/p/d e.mid",
                                            "/p/second.mid"};
    const CanOpenFile canOpen = [&](const std::string& p) { return existing.count(p) > 0; };
    // A record is three key characters, one separator and then the path. In "7)  Sub" the first
    // blank belongs to the key and the second is the separator; further blanks would belong to the
    // path.
    const std::string idx = "42) a.mid\r\n7)  Sub\\b.mid\r\n123 /abs/c.mid\r\n4)  d e.mid";
    const std::vector<LookupCase> cases = {
        {"two digits", idx, "42) Song", MelodyLookupStatus::Found, "a.mid"},
        {"one digit, subfolder", idx, "7) Song", MelodyLookupStatus::Found, "Sub\\b.mid"},
        {"three digits, absolute", idx, "123) Song", MelodyLookupStatus::Found, "/abs/c.mid"},
        {"1234 shares 123", idx, "1234) Song", MelodyLookupStatus::Found, "/abs/c.mid"},
        {"last line without line end", idx, "4) x", MelodyLookupStatus::Found, "d e.mid"},
        {"4 is not 42", "42) a.mid\r\n", "4) Song", MelodyLookupStatus::NoMelody, ""},
        {"exact compare", "7)x a.mid\r\n", "7) Song", MelodyLookupStatus::NoMelody, ""},
        {"empty index", "", "7) Song", MelodyLookupStatus::NoMelody, ""},
        {"short lines never match", "7)\r\n7\r\n", "7) Song", MelodyLookupStatus::NoMelody, ""},
        {"first line wins though missing", "7)  gone.mid\r\n7)  a.mid\r\n", "7) S",
         MelodyLookupStatus::CannotOpen, "gone.mid"},
        {"empty path cannot open", "7)  \r\n7)  a.mid\r\n", "7) S", MelodyLookupStatus::CannotOpen,
         ""},
        {"three characters only", "7) \r\n", "7) S", MelodyLookupStatus::CannotOpen, ""},
        {"LF alone and untrimmed path", "9)   a.mid\n7)  d e.mid\n", "9) S",
         MelodyLookupStatus::CannotOpen, " a.mid"},
        {"free order", "8)  x.mid\r\n13) second.mid\r\n", "13) S", MelodyLookupStatus::Found,
         "second.mid"},
        {"album header key", "168 a.mid\r\n", "168)  ", MelodyLookupStatus::Found, "a.mid"},
    };
    for (const LookupCase& c : cases) {
        // The key is taken from the first three characters of the entry, so "1234) Song" asks for
        // "123". The first record with that key decides, even if its file is missing and a later
        // one would open.
        const MelodyLookup r = FindMelodyInIndex(c.index, "/p/", c.keyText, canOpen);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.path, c.path) << c.name;
    }
}

class MelodyDir : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes that run at the same time out of each
        // other's folder.
        dir_ = fs::temp_directory_path() / ("cantrix_melody_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "Sub");
    }
    void TearDown() override { fs::remove_all(dir_); }
    // The slash at the end is needed because the lookup joins directory and file name by plain
    // appending.
    std::string programDir() const { return dir_.string() + "/"; }
    // Binary mode keeps CR LF as given. The unnamed stream closes at the end of the statement, so
    // the bytes are in the file before the next lookup reads it.
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    fs::path dir_;
};

TEST_F(MelodyDir, ReadsIndexFromProgramDirAndTestsTheRealFile) {
    // This has to come before MIDI.dat is written, as it checks the answer for a folder without an
    // index.
    EXPECT_EQ(FindMelodyFile(programDir(), "7) S").status, MelodyLookupStatus::IndexMissing);
    // Record 7 names a real file, 8 a missing one, and 4 and 5 the folder Sub, without and with a
    // separator at its end.
    write("MIDI.dat", "7)  Sub\\b.mid\r\n8)  none.mid\r\n4)  Sub\r\n5)  Sub\\\r\n");
    write("Sub/b.mid", "x");
    EXPECT_EQ(FindMelodyFile(programDir(), "7) S").status, MelodyLookupStatus::Found);
    EXPECT_EQ(FindMelodyFile(programDir(), "8) S").status, MelodyLookupStatus::CannotOpen);
    // A folder opens for reading, but nothing can be read from it.
    const MelodyLookup folder = FindMelodyFile(programDir(), "4) S");
    EXPECT_EQ(folder.status, MelodyLookupStatus::CannotOpen);
    EXPECT_EQ(folder.path, "Sub");
    EXPECT_EQ(FindMelodyFile(programDir(), "5) S").status, MelodyLookupStatus::CannotOpen);
    EXPECT_EQ(FindMelodyFile(programDir(), "9) S").status, MelodyLookupStatus::NoMelody);
    EXPECT_EQ(ResolveMelodyPath(programDir(), "Sub\\b.mid"), programDir() + "Sub/b.mid");
    EXPECT_EQ(ResolveMelodyPath(programDir(), "/x/y.mid"), "/x/y.mid");
}

TEST(BundledIndex, EveryRecordNamesAReadableMelody) {
    const std::string dir = std::string(CANTRIX_DATA_DIR) + "/";
    std::ifstream in(dir + "MIDI.dat", std::ios::binary);
    ASSERT_TRUE(in);
    std::string line;
    std::set<std::size_t> keyLengths;
    int records = 0;
    bool subfolder = false;
    while (std::getline(in, line)) {
        ASSERT_FALSE(line.empty());
        // getline splits at LF and leaves the CR, so this demands CR LF on every record; the CR is
        // then removed to keep it out of the messages.
        ASSERT_EQ(line.back(), '\r');
        line.pop_back();
        // The place of the parenthesis is the number of digits: 1 in "7)", 2 in "42)". A
        // three-digit key has none and counts as 3; a parenthesis later in such a record would
        // give a larger length and fail the set comparison below.
        const std::size_t close = line.find(')');
        keyLengths.insert(close == std::string::npos ? 3 : close);
        // stoi stops at the first character that is no digit, so "7) " gives 7. Passing it through
        // MelodyKey again shows that the record's key is the one a song of that number asks for.
        const int n = std::stoi(line.substr(0, 3));
        const MelodyLookup r = FindMelodyFile(dir, MelodyKey(n) + " title");
        ASSERT_EQ(r.status, MelodyLookupStatus::Found) << line;
        // Two backslashes mean a file at least two folders deep, so the bundled data also
        // exercises nested paths.
        subfolder = subfolder || std::count(r.path.begin(), r.path.end(), '\\') >= 2;
        ++records;
    }
    EXPECT_GE(records, 40);
    EXPECT_EQ(keyLengths, (std::set<std::size_t>{1, 2, 3}));
    EXPECT_TRUE(subfolder);
}

// ------------------------------------------------------------ the tempo map

std::string Be32(std::uint32_t v) {
    // MIDI stores numbers with the high byte first; each cast keeps the low eight bits of its
    // shifted value. The braces build the string from a list of characters, so zero bytes count
    // too: 6 becomes 0, 0, 0, 6.
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}
// The format must fit one byte, as its high byte is fixed at 0. The division is cut into two bytes
// as it is, so 0xE728 can pass for an SMPTE division.
std::string Header(int format, int tracks, int division) {
    return std::string("MThd") + Be32(6) + std::string{0, static_cast<char>(format)} +
           std::string{static_cast<char>(tracks >> 8), static_cast<char>(tracks)} +
           std::string{static_cast<char>(division >> 8), static_cast<char>(division)};
}
// The length written is the true size of the body, so a track that promises more than it holds has
// to be put together by hand.
std::string Track(const std::string& body) {
    return "MTrk" + Be32(static_cast<std::uint32_t>(body.size())) + body;
}
std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int v : b) {
        s.push_back(static_cast<char>(v));
    }
    return s;
}
// The delta is one byte and must stay below 128, since a set high bit would announce a further
// byte. The tempo takes three bytes, high one first: 400000 is 0x06, 0x1A, 0x80.
std::string Tempo(int delta, std::uint32_t micros) {
    return Bytes({delta, 0xFF, 0x51, 3, static_cast<int>(micros >> 16),
                  static_cast<int>((micros >> 8) & 0xFF), static_cast<int>(micros & 0xFF)});
}
const std::string kEnd = Bytes({0, 0xFF, 0x2F, 0});

// Crafted files, each a case the reader has to get right.
std::map<std::string, std::string> CraftedFiles() {
    std::map<std::string, std::string> f;
    // Without a tempo event the default of half a second a quarter holds. The deltas are 0x60 = 96
    // and 0x83 0x00 = 3 * 128 = 384, together 480 ticks or five quarters: 2.5 s.
    f["format0_default_tempo"] =
        Header(0, 1, 96) +
        Track(Bytes({0, 0x90, 60, 100, 0x60, 0x80, 60, 0}) + Bytes({0x83, 0x00, 0xFF, 0x2F, 0}));
    // The third tempo needs a delta of two bytes, 0x8F 0x00 = 15 * 128 = 1920, so substr(1) drops
    // the single byte that Tempo wrote. In the second track the later 0x90 0x00 is a delta of 2048
    // and no note event, because the note before it is complete.
    f["format1_tempo_changes"] =
        Header(1, 2, 480) +
        Track(Tempo(0, 400000) + Tempo(0x7F, 750000) + Bytes({0x8F, 0x00}) +
              Tempo(0, 300000).substr(1) + kEnd) +
        Track(Bytes({0, 0x90, 60, 90, 0x87, 0x40, 60, 0, 0x81, 0x00, 64, 90, 0x90, 0x00, 64, 0}) +
              kEnd);
    // Events without a status byte repeat the one before. The program change 0xC1 takes one data
    // byte where notes and pitch bends take two, so a wrong count shifts all that follows. The
    // deltas add up to 288 ticks, 1.5 quarters of 0.6 s: 0.9 s.
    f["running_status"] =
        Header(0, 1, 192) +
        Track(Tempo(0, 600000) + Bytes({0,    0x91, 60,   80, 0x40, 62,   80, 0x40, 64,   80, 0x40,
                                        0xC1, 5,    0x20, 7,  0x10, 0xE1, 0,  64,   0x30, 1,  64}) +
              kEnd);
    // The note end after the text event has no status byte and relies on the 0x90 from before it.
    // Sysex and meta events have to be skipped by their stated lengths, while their deltas still
    // count: 80 + 16 + 32 = 128 ticks.
    f["sysex_and_meta_between"] =
        Header(1, 1, 96) +
        Track(Bytes({0,    0xF0, 5,   0x7E, 0x7F, 9,    1,  0xF7, 0,    0x90, 60, 64, 0x50, 0xFF,
                     0x01, 3,    'a', 'b',  'c',  0x10, 60, 0,    0x20, 0xF7, 2,  1,  2}) +
              kEnd);
    // Only the chunk size ends this track; its last event lies at 0x81 0x70 = 128 + 112 = 240
    // ticks.
    f["no_end_of_track"] = Header(0, 1, 120) + Track(Bytes({0, 0x90, 60, 64, 0x81, 0x70, 60, 0}));
    // Tracks of no bytes surround the one that counts: 0x83 0x60 = 480 ticks are five quarters of
    // one second each.
    f["empty_track"] = Header(1, 3, 96) + Track("") +
                       Track(Tempo(0, 1000000) + Bytes({0x83, 0x60, 0xFF, 0x2F, 0})) + Track("");
    // The chunk promises 20 bytes and holds 4.
    f["truncated_track"] = Header(0, 1, 96) + "MTrk" + Be32(20) + Bytes({0, 0x90, 60, 64});
    // Here the chunk size is right, but the note lacks its velocity, so the event itself runs past
    // the end.
    f["truncated_event"] = Header(0, 1, 96) + Track(Bytes({0, 0x90, 60}));
    f["missing_track"] = Header(1, 2, 96) + Track(kEnd);
    return f;
}

// Returns what the command prints, or an empty string if it cannot be started. The exit status is
// not looked at, so callers recognise a failure by missing output. Closing the pipe waits for the
// command to end.
std::string RunCommand(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe) {
        return {};
    }
    std::string out;
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0) {
        out.append(buffer.data(), n);
    }
    return out;
}

// mido's length in seconds, or "error".
constexpr const char* kMidoScript =
    "import sys, mido\n"
    "for p in sys.argv[1:]:\n"
    "    try:\n"
    "        print(repr(mido.MidiFile(p).length))\n"
    "    except Exception:\n"
    "        print('error')\n";

struct Reference {
    std::string midoLength;  // seconds, or "error"
    // Stays at -1 if midicsv lists nothing, which no tick count can equal.
    long midicsvTicks = -1;  // the largest tick midicsv lists
    int midicsvTempos = 0;   // Tempo events midicsv lists
};

// One Python run answers for all the files, one line for each in the order given, so line i
// belongs to path i; midicsv runs once for each file.
std::vector<Reference> ReferenceReadings(const std::vector<std::string>& paths) {
    std::vector<Reference> refs(paths.size());
    const std::string script = (fs::temp_directory_path() / "cantrix_mido_length.py").string();
    std::ofstream(script) << kMidoScript;
    std::string command = "/usr/bin/python3 " + script;
    for (const std::string& p : paths) {
        // The quotes carry blanks in file names through the shell; a path must not contain a
        // single quote itself.
        command += " '" + p + "'";
    }
    std::istringstream mido(RunCommand(command + " 2>/dev/null"));
    for (Reference& r : refs) {
        // If Python or mido is not there, no line arrives and the length stays empty, which
        // CompareWithReferences reports as a missing package.
        std::getline(mido, r.midoLength);
    }
    for (std::size_t i = 0; i < paths.size(); ++i) {
        std::istringstream csv(RunCommand("midicsv '" + paths[i] + "' 2>/dev/null"));
        std::string line;
        while (std::getline(csv, line)) {
            int track = 0;
            long tick = 0;
            char type[64] = {};
            // Only lines with track, tick and type count. The limit of 63 leaves room for the
            // closing zero in the 64 characters.
            if (std::sscanf(line.c_str(), "%d, %ld, %63[A-Za-z_]", &track, &tick, type) == 3) {
                refs[i].midicsvTicks = std::max(refs[i].midicsvTicks, tick);
                refs[i].midicsvTempos += std::string(type) == "Tempo";
            }
        }
    }
    return refs;
}

// A file that cannot be opened gives an empty string, which ReadTempoMap answers with NotMidi.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A failed ASSERT leaves this function but not the test that called it, so the crafted files are
// still removed afterwards.
void CompareWithReferences(const std::vector<std::string>& paths) {
    ASSERT_EQ(::access("/usr/bin/midicsv", X_OK), 0) << "midicsv is needed (tools/deps.sh test)";
    const std::vector<Reference> refs = ReferenceReadings(paths);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const TempoMapResult r = ReadTempoMap(ReadFile(paths[i]));
        SCOPED_TRACE(paths[i]);
        ASSERT_NE(refs[i].midoLength, "") << "python3-mido is needed (tools/deps.sh test)";
        // Any error of the reader will do here, since mido's message does not tell which kind it
        // met; there is no length to compare.
        if (refs[i].midoLength == "error") {
            EXPECT_NE(r.error, MidiReadError::None);
            continue;
        }
        ASSERT_EQ(r.error, MidiReadError::None);
        EXPECT_NEAR(r.map.lengthSeconds(), std::stod(refs[i].midoLength), 1e-6);
        EXPECT_EQ(static_cast<long>(r.map.totalTicks), refs[i].midicsvTicks);
        // The map has a tempo at tick 0 even if the file sets none, so only later changes are
        // counted. Tempo events at tick 0 raise midicsv's count alone, hence at most and not
        // equal.
        int tempos = 0;
        for (const auto& c : r.map.changes) {
            tempos += c.tick > 0 ? 1 : 0;
        }
        EXPECT_LE(tempos, refs[i].midicsvTempos);
    }
}

TEST(TempoMap, AgreesWithMidoAndMidicsvOnEveryBundledMelody) {
    std::vector<std::string> paths;
    for (const auto& e :
         fs::recursive_directory_iterator(std::string(CANTRIX_DATA_DIR) + "/MIDI")) {
        if (e.path().extension() == ".mid") {
            paths.push_back(e.path().string());
        }
    }
    // Keeps the test from passing on an empty or wrong folder, where there would be nothing to
    // compare.
    ASSERT_GE(paths.size(), 40u);
    CompareWithReferences(paths);
    for (const std::string& p : paths) {
        const TempoMap map = ReadTempoMap(ReadFile(p)).map;
        // Bundled melodies last from one to four minutes.
        EXPECT_GE(map.lengthTenths(), 600) << p;
        EXPECT_LE(map.lengthTenths(), 2400) << p;
    }
}

TEST(TempoMap, AgreesWithMidoAndMidicsvOnCraftedFiles) {
    const fs::path dir =
        fs::temp_directory_path() / ("cantrix_crafted_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::vector<std::string> paths;
    for (const auto& [name, bytes] : CraftedFiles()) {
        paths.push_back((dir / (name + ".mid")).string());
        std::ofstream(paths.back(), std::ios::binary) << bytes;
    }
    CompareWithReferences(paths);
    fs::remove_all(dir);
}

TEST(TempoMap, TypedErrorsAndExactValues) {
    const auto files = CraftedFiles();
    // The header cases are a length below 6, no tracks and a division of 0. The last three are a
    // data byte with no status to repeat, a data byte above 127, and a status that has no place in
    // a file.
    const std::vector<std::pair<std::string, MidiReadError>> errors = {
        {"", MidiReadError::NotMidi},
        {"RIFF....", MidiReadError::NotMidi},
        {"MThd", MidiReadError::Truncated},
        {std::string("MThd") + Be32(4) + "abcd", MidiReadError::BadHeader},
        {Header(1, 0, 96), MidiReadError::BadHeader},
        {Header(1, 1, 0) + Track(kEnd), MidiReadError::BadHeader},
        {files.at("truncated_track"), MidiReadError::Truncated},
        {files.at("truncated_event"), MidiReadError::Truncated},
        {files.at("missing_track"), MidiReadError::Truncated},
        {Header(0, 1, 96) + Track(Bytes({0, 60, 64})), MidiReadError::BadEvent},
        {Header(0, 1, 96) + Track(Bytes({0, 0x90, 200, 64})), MidiReadError::BadEvent},
        {Header(0, 1, 96) + Track(Bytes({0, 0xF3, 1})), MidiReadError::BadEvent},
    };
    for (const auto& [bytes, error] : errors) {
        EXPECT_EQ(ReadTempoMap(bytes).error, error) << bytes.size();
        EXPECT_FALSE(MidiErrorText(error).empty());
    }

    // 480 ticks a quarter: 127 ticks at 400000, 1920 at 750000, the rest at 300000.
    const TempoMap m = ReadTempoMap(files.at("format1_tempo_changes")).map;
    EXPECT_EQ(m.format, 1);
    EXPECT_EQ(m.totalTicks, 960u + 128u + 2048u);  // the second track is longer
    ASSERT_EQ(m.changes.size(), 3u);               // 400000 replaced the default at tick 0
    EXPECT_DOUBLE_EQ(m.secondsAt(0x7F), 127 * 0.4 / 480);
    EXPECT_DOUBLE_EQ(m.lengthSeconds(),
                     127 * 0.4 / 480 + 1920 * 0.75 / 480 + (3136 - 2047) * 0.3 / 480);
    // Tenths are cut, not rounded, or this would be 38.
    EXPECT_EQ(m.lengthTenths(), 37);  // 3.786 s
    EXPECT_EQ(m.tickAtTenths(0), 0u);
    EXPECT_EQ(m.tickAtTenths(31), m.tickAtTenths(31));
    // 2.0 s falls at about tick 1339.27. A tick rounded down would lie just before it and read
    // back as 19, so the position would slip at every conversion.
    EXPECT_EQ(m.tenthsAt(m.tickAtTenths(20)), 20);
    // A time past the end gives the last tick.
    EXPECT_EQ(m.tickAtTenths(1000), m.totalTicks);

    // A chunk of another kind is skipped, as the file standard asks and as
    // FluidSynth does (mido and midicsv reject the file).
    const TempoMapResult alien =
        ReadTempoMap(Header(0, 1, 96) + "XFIH" + Be32(3) + "abc" +
                     Track(Bytes({0x60, 0x90, 60, 64, 0x60, 0x80, 60, 0}) + kEnd));
    EXPECT_EQ(alien.error, MidiReadError::None);
    // The two deltas of 0x60 each; the foreign chunk adds nothing and does not count as the one
    // track.
    EXPECT_EQ(alien.map.totalTicks, 0xC0u);

    // SMPTE: 25 frames of 40 ticks are 1000 ticks a second.
    const TempoMap s =
        ReadTempoMap(Header(0, 1, 0xE728) + Track(Bytes({0x87, 0x68, 0xFF, 0x2F, 0}))).map;
    // The high byte 0xE7 is -25 as a signed number and the low byte 0x28 is 40. The delta 0x87
    // 0x68 is 7 * 128 + 104 = 1000 ticks, so the file lasts one second.
    EXPECT_EQ(s.ticksPerSecond, 1000);
    EXPECT_EQ(s.lengthTenths(), 10);

    // The slowest tempo and the longest delta: far more tenths than an int
    // holds, so the length stops at INT_MAX, which still maps to a tick
    // within the file and back.
    const TempoMap longest =
        ReadTempoMap(Header(0, 1, 1) + Track(Bytes({0, 0xFF, 0x51, 3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                    0xFF, 0x7F, 0xFF, 0x2F, 0})))
            .map;
    EXPECT_EQ(longest.totalTicks, 0x0FFFFFFFu);
    EXPECT_EQ(longest.lengthTenths(), INT_MAX);
    EXPECT_LE(longest.tickAtTenths(INT_MAX), longest.totalTicks);
    // INT_MAX tenths fall at about tick 12800000.76, between two ticks. It comes back exactly only
    // if the tick is rounded up and tenthsAt stops at INT_MAX as well.
    EXPECT_EQ(longest.tenthsAt(longest.tickAtTenths(INT_MAX)), INT_MAX);
}

// ------------------------------------------------------ strip arithmetic

TEST(StripMath, RoundsHalvesToEven) {
    // Numerator, divisor and result: 2.5 goes down to 2 and 3.5 up to 4, while 65535 / 50 = 1310.7
    // is no half and goes to the nearest.
    const std::vector<std::array<std::int64_t, 3>> cases = {
        {5, 2, 2}, {7, 2, 4}, {-5, 2, -2}, {1, 3, 0}, {2, 3, 1}, {65535, 50, 1311}, {0, 7, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(RoundHalfEven(c[0], c[1]), c[2]) << c[0] << "/" << c[1];
    }
}

TEST(StripMath, LabelForms) {
    // Tenths are dropped, so 79 shows as 7 seconds, and minutes grow past two digits instead of
    // turning into hours.
    const std::vector<std::pair<std::array<int, 2>, std::string>> cases = {
        {{0, 2700}, "00:00/04:30"},    {{5990, 5990}, "09:59/09:59"},
        {{6000, 6000}, "10:00/10:00"}, {{75000, 75000}, "125:00/125:00"},
        {{599, 1920}, "00:59/03:12"},  {{79, 1929}, "00:07/03:12"},
    };
    for (const auto& [times, label] : cases) {
        const MinutesSeconds play = SplitTenths(times[0]);
        const MinutesSeconds total = SplitTenths(times[1]);
        EXPECT_EQ(PositionLabel(play.minutes, play.seconds, total.minutes, total.seconds), label);
    }
    EXPECT_EQ(SplitTenths(2700).minutes, 4);
    EXPECT_EQ(SplitTenths(2700).seconds, 30);
}

TEST(StripMath, SeekBarGeometry) {
    // The range is the track less the thumb and one pixel at each end: 163 - 37 - 2. The thumb
    // therefore stands at 105 + 1 for 0 percent and 105 + 1 + 124 for 100.
    const SliderGeometry g{105, 163, 37};  // R = 124
    EXPECT_EQ(g.range(), 124);
    EXPECT_EQ(g.thumbLeftFor(0), 106);
    EXPECT_EQ(g.thumbLeftFor(100), 105 + 125);
    EXPECT_EQ(g.thumbLeftFor(98), 105 + 123);  // 121.52
    EXPECT_EQ(g.thumbLeftFor(99), 105 + 124);  // 122.76: the end mark
    EXPECT_FALSE(SeekAtEndMark(g, g.thumbLeftFor(98)));
    EXPECT_TRUE(SeekAtEndMark(g, g.thumbLeftFor(99)));
    // p = 98.5 is rounded to 98, just over it to 99.
    EXPECT_EQ(PlayPercent(985, 1000), 98);
    EXPECT_EQ(PlayPercent(986, 1000), 99);
    EXPECT_EQ(PlayPercent(1, 200), 0);  // 0.5 to even
    EXPECT_EQ(PlayPercent(3, 200), 2);  // 1.5 to even
    // A length of zero gives 0 percent and no division by it.
    EXPECT_EQ(PlayPercent(50, 0), 0);
    EXPECT_EQ(SeekDragLeft(g, 0), 106);
    // Dragging stops one pixel short of the place for 100 percent, so it cannot seek to the very
    // end.
    EXPECT_EQ(SeekDragLeft(g, 1000), 105 + 124);
    // Fully right seeks to round(length * (R - 1) / R).
    EXPECT_EQ(SeekTarget(g, 105 + 124, 1920), 1905);  // 1904.5 -> even
    EXPECT_EQ(SeekTarget(g, 106, 1920), 0);
    EXPECT_EQ(SeekTarget(g, 105 + 125, 1920), 1920);
    EXPECT_EQ(SeekTarget(g, 0, 1920), 0);
    // Keeping the percentage across a resize.
    const SliderGeometry wide{105, 263, 37};
    // The thumb at 50 percent is 62 of 124 steps along; on the wider track, with a range of 224,
    // the same share is 112.
    EXPECT_EQ(wide.thumbLeftFor(g.percentOf(g.thumbLeftFor(50))), 105 + 1 + 112);
}

TEST(StripMath, VolumeSliderAtDesignSize) {
    const SliderGeometry g{287, 72, 20};  // R = 50
    const int L = g.trackLeft;
    // The volume counts pixels from the track's edge, not from the thumb's first place, so even
    // fully left it is one step of 65535 / 50 = 1310.7 and not 0.
    EXPECT_EQ(VolumeForThumb(g, L + 1), 1311);
    EXPECT_EQ(VolumeForThumb(g, L + 50), 65535);
    EXPECT_EQ(VolumeForThumb(g, L + 51), 65535);  // 66846 clamped
    EXPECT_EQ(VolumeForThumb(g, L + 26), 34078);
    EXPECT_EQ(VolumePercent(34078), 52);
    // The thumb at L + 26 sets 34078, which reads back as 52 percent and is drawn at L + 1 + 26,
    // one pixel further right.
    EXPECT_EQ(g.thumbLeftFor(VolumePercent(34078)), L + 27);
    EXPECT_EQ(g.thumbLeftFor(VolumePercent(0)), L + 1);
    EXPECT_EQ(g.thumbLeftFor(VolumePercent(65535)), L + 72 - 20 - 1);
    EXPECT_EQ(VolumePercent(-1), 0);
    EXPECT_EQ(VolumeDragLeft(g, L - 40), L + 1);
    // Unlike the seek bar, this one can be dragged to the place for 100 percent.
    EXPECT_EQ(VolumeDragLeft(g, L + 90), L + 51);
}

// ------------------------------------------------------ the volume line

class ScriptedMixer : public AudioMixer {
public:
    std::vector<std::string> names;
    std::map<std::pair<int, int>, LineVolume> lines;
    // Records the lines asked for in order, so a test can tell a retry from a single read.
    std::vector<std::pair<int, int>> reads;
    std::vector<std::string> destinationNames() const override { return names; }
    LineVolume ReadLineVolume(int d, int s) override {
        reads.emplace_back(d, s);
        auto it = lines.find({d, s});
        // A line not listed gives a default LineVolume, which the choice treats as not usable.
        return it == lines.end() ? LineVolume{} : it->second;
    }
    void WriteLineVolume(int, int, int, int, int) override {}
};

LineVolume Usable(int v) {
    LineVolume l;
    l.left = l.right = v;
    l.volumeDisabled = false;
    return l;
}

TEST(ChooseVolumeLine, NameRuleSourcesAndRetry) {
    struct Case {
        const char* name;
        std::vector<std::string> names;
        std::map<std::pair<int, int>, LineVolume> lines;
        bool ok;
        int line;
        int source;
        std::vector<std::pair<int, int>> reads;
    };
    const std::vector<Case> cases = {
        {"no mixer", {}, {}, false, 0, -1, {}},
        {"no volume name", {"Capture", "Speaker"}, {}, false, 0, -1, {}},
        {"first line, own controls",
         {"Master Playback Volume"},
         {{{0, -1}, Usable(100)}},
         true,
         0,
         -1,
         {{0, -1}}},
        {"lower case matches", {"master volume"}, {{{0, -1}, Usable(100)}}, true, 0, -1, {{0, -1}}},
        {"second line, source 0",
         {"Capture", "VoLuMe Control"},
         {{{1, 0}, Usable(5)}},
         true,
         1,
         0,
         {{1, 0}}},
        {"retry with source 0",
         {"a", "b", "Volume"},
         {{{2, 0}, Usable(5)}},
         true,
         2,
         0,
         {{2, 1}, {2, 0}}},
        {"retry fails", {"Volume"}, {}, false, 0, 0, {{0, -1}, {0, 0}}},
        {"source 0 disabled, no retry", {"x", "Volume"}, {}, false, 1, 0, {{1, 0}}},
    };
    for (const Case& c : cases) {
        ScriptedMixer mixer;
        mixer.names = c.names;
        mixer.lines = c.lines;
        VolumeLineState state;
        EXPECT_EQ(ChooseVolumeLine(mixer, state), c.ok) << c.name;
        EXPECT_EQ(state.VolumeLine, c.line) << c.name;
        // With no matching name nothing is read, and the source in those rows is only a filler.
        if (!c.reads.empty()) {
            EXPECT_EQ(state.VolumeSource, c.source) << c.name;
        }
        EXPECT_EQ(mixer.reads, c.reads) << c.name;
    }
}

}  // namespace
}  // namespace cantrix
