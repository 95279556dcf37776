#include "first-pass/run_kora.hpp"

#include "common/console.hpp"

namespace kora {

int run_kora() {
    try {
        kor::console().line("kora: first pass not built yet");
        return 0;
    } catch (const kor::RunStop& stop) {
        return stop.status;
    }
}

}  // namespace kora
