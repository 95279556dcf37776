#include "second-pass/state/output_text.hpp"

namespace korb {

void OutputText::appendout(std::string_view text) {
    if (outlen() + static_cast<int>(text.size()) > 72) {
        line(outline + "%");
        outline.clear();
    }
    outline += text;
}

void OutputText::flushout() {
    if (!outline.empty()) line(outline + "%");
    outline.clear();
}

}  // namespace korb
