#ifndef EMULATION_LEGACY_MODES_H
#define EMULATION_LEGACY_MODES_H
// What the board-screen functions and the older mode functions share: the core's board
// table, the board-screen interface's four formats and its depth rule, and the legacy
// records.
#include "emulation_private.h"
#include "../shared/mode_search.h"
#include <libraries/boardintuisup.h>
#include <intuition/intuition.h>

namespace emulation {

inline const VidcoreBase *Core() { return reinterpret_cast<const VidcoreBase *>(IVidcore->Data.LibBase); }
inline ULONG BoardCount() { return mode_search::BoardCount(Core()); }
inline BoardContext *BoardAt(ULONG n) { return n < BoardCount() ? Core()->boards[n] : nullptr; }

// The board-screen interface knows four formats, in this order of search.
struct VisFormat {
    ULONG format;
    UWORD depth;
    const char *colours;
};
inline constexpr VisFormat kVisFormats[4] = {
    {PIXFMT_CLUT8, 8, "256 Colors"},
    {PIXFMT_BGR24, 24, "16M Colors"},
    {PIXFMT_RGB16PC, 16, "64K Colors"},
    {PIXFMT_RGB15PC, 15, "32K Colors"},
};
// Whether a board supports a format and the record offers it (has a mode at its size).
inline bool Offers(const DisplayRecord *rec, ULONG format) {
    return (rec->board->FormatMask & (1UL << format)) && mode_search::ModeRecordOf(rec, format);
}

// Sorted by depth, then width, then height: inserted before the first node that is greater.
inline void InsertSorted(List *list, VisModeNode *node) {
    for (Node *n = list->lh_Head; n->ln_Succ; n = n->ln_Succ) {
        const auto *o = reinterpret_cast<const VisModeNode *>(n);
        if (o->Depth > node->Depth || (o->Depth == node->Depth && o->Width > node->Width) ||
            (o->Depth == node->Depth && o->Width == node->Width && o->Height > node->Height)) {
            if (n == list->lh_Head) IExec->AddHead(list, &node->Node);
            else IExec->Insert(list, &node->Node, n->ln_Pred);
            return;
        }
    }
    IExec->AddTail(list, &node->Node);
}

} // namespace emulation

#endif
