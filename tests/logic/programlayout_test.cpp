#include "core/shell/programlayout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace cantrix {
namespace {

struct LayoutCase {
    const char* what;
    const char* exeDir;
    const char* dataFromExe;
    bool markerFound;
    const char* configHome;
    ProgramLayout layout;
    const char* dataDir;
    const char* settingsDir;
};

TEST(ProgramLayout, DecidesWhereDataAndSettingsLive) {
    constexpr auto kFolder = ProgramLayout::Folder;
    constexpr auto kInstalled = ProgramLayout::Installed;
    const LayoutCase cases[] = {
        {"program directory", "/home/u/build/cantrix/", "../share/cantrix", false,
         "/home/u/.config", kFolder, "/home/u/build/cantrix/", "/home/u/build/cantrix/"},
        {"program directory without a trailing slash", "/opt/cantrix", "../share/cantrix", false,
         "/home/u/.config", kFolder, "/opt/cantrix/", "/opt/cantrix/"},
        {"installed under /usr", "/usr/bin/", "../share/cantrix", true, "/home/u/.config",
         kInstalled, "/usr/share/cantrix/", "/home/u/.config/cantrix/"},
        {"installed under another prefix", "/opt/x/bin", "../share/cantrix", true, "/tmp/cfg/",
         kInstalled, "/opt/x/share/cantrix/", "/tmp/cfg/cantrix/"},
        {"a data folder set apart from the prefix", "/opt/x/bin/", "/srv/cantrix", true,
         "/home/u/.config", kInstalled, "/srv/cantrix/", "/home/u/.config/cantrix/"},
        {"a data folder nested deeper", "/opt/x/lib/app/bin/", "../../../share/cantrix", true, "/c",
         kInstalled, "/opt/x/share/cantrix/", "/c/cantrix/"},
        {"installed with no home folder known", "/usr/bin/", "../share/cantrix", true, "",
         kInstalled, "/usr/share/cantrix/", "/usr/share/cantrix/"},
        {"config folder written with dots", "/usr/bin/", "../share/cantrix", true,
         "/home/u/./.config/../.config", kInstalled, "/usr/share/cantrix/",
         "/home/u/.config/cantrix/"},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramPaths p =
            DecideProgramPaths(c.exeDir, c.dataFromExe, c.markerFound, c.configHome);
        EXPECT_EQ(p.layout, c.layout);
        EXPECT_EQ(p.dataDir, c.dataDir);
        EXPECT_EQ(p.settingsDir, c.settingsDir);
    }
}

class ProgramLayoutOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        root_ =
            std::filesystem::temp_directory_path() /
            ("cantrix-layout-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "prefix/bin");
        std::filesystem::create_directories(root_ / "prefix/share/cantrix");
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::string dir(const char* sub) const { return (root_ / sub).string() + "/"; }

    std::filesystem::path root_;
};

TEST_F(ProgramLayoutOnDisk, TheMarkerBesideTheDataMeansInstalled) {
    const std::string config = dir("home/.config");
    ProgramPaths p = FindProgramPaths(dir("prefix/bin"), "../share/cantrix", config);
    EXPECT_EQ(p.layout, ProgramLayout::Folder);
    EXPECT_EQ(p.settingsDir, dir("prefix/bin"));
    EXPECT_FALSE(std::filesystem::exists(config)) << "a program directory creates nothing";

    std::ofstream(root_ / "prefix/share/cantrix" / std::string(kInstalledMarkerName)) << "\n";
    p = FindProgramPaths(dir("prefix/bin"), "../share/cantrix", config);
    EXPECT_EQ(p.layout, ProgramLayout::Installed);
    EXPECT_EQ(p.dataDir, dir("prefix/share/cantrix"));
    EXPECT_EQ(p.settingsDir, config + "cantrix/");
    EXPECT_TRUE(std::filesystem::is_directory(p.settingsDir)) << "the settings folder is made";
}

TEST_F(ProgramLayoutOnDisk, AMarkerThatIsAFolderOrAnEmptyDataPathDoesNotCount) {
    std::filesystem::create_directories(root_ / "prefix/share/cantrix" /
                                        std::string(kInstalledMarkerName));
    EXPECT_EQ(FindProgramPaths(dir("prefix/bin"), "../share/cantrix", dir("c")).layout,
              ProgramLayout::Folder);
    std::ofstream(root_ / "prefix/bin" / std::string(kInstalledMarkerName)) << "\n";
    EXPECT_EQ(FindProgramPaths(dir("prefix/bin"), "", dir("c")).layout, ProgramLayout::Folder);
}

}  // namespace
}  // namespace cantrix
