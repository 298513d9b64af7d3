#ifndef OMBRAAPI_MODES_H
#define OMBRAAPI_MODES_H
// The walk over the boards' display records that the mode list and the mode requester
// share, with the filter tags both read.
#include "ombraapi_private.h"
#include "../shared/mode_search.h"

namespace ombraapi {

struct ModeFilter {
    ULONG minWidth, minHeight, minDepth, maxWidth, maxHeight, maxDepth;
    ULONG allowed, excluded;
    bool flag20, legacy4, noDepth32;
    static ModeFilter FromTags(const TagItem *tags);
};

// One mode the walk yields.
using ModeCandidate = mode_search::Candidate;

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
using mode_search::ModeFormat;
using mode_search::kModeFormats;

// The legacy board resource's rule: true when the board may be offered under the flags
// asked for (always when the resource is absent or neither flag is asked).
bool LegacyAllows(const BoardContext *board, bool want4, bool want8);
// The legacy resource's flags for a board, false when it has no entry.
bool LegacyFlags(const BoardContext *board, ULONG *flags);

// The library's own tests of a mode on top of the shared walk's limits.
bool ModeAllowed(const ModeFilter &filter, const ModeTiming *mode);

template <typename Found>
void WalkModes(const ModeFilter &filter, ULONG board, DepthColumn column, Found found) {
    const mode_search::Limits limits{filter.minWidth, filter.minHeight, filter.minDepth, filter.maxWidth,
                                     filter.maxHeight, filter.maxDepth, filter.allowed & ~filter.excluded};
    mode_search::WalkModes(
        gVidcore, board, limits, [&](const BoardContext *bc) { return LegacyAllows(bc, filter.legacy4, filter.noDepth32); },
        [&](const DisplayRecord *, ULONG, const ModeTiming *mode) { return ModeAllowed(filter, mode); },
        [&](ULONG f) -> ULONG {
            return column == DepthColumn::List ? kModeFormats[f].listDepth : kModeFormats[f].requesterDepth;
        },
        found);
}

} // namespace ombraapi

#endif
