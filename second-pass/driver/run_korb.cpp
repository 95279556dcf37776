#include "second-pass/driver/run_korb.hpp"

#include "common/console.hpp"

namespace korb {

int run_korb() {
    try {
        kor::console().line("korb: second pass not built yet");
        return 0;
    } catch (const kor::RunStop& stop) {
        return stop.status;
    }
}

}  // namespace korb
