#ifndef OMBRAAPI_MODES_H
#define OMBRAAPI_MODES_H
// The walk over the boards' display records that the mode list and the mode requester
// share, with the filter tags both read.
#include "ombraapi_private.h"

namespace ombraapi {

struct ModeFilter {
    ULONG minWidth, minHeight, minDepth, maxWidth, maxHeight, maxDepth;
    ULONG allowed, excluded;
    bool flag20, legacy4, noDepth32;
    static ModeFilter FromTags(const TagItem *tags);
};

// One mode the walk yields.
struct ModeCandidate {
    ULONG boardIndex;
    const DisplayRecord *record;
    ULONG format, depth, displayId;
};

// Calls `found` for each mode of one board (or of all boards, board = ~0) that passes
// the filter, in board, resolution and format order. `listDepth` picks the depth column:
// the list's or the requester's.
enum class DepthColumn { List, Requester };
template <typename Found>
void WalkModes(const ModeFilter &filter, ULONG board, DepthColumn column, Found found);

// The format names of the labels ("" where a format has none).
extern const char *const kFormatLabels[22];

// What a format is in a display ID: its offset, depth class and the depths of the three
// tables.
struct ModeFormat {
    UWORD idOffset;
    UBYTE depthClass, listDepth, requesterDepth, bestDepth;
};
extern const ModeFormat kModeFormats[22];

// The legacy board resource's rule: true when the board may be offered under the flags
// asked for (always when the resource is absent or neither flag is asked).
bool LegacyAllows(const BoardContext *board, bool want4, bool want8);
// The legacy resource's flags for a board, false when it has no entry.
bool LegacyFlags(const BoardContext *board, ULONG *flags);

bool WalkRecord(const ModeFilter &filter, const DisplayRecord *rec, ULONG format, DepthColumn column, ULONG *depth);

template <typename Found>
void WalkModes(const ModeFilter &filter, ULONG board, DepthColumn column, Found found) {
    for (ULONG b = 0; b < BoardCount(); b++) {
        if (board != ~0UL && b != board) continue;
        BoardContext *bc = Board(b);
        if (!LegacyAllows(bc, filter.legacy4, filter.noDepth32)) continue;
        for (MinNode *n = bc->Resolutions.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
            const auto *rec = reinterpret_cast<const DisplayRecord *>(n);
            for (ULONG f = 1; f <= kLastPixelFormat; f++) {
                ULONG depth = 0;
                if (WalkRecord(filter, rec, f, column, &depth))
                    found(ModeCandidate{b, rec, f, depth, rec->displayId | kModeFormats[f].idOffset});
            }
        }
    }
}

} // namespace ombraapi

#endif
