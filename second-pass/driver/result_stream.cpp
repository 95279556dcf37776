#include "second-pass/driver/result_stream.hpp"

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
constexpr std::size_t chunk = 1 << 16;   // bytes moved to or from a scratch file at a time

bool is_readmod_line(const std::string& l) { return l.size() >= 8 && l.compare(1, 7, "readmod") == 0; }

bool is_hardspace_line(std::string_view l) { return l.starts_with("\\xard"); }

// "\ask" or "\asx" in the line. Lines are short and full of backslashes: one
// pass beats a search that starts afresh at every backslash.
bool holds_skip_placeholder(std::string_view l) {
    for (std::size_t i = 0; i + 2 < l.size(); ++i)
        if (l[i] == '\\' && l[i + 1] == 'a' && l[i + 2] == 's') return true;
    return false;
}

// A line that resolve may change.
bool holds_placeholder(std::string_view l) { return is_hardspace_line(l) || holds_skip_placeholder(l); }

std::size_t count_of(const std::string& line, const char* name) {
    std::size_t n = 0;
    for (std::size_t q = line.find(name); q != std::string::npos; q = line.find(name, q + 1)) ++n;
    return n;
}

void spill_values(ScratchFile& file, std::vector<float>& values) {
    if (!values.empty()) file.write(values.data(), values.size() * sizeof(float));
    values.clear();
}

// Reads values back until `values` holds `wanted` beyond the ones used; fewer
// when the file ends first.
void top_up(ScratchFile& file, std::vector<float>& values, std::size_t next, std::size_t wanted) {
    float v = 0.0f;
    while (values.size() - next < wanted && file.read(&v, sizeof v)) values.push_back(v);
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

ScratchFile::~ScratchFile() {
    if (file_ != nullptr) std::fclose(file_);
}

void ScratchFile::write(const void* data, std::size_t n) {
    buffer_.append(static_cast<const char*>(data), n);
    if (buffer_.size() >= chunk) flush();
}

void ScratchFile::flush() {
    if (failed_) buffer_.clear();   // the run stops at the end: keep memory small till then
    if (buffer_.empty() || failed_) return;
    if (file_ == nullptr) file_ = std::tmpfile();
    if (file_ == nullptr || std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
        failed_ = true;
    }
    buffer_.clear();
}

void ScratchFile::rewind() {
    flush();
    if (file_ != nullptr && std::fseek(file_, 0, SEEK_SET) != 0) failed_ = true;
    readpos_ = 0;
}

bool ScratchFile::read(void* data, std::size_t n) {
    std::string_view bytes;
    if (!take(n, bytes)) return false;
    std::memcpy(data, bytes.data(), n);
    return true;
}

bool ScratchFile::take(std::size_t n, std::string_view& bytes) {
    while (buffer_.size() - readpos_ < n) {
        if (file_ == nullptr || failed_) return false;
        buffer_.erase(0, readpos_);
        readpos_ = 0;
        const std::size_t had = buffer_.size();
        buffer_.resize(had + chunk);
        const std::size_t got = std::fread(buffer_.data() + had, 1, chunk, file_);
        buffer_.resize(had + got);
        if (got == 0) {
            if (std::ferror(file_)) failed_ = true;
            return false;
        }
    }
    bytes = std::string_view(buffer_.data() + readpos_, n);
    readpos_ += n;
    return true;
}

void ResultStream::spill(std::vector<std::string>& main, SpacingState& sp) {
    for (const std::string& l : main) {
        if (!head_done_) {
            head_.push_back(l);
            head_done_ = spilled_ >= input_lines && is_readmod_line(l);
        } else {
            const auto n = static_cast<std::uint32_t>(l.size());
            body_.write(&n, sizeof n);
            body_.write(l.data(), l.size());
        }
        ++spilled_;
    }
    main.clear();
    spill_values(asks_, sp.askvals);
    spill_values(asxs_, sp.asxvals);
    spill_values(hards_, sp.hardvals);
}

// Fills in the placeholders of the line with main-text number index (from 0)
// with the next values, in the order the lines come; a missing one stops the run.
void ResultStream::resolve(std::string& l, std::size_t index) {
    if (index < input_lines) return;
    SpacingState& w = window_;
    if (is_hardspace_line(l)) {
        top_up(hards_, w.hardvals, next_hard_, 1);
        if (next_hard_ >= w.hardvals.size()) kor::plain_stop("More \\xardspace placeholders than values");
        l = resolve_hardspace(l, w.hardvals[next_hard_++]);
        drop_used(w.hardvals, next_hard_);
        return;
    }
    if (!holds_skip_placeholder(l)) return;   // most lines hold no skip placeholder
    // A placeholder that the 129-column cut drops is read ahead too; it stays for the next line.
    top_up(asks_, w.askvals, next_ask_, count_of(l, "\\ask"));
    top_up(asxs_, w.asxvals, next_asx_, count_of(l, "\\asx"));
    resolve_skips(l, w, next_ask_, next_asx_);
    drop_used(w.askvals, next_ask_);
    drop_used(w.asxvals, next_asx_);
}

void ResultStream::write_head(std::ostream& f, const ScoreState& st,
                              const std::vector<std::string>& literals, bool dottedshort) {
    for (std::size_t i = 0; i < head_.size(); ++i) resolve(head_[i], i);
    copy_lines(f, head_, 0, opening_lines);
    if (st.type0tex) copy_lines(f, st.preamble_tex, 0, st.preamble_tex.size());
    copy_lines(f, head_, opening_lines, input_lines);
    if (dottedshort) f << "\\input musixpoi\n";
    if (st.figures) copy_lines(f, st.fixdrop_lines, 0, st.fixdrop_lines.size());
    copy_lines(f, head_, input_lines, head_.size());
    if (head_done_) copy_lines(f, literals, 0, literals.size());
}

// Copies the body's lines behind the head, filled in; false when the scratch
// file cannot be read back whole.
bool ResultStream::write_body(std::ostream& f) {
    body_.rewind();
    std::string out, l;
    std::uint32_t n = 0;
    std::size_t index = head_.size();
    for (; body_.read(&n, sizeof n); ++index) {
        std::string_view text;
        if (!body_.take(n, text)) return false;
        if (index >= input_lines && holds_placeholder(text)) {   // only these are copied
            l.assign(text);
            resolve(l, index);
            text = l;
        }
        out.append(kor::without_trailing_blanks(text));
        out += '\n';
        if (out.size() >= chunk) {
            f.write(out.data(), static_cast<std::streamsize>(out.size()));
            out.clear();
        }
    }
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    return index == spilled_ && !body_.failed();   // every line taken came back
}

void ResultStream::finish(const std::string& name, const ScoreState& st, SpacingState& sp,
                          std::vector<std::string>& main, const std::vector<std::string>& literals,
                          bool dottedshort) {
    spill(main, sp);
    asks_.rewind();
    asxs_.rewind();
    hards_.rewind();
    write_result(name, [&](std::ostream& f) {
        write_head(f, st, literals, dottedshort);
        return write_body(f) && !asks_.failed() && !asxs_.failed() && !hards_.failed();
    });
}

}  // namespace korb
