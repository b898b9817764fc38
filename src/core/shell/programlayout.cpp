/*
 * Works out which folder the data is read from and which one holds the settings, then gets the
 * settings folder ready. FindProgramPaths gathers the facts from disk, hands them to
 * DecideProgramPaths, which touches no disk, and acts on the answer. The folders in ProgramPaths
 * carry a closing slash, so file names are simply appended to them.
 */
#include "core/shell/programlayout.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/io/filereader.h"
#include "core/io/filewriter.h"
#include "core/settings/settingsfile.h"

namespace cantrix {

namespace {

// An empty name stays empty; a slash added to it would name the root folder.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') {
        dir += '/';
    }
    return dir;
}

// Works on the text alone, without following links: "/usr/bin/../share/cantrix" becomes
// "/usr/share/cantrix/".
std::string normalDir(const std::filesystem::path& dir) {
    return withSlash(dir.lexically_normal().generic_string());
}

std::string settingsFolderIn(std::string_view configHome) {
    return normalDir(std::filesystem::path(configHome) / std::string(kSettingsFolderName));
}

// The program directory's settings file becomes the first one of the
// configuration folder: copied, byte for byte, when that has none.
void handOverSettings(const std::string& from, const std::string& to) {
    // A target that exists, or whose state cannot be told, is left alone, so settings already
    // there are not overwritten.
    std::error_code error;
    if (std::filesystem::exists(to, error) || error) {
        return;
    }
    FileReader in(from);
    if (!in.isOpen() || in.isDirectory()) {
        return;
    }
    std::string bytes;
    char buffer[65536];
    for (std::ptrdiff_t n; (n = in.read(buffer, sizeof buffer)) > 0;) {
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    // After a read error the bytes gathered so far are dropped, so a cut-off copy never becomes
    // the user's settings.
    if (in.error() == 0) {
        WriteWholeFile(to, bytes, TemporaryName::Fixed);
    }
}

}  // namespace

std::string InstalledDataDir(std::string_view exeDir, std::string_view dataFromExe) {
    const std::filesystem::path data(dataFromExe);
    if (data.is_absolute()) {
        return normalDir(data);
    }
    return normalDir(std::filesystem::path(exeDir) / data);
}

ProgramPaths DecideProgramPaths(std::string_view exeDir, std::string_view dataFromExe,
                                bool markerFound, std::string_view configHome,
                                bool programDirWritable) {
    ProgramPaths paths;
    if (!markerFound) {
        paths.layout = ProgramLayout::Folder;
        paths.dataDir = withSlash(std::string(exeDir));
        // With exeDir "/opt/c" not writable and configHome "/home/u/.config", data stays in
        // "/opt/c/" and settings go to "/home/u/.config/cantrix/".
        paths.settingsDir =
            programDirWritable || configHome.empty() ? paths.dataDir : settingsFolderIn(configHome);
        return paths;
    }
    paths.layout = ProgramLayout::Installed;
    paths.dataDir = InstalledDataDir(exeDir, dataFromExe);
    paths.settingsDir = configHome.empty() ? paths.dataDir : settingsFolderIn(configHome);
    return paths;
}

ProgramPaths FindProgramPaths(std::string_view exeDir, std::string_view dataFromExe,
                              std::string_view configHome) {
    std::error_code error;
    const std::string marker =
        InstalledDataDir(exeDir, dataFromExe) + std::string(kInstalledMarkerName);
    // An empty dataFromExe would make the executable's own folder the shared one, so it counts as
    // not installed. A failed check counts as no marker.
    const bool found = !dataFromExe.empty() && std::filesystem::is_regular_file(marker, error);
    const std::string ownSettings = withSlash(std::string(exeDir)) + std::string(kSettingsFile);
    // The write check is skipped when the marker is found, since the rule then ignores its result.
    const bool writable = found || CanSaveSettingsFile(ownSettings);
    ProgramPaths paths = DecideProgramPaths(exeDir, dataFromExe, found, configHome, writable);
    if (paths.settingsDir != paths.dataDir) {
        // The folder has to exist before the check below asks whether a file can be saved in it. A
        // failure here is not acted on directly: the Folder layout learns of it from that check,
        // while the Installed layout keeps the path regardless.
        std::filesystem::create_directories(paths.settingsDir, error);
        if (paths.layout == ProgramLayout::Folder) {
            const std::string moved = paths.settingsDir + std::string(kSettingsFile);
            if (CanSaveSettingsFile(moved)) {
                handOverSettings(ownSettings, moved);
            } else {
                // They cannot be kept there either: they stay, and saving
                // them says so.
                paths.settingsDir = paths.dataDir;
            }
        }
    }
    return paths;
}

std::string ExecutableDir() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || exe.empty()) {
        return {};
    }
    return normalDir(exe.parent_path());
}

std::string UserConfigHome() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative value is ignored, so the result does not depend on the current directory.
    if (xdg != nullptr && xdg[0] == '/') {
        return xdg;
    }
    const char* home = std::getenv("HOME");
    // Without a usable HOME the home folder comes from the user's password entry, which may be
    // missing too; the test below covers both sources.
    if (home == nullptr || home[0] == '\0') {
        const passwd* user = ::getpwuid(::getuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] == '\0') {
        return {};
    }
    return (std::filesystem::path(home) / ".config").generic_string();
}

}  // namespace cantrix
