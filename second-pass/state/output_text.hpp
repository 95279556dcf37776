// The TeX text being written: the output line buffer and the scratch texts.
// Note-level text goes through `outline` and `appendout`; whole lines (preamble,
// system starts, bar starts, clef and repeat lines) go straight to the main text.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korb {

struct OutputText {
    // The note-level line being built; its length is `outlen`. A line never
    // grows past column 72 (`appendout` writes it out first) except for one
    // single piece longer than that, which lands alone at the start of a line.
    std::string outline;
    // One item (a note, an accidental, a beam start) built by a writer before
    // it is appended to `outline`; its length is `itemlen`.
    std::string itemtext;
    // The main scratch text: every TeX line of the run so far, in order,
    // placeholders still unresolved. The final assembly copies it out.
    std::vector<std::string> mainlines;

    int outlen() const { return static_cast<int>(outline.size()); }
    int itemlen() const { return static_cast<int>(itemtext.size()); }

    // One whole TeX line into the main text (no "%" added); a built line is moved in.
    void line(std::string text) { mainlines.push_back(std::move(text)); }

    // Appends text to `outline`; when `outlen` + its length would pass 72, the
    // line so far and "%" are written first and the line starts afresh.
    // Every note writes several pieces: inline.
    void appendout(std::string_view text) {
        if (outlen() + static_cast<int>(text.size()) > 72) close_line();
        outline += text;
    }

    // Writes `outline` + "%" as a line when it holds anything; `outlen` = 0.
    void flushout();

private:
    // outline + "%" as a new main line; `outline` is emptied.
    void close_line();
};

}  // namespace korb
