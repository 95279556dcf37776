// The second pass on a valid score with a damaged layout. The input is the
// text of "kortex.dat", then a line "kortex.fig" and the text of that file;
// the score is the example or seed score the layout's first line names, so
// the real layout files of those scores are the seeds. Whatever the numbers
// say, the second pass must end in a clean stop or a normal end.
#include "common/console.hpp"
#include "common/layout_file.hpp"
#include "fuzz/fuzz_dir.hpp"
#include "second-pass/driver/run_korb.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view figure_file_line = "\nkortex.fig\n";

// Copies the example and seed scores into the scratch directory, once.
void write_scores() {
    static bool written = false;
    if (written) return;
    written = true;
    for (const char* dir : {KOR_SOURCE_DIR "/examples", KOR_SOURCE_DIR "/fuzz/seeds"}) {
        for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
            if (e.path().extension() != ".kor") continue;
            std::ifstream in(e.path(), std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(in), {}};
            korfuzz::write_file(e.path().filename().string(), text);
        }
    }
}

// The result goes to ./<basename>.tex, the basename read from the layout's
// first line (perhaps cut shorter, which cannot make it leave).
bool result_stays_here(std::string_view layout) {
    const std::string_view first = layout.substr(0, layout.find('\n'));
    return korfuzz::stays_in_scratch_dir(std::string(first) + ".tex");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (!result_stays_here(input)) return -1;   // not worth keeping in the corpus
    write_scores();
    const std::size_t split = std::min(input.find(figure_file_line), input.size());
    korfuzz::write_file(kor::layout_file_name, input.substr(0, split));
    korfuzz::write_file(kor::figure_file_name,
                        input.substr(std::min(split + figure_file_line.size(), input.size())));
    std::istringstream answers(korfuzz::console_answers());
    std::ostringstream shown;
    kor::ConsoleRedirect console(answers, shown);
    korb::run_korb();
    return 0;
}
