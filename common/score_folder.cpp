/*
 * Splits a named score into folder and file, makes the folder current and tests what exists;
 * failed file system calls come back as false, not as exceptions.
 */
#include "common/score_folder.hpp"

#include <filesystem>
#include <system_error>

#include "common/console.hpp"

namespace kor {

// A name ending in a slash, such as "music/", gives an empty name part.
ScorePath split_score_path(const std::string& given) {
    const std::filesystem::path path(given);
    return ScorePath{path.parent_path().string(), path.filename().string()};
}

bool enter_folder(std::string_view program, const std::string& folder) {
    if (folder.empty()) return true;
    std::error_code failed;
    // This holds for the whole process: a relative "music/song.kor" must afterwards be opened as
    // "song.kor".
    std::filesystem::current_path(folder, failed);
    if (!failed) return true;
    console().line(std::string(program) + ": cannot enter the folder \"" + folder + "\"");
    return false;
}

bool is_folder(const std::string& name) {
    std::error_code failed;
    return std::filesystem::is_directory(name, failed);
}

bool names_folder_or_score(const std::string& given) {
    std::error_code failed;
    return std::filesystem::exists(given, failed) || std::filesystem::exists(given + ".kor", failed);
}

}  // namespace kor
