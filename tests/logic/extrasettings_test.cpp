/*
 * Tests a text file of key=value lines and the page zoom setting kept in it. The first tests work
 * in memory: bytes are parsed, looked up or changed, and formatted again, with unknown lines
 * expected to survive. The later ones take the full path through the disk, where settings are
 * stored into a KeyValueFile, saved, read back and turned into settings again. Damaged, missing or
 * unwritable files must lead to defaults or to an unchanged old file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "core/settings/extrasettings.h"
#include "core/settings/keyvaluefile.h"
#include "smallfs.h"

namespace cantrix {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exact, so comparisons with Format() cover line ends too. A file that
// cannot be opened gives an empty string.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the next line reads it.
void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Lines end in LF or CRLF, and the last may have no ending. Blanks around key and value are
// trimmed, while those inside a value stay. The first equals sign divides the line, so "x=a=b"
// gives "a=b". A blank inside a key makes the line no entry.
TEST(KeyValueFile, ReadsEntriesAndLeavesTheRest) {
    const KeyValueFile f = KeyValueFile::Parse(
        "# comment = not an entry\r\n"
        "  ; another\n"
        "\n"
        "PageZoom = 150\r\n"
        "\tName=\xC0\xE1\xE2 with blanks  \n"
        "Empty=\n"
        "no equals sign\n"
        "bad key=1\n"
        "x=a=b\n"
        "Last.key_1-2=end");
    EXPECT_FALSE(f.damaged());
    EXPECT_EQ(f.value("PageZoom"), "150");
    EXPECT_EQ(f.value("pagezoom"), "150");  // keys ignore ASCII letter case
    EXPECT_EQ(f.value("Name"), "\xC0\xE1\xE2 with blanks");
    // An empty value is a present entry, unlike a missing key, which gives nullopt.
    EXPECT_EQ(f.value("Empty"), "");
    EXPECT_EQ(f.value("x"), "a=b");
    EXPECT_EQ(f.value("Last.key_1-2"), "end");
    EXPECT_EQ(f.value("bad key"), std::nullopt);
    EXPECT_EQ(f.value("Missing"), std::nullopt);
    EXPECT_EQ(f.value("# comment"), std::nullopt);
}

// Every line comes back as it was, in its place; a set value changes its
// own line only, and a new key goes at the end.
TEST(KeyValueFile, RoundTripKeepsUnknownKeysAndComments) {
    const std::string bytes =
        "# The Cantrix\n"
        "FutureKey = something\n"
        "pagezoom = 90\n"
        "garbage line\n"
        "Other=1\n";
    KeyValueFile f = KeyValueFile::Parse(bytes);
    EXPECT_EQ(f.Format(), bytes);

    // The key is found as "pagezoom" without regard to case. Its line keeps that spelling and the
    // blanks around the equals sign; just the value changes.
    ASSERT_TRUE(f.setInt("PageZoom", 175));
    // Blanks around the value are dropped on setting, as parsing would drop them; otherwise the
    // value would differ after a round trip.
    ASSERT_TRUE(f.set("NewKey", "  new value "));
    EXPECT_EQ(f.Format(),
              "# The Cantrix\n"
              "FutureKey = something\n"
              "pagezoom = 175\n"
              "garbage line\n"
              "Other=1\n"
              "NewKey=new value\n");
    const KeyValueFile again = KeyValueFile::Parse(f.Format());
    EXPECT_EQ(again.value("PageZoom"), "175");
    EXPECT_EQ(again.value("NewKey"), "new value");
    EXPECT_EQ(again.value("FutureKey"), "something");
    EXPECT_EQ(again.Format(), f.Format());
}

// "A" and "a" are one key, so the last line, a=2, decides. Setting it rewrites that line in place
// and removes A=1, which leaves no stale duplicate behind.
TEST(KeyValueFile, TheLastOfARepeatedKeyCountsAndSettingLeavesOne) {
    KeyValueFile f = KeyValueFile::Parse("A=1\nB=x\na=2\n");
    EXPECT_EQ(f.value("A"), "2");
    ASSERT_TRUE(f.set("A", "3"));
    EXPECT_EQ(f.Format(), "B=x\na=3\n");
}

// A refused set returns false and adds nothing, hence the empty() check after the bad calls. A
// line break in a value would start a new line in the file, and a NUL would make it read as
// damaged. A key of exactly kMaxKeyBytes is accepted, even with an empty value.
TEST(KeyValueFile, RefusesWhatWouldBreakTheFile) {
    KeyValueFile f;
    EXPECT_FALSE(f.set("", "1"));
    EXPECT_FALSE(f.set("two words", "1"));
    EXPECT_FALSE(f.set("Key=", "1"));
    EXPECT_FALSE(f.set(std::string(KeyValueFile::kMaxKeyBytes + 1, 'k'), "1"));
    EXPECT_FALSE(f.set("Key", "line\nbreak"));
    EXPECT_FALSE(f.set("Key", "cr\r"));
    // The explicit length 4 carries the NUL into the string; a plain literal would end before it.
    EXPECT_FALSE(f.set("Key", std::string("nul\0", 4)));
    EXPECT_TRUE(f.empty());
    EXPECT_TRUE(f.set(std::string(KeyValueFile::kMaxKeyBytes, 'k'), ""));
    // A comment stays on one line: the text after the break is dropped, so it cannot turn into an
    // entry.
    f.addComment("one\ntwo");
    EXPECT_EQ(f.Format(), std::string(KeyValueFile::kMaxKeyBytes, 'k') + "=\n# one\n");
}

// One damaged spot discards the whole file, including the valid PageZoom line before it. The
// lengths are given by hand because the bytes contain NULs: "PageZoom=150\n" is 13 bytes, and
// three more make 16. An empty file holds no entries either but is not damaged.
TEST(KeyValueFile, DamagedFilesReadAsEmpty) {
    struct Case {
        const char* name;
        std::string bytes;
        bool damaged;
    };
    const Case cases[] = {
        {"empty", "", false},
        {"a NUL byte", std::string("PageZoom=150\n\0\x01\x02", 16), true},
        {"too long", "PageZoom=150\n" + std::string(KeyValueFile::kMaxKeyValueFileBytes, '#'),
         true},
        {"binary",
         std::string("\x7F"
                     "ELF\x02\x01\x01\0",
                     8),
         true},
    };
    for (const Case& c : cases) {
        const KeyValueFile f = KeyValueFile::Parse(c.bytes);
        EXPECT_EQ(f.damaged(), c.damaged) << c.name;
        EXPECT_TRUE(f.empty()) << c.name;
        EXPECT_EQ(f.value("PageZoom"), std::nullopt) << c.name;
        EXPECT_EQ(ReadExtraSettings(f), ExtraSettings{}) << c.name;
    }
    // Exactly at the limit is not damaged.
    std::string atLimit = "PageZoom=150\n";
    // Pads with a single comment line up to the exact limit: the subtraction takes off the bytes
    // already there.
    atLimit += std::string(KeyValueFile::kMaxKeyValueFileBytes - atLimit.size(), '#');
    EXPECT_EQ(KeyValueFile::Parse(atLimit).value("PageZoom"), "150");
}

// The accepted range is 50 to 400 with both ends included; anything else gives the default 100 and
// is not clamped. A plus sign and leading zeros are allowed, and 0133 is read as decimal 133. A
// bad last line does not fall back to a good earlier one.
TEST(ExtraSettings, PageZoomValues) {
    struct Case {
        const char* text;
        int zoom;
    };
    const Case cases[] = {
        {"PageZoom=150", 150},
        {"PageZoom = 50", 50},
        {"PageZoom=400", 400},
        {"PageZoom=+133", 133},
        {"PageZoom=0133", 133},
        {"PageZoom=49", 100},  // out of range: the default
        {"PageZoom=401", 100},
        {"PageZoom=-150", 100},
        {"PageZoom=0", 100},
        {"PageZoom=99999999999", 100},
        {"PageZoom=150%", 100},  // not a number
        {"PageZoom=1.5", 100},
        {"PageZoom=0x96", 100},
        {"PageZoom=", 100},
        {"PageZoom=-", 100},
        {"PageZoom=1 50", 100},
        {"Other=150", 100},                   // missing
        {"PageZoom=150\nPageZoom=abc", 100},  // the last one counts
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadExtraSettings(KeyValueFile::Parse(c.text)).pageZoom, c.zoom) << c.text;
    }
}

// The explaining comment is written into an empty file, but not into one that already has lines.
// Storing clamps, unlike reading: 500 becomes 400 here, while a file that says 401 reads as 100.
TEST(ExtraSettings, StoreKeepsTheFilesOtherLines) {
    KeyValueFile fresh;
    StoreExtraSettings(ExtraSettings{125}, fresh);
    EXPECT_EQ(fresh.Format(),
              "# The Cantrix: the settings that Cantrix.dat has no place for.\n"
              "PageZoom=125\n");
    EXPECT_EQ(ReadExtraSettings(KeyValueFile::Parse(fresh.Format())), ExtraSettings{125});

    KeyValueFile kept = KeyValueFile::Parse("Songbook=yes\nPageZoom=abc\n");
    StoreExtraSettings(ExtraSettings{500}, kept);  // a zoom beyond the limits is stored clamped
    EXPECT_EQ(kept.Format(), "Songbook=yes\nPageZoom=400\n");
}

// Gives each test a fresh folder of its own, removed afterwards with whatever the test left in it.
class ExtraSettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "cantrix-extra-XXXXXX").string();
        // mkdtemp replaces the six X characters in the buffer itself, so the pattern must be a
        // writable string, and it holds the real name afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/" + std::string(kExtraSettingsFile);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string dir_;
    std::string path_;
};

TEST_F(ExtraSettingsFileTest, WrittenAtOnceAndReadBack) {
    // No file yet: the defaults, and nothing reported.
    KeyValueFile file = ReadKeyValueFile(path_);
    EXPECT_TRUE(file.empty());
    EXPECT_FALSE(file.damaged());
    EXPECT_EQ(ReadExtraSettings(file), ExtraSettings{});

    StoreExtraSettings(ExtraSettings{200}, file);
    ASSERT_EQ(SaveKeyValueFile(path_, file), 0);
    EXPECT_EQ(Read(path_), file.Format());
    EXPECT_FALSE(fs::exists(path_ + ".tmp"));
    EXPECT_EQ(ReadExtraSettings(ReadKeyValueFile(path_)), ExtraSettings{200});

    // A key of another version, added by hand, survives the next save.
    Write(path_, Read(path_) + "Songbook.Last=3\r\n");
    // The file is read again before storing. Saving the older object would write a copy without
    // the added line and lose it.
    KeyValueFile edited = ReadKeyValueFile(path_);
    StoreExtraSettings(ExtraSettings{75}, edited);
    ASSERT_EQ(SaveKeyValueFile(path_, edited), 0);
    const KeyValueFile back = ReadKeyValueFile(path_);
    EXPECT_EQ(back.value("Songbook.Last"), "3");
    EXPECT_EQ(ReadExtraSettings(back), ExtraSettings{75});
}

// Damage is a state of the parsed object, and the same object can be filled and saved. Storing
// into it starts from no entries, so nothing of the damaged bytes has to be kept.
TEST_F(ExtraSettingsFileTest, DamagedOrUnreadableFilesGiveTheDefaults) {
    Write(path_, std::string("PageZoom=300\n\0\0\0", 16));
    KeyValueFile damaged = ReadKeyValueFile(path_);
    EXPECT_TRUE(damaged.damaged());
    EXPECT_EQ(ReadExtraSettings(damaged), ExtraSettings{});
    // A save replaces the damaged file with a sound one.
    StoreExtraSettings(ExtraSettings{300}, damaged);
    ASSERT_EQ(SaveKeyValueFile(path_, damaged), 0);
    EXPECT_EQ(ReadExtraSettings(ReadKeyValueFile(path_)), ExtraSettings{300});

    // A folder in the file's place reads as no file.
    fs::remove(path_);
    fs::create_directory(path_);
    EXPECT_TRUE(ReadKeyValueFile(path_).empty());
    // A folder reads like a missing file, but saving over it must report an error so that the loss
    // of the setting is noticed.
    EXPECT_NE(SaveKeyValueFile(path_, damaged), 0);
}

// A full disk while saving: the old file stays whole, and the next read
// has its values.
TEST(ExtraSettingsFile, AFailedSaveKeepsTheOldFile) {
    test::SmallFilesystem disk(16 * 1024);
    if (!disk.mounted()) {
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    }
    const std::string path = disk.file(std::string(kExtraSettingsFile));
    KeyValueFile file;
    StoreExtraSettings(ExtraSettings{150}, file);
    ASSERT_EQ(SaveKeyValueFile(path, file), 0);
    const std::string old = Read(path);

    StoreExtraSettings(ExtraSettings{250}, file);
    // The value alone is 32 KiB, twice the size of the disk, so this save cannot succeed whatever
    // else is stored there.
    ASSERT_TRUE(file.set("Large", std::string(32 * 1024, 'x')));
    EXPECT_NE(SaveKeyValueFile(path, file), 0);
    EXPECT_EQ(Read(path), old);
    EXPECT_EQ(ReadExtraSettings(ReadKeyValueFile(path)), ExtraSettings{150});
    // A leftover temporary file would go on taking up space on the full disk.
    EXPECT_FALSE(fs::exists(path + ".tmp"));
}

}  // namespace
}  // namespace cantrix
