// The first pass on arbitrary bytes: every input must end in a clean stop or
// a normal end, never a crash, a hang or a sanitizer report.
#include "common/console.hpp"
#include "first-pass/run_kora.hpp"
#include "fuzz/fuzz_dir.hpp"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    korfuzz::fresh_score("f", data, size);
    std::istringstream answers(korfuzz::console_answers());
    std::ostringstream shown;
    kor::ConsoleRedirect console(answers, shown);
    kora::run_kora(std::string("f"));
    return 0;
}
