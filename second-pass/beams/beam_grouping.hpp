// Which notes of a bar share a beam: forced beams first, then automatic ones.
#pragma once

namespace korb {

struct KorbState;

// Block times of bar ibar of the current block.
struct BarTimes {
    int start = 0;
    int end = 0;
};
BarTimes bar_times(const KorbState& st, int ibar);

// Fills the beam tables of every voice of every staff for bar ibar of the block.
// Runs after the bar's time grid is built and before the bar is engraved.
void group_beams(KorbState& st, int ibar);

// Automatic beams of one voice ("findbeam"); forced beams are already in the tables.
void find_auto_beams(KorbState& st, int iv, int ivx);

// Stores beam ib of voice ivx from note p to note q, keeps the voice's beams in
// order, sets every note's beam lines and the direction. k is the forced beam it
// came from (0 for an automatic beam).
void record_beam(KorbState& st, int iv, int ivx, int ib, int p, int q, int k);

}  // namespace korb
