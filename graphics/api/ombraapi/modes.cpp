// What the display modes of the boards are: the best mode for a size and depth, lists of
// the modes within limits, and one mode's attributes. Each walks the core's boards and
// display records as they stand; none changes them.
#include "modes.h"
#include "board_access.h"
#include <exec/memory.h>
#include <exec/sysobjects.h>
#include <cstdio>

namespace ombraapi {

// The index is the pixel format number the walk reports, the same numbering as the format column
// of kIdFormats, so the order must not change: entry 9 is BGRA in both.
const char *const kFormatLabels[22] = {
    "",
    " 8 bit PseudoColor",
    "24 bit TrueColor RGB",
    "24 bit TrueColor BGR",
    "16 bit HiColor RGBPC",
    "15 bit HiColor RGBPC",
    "32 bit TrueColor ARGB",
    "32 bit TrueColor ABGR",
    "32 bit TrueColor RGBA",
    "32 bit TrueColor BGRA",
    "16 bit HiColor RGB",
    "15 bit HiColor RGB",
    "16 bit HiColor BGRPC",
    "15 bit HiColor BGRPC",
    "16 bit TrueColor YUV",
    " 8 bit TrueColor YUV",
    " 8 bit TrueColor YUV",
    "16 bit TrueColor YUV",
    "16 bit TrueColor YUV",
    "16 bit TrueColor YUV",
    "16 bit TrueColor YUV",
    "",
};

namespace {

using mode_search::kBoardModeBits;
using mode_search::ModeRecordOf;
// Tested against ModeTiming::flags, while the two legacy flags below are tested against the flags
// of a resource entry.
constexpr UBYTE kModeFlag20 = 0x20;
constexpr ULONG kLegacyFlag4 = 0x4, kLegacyFlag8 = 0x8;
constexpr ULONG kLegacyBoardType = 10;
// The resource older drivers of type-10 boards publish: a count, then one entry per board.
const char kLegacyResource[] = "ombralegacy.resource";

// The layout is shared with whoever publishes the resource, so it is packed: entry i starts at
// byte 4 + 8 * i.
TAVRO_PACK_BEGIN
struct LegacyEntry {
    ULONG registerBase;
    ULONG flags;
};
struct LegacyResource {
    UWORD count;
    UWORD pad;
    // Declared with one element, but the real length is `count`.
    LegacyEntry entries[1];
};
TAVRO_PACK_END

const LegacyResource *Legacy() { return static_cast<const LegacyResource *>(IExec->OpenResource(kLegacyResource)); }

} // namespace

// Finds the board's entry by its register base. On false, *flags keeps its old value, so callers
// preset it. The search runs from the last entry down: with duplicates the later one wins, and a
// count of 0 finds nothing.
bool LegacyFlags(const BoardContext *board, ULONG *flags) {
    const LegacyResource *res = Legacy();
    if (!res || board->CardKind != kLegacyBoardType) return false;
    for (ULONG i = res->count; i-- > 0;) {
        if (res->entries[i].registerBase == board->RegisterBase) {
            *flags = res->entries[i].flags;
            return true;
        }
    }
    return false;
}

// Once the resource exists and a flag is asked for, a board without an entry is refused, and so is
// a board of another type. With entry flags 0x4, want4 alone passes, but want4 together with want8
// fails.
bool LegacyAllows(const BoardContext *board, bool want4, bool want8) {
    if (!(want4 || want8) || !Legacy()) return true;
    ULONG flags = 0;
    if (!LegacyFlags(board, &flags)) return false;
    return (!want8 || (flags & kLegacyFlag8)) && (!want4 || (flags & kLegacyFlag4));
}

ModeFilter ModeFilter::FromTags(const TagItem *tags) {
    ModeFilter f;
    // These defaults apply when the caller leaves a limit out, so an empty tag list asks for
    // 160x100 to 1600x1200 at 8 to 32 bits.
    f.minWidth = tavro::GetTag(OMBML_MinWidth, 160, tags);
    f.minHeight = tavro::GetTag(OMBML_MinHeight, 100, tags);
    f.minDepth = tavro::GetTag(OMBML_MinDepth, 8, tags);
    f.maxWidth = tavro::GetTag(OMBML_MaxWidth, 1600, tags);
    f.maxHeight = tavro::GetTag(OMBML_MaxHeight, 1200, tags);
    f.maxDepth = tavro::GetTag(OMBML_MaxDepth, 32, tags);
    // Exclusion wins over permission, because WalkModes passes on allowed & ~excluded: 0x6 allowed
    // with 0x4 excluded leaves 0x2.
    f.allowed = tavro::GetTag(OMBML_FormatsAllowed, 0xFFFFFFFF, tags);
    f.excluded = tavro::GetTag(OMBML_FormatsForbidden, 0, tags);
    // The switches are read as 16 bit values, so 0x10000 counts as off. Asking for the legacy flag
    // also demands mode flag 0x20 of each mode.
    const bool legacy4 = tavro::GetTag(OMBML_LegacyFlag4, 0, tags) & 0xFFFF;
    f.flag20 = (tavro::GetTag(OMBML_ModeFlag20, 0, tags) & 0xFFFF) || legacy4;
    f.legacy4 = legacy4;
    f.noDepth32 = tavro::GetTag(OMBML_NoDepth32, 0, tags) & 0xFFFF;
    return f;
}

// Called by the walk for a mode's timing record, which must not be null once either switch is on.
// The 32 bit test looks at the timing's bitsPerPixel and not at the depth of the pixel format.
bool ModeAllowed(const ModeFilter &filter, const ModeTiming *mode) {
    if (filter.flag20 && !(mode->flags & kModeFlag20)) return false;
    return !(filter.noDepth32 && mode->bitsPerPixel == 32);
}

// ---- mode lists ----
List *ApiAllocModeListTagList(Self *, const TagItem *tags) {
    const ModeFilter filter = ModeFilter::FromTags(tags);
    // Created on the first mode that passes, so the caller gets null rather than an empty list
    // when nothing matches, and null as well when the list itself can't be allocated.
    List *list = nullptr;
    // The callback has no way to end the walk, so after a failed list allocation it ignores the
    // remaining candidates.
    bool failed = false;
    WalkModes(filter, ~0UL, DepthColumn::List, [&](const ModeCandidate &c) {
        if (failed) return;
        if (!list) {
            list = static_cast<List *>(IExec->AllocSysObjectTags(ASOT_LIST, TAG_DONE));
            if (!list) {
                failed = true;
                return;
            }
        }
        auto *node = static_cast<ApiModeNode *>(IExec->AllocVec(sizeof(ApiModeNode), MEMF_CLEAR));
        // A node that can't be allocated costs that one mode; the walk goes on and the list is
        // just shorter.
        if (!node) return;
        snprintf(node->Label, sizeof node->Label, "%s:%4ldx%-4ld %s", c.record->board->CardName ? c.record->board->CardName : "",
                 long(c.record->width), long(c.record->height), kFormatLabels[c.format]);
        // The name points into the node itself, so a node must not be copied elsewhere and its
        // label goes when the node is freed.
        node->Node.ln_Name = node->Label;
        node->Width = c.record->width;
        node->Height = c.record->height;
        node->Depth = UWORD(c.depth);
        node->DisplayID = c.displayId;
        IExec->AddTail(list, &node->Node);
    });
    return list;
}

List *ApiAllocModeListTags(Self *self, ULONG first, ...) {
    OMBRAAPI_VARTAGS(first, items_ ? self->ApiAllocModeListTagList(items_) : nullptr);
}

// Undoes ApiAllocModeListTagList: the nodes came from AllocVec and the header from AllocSysObject,
// so each needs its own release call. A node the caller adds must come from AllocVec too. Null is
// accepted.
void ApiFreeModeList(Self *, List *list) {
    if (!list) return;
    while (Node *n = IExec->RemHead(list)) IExec->FreeVec(n);
    IExec->FreeSysObject(ASOT_LIST, list);
}

// ---- the best mode ----
ULONG ApiBestModeTagList(Self *, const TagItem *tags) {
    const ULONG allowed = tavro::GetTag(OMBBM_FormatsAllowed, 0xFFFFFFFF, tags);
    const ULONG excluded = tavro::GetTag(OMBBM_FormatsForbidden, 0, tags);
    // A wanted size of 0 counts as 1: the score divides by it.
    const LONG wantW = LONG(tavro::GetTag(OMBBM_NominalWidth, 320, tags) & 0xFFFF);
    const LONG wantH = LONG(tavro::GetTag(OMBBM_NominalHeight, 200, tags) & 0xFFFF);
    const LONG wantDepth = LONG(tavro::GetTag(OMBBM_Depth, 0, tags));
    const bool legacy4 = tavro::GetTag(OMBBM_LegacyFlag4, 0, tags) & 0xFFFF;
    const bool flag20 = (tavro::GetTag(OMBBM_ModeFlag20, 0, tags) & 0xFFFF) || legacy4;
    const bool noDepth32 = tavro::GetTag(OMBBM_NoDepth32, 0, tags) & 0xFFFF;

    // The search gets two tests, one that can rule out a whole board and one for a single mode.
    return mode_search::BestMode(
        gVidcore, mode_search::Wanted{wantW, wantH, wantDepth, allowed & ~excluded},
        [&](const BoardContext *board) { return LegacyAllows(board, legacy4, noDepth32); },
        [&](const DisplayRecord *, ULONG, const ModeTiming *mode) {
            // The same rule as ModeAllowed, written out because no ModeFilter exists here; a
            // change to one belongs in the other too.
            return !(flag20 && !(mode->flags & kModeFlag20)) && !(noDepth32 && mode->bitsPerPixel == 32);
        });
}

ULONG ApiBestModeTags(Self *self, ULONG first, ...) {
    OMBRAAPI_VARTAGS(first, items_ ? self->ApiBestModeTagList(items_) : 0xFFFFFFFF);
}

// ---- one mode's attributes ----
namespace {

// `depth` counts the bits a pixel takes up and `colourDepth` those that carry colour: 32 and 24
// for ARGB.
struct IdFormat {
    UBYTE format, depth, colourDepth, bytes;
};
// Indexed by four bits of the display ID: bits 8 and 9 give the upper half, bits 0 and 1 the
// lower. An ID ending in 0x301 gives 12 | 1 = 13, which is format 7, ABGR. The zero rows answer as
// format 0.
constexpr IdFormat kIdFormats[16] = {
    {1, 8, 8, 1},    {0, 0, 0, 0},    {0, 0, 0, 0},    {0, 0, 0, 0},    {4, 16, 16, 2},  {5, 15, 15, 2},
    {10, 16, 16, 2}, {11, 15, 15, 2}, {2, 24, 24, 3},  {3, 24, 24, 3},  {12, 16, 16, 2}, {13, 15, 15, 2},
    {6, 32, 24, 4},  {7, 32, 24, 4},  {8, 32, 24, 4},  {9, 32, 24, 4},
};

// The group numbers have no meaning beyond equality; OMBMA_COMPATIBLEFORMATS compares them.
ULONG FormatGroup(ULONG f) {
    switch (f) {
    case 0: return 3;
    case 6: case 15: return 2;
    case 10: case 11: case 14: return 1;
    default: return 0;
    }
}

} // namespace

// 0xFFFFFFFF means the attribute number is out of range. An ID with no record or no board gives 0
// for any attribute in range, so 0 can also stand for an unknown mode.
ULONG ApiGetModeAttr(Self *, ULONG id, ULONG attribute) {
    if (attribute > OMBMA_LEGACYFLAG8) return 0xFFFFFFFF;
    const DisplayRecord *rec = (id & kBoardModeBits) ? IVidcore->FindDisplayRecord(id) : nullptr;
    if (!rec || !rec->board) return 0;
    BoardContext *board = rec->board;
    const IdFormat &k = kIdFormats[((id >> 6) & 12) | (id & 3)];
    switch (attribute) {
    case OMBMA_WIDTH: return rec->width;
    case OMBMA_HEIGHT: return rec->height;
    case OMBMA_DEPTH: return k.depth;
    case OMBMA_BYTESPERPIXEL: return k.bytes;
    case OMBMA_COLORDEPTH: return k.colourDepth;
    case OMBMA_PIXELFORMAT: return k.format;
    // Reached after the record and its board were found, so other IDs have already been answered
    // with 0.
    case OMBMA_ISOMBRA: return 1;
    case OMBMA_BOARDNUMBER: return board->BoardNumber;
    case OMBMA_BYTESPERROW: return BoardBytesPerRow(board, rec->width, k.format) & 0xFFFF;
    case OMBMA_BOARDNAME: return reinterpret_cast<ULONG>(board->CardName);
    case OMBMA_COMPATIBLEFORMATS: {
        // A format qualifies when it shares the mode's group or when its memory address differs
        // from that of the mode's own format. The board's own compatibility mask then narrows the
        // set. Bit f stands for format f.
        const ULONG own = BoardFormatMemory(board, board->MemoryBase, k.format);
        ULONG set = 0;
        for (ULONG f = 1; f <= kLastPixelFormat; f++)
            if (FormatGroup(f) == FormatGroup(k.format) || BoardFormatMemory(board, board->MemoryBase, f) != own)
                set |= 1UL << f;
        return set & BoardCompatibleFormats(board, k.format);
    }
    case OMBMA_DISPLAYABLE: {
        // The timing slot depends on the depth class of the format; an empty slot means not
        // displayable.
        const ModeTiming *mode = static_cast<const ModeTiming *>(rec->depthInfo[kModeFormats[k.format].depthClass]);
        return mode && (mode->flags & kModeFlag20) ? 1 : 0;
    }
    // Attributes in range without a case above end here. Except for OMBMA_LEGACYFLAG8 they need
    // both legacy flag 4 on the board and flag 0x20 on the mode, the same pairing the filter tags
    // make.
    default: {
        ULONG flags = 0;
        if (!LegacyFlags(board, &flags)) return 0;
        if (attribute == OMBMA_LEGACYFLAG8) return flags & kLegacyFlag8 ? 1 : 0;
        if (!(flags & kLegacyFlag4)) return 0;
        const ModeTiming *mode = static_cast<const ModeTiming *>(rec->depthInfo[kModeFormats[k.format].depthClass]);
        return mode && (mode->flags & kModeFlag20) ? 1 : 0;
    }
    }
}

} // namespace ombraapi
