#include "second-pass/driver/final_assembly.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/console.hpp"
#include "second-pass/driver/score_state.hpp"

namespace korb {

std::string result_name(const ScoreState& st) {
    return st.path.substr(0, st.lpath) + st.basename.substr(0, st.lbase) + ".tex";
}

void write_result(const std::string& name, const std::function<bool(std::ostream&)>& fill) {
    const std::string temp = name + ".part";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (!f) kor::error_stop("Cannot create the result file " + name);
        bool whole = false;
        try {
            whole = fill(f);
        } catch (...) {
            f.close();
            std::remove(temp.c_str());
            throw;
        }
        f.flush();
        if (!f || !whole) {
            f.close();
            std::remove(temp.c_str());
            kor::error_stop("Cannot write the result file " + name);
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, name, ec);
    if (ec) {
        std::remove(temp.c_str());
        kor::error_stop("Cannot put the result file in place: " + name);
    }
}

}  // namespace korb
