// The note records of one input block: seven words per note per voice, and the side lists.
#pragma once

namespace korb {

struct NoteRecords {
};

}  // namespace korb
