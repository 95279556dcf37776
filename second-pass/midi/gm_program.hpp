// The General MIDI program an instrument name asks for ("Violin I" a violin,
// "Soprano" a choir voice); piano when the name says nothing we know.
#pragma once

#include <string_view>

namespace korb::midi {

int program_of_name(std::string_view name);   // 0..127, 0 = acoustic grand piano

}  // namespace korb::midi
