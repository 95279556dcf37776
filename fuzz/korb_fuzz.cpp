// The second pass on what the first pass accepts, with the layout file the
// first pass wrote for it. Inputs the first pass refuses are not passed on;
// the first pass writes only in the scratch directory.
#include "common/console.hpp"
#include "first-pass/run_kora.hpp"
#include "fuzz/fuzz_dir.hpp"
#include "second-pass/driver/header_reread.hpp"
#include "second-pass/driver/run_korb.hpp"
#include "second-pass/state/score_state.hpp"

#include <memory>
#include <sstream>
#include <string>

namespace {

// The result goes to <path>f.tex, the path coming from the score's header.
// The header is read here by the second pass's own reader, so the path
// checked is the one the result would be written under.
bool result_stays_here(const std::string& score) {
    auto header = std::make_unique<korb::ScoreState>();
    std::istringstream input(score);
    header->source = &input;
    try {
        korb::reread_header(*header);
    } catch (const kor::RunStop&) {
        return true;   // the second pass stops there too, before writing
    }
    return korfuzz::stays_in_scratch_dir(header->path.substr(0, header->lpath) + "f.tex");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string score(reinterpret_cast<const char*>(data), size);
    std::istringstream answers(korfuzz::console_answers());
    std::ostringstream shown;
    kor::ConsoleRedirect console(answers, shown);
    korfuzz::fresh_score("f", data, size);
    if (kora::run_kora(std::string("f")) != 0) return 0;
    if (!result_stays_here(score)) return -1;   // not worth keeping in the corpus
    korb::run_korb();
    return 0;
}
