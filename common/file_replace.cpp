/*
 * The text form of replace_file wraps its string in a fill function, so both forms share one path
 * of open, fill, flush, close and rename.
 */
#include "common/file_replace.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace kor {

std::string part_name(const std::string& name) { return name + ".part"; }

bool replace_file(const std::string& name, const std::string& text) {
    return replace_file(name, [&text](std::ostream& f) { return static_cast<bool>(f << text); });
}

bool replace_file(const std::string& name, const std::function<bool(std::ostream&)>& fill) {
    const std::string temp = part_name(name);
    bool written = false;
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (f) {
            try {
                written = fill(f);
            } catch (...) {
                f.close();
                std::remove(temp.c_str());
                throw;
            }
            // Buffered text may fail to be written only at this point, so the stream is tested
            // again after the flush.
            f.flush();
            written = written && static_cast<bool>(f);
        }
    }
    std::error_code ec;
    // The block above has closed the stream; with ec a failed rename is reported, not thrown, and
    // the cleanup below still runs.
    if (written) std::filesystem::rename(temp, name, ec);
    if (written && !ec) return true;
    std::remove(temp.c_str());
    return false;
}

void remove_stale_part(const std::string& name) { std::remove(part_name(name).c_str()); }

}  // namespace kor
