#include "second-pass/driver/final_assembly.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/console.hpp"
#include "second-pass/driver/deferred_widths.hpp"
#include "second-pass/driver/score_state.hpp"
#include "second-pass/engrave/spacing_state.hpp"

namespace korb {

namespace {

std::string without_trailing_blanks(const std::string& l) {
    const std::size_t end = l.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : l.substr(0, end + 1);
}

// Copies the text lines, trailing blanks dropped.
void copy_lines(std::vector<std::string>& out, const std::vector<std::string>& lines,
                std::size_t first, std::size_t last) {
    for (std::size_t i = first; i < last && i < lines.size(); ++i) {
        out.push_back(without_trailing_blanks(lines[i]));
    }
}

bool is_readmod_line(const std::string& l) { return l.size() >= 8 && l.compare(1, 7, "readmod") == 0; }

}  // namespace

std::vector<std::string> assemble_tex(const ScoreState& st, const SpacingState& sp,
                                      const std::vector<std::string>& main,
                                      const std::vector<std::string>& literals, bool dottedshort) {
    std::vector<std::string> out;
    copy_lines(out, main, 0, 5);                    // the opening comment block
    if (st.type0tex) copy_lines(out, st.preamble_tex, 0, st.preamble_tex.size());
    copy_lines(out, main, 5, 7);                    // "\input musixtex", "\input kor"
    if (dottedshort) out.push_back("\\input musixpoi");
    if (st.figures) copy_lines(out, st.fixdrop_lines, 0, st.fixdrop_lines.size());
    std::size_t next_ask = 0, next_asx = 0, next_hard = 0;
    bool literals_done = literals.empty();
    for (std::size_t i = 7; i < main.size(); ++i) {
        std::string l = main[i];
        if (l.rfind("\\xard", 0) == 0) {
            if (next_hard >= sp.hardvals.size()) kor::plain_stop("More \\xardspace placeholders than values");
            l = resolve_hardspace(l, sp.hardvals[next_hard++]);
        } else {
            resolve_skips(l, sp, next_ask, next_asx);
        }
        out.push_back(without_trailing_blanks(l));
        if (!literals_done && is_readmod_line(l)) {
            copy_lines(out, literals, 0, literals.size());
            literals_done = true;
        }
    }
    return out;
}

std::string result_name(const ScoreState& st) {
    return st.path.substr(0, st.lpath) + st.basename.substr(0, st.lbase) + ".tex";
}

void write_result(const std::string& name, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + '\n';
    write_result_bytes(name, text);
}

void write_result_bytes(const std::string& name, const std::string& bytes) {
    const std::string temp = name + ".part";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (!f) kor::error_stop("Cannot create the result file " + name);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        f.flush();
        if (!f) {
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
