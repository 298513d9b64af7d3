// 2D acceleration: each drawing call becomes register writes for the chip's 2D engine,
// handed to the board's command writer, which stores them as the engine's FIFO takes
// them. No call waits for the engine; the graphics core waits before it touches card
// memory itself.
#include "radeon2d.h"
#include "cp/cp_private.h"
#include <boarddriver/support.h>
#include <cstdio>
#include <proto/exec.h>
#include <algorithm>

namespace radeon2d {

// The command writer: pairs of {register / 4, value} gathered in a buffer and sent on
// flush. Without a command-processor board it stores them as registers, paced by the
// engine FIFO's free entries.
struct CommandWriter {
    ULONG *buffer;
    ULONG capacity; // words
    ULONG fill;
    ULONG flushed;
    ULONG *(*Reserve)(CommandWriter *, BoardContext *, ULONG);
    void (*Flush)(CommandWriter *, BoardContext *);
    void (*FlushAndWait)(CommandWriter *, BoardContext *);
};

namespace {

constexpr ULONG kWriterWords = 16384;
constexpr ULONG kIdlePolls = 250000; // reads of the status: far longer than any 2D operation takes

ULONG FreeFifoEntries(BoardContext *board) { return Reg(board, RADEON_RBBM_STATUS) & RADEON_RBBM_FIFO_MASK; }

void DirectFlush(CommandWriter *w, BoardContext *board) {
    ULONG pairs = (w->fill - w->flushed) / 2;
    ULONG stalls = 0;
    while (pairs) {
        ULONG k = FreeFifoEntries(board);
        if (!k) {
            if (++stalls > kIdlePolls) break; // a stuck engine: the rest is dropped
            continue;
        }
        stalls = 0;
        if (k > pairs) k = pairs;
        for (; k; k--, pairs--) {
            const ULONG *pair = w->buffer + w->flushed;
            SetReg(board, (pair[0] * 4) & 0xFFFC, pair[1]);
            w->flushed += 2;
        }
    }
    w->fill = w->flushed = 0;
}

ULONG *Reserve(CommandWriter *w, BoardContext *board, ULONG count) {
    if (!count || count > w->capacity) return nullptr;
    if (w->fill + count > w->capacity) {
        w->FlushAndWait(w, board);
        w->fill = w->flushed = 0;
    }
    ULONG *at = w->buffer + w->fill;
    w->fill += count;
    return at;
}

// The queue variant: the pairs are type-0 packets of one register each (the register
// number is the header), sent to the board's command processor as they stand.
RadeonCPBoard *CPBoardOf(BoardContext *board) { return reinterpret_cast<RadeonCPBoard *>(board->ChipData[kCPBoard]); }

void QueueFlush(CommandWriter *w, BoardContext *board) {
    const ULONG n = w->fill - w->flushed;
    if (!n) return;
    cp::EmitRegisters(CPBoardOf(board), w->buffer + w->flushed, n);
    w->flushed += n;
}

// Then the engine's command FIFO drains (all 64 entries free), within a bound.
void QueueFlushAndWait(CommandWriter *w, BoardContext *board) {
    QueueFlush(w, board);
    for (ULONG n = 0; n < kIdlePolls && FreeFifoEntries(board) < RADEON_ENGINE_FIFO_ENTRIES; n++) {
    }
}

RadeonCPBoard *FindOwnBoard(BoardContext *board) {
    boarddriver::PciCard p;
    if (!p.pci || !board->PciDevice) return nullptr;
    UBYTE bus = 0, device = 0, function = 0;
    p.pci->GetAddress(static_cast<PCIDevice *>(board->PciDevice), &bus, &device, &function);
    char name[30];
    snprintf(name, sizeof name, "PCI:%lu.%lu,%lu", (unsigned long)bus, (unsigned long)device, (unsigned long)function);
    return cp::FindBoard(name);
}

CommandWriter *CreateCommandWriter(BoardContext *board) {
    RadeonCPBoard *cpBoard = FindOwnBoard(board);
    board->ChipData[kCPBoard] = ULONG(uintptr_t(cpBoard));
    if (cpBoard) {
        auto *w = static_cast<CommandWriter *>(IExec->AllocVec(sizeof(CommandWriter), MEMF_SHARED));
        ULONG *buffer = w ? static_cast<ULONG *>(IExec->AllocVec(kWriterWords * 4, MEMF_SHARED)) : nullptr;
        if (buffer) {
            *w = {buffer, kWriterWords, 0, 0, Reserve, QueueFlush, QueueFlushAndWait};
            return w;
        }
        if (w) IExec->FreeVec(w);
    }
    // Without a board object (or memory for its buffer) the pairs become register stores.
    auto *w = static_cast<CommandWriter *>(IExec->AllocVec(sizeof(CommandWriter), MEMF_PRIVATE | MEMF_CLEAR));
    if (!w) return nullptr;
    w->buffer = static_cast<ULONG *>(IExec->AllocVec(kWriterWords * 4, MEMF_PRIVATE | MEMF_CLEAR));
    if (!w->buffer) {
        IExec->FreeVec(w);
        return nullptr;
    }
    w->capacity = kWriterWords;
    w->Reserve = Reserve;
    w->Flush = DirectFlush;
    w->FlushAndWait = DirectFlush;
    return w;
}

CommandWriter *WriterOf(BoardContext *board) { return PrivateOf(board)->writer; }

// Words for one operation (register pairs, or whole packets on the queue variant),
// reserved in one piece and sent at the end.
class Words {
public:
    Words(BoardContext *board, ULONG words) : board_(board), w_(WriterOf(board)) { at_ = w_->Reserve(w_, board, words); }
    ~Words() {
        if (at_) w_->Flush(w_, board_);
    }
    Words(const Words &) = delete;
    Words &operator=(const Words &) = delete;
    explicit operator bool() const { return at_ != nullptr; }
    void operator()(ULONG reg, ULONG value) {
        *at_++ = reg / 4;
        *at_++ = value;
    }
    void Put(ULONG word) { *at_++ = word; }

private:
    BoardContext *board_;
    CommandWriter *w_;
    ULONG *at_;
};

class Pairs : public Words {
public:
    Pairs(BoardContext *board, ULONG pairs) : Words(board, 2 * pairs) {}
};

ULONG EngineDataType(ULONG format) {
    switch (format) {
    case 1: return 2;
    case 2: case 3: return 5;
    case 4: case 5: case 10: case 11: case 12: case 13: return 3;
    case 6: case 7: case 8: case 9: return 6;
    default: return 0;
    }
}
ULONG WriteMask(ULONG mask, ULONG format) { return format == PIXFMT_CLUT8 ? (mask | 0xFFFFFF00) : 0xFFFFFFFF; }
ULONG PitchOffset(ULONG address, WORD bytesPerRow) { return (ULONG(UWORD(bytesPerRow)) >> 6) << 22 | address >> 10; }

// Offsets are in 1 KB units: the address's low ten bits move the coordinates instead.
void AlignToSurface(ULONG address, WORD bytesPerRow, ULONG format, LONG &x, LONG &y) {
    const ULONG r = address & 0x3FF, row = UWORD(bytesPerRow), b = FormatBytes(format);
    if (!row || !b) return;
    x += LONG((r % row) / b);
    y += LONG(r / row);
}

// Copies walk away from the overlap: towards smaller coordinates when the destination
// lies right of (below) the source.
ULONG BlitDirection(LONG &sx, LONG &sy, LONG &dx, LONG &dy, LONG w, LONG h) {
    ULONG direction = 0;
    if (dx > sx) {
        sx += w - 1;
        dx += w - 1;
    } else {
        direction |= 1;
    }
    if (dy > sy) {
        sy += h - 1;
        dy += h - 1;
    } else {
        direction |= 2;
    }
    return direction;
}

ULONG Yx(LONG y, LONG x) { return ULONG(y) << 16 | (ULONG(x) & 0xFFFF); }
ULONG Xy(LONG x, LONG y) { return ULONG(x) << 16 | (ULONG(y) & 0xFFFF); }
bool Drawable(LONG w, LONG h) { return w > 0 && h > 0 && w <= 0x3FFF && h <= 0x3FFF; }

void WaitBlitterIdle(BoardContext *board) {
    for (ULONG n = 0; n < kIdlePolls && FreeFifoEntries(board) < RADEON_ENGINE_FIFO_ENTRIES; n++) {
    }
    for (ULONG n = 0; n < kIdlePolls && (Reg(board, RADEON_RBBM_STATUS) & RADEON_RBBM_BUSY); n++) {
    }
}

void FillRect(BoardContext *board, const SurfaceInfo *s, LONG x, LONG y, LONG w, LONG h, ULONG pen, ULONG mask,
              ULONG format) {
    if (format == 19) w += w / 2;
    else if (format == 20) w += w / 8;
    if (!Drawable(w, h)) return;
    AlignToSurface(s->Memory, s->BytesPerRow, format, x, y);
    Pairs p(board, 8);
    if (!p) return;
    p(RADEON_DST_PITCH_OFFSET, PitchOffset(s->Memory, s->BytesPerRow));
    p(RADEON_DP_MIX, 0x00F00200);
    p(RADEON_DP_BRUSH_FRGD_CLR, pen);
    p(RADEON_DP_WRITE_MASK, format == 19 || format == 20 ? 0xFFFFFFFF : WriteMask(mask, format));
    p(RADEON_DP_DATATYPE, EngineDataType(format) | 0x40030F00);
    p(RADEON_DP_CNTL, 3);
    p(RADEON_DST_X_Y, Xy(x, y));
    p(RADEON_DST_WIDTH_HEIGHT, Xy(w, h));
}

void InvertRect(BoardContext *board, const SurfaceInfo *s, LONG x, LONG y, LONG w, LONG h, ULONG mask, ULONG format) {
    if (CardWordOf(board, kChipCode) <= 4) {
        using Invert = void (*)(BoardContext *, const SurfaceInfo *, LONG, LONG, LONG, LONG, ULONG, ULONG);
        reinterpret_cast<Invert>(board->InvertRectFallback)(board, s, x, y, w, h, mask, format);
        return;
    }
    if (!Drawable(w, h)) return;
    AlignToSurface(s->Memory, s->BytesPerRow, format, x, y);
    Pairs p(board, 7);
    if (!p) return;
    p(RADEON_DST_PITCH_OFFSET, PitchOffset(s->Memory, s->BytesPerRow));
    p(RADEON_DP_MIX, 0x00550000);
    p(RADEON_DP_WRITE_MASK, WriteMask(mask, format));
    p(RADEON_DP_DATATYPE, EngineDataType(format) | 0x0D00);
    p(RADEON_DP_CNTL, 3);
    p(RADEON_DST_X_Y, Xy(x, y));
    p(RADEON_DST_WIDTH_HEIGHT, Xy(w, h));
}

void CopyRect(BoardContext *board, const SurfaceInfo *s, LONG sx, LONG sy, LONG dx, LONG dy, LONG w, LONG h,
              ULONG mask, ULONG format) {
    if (!Drawable(w, h)) return;
    const ULONG direction = BlitDirection(sx, sy, dx, dy, w, h);
    AlignToSurface(s->Memory, s->BytesPerRow, format, sx, sy);
    AlignToSurface(s->Memory, s->BytesPerRow, format, dx, dy);
    Pairs p(board, 9);
    if (!p) return;
    const ULONG po = PitchOffset(s->Memory, s->BytesPerRow);
    p(RADEON_SRC_PITCH_OFFSET, po);
    p(RADEON_DST_PITCH_OFFSET, po);
    p(RADEON_SRC_Y_X, Yx(sy, sx));
    p(RADEON_DST_Y_X, Yx(dy, dx));
    p(RADEON_DP_MIX, 0x00CC0200);
    p(RADEON_DP_WRITE_MASK, WriteMask(mask, format));
    p(RADEON_DP_DATATYPE, EngineDataType(format) | 0x40030F00);
    p(RADEON_DP_CNTL, direction);
    p(RADEON_DST_WIDTH_HEIGHT, Xy(w, h));
}

void BlitRectMinterm(BoardContext *board, const SurfaceInfo *from, const SurfaceInfo *to, LONG sx, LONG sy, LONG dx,
                     LONG dy, LONG w, LONG h, ULONG minterm, ULONG format) {
    if (!Drawable(w, h)) return;
    const ULONG direction = BlitDirection(sx, sy, dx, dy, w, h);
    AlignToSurface(from->Memory, from->BytesPerRow, format, sx, sy);
    AlignToSurface(to->Memory, to->BytesPerRow, format, dx, dy);
    Pairs p(board, 9);
    if (!p) return;
    p(RADEON_SRC_PITCH_OFFSET, PitchOffset(from->Memory, from->BytesPerRow));
    p(RADEON_DST_PITCH_OFFSET, PitchOffset(to->Memory, to->BytesPerRow));
    p(RADEON_SRC_X_Y, Xy(sx, sy));
    p(RADEON_DST_X_Y, Xy(dx, dy));
    p(RADEON_DP_MIX, ((minterm & 15) * 0x11) << 16 | 0x200);
    p(RADEON_DP_WRITE_MASK, 0xFFFFFFFF);
    p(RADEON_DP_DATATYPE, EngineDataType(format) | 0x40030000);
    p(RADEON_DP_CNTL, direction);
    p(RADEON_DST_WIDTH_HEIGHT, Xy(w, h));
}

// Templates. The set-up both forms share: x' = x - the first bit's offset, moved by the
// surface's alignment; when it is still negative the surface starts a kilobyte earlier.
// The data are sent in bands of whole rows small enough for one reservation of the
// command writer, so a template of more bits than one buffer holds is drawn whole.
struct TemplatePlace {
    ULONG address;
    LONG x, y;
    ULONG row; // bytes per template row
};

// The engine's host data are rows of a positive length it steps down by: a template whose
// rows repeat (length 0) or walk upwards (negative) is the software twin's.
using TemplateFn = void (*)(BoardContext *, const SurfaceInfo *, const Template *, LONG, LONG, LONG, LONG, ULONG, ULONG);
bool HostDataTakes(const Template *t) { return t->BytesPerRow > 0 && t->BytesPerRow <= 0x1FFF; }

bool PlaceTemplate(const SurfaceInfo *s, const Template *t, LONG x, LONG y, LONG w, LONG h, ULONG format,
                   TemplatePlace &at) {
    const ULONG row = ULONG(t->BytesPerRow);
    const ULONG b = FormatBytes(format);
    if (!Drawable(w, h) || !HostDataTakes(t) || !b || !t->Memory) return false;
    at = {s->Memory, x - t->Offset, y, row};
    AlignToSurface(s->Memory, s->BytesPerRow, format, at.x, at.y);
    if (at.x < 0) {
        if (at.address < 1024) return false;
        at.x += LONG(1024 / b);
        at.address -= 1024;
    }
    return true;
}

// Mode, type, direction and the clip to the drawn columns.
void TemplateSetUp(Pairs &p, const SurfaceInfo *s, const Template *t, const TemplatePlace &at, LONG w, ULONG mask,
                   ULONG format) {
    const bool complement = t->DrawMode & pixelengine::DrawModeComplement;
    const bool twoColour = t->DrawMode & pixelengine::DrawModeTwoColour;
    p(RADEON_DP_WRITE_MASK, WriteMask(mask, format));
    p(RADEON_DST_PITCH_OFFSET, PitchOffset(at.address, s->BytesPerRow));
    p(RADEON_DP_MIX, complement ? 0x00660400 : 0x00CC0400);
    p(RADEON_DP_DATATYPE, EngineDataType(format) | 0x0F00 | (twoColour ? 0 : 0x00010000));
    p(RADEON_DP_CNTL, 3);
    p(RADEON_SC_TOP_LEFT, ULONG(t->Offset + at.x));
    p(RADEON_SC_BOTTOM_RIGHT, ULONG(at.x + t->Offset + w) | 0x1FFF0000);
    p(RADEON_SRC_SC_BOTTOM_RIGHT, ULONG(w + t->Offset) | 0x1FFF0000);
}

void TemplateOpenClip(BoardContext *board) {
    Pairs p(board, 3);
    if (!p) return;
    p(RADEON_SC_TOP_LEFT, 0);
    p(RADEON_SC_BOTTOM_RIGHT, 0x1FFF1FFF);
    p(RADEON_SRC_SC_BOTTOM_RIGHT, 0x1FFF1FFF);
}

// The words of rows first ... first + rows - 1, taken 32 bits at a time in memory order,
// byte-reversed (the chip reads them little-endian), the last one padded with zeros.
ULONG TemplateWordCount(ULONG rows, ULONG row) { return (rows * row + 3) / 4; }

template <typename Put> void TemplateWords(const Template *t, ULONG row, ULONG first, ULONG rows, Put put) {
    const auto *bits = reinterpret_cast<const UBYTE *>(t->Memory) + first * row;
    const ULONG bytes = rows * row;
    const bool inverse = t->DrawMode & pixelengine::DrawModeInverse;
    for (ULONG k = 0; 4 * k < bytes; k++) {
        ULONG word = 0;
        for (ULONG i = 0; i < 4; i++) word |= ULONG(4 * k + i < bytes ? bits[4 * k + i] : 0) << (8 * i);
        put(inverse ? ~word : word);
    }
}

// Through the host-data register, each word a pair of its own: a band is its position,
// its size (which starts it) and its data words.
void DrawTemplateRegs(BoardContext *board, const SurfaceInfo *s, const Template *t, LONG x, LONG y, LONG w, LONG h,
                      ULONG mask, ULONG format) {
    if (!HostDataTakes(t)) {
        reinterpret_cast<TemplateFn>(board->DrawTemplateFallback)(board, s, t, x, y, w, h, mask, format);
        return;
    }
    TemplatePlace at;
    if (!PlaceTemplate(s, t, x, y, w, h, format, at)) return;
    {
        Pairs p(board, 10);
        if (!p) return;
        TemplateSetUp(p, s, t, at, w, mask, format);
        p(RADEON_DP_SRC_FRGD_CLR, t->Foreground);
        p(RADEON_DP_SRC_BKGD_CLR, t->Background);
    }
    const ULONG bandRows = (kWriterWords / 2 - 2) / ((at.row + 3) / 4);
    for (ULONG first = 0; first < ULONG(h); first += bandRows) {
        const ULONG rows = std::min(bandRows, ULONG(h) - first);
        Pairs p(board, 2 + TemplateWordCount(rows, at.row));
        if (!p) break;
        p(RADEON_DST_X_Y, Xy(at.x, at.y + LONG(first)));
        p(RADEON_DST_WIDTH_HEIGHT, rows | at.row << 19);
        TemplateWords(t, at.row, first, rows, [&](ULONG word) { p(RADEON_HOST_DATA0, word); });
    }
    TemplateOpenClip(board);
}

// Through the command queue: one host-data blit packet a band, its header, the two pens,
// position, size in rows and bits, its word count, then the data words. The band is held
// to what the packet's count field and one reservation take. The board's lock keeps the
// bands together against other users of the queue.
constexpr ULONG kPacketDataWords = 16377;

void DrawTemplateStream(BoardContext *board, const SurfaceInfo *s, const Template *t, LONG x, LONG y, LONG w, LONG h,
                        ULONG mask, ULONG format) {
    if (!HostDataTakes(t)) {
        reinterpret_cast<TemplateFn>(board->DrawTemplateFallback)(board, s, t, x, y, w, h, mask, format);
        return;
    }
    TemplatePlace at;
    if (!PlaceTemplate(s, t, x, y, w, h, format, at)) return;
    RadeonCPBoard *cpBoard = CPBoardOf(board);
    cp::Lock(cpBoard);
    bool ready = false;
    {
        Pairs p(board, 8);
        if (p) {
            TemplateSetUp(p, s, t, at, w, mask, format);
            ready = true;
        }
    }
    const ULONG bandRows = kPacketDataWords / ((at.row + 3) / 4);
    for (ULONG first = 0; ready && first < ULONG(h); first += bandRows) {
        const ULONG rows = std::min(bandRows, ULONG(h) - first);
        const ULONG n = TemplateWordCount(rows, at.row);
        Words p(board, 6 + n);
        if (!p) break;
        p.Put(0xC0000000u | (n + 4) << 16 | RADEON_OP_HOSTDATA_BLT << 8);
        p.Put(t->Foreground);
        p.Put(t->Background);
        p.Put(Yx(at.y + LONG(first), at.x));
        p.Put(rows << 16 | at.row * 8);
        p.Put(n);
        TemplateWords(t, at.row, first, rows, [&](ULONG word) { p.Put(word); });
    }
    if (ready) TemplateOpenClip(board);
    cp::Unlock(cpBoard);
}

// Lines: the engine steps a line from its start to its end (leaving the end out) as the
// pixel engine steps one whose error starts at 2 * minor - major. vidcore hands over one
// piece of a line (its first pixel, steps, error and pattern position) and the unclipped
// start; the engine draws the whole line clipped to the piece. A record the engine's
// stepping would not reproduce goes to the software twin, as do complement lines.
using LineFn = void (*)(BoardContext *, const SurfaceInfo *, const LineInfo *, ULONG, ULONG);
constexpr LONG kEngineCoordinateMax = 0x1FFF;

// The minor offset after i steps of a line with those deltas.
LONG MinorOffset(LONG i, LONG minor, LONG major) { return (2 * minor * i + major) / (2 * major); }

ULONG LinePatternBit(ULONG brush, LONG pixel, bool lowBitFirst) {
    const ULONG i = ULONG(pixel) & 31;
    return (brush >> (lowBitFirst ? i : 31 - i)) & 1;
}

void DrawLine(BoardContext *board, const SurfaceInfo *s, const LineInfo *info, ULONG mask, ULONG format) {
    const pixelengine::LineRecord &l = info->line;
    auto software = [&] { reinterpret_cast<LineFn>(board->DrawLineFallback)(board, s, info, mask, format); };
    const ULONG bytes = FormatBytes(format), type = EngineDataType(format);
    const LONG a = l.MinorDelta, b = l.MajorDelta, count = l.Count < 0 ? 0 : l.Count;
    if ((l.DrawMode & pixelengine::DrawModeComplement) || !bytes || !type || a < 0 || b < a || b > kEngineCoordinateMax) {
        software();
        return;
    }
    // Where the piece lies on the whole line: k steps from the start, with the error and
    // minor offset the engine has there.
    const LONG sx = l.DeltaX < 0 ? -1 : 1, sy = l.DeltaY < 0 ? -1 : 1;
    const LONG alongMajor = l.XMajor ? (l.X - info->startX) * sx : (l.Y - info->startY) * sy;
    const LONG alongMinor = l.XMajor ? (l.Y - info->startY) * sy : (l.X - info->startX) * sx;
    const LONG k = alongMajor;
    if (b == 0 ? (k != 0 || alongMinor != 0 || count != 0)
               : (k < 0 || k + count > b || alongMinor != MinorOffset(k, a, b) ||
                  l.Error != 2 * a * (k + 1) - b - 2 * b * MinorOffset(k, a, b))) {
        software();
        return;
    }
    LONG x0 = info->startX, y0 = info->startY;
    LONG x1 = x0 + sx * (l.XMajor ? b : a), y1 = y0 + sy * (l.XMajor ? a : b);
    // The clip box: the piece's extent along the line's directions, the far side + 1.
    LONG left = sx > 0 ? l.X : l.X - count, right = (sx > 0 ? l.X + count : l.X) + 1;
    LONG top = sy > 0 ? l.Y : l.Y - count, bottom = (sy > 0 ? l.Y + count : l.Y) + 1;
    // Negative coordinates: the surface moves up and left so that the smallest becomes 0.
    const LONG mx = std::min<LONG>(0, std::min(x0, x1)), my = std::min<LONG>(0, std::min(y0, y1));
    const ULONG row = UWORD(s->BytesPerRow);
    const UQUAD distance = UQUAD(-mx) * bytes + UQUAD(-my) * row;
    if (distance > s->Memory) {
        software();
        return;
    }
    const ULONG address = s->Memory - ULONG(distance);
    x0 -= mx, x1 -= mx, left -= mx, right -= mx;
    y0 -= my, y1 -= my, top -= my, bottom -= my;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    AlignToSurface(address, s->BytesPerRow, format, x0, y0);
    AlignToSurface(address, s->BytesPerRow, format, x1, y1);
    AlignToSurface(address, s->BytesPerRow, format, left, top);
    AlignToSurface(address, s->BytesPerRow, format, right, bottom);
    if (std::max({x0, x1, right}) > kEngineCoordinateMax || std::max({y0, y1, bottom}) > kEngineCoordinateMax) {
        software();
        return;
    }
    // The pattern: the start's position (the piece's moved back by k) puts its bit at the
    // engine's first brush bit; the first parts read the brush from its low bit.
    const bool lowBitFirst = CardWordOf(board, kChipCode) <= 2;
    ULONG p = l.LinePattern;
    if (p != 0 && p != 0xFFFF) {
        const ULONG r = ((ULONG(l.PatternPosition) + ULONG(k)) & 15) + 1;
        p = ((p >> r) | (p << (16 - r))) & 0xFFFF;
        if (lowBitFirst) {
            ULONG reversed = 0;
            for (int i = 0; i < 16; i++) reversed |= ((p >> i) & 1) << (15 - i);
            p = reversed;
        }
    }
    ULONG brush = p << 16 | p;
    if (l.DrawMode & pixelengine::DrawModeInverse) brush = ~brush;
    const bool twoColour = l.DrawMode & pixelengine::DrawModeTwoColour;
    // The end point, which the engine leaves out, in its own pixel's pattern bit.
    const bool lastSet = LinePatternBit(brush, b, lowBitFirst);
    const bool last = lastSet || twoColour;
    Pairs pairs(board, 14 + (last ? 3 : 0));
    if (!pairs) return;
    pairs(RADEON_DST_PITCH_OFFSET, PitchOffset(address, s->BytesPerRow));
    pairs(RADEON_SC_TOP_LEFT, Yx(top, left));
    pairs(RADEON_SC_BOTTOM_RIGHT, Yx(bottom, right));
    pairs(RADEON_DP_MIX, 0x00F00000);
    pairs(RADEON_DP_BRUSH_FRGD_CLR, l.Foreground);
    pairs(RADEON_DP_BRUSH_BKGD_CLR, l.Background);
    pairs(RADEON_DP_WRITE_MASK, WriteMask(mask, format));
    pairs(RADEON_DP_DATATYPE, type | (twoColour ? 0x0600 : 0x0700));
    pairs(RADEON_DST_LINE_DIRECTION, (x1 >= x0 ? 0x80000000u : 0) | (y1 >= y0 ? 0x8000u : 0));
    pairs(RADEON_BRUSH_DATA0, brush);
    pairs(RADEON_DST_LINE_START, Yx(y0, x0));
    pairs(RADEON_DST_LINE_END, Yx(y1, x1));
    if (last) {
        pairs(RADEON_BRUSH_DATA0, lastSet ? 0xFFFFFFFF : 0);
        pairs(RADEON_DST_LINE_START, Yx(y1, x1));
        pairs(RADEON_DST_LINE_END, Yx(y1, x1 + 1));
    }
    pairs(RADEON_SC_TOP_LEFT, 0);
    pairs(RADEON_SC_BOTTOM_RIGHT, 0x1FFF1FFF);
}

void InitEngine2D(BoardContext *board) {
    MaskReg(board, RADEON_RB2D_DSTCACHE_CTLSTAT, 0, 0xF);
    for (ULONG n = 0; n < kIdlePolls && (Reg(board, RADEON_RB2D_DSTCACHE_CTLSTAT) & 0x80000000u); n++) {
    }
    const ULONG clocks = ReadPll(board, 0x12), reset = Reg(board, 0x0D00);
    WritePll(board, 0x12, clocks | 0x003F0000);
    SetReg(board, 0x0D00, reset | 1);
    HwBarrier(HWB_SYNC);
    HwBarrier(HWB_SYNC);
    HwBarrier(HWB_SYNC);
    SetReg(board, 0x0D00, reset & ~1u);
    WritePll(board, 0x12, clocks);
    SetReg(board, 0x0D00, reset);
    {
        Pairs p(board, 11);
        if (!p) return;
        p(RADEON_SC_TOP_LEFT, 0);
        p(RADEON_SC_BOTTOM_RIGHT, 0x1FFF1FFF);
        p(RADEON_SRC_SC_BOTTOM_RIGHT, 0x1FFF1FFF);
        p(RADEON_DP_GUI_MASTER_CNTL, 0x52CC30FF);
        p(RADEON_DST_LINE_START, 0);
        p(RADEON_DST_LINE_END, 0);
        p(RADEON_DP_BRUSH_FRGD_CLR, 0xFFFFFFFF);
        p(RADEON_DP_BRUSH_BKGD_CLR, 0);
        p(RADEON_DP_SRC_FRGD_CLR, 0xFFFFFFFF);
        p(RADEON_DP_SRC_BKGD_CLR, 0);
        p(RADEON_DP_WRITE_MASK, 0xFFFFFFFF);
    }
    WaitBlitterIdle(board);
}

} // namespace

void Install2D(BoardContext *board) {
    CommandWriter *w = CreateCommandWriter(board);
    PrivateOf(board)->writer = w;
    if (!w) return;
    board->WaitBlitterIdle = Fn(WaitBlitterIdle);
    board->FillRect = Fn(FillRect);
    board->InvertRect = Fn(InvertRect);
    board->CopyRect = Fn(CopyRect);
    // Packets only where the writer feeds the queue (its buffer may have fallen back to
    // register stores even with a board object).
    board->DrawTemplate = w->Flush == QueueFlush ? Fn(DrawTemplateStream) : Fn(DrawTemplateRegs);
    board->DrawLine = Fn(DrawLine);
    board->BlitRectMinterm = Fn(BlitRectMinterm);
    InitEngine2D(board);
    board->BoardFlags |= BOARDF_ACCELERATOR;
}

} // namespace radeon2d
