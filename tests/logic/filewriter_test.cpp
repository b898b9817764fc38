#include "core/io/filewriter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "smallfs.h"

namespace cantrix {
namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::set<std::string> NamesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

unsigned ModeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

class FileWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldMask_ = ::umask(022);
        std::string pattern = (fs::temp_directory_path() / "cantrix-writer-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        fs::remove_all(dir_);
        ::umask(oldMask_);
    }
    std::string file(const std::string& name) const { return dir_ + "/" + name; }

    std::string dir_;
    mode_t oldMask_ = 0;
};

// The file is replaced whole, keeps its permission bits, and the user's other
// files beside it (whatever their names) are left alone.
TEST_F(FileWriterTest, ReplacesTheWholeFileAndLeavesNothingElse) {
    const std::string song = file("song.txt");
    ASSERT_EQ(WriteWholeFile(song, "first"), 0);
    EXPECT_EQ(Read(song), "first");
    EXPECT_EQ(ModeOf(song), 0644u);

    ASSERT_EQ(::chmod(song.c_str(), 0640), 0);
    Write(file("song.txt.tmp"), "the user's own file");
    ASSERT_EQ(WriteWholeFile(song, std::string(100000, 'x')), 0);
    EXPECT_EQ(Read(song), std::string(100000, 'x'));
    EXPECT_EQ(ModeOf(song), 0640u);
    EXPECT_EQ(Read(file("song.txt.tmp")), "the user's own file");
    EXPECT_EQ(NamesIn(dir_), (std::set<std::string>{"song.txt", "song.txt.tmp"}));

    // Through a link, the file it names is replaced; the link stays.
    const std::string link = file("link.txt");
    ASSERT_EQ(::symlink("song.txt", link.c_str()), 0);
    ASSERT_EQ(WriteWholeFile(link, "through the link"), 0);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Read(song), "through the link");

    // A file of the program's own uses its fixed temporary name, replacing
    // one an interrupted save left.
    Write(file("Cantrix.dat.tmp"), "left over");
    ASSERT_EQ(WriteWholeFile(file("Cantrix.dat"), "settings", TemporaryName::Fixed), 0);
    EXPECT_EQ(Read(file("Cantrix.dat")), "settings");
    EXPECT_FALSE(fs::exists(file("Cantrix.dat.tmp")));
}

TEST_F(FileWriterTest, AFailedStepReportsItsErrorAndLeavesNoTemporary) {
    EXPECT_EQ(WriteWholeFile(file("missing/x.txt"), "x"), ENOENT);
    // The rename over a folder fails after the bytes are written.
    ASSERT_EQ(::mkdir(file("taken").c_str(), 0755), 0);
    EXPECT_EQ(WriteWholeFile(file("taken"), "x"), EISDIR);
    EXPECT_TRUE(fs::is_directory(file("taken")));
    EXPECT_EQ(NamesIn(dir_), std::set<std::string>{"taken"});
    EXPECT_EQ(WriteWholeFile("", "x"), ENOENT);
}

// The disk fills up half way through: the user's file is as it was, byte for
// byte, the half-written temporary is gone, and the reason is the system's.
TEST(FileWriterFullDisk, TheOldFileSurvivesAndNoTemporaryRemains) {
    test::SmallFilesystem disk(16 * 1024);
    if (!disk.mounted()) {
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    }
    const std::string song = disk.file("song.rtf");
    const std::string old(6000, 'o');
    ASSERT_EQ(WriteWholeFile(song, old), 0);
    ASSERT_EQ(::chmod(song.c_str(), 0600), 0);
    EXPECT_EQ(WriteWholeFile(song, std::string(64 * 1024, 'n')), ENOSPC);
    EXPECT_EQ(Read(song), old);
    EXPECT_EQ(ModeOf(song), 0600u);
    EXPECT_EQ(NamesIn(disk.path()), std::set<std::string>{"song.rtf"});
    // A new file that does not fit is not left half written either.
    EXPECT_EQ(WriteWholeFile(disk.file("new.txt"), std::string(64 * 1024, 'n')), ENOSPC);
    EXPECT_EQ(NamesIn(disk.path()), std::set<std::string>{"song.rtf"});
}

}  // namespace
}  // namespace cantrix
