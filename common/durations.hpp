// Duration units: a 64th note is 1, a breve 128. The note-length code is the
// digit after a pitch letter.
#pragma once

namespace kor {

constexpr int dur64 = 1, dur32 = 2, dur16 = 4, dur8 = 8, dur4 = 16, dur2 = 32,
              dur1 = 64, durbreve = 128;

// Units of a note-length code "6","3","1","8","4","2","0","9"; 0 for any other character.
constexpr int units_of_code(char code) {
    switch (code) {
        case '6': return dur64;
        case '3': return dur32;
        case '1': return dur16;
        case '8': return dur8;
        case '4': return dur4;
        case '2': return dur2;
        case '0': return dur1;
        case '9': return durbreve;
        default: return 0;
    }
}

// The code of a plain (undotted) value in units; ' ' when there is none.
constexpr char code_of_units(int units) {
    switch (units) {
        case dur64: return '6';
        case dur32: return '3';
        case dur16: return '1';
        case dur8: return '8';
        case dur4: return '4';
        case dur2: return '2';
        case dur1: return '0';
        case durbreve: return '9';
        default: return ' ';
    }
}

constexpr int dotted(int units) { return units * 3 / 2; }
constexpr int double_dotted(int units) { return units * 7 / 4; }

// The largest power of two not above units (1 for anything below 2).
constexpr int largest_power_of_two(int units) {
    int p = 1;
    while (p * 2 <= units) p *= 2;
    return p;
}

}  // namespace kor
