// A note or rest that stands outside a beam: its musixtex macro, stem letter,
// dots and pitch, or the rest sign at its height.
#pragma once
#include <string>

namespace korb {

struct KorbState;

// The macro of a non-beamed note of duration dur with stem letter stem ('u'
// or 'l') and pitch text pitch (blank prefix already applied). dotm: the dot
// is written as "m" (ornword::close_paren); doubledot: nflag2::double_dot. Sets
// dottedshort for a dotted sixteenth or thirty-second. The macro is appended to text.
void append_note_macro(std::string& text, int dur, char stem, const std::string& pitch, bool dotm, bool doubledot,
                       bool& dottedshort);

// The sign of a rest of duration dur with rest position code poscode.
// wholebar: written as a whole-bar rest (nflag2::whole_bar_rest); blind: option
// "b" (nflag2::blank_rest), a column without a sign.
std::string rest_macro(int dur, int poscode, bool wholebar, bool blind);

// Non-beamed note or rest ip of voice ivx on staff iv, into st.out.itemtext;
// a note under figured bass raises the system's figure drop.
void write_single_note(KorbState& st, int iv, int ivx, int ip);

}  // namespace korb
