// Screens on a board mode with a bitmap of the mode's pixel format, the system and board
// queries, and colours as pixel values.
#include "board_access.h"
#include <intuition/screens.h>
#include <intuition/intuition.h>
#include <graphics/view.h>
#include <vidcore/monitor_record.h>
#include <exec/memory.h>
#include <cstring>

namespace ombraapi {

ULONG BoardCount() {
    // Capped so that a larger boardCount can't lead Board past VIDCORE_MAX_BOARDS entries; 0 while
    // gVidcore is null.
    return gVidcore ? (gVidcore->boardCount < VIDCORE_MAX_BOARDS ? gVidcore->boardCount : VIDCORE_MAX_BOARDS) : 0;
}
// Gives nullptr for a number out of range, so callers test the result before using it.
BoardContext *Board(ULONG n) { return n < BoardCount() ? gVidcore->boards[n] : nullptr; }

// Reads the version from gVidcore, which must be set before the first call.
ULONG EncodeColour(ULONG format, ULONG colour) {
    const Library &core = gVidcore->frame.lib;
    // EncodeColor is used from 41.4313 on, and from any revision of 42. At 41.4312 or lower the
    // colour is split by hand: 0x123456 goes in as 0x12, 0x34 and 0x56, and bits above the low 24
    // are dropped.
    const bool full = core.lib_Version >= 42 || (core.lib_Version == 41 && core.lib_Revision > 4312);
    if (full) return IVidcore->EncodeColor(colour, format);
    return IVidcore->EncodeColorComponents((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF, format);
}

ULONG ApiEncodeColor(Self *, ULONG format, ULONG colour) { return EncodeColour(format, colour); }

namespace {

// ---- screens ----
constexpr ULONG kSaBitMapParams = 0x80000005; // 1 unless the screen opens behind the others

// The API's tags that become the window system's screen tags.
struct Translation {
    ULONG api, platform;
};
// A table rather than a subtraction, because the distance isn't constant: 0x80020073 maps to
// 0x80000033, but 0x80020074 to 0x80000036.
constexpr Translation kTranslations[] = {
    {0x80020061, 0x80000021}, {0x80020062, 0x80000022}, {0x80020066, 0x80000026}, {0x80020067, 0x80000027},
    {0x80020068, 0x80000028}, {0x80020069, 0x80000029}, {0x8002006A, 0x8000002A}, {0x8002006B, 0x8000002B},
    {0x8002006C, 0x8000002C}, {0x8002006D, 0x8000002D}, {0x8002006F, 0x8000002F}, {0x80020070, 0x80000030},
    {0x80020071, 0x80000031}, {0x80020073, 0x80000033}, {0x80020074, 0x80000036}, {0x80020075, 0x80000037},
    {0x80020076, 0x80000038}, {0x80020077, 0x80000039}, {0x80020078, 0x8000003A}, {0x80020079, 0x80000040},
    {0x8002007A, 0x80000041}, {0x8002007B, 0x80000043}, {0x8002007C, 0x80000044}};

ULONG Platform(ULONG api) {
    for (const Translation &t : kTranslations)
        if (t.api == api) return t.platform;
    // An unlisted tag becomes TAG_IGNORE instead of being removed, so the copy keeps one entry for
    // each tag walked.
    return TAG_IGNORE;
}

// Clearing the lowest set bit leaves 0 only for a single bit: 8 & 7 is 0, but 12 & 11 is 8. An
// empty mask gives false.
bool SingleBit(ULONG mask) { return mask && !(mask & (mask - 1)); }

// The caller may leave out the error tag, so a null pointer is accepted.
void SetError(ULONG *error, ULONG code) {
    if (error) *error = code;
}

// The caller's tags, translated in a copy: the ones the platform has no use for are
// passed over there.
TagItem *TranslatedCopy(const TagItem *tags) {
    ULONG count = 0;
    // The list is walked twice in the same way, first to count and then to fill. The filling loop
    // therefore stays within the allocation, with one entry left for TAG_DONE.
    for (const TagItem *c = tags; tavro::NextTag(&c);) count++;
    auto *copy = static_cast<TagItem *>(IExec->AllocVec((count + 1) * sizeof(TagItem), MEMF_CLEAR));
    if (!copy) return nullptr;
    ULONG i = 0;
    for (const TagItem *c = tags; TagItem *t = tavro::NextTag(&c);) copy[i++] = {Platform(t->ti_Tag), t->ti_Data};
    copy[i] = {TAG_DONE, 0};
    // The caller owns the copy and must release it with FreeVec.
    return copy;
}

} // namespace

// Settles a mode first, then a bitmap, then opens the screen. The error code is written only where
// this function itself gives up, so it isn't cleared on success.
Screen *ApiOpenScreenTagList(Self *self, const TagItem *tags) {
    auto *error = reinterpret_cast<ULONG *>(tavro::GetTag(OMBSA_ErrorCode, 0, tags));
    ULONG wanted = tavro::GetTag(OMBSA_PixelFormat, 0, tags);
    const ULONG mask = tavro::GetTag(OMBSA_FormatMask, 0, tags);
    // No mask at all is accepted; a mask given must name exactly one format.
    if (mask && !SingleBit(mask)) {
        SetError(error, OMBSERR_FORMATMASK);
        return nullptr;
    }
    auto *given = reinterpret_cast<BitMap *>(tavro::GetTag(OMBSA_BitMap, 0, tags));
    if (given) {
        if (self->ApiGetBitMapAttr(given, OMBBMA_ISOMBRA) != 1) {
            SetError(error, OMBSERR_NOTOMBRA);
            return nullptr;
        }
        // The bitmap's own format replaces the one asked for by tag, so the mode chosen below has
        // to suit the bitmap.
        wanted = self->ApiGetBitMapAttr(given, OMBBMA_PIXELFORMAT);
    }
    ULONG mode;
    if (const TagItem *id = tavro::FindTag(OMBSA_DisplayID, tags)) {
        mode = id->ti_Data;
        // A requested mode of another format is turned into the invalid ID, which the common test
        // below rejects. With wanted at 0, any format passes.
        if (wanted && self->ApiGetModeAttr(mode, OMBMA_PIXELFORMAT) != wanted) mode = 0xFFFFFFFF;
    } else {
        // Without a display ID, the search falls back on 640 by 480 at depth 8. A wanted format
        // narrows it to one bit, so format 9 gives 0x200; 0 leaves all formats open.
        mode = self->ApiBestModeTags(OMBBM_NominalWidth, tavro::GetTag(OMBSA_Width, 640, tags), OMBBM_NominalHeight,
                                     tavro::GetTag(OMBSA_Height, 480, tags), OMBBM_Depth,
                                     tavro::GetTag(OMBSA_Depth, 8, tags), OMBBM_FormatsAllowed,
                                     wanted ? 1UL << (wanted & 31) : 0xFFFFFFFFUL, TAG_DONE);
    }
    if (mode == 0xFFFFFFFF || self->ApiGetModeAttr(mode, OMBMA_ISOMBRA) != 1) {
        SetError(error, OMBSERR_NOTOMBRA);
        return nullptr;
    }
    BoardContext *board = Board(self->ApiGetModeAttr(mode, OMBMA_BOARDNUMBER));
    const ULONG format = self->ApiGetModeAttr(mode, OMBMA_PIXELFORMAT);
    const ULONG modeWidth = self->ApiGetModeAttr(mode, OMBMA_WIDTH), modeHeight = self->ApiGetModeAttr(mode, OMBMA_HEIGHT);
    // Defaults to the mode's size, not to the 640 by 480 used for the search. The cut to 16 bits
    // turns a -1 into 0xFFFF, which is replaced by the mode's size when a bitmap is allocated
    // here.
    ULONG width = tavro::GetTag(OMBSA_Width, modeWidth, tags) & 0xFFFF;
    ULONG height = tavro::GetTag(OMBSA_Height, modeHeight, tags) & 0xFFFF;
    // Made before the bitmap, so that running out of memory here leaves no bitmap to release.
    TagItem *copy = TranslatedCopy(tags);
    if (!copy) {
        SetError(error, OMBSERR_NOMEMORY);
        return nullptr;
    }
    BitMap *bm = given;
    if (!bm) {
        if (width == 0xFFFF) width = modeWidth;
        if (height == 0xFFFF) height = modeHeight;
        const ULONG behind = tavro::GetTag(OMBSA_Behind, 0, tags);
        // The list carries the mode's size, while the bitmap's own size goes to the allocation as
        // arguments; the two differ when the caller asks for another width or height.
        const TagItem alloc[] = {{0x8000000A, modeWidth},
                                 {0x8000000B, modeHeight},
                                 {0x80000002, format},
                                 {0x80000003, 1},
                                 {0x80000004, 1},
                                 {0x80000010, tavro::GetTag(OMBSA_BitMapParam86, 0, tags)},
                                 {0x80000012, tavro::GetTag(OMBSA_BitMapParam87, 0, tags)},
                                 {kSaBitMapParams, behind ? 0UL : 1UL},
                                 {0x80000008, tavro::GetTag(OMBSA_Colors, 0, tags)},
                                 {0x80000009, tavro::GetTag(0x8002007B, 0, tags)},
                                 {0x80000007, tavro::GetTag(0x8002007E, 0, tags)},
                                 {0x80000006, tavro::GetTag(0x8002007F, 0, tags)},
                                 {0x8000000C, tavro::GetTag(0x80020080, 0, tags)},
                                 {0x8000000D, tavro::GetTag(0x80020081, 0, tags)},
                                 {0x8000000E, tavro::GetTag(0x80020082, 0, tags)},
                                 {0x8000000F, mask},
                                 {TAG_DONE, 0}};
        // A missing board or a zero size skips the allocation and ends in the same
        // OMBSERR_NOMEMORY as a failed one.
        bm = board && width && height ? IVidcore->AllocBitMapTagList(board, width, height, alloc) : nullptr;
        if (!bm) {
            IExec->FreeVec(copy);
            SetError(error, OMBSERR_NOMEMORY);
            return nullptr;
        }
    }
    // The values settled above come first, and TAG_MORE continues into the translated copy, so no
    // TAG_DONE is needed here. The copy has to stay allocated until the open call returns.
    const TagItem open[] = {{SA_BitMap, reinterpret_cast<ULONG>(bm)},
                            {SA_Overscan, 1},
                            {SA_DisplayID, mode},
                            {SA_Width, width},
                            {SA_Height, height},
                            {TAG_MORE, reinterpret_cast<ULONG>(copy)}};
    Screen *screen = IIntuition->OpenScreenTagList(nullptr, open);
    // Only a bitmap allocated here is released when the open fails; one passed in by the caller is
    // left alone.
    if (!screen && !given) IVidcore->FreeBitMapTagList(board, bm, nullptr);
    IExec->FreeVec(copy);
    return screen;
}

Screen *ApiOpenScreenTags(Self *self, ULONG first, ...) {
    OMBRAAPI_VARTAGS(first, items_ ? self->ApiOpenScreenTagList(items_) : nullptr);
}

LONG ApiCloseScreen(Self *, Screen *screen) {
    if (!screen) return 0;
    // The bitmap has to be found before the close, because the screen can't be read afterwards.
    BitMap *bm = screen->ViewPort.RasInfo ? screen->ViewPort.RasInfo->BitMap : nullptr;
    // Where the extension names a bitmap of its own, that one is freed in place of the one in the
    // RasInfo.
    if (IsSystemBitMap(bm) && ExtensionOf(bm)->bitMap) bm = ExtensionOf(bm)->bitMap;
    // A refused close returns 0 with the bitmap untouched, since the screen is still showing it.
    if (!IIntuition->CloseScreen(screen)) return 0;
    if (bm) IGraphics->FreeBitMap(bm);
    return 1;
}

// ---- queries ----
LONG ApiQueryGlobalTagList(Self *, const TagItem *tags) {
    LONG answered = 0;
    for (const TagItem *c = tags; TagItem *t = tavro::NextTag(&c);) {
        // Other tags and null destinations are passed over without counting. A repeated tag is
        // answered and counted each time.
        if (t->ti_Tag == OMBGQ_NumBoards && t->ti_Data) {
            *reinterpret_cast<ULONG *>(t->ti_Data) = BoardCount();
            answered++;
        }
    }
    return answered;
}

LONG ApiQueryGlobalTags(Self *self, ULONG first, ...) {
    OMBRAAPI_VARTAGS(first, items_ ? self->ApiQueryGlobalTagList(items_) : 0);
}

namespace {

// Static storage, because the query hands out the pointer itself and the caller may keep it.
const char kUnimplemented[] = "not yet implemented";
CONST_STRPTR NodeName(const Library *lib) { return lib ? reinterpret_cast<CONST_STRPTR>(lib->lib_Node.ln_Name) : nullptr; }

// Uncounted means that the value was stored but doesn't add to the total; No means an unknown tag,
// with nothing stored.
enum class Answer { No, Counted, Uncounted };

// One answer of the board record; the monitor-record tags store nothing without a
// monitor record but count all the same.
Answer AnswerBoardTag(const BoardContext *b, const TagItem &t) {
    // Four views of one destination. The tag alone decides how many bytes are written, so the
    // caller's variable must have that exact width; text answers store a pointer and copy no
    // characters.
    auto *text = reinterpret_cast<CONST_STRPTR *>(t.ti_Data);
    auto *word = reinterpret_cast<ULONG *>(t.ti_Data);
    auto *half = reinterpret_cast<UWORD *>(t.ti_Data);
    auto *byte = reinterpret_cast<UBYTE *>(t.ti_Data);
    const auto *m = static_cast<const vidcore::MonitorRecord *>(b->MonitorRecord);
    if (t.ti_Tag >= OMBBQ_MonitorText1 && t.ti_Tag <= 0x80050079) {
        if (!m) return Answer::Counted;
        switch (t.ti_Tag) {
        case 0x8005006C: *text = m->name; break;
        case 0x8005006D: *text = m->serialText; break;
        case 0x8005006E: *half = m->vMin; break;
        case 0x8005006F: *word = m->hMin; break;
        case 0x80050070: *word = m->hMax; break;
        case 0x80050071: *half = m->vMax; break;
        case 0x80050072: *half = m->year; break;
        case 0x80050073: *word = m->minClock; break;
        case 0x80050074: *word = m->maxClock; break;
        case 0x80050075: *word = m->serialNumber; break;
        case 0x80050076: *byte = m->imageWidth; break;
        case 0x80050077: *byte = m->imageHeight; break;
        case 0x80050078: *byte = m->version; break;
        // 0x80050079, the end of the range, has no case of its own and lands here.
        default: *byte = m->revision; break;
        }
        return Answer::Counted;
    }
    switch (t.ti_Tag) {
    case OMBBQ_BoardName: *text = b->CardName; break;
    case OMBBQ_Unimplemented: *text = kUnimplemented; break;
    case OMBBQ_MemorySize: *word = b->MemorySize; break;
    case OMBBQ_Field65: *word = b->RegisterBase; break;
    case OMBBQ_Field66: *word = b->MemoryBase; break;
    case OMBBQ_Field67: *half = b->BoardNumber; break;
    case OMBBQ_FormatMask: *word = b->FormatMask; break;
    case OMBBQ_Field69: *word = b->AuxRegisterBase; break;
    // A query for just this tag and the next one returns 0 even though both values are written.
    case OMBBQ_Field6A: *half = b->PciVendorId; return Answer::Uncounted;
    case OMBBQ_Field6B: *half = b->PciDeviceId; return Answer::Uncounted;
    case OMBBQ_CardDriverName: *text = NodeName(b->CardLibrary); break;
    case OMBBQ_ChipDriverName: *text = NodeName(b->ChipLibrary); break;
    case OMBBQ_MemoryWindow:
        // The destination must hold two ULONGs, offset and then size. If both window fields are 0,
        // the whole memory is reported: 0x400000 bytes of memory give 0 and 0x400000. If either is
        // set, both are passed on unchanged.
        word[0] = b->VisibleWindowOffset;
        word[1] = b->VisibleWindowOffset || b->VisibleWindowSize ? b->VisibleWindowSize : b->MemorySize;
        if (!b->VisibleWindowOffset && !b->VisibleWindowSize) word[0] = 0;
        break;
    case OMBBQ_BoardType: *word = b->CardKind; break;
    case 0x80050162: *word = b->VideoMemoryFree; break;
    case 0x80050163: *word = b->VideoMemoryLargest; break;
    case 0x80050164: *word = b->MemoryClockHz; break;
    default: return Answer::No;
    }
    return Answer::Counted;
}

} // namespace

LONG ApiQueryBoardTagList(Self *, ULONG number, TagItem *tags) {
    const BoardContext *board = Board(number);
    // -1 means no such board, which keeps it apart from 0, where the board exists but no tag
    // counted.
    if (!board) return -1;
    LONG answered = 0;
    // The null test on ti_Data comes before AnswerBoardTag, which writes through the pointer
    // without testing it.
    for (const TagItem *c = tags; TagItem *t = tavro::NextTag(&c);)
        if (t->ti_Data && AnswerBoardTag(board, *t) == Answer::Counted) answered++;
    return answered;
}

LONG ApiQueryBoardTags(Self *self, ULONG number, ...) {
    va_list ap;
    va_start(ap, number);
    tavro::VarTags<> tags;
    // number is the last named parameter, so the first tag has to be fetched from the variable
    // arguments before collect reads the rest.
    TagItem *items = tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    // Without a list the result is 0, not -1, whether or not the board exists.
    return items ? self->ApiQueryBoardTagList(number, items) : 0;
}

} // namespace ombraapi
