// The layout file "kortex.dat" that the first pass writes and the second reads:
// the constants, the page records and the three records of each system.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "common/free_reader.hpp"

namespace kor {

inline constexpr const char* layout_file_name = "kortex.dat";
inline constexpr const char* figure_file_name = "kortex.fig";

// A key signature has one sharp or flat for each of the seven note names at
// most; both passes refuse a key beyond that, wherever it comes from.
inline constexpr int max_key_signs = 7;

// No layout length kora writes may pass this (points or music-size units):
// below it every product the second pass forms from one still converts to a
// 32-bit integer.
inline constexpr float max_layout_real = 1.0e9f;

// Records 1 to 4: the basename and the layout constants.
struct LayoutHead {
    std::string basename;    // record 1, without extension or trailing blanks
    // record 2 is the basename's length
    float barfac = 1.0f;     // a, the bar-line factor
    float s1 = 0.0f;         // musicpts x 0.3
    float s2 = 0.0f;         // musicpts x 0.38
    float s3 = 0.0f;         // musicpts x 0.3
    float t1 = 0.4f;         // vertical constants of the "Ti", "Tt", "Tc" title lines
    float t2 = 0.4f;
    float t3 = 0.2f;
    float t4 = 0.5f;         // and of the page base terms
    float t5 = 0.25f;
    int c16a = 16;           // two constants written as they are
    int c16b = 16;
    int startkey = 0;        // the key at the start of the music
};

// Record 5: the page size and the counts.
struct LayoutSizes {
    int npages = 0;
    float linewidth = 524.0f;    // points
    float pageheight = 740.0f;   // points
    int nsyst = 0;
};

// One page line: how many systems the page holds and its two vertical values.
struct PageRecord {
    int systems = 0;
    float vfill = 0.0f;        // max(0, 0.5 x D)
    float interstaff = 0.0f;   // (E + 4.0) x F
};

// The three records of one system.
struct SystemRecord {
    int firstbar = 1;          // S1: `ibarcnt` of the system's first bar
    float ptsperunit = 0.0f;   // S2: points per square-root unit
    int nbars = 0;             // S3: number of bars,
    float natwidth = 0.0f;     //     natural width used,
    float fixed = 0.0f;        //     fixed space in music-size units,
    float alpha = 0.0f;        //     spacing exponent,
    float scale = 1.0f;        //     spacing scale,
    float indent = 0.0f;       //     indentation fraction,
    int classmask = 0;         //     union of the bars' class bits
};

struct LayoutFile {
    LayoutHead head;
    LayoutSizes sizes;
    std::vector<PageRecord> pages;       // page 1 first
    std::vector<SystemRecord> systems;   // system 1 first
};

// Writes the file exactly line by line, in the order of the records.
void write_layout_file(std::ostream& out, const LayoutFile& file);

// The same in two steps, for a writer that makes the systems one at a time:
// the head, the sizes and the page lines, then each system's three records.
void write_layout_front(std::ostream& out, const LayoutHead& head, const LayoutSizes& sizes,
                        const std::vector<PageRecord>& pages);
void write_system_record(std::ostream& out, const SystemRecord& system);

// Stops the run: "The layout in <file> is damaged: run kora again".
[[noreturn]] void layout_damaged(const char* file);

// Reads the whole layout file front to back: `front` gets the head, the sizes
// and the page lines once they are read, then `system` each system's records
// (nsyst of them, firstbar filled in) as they come; none is kept. A record that
// is missing or no number, or anything after the last, stops the run
// (layout_damaged); the values are not checked here.
void read_layout_records(
    std::istream& in,
    const std::function<void(const LayoutHead&, const LayoutSizes&, const std::vector<PageRecord>&)>& front,
    const std::function<void(const SystemRecord&)>& system);

// The whole layout file in memory, read by read_layout_records.
LayoutFile read_layout_file(std::istream& in);

// Reads the layout file front to back, in step with the music: the head, then
// the sizes, the page lines and the first system's first bar in one read, then
// per system its S2 and S3 records and the next system's first bar. Numbers are
// read free-form, so line ends inside the numeric records do not matter. A file
// that ends early or holds something that is no number stops the run
// (layout_damaged).
class LayoutFileReader {
public:
    explicit LayoutFileReader(std::istream& in);

    // Record 1 as text (the basename, trailing blanks dropped), then the
    // basename's length and the 12 constants of records 3 and 4.
    LayoutHead read_head();
    // Record 5 and the page lines; then the first system's S1 into `firstbar`.
    LayoutSizes read_sizes_and_pages(std::vector<PageRecord>& pages, int& firstbar);
    // S2 of the system being started.
    float read_ptsperunit();
    // S3 of the system being started (firstbar is left 0: it was read before).
    SystemRecord read_system();
    // The next system's S1; false at the end of the file, `nextsysbar` unchanged.
    bool read_nextsysbar(int& nextsysbar);
    // True when nothing but blanks is left.
    bool at_end();

private:
    float real();
    int integer();
    FreeReader numbers_;   // the only reader of the stream
};

}  // namespace kor
