// The first library's mode questions: whether an ID is a board mode, the best mode for a
// size and depth (optionally on boards of an older kind only), and lists of the board
// modes within limits and formats given in the old pixel-format numbering. The walks are
// the public library's (the shared mode search); what differs is the old tags and records.
#include "legacy_modes.h"
#include "mode_lists.h"
#include <exec/memory.h>
#include <stdarg.h>
#include <strings.h>
#include <cstdio>
#include <tavro/tagwalk.h>

namespace emulation {

namespace {

constexpr ULONG kNoMode = 0xFFFFFFFF;
constexpr UWORD kFormatListEnd = 0xFFFF;
// A format list longer than this has lost its end mark.
constexpr ULONG kFormatListLimit = 256;

// The pixel format of each old code 0-13; codes 2 and 6 name none (format 0, which no mode
// has).
constexpr UBYTE kCodeFormat[14] = {PIXFMT_CLUT8,   PIXFMT_RGB15,   0,             PIXFMT_RGB15PC, PIXFMT_BGR15PC,
                                   PIXFMT_RGB16,   0,              PIXFMT_RGB16PC, PIXFMT_BGR16PC, PIXFMT_RGB24,
                                   PIXFMT_BGR24,   PIXFMT_ARGB32,  PIXFMT_BGRA32, PIXFMT_RGBA32};
constexpr UWORD kDefaultCodes[] = {0, 1, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, kFormatListEnd};

// The mode list's format labels by pixel format.
const char *const kListLabels[22] = {"",        " 8 CLUT", "24 RGB",  "24 BGR",  "16 RGBPC", "15 RGBPC",
                                     "32 ARGB", "32 ABGR", "32 RGBA", "32 BGRA", "16 RGB",   "15 RGB",
                                     "16 BGRPC", "15 BGRPC", "16 YUV",  " 8 YUV",  " 8 YUV",   "16 YUV",
                                     "16 YUV",  "16 YUV",  "16 YUV",  ""};

// Older board names and the board type each stands for; and the board type an older board
// number 1-15 stands for (0: a type no board has).
struct LegacyBoard {
    const char *name;
    ULONG type;
};
constexpr LegacyBoard kLegacyBoards[10] = {{"BusBoard1", 3},  {"BusBoard2", 7},  {"BusBoard3", 6}, {"BusBoard4", 9},
                                           {"BusBoard5", 4},  {"BusBoard6", 8},  {"BusBoard7", 11}, {"BusBoard8", 12},
                                           {"BusBoard9", 15}, {"BusBoard10", 10}};
constexpr UBYTE kLegacyNumberType[15] = {3, 7, 6, 9, 4, 8, 11, 12, 0, 0, 0, 0, 15, 0, 10};

// The board filter of the best-mode search: -1 where any board type will do.
LONG RequiredType(const TagItem *tags) {
    LONG byName = -1;
    if (auto name = reinterpret_cast<CONST_STRPTR>(tavro::GetTag(HGXBM_BoardName, 0, tags)))
        for (const LegacyBoard &b : kLegacyBoards)
            if (!strcasecmp(name, b.name)) byName = LONG(b.type);
    return byName;
}
LONG RequiredTypeByNumber(const TagItem *tags) {
    const LONG number = LONG(tavro::GetTag(HGXBM_BoardNumber, ULONG(-1), tags));
    return number >= 1 && number <= 15 ? kLegacyNumberType[number - 1] : -1;
}

bool Always(const DisplayRecord *, ULONG, const ModeTiming *) { return true; }
ULONG HgxDepth(ULONG format) { return mode_search::kModeFormats[format].listDepth; }

} // namespace

ULONG FormatsOfCodes(const UWORD *codes) {
    if (!codes) codes = kDefaultCodes;
    ULONG mask = 0;
    for (ULONG i = 0; i < kFormatListLimit && codes[i] != kFormatListEnd; i++)
        if (codes[i] < 14) mask |= 1UL << kCodeFormat[codes[i]];
    return mask;
}

mode_search::Limits HgxLimits(const TagItem *tags) {
    return mode_search::Limits{
        tavro::GetTag(HGXML_MinWidth, 320, tags),
        tavro::GetTag(HGXML_MinHeight, 240, tags),
        tavro::GetTag(HGXML_MinDepth, 8, tags),
        tavro::GetTag(HGXML_MaxWidth, 1600, tags),
        tavro::GetTag(HGXML_MaxHeight, 1200, tags),
        tavro::GetTag(HGXML_MaxDepth, 32, tags),
        FormatsOfCodes(reinterpret_cast<const UWORD *>(tavro::GetTag(HGXML_Formats, 0, tags))),
    };
}

void WalkHgxModes(ULONG board, const mode_search::Limits &limits, void (*found)(void *, const mode_search::Candidate &),
                  void *context) {
    mode_search::WalkModes(Core(), board, limits, [](const BoardContext *) { return true; }, Always, HgxDepth,
                           [&](const mode_search::Candidate &c) { found(context, c); });
}

LONG IsBoardModeHgx(Self *, ULONG id) {
    if (!(id & mode_search::kBoardModeBits) || !IVidcore->FindDisplayRecord(id)) return 0;
    return IGraphics->ModeNotAvailable(id) == 0 ? -1 : 0;
}

ULONG BestModeTagListHgx(Self *, const TagItem *tags) {
    const mode_search::Wanted want{LONG(tavro::GetTag(HGXBM_Width, 640, tags) & 0xFFFF),
                                   LONG(tavro::GetTag(HGXBM_Height, 480, tags) & 0xFFFF),
                                   LONG(tavro::GetTag(HGXBM_Depth, 8, tags)), 0xFFFFFFFF};
    const LONG byName = RequiredType(tags), byNumber = RequiredTypeByNumber(tags);
    return mode_search::BestMode(
        Core(), want,
        [&](const BoardContext *board) {
            return (byName < 0 || board->CardKind == ULONG(byName)) && (byNumber < 0 || board->CardKind == ULONG(byNumber));
        },
        Always);
}

ULONG BestModeTagsHgx(Self *self, ULONG first, ...) {
    va_list ap;
    va_start(ap, first);
    tavro::VarTags<> tags;
    const TagItem *items = tags.collect(first, ap);
    va_end(ap);
    return items ? self->BestModeTagListHgx(items) : kNoMode;
}

List *AllocModeListTagListHgx(Self *, const TagItem *tags) {
    struct Building {
        List *list = nullptr;
        bool failed = false;
    } b;
    WalkHgxModes(~0UL, HgxLimits(tags), [](void *context, const mode_search::Candidate &c) {
        auto &b = *static_cast<Building *>(context);
        if (b.failed) return;
        if (!b.list) {
            b.list = static_cast<List *>(IExec->AllocVec(sizeof(List), MEMF_CLEAR));
            if (!b.list) {
                b.failed = true;
                return;
            }
            IExec->NewList(b.list);
        }
        // Cleared, so no node carries stale type or priority bytes.
        auto *node = static_cast<HgxModeNode *>(IExec->AllocVec(sizeof(HgxModeNode), MEMF_CLEAR));
        if (!node) return;
        const char *board = c.record->board->CardName ? c.record->board->CardName : "";
        snprintf(node->Label, sizeof node->Label, "%s:%4ldx%-4ldx%s", board, long(c.record->width),
                 long(c.record->height), kListLabels[c.format]);
        node->Node.ln_Name = node->Label;
        node->DisplayID = c.displayId;
        node->Width = c.record->width;
        node->Height = c.record->height;
        node->Depth = UWORD(c.depth);
        IExec->AddTail(b.list, &node->Node);
    }, &b);
    return b.list;
}

List *AllocModeListTagsHgx(Self *self, ULONG first, ...) {
    va_list ap;
    va_start(ap, first);
    tavro::VarTags<> tags;
    const TagItem *items = tags.collect(first, ap);
    va_end(ap);
    return items ? self->AllocModeListTagListHgx(items) : nullptr;
}

void FreeModeListHgx(Self *, List *list) {
    if (!list) return;
    while (Node *n = IExec->RemHead(list)) IExec->FreeVec(n);
    IExec->FreeVec(list);
}

} // namespace emulation
