// A file written whole or not at all: the text goes to "<name>.part" first and
// is renamed into place, so a stop or a crash never leaves half a file behind.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

namespace kor {

// The temporary name a file is written under until it is complete.
std::string part_name(const std::string& name);

// Writes text to part_name(name) and renames it to name. False when either
// step fails; the temporary file is then removed and name is left as it was.
bool replace_file(const std::string& name, const std::string& text);

// The same with the text written by fill, which returns false when it could
// not write all of it. When fill throws (a stop of the run), the temporary
// file is removed and the exception goes on.
bool replace_file(const std::string& name, const std::function<bool(std::ostream&)>& fill);

// Removes name's temporary file, left behind by a run that was killed.
void remove_stale_part(const std::string& name);

}  // namespace kor
