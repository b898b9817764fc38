/*
 * Checks that titles and album rows read ahead of the load equal what the ordinary readers give
 * for the same file, and that nothing is handed over when it would be of no use. Each test puts a
 * database and, where wanted, a settings file into its own folder, starts the prefetch and takes
 * the results. The files must be written before start(), and the titles taken before the album
 * rows.
 */
#include "core/library/textsprefetch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/library/albumgrouptable.h"
#include "core/settings/settingsfile.h"

namespace cantrix {
namespace {

const std::string kDatabase =
    "-\r\nWake Up\r\nWords: A\r\nAlbum: Static Bloom\r\nla\r\n"
    "-\r\nPorch Light\r\nWords: B\r\nAlbum: Static Bloom, Harbour Songs\r\nlo\r\n"
    "-\r\nSea Glass\r\nWords: C\r\nAlbum: Harbour Songs\r\nli\r\n-\r\n";

class ReadAhead : public ::testing::Test {
public:
    void SetUp() override {
        // The test's name keeps this fixture's folders apart, but a later run can arrive at the
        // same name, so leftovers are removed before the folder is made.
        dir_ = std::filesystem::temp_directory_path() /
               ("cantrix-prefetch-" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        write("Texts.lrb", kDatabase);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Binary mode keeps each CR LF as written. The temporary stream closes at the end of the
    // statement, so the bytes are in the file before a prefetch can start.
    void write(const char* name, const std::string& bytes) const {
        std::ofstream(dir_ / name, std::ios::binary | std::ios::trunc) << bytes;
    }
    void listBy(bool names) const {
        SettingsSnapshot s;
        s.sortByNames = names;
        write("Cantrix.dat", FormatSettings(s));
    }
    std::unique_ptr<TextsPrefetch> start() const {
        return std::make_unique<TextsPrefetch>((dir_ / "Texts.lrb").string(),
                                               (dir_ / "Cantrix.dat").string());
    }
    // What the readers give for the file as it is.
    TitleStore titlesNow() const {
        LineReader in = OpenTextsFile((dir_ / "Texts.lrb").string());
        TitleStore titles;
        // EXPECT, because the ASSERT macros only work in functions that return void.
        EXPECT_EQ(ReadTitleIndex(in, titles), ReadResult::Ok);
        return titles;
    }

    std::filesystem::path dir_;
};

TEST_F(ReadAhead, GivesWhatTheReadersGiveOnceEach) {
    listBy(false);
    auto prefetch = start();
    // The album rows refer to the titles: none before the titles are taken.
    EXPECT_FALSE(prefetch->takeAlbumRows());
    const std::optional<TitleStore> titles = prefetch->takeTitles();
    ASSERT_TRUE(titles);
    EXPECT_EQ(*titles, titlesNow());
    const std::optional<AlbumRows> rows = prefetch->takeAlbumRows();
    ASSERT_TRUE(rows);
    // The titles already match the plain reading, so they can serve as input here; the reader is
    // opened anew to begin at the top of the file.
    LineReader in = OpenTextsFile((dir_ / "Texts.lrb").string());
    AlbumRows expected;
    ASSERT_EQ(ReadAlbumOrder(in, *titles, kAlbumGroupTable, expected), ReadResult::Ok);
    EXPECT_EQ(rows->headers, expected.headers);
    EXPECT_EQ(rows->rows, expected.rows);
    EXPECT_FALSE(prefetch->takeTitles());
    EXPECT_FALSE(prefetch->takeAlbumRows());
}

TEST_F(ReadAhead, GivesNothingTheLoadWouldNotHaveRead) {
    struct Case {
        const char* what;
        void (*prepare)(const ReadAhead&);
        bool titles;
        bool rows;
    };
    const Case cases[] = {
        {"listed by names: no album rows", [](const ReadAhead& t) { t.listBy(true); }, true, false},
        {"no settings file: by names", [](const ReadAhead&) {}, true, false},
        {"no database",
         [](const ReadAhead& t) {
             t.listBy(false);
             std::filesystem::remove(t.dir_ / "Texts.lrb");
         },
         false, false},
        {"a line over the cap",
         [](const ReadAhead& t) {
             t.listBy(false);
             t.write("Texts.lrb", "-\r\n" + std::string(kTextsLineCap + 1, 'x') + "\r\n-\r\n");
         },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with a good database and no settings, so no case inherits what an
        // earlier one prepared.
        std::filesystem::remove(dir_ / "Cantrix.dat");
        write("Texts.lrb", kDatabase);
        c.prepare(*this);
        auto prefetch = start();
        // The titles go first: asked for earlier, the album rows would be refused in any case and
        // the next check would prove nothing.
        EXPECT_EQ(prefetch->takeTitles().has_value(), c.titles);
        EXPECT_EQ(prefetch->takeAlbumRows().has_value(), c.rows);
    }
}

// A database changed after it was read is the user's newer file: the load
// reads it again.
TEST_F(ReadAhead, AFileChangedSinceItWasReadIsNotGiven) {
    listBy(false);
    auto prefetch = start();
    // The first reading must be over before the file changes; otherwise the prefetch could read
    // the new bytes and rightly give them.
    prefetch->wait();
    write("Texts.lrb", kDatabase + "Another\r\nWords: D\r\nAlbum: X\r\n-\r\n");
    EXPECT_FALSE(prefetch->takeTitles());
    EXPECT_FALSE(prefetch->takeAlbumRows());
}

}  // namespace
}  // namespace cantrix
