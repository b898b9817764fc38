/*
 * Tests how the folders for data and settings are chosen from the executable's folder, the path
 * from there to the data, an "installed" marker and the user's configuration home. The first tests
 * hand DecideProgramPaths plain strings, with the marker's presence as a bool, and compare the
 * strings it returns. The ProgramLayoutOnDisk tests run FindProgramPaths on a small directory tree
 * of their own, where the marker and the write permissions are real. The last test covers where
 * those inputs come from: UserConfigHome, under environment variables that are put back
 * afterwards, and ExecutableDir.
 */
#include "core/shell/programlayout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace cantrix {
namespace {

// One row of the table below, filled in by position, so the field order matters: a label, four
// inputs, then the three expected results.
struct LayoutCase {
    const char* what;
    const char* exeDir;
    // Taken from exeDir when relative; an absolute path such as "/srv/cantrix" stands on its own.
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
    // Without the marker, both folders are the executable's own and the other two inputs have no
    // effect. With it, "/opt/x/lib/app/bin/" and "../../../share/cantrix" climb over bin, app and
    // lib to give "/opt/x/share/cantrix/". An empty configuration home sends the settings to the
    // data folder. Results are free of dots and end in one slash, however the inputs were written.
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

// A program directory whose settings file cannot be written keeps its data
// there and its settings in the configuration folder, as installed.
TEST(ProgramLayout, SettingsLeaveAProgramDirectoryThatCannotTakeThem) {
    // The fifth argument tells whether the program directory can take the settings; the table
    // above leaves it out, which counts as yes.
    ProgramPaths p =
        DecideProgramPaths("/opt/cantrix/", "../share/cantrix", false, "/home/u/.config", false);
    EXPECT_EQ(p.layout, ProgramLayout::Folder);
    EXPECT_EQ(p.dataDir, "/opt/cantrix/");
    EXPECT_EQ(p.settingsDir, "/home/u/.config/cantrix/");
    // With no home folder known they stay, and saving says it cannot.
    p = DecideProgramPaths("/opt/cantrix/", "../share/cantrix", false, "", false);
    EXPECT_EQ(p.settingsDir, "/opt/cantrix/");
    // Installed, nothing changes.
    p = DecideProgramPaths("/usr/bin/", "../share/cantrix", true, "/home/u/.config", false);
    EXPECT_EQ(p.settingsDir, "/home/u/.config/cantrix/");
}

// Gives each test a fresh tree with an executable folder and a data folder, but no marker and no
// home folder, so a test can tell whether the call created one.
class ProgramLayoutOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        root_ =
            std::filesystem::temp_directory_path() /
            ("cantrix-layout-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers of an interrupted run, such as a marker, would change the layout found.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "prefix/bin");
        std::filesystem::create_directories(root_ / "prefix/share/cantrix");
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    // Ends in a slash because the results are compared as strings: "prefix/bin" becomes root_ plus
    // "/prefix/bin/". Creates nothing.
    std::string dir(const char* sub) const { return (root_ / sub).string() + "/"; }

    std::filesystem::path root_;
};

TEST_F(ProgramLayoutOnDisk, TheMarkerBesideTheDataMeansInstalled) {
    const std::string config = dir("home/.config");
    ProgramPaths p = FindProgramPaths(dir("prefix/bin"), "../share/cantrix", config);
    EXPECT_EQ(p.layout, ProgramLayout::Folder);
    EXPECT_EQ(p.settingsDir, dir("prefix/bin"));
    EXPECT_FALSE(std::filesystem::exists(config)) << "a program directory creates nothing";

    // The temporary stream closes at the end of this statement, so the marker is on disk before
    // the next call looks for it.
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
    // An empty data path joined to the executable's folder would name that folder itself, so a
    // marker is put there to show that it is not taken up.
    std::ofstream(root_ / "prefix/bin" / std::string(kInstalledMarkerName)) << "\n";
    EXPECT_EQ(FindProgramPaths(dir("prefix/bin"), "", dir("c")).layout, ProgramLayout::Folder);
}

// Permission bits without any write bit: read-only for root too.
void MakeReadOnly(const std::filesystem::path& path) {
    using std::filesystem::perms;
    std::filesystem::permissions(path,
                                 perms::owner_write | perms::group_write | perms::others_write,
                                 std::filesystem::perm_options::remove);
}

// Gives back the owner's write bit only, not those MakeReadOnly took from group and others.
void MakeWritable(const std::filesystem::path& path) {
    std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
}

// Binary, so that CR LF comes back unchanged. A file that cannot be opened reads as an empty
// string.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(ProgramLayoutOnDisk, AProgramDirectoryThatCannotBeWrittenHandsItsSettingsOver) {
    const std::string program = dir("prefix/bin");
    const std::string config = dir("home/.config");
    const std::filesystem::path own = root_ / "prefix/bin/Cantrix.dat";
    const std::filesystem::path kept = root_ / "home/.config/cantrix/Cantrix.dat";

    // A read-only settings file: copied over the first time.
    std::ofstream(own, std::ios::binary) << "BWW:500\r\nfrom the program directory\r\n";
    // Only the file is read-only here; its folder can still be written, so the file alone must
    // cause the move.
    MakeReadOnly(own);
    ProgramPaths p = FindProgramPaths(program, "../share/cantrix", config);
    EXPECT_EQ(p.layout, ProgramLayout::Folder);
    EXPECT_EQ(p.dataDir, program);
    EXPECT_EQ(p.settingsDir, config + "cantrix/");
    EXPECT_EQ(ReadAll(kept), "BWW:500\r\nfrom the program directory\r\n");
    // Only the first time: the configuration folder's file is the one kept.
    std::ofstream(kept, std::ios::binary) << "changed since";
    p = FindProgramPaths(program, "../share/cantrix", config);
    EXPECT_EQ(p.settingsDir, config + "cantrix/");
    // For an ordinary user this also shows that the copy did not inherit the read-only bits: the
    // stream above could not have opened it, and the old text would remain.
    EXPECT_EQ(ReadAll(kept), "changed since");
    MakeWritable(own);

    // A writable one stays where it is.
    p = FindProgramPaths(program, "../share/cantrix", dir("other/.config"));
    EXPECT_EQ(p.settingsDir, program);
    EXPECT_FALSE(std::filesystem::exists(root_ / "other")) << "nothing is made there";

    // A folder that cannot be written, with no settings file in it.
    std::filesystem::remove(own);
    // Removed too, or the check below that nothing was handed over would meet the earlier copy.
    // Both removals come before the folder turns read-only, since deleting an entry needs write
    // permission on its folder.
    std::filesystem::remove(kept);
    MakeReadOnly(root_ / "prefix/bin");
    p = FindProgramPaths(program, "../share/cantrix", config);
    EXPECT_EQ(p.settingsDir, config + "cantrix/");
    EXPECT_TRUE(std::filesystem::is_directory(p.settingsDir));
    EXPECT_FALSE(std::filesystem::exists(kept)) << "nothing to hand over";

    // Nor can the configuration folder: the settings stay, and saving them
    // says it cannot.
    MakeReadOnly(root_ / "home/.config/cantrix");
    p = FindProgramPaths(program, "../share/cantrix", config);
    EXPECT_EQ(p.settingsDir, program);
    // Write permission is given back before TearDown, as an ordinary user cannot delete entries
    // from a read-only folder.
    MakeWritable(root_ / "home/.config/cantrix");
    MakeWritable(root_ / "prefix/bin");
}

// An environment variable set within a scope, given its old value back
// (or unset again) at the end.
class ScopedEnvironmentVariable {
public:
    // Copies the old value, because the pointer from getenv may not outlive a later setenv.
    explicit ScopedEnvironmentVariable(const char* name) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
    }
    // An empty optional means the variable was unset, which differs from one set to an empty
    // string.
    ~ScopedEnvironmentVariable() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
    // A copy would restore the variable a second time, at the end of its own scope.
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

    void set(const char* value) { ::setenv(name_, value, 1); }
    void unset() { ::unsetenv(name_); }

private:
    // Not copied: the string must outlive this object, as the literals used below do.
    const char* name_;
    std::optional<std::string> old_;
};

// Where the program finds itself and the user's configuration folder,
// before the toolkit starts.
TEST(ProgramLayout, ConfigHomeAndExecutableDir) {
    {
        // Both old values are saved before either is changed, and come back at the end of this
        // block.
        ScopedEnvironmentVariable home("HOME");
        ScopedEnvironmentVariable xdg("XDG_CONFIG_HOME");
        home.set("/home/u");
        xdg.set("/tmp/cfg");
        EXPECT_EQ(UserConfigHome(), "/tmp/cfg");
        xdg.set("relative/cfg");  // not absolute: ignored
        EXPECT_EQ(UserConfigHome(), "/home/u/.config");
        xdg.unset();
        EXPECT_EQ(UserConfigHome(), "/home/u/.config");
    }

    const std::string exeDir = ExecutableDir();
    // Stops the test here, since back() on an empty string is undefined.
    ASSERT_FALSE(exeDir.empty());
    EXPECT_EQ(exeDir.back(), '/');
    // Compares the files themselves, not their paths: the folder found plus the executable's file
    // name must lead to the running program.
    EXPECT_TRUE(std::filesystem::equivalent(
        exeDir + std::filesystem::read_symlink("/proc/self/exe").filename().string(),
        "/proc/self/exe"));
}

}  // namespace
}  // namespace cantrix
