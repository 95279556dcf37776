// Reads blank-separated numbers from a text, across line ends, the way a
// free-form reader does: "3", "3.0", "-1.5E+00" and "3," are all numbers.
#pragma once
#include <istream>
#include <string>

namespace kor {

class FreeReader {
public:
    explicit FreeReader(std::istream& in) : in_(in) {}

    bool next_real(float& value);   // false at the end or on a word that is no number
    bool next_int(int& value);      // a real read and truncated toward zero
    bool next_line(std::string& text);   // the rest of the current line, as text

private:
    bool next_word(std::string& word);
    std::istream& in_;
    std::string word_;   // the word being read, kept for its room
};

}  // namespace kor
