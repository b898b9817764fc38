#include "core/io/laterwriter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace cantrix {
namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LaterWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "cantrix-later-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string dir_;
};

// Writes handed over quickly one after another: the file ends as the last
// of them, whole, with no temporary left beside it.
TEST_F(LaterWriterTest, TheLastWriteWinsAndWaitSeesItDone) {
    const std::string path = dir_ + "/Cantrix.dat";
    LaterFileWriter writer;
    std::string last;
    for (int i = 0; i < 200; ++i) {
        last = std::string(static_cast<std::size_t>(1000 + i), static_cast<char>('a' + i % 26));
        writer.write(path, last);
    }
    EXPECT_EQ(writer.wait(), 0);
    EXPECT_EQ(Read(path), last);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// A failed write is reported by the next wait, once; the writer goes on.
TEST_F(LaterWriterTest, AFailureIsReportedOnceAndTheNextWriteWorks) {
    LaterFileWriter writer;
    writer.write(dir_ + "/missing/Cantrix.dat", "x");
    EXPECT_EQ(writer.wait(), ENOENT);
    EXPECT_EQ(writer.wait(), 0);
    writer.write(dir_ + "/Cantrix.dat", "y");
    EXPECT_EQ(writer.wait(), 0);
    EXPECT_EQ(Read(dir_ + "/Cantrix.dat"), "y");
}

// The writer's end waits for the write handed over last.
TEST_F(LaterWriterTest, EndingWaitsForTheWriteHandedOver) {
    const std::string path = dir_ + "/Cantrix.dat";
    {
        LaterFileWriter writer;
        writer.write(path, std::string(1 << 20, 'z'));
    }
    EXPECT_EQ(Read(path), std::string(1 << 20, 'z'));
}

}  // namespace
}  // namespace cantrix
