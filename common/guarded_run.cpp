#include "common/guarded_run.hpp"

#include <exception>
#include <string>

#include "common/console.hpp"

namespace kor {

int guarded_run(const std::function<void(ProgressConsole&)>& pass) {
    ProgressConsole progress;
    try {
        pass(progress);
        return 0;
    } catch (const RunStop& stop) {
        return stop.status;
    } catch (const std::exception& e) {
        // The console is still the progress console here, so this starts a line.
        console().line(std::string("Internal error: ") + e.what());
        console().line("Stop - Program terminated.");
        return exit_plain;
    }
}

}  // namespace kor
