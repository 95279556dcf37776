// A score or its folder named on the command line ("music/song.kor"): each
// pass works in the folder that holds the score, as the kor driver does.
#pragma once
#include <string>
#include <string_view>

namespace kor {

struct ScorePath {
    std::string folder;   // "" when the name has no folder part
    std::string name;     // the last part: "song.kor", "song" or ""
};

// "music/song.kor" gives {"music", "song.kor"}; "song" gives {"", "song"}.
ScorePath split_score_path(const std::string& given);

// Makes the folder current; an empty one leaves the current folder. On failure
// prints "<program>: cannot enter the folder "<folder>"" and returns false.
bool enter_folder(std::string_view program, const std::string& folder);

// True when the name is that of a folder, not of a file.
bool is_folder(const std::string& name);

// True when something of that name, or of that name and ".kor", exists.
bool names_folder_or_score(const std::string& given);

}  // namespace kor
