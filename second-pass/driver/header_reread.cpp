#include "second-pass/driver/header_reread.hpp"

#include <cstdlib>

#include "common/console.hpp"
#include "common/numbers.hpp"
#include "second-pass/state/score_state.hpp"

namespace korb {

namespace {

// The next line of the input, without its line end; false at the end. A file
// that cannot be read on stops the run.
bool next_source_line(ScoreState& st, std::string& line) {
    if (st.source == nullptr || !std::getline(*st.source, line)) {
        check_input_read(st);
        return false;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// Walks the header lines: comment lines are skipped, numbers may stand
// anywhere, several to a line or one per line.
class HeaderCursor {
public:
    explicit HeaderCursor(ScoreState& st) : st_(st) {}

    // The next line that does not begin with "%".
    std::string next_line() {
        std::string l;
        while (next_source_line(st_, l)) {
            if (l.empty() || l[0] != '%') return l;
        }
        kor::error_stop("The input file ended inside the header");
    }

    // Starts the numbers at column 1 of a line already read.
    void start_numbers_at(const std::string& l) { line_ = l; pos_ = 0; have_ = true; }

    float next_number() {
        for (;;) {
            if (!have_) start_numbers_at(next_line());
            while (pos_ < line_.size() && line_[pos_] == ' ') ++pos_;
            if (pos_ < line_.size()) break;
            have_ = false;
        }
        const std::size_t first = pos_;
        while (pos_ < line_.size() && is_number_char(line_[pos_])) ++pos_;
        if (pos_ == first) {
            kor::error_stop(std::string("Found \"") + line_[first] + "\" instead of number");
        }
        const std::string text = line_.substr(first, pos_ - first);
        const float value = std::strtof(text.c_str(), nullptr);
        if (!kor::fits_count(value)) kor::error_stop(std::string(kor::header_number_too_big) + text);
        return value;
    }

    int next_int() { return kor::intof(next_number()); }

private:
    static bool is_number_char(char c) {
        // There is no plus sign or exponent: "+2" stops the run at the plus.
        return (c >= '0' && c <= '9') || c == '.' || c == '-';
    }
    ScoreState& st_;
    std::string line_;
    std::size_t pos_ = 0;
    bool have_ = false;
};

// Copies the type 0 TeX block that follows an opening "---" line.
void read_type0_block(ScoreState& st) {
    st.type0tex = true;
    std::string l;
    for (;;) {
        if (!next_source_line(st, l)) {
            kor::error_stop("You did not terminate type 0 TeX input with \"---\"");
        }
        if (l.rfind("---", 0) == 0) break;
        st.preamble_tex.push_back(l.substr(0, 128));
    }
}

void read_staff_counts(HeaderCursor& cur, ScoreState& st) {
    const int n = cur.next_int();
    const bool explicit_counts = n <= 0;
    // Zero or a negative number announces a list of counts: -1 means 2 instruments, with two
    // counts to read. A positive number gives the first instrument the extra staves: 3 staves and
    // 2 instruments make 2 and 1.
    st.noinst = explicit_counts ? 1 - n : n;
    if (st.noinst < 1 || st.noinst > 9) {
        kor::error_stop("Number of instruments must be 1 to 9");
    }
    for (int i = 1; i <= st.noinst; ++i) {
        st.nstaves[i] = explicit_counts ? cur.next_int() : (i == 1 ? st.nv - st.noinst + 1 : 1);
    }
}

void read_numbers(HeaderCursor& cur, ScoreState& st) {
    // nv has to come first, because the staff counts are worked out from it.
    st.nv = cur.next_int();
    if (st.nv < 1 || st.nv > 7) kor::error_stop("Number of staves must be 1 to 7");
    read_staff_counts(cur, st);
    st.meternum = cur.next_int();
    st.meterden = cur.next_int();
    st.meternump = cur.next_int();
    st.meterdenp = cur.next_int();
    st.mtrnum0 = cur.next_number();
    st.keysig = kor::nearest(cur.next_number());
    st.npages = cur.next_int();
    st.nsyst = cur.next_int();
    st.musicpts = cur.next_int();
    st.indentfrac = cur.next_number();
}

// Clef letters in staff order and the separator after each staff.
void read_clefs(HeaderCursor& cur, ScoreState& st) {
    std::string l = cur.next_line();
    // Padding lets a short line be indexed for every staff; missing clefs become blanks.
    l.resize(128, ' ');
    for (int iv = 1; iv <= st.nv; ++iv) st.cleflet[iv] = l[iv - 1];
    int iv = 0;
    for (int i = 1; i <= st.noinst; ++i) {
        for (int k = 1; k <= st.nstaves[i]; ++k) {
            if (++iv > st.nv) return;
            // Staves of one instrument are parted by '|' and instruments by '&': counts 2 and 1
            // give '|', '&', '&'.
            st.staffsep[iv] = k == st.nstaves[i] ? '&' : '|';
        }
    }
    // Covers staves left over when the counts add up to less than nv.
    for (++iv; iv <= st.nv; ++iv) st.staffsep[iv] = '&';
}

}  // namespace

std::string input_name(const ScoreState& st) { return st.basename.substr(0, st.lbase) + ".kor"; }

void check_input_read(const ScoreState& st) {
    if (st.source != nullptr && st.source->bad()) kor::error_stop("Cannot read the file " + input_name(st));
}

void reread_header(ScoreState& st) {
    HeaderCursor cur(st);
    const std::string first = cur.next_line();
    if (first.rfind("---", 0) == 0) {
        read_type0_block(st);
    } else {
        cur.start_numbers_at(first);
    }
    read_numbers(cur, st);
    st.instnames.assign(st.noinst + 1, std::string());
    for (int i = 1; i <= st.noinst; ++i) st.instnames[i] = cur.next_line().substr(0, 79);
    read_clefs(cur, st);
    // The path is the whole text before the first blank, however long.
    const std::string p = cur.next_line();
    st.path = p.substr(0, p.find(' '));
    st.lpath = static_cast<int>(st.path.size());
}

}  // namespace korb
