#pragma once

#include <string>
#include <string_view>

namespace cantrix {

// How the program was put on the machine.
enum class ProgramLayout {
    // A program directory of its own: the executable with its data beside it,
    // the settings file written there too.
    Folder,
    // Installed for every user: the data in a shared folder found relative to
    // the executable, the settings file in the user's configuration folder.
    Installed,
};

// The install step writes this file into the shared data folder; the program
// directory never holds it.
inline constexpr std::string_view kInstalledMarkerName = "installed-layout";

// The settings file's folder below the user's configuration folder.
inline constexpr std::string_view kSettingsFolderName = "cantrix";
// The settings file's name.
inline constexpr std::string_view kSettingsFile = "Cantrix.dat";

struct ProgramPaths {
    ProgramLayout layout = ProgramLayout::Folder;
    // Every data file (lyrics, melodies, languages, help) is read from here.
    // Ends with '/'.
    std::string dataDir;
    // The settings file "Cantrix.dat" lives here. Ends with '/'.
    std::string settingsDir;
};

// The shared data folder for an executable directory: `dataFromExe` is the
// data folder relative to the executable's folder as installed (such as
// "../share/cantrix"). Lexically normalised, ending with '/'.
std::string InstalledDataDir(std::string_view exeDir, std::string_view dataFromExe);

// The one rule: with the marker found in the shared data folder the program
// is installed and keeps its settings in `configHome`/cantrix/; otherwise
// everything stays in the executable's own directory, unless the settings
// file cannot be written there (`programDirWritable` false: a copy unpacked
// into a folder of another user's, say), when the settings go to
// `configHome`/cantrix/ as installed. An empty `configHome` (no home folder
// known) leaves the settings beside the data, where saving then reports that
// it cannot write.
ProgramPaths DecideProgramPaths(std::string_view exeDir, std::string_view dataFromExe,
                                bool markerFound, std::string_view configHome,
                                bool programDirWritable = true);

// Looks on disk for the marker and whether the settings file can be written
// in the executable's directory, applies the rule and, when the settings live
// in the configuration folder, creates that folder if it is missing (a
// failure shows later, when the settings file cannot be written). A program
// directory whose settings move there hands its own settings file over the
// first time: it is copied to the configuration folder when none is there
// yet. When the configuration folder cannot take the settings file either,
// it stays in the program directory (where saving it then fails).
ProgramPaths FindProgramPaths(std::string_view exeDir, std::string_view dataFromExe,
                              std::string_view configHome);

// The folder of the running executable (symbolic links resolved), ending
// with '/'; empty when the system does not tell.
std::string ExecutableDir();

// The user's configuration folder: $XDG_CONFIG_HOME when it names an
// absolute path, else ".config" in the home folder; empty with no home
// folder known.
std::string UserConfigHome();

}  // namespace cantrix
