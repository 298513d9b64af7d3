#ifndef GRAPHICS_API_MODE_SEARCH_H
#define GRAPHICS_API_MODE_SEARCH_H
// The walks over the graphics core's boards and display records that both programming
// libraries answer mode questions with: the per-format table of display-ID offsets and
// depths, the modes a board offers within limits, and the best mode for a size and depth.
// Each library passes the core's base and its own tests; the walks change nothing.
#include <vidcore/vidcore_base.h>
#include <vidcore/pixel_format.h>
#include <vidcore/board.h>
#include <vidcore/records.h>

namespace mode_search {

// What a format is in a display ID: its offset, the depth class of its mode record and its
// depth in mode lists, in the requester and in the best-mode search.
struct ModeFormat {
    UWORD idOffset;
    UBYTE depthClass, listDepth, requesterDepth, bestDepth;
};
inline constexpr ModeFormat kModeFormats[22] = {
    {0x000, 0, 0, 0, 0},    {0x000, 1, 8, 8, 8},    {0x200, 3, 24, 24, 24}, {0x201, 3, 24, 24, 24},
    {0x100, 2, 16, 16, 16}, {0x101, 2, 15, 15, 15}, {0x300, 4, 32, 32, 32}, {0x301, 4, 32, 32, 32},
    {0x302, 4, 32, 32, 32}, {0x303, 4, 32, 32, 32}, {0x102, 2, 16, 16, 16}, {0x103, 2, 15, 15, 15},
    {0x202, 2, 16, 16, 16}, {0x203, 2, 15, 15, 15}, {0x001, 2, 24, 0, 24},  {0x002, 1, 24, 0, 24},
    {0x002, 1, 24, 0, 24},  {0x001, 2, 24, 0, 24},  {0x001, 2, 24, 0, 24},  {0x001, 2, 24, 0, 24},
    {0x001, 2, 24, 0, 24},  {0x000, 0, 0, 0, 8},
};

// Search priority by board type; -1 is never searched.
inline constexpr BYTE kBoardTypePriority[24] = {-1, 0, 1, 4, 0, 2, 1, 1, 3, 1, 5, 3, 0, 3, 0, 4, 4, 5, 5, 4, 5, 5, 5, -1};
inline LONG PriorityOf(const BoardContext *board) {
    return board->CardKind < 24 ? kBoardTypePriority[board->CardKind] : -1;
}

constexpr UWORD kNotOffered = 0x4;
// The boot display's record and the native-display stand-in sit in a board's list too,
// but are no board modes: a screen cannot be opened on them.
constexpr ULONG kBoardModeBits = 0xFFF00000;

inline bool Offered(const DisplayRecord *rec) {
    return !(rec->modeData2 & kNotOffered) && (rec->displayId & kBoardModeBits);
}
inline const ModeTiming *ModeRecordOf(const DisplayRecord *rec, ULONG format) {
    return static_cast<const ModeTiming *>(rec->depthInfo[kModeFormats[format].depthClass]);
}

inline ULONG BoardCount(const VidcoreBase *core) {
    return core ? (core->boardCount < VIDCORE_MAX_BOARDS ? core->boardCount : VIDCORE_MAX_BOARDS) : 0;
}

template <typename Fn> void ForEachRecord(BoardContext *board, Fn fn) {
    for (MinNode *n = board->Resolutions.mlh_Head; n->mln_Succ; n = n->mln_Succ)
        fn(reinterpret_cast<const DisplayRecord *>(n));
}

// The limits of a walk; formats are a mask with bit n for format n.
struct Limits {
    ULONG minWidth, minHeight, minDepth, maxWidth, maxHeight, maxDepth;
    ULONG formats;
};

// One mode a walk yields.
struct Candidate {
    ULONG boardIndex;
    const DisplayRecord *record;
    ULONG format, depth, displayId;
};

// Calls `found` for every mode of the boards (all, or only `board` when it is not ~0) that
// lies within the limits, in board, resolution and format order. `boardOk` and `modeOk`
// (record, format, its mode record) add a library's own tests; `depthOf` gives a format's
// depth.
template <typename BoardOk, typename ModeOk, typename DepthOf, typename Found>
void WalkModes(const VidcoreBase *core, ULONG board, const Limits &limits, BoardOk boardOk, ModeOk modeOk,
               DepthOf depthOf, Found found) {
    for (ULONG b = 0; b < BoardCount(core); b++) {
        if (board != ~0UL && b != board) continue;
        BoardContext *bc = core->boards[b];
        if (!boardOk(bc)) continue;
        ForEachRecord(bc, [&](const DisplayRecord *rec) {
            if (!Offered(rec) || rec->width > limits.maxWidth || rec->width < limits.minWidth ||
                rec->height > limits.maxHeight || rec->height < limits.minHeight)
                return;
            for (ULONG f = 1; f <= kLastPixelFormat; f++) {
                if (!(limits.formats & bc->FormatMask & (1UL << f))) continue;
                const ModeTiming *mode = ModeRecordOf(rec, f);
                if (!mode || !modeOk(rec, f, mode)) continue;
                const ULONG d = depthOf(f);
                if (d < limits.minDepth || d > limits.maxDepth) continue;
                found(Candidate{b, rec, f, d, rec->displayId | kModeFormats[f].idOffset});
            }
        });
    }
}

// The best mode for a wanted size and depth: boards by priority 5 down to 0, each in
// board order, their records in list order and formats 1-21. A format is considered when
// its depth is the wanted one or, while the best is not of the wanted depth, above it; the
// score is the relative size difference (a shortfall weighs eight times an excess); a
// lower score wins, an equal one only to come closer to the wanted depth from above.
// Answers the display ID, or 0xFFFFFFFF when nothing qualifies.
struct Wanted {
    LONG width, height, depth; // width and height of 0 count as 1
    ULONG formats;
};
template <typename BoardOk, typename ModeOk>
ULONG BestMode(const VidcoreBase *core, Wanted want, BoardOk boardOk, ModeOk modeOk) {
    if (!want.width) want.width = 1;
    if (!want.height) want.height = 1;
    ULONG bestId = 0xFFFFFFFF, bestScore = 0xFFFFFFFF;
    LONG bestDepth = -1;
    for (LONG p = 5; p >= 0; p--) {
        for (ULONG b = 0; b < BoardCount(core); b++) {
            BoardContext *board = core->boards[b];
            if (PriorityOf(board) != p || !boardOk(board)) continue;
            ForEachRecord(board, [&](const DisplayRecord *rec) {
                if (!Offered(rec)) return;
                for (ULONG f = 1; f <= kLastPixelFormat; f++) {
                    if (!(want.formats & board->FormatMask & (1UL << f))) continue;
                    const ModeTiming *mode = ModeRecordOf(rec, f);
                    if (!mode || !modeOk(rec, f, mode)) continue;
                    const LONG depth = kModeFormats[f].bestDepth;
                    if (!(depth == want.depth || (bestDepth != want.depth && depth > want.depth))) continue;
                    LONG dw = (LONG(rec->width) - want.width) * 256 / want.width;
                    LONG dh = (LONG(rec->height) - want.height) * 256 / want.height;
                    if (dw < 0) dw *= -8;
                    if (dh < 0) dh *= -8;
                    const ULONG score = ULONG(dw + dh);
                    const bool wins = score < bestScore || (score == bestScore && bestDepth != want.depth &&
                                                            depth >= want.depth && depth < bestDepth);
                    if (!wins) continue;
                    bestId = rec->displayId | kModeFormats[f].idOffset;
                    bestScore = score;
                    bestDepth = depth;
                }
            });
        }
    }
    return bestId;
}

} // namespace mode_search

#endif
