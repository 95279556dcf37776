#include "second-pass/state/output_text.hpp"

namespace korb {

namespace {

// outline + "%" as a new main line, copied once.
void close_line(OutputText& out) {
    std::string& l = out.mainlines.emplace_back();
    l.reserve(out.outline.size() + 1);
    l += out.outline;
    l += '%';
    out.outline.clear();
}

}  // namespace

void OutputText::appendout(std::string_view text) {
    if (outlen() + static_cast<int>(text.size()) > 72) close_line(*this);
    outline += text;
}

void OutputText::flushout() {
    if (!outline.empty()) close_line(*this);
    outline.clear();
}

}  // namespace korb
