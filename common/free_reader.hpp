// Reads blank-separated numbers from a text, across line ends, the way a
// free-form reader does: "3", "3.0", "-1.5E+00" and "3," are all numbers.
// The reader takes the stream's characters a large piece at a time, so it
// alone reads the stream once it has begun.
#pragma once
#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace kor {

class FreeReader {
public:
    explicit FreeReader(std::istream& in) : in_(in) {}

    bool next_real(float& value);   // false at the end or on a word that is no number
    bool next_int(int& value);      // a real read and truncated toward zero
    // The rest of the current line up to its end, which is taken too; false
    // at the end of the text (as std::getline).
    bool whole_line(std::string& text);
    // True when nothing but blanks is left (as `>> std::ws`, then the end).
    bool at_end();

private:
    // The next word, in the piece when it lies there whole, else in word_.
    bool next_word(std::string_view& word);
    bool quick_real(float& value);
    bool refill();   // false at the end of the stream
    int peek() { return pos_ < end_ || refill() ? static_cast<unsigned char>(buf_[pos_]) : -1; }

    std::istream& in_;
    std::string word_;         // a word that crossed the end of a piece
    std::vector<char> buf_;    // the piece of the text being read
    std::size_t pos_ = 0, end_ = 0;
};

}  // namespace kor
