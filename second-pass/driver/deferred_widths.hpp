// Extra space that waited for the end of its system: once the system is complete
// its exact points per natural unit are known, and every recorded need becomes a skip.
#pragma once

#include <string>

namespace korb {

struct ScoreState;
struct SpacingState;

// Closes the system that has just ended: computes `linefactor`, turns the
// system's ask, asx and bar-start pairs into values and empties the lists.
// at_end: the last system of the piece. A system with no stretchable width
// stops the run. Returns the linefactor used.
float system_end(ScoreState& st, SpacingState& sp, bool at_end);

// The text that replaces an "\ask" or "\asx" placeholder of value v: "\ast{" is
// formed by the caller; this is the value field alone ("  .50", "2.25", " -1.2").
std::string skip_field(float v);

// Replaces every "\ask" placeholder of line by the next askvals value (index
// next_ask) and then every "\asx" one by the next asxvals value.
void resolve_skips(std::string& line, const SpacingState& sp, std::size_t& next_ask,
                   std::size_t& next_asx);

// A "\xardspace{    pt}%" line with the next hard-space value filled in.
std::string resolve_hardspace(const std::string& line, float value);

}  // namespace korb
