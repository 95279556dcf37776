#include "second-pass/midi/gm_program.hpp"

#include <cctype>
#include <string>

namespace korb::midi {

namespace {

struct NamedProgram {
    const char* word;    // lower case, matched at the start of a word of the name
    int program;
};

// Instruments before voices, so that "bass clarinet" and "bassoon" are not a bass
// voice, and the English horn before the horn.
constexpr NamedProgram programs[] = {
    {"piano", 0},      {"pianoforte", 0},   {"harpsichord", 6}, {"cembalo", 6},
    {"organ", 19},     {"violin", 40},      {"viola", 41},      {"violoncello", 42},
    {"cello", 42},     {"double bass", 43}, {"contrabass", 43}, {"flute", 73},
    {"oboe", 68},      {"english horn", 69}, {"cor anglais", 69}, {"clarinet", 71},
    {"bassoon", 70},   {"horn", 60},
    {"trumpet", 56},   {"trombone", 57},    {"guitar", 24},     {"soprano", 52},
    {"alto", 52},      {"tenor", 52},       {"bass", 52},       {"voice", 52},
    {"choir", 52},
};

std::string lower(std::string_view name) {
    std::string s(name);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// The end of a plural after the word at text[end]: "s" or "es", else none.
std::size_t plural_end(const std::string& text, std::size_t end) {
    if (end < text.size() && text[end] == 's') return end + 1;                                   // "Violins"
    if (end + 1 < text.size() && text[end] == 'e' && text[end + 1] == 's') return end + 2;   // "Basses"
    return end;
}

// The word stands in text as a whole word, or its plural (not "bass" inside "bassoon").
bool has_word(const std::string& text, const std::string& word) {
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool starts = at == 0 || !letter(text[at - 1]);
        const std::size_t end = plural_end(text, at + word.size());
        if (starts && (end == text.size() || !letter(text[end]))) return true;
    }
    return false;
}

}  // namespace

int program_of_name(std::string_view name) {
    const std::string text = lower(name);
    for (const NamedProgram& p : programs)
        if (has_word(text, p.word)) return p.program;
    return 0;
}

}  // namespace korb::midi
