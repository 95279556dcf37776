// The note records of one input block: seven words per note per voice, and the side lists.
// The block reader fills them; the bar engraving, beams, slurs and grace notes read them.
// Every table is indexed from 1 as the musician counts (voice 1, note 1, bar 1).
#pragma once

#include <array>
#include <iosfwd>
#include <string>
#include <vector>

namespace korb {

// Capacities: a block that needs more stops the run with a clear message.
constexpr int maxvoices = 7;        // voices in all (staff voices and second voices)
constexpr int maxstaves = 7;
constexpr int maxnotes = 200;       // notes and rests per voice per block
constexpr int maxchords = 93;       // chord notes per block
constexpr int maxtrills = 18;
constexpr int maxornshifts = 63;
constexpr int maxdyns = 99;
constexpr int maxgraces = 37;       // grace groups per block
constexpr int maxgracenotes = 74;
constexpr int maxfbeams = 200;      // forced beams per voice per block
constexpr int maxdotshifts = 20;    // shifted dots per voice per block
constexpr int maxbars = 16;         // bars per block
constexpr int maxvoltas = 6;
constexpr int maxclefchanges = 200; // clef changes per staff per block
constexpr int maxlits = 36;         // literal TeX strings per block
constexpr int maxfigs = 74;
constexpr int maxuspaces = 25;      // top-level user spaces, and as many inside xtuplets
constexpr int maxushifts = 20;      // user shifts per voice per block
constexpr int maxmacros = 20;       // macro numbers 1..20

template <int N>
using Row = std::array<int, N + 1>;                           // entries 1..N
// (ivx, n): notes 1..200, and entry 201 for marks made "on the note that follows" the last
using NoteTable = std::array<Row<maxnotes + 1>, maxvoices + 1>;

// Marks made "on the note that follows" after voice 1's last note of a block belong to
// the next block's first note: the key change (nflag1 bit 28), the left repeat and the
// volta start and end (nflag2 bits 5, 7, 9, 10); literal TeX strings likewise, in every
// staff's first voice. The end-of-block bar lines of "R" take their own way
// (score.nextendbarcode), and a clef change may not end a block.
inline constexpr int carried_flag1_marks = 1 << 28;
inline constexpr int carried_flag2_marks = (1 << 5) | (1 << 7) | (1 << 9) | (1 << 10);
inline constexpr int volta_start_mark = 1 << 7;   // nflag2 bit 7
inline constexpr int literal_tex_mark = 1 << 16;  // nflag2 bit 16: a literal TeX string for this note

// A shifted-ornament record without its shift (bits 0-24 of ornshiftrec): note, voice,
// level and ornament index, each cut to its field (a level below 0 keeps its low 7 bits).
inline int ornament_shift_key(int note, int ivx, int level, int k) {
    return (note & 0xFF) | (ivx & 0xF) << 8 | (level & 0x7F) << 12 | (k & 0x3F) << 19;
}

// The ornament letters; the index of an ornament is its position here (s = 1 ... ^ = 20).
inline constexpr char ornament_letters[] = "stmgx+Tupf._)e:XXX>^";

// What the block-level commands leave for the output and that has no home in the score
// state (titles, movement breaks, interstaff factors and the end-of-block bar line live there).
// It lives in KorbState::cmds; consumers clear what they use up (headerpending).
struct BlockCommands {
    // "h": header text at the top staff
    bool headerpending = false;
    std::string headertext;        // 80 characters
    int headeroffset = 0;          // vertical offset
    int headersize = 0;            // height value, 16 once a header is given
    // "l": second header line
    bool hasheadline2 = false;
    std::string headline2;         // 80 characters
    // "K": key change and transposition
    int transpose = 0;             // diatonic steps added to every later pitch level
    int keyoffset = 0;             // current key - header key
    int oldkey = 0;                // key before the pending change (nflag1 bit 28 marks its note)
    int newkey = 0;                // key after it
    bool keychanged = false;       // a key change has been read (newkey is the key in force)
    bool keycarried = false;       // the block's first note has a change left by the block before
    int carriedkey = 0;            // the key of that change
    // "A": options
    float accsize = 0.9f;          // accidental size setting; "As" makes it 1000000.0
    float bigaccsize = 0.9f;       // big-accidental setting; "Ab" copies accsize into it
    bool autodotshift = false;     // "Ad"
    bool midlineflag = true;       // toggled by "B": stem and slur rule for notes on middle line 23
    // "R" at the end of the block: the letter goes to score.nextendbarcode; these watch
    // whether the next symbol is the "/" of the voice line
    char endbarletter = ' ';       // the last of "r", "d", "D", "b" given with "R"
    bool endbarcheck = false;
    bool endbaratlineend = false;
    // "LMn": the header's own instruments, kept when a movement break brings a new set
    bool origsaved = false;
    std::vector<int> orignstaves;          // [1..] staves of each header instrument
    std::vector<std::string> orignames;    // [1..] its name
    std::vector<int> instset;              // [1..noinst] header instrument of each instrument in use
};

// The reading position and the modes that carry from symbol to symbol and block to block.
struct ReaderState {
    std::istream* input = nullptr;  // the input file, set by the driver after the header
    std::string linebuf = std::string(132, ' ');  // current line in linebuf[1..128]; [0] unused
    int icol = 128;                 // column last read; 128 = read a new line first
    int iv = 1;                     // staff being read
    int ivx = 1;                    // voice being read
    int prevlev = 0;                // level of the previous note (relative octaves)
    char durdigit = '0';            // the duration digit in force: sticky across notes and blocks
    std::array<std::array<int, 3>, maxstaves + 1> savedlev{};  // [iv][staffvoice], kept across blocks
    std::array<bool, maxstaves + 1> secondseen{};             // staff had a second voice last block
    bool mainnote = true;           // the last symbol read was a main note (not a chord note)
    bool fbeamopen = false;         // a forced beam is open (one flag for all voices)
    bool ornrepeat = false;         // every new main note copies the ornaments before it
    bool beatshift = false;         // a ":" user shift repeats at each change of note value
    // Macros: the recorded lines of each number, in memory
    std::array<std::vector<std::string>, maxmacros + 1> macrolines{};
    unsigned macrosrecorded = 0;    // bit n: macro n has been recorded
    int macronum = 0;               // macro being recorded or played
    bool recording = false;
    bool playing = false;
    bool playended = false;
    std::size_t playline = 0;       // next line of the macro being played
    std::string savedline;          // line and column saved at "MP"
    int savedcol = 0;
    // Literal TeX strings for the preamble ("\\...\"), one whole line each, "%" included
    std::vector<std::string> literal_preamble;
};

struct NoteRecords {
    // ---- Voices and staves -------------------------------------------------
    Row<maxstaves> nvmx{};                               // voices on staff iv in this block (1 or 2)
    std::array<std::array<int, 3>, maxstaves + 1> ivmx{};  // ivmx[iv][k]: voice index of voice k of staff iv
    Row<maxvoices> nn{};                                 // notes and rests read so far per voice

    // ---- Per-note words: [ivx][n] ------------------------------------------
    NoteTable pitchlev{};  // note: pitch level (c of octave 4 = 29); rest: position code
                           // 0 first voice, 2 second voice, -4 first voice of a two-voice staff,
                           // 100 + n moved by a signed number n
    NoteTable notedur{};   // duration in units (64th = 1); 0 for all but the last note of an xtuplet
    NoteTable accword{};   // bits 0-1 accidental (1 f, 2 s, 3 n); 2 doubled; 3 engraving's mark;
                           // 4-9 vertical shift + 32 (levels); 10-16 horizontal shift, twentieths,
                           // int((x + 3.22) * 20)
    NoteTable nflag1{};    // 8 "e" on chord main note; 9 "r" on chord main note; 10 has chord notes;
                           // 11-16 first forced-beam number + 30; 17-22 second + 30;
                           // 28 key change before; 29 grace group "A" follows; 30 under open forced beam;
                           // 31 grace group "W" follows
    NoteTable nflag2{};    // 0 slur/tie refers here; 1 it is a tie; 2 forced beam "h"; 3 double dot;
                           // 4 grace group belongs here; 5 left repeat; 6 right repeat; 7 volta starts;
                           // 8 double bar; 9 volta "x" or "b"; 10 volta "b"; 11 clef change before;
                           // 12-14 its clef code 0-6; 15 clef change at the start of this note (time mark);
                           // 16 literal TeX attached; 17 stem up; 18 "a"; 19 whole-bar rest "p";
                           // 20 forced beam ends and restarts "]["; 21 forced-beam multiplicity given;
                           // 22-24 that digit; 25 final bar "b"; 26 final bar "D";
                           // 27-28 third forced-beam number; 29 "b" on a rest; 30 stem direction given;
                           // 31 xtuplet number suppressed
    NoteTable nflag3{};    // 0 rest; 1 xtuplet number first shift given; 2-6 that shift + 16;
                           // 7 second shift given; 9-13 second shift in tenths + 16; 14 xtuplet "f";
                           // 15 one-time user shift before; 16 repeated user shift starts before;
                           // 17 user shift ends after; 18 user space after this note (bar end);
                           // 19 dot shifted; 20 some chord note carries "r"; 21 per-note user space;
                           // 23 forced beam ends with "j"; 24 forced beam starts with "j";
                           // 25 "o" inside the note symbol; 26 dynamic mark; 27 some chord note carries "e"
    NoteTable ornword{};   // bit k (1-15, 19, 20): ornament index k; 16/17/18 editorial sharp/flat/natural;
                           // 13 also set by engraving; 23 an "o" was read; 24 slur from a following
                           // grace group; 25 a shifted-ornament record exists; 26 user space before
                           // this note (pending); 27 "?" on this note

    // ---- Chord notes (a chord note belongs to the note before it) ----------
    int nchord = 0;
    Row<maxchords> chordrec{};    // 0-7 main note index; 8-11 ivx; 12-18 pitch level; 19 accidental given;
                                  // 20-21 accidental code; 22 doubled; 23 "e"; 24 "r"; 25 "?"; 26 dot shifted
    Row<maxchords> chordshift{};  // 0-6 first dot shift, tenths + 64; 7-13 second + 64;
                                  // 14-19 and 20-26 the accidental shift fields of accword 4-9 and 10-16
    Row<maxchords> chordorn{};    // ornaments of the chord note, layout of ornword
    int chordlow = 0;             // lowest and highest level of the chord being read (main note included)
    int chordhigh = 0;

    // ---- Trills with extension ----------------------------------------------
    int ntrill = 0;
    Row<maxtrills> trillvoice{};
    Row<maxtrills> trillnote{};
    std::array<float, maxtrills + 1> trilllen{};  // extension length

    // ---- Shifted ornaments -----------------------------------------------------
    int nornshift = 0;
    Row<maxornshifts> ornshiftrec{};  // 0-7 note; 8-11 ivx; 12-18 level; 19-24 ornament index;
                                      // 25-31 vertical shift + 32
    int segnoht = 0;                  // vertical offset of the segno of the block

    // ---- Dynamics --------------------------------------------------------------
    int ndyn = 0;
    Row<maxdyns> dynrec{};  // 0-3 ivx; 4-11 note; 12-15 code 1 "pppp" .. 12 "ffff";
                            // 16 vertical shift given; 17-22 vertical shift + 32;
                            // 23 horizontal shift given; 24-30 horizontal shift in tenths + 64

    // ---- Grace groups (group k) and grace notes (note j) ------------------------
    int ngrace = 0;
    Row<maxgraces> gracevoice{};
    Row<maxgraces> gracenote{};     // main note of the group (the following one, or the one before for A/W)
    Row<maxgraces> ngracenotes{};
    Row<maxgraces> gracefirst{};    // index of the group's first note in gracelev/graceacc
    Row<maxgraces> gracebeams{};    // flags or beams
    std::array<bool, maxgraces + 1> graceup{};     // stems up
    std::array<bool, maxgraces + 1> graceslur{};   // slur to the main note
    std::array<bool, maxgraces + 1> graceslash{};  // slashed stem
    Row<maxgracenotes> gracelev{};
    Row<maxgracenotes> graceacc{};  // 1 f, 2 s, 3 n, +4 doubled, 0 none

    // ---- Forced beams, per voice: [ivx][k] ------------------------------------
    Row<maxvoices> nfbeam{};
    std::array<Row<maxfbeams>, maxvoices + 1> fbeamstart{};  // voicetime when "[" was read
    std::array<Row<maxfbeams>, maxvoices + 1> fbeamend{};    // voicetime when "]" was read
    std::array<std::array<char, maxfbeams + 1>, maxvoices + 1> fbeamdir{};  // 'x' none, 'u', 'l'

    // ---- Shifted dots, per voice: [ivx][k] -------------------------------------
    Row<maxvoices> ndotshift{};
    std::array<std::array<float, maxdotshifts + 1>, maxvoices + 1> dotshiftx{};
    std::array<std::array<float, maxdotshifts + 1>, maxvoices + 1> dotshifty{};  // 0 when absent

    // ---- Clef changes per staff: [iv][k], entry 0 = the clef at the block start --
    Row<maxstaves> nclefchange{};
    std::array<std::array<int, maxclefchanges + 1>, maxstaves + 1> cleftime{};  // voicetime of the change
    std::array<std::array<int, maxclefchanges + 1>, maxstaves + 1> clefpos{};   // 35 - 2 x clef code

    // ---- Voltas ---------------------------------------------------------------
    int nvolta = 0;
    std::array<std::string, maxvoltas + 1> voltatext{};  // 10 characters, blank-filled

    // ---- Literal TeX strings attached to notes --------------------------------
    int nlit = 0;
    Row<maxlits> litvoice{};
    Row<maxlits> litnote{};
    std::array<std::string, maxlits + 1> littext{};  // starts with the backslash; at most 128 characters
    Row<maxlits> litlen{};

    // ---- Figures (voice 1) ------------------------------------------------------
    int nfig = 0;
    Row<maxfigs> figtime{};     // units from the start of the block
    Row<maxfigs> figoffset{};   // the "x" offset in units, 0 without
    std::array<std::string, maxfigs + 1> figtext{};  // 6 characters, blank-filled
    Row<maxnotes> hasfig{};     // 1: a figure stands at the start of note n of voice 1

    // ---- User spaces and shifts ------------------------------------------------
    int nuspace = 0;                                  // top-level "X" spaces
    std::array<float, maxuspaces + 1> uspacewidth{};  // points
    Row<maxuspaces> uspacetime{};                     // voicetime of the note that follows
    int nuxspace = 0;                                 // "X" spaces inside xtuplets
    std::array<float, maxuspaces + 1> uxspacewidth{};
    Row<maxuspaces> uxspacevoice{};
    Row<maxuspaces> uxspacenote{};
    Row<maxvoices> nushift{};                         // user shifts per voice, taken in order
    std::array<std::array<float, maxushifts + 1>, maxvoices + 1> ushift{};  // points

    // ---- Bar bookkeeping ----------------------------------------------------------
    Row<maxvoices> voicetime{};  // units reached by each voice in this block
    int blockbar = 0;            // bars completed by the voice being read; after the block, bars in it
    std::array<Row<maxbars>, maxvoices + 1> barend{};  // nn(ivx) at the end of bar b
    int mbrestbar = 0;           // bar of the block that holds the multibar rest, 0 none
    int mbrestlen = 0;           // its length in bars

    // ---- The reader's own state (the block-level commands write KorbState::cmds) ---
    ReaderState rd;
};

}  // namespace korb
