#include "common/free_reader.hpp"

#include <charconv>
#include <cstdlib>
#include <system_error>
#include <streambuf>

namespace kor {

namespace {

bool separates(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ','; }

}  // namespace

// Straight from the stream's buffer: a layout file of a long score has a
// million numbers. The line end after a word stays unread.
bool FreeReader::next_word(std::string& word) {
    word.clear();
    std::streambuf& buf = *in_.rdbuf();
    constexpr int eof = std::char_traits<char>::eof();
    int c = buf.sgetc();
    while (c != eof && separates(c)) c = buf.snextc();
    while (c != eof && !separates(c)) {
        word.push_back(static_cast<char>(c));
        c = buf.snextc();
    }
    if (c != eof && c != '\n') buf.sbumpc();
    return !word.empty();
}

bool FreeReader::next_real(float& value) {
    std::string& word = word_;
    if (!next_word(word)) return false;
    // from_chars rounds as strtof does; what it does not take whole ("+1",
    // a number out of range) goes to strtof.
    const char* last = word.data() + word.size();
    const auto res = std::from_chars(word.data(), last, value);
    if (res.ec == std::errc{} && res.ptr == last) return true;
    char* end = nullptr;
    value = std::strtof(word.c_str(), &end);
    return end != word.c_str() && *end == '\0';
}

bool FreeReader::next_int(int& value) {
    float real = 0;
    if (!next_real(real)) return false;
    if (!(real <= 2147483520.0f && real >= -2147483520.0f)) return false;   // nan too
    value = static_cast<int>(real);
    return true;
}

bool FreeReader::next_line(std::string& text) {
    if (in_.peek() == '\n') in_.get();
    if (!std::getline(in_, text)) return false;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return true;
}

}  // namespace kor
