// The note records of one input block: seven words per note per voice, and the side lists.
// The block reader fills them; the bar engraving, beams, slurs and grace notes read them.
// Every table is indexed from 1 as the musician counts (voice 1, note 1, bar 1).
#pragma once

#include <array>
#include <iosfwd>
#include <string>
#include <vector>

#include "common/bits.hpp"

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

// The ornament letters; the index of an ornament is its position here (s = 1 ... ^ = 20).
inline constexpr char ornament_letters[] = "stmgx+Tupf._)e:XXX>^";

// ---- The packed words, one name for each flag and field -----------------------
// Only these names read or write the words (kor::has, kor::get, kor::set).
using kor::Bit;
using kor::Field;
using kor::Flags;

// Note flags, word 1.
namespace nflag1 {
inline constexpr Field event{0, 8};              // the note's event in the bar's time grid (engraving)
inline constexpr Bit chord_main_left{8};         // "e" on the main note of a chord
inline constexpr Bit chord_main_right{9};        // "r" on the main note of a chord
inline constexpr Bit has_chord_notes{10};
inline constexpr Field beam_height{11, 6};       // first number after "[" + 30: beam height change
inline constexpr Field beam_slope{17, 6};        // second number after "[" + 30: beam slope change
inline constexpr Field grace_slur_number{23, 4}; // TeX slur number of the slur to a grace group after it
inline constexpr Bit key_change{28};             // "K": a key change stands before this note
inline constexpr Bit grace_after_a{29};          // a grace group of kind "A" follows this note
inline constexpr Bit under_forced_beam{30};      // read while a forced beam was open
inline constexpr Bit grace_after_w{31};          // a grace group of kind "W" follows this note
inline constexpr Flags grace_after = Flags(grace_after_a) | grace_after_w;  // a grace group of either kind follows
}  // namespace nflag1

// Note flags, word 2; also the bar-line flags of a bar (ScoreState::barflags).
namespace nflag2 {
inline constexpr Bit slur_or_tie{0};             // a slur or tie symbol refers to this note
inline constexpr Bit tie{1};                     // that symbol is a tie
inline constexpr Bit horizontal_beam{2};         // "[h"
inline constexpr Bit double_dot{3};
inline constexpr Bit grace_before{4};            // a grace group belongs to this note
inline constexpr Bit left_repeat{5};             // "Rl" before this note
inline constexpr Bit right_repeat{6};            // "Rr"
inline constexpr Bit volta_start{7};             // "V" with a text
inline constexpr Bit double_bar{8};              // "Rd"
inline constexpr Bit volta_end{9};               // "V" with "x" or "b": the open volta ends
inline constexpr Bit volta_end_boxed{10};        // "V" with "b"
inline constexpr Bit clef_change{11};            // "C" before this note
inline constexpr Field clef_code{12, 3};         // its clef code 0-6
inline constexpr Bit clef_time_mark{15};         // a clef change happens at the start of this note
inline constexpr Bit literal_tex{16};            // a literal TeX string is attached
inline constexpr Bit stem_up{17};                // "u"
inline constexpr Bit unbeamed{18};               // "a": kept out of automatic beams
inline constexpr Bit whole_bar_rest{19};         // "p" on a rest
inline constexpr Bit beam_restart{20};           // "][": a forced beam ends here and a new one starts
inline constexpr Bit beam_multiplicity_given{21};  // "[m"
inline constexpr Field beam_multiplicity{22, 3}; // the digit after "m"
inline constexpr Bit end_bar_b{25};              // "Rb"
inline constexpr Bit final_bar{26};              // "RD": the final double bar
inline constexpr Field beam_extra_lines{27, 2};  // third number after "[": beam lines added at the start
inline constexpr Bit blank_rest{29};             // "b" on a rest: a skip, no sign
inline constexpr Bit stem_given{30};             // "u" or "l"
inline constexpr Bit xtuplet_number_hidden{31};  // "n" after the xtuplet count, then a blank
}  // namespace nflag2

// Note flags, word 3.
namespace nflag3 {
inline constexpr Bit rest{0};
inline constexpr Bit xtuplet_level_shift_given{1};
inline constexpr Field xtuplet_level_shift{2, 5};  // xtuplet number moved by whole levels, + 16
inline constexpr Bit xtuplet_x_shift_given{7};
inline constexpr Field xtuplet_x_shift{9, 5};      // moved sideways by tenths of a notehead, + 16
inline constexpr Bit xtuplet_flipped{14};          // xtuplet option "f"
inline constexpr Bit user_shift_once{15};          // "XS" with a number before this note
inline constexpr Bit user_shift_starts{16};        // "X:" with a number before it, or a new beat value
inline constexpr Bit user_shift_ends{17};          // the user shift ends after this note
inline constexpr Bit user_space_after{18};         // a space given before the bar marker goes after it
inline constexpr Bit dot_shifted{19};
inline constexpr Bit chord_has_right{20};          // some note of this chord carries "r"
inline constexpr Bit note_user_space{21};          // "X" inside an xtuplet belongs to this note
inline constexpr Bit joined_beam_end{23};          // "]j" on the beam's closing note
inline constexpr Bit joined_beam_start{24};        // "[j" on the beam's opening note
inline constexpr Bit letter_o{25};                 // "o" inside the note symbol
inline constexpr Bit dynamic{26};                  // a dynamic mark belongs to this note
inline constexpr Bit chord_has_left{27};           // some note of this chord carries "e"
}  // namespace nflag3

// The accidental of a note and its shifts. Bits 0-3 are also the code the
// accidental writer takes (1 f, 2 s, 3 n, +4 doubled, +8 big).
namespace accword {
inline constexpr Field accidental{0, 2};           // 1 f, 2 s, 3 n, 0 none
inline constexpr Bit doubled{2};
inline constexpr Bit big{3};                        // set by the engraving: written big
inline constexpr Field code{0, 4};                  // accidental, doubled and big together
inline constexpr Field vertical_shift{4, 6};        // levels + 32, 0 none
inline constexpr Field horizontal_shift{10, 7};     // twentieths of a notehead: int((x + 3.22) * 20)
}  // namespace accword

// The ornaments of a note (or of a chord note, chordorn): bit k is ornament index k
// (ornament_letters: s = 1 ... ^ = 20), bit 0 the "(".
namespace ornword {
constexpr Bit ornament(int index) { return Bit{index}; }
inline constexpr Bit open_paren{0};                // "("
inline constexpr Bit segno{4};                     // "g"
inline constexpr Bit trill{7};                     // "T"
inline constexpr Bit fermata{10};                  // "f"
inline constexpr Bit staccato{11};                 // "."
inline constexpr Bit tenuto{12};                   // "_"
inline constexpr Bit close_paren{13};              // ")"; on a dotted note the "m" dot instead
inline constexpr Bit fermata_below{14};            // "fd"
inline constexpr Bit trill_plain{15};              // "Tt": the trill without "tr"
inline constexpr Bit editorial_sharp{16};          // "es"
inline constexpr Bit editorial_flat{17};           // "ef"
inline constexpr Bit editorial_natural{18};        // "en"
inline constexpr Bit sforzando{19};                // ">"
inline constexpr Field indexed{0, 21};             // one bit per ornament index 0-20
inline constexpr Field marks{0, 22};               // the bits the ornament writer works through
inline constexpr Bit level_from_beam{22};          // the beam writer fixed the ornament level
inline constexpr Bit o_read{23};                   // an "o" symbol was read for this note
inline constexpr Bit grace_slur{24};               // slur from a following grace group to this note
inline constexpr Bit shifted{25};                  // a shifted-ornament record exists
inline constexpr Bit user_space_before{26};        // "X" at top level stands before this note
inline constexpr Bit arpeggio{27};                 // "?"
// What ":" repeats onto the next notes: every indexed ornament but the segno and
// the editorial accidentals.
inline constexpr Flags repeated =
    Flags(indexed) - segno - editorial_sharp - editorial_flat - editorial_natural;
}  // namespace ornword

// A chord note; it belongs to the main note before it.
namespace chordrec {
inline constexpr Field main_note{0, 8};
inline constexpr Field voice{8, 4};                // ivx
// Pitch level + 2048: a chord below level 0 (a piece in the default octave) comes back whole.
inline constexpr kor::OffsetField level{12, 12, 2048};
inline constexpr Bit accidental_given{24};
inline constexpr Field accidental{25, 2};          // 1 f, 2 s, 3 n
inline constexpr Bit doubled{27};
inline constexpr Bit left{28};                     // "e": head shifted left
inline constexpr Bit right{29};                    // "r": head shifted right
inline constexpr Field head_shift{28, 2};          // "e" and "r" together
inline constexpr Bit arpeggio{30};                 // "?"
inline constexpr Bit dot_shifted{31};
}  // namespace chordrec

// Dot and accidental shifts of a chord note.
namespace chordshift {
inline constexpr Field dot_x{0, 7};                // tenths + 64
inline constexpr Field dot_y{7, 7};                // tenths + 64
inline constexpr Field acc_vertical_shift{14, 6};  // as accword::vertical_shift
inline constexpr Field acc_horizontal_shift{20, 7};  // as accword::horizontal_shift
}  // namespace chordshift

// A shifted ornament.
namespace ornshiftrec {
inline constexpr Field note{0, 8};
inline constexpr Field voice{8, 4};                // ivx
inline constexpr Field level{12, 7};
inline constexpr Field ornament{19, 6};            // ornament index
inline constexpr Field key{0, 25};                 // note, voice, level and ornament: what a search matches
inline constexpr Field vertical_shift{25, 7};      // levels + 32
inline constexpr Flags place = Flags(note) | voice | level;  // where the ornament stands
}  // namespace ornshiftrec

// A shifted-ornament record without its shift (ornshiftrec::key): note, voice, level and
// ornament index, each cut to its field (a level below 0 keeps its low 7 bits).
inline int ornament_shift_key(int note, int ivx, int level, int k) {
    int key = 0;
    kor::set(key, ornshiftrec::note, kor::cut(ornshiftrec::note, note));
    kor::set(key, ornshiftrec::voice, kor::cut(ornshiftrec::voice, ivx));
    kor::set(key, ornshiftrec::level, kor::cut(ornshiftrec::level, level));
    kor::set(key, ornshiftrec::ornament, kor::cut(ornshiftrec::ornament, k));
    return key;
}

// A dynamic mark.
namespace dynrec {
inline constexpr Field voice{0, 4};                // ivx
inline constexpr Field note{4, 8};
inline constexpr Field code{12, 4};                // 1 "pppp" .. 12 "ffff"
inline constexpr Bit vertical_given{16};
inline constexpr Field vertical_shift{17, 6};      // levels + 32
inline constexpr Bit horizontal_given{23};
inline constexpr Field horizontal_shift{24, 7};    // tenths + 64
}  // namespace dynrec

// Marks made "on the note that follows" after voice 1's last note of a block belong to
// the next block's first note: the key change, the left repeat and the volta start and
// end; literal TeX strings likewise, in every staff's first voice. The end-of-block bar
// lines of "R" take their own way (score.nextendbarcode), and a clef change may not end
// a block.
inline constexpr Flags carried_flag1_marks = nflag1::key_change;
inline constexpr Flags carried_flag2_marks =
    Flags(nflag2::left_repeat) | nflag2::volta_start | nflag2::volta_end | nflag2::volta_end_boxed;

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
    int oldkey = 0;                // key before the pending change (nflag1::key_change marks its note)
    int newkey = 0;                // key after it
    bool keychanged = false;       // a key change has been read (newkey is the key in force)
    bool keycarried = false;       // the block's first note has a change left by the block before
    int carriedkey = 0;            // the key of that change
    bool transposed = false;       // the first block transposes the piece ("K+n+m", n not 0)
    int transposedkey = 0;         // into this key, the key at the start of the music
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
    int onceshift = 0;              // the user-shift entry of the "XS" waiting for the next note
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

// A grace note's accidental code (graceacc) is a plain number, not packed bits:
// 1 flat, 2 sharp, 3 natural, and this much more when the accidental is doubled.
inline constexpr int graceacc_doubled = 4;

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
    NoteTable accword{};   // accidental and its shifts (namespace accword)
    NoteTable nflag1{};    // note flags (namespace nflag1)
    NoteTable nflag2{};    // note flags (namespace nflag2)
    NoteTable nflag3{};    // note flags (namespace nflag3)
    NoteTable ornword{};   // ornaments and marks (namespace ornword)

    // ---- Chord notes (a chord note belongs to the note before it) ----------
    int nchord = 0;
    Row<maxchords> chordrec{};    // namespace chordrec
    Row<maxchords> chordshift{};  // namespace chordshift
    Row<maxchords> chordorn{};    // ornaments of the chord note (namespace ornword)
    int chordlow = 0;             // lowest and highest level of the chord being read (main note included)
    int chordhigh = 0;

    // ---- Trills with extension ----------------------------------------------
    int ntrill = 0;
    Row<maxtrills> trillvoice{};
    Row<maxtrills> trillnote{};
    Row<maxtrills> trillchord{};   // the chord record of a trilled chord note, 0 for the main note
    std::array<float, maxtrills + 1> trilllen{};  // extension length

    // ---- Shifted ornaments -----------------------------------------------------
    int nornshift = 0;
    Row<maxornshifts> ornshiftrec{};  // namespace ornshiftrec
    int segnoht = 0;                  // vertical offset of the segno of the block

    // ---- Dynamics --------------------------------------------------------------
    int ndyn = 0;
    Row<maxdyns> dynrec{};  // namespace dynrec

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
    Row<maxgracenotes> graceacc{};  // 1 f, 2 s, 3 n, + graceacc_doubled, 0 none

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
    Row<maxuspaces> uspacevoice{};                    // the voice that wrote it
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
