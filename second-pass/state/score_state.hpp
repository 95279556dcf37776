// Header values, layout-file values and the per-system and per-page state of the second pass.
// Filled by the driver; the block-level commands of the note reader set the pending values.
#pragma once

#include <array>
#include <istream>
#include <string>
#include <vector>

#include "common/bits.hpp"
#include "common/layout_file.hpp"
#include "common/progress_console.hpp"
#include "second-pass/state/layout_source.hpp"

namespace korb {

// A movement break waiting for the next system start (the "L...M" symbol).
struct MovementBreak {
    bool pending = false;
    int line = 0;              // system (line) number it was given for
    int vspace = 0;            // the "+" option; written as the movement number
    float indent = -1.0f;      // the "i" option; -1.0 = none
    bool restart = false;      // the "c" flag: restart the bar numbers
    bool names = false;        // the "r+" / "r-" flag: print instrument names
};

// The title block given with "T" symbols, used up by the first title line written.
struct TitleBlock {
    bool present = false;      // a title block was read
    bool position_given = false;
    int position = 0;          // the title offset given with the block
    std::string instrument;    // 60 characters each, blank-padded or shorter
    std::string title;
    std::string composer;
};

// Bit k of ScoreState::macromask and defmacros: note-group macro k.
constexpr kor::Bit uses_group_macro(int k) { return kor::Bit{k}; }

struct ScoreState {
    // --- From the top of "kortex.dat"
    LayoutSource layout;       // the file, read in step with the music
    std::string basename;      // 24 characters at most
    std::string named_score;   // the basename named on korb's command line, "" for none
    int lbase = 0;             // length of the basename
    float afterruleskip = 1.0f;   // a: the bar-line factor, also `barstartgap`
    float extrapts = 0.0f;     // s1 = musicpts x 0.3
    float s2 = 0.0f;           // s2 = musicpts x 0.38
    float headwidth = 0.0f;    // s3 = musicpts x 0.3: width of a notehead in points
    float tspace1 = 0.4f, tspace2 = 0.4f, tspace3 = 0.2f;  // t1 t2 t3: after instrument, title, composer
    float tnormal = 0.5f;      // t4: title-spacing normaliser
    float tbase = 0.25f;       // t5: title-spacing base (page-end skip)
    int titlepos1 = 16;        // the first of the two integers 16
    int titlepos = 16;         // default position of the title text (the second 16)
    int curkey = 0;            // current key signature (after a transposition it differs from keysig)
    float hsize = 524.0f;      // line width, points
    float vsize = 740.0f;      // page height, points
    // pages[1..npages] (entry 0 unused): systems, vertical fill, interstaff
    // (an interstaff > 20.0 means the page is filled with \vfill)
    std::vector<kor::PageRecord> pages;
    float staffheightfac = 0.0f;     // 2.98156 / hsize

    // --- From the header of the input file (re-read)
    int nv = 1;                // staves
    int noinst = 1;            // instruments
    std::array<int, 10> nstaves{};       // staves per instrument, 1..noinst
    std::vector<std::string> instnames;  // [1..noinst], 79 characters each
    std::array<char, 8> cleflet{};       // clef letter per staff, 1..nv
    std::array<char, 8> staffsep{};      // '&' last staff of its instrument, else '|'
    int meternum = 0;          // after start-up: non-zero = a pending meter change
    int meterden = 0;
    int meternump = 0;         // printed meter numerator and denominator
    int meterdenp = 0;
    float mtrnum0 = 0.0f;      // the pickup, in beats
    int keysig = 0;
    int npages = 0;
    int nsyst = 0;
    int musicpts = 20;
    float indentfrac = 0.0f;
    std::string path;          // the path line up to its first blank
    int lpath = 0;             // its length (up to the first blank)
    bool type0tex = false;     // the header began with a "---" block
    // The input file, read a line at a time; the header re-read leaves it on the
    // first line of the music, where the note reader goes on.
    std::istream* source = nullptr;
    std::vector<std::string> preamble_tex;   // the type 0 TeX lines, in order
    // Where the preamble's key line and meter line stand in the main text, so that
    // a key or meter change at the piece's first bar can take their place.
    int preamblekey = -1;
    int preamblemeter = -1;
    bool preamblehasmeter = false;   // the header's printed meter gave a line

    // --- Timing of the bars
    int beatlen = 16;          // one beat in duration units
    int fullbarlen = 64;       // a full bar in duration units
    int pickuplen = 0;         // 0 = no pickup
    int lenbar = 64;           // the bar being engraved
    int ibarcnt = 0;           // bars processed so far, the pickup bar included
    int baroffset = 0;         // printed bar number = ibarcnt - baroffset
    bool firstblock = true;
    bool eoi = false;          // the input has ended
    int progresscol = 81;      // column of the console progress line
    kor::ProgressConsole* progress = nullptr;   // the open progress line; the console itself if none
    float mbrestwidth = 0.0f;  // extra width of a multibar rest at a system start (bar engraving reads)
    int ibar = 0;              // the bar being started, within the block

    // --- Systems and pages
    int isys = 0;              // systems started so far
    int ipage = 1;             // current page
    int isyspage = 0;          // systems placed on the current page
    int nextsysbar = 1;        // ibarcnt at which the next system starts
    bool newpage = false;      // the system being started opens a new page
    float ptsperunit = 0.0f;   // points per natural unit of the current system
    int sysbars = 0;
    float sysskips = 0.0f;     // natural width of the system's notes
    float sysstart = 0.0f;     // start material per point of musicpts
    float spacexp = 0.0f;      // the system's note-spacing law
    float spacefac = 0.0f;
    float sysindent = 0.0f;
    float curindent = 0.0f;    // indentation fraction in force (indentfrac for system 1)
    int macromask = 0;         // note-group macros the system uses (uses_group_macro)
    int defmacros = 0;         // macros currently defined with the uniform law
    bool pagefill = false;     // the page is filled with \vfill
    float interstaff = 10.0f;
    float interstaffreq = -1.0f;   // pending "i" factor of the "A" symbol; -1.0 = none
    float interstaffref = 1.0f;    // the "I" option of the "A" symbol
    float slopefac = 0.0f;     // beam slope factor of the system

    // --- System accumulators (reset at each system end)
    float sysfixed = 0.0f;     // fixed widths added in the system, points
    float sysnatural = 0.0f;   // natural widths of the system's extra spaces

    // --- Figured bass
    bool figures = false;      // "kortex.fig" holds 1
    std::vector<int> figdrop;  // drop of system s in entry s + 1 (default 4)
    std::vector<std::string> fixdrop_lines;   // the text of \fixdrop

    // --- Bar-number raise
    int raisebase = 3;         // 4 with three sharps and a treble last staff
    int raiseextra = 0;
    bool raiseset = false;

    // --- Bar lines, repeats, voltas, key and meter of the bar being started
    char endbarcode = 'E';     // end letter in force for this block: E none, D r d b
    char nextendbarcode = 'E'; // end letter found by the reader for the next block
    bool voltaopen = false;
    std::string voltadeferred;  // a volta start held back until its new page has begun
    int ivolta = 0;            // voltas of the block started so far
    int barflags = 0;          // nflag2 of voice 1's first note, end letter merged (namespace nflag2)
    bool keychange = false;    // nflag1::key_change of voice 1's first note
    bool leftdeferred = false; // a left repeat on a system start, written after the break
    // The voices the previous bar left on each staff: its second voice, 0 = none.
    std::array<int, 8> prevsecond{};

    // --- Pending values set by the block-level commands of the note reader
    MovementBreak movement;
    TitleBlock titles;
};

}  // namespace korb
