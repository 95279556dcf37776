// Which staff a voice is written on: a staff's first voice, or the second
// voice some staves carry.
#pragma once

namespace korb {

struct KorbState;

// The staff that holds voice ivx. A voice on no staff prints
// "Trouble finding iv!, ivx,nvmx,ivmx:" with the voice tables and stops.
int staff_of_voice(const KorbState& st, int ivx);

}  // namespace korb
