// The score header: staves, instruments, meter, pickup, key, pages, systems,
// music size, indentation, instrument names, clefs and path; and the lengths
// of beat, bar and pickup bar that the meter gives.
#pragma once

#include <string>
#include <vector>

namespace kora {

struct SourceState;

struct HeaderValues {
    int nv = 1;              // staves; every block has one line per staff
    int noinst = 1;          // instruments
    std::vector<int> nsperi; // nsperi[i]: staves of instrument i (1 .. noinst)
    int meternum = 0;        // counting meter; 0 after start-up = no meter change pending
    int meterden = 4;        // counting denominator, a note-length code
    int meternump = 0;       // printed meter
    int meterdenp = 0;
    float mtrnum0 = 0;       // pickup in beats of the counting meter; 0 = none
    int keysig = 0;          // sharps, negative for flats
    int npages = 0;          // 0: let the program choose from nsyst = bars per system
    int nsyst = 0;
    int musicpts = 20;       // music size
    float indentfrac = 0;    // indentation of the first system, fraction of the line width
    std::string clefs;       // the clef letters of the staves, in staff order
    bool treble_first = false;   // the first clef letter is "t"

    // From the meter, in duration units (set by meter_lengths).
    int beatlen = 16;        // one beat of the counting meter
    int multiplier = 1;      // 2 when meterden is 2 (the beat is then a quarter)
    int lenbar = 64;         // one whole bar
    int pickuplen = 0;       // the pickup bar; 0 = no pickup
    int key_at_start = 0;    // keysig as read, the key in force when the music starts
};

// Reads and checks the header from the top of the input (the reader's line
// count starts at 1); leaves the column at 128, so the music begins on the next
// line. Errors stop the run ("Return code 1").
void read_header(SourceState& src, HeaderValues& hdr);

// beatlen, multiplier, lenbar and pickuplen from the counting meter and
// mtrnum0; then meternum is set to 0. Stops on a meter that has no length.
void meter_lengths(HeaderValues& hdr);

}  // namespace kora
