// The settings file: an IFF form "OMBS" holding, per board, the resolutions the user set
// up ("RSHD") and for each the timing of one colour depth ("MIHD"). A board's section
// begins with "STHD", which names the board by its kind and its number among the boards
// of that kind. What the reader builds becomes the board's list of resolutions.
#include "vidcore_private.h"
#include "../boards/board_calls.h"
#include <interfaces/iffparse.h>
#include <libraries/iffparse.h>
#include <proto/exec.h>
#include <cstring>

namespace vidcore {
namespace {

constexpr LONG kFormType = MAKE_ID('O', 'M', 'B', 'S');
constexpr LONG kSectionId = MAKE_ID('S', 'T', 'H', 'D');
constexpr LONG kResolutionId = MAKE_ID('R', 'S', 'H', 'D');
constexpr LONG kTimingId = MAKE_ID('M', 'I', 'H', 'D');
constexpr LONG kSectionSize = 38, kResolutionSize = 36, kTimingSize = 34;

// The part of a ModeTiming that a timing chunk holds.
constexpr size_t kTimingChunkOffset = 14;
static_assert(kTimingChunkOffset + kTimingSize == sizeof(ModeTiming), "a timing chunk fills the record's tail");

// A display record's node name reads "OMB-<n>:" followed by the resolution's name.
constexpr size_t kNameSize = 22;

constexpr UWORD kReservedIdLimit = 15; // display IDs whose upper half is at most this belong to the system

IFFParseIFace *Iff() { return reinterpret_cast<IFFParseIFace *>(IIffParse); }

UWORD Word(const UBYTE *p) { return UWORD(p[0] << 8 | p[1]); }
ULONG Long(const UBYTE *p) { return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3]; }

// Depth classes by bits per pixel, and the pixel formats each may use.
int ClassOfDepth(ULONG depth) { return depth <= 4 ? 0 : depth <= 8 ? 1 : depth <= 16 ? 2 : depth <= 24 ? 3 : 4; }
constexpr UWORD kClassFormats[5] = {0x0001, 0x0002, 0x2C30, 0x000C, 0x03C0};

// Where a timing of a depth is kept on its resolution, if the board shows that depth.
struct DepthSlot {
    UBYTE first, last; // depths
    int slot;
    UWORD formats; // any of these in the board's format mask
};
constexpr DepthSlot kDepthSlots[] = {
    {4, 4, 0, 0x0001}, {8, 8, 1, 0x0002}, {15, 16, 2, 0x3C30}, {24, 24, 3, 0x000C}, {32, 32, 4, 0x03C0},
};

// The boards set up before this one that are of its kind.
ULONG NumberAmongItsKind(const BoardContext *board) {
    ULONG n = 0;
    for (ULONG k = 0; k < gBase->boardCount && k < VIDCORE_MAX_BOARDS; k++)
        if (gBase->boards[k] && gBase->boards[k] != board && gBase->boards[k]->CardKind == board->CardKind) n++;
    return n;
}

// Horizontal values written in the old per-depth units (total below the width) become
// pixels, and the clock follows.
void ConvertOldUnits(ModeTiming *t) {
    if (t->width <= t->hTotal) return;
    UWORD *h[] = {&t->hTotal, &t->hBlank, &t->hSyncStart, &t->hSyncWidth};
    switch (t->bitsPerPixel) {
    case 4:
    case 8:
        for (UWORD *v : h) *v = UWORD(*v * 8);
        break;
    case 15:
    case 16:
        for (UWORD *v : h) *v = UWORD(*v * 4);
        t->pixelClock /= 2;
        break;
    case 24:
        for (UWORD *v : h) *v = UWORD((*v & 0x1FFF) * 8 / 3);
        t->pixelClock /= 3;
        break;
    case 32:
        for (UWORD *v : h) *v = UWORD(*v * 2);
        t->pixelClock /= 4;
        break;
    default: break;
    }
}

// Reads one timing chunk for the resolution; what the board cannot show, or the
// resolution has for its depth already, is dropped.
void ReadTiming(IFFHandle *iff, BoardContext *board, DisplayRecord *rec) {
    auto *t = static_cast<ModeTiming *>(IExec->AllocVec(sizeof(ModeTiming), MEMF_SHARED | MEMF_CLEAR));
    if (!t) return;
    auto *tail = reinterpret_cast<UBYTE *>(t) + kTimingChunkOffset;
    bool keep = Iff()->ReadChunkBytes(iff, tail, kTimingSize) == kTimingSize;
    if (keep) {
        // The chunk is big-endian as this machine is; the record's fields read it as it stands.
        keep = t->active != 0 && t->bitsPerPixel >= 1 && t->bitsPerPixel <= 32;
    }
    if (keep) {
        const int cls = ClassOfDepth(t->bitsPerPixel);
        ULONG format = PIXFMT_COUNT;
        for (ULONG f = 0; f < PIXFMT_COUNT; f++)
            if (board->FormatMask & kClassFormats[cls] & (1U << f)) {
                format = f;
                break;
            }
        keep = TimingFitsBoard(board, t, t->width, t->height, cls, format);
        if (keep) {
            ConvertOldUnits(t);
            if (format < PIXFMT_COUNT) SlotResolvePixelClock::Call(board, t, t->pixelClock, format);
            keep = false;
            for (const DepthSlot &d : kDepthSlots)
                if (t->bitsPerPixel >= d.first && t->bitsPerPixel <= d.last && (board->FormatMask & d.formats) &&
                    !rec->depthInfo[d.slot]) {
                    rec->depthInfo[d.slot] = t;
                    keep = true;
                }
        }
    }
    if (!keep) IExec->FreeVec(t);
}

void ReportReservedId(const char *name, ULONG id) {
    const ULONG args[] = {reinterpret_cast<ULONG>(name), id};
    IDOS->VPrintf("Ombra: Mode %s will be ignored because the\ndisplayID 0x%08lx is reserved for use by the system.",
                  args);
}

// Reads one resolution chunk into a new record on the board's list, or NULL when the
// resolution is skipped.
DisplayRecord *ReadResolution(IFFHandle *iff, BoardContext *board) {
    UBYTE chunk[kResolutionSize];
    if (Iff()->ReadChunkBytes(iff, chunk, kResolutionSize) != kResolutionSize) return nullptr;
    char name[kNameSize];
    memcpy(name, chunk + 14, kNameSize - 1); // one byte short, so the name ends within its field
    name[kNameSize - 1] = 0;
    const ULONG id = Long(chunk);
    if ((id >> 16) <= kReservedIdLimit) {
        ReportReservedId(name, id);
        return nullptr;
    }
    if (!Word(chunk + 8)) return nullptr;
    auto *rec = static_cast<DisplayRecord *>(IExec->AllocVec(sizeof(DisplayRecord), MEMF_SHARED | MEMF_CLEAR));
    if (!rec) return nullptr;
    NameDisplayRecord(rec, board);
    memcpy(rec->name, name, kNameSize);
    rec->displayId = id;
    rec->width = Word(chunk + 4);
    rec->height = Word(chunk + 6);
    rec->modeData2 = Word(chunk + 12);
    rec->board = board;
    InsertResolution(board, rec);
    return rec;
}

const LONG kStopChunks[] = {kFormType, kSectionId, kFormType, kResolutionId, kFormType, kTimingId};

// The chunks of the file in order; answers whether a resolution was added.
bool ReadChunks(IFFHandle *iff, BoardContext *board) {
    const ULONG number = NumberAmongItsKind(board);
    bool section = false, added = false;
    DisplayRecord *current = nullptr;
    for (;;) {
        const LONG error = Iff()->ParseIFF(iff, IFFPARSE_SCAN);
        if (error == IFFERR_EOF || error == IFFERR_EOC) return added;
        if (error) {
            static const char kMessage[] = "Ombra: Error parsing iff structure of settings file\n";
            if (BPTR out = IDOS->Output()) IDOS->Write(out, kMessage, sizeof kMessage - 1);
            return added;
        }
        const ContextNode *chunk = Iff()->CurrentChunk(iff);
        if (!chunk) return added;
        if (chunk->cn_ID == kSectionId && chunk->cn_Size == kSectionSize) {
            if (section) return added; // the board's section is over
            UBYTE head[kSectionSize];
            if (Iff()->ReadChunkBytes(iff, head, kSectionSize) == kSectionSize)
                section = Long(head) == board->CardKind && Word(head + 4) == number;
        } else if (chunk->cn_ID == kResolutionId) {
            current = nullptr;
            if (section && chunk->cn_Size == kResolutionSize) {
                current = ReadResolution(iff, board);
                added |= current != nullptr;
            }
        } else if (chunk->cn_ID == kTimingId && chunk->cn_Size == kTimingSize && current) {
            ReadTiming(iff, board, current);
        }
    }
}

} // namespace

BOOL ReadBoardSettings(BoardContext *board, CONST_STRPTR path) {
    if (!board || !path || !*path || !IIffParse || !IDOS) return FALSE;
    IFFHandle *iff = Iff()->AllocIFF();
    if (!iff) return FALSE;
    BPTR file = IDOS->Open(path, MODE_OLDFILE);
    if (!file) {
        Iff()->FreeIFF(iff);
        return FALSE;
    }
    iff->iff_Stream = ULONG(file);
    Iff()->InitIFFasDOS(iff);
    bool added = false;
    if (Iff()->OpenIFF(iff, IFFF_READ) == 0) {
        if (Iff()->StopChunks(iff, kStopChunks, 3) == 0) added = ReadChunks(iff, board);
        Iff()->CloseIFF(iff);
    }
    IDOS->Close(file);
    Iff()->FreeIFF(iff);
    return added;
}

} // namespace vidcore
