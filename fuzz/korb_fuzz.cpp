// The second pass on what the first pass accepts, with the layout file the
// first pass wrote for it, writing the MIDI file too. Inputs the first pass
// refuses are not passed on.
#include "common/console.hpp"
#include "first-pass/run_kora.hpp"
#include "fuzz/fuzz_dir.hpp"
#include "second-pass/driver/run_korb.hpp"

#include <sstream>
#include <string_view>

namespace {

// The result goes to <path>f.tex, the path coming from the score's header. Only
// paths that stay inside the scratch directory are let through: no "..", and
// no "/" at the start of a line or after a blank or control character.
bool path_stays_here(std::string_view score) {
    if (score.find("..") != std::string_view::npos) return false;
    for (std::size_t i = 0; i < score.size(); ++i) {
        if (score[i] != '/') continue;
        if (i == 0 || static_cast<unsigned char>(score[i - 1]) <= ' ') return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view score(reinterpret_cast<const char*>(data), size);
    if (!path_stays_here(score)) return -1;   // not worth keeping in the corpus
    korfuzz::fresh_score("f", data, size);
    std::istringstream answers(korfuzz::console_answers());
    std::ostringstream shown;
    kor::ConsoleRedirect console(answers, shown);
    if (kora::run_kora(std::string("f")) != 0) return 0;
    korb::KorbOptions options;
    options.midi = true;   // the MIDI writer hears every score the TeX writer engraves
    korb::run_korb(options);
    return 0;
}
