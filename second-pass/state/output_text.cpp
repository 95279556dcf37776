#include "second-pass/state/output_text.hpp"

namespace korb {

// outline + "%" as a new main line, copied once.
void OutputText::close_line() {
    std::string& l = mainlines.emplace_back();
    l.reserve(outline.size() + 1);
    l += outline;
    l += '%';
    outline.clear();
}

void OutputText::flushout() {
    if (!outline.empty()) close_line();
    outline.clear();
}

}  // namespace korb
