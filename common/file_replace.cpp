#include "common/file_replace.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace kor {

std::string part_name(const std::string& name) { return name + ".part"; }

bool replace_file(const std::string& name, const std::string& text) {
    const std::string temp = part_name(name);
    bool written = false;
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (f) {
            f << text;
            f.flush();
            written = static_cast<bool>(f);
        }
    }
    std::error_code ec;
    if (written) std::filesystem::rename(temp, name, ec);
    if (written && !ec) return true;
    std::remove(temp.c_str());
    return false;
}

void remove_stale_part(const std::string& name) { std::remove(part_name(name).c_str()); }

}  // namespace kor
