#include "common/free_reader.hpp"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>

namespace kor {

namespace {

bool separates(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ','; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads digits into `value` while it stays below `limit`; false when it would not.
bool read_digits(const char*& p, const char* last, std::uint32_t limit, std::uint32_t& value, int& count) {
    for (; p != last && is_digit(*p); ++p, ++count) {
        value = value * 10 + static_cast<std::uint32_t>(*p - '0');
        if (value >= limit) return false;
    }
    return true;
}

// The numbers kora writes ("12", "1.6340426", "-4.428E+01") hold at most
// seven or eight digits: their digits and their power of ten are both exact
// in single precision, so one multiplication or division rounds them exactly
// as from_chars does. False for every other word, which then goes the long way.
bool short_decimal(std::string_view word, float& value) {
    constexpr std::uint32_t exact_digits = 1u << 24;   // every integer below is a float
    static constexpr float powers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    // A product with the reciprocal in double precision rounds to the same
    // float as the quotient for every digit count and scale taken here (all
    // 2^24 x 10 of them were tried), and costs far less than a division.
    static constexpr double inverse_powers[] = {1e0,  1e-1, 1e-2, 1e-3, 1e-4, 1e-5,
                                                1e-6, 1e-7, 1e-8, 1e-9, 1e-10};
    const char* p = word.data();
    const char* last = p + word.size();
    const bool negative = p != last && *p == '-';
    if (negative) ++p;
    std::uint32_t digits = 0;
    int whole = 0, fraction = 0;
    if (!read_digits(p, last, exact_digits, digits, whole)) return false;
    if (p != last && *p == '.' && !read_digits(++p, last, exact_digits, digits, fraction)) return false;
    if (whole + fraction == 0) return false;
    int exponent = 0;
    if (p != last && (*p == 'E' || *p == 'e')) {
        const bool down = ++p != last && *p == '-';
        if (p != last && (*p == '-' || *p == '+')) ++p;
        std::uint32_t e = 0;
        int count = 0;
        if (!read_digits(p, last, 100, e, count) || count == 0) return false;
        exponent = down ? -static_cast<int>(e) : static_cast<int>(e);
    }
    if (p != last) return false;
    const int scale = exponent - fraction;
    if (scale < -10 || scale > 10) return false;
    value = scale < 0 ? static_cast<float>(static_cast<double>(digits) * inverse_powers[-scale])
                      : static_cast<float>(digits) * powers[scale];
    if (negative) value = -value;
    return true;
}

}  // namespace

bool FreeReader::refill() {
    constexpr std::size_t piece = 1 << 16;
    if (buf_.size() < piece) buf_.resize(piece);
    const std::streamsize got = in_.rdbuf()->sgetn(buf_.data(), static_cast<std::streamsize>(piece));
    pos_ = 0;
    end_ = got > 0 ? static_cast<std::size_t>(got) : 0;
    return end_ > 0;
}

// A layout file of a long score has a million numbers: they are taken
// straight from the piece. The line end after a word stays unread.
bool FreeReader::next_word(std::string_view& word) {
    int c = peek();
    while (c >= 0 && separates(c)) {
        ++pos_;
        c = peek();
    }
    if (c < 0) return false;
    word_.clear();
    std::size_t from = pos_;
    for (;;) {
        while (pos_ < end_ && !separates(buf_[pos_])) ++pos_;
        if (pos_ < end_) break;
        word_.append(buf_.data() + from, end_ - from);   // the word goes on in the next piece
        if (!refill()) break;
        from = 0;
    }
    if (word_.empty()) {
        word = std::string_view(buf_.data() + from, pos_ - from);
    } else {
        if (pos_ < end_) word_.append(buf_.data() + from, pos_ - from);
        word = word_;
    }
    c = peek();
    if (c >= 0 && c != '\n') ++pos_;
    return true;
}

// The common case, a number kora writes that lies whole in the piece, read
// straight from it; false, nothing taken, for anything else.
bool FreeReader::quick_real(float& value) {
    const char* const first = buf_.data();
    const char* p = first + pos_;
    const char* const end = first + end_;
    while (p != end && separates(*p)) ++p;
    const char* const word = p;
    while (p != end && !separates(*p)) ++p;
    if (p == end || !short_decimal(std::string_view(word, static_cast<std::size_t>(p - word)), value))
        return false;
    pos_ = static_cast<std::size_t>(p - first) + (*p != '\n' ? 1 : 0);
    return true;
}

bool FreeReader::next_real(float& value) {
    if (quick_real(value)) return true;
    std::string_view word;
    if (!next_word(word)) return false;
    if (short_decimal(word, value)) return true;
    // from_chars rounds as strtof does; what it does not take whole ("+1",
    // a number out of range) goes to strtof.
    const char* last = word.data() + word.size();
    const auto res = std::from_chars(word.data(), last, value);
    if (res.ec == std::errc{} && res.ptr == last) return true;
    if (word.data() != word_.data()) word_.assign(word);
    char* end = nullptr;
    value = std::strtof(word_.c_str(), &end);
    return end != word_.c_str() && *end == '\0';
}

bool FreeReader::next_int(int& value) {
    float real = 0;
    if (!next_real(real)) return false;
    if (!(real <= 2147483520.0f && real >= -2147483520.0f)) return false;   // nan too
    value = static_cast<int>(real);
    return true;
}

bool FreeReader::whole_line(std::string& text) {
    text.clear();
    if (peek() < 0) return false;
    for (;;) {
        const char* at = buf_.data() + pos_;
        const auto* nl = static_cast<const char*>(std::memchr(at, '\n', end_ - pos_));
        if (nl != nullptr) {
            text.append(at, nl);
            pos_ += static_cast<std::size_t>(nl - at) + 1;
            return true;
        }
        text.append(at, end_ - pos_);
        pos_ = end_;
        if (!refill()) return true;
    }
}

bool FreeReader::at_end() {
    for (int c = peek(); c >= 0; c = peek()) {
        if (c != ' ' && (c < '\t' || c > '\r')) return false;   // the blanks std::ws skips
        ++pos_;
    }
    return true;
}

}  // namespace kor
