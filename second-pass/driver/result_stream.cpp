#include "second-pass/driver/result_stream.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>

#include "common/blanks.hpp"
#include "common/console.hpp"
#include "second-pass/driver/deferred_widths.hpp"
#include "second-pass/driver/final_assembly.hpp"
#include "second-pass/state/score_state.hpp"

namespace korb {

namespace {

// Lines 1 to 5 are the opening comment block, 6 and 7 the first two inputs;
// placeholders are looked for from line 8 on.
constexpr std::size_t opening_lines = 5;
constexpr std::size_t input_lines = 7;

bool is_readmod_line(const std::string& l) { return l.size() >= 8 && l.compare(1, 7, "readmod") == 0; }

bool is_hardspace_line(std::string_view l) { return l.starts_with("\\xard"); }

constexpr std::uint64_t every_byte(unsigned char c) { return 0x0101010101010101ull * c; }

// The high bit of each byte of w that may equal c: never misses one, and
// flags a byte that does not only just above one that does.
std::uint64_t bytes_maybe_equal(std::uint64_t w, unsigned char c) {
    const std::uint64_t x = w ^ every_byte(c);
    return (x - every_byte(1)) & ~x & every_byte(0x80);
}

// Whether "\as" may start at one of the 8 bytes from p (10 bytes are read).
bool may_hold_skip_name(const char* p) {
    std::uint64_t w0 = 0, w1 = 0, w2 = 0;
    std::memcpy(&w0, p, 8);
    std::memcpy(&w1, p + 1, 8);
    std::memcpy(&w2, p + 2, 8);
    return (bytes_maybe_equal(w0, '\\') & bytes_maybe_equal(w1, 'a') & bytes_maybe_equal(w2, 's')) != 0;
}

// "\ask" or "\asx" in the line. Lines are short and full of backslashes, and
// hardly one in a thousand holds a placeholder: eight starts are ruled out at
// a time (the last eight overlap the ones before), and only a line where they
// are not is looked at byte by byte.
bool holds_skip_placeholder(std::string_view l) {
    const std::size_t n = l.size();
    if (n >= 10) {
        bool maybe = may_hold_skip_name(l.data() + n - 10);
        for (std::size_t i = 0; i + 10 <= n && !maybe; i += 8) maybe = may_hold_skip_name(l.data() + i);
        if (!maybe) return false;
    }
    for (std::size_t i = 0; i + 2 < n; ++i)
        if (l[i] == '\\' && l[i + 1] == 'a' && l[i + 2] == 's') return true;
    return false;
}

std::size_t count_of(const std::string& line, const char* name) {
    std::size_t n = 0;
    for (std::size_t q = line.find(name); q != std::string::npos; q = line.find(name, q + 1)) ++n;
    return n;
}

// Appends the values a closed system sized behind the ones not yet used.
void take_values(std::vector<float>& window, std::vector<float>& values) {
    window.insert(window.end(), values.begin(), values.end());
    values.clear();
}

template <typename T>
void drop_used(std::vector<T>& v, std::size_t& next) {
    v.erase(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(next));
    next = 0;
}

void copy_lines(std::ostream& f, const std::vector<std::string>& lines, std::size_t first,
                std::size_t last) {
    for (std::size_t i = first; i < last && i < lines.size(); ++i) {
        f << kor::without_trailing_blanks(lines[i]) << '\n';
    }
}

}  // namespace

void ResultStream::spill(std::vector<std::string>& main, SpacingState& sp) {
    take_values(window_.askvals, sp.askvals);
    take_values(window_.asxvals, sp.asxvals);
    take_values(window_.hardvals, sp.hardvals);
    for (std::string& l : main) {
        if (!head_done_ && spilled_ >= input_lines && is_readmod_line(l)) {
            head_done_ = true;
            head_lines_ = spilled_ + 1;
        }
        // With none waiting before it, a line whose values are known goes at once.
        if (waiting_.empty() && resolve(l, spilled_, false)) {
            put_away(l, spilled_);
            ++settled_;
        } else {
            waiting_.push_back(std::move(l));
        }
        ++spilled_;
    }
    main.clear();
    settle(false);
}

// Fills in the placeholders of the line with main-text number index (from 0)
// with the next values, in the order the lines come. False, the line as it
// was, while a value is not known yet; at the end a missing one stops the run.
// A hard space without a width waits for the end, where it stops the run.
bool ResultStream::resolve(std::string& l, std::size_t index, bool at_end) {
    if (index < input_lines) return true;
    SpacingState& w = window_;
    if (is_hardspace_line(l)) {
        const bool known = next_hard_ < w.hardvals.size() && std::isfinite(w.hardvals[next_hard_]);
        if (!known && !at_end) return false;
        if (next_hard_ >= w.hardvals.size()) kor::plain_stop("More \\xardspace placeholders than values");
        l = resolve_hardspace(l, w.hardvals[next_hard_++]);
        return true;
    }
    if (!holds_skip_placeholder(l)) return true;   // most lines hold no skip placeholder
    const bool known = count_of(l, "\\ask") <= w.askvals.size() - next_ask_ &&
                       count_of(l, "\\asx") <= w.asxvals.size() - next_asx_;
    if (!known && !at_end) return false;
    // A placeholder that the 129-column cut drops leaves its value for the next line.
    resolve_skips(l, w, next_ask_, next_asx_);
    return true;
}

void ResultStream::put_away(std::string& l, std::size_t index) {
    if (!head_done_ || index < head_lines_) {
        head_.push_back(std::move(l));
        return;
    }
    body_.write_line(kor::without_trailing_blanks(l));
}

void ResultStream::settle(bool at_end) {
    for (; !waiting_.empty(); waiting_.pop_front(), ++settled_) {
        std::string& l = waiting_.front();
        if (!resolve(l, settled_, at_end)) break;
        put_away(l, settled_);
    }
    drop_used(window_.askvals, next_ask_);
    drop_used(window_.asxvals, next_asx_);
    drop_used(window_.hardvals, next_hard_);
}

void ResultStream::write_head(std::ostream& f, const ScoreState& st,
                              const std::vector<std::string>& literals, bool dottedshort) {
    copy_lines(f, head_, 0, opening_lines);
    if (st.type0tex) copy_lines(f, st.preamble_tex, 0, st.preamble_tex.size());
    copy_lines(f, head_, opening_lines, input_lines);
    if (dottedshort) f << "\\input musixpoi\n";
    if (st.figures) copy_lines(f, st.fixdrop_lines, 0, st.fixdrop_lines.size());
    copy_lines(f, head_, input_lines, head_.size());
    if (head_done_) copy_lines(f, literals, 0, literals.size());
}

void ResultStream::finish(const std::string& name, const ScoreState& st, SpacingState& sp,
                          std::vector<std::string>& main, const std::vector<std::string>& literals,
                          bool dottedshort) {
    spill(main, sp);
    settle(true);
    write_result(name, [&](std::ostream& f) {
        write_head(f, st, literals, dottedshort);
        return body_.copy_to(f);
    });
}

}  // namespace korb
