#include "core/shell/programlayout.h"

#include <filesystem>
#include <system_error>

namespace cantrix {

namespace {

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') {
        dir += '/';
    }
    return dir;
}

std::string normalDir(const std::filesystem::path& dir) {
    return withSlash(dir.lexically_normal().generic_string());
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
                                bool markerFound, std::string_view configHome) {
    ProgramPaths paths;
    if (!markerFound) {
        paths.layout = ProgramLayout::Folder;
        paths.dataDir = withSlash(std::string(exeDir));
        paths.settingsDir = paths.dataDir;
        return paths;
    }
    paths.layout = ProgramLayout::Installed;
    paths.dataDir = InstalledDataDir(exeDir, dataFromExe);
    if (configHome.empty()) {
        paths.settingsDir = paths.dataDir;
    } else {
        paths.settingsDir =
            normalDir(std::filesystem::path(configHome) / std::string(kSettingsFolderName));
    }
    return paths;
}

ProgramPaths FindProgramPaths(std::string_view exeDir, std::string_view dataFromExe,
                              std::string_view configHome) {
    std::error_code error;
    const std::string marker =
        InstalledDataDir(exeDir, dataFromExe) + std::string(kInstalledMarkerName);
    const bool found = !dataFromExe.empty() && std::filesystem::is_regular_file(marker, error);
    ProgramPaths paths = DecideProgramPaths(exeDir, dataFromExe, found, configHome);
    if (paths.layout == ProgramLayout::Installed && paths.settingsDir != paths.dataDir) {
        std::filesystem::create_directories(paths.settingsDir, error);
    }
    return paths;
}

}  // namespace cantrix
