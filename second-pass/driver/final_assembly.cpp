/*
 * Forms the result's name from the score's path and base name, and writes it through
 * kor::replace_file, stopping the run if that reports failure.
 */
#include "second-pass/driver/final_assembly.hpp"

#include "common/console.hpp"
#include "common/file_replace.hpp"
#include "second-pass/state/score_state.hpp"

namespace korb {

std::string result_name(const ScoreState& st) {
    return st.path.substr(0, st.lpath) + st.basename.substr(0, st.lbase) + ".tex";
}

void write_result(const std::string& name, const std::function<bool(std::ostream&)>& fill) {
    if (!kor::replace_file(name, fill)) kor::error_stop("Cannot write the result file " + name);
}

}  // namespace korb
