// Vector images ("1:n"): the toolkit's own small symbols as programs of 16-bit words,
// rendered once per size into a bitmap and a one-plane mask per state and blitted from
// there. The last five sizes drawn are kept in the record.
#include "image_cache.h"
#include "../render/render.h"
#include <graphics/rastport.h>
#include <intuition/screens.h>
#include <proto/exec.h>
#include <proto/graphics.h>
#include <stdlib.h>
#include <string.h>

namespace {

// MakeVectorImage picks a word program by number and hangs the draw and kill hooks on a new image
// record. The first draw at a size makes Render run the program through a Painter, which draws
// each command on the picture and again on its mask; later draws at that size just blit. The
// renderings belong to the VectorData stored behind the record and live until another size
// displaces them or KillVectorImage frees them. A program is six size words, then one command
// block per state. kEnd closes point lists, blocks and the program alike, so each reader must
// consume exactly its own end word.
constexpr UWORD kEnd = 0xFFFF;
// kFillBox and kSelectPen take one operand word, kOutline and kPolygon take a point list closed by
// kEnd, and kBlock is followed by the state number, 0 or 1.
constexpr UWORD kBlock = 1, kFillBox = 2, kSelectPen = 3, kOutline = 4, kPolygon = 5;
// kMaxVertices sizes the area buffers in Render and is also the cut-off in Painter::Polygon; the
// two must stay equal or a long polygon would overrun its buffer.
constexpr int kSlots = 5, kMaxVertices = 128;
constexpr ULONG kStateMask = 0x03ffffff;

// Packs x into the high byte and y into the low one, so P(4, 0) is 0x0400. Both must lie in 0 to
// 255, and P(255, 255) would equal kEnd and cut its list short.
constexpr UWORD P(int x, int y) { return UWORD((x << 8) | y); }

// Program pieces shared by several symbols.
#define ARROWUP 5, P(4, 0), P(5, 0), P(9, 4), P(8, 4), kEnd, 5, P(5, 0), P(4, 0), P(0, 4), P(1, 4), kEnd
#define ARROWDOWN 5, P(0, 0), P(1, 0), P(5, 4), P(4, 4), kEnd, 5, P(9, 0), P(8, 0), P(4, 4), P(5, 4), kEnd
#define ARROWLEFT 5, P(0, 4), P(0, 3), P(3, 0), P(3, 1), kEnd, 5, P(0, 3), P(0, 4), P(3, 7), P(3, 6), kEnd
#define ARROWRIGHT 5, P(3, 4), P(3, 3), P(0, 0), P(0, 1), kEnd, 5, P(3, 3), P(3, 4), P(0, 7), P(0, 6), kEnd
// The box is first filled with pen 0, which leaves the mask clear, so the corners outside the
// polygons stay transparent. a and b colour the two edges; passing them swapped turns the lighting
// round for the other state.
#define RADIOFRAME(a, b)                                                                                          \
    2, 0, 3, a, 5, P(2, 8), P(0, 6), P(0, 2), P(2, 0), P(14, 0), P(16, 2), P(16, 6), P(14, 8), kEnd, 3, b, 5, P(3, 8), \
        P(14, 0), P(16, 2), P(16, 6), P(14, 8), kEnd, 3, 7, 5, P(3, 1), P(13, 1), P(14, 2), P(14, 6), P(13, 7),       \
        P(3, 7), P(2, 6), P(2, 2), kEnd
#define CYCLE                                                                                                       \
    3, 4, 5, P(0, 1), P(1, 0), P(1, 7), P(0, 6), kEnd, 4, P(1, 0), P(7, 0), P(7, 1), kEnd, 5, P(7, 1), P(8, 1),      \
        P(8, 2), P(10, 2), P(8, 4), P(7, 4), P(5, 2), P(7, 2), kEnd, 4, P(1, 7), P(6, 7), kEnd, 5, P(6, 7), P(7, 6), \
        P(8, 6), P(7, 7), kEnd, 4, P(13, 0), P(13, 7), kEnd, 3, 3, 4, P(14, 0), P(14, 7), kEnd
#define POPUP 5, P(0, 1), P(1, 1), P(5, 5), P(4, 5), kEnd, 5, P(9, 1), P(8, 1), P(4, 5), P(5, 5), kEnd, 5, P(0, 7), \
    P(9, 7), P(9, 8), P(0, 8), kEnd
#define POPFILE                                                                                                     \
    5, P(0, 0), P(1, 0), P(1, 9), P(0, 9), kEnd, 5, P(10, 4), P(11, 4), P(11, 9), P(10, 9), kEnd, 4, P(0, 0),        \
        P(7, 0), P(11, 4), P(7, 4), P(7, 0), kEnd, 4, P(0, 9), P(11, 9), kEnd
// Selecting pen 0 here makes the next two polygons clear mask bits, which cuts see-through holes
// into the drawer already filled. They must therefore follow the solid shape.
#define POPDRAWER                                                                                                   \
    5, P(0, 2), P(4, 2), P(6, 0), P(9, 0), P(11, 2), P(11, 8), P(0, 8), kEnd, 3, 0, 5, P(2, 4), P(4, 4), P(5, 5),    \
        P(10, 5), P(10, 7), P(2, 7), kEnd, 5, P(6, 1), P(9, 1), P(10, 2), P(10, 3), P(6, 3), P(5, 2), kEnd
// The body leaves pen 4 selected, and DRAWER and HARDDISK rely on that for the short line they
// append.
#define DRAWERBODY                                                                                                  \
    3, 3, 5, P(0, 7), P(0, 3), P(3, 0), P(9, 0), P(12, 3), P(12, 7), kEnd, 3, 4, 4, P(0, 7), P(0, 3), P(3, 0),      \
        P(9, 0), P(12, 3), P(12, 7), P(0, 7), kEnd, 4, P(0, 3), P(13, 3), kEnd
#define DRAWER DRAWERBODY, 4, P(5, 5), P(7, 5), kEnd
#define HARDDISK DRAWERBODY, 4, P(2, 5), P(3, 5), kEnd
#define DISK 3, 4, 5, P(0, 0), P(9, 0), P(11, 2), P(11, 7), P(0, 7), kEnd, 3, 3, 5, P(4, 0), P(4, 2), P(7, 2), P(7, 0), \
    kEnd, 5, P(3, 7), P(3, 4), P(8, 4), P(8, 7), kEnd
#define CHIP 3, 4, 5, P(0, 0), P(11, 0), P(11, 5), P(0, 5), kEnd, 3, 3, 4, P(4, 1), P(4, 3), kEnd, 4, P(7, 1), \
    P(6, 1), P(6, 3), P(7, 3), kEnd
#define VOLUME                                                                                                      \
    3, 4, 5, P(0, 0), P(11, 0), P(11, 5), P(0, 5), kEnd, 3, 3, 4, P(1, 1), P(1, 2), P(2, 3), P(3, 2), P(3, 1), kEnd, \
        4, P(5, 1), P(5, 3), P(7, 3), P(7, 1), P(5, 1), kEnd, 4, P(9, 1), P(9, 3), P(10, 3), kEnd

// A program whose two states draw alike.
#define BOTH(w, h, ...) w, h, w, h, 10000, 10000, kBlock, 0, __VA_ARGS__, kEnd, kBlock, 1, __VA_ARGS__, kEnd, kEnd

// The pieces close their own point lists but not the block; BOTH adds the block's end word and the
// program's. Symbols that select no pen, such as this one, draw in the pen Render presets for the
// state.
const UWORD VI_ArrowUp[] = {BOTH(10, 5, ARROWUP)};
const UWORD VI_ArrowDown[] = {BOTH(10, 5, ARROWDOWN)};
const UWORD VI_ArrowLeft[] = {BOTH(4, 8, ARROWLEFT)};
const UWORD VI_ArrowRight[] = {BOTH(4, 8, ARROWRIGHT)};
// There is a block for state 1 alone, so DrawVectorImage finds no bitmap for state 0 and draws
// nothing. The three end words close the polygon, the block and the program.
const UWORD VI_CheckMark[] = {13, 7, 13, 7, 10000, 10000, kBlock, 1, 2, 0, 3, 2, 5, P(0, 3), P(2, 3), P(4, 5),
                              P(5, 5), P(10, 0), P(12, 0), P(11, 0), P(5, 6), P(3, 6), kEnd, kEnd, kEnd};
const UWORD VI_RadioButton[] = {17, 9, 17, 9, 10000, 10000, kBlock, 0, RADIOFRAME(3, 4), kEnd, kBlock, 1,
                                RADIOFRAME(4, 3), 3, 5, 5, P(5, 2), P(11, 2), P(12, 3), P(12, 5), P(11, 6), P(5, 6),
                                P(4, 5), P(4, 3), kEnd, kEnd, kEnd};
// State 1 fills the box with pen 5 first, which sets the whole mask and makes the background
// opaque; in state 0 just the drawn shapes cover what lies below.
const UWORD VI_Cycle[] = {15, 8, 15, 8, 10000, 10000, kBlock, 0, CYCLE, kEnd, kBlock, 1, 2, 5, CYCLE, kEnd, kEnd};
const UWORD VI_PopUp[] = {BOTH(10, 10, POPUP)};
const UWORD VI_PopFile[] = {BOTH(12, 10, POPFILE)};
const UWORD VI_PopDrawer[] = {BOTH(12, 9, POPDRAWER)};
const UWORD VI_Drawer[] = {BOTH(13, 8, DRAWER)};
const UWORD VI_HardDisk[] = {BOTH(13, 8, HARDDISK)};
const UWORD VI_Disk[] = {BOTH(12, 8, DISK)};
const UWORD VI_Chip[] = {BOTH(12, 5, CHIP)};
const UWORD VI_Volume[] = {BOTH(12, 5, VOLUME)};
const UWORD VI_Network[] = {BOTH(13, 8, DRAWER)};
const UWORD VI_Assign[] = {BOTH(13, 8, DRAWER)};
const UWORD VI_TapePlay[] = {BOTH(4, 7, 3, 4, 5, P(0, 0), P(3, 3), P(0, 6), kEnd)};
const UWORD VI_TapePlayBack[] = {BOTH(4, 7, 3, 4, 5, P(3, 0), P(0, 3), P(3, 6), kEnd)};
const UWORD VI_TapePause[] = {BOTH(2, 7, 3, 4, 5, P(0, 0), P(1, 0), P(1, 6), P(0, 6), kEnd)};
const UWORD VI_TapeStop[] = {BOTH(6, 7, 3, 4, 5, P(0, 0), P(5, 0), P(5, 6), P(0, 6), kEnd)};
const UWORD VI_TapeRecord[] = {
    BOTH(7, 7, 3, 4, 5, P(0, 2), P(2, 0), P(4, 0), P(6, 2), P(6, 4), P(4, 6), P(2, 6), P(0, 4), kEnd)};
const UWORD VI_TapeUp[] = {BOTH(7, 4, 3, 4, 5, P(0, 3), P(3, 0), P(6, 3), kEnd)};
const UWORD VI_TapeDown[] = {BOTH(7, 4, 3, 4, 5, P(0, 0), P(3, 3), P(6, 0), kEnd)};

// The position in this table is the number written in a spec, so \"1:4\" is the check mark.
// Inserting or reordering entries changes what existing specs draw.
const UWORD *const DefaultImages[] = {
    VI_ArrowUp,    VI_ArrowDown,   VI_ArrowLeft, VI_ArrowRight, VI_CheckMark,  VI_RadioButton,  VI_Cycle,
    VI_PopUp,      VI_PopFile,     VI_PopDrawer, VI_Drawer,     VI_HardDisk,   VI_Disk,         VI_Chip,
    VI_Volume,     VI_Network,     VI_Assign,    VI_TapePlay,   VI_TapePlayBack, VI_TapePause, VI_TapeStop,
    VI_TapeRecord, VI_TapeUp,      VI_TapeDown,
};
constexpr LONG kProgramCount = LONG(sizeof(DefaultImages) / sizeof(DefaultImages[0]));
static_assert(kProgramCount == 24);

// Owns its bitmaps and masks, indexed by state. A state without a block in the program keeps null
// pointers.
struct Rendering {
    LONG width, height;
    BitMap *bitmap[2];
    BitMap *mask[2];
};

// next is the slot to be replaced next. Nothing here sets next or slots at creation, so the
// record's extra bytes have to start out as zero.
struct VectorData {
    const UWORD *program;
    LONG next;
    Rendering *slots[kSlots];
};

// The data sits directly behind the record in the same allocation, so it is valid exactly as long
// as the record is.
VectorData *DataOf(KEL_ImageRecord *r) { return reinterpret_cast<VectorData *>(r + 1); }

// Accepts null and half-built renderings, which is how Render cleans up after a failed allocation.
void FreeRendering(Rendering *s) {
    if (!s) return;
    for (int k = 0; k < 2; k++) {
        if (s->bitmap[k]) KELP_FreeBitMap(s->bitmap[k]);
        if (s->mask[k]) KELP_FreeBitMap(s->mask[k]);
    }
    KELP_FreeVec(s);
}

// Design coordinate c on an axis of design size d drawn at size s with scale 8.8: the
// half nearer the far edge keeps its distance from that edge, so the middle stretches.
LONG MapCoordinate(LONG c, LONG d, LONG size, LONG scale) {
    // With d = 10, size = 20 and scale = 512, c = 4 gives (2048 + 128) >> 8 = 8, while c = 5 gives
    // 19 - 8 = 11 and c = 9 gives 19. The + 128 rounds to the nearest pixel.
    LONG v = c < (d >> 1) ? (c * scale + 128) >> 8 : (size - 1) - ((((d - 1) - c) * scale + 128) >> 8);
    // Some symbols name a point one past their design size: x = 13 on width 13 at scale 256 comes
    // out as 12 + 1 = 13 and is pulled back to 12.
    return v < 0 ? 0 : v > size - 1 ? size - 1 : v;
}

// The two rastports a state block draws on alike: the image and its mask.
struct Painter {
    RastPort image, mask;
    const UWORD *pens;
    LONG width, height, designW, designH, scaleX, scaleY;

    LONG X(UWORD point) const { return MapCoordinate(point >> 8, designW, width, scaleX); }
    LONG Y(UWORD point) const { return MapCoordinate(point & 0xff, designH, height, scaleY); }
    // Program pens index the screen's pen array; without a DrawInfo the word itself is the pen.
    UWORD Pen(UWORD p) const { return pens ? pens[p] : p; }

    void FillBox(UWORD p) {
        IGraphics->SetAPen(&image, Pen(p));
        IGraphics->FillRastRect(&image, 0, 0, WORD(width - 1), WORD(height - 1));
        // The mask goes by the program's pen number, not the mapped one: pen 0 means transparent
        // whatever colour the screen gives it.
        IGraphics->SetAPen(&mask, p ? 1 : 0);
        IGraphics->FillRastRect(&mask, 0, 0, WORD(width - 1), WORD(height - 1));
    }
    void SelectPen(UWORD p) {
        IGraphics->SetAPen(&image, Pen(p));
        IGraphics->SetAPen(&mask, p ? 1 : 0);
    }
    // Runs the points from *w to the end word on both rastports; *w ends behind it.
    void Outline(const UWORD *&w) {
        // Both rastports need the same points, so the second pass restarts here. Since w is the
        // caller's reference, it must end up past the list after the last pass.
        const UWORD *first = w;
        for (RastPort *rp : {&image, &mask}) {
            w = first;
            if (*w == kEnd) break;
            IGraphics->Move(rp, WORD(X(*w)), WORD(Y(*w)));
            for (w++; *w != kEnd; w++) IGraphics->Draw(rp, WORD(X(*w)), WORD(Y(*w)));
        }
        while (*w != kEnd) w++;
        w++;
    }
    void Polygon(const UWORD *&w) {
        const UWORD *first = w;
        for (RastPort *rp : {&image, &mask}) {
            w = first;
            int n = 0;
            for (; *w != kEnd; w++, n++) {
                // Surplus vertices are dropped, but w still has to walk over them to reach the end
                // word.
                if (n >= kMaxVertices) continue;
                if (n == 0) IGraphics->StartAreaShape(rp, WORD(X(*w)), WORD(Y(*w)));
                else IGraphics->AreaDraw(rp, WORD(X(*w)), WORD(Y(*w)));
            }
            if (n) IGraphics->AreaEnd(rp);
        }
        w++;
    }
    // Runs one state block's commands up to its end word; w ends behind it.
    void Run(const UWORD *&w) {
        while (*w != kEnd) {
            switch (*w++) {
            case kFillBox: FillBox(*w++); break;
            case kSelectPen: SelectPen(*w++); break;
            case kOutline: Outline(w); break;
            case kPolygon: Polygon(w); break;
            // An unknown word is skipped alone, so any operands behind it would then be read as
            // commands.
            default: break;
            }
        }
        w++;
    }
};

// Renders the program at width x height; 0 when any allocation fails (nothing is kept).
Rendering *Render(KEL_RenderInfo *ri, const UWORD *program, LONG width, LONG height) {
    auto *s = static_cast<Rendering *>(KELP_AllocVec(sizeof(Rendering)));
    // Bytes per row are rounded up to a whole 16-bit word: width 17 gives (32 >> 3) & ~1 = 4,
    // width 16 gives 2. That also keeps the vertex buffers behind the raster on an even address.
    const LONG rasBytes = (((width + 15) >> 3) & ~1L) * height;
    // InitArea needs five bytes for each vertex, so 640 for each of the two areas.
    const ULONG areaBytes = kMaxVertices * 5;
    auto *work = s ? static_cast<UBYTE *>(KELP_AllocVec(ULONG(rasBytes) + 2 * areaBytes)) : nullptr;
    auto *painter = work ? static_cast<Painter *>(KELP_AllocVec(sizeof(Painter))) : nullptr;
    // Each allocation is tried only if the one before succeeded, so testing the last covers all
    // three.
    if (!painter) {
        if (work) KELP_FreeVec(work);
        if (s) KELP_FreeVec(s);
        return nullptr;
    }
    // FreeRendering and the block loop test these pointers, so they must be null before either
    // runs.
    memset(s, 0, sizeof(*s));
    s->width = width;
    s->height = height;
    TmpRas tmpRas;
    AreaInfo areas[2];
    // One raster serves both rastports because picture and mask are filled one after the other;
    // each has its own AreaInfo. All of this is needed only until Render returns.
    IGraphics->InitTmpRas(&tmpRas, work, rasBytes);
    IGraphics->InitArea(&areas[0], work + rasBytes, kMaxVertices);
    IGraphics->InitArea(&areas[1], work + rasBytes + areaBytes, kMaxVertices);
    Painter &p = *painter;
    p.pens = ri->DrawInfo ? ri->DrawInfo->dri_Pens : nullptr;
    p.width = width;
    p.height = height;
    p.designW = program[0];
    p.designH = program[1];
    p.scaleX = (width << 8) / p.designW;
    p.scaleY = (height << 8) / p.designH;
    const ULONG depth = ri->DrawInfo ? ri->DrawInfo->dri_Depth : KELP_GetBitMapAttr(ScreenBitMapOf(ri->Screen), BMA_DEPTH);
    bool ok = true;
    for (const UWORD *w = program + 6; ok && *w != kEnd;) {
        if (*w != kBlock) {
            w++;
            continue;
        }
        const UWORD state = w[1];
        // A state above 1 ends the run, and the blocks rendered so far are kept.
        if (state > 1) break;
        w += 2;
        const int k = state;
        // A second block for the same state replaces the first, whose bitmaps would otherwise
        // leak.
        if (s->bitmap[k]) KELP_FreeBitMap(s->bitmap[k]);
        if (s->mask[k]) KELP_FreeBitMap(s->mask[k]);
        s->bitmap[k] = KELP_AllocBitMap(ULONG(width), ULONG(height), depth, BMF_CLEAR, nullptr);
        s->mask[k] = s->bitmap[k] ? KELP_AllocBitMap(ULONG(width), ULONG(height), 1, BMF_CLEAR, nullptr) : nullptr;
        if (!s->mask[k]) {
            ok = false;
            break;
        }
        IGraphics->InitRastPort(&p.image);
        IGraphics->InitRastPort(&p.mask);
        p.image.BitMap = s->bitmap[k];
        p.mask.BitMap = s->mask[k];
        p.image.TmpRas = p.mask.TmpRas = &tmpRas;
        p.image.AreaInfo = &areas[0];
        p.mask.AreaInfo = &areas[1];
        // The background goes into the picture alone. The mask stays clear there, so this colour
        // shows only where a command also sets the mask.
        IGraphics->SetAPen(&p.image, p.Pen(k ? 5 : 7));
        IGraphics->FillRastRect(&p.image, 0, 0, WORD(width - 1), WORD(height - 1));
        IGraphics->SetAPen(&p.image, p.Pen(k ? 6 : 2));
        IGraphics->SetAPen(&p.mask, 1);
        p.Run(w);
    }
    KELP_FreeVec(painter);
    KELP_FreeVec(work);
    if (!ok) {
        FreeRendering(s);
        return nullptr;
    }
    return s;
}

void DrawVectorImage(KEL_RenderInfo *ri, KEL_ImageRecord *r, LONG left, LONG top, LONG width, LONG height,
                     ULONG state, LONG, LONG, LONG, LONG) {
    if (width <= 0 || height <= 0 || !ri->RastPort) return;
    VectorData *d = DataOf(r);
    Rendering *s = nullptr;
    for (Rendering *slot : d->slots)
        if (slot && slot->width == width && slot->height == height) s = slot;
    if (!s) {
        // Empty the slot before rendering: if Render fails, the slot must not keep a freed
        // pointer. In that case next stays put and the next draw tries again.
        FreeRendering(d->slots[d->next]);
        d->slots[d->next] = nullptr;
        if (!(s = Render(ri, d->program, width, height))) return;
        d->slots[d->next] = s;
        // The slots form a ring, so the oldest rendering is replaced, even if it was drawn a
        // moment ago.
        d->next = (d->next + 1) % kSlots;
    }
    // Any bit inside kStateMask selects state 1; the bits above it have no effect.
    int k = (state & kStateMask) ? 1 : 0;
    if (!s->bitmap[k]) k = 0;
    if (!s->bitmap[k]) return;
    // 0xE0 copies the source through the mask plane, which has the same width and height as the
    // bitmap, as this blit requires.
    if (s->mask[k])
        IGraphics->BlitMaskedToRastPort(s->bitmap[k], 0, 0, ri->RastPort, WORD(left), WORD(top), WORD(width),
                                        WORD(height), 0xE0, s->mask[k]->Planes[0]);
    else
        IGraphics->BlitBitMapToRastPort(s->bitmap[k], 0, 0, ri->RastPort, WORD(left), WORD(top), WORD(width),
                                        WORD(height), 0xC0);
}

void KillVectorImage(KEL_ImageRecord *r) {
    VectorData *d = DataOf(r);
    // The slots lie inside the record's memory, so they have to be freed before the record.
    for (Rendering *&slot : d->slots) {
        FreeRendering(slot);
        slot = nullptr;
    }
    FreeImageRecord(r);
}

} // namespace

KEL_ImageRecord *MakeVectorImage(KEL_RenderInfo *, CONST_STRPTR spec, ULONG) {
    // Testing spec[0] first keeps the look at spec[1] inside the string.
    const char *body = spec[0] && spec[1] == ':' ? spec + 2 : "";
    LONG n = LONG(strtol(body, nullptr, 10));
    // Text without a leading number counts as 0, negative numbers become 0 and large ones the last
    // entry: \"1:30\" gives 23.
    n = n < 0 ? 0 : n > kProgramCount - 1 ? kProgramCount - 1 : n;
    KEL_ImageRecord *r = AllocImageRecord(body, sizeof(VectorData));
    if (!r) return nullptr;
    const UWORD *program = DefaultImages[n];
    DataOf(r)->program = program;
    // Fills the six sizes from program words 2, 3, 4, 5, 0, 1 in that order, so the design size
    // comes last.
    for (int k = 0; k < 6; k++) r->ir_Sizes[k] = WORD(program[k < 2 ? 2 + k : k < 4 ? 4 + (k - 2) : k - 4]);
    r->ir_Flags = KELIRK_VECTOR;
    r->ir_Draw = DrawVectorImage;
    r->ir_Kill = KillVectorImage;
    return r;
}
