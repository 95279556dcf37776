#include "second-pass/driver/result_stream.hpp"

#include <ostream>
#include <string_view>

#include "common/console.hpp"
#include "second-pass/driver/deferred_widths.hpp"
#include "second-pass/driver/final_assembly.hpp"
#include "second-pass/driver/score_state.hpp"
#include "second-pass/engrave/spacing_state.hpp"

namespace korb {

namespace {

// Lines 1 to 5 are the opening comment block, 6 and 7 the first two inputs;
// placeholders are looked for from line 8 on.
constexpr std::size_t opening_lines = 5;
constexpr std::size_t input_lines = 7;
constexpr std::size_t body_buffer = 1 << 16;   // bytes gathered before a write to the scratch file

std::string_view without_trailing_blanks(std::string_view l) {
    const std::size_t end = l.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : l.substr(0, end + 1);
}

bool is_readmod_line(const std::string& l) { return l.size() >= 8 && l.compare(1, 7, "readmod") == 0; }

std::size_t count_of(const std::string& line, const char* name) {
    std::size_t n = 0;
    for (std::size_t q = line.find(name); q != std::string::npos; q = line.find(name, q + 1)) ++n;
    return n;
}

// Whether the values to fill a line of skips are all known. A placeholder
// that the 129-column cut would drop is counted too: the line just waits.
bool skips_known(const std::string& l, const SpacingState& sp, std::size_t next_ask, std::size_t next_asx) {
    return count_of(l, "\\ask") <= sp.askvals.size() - next_ask &&
           count_of(l, "\\asx") <= sp.asxvals.size() - next_asx;
}

template <typename T>
void drop_front(std::vector<T>& v, std::size_t& next) {
    v.erase(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(next));
    next = 0;
}

void copy_lines(std::ostream& f, const std::vector<std::string>& lines, std::size_t first,
                std::size_t last) {
    for (std::size_t i = first; i < last && i < lines.size(); ++i) {
        f << without_trailing_blanks(lines[i]) << '\n';
    }
}

}  // namespace

ResultStream::~ResultStream() {
    if (body_ != nullptr) std::fclose(body_);
}

// Takes one line of the main text; false (the line untouched) when not all
// is known and all is false. With all set, a missing value stops the run.
bool ResultStream::take_line(std::string& l, SpacingState& sp, bool all) {
    const bool placeholders = taken_ >= input_lines;
    if (placeholders && l.rfind("\\xard", 0) == 0) {
        if (next_hard_ >= sp.hardvals.size()) {
            if (!all) return false;
            kor::plain_stop("More \\xardspace placeholders than values");
        }
        l = resolve_hardspace(l, sp.hardvals[next_hard_++]);
    } else if (placeholders) {
        if (!all && !skips_known(l, sp, next_ask_, next_asx_)) return false;
        resolve_skips(l, sp, next_ask_, next_asx_);
    }
    keep(without_trailing_blanks(l));
    ++taken_;
    if (placeholders && !head_done_ && is_readmod_line(l)) head_done_ = true;
    return true;
}

void ResultStream::keep(std::string_view line) {
    if (!head_done_) {
        head_.emplace_back(line);
        return;
    }
    pending_.append(line);
    pending_ += '\n';
    if (pending_.size() >= body_buffer) write_pending();
}

void ResultStream::write_pending() {
    if (pending_.empty() || body_failed_) return;
    if (body_ == nullptr) body_ = std::tmpfile();
    if (body_ == nullptr || std::fwrite(pending_.data(), 1, pending_.size(), body_) != pending_.size()) {
        body_failed_ = true;
    }
    pending_.clear();
}

void ResultStream::take_known(std::vector<std::string>& main, SpacingState& sp) {
    std::size_t n = 0;
    while (n < main.size() && take_line(main[n], sp, false)) ++n;
    main.erase(main.begin(), main.begin() + static_cast<std::ptrdiff_t>(n));
    drop_front(sp.askvals, next_ask_);
    drop_front(sp.asxvals, next_asx_);
    drop_front(sp.hardvals, next_hard_);
}

void ResultStream::write_head(std::ostream& f, const ScoreState& st,
                              const std::vector<std::string>& literals, bool dottedshort) const {
    copy_lines(f, head_, 0, opening_lines);
    if (st.type0tex) copy_lines(f, st.preamble_tex, 0, st.preamble_tex.size());
    copy_lines(f, head_, opening_lines, input_lines);
    if (dottedshort) f << "\\input musixpoi\n";
    if (st.figures) copy_lines(f, st.fixdrop_lines, 0, st.fixdrop_lines.size());
    copy_lines(f, head_, input_lines, head_.size());
    if (head_done_) copy_lines(f, literals, 0, literals.size());
}

// Copies the scratch file behind the head; false when it cannot be read back.
bool ResultStream::copy_body(std::ostream& f) {
    if (body_ == nullptr) return true;
    std::rewind(body_);
    std::string chunk(body_buffer, '\0');
    for (;;) {
        const std::size_t n = std::fread(chunk.data(), 1, chunk.size(), body_);
        f.write(chunk.data(), static_cast<std::streamsize>(n));
        if (n < chunk.size()) return std::ferror(body_) == 0;
    }
}

void ResultStream::finish(const std::string& name, const ScoreState& st, SpacingState& sp,
                          std::vector<std::string>& main, const std::vector<std::string>& literals,
                          bool dottedshort) {
    for (std::string& l : main) take_line(l, sp, true);
    main.clear();
    write_pending();
    if (body_failed_ || (body_ != nullptr && std::fflush(body_) != 0)) {
        kor::error_stop("Cannot write the result file " + name);
    }
    write_result(name, [&](std::ostream& f) {
        write_head(f, st, literals, dottedshort);
        return copy_body(f);
    });
}

}  // namespace korb
