#include "common/free_reader.hpp"

#include <cstdlib>

namespace kor {

bool FreeReader::next_word(std::string& word) {
    word.clear();
    int c;
    while ((c = in_.get()) != EOF && (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ','))
        ;
    while (c != EOF && c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != ',') {
        word.push_back(static_cast<char>(c));
        c = in_.get();
    }
    if (c == '\n') in_.unget();
    return !word.empty();
}

bool FreeReader::next_real(float& value) {
    std::string word;
    if (!next_word(word)) return false;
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
