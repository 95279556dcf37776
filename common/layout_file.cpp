/*
 * Writes a layout as text records and reads them back by position: no record names its fields, so
 * the writing functions and LayoutFileReader must keep the same order. One reader goes through the
 * stream once, and its methods have to be called in the order read_layout_records uses. A system's
 * first bar is read one step ahead of its other records and handed from round to round in a local
 * variable. Input that does not fit ends in layout_damaged.
 */
#include "common/layout_file.hpp"

#include <istream>
#include <string>
#include <ostream>

#include "common/console.hpp"
#include "common/fields.hpp"

namespace kor {

void write_layout_front(std::ostream& out, const LayoutHead& h, const LayoutSizes& z,
                        const std::vector<PageRecord>& pages) {
    out << h.basename << '\n';
    // read_head compares this length with the line after dropping trailing blanks, so a basename
    // ending in a blank would be refused: "song " is written as 5 and counted as 4.
    out << free_int(static_cast<int>(h.basename.size())) << '\n';
    for (float value : {h.barfac, h.s1, h.s2, h.s3, h.t1, h.t2, h.t3, h.t4}) out << fw(value, 10, 5);
    out << '\n';
    out << fw(h.t5, 10, 5) << iw(h.c16a, 5) << iw(h.c16b, 5) << iw(h.startkey, 5) << '\n';
    // The reader goes by these two counts, and nothing here compares them with the vectors: the
    // caller must keep npages and nsyst equal to the records written.
    out << free_int(z.npages) << free_real(z.linewidth) << free_real(z.pageheight)
        << free_int(z.nsyst) << '\n';
    for (const PageRecord& p : pages)
        out << free_int(p.systems) << free_real(p.vfill) << free_real(p.interstaff) << '\n';
}

void write_system_record(std::ostream& out, const SystemRecord& s) {
    // The three lines are built whole and written at once. The bar numbers
    // stand alone or before a blank-led field: a long score's bar 100000 is
    // written whole, never as asterisks.
    static thread_local std::string text;   // kept for its room: a long score has many systems
    text.clear();
    append_iw_whole(text, s.firstbar, 5);
    text += '\n';
    append_ew(text, s.ptsperunit, 12, 5);
    text += '\n';
    append_iw_whole(text, s.nbars, 5);
    for (float value : {s.natwidth, s.fixed, s.alpha, s.scale, s.indent}) append_ew(text, value, 12, 3);
    append_iw(text, s.classmask, 9);
    text += '\n';
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void write_layout_file(std::ostream& out, const LayoutFile& file) {
    write_layout_front(out, file.head, file.sizes, file.pages);
    for (const SystemRecord& s : file.systems) write_system_record(out, s);
}

LayoutFileReader::LayoutFileReader(std::istream& in) : numbers_(in) {}

// The callers below go on without a return after this, so error_stop must not come back.
void layout_damaged(const char* file) {
    error_stop(std::string("The layout in ") + file + " is damaged: run kora again");
}

float LayoutFileReader::real() {
    float value = 0.0f;
    if (!numbers_.next_real(value))
        layout_damaged(layout_file_name);
    return value;
}

int LayoutFileReader::integer() {
    int value = 0;
    if (!numbers_.next_int(value))
        layout_damaged(layout_file_name);
    return value;
}

LayoutHead LayoutFileReader::read_head() {
    LayoutHead h;
    // The basename may hold blanks or digits, so it is taken as a line before a number is read. An
    // empty line passes, but then the length must be 0.
    std::string line;
    if (!numbers_.whole_line(line))
        layout_damaged(layout_file_name);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    // Record 2 is the length of record 1: anything else is not a file kora wrote.
    if (integer() != static_cast<int>(line.size())) layout_damaged(layout_file_name);
    h.basename = line;
    h.barfac = real();
    h.s1 = real();
    h.s2 = real();
    h.s3 = real();
    h.t1 = real();
    h.t2 = real();
    h.t3 = real();
    h.t4 = real();
    h.t5 = real();
    h.c16a = integer();
    h.c16b = integer();
    h.startkey = integer();
    return h;
}

LayoutSizes LayoutFileReader::read_sizes_and_pages(std::vector<PageRecord>& pages, int& firstbar) {
    LayoutSizes z;
    z.npages = integer();
    z.linewidth = real();
    z.pageheight = real();
    z.nsyst = integer();
    pages.clear();
    for (int i = 1; i <= z.npages; ++i) {
        PageRecord p;
        p.systems = integer();
        p.vfill = real();
        p.interstaff = real();
        pages.push_back(p);
    }
    // This number already belongs to the first system, so a layout with nsyst 0 and nothing after
    // its page lines stops the run here.
    firstbar = integer();
    return z;
}

float LayoutFileReader::read_ptsperunit() { return real(); }

SystemRecord LayoutFileReader::read_system() {
    SystemRecord s;
    s.firstbar = 0;
    s.nbars = integer();
    s.natwidth = real();
    s.fixed = real();
    s.alpha = real();
    s.scale = real();
    s.indent = real();
    s.classmask = integer();
    return s;
}

// A word that is no number gives false too, so the caller must know whether another system was
// due.
bool LayoutFileReader::read_nextsysbar(int& nextsysbar) {
    int value = 0;
    if (!numbers_.next_int(value)) return false;
    nextsysbar = value;
    return true;
}

bool LayoutFileReader::at_end() { return numbers_.at_end(); }

void read_layout_records(
    std::istream& in,
    const std::function<void(const LayoutHead&, const LayoutSizes&, const std::vector<PageRecord>&)>& front,
    const std::function<void(const SystemRecord&)>& system) {
    LayoutFileReader reader(in);
    const LayoutHead head = reader.read_head();
    std::vector<PageRecord> pages;
    int firstbar = 0;
    const LayoutSizes sizes = reader.read_sizes_and_pages(pages, firstbar);
    // This runs before the first system is read, so the caller may already have acted on a layout
    // that later proves damaged.
    front(head, sizes, pages);
    for (int k = 1; k <= sizes.nsyst; ++k) {
        const float ptsperunit = reader.read_ptsperunit();
        SystemRecord s = reader.read_system();
        s.firstbar = firstbar;
        s.ptsperunit = ptsperunit;
        system(s);
        // With nsyst 2, round 1 reads the first bar of system 2 here, and round 2 skips the read
        // because no number follows the last system.
        if (k < sizes.nsyst && !reader.read_nextsysbar(firstbar)) layout_damaged(layout_file_name);
    }
    if (!reader.at_end()) layout_damaged(layout_file_name);
}

LayoutFile read_layout_file(std::istream& in) {
    LayoutFile file;
    read_layout_records(
        in,
        [&file](const LayoutHead& head, const LayoutSizes& sizes, const std::vector<PageRecord>& pages) {
            file.head = head;
            file.sizes = sizes;
            file.pages = pages;
        },
        [&file](const SystemRecord& s) { file.systems.push_back(s); });
    return file;
}

}  // namespace kor
