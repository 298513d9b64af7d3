// The compositing's colour buffer, texture units, blend-stage words and drawing packets
// (type-3: R200 opcode 0x35 with a control word, R100 opcode 0x29 with a vertex format
// word and a control word; vertices are floats, positions in destination pixels,
// texture coordinates in texels).
#include "composite_private.h"
#include <proto/exec.h>
#include <cstring>
#include <vector>

namespace radeon2d::composite {
namespace {

// Translates bitmap records into register words of the state block, and rectangles or triangles
// into packets of floats. The Setup functions only write the block and mark it dirty; nothing
// reaches the engine until a caller, or one of the functions that draw with state, emits it.
// FillRect and the textured quads send just their packet and rely on state emitted before, while
// MaskedRect and the two triangle functions emit the block themselves. Tables decide which pixel
// formats are taken, and the functions that can refuse report it by returning false.
constexpr ULONG kMaxPacketData = 16384;

// Copies the bits instead of converting the value: 1.0 becomes 0x3F800000, not 1.
ULONG F(float f) {
    ULONG w;
    memcpy(&w, &f, sizeof w);
    return w;
}

// Colour buffer formats by pixel format: colour format, bytes per pixel, little-endian
// pixels. ABGR32 has no colour format of its own: given the ARGB one with swapped bytes
// it would be written as BGRA, so it is left to the software path like RGBA32.
struct DestinationFormat {
    ULONG format, colour, bytes;
    bool swapped;
};
// Narrower than the texture table: formats 1, 7 and 8 can be sampled but not drawn to, and a
// format without a row makes SetupDestination refuse.
constexpr DestinationFormat kDestinations[] = {
    {4, 0x1000, 2, true}, {5, 0x0C00, 2, true}, {6, 0x1800, 4, false},
    {9, 0x1800, 4, true}, {10, 0x1000, 2, false}, {11, 0x0C00, 2, false},
};
struct TextureFormat {
    ULONG format, code, bytes, swap;
};
// Formats that differ only in byte order share a code and are told apart by swap: 4 and 10 both
// use code 4, with swap 1 and 0.
constexpr TextureFormat kTextures[] = {
    {1, 0, 1, 0}, {4, 4, 2, 1}, {5, 3, 2, 1}, {6, 6, 4, 0}, {7, 7, 4, 1},
    {8, 7, 4, 0}, {9, 6, 4, 1}, {10, 4, 2, 0}, {11, 3, 2, 0},
};
// Returns null for a format without a row, which callers must test before using it.
template <typename T, size_t N> const T *Lookup(const T (&table)[N], ULONG format) {
    for (const T &row : table)
        if (row.format == format) return &row;
    return nullptr;
}

// The two words mean different things on each chip family, so a stage made for one must never be
// put into the other's registers.
struct Stage {
    ULONG colour, alpha;
};
// Main-pass stage words: R200 stage colour and alpha words (their output words are
// 0x00011000), R100 unit colour and alpha blend words.
constexpr Stage kR200Plain = {0xAA, 0x1000}, kR200Own = {0x16A, 0x2800}, kR200Masked = {0x1AA, 0x3000},
                kR200Scale = {0xAA, 0x8A};
constexpr Stage kR100Plain = {0x008000AA, 0x00800200}, kR100Own = {0x0080016A, 0x00800500},
                kR100Masked = {0x008001AA, 0x00800600}, kR100Scale = {0x008000A2, 0x00800021};

// Holds for at most two stages, as the R100 branch knows only the registers of units 0 and 1. The
// count set at the end has to match the stages written, or a second stage from an earlier pass
// would still count.
void PutStages(Chip c, RadeonStateBlock *s, const Stage *stages, ULONG n) {
    for (ULONG k = 0; k < n; k++) {
        if (c.r100) {
            const ULONG unit = k ? R100_PP_TXCBLEND_1 - R100_PP_TXCBLEND_0 : 0;
            s[R100_PP_TXCBLEND_0 + unit] = stages[k].colour;
            s[R100_PP_TXABLEND_0 + unit] = stages[k].alpha;
        } else {
            // Each R200 stage takes four words in a row: colour, colour output, alpha, alpha
            // output.
            ULONG *w = s + R200_BLEND_STAGE_0 + 4 * k;
            w[0] = stages[k].colour, w[1] = 0x00011000, w[2] = stages[k].alpha, w[3] = 0x00011000;
        }
    }
    state::SetBlendStages(s, n);
}

// A packet of header, format word (R100) and control word, vertices appended.
struct Packet {
    std::vector<ULONG> words;
    Packet(Chip c, ULONG vertices, ULONG vertexWords, ULONG control, ULONG format) {
        // The header is computed from the announced vertex count and size, so the caller must
        // append exactly vertices times vertexWords floats. Four vertices of 5 words on R200 make
        // 21 data words and the header 0xC0143500; R100 has one more for the format word, giving
        // 0xC0152900.
        const ULONG data = vertices * vertexWords + (c.r100 ? 2 : 1);
        words.reserve(data + 1);
        words.push_back(0xC0000000u | (data - 1) << 16 | (c.r100 ? 0x2900u : 0x3500u));
        if (c.r100) words.push_back(format);
        words.push_back(vertices << 16 | control);
    }
    void operator()(std::initializer_list<float> v) {
        for (float f : v) words.push_back(F(f));
    }
};
// A fan needs its corners in order around the rectangle; a list takes three separate vertices for
// each triangle.
ULONG FanCode(Chip c) { return c.r100 ? 0x1F5 : 0x35; }
ULONG ListCode(Chip c) { return c.r100 ? 0x1F4 : 0x34; }

} // namespace

bool SetupDestination(Chip c, RadeonStateBlock *s, const BoardBitMap *d) {
    if (!d) return false;
    const DestinationFormat *f = Lookup(kDestinations, d->surface.pixelFormat);
    if (!f || d->surface.bytesPerRow <= 0 || !d->widthPixels || !d->heightRows) return false;
    // The register counts pixels, not bytes: 2560 bytes per row at 4 bytes per pixel give 640.
    const ULONG pitch = ULONG(d->surface.bytesPerRow) / f->bytes;
    if (pitch > 4095 || (!c.r100 && (d->widthPixels & 7))) return false;
    const ULONG address = ULONG(uintptr_t(d->surface.address));
    // Both sides are stored less one: 640 by 480 gives 0x01DF027F. The zero test above keeps the
    // subtraction from wrapping.
    const ULONG size = ULONG(d->heightRows - 1) << 16 | ULONG(d->widthPixels - 1);
    const ULONG colourPitch = pitch | (f->swapped ? 0x80000 : 0);
    if (c.r100) {
        s[R100_RB3D_COLOROFFSET] = address;
        s[R100_RB3D_COLORPITCH] = colourPitch;
        s[R100_RE_WIDTH_HEIGHT] = size;
        // Replaces only the colour format field and keeps the other control bits, such as blending
        // and plane mask enables.
        s[R100_RB3D_CNTL] = (s[R100_RB3D_CNTL] & ~0x3C00u) | f->colour;
        s[R100_PP_CNTL] |= 0x2;
        s[RSB_Dirty] |= 0x9;
    } else {
        s[R200_RB3D_COLOROFFSET] = address;
        s[R200_RB3D_COLORPITCH] = colourPitch;
        s[R200_RE_WIDTH_HEIGHT] = size;
        s[R200_RB3D_CNTL] = (s[R200_RB3D_CNTL] & ~0x3C00u) | f->colour;
        s[RSB_Dirty] |= 0x8;
    }
    return true;
}

bool TextureUsable(const BoardBitMap *r) {
    if (!r || !r->widthPixels || !r->heightRows || r->widthPixels > 2048 || r->heightRows > 2048) return false;
    const TextureFormat *f = Lookup(kTextures, r->surface.pixelFormat);
    // Read as a signed 16-bit value, so a row length of 40000 turns negative and is refused below.
    const LONG bytesPerRow = WORD(r->surface.bytesPerRow);
    // The limit is in pixels: 7680 bytes at 4 bytes per pixel are 1920 and still pass. The test of
    // f must stay first, as the division reads its row.
    return f && bytesPerRow > 0 && ULONG(bytesPerRow) / f->bytes <= 1920;
}

bool SetupTexture(Chip c, RadeonStateBlock *s, ULONG unit, const BitMap *bitmap, bool filter, const BoardBitMap *r) {
    // Also guards the lookup below, which cannot return null once the record has passed.
    if (!TextureUsable(r)) return false;
    const TextureFormat *f = Lookup(kTextures, r->surface.pixelFormat);
    const LONG bytesPerRow = WORD(r->surface.bytesPerRow);
    const ULONG filterWord = filter ? 0x11000003 : 0x11000000;
    const ULONG format = (unit ? 0x01000000u : 0) | 0xC0 | f->code;
    const ULONG size = ULONG(r->heightRows - 1) << 16 | ULONG(r->widthPixels - 1);
    const ULONG pitch = ULONG(bytesPerRow) - 32;
    // The swap code shares the word with the address, whose low bits therefore have to be zero.
    const ULONG offset = ULONG(uintptr_t(r->surface.address)) | f->swap;
    // Only logs, and setup goes on. The number printed is the first 16-bit field of the caller's
    // bitmap, which is not used for anything else here and may be null.
    if (bytesPerRow % 32)
        IExec->DebugPrintF("warning: bitmap alignment %d is invalid\n",
                           bitmap ? LONG(*reinterpret_cast<const UWORD *>(bitmap)) : 0L);
    if (unit > 1) {
        if (c.r100) s[RSB_Dirty] |= 0x1;
        return true;
    }
    if (c.r100) {
        // Only filter, format and offset are reached by this distance between units; size and
        // pitch have their registers picked by name.
        const ULONG u = unit ? R100_PP_TXFILTER_1 - R100_PP_TXFILTER_0 : 0;
        s[R100_PP_TXFILTER_0 + u] = filterWord;
        s[R100_PP_TXFORMAT_0 + u] = format;
        s[R100_PP_TXOFFSET_0 + u] = offset;
        s[unit ? R100_PP_TEX_SIZE_1 : R100_PP_TEX_SIZE_0] = size;
        s[unit ? R100_PP_TEX_PITCH_1 : R100_PP_TEX_PITCH_0] = pitch;
        s[RSB_Dirty] |= unit ? 0x421 : 0x211;
    } else {
        const ULONG u = unit ? R200_PP_TXFILTER_1 - R200_PP_TXFILTER_0 : 0;
        s[R200_PP_TXFILTER_0 + u] = filterWord;
        s[R200_PP_TXFORMAT_0 + u] = format;
        s[R200_PP_TXFORMAT_X_0 + u] = 0x00030000;
        s[unit ? R200_PP_TXOFFSET_1 : R200_PP_TXOFFSET_0] = offset;
        s[unit ? R200_PP_TEX_SIZE_1 : R200_PP_TEX_SIZE_0] = size;
        s[unit ? R200_PP_TEX_PITCH_1 : R200_PP_TEX_PITCH_0] = pitch;
        s[RSB_Dirty] |= unit ? 0x8900 : 0x4480;
    }
    return true;
}

void SetupStages(Chip c, RadeonStateBlock *s, ULONG flags, bool alphaGiven, bool mask, ULONG sourceFormat) {
    // An alpha-less source, say format 10, with a given alpha and no mask has no alpha of its own
    // to scale, so one stage is enough. Flag 0x1 forces this stage even when a mask is used.
    const bool plain = (flags & 1) || (alphaGiven && !mask && (sourceFormat < 6 || sourceFormat > 9));
    Stage stages[2];
    ULONG n = 1;
    if (plain) {
        stages[0] = c.r100 ? kR100Plain : kR200Plain;
    } else {
        stages[0] = mask ? (c.r100 ? kR100Masked : kR200Masked) : (c.r100 ? kR100Own : kR200Own);
        // The second stage applies the given alpha, which SetupMainPass has put into the constant
        // colour, to the result of the first.
        if (alphaGiven) stages[n++] = c.r100 ? kR100Scale : kR200Scale;
    }
    PutStages(c, s, stages, n);
}

void SetupDestinationStage(Chip c, RadeonStateBlock *s, bool alphaFromTexture) {
    const Stage stage = c.r100 ? Stage{0x00801000, alphaFromTexture ? 0x00800052u : 0x00800200u}
                               : Stage{0x1000, alphaFromTexture ? 0x144u : 0x1000u};
    PutStages(c, s, &stage, 1);
}

void FillRect(Chip c, const Rect &r) {
    const float x = float(r.x), y = float(r.y), xe = float(r.x) + float(ULONG(r.width)),
                ye = float(r.y) + float(ULONG(r.height));
    Packet p(c, 4, 2, FanCode(c), 0);
    // Top left, bottom left, bottom right, top right: the order around the edge that the fan
    // needs.
    p({x, y, x, ye, xe, ye, xe, y});
    Send(c, p.words.data(), ULONG(p.words.size()));
}

void TexturedQuad(Chip c, ULONG width1, ULONG height1, LONG x0, LONG y0, float s0, float t0, float s1, float t1) {
    // width1 and height1 are one more than the size, so the far edge lies at position plus size.
    const float x = float(x0), y = float(y0), xe = float(x0 + LONG(width1) - 1), ye = float(y0 + LONG(height1) - 1);
    Packet p(c, 4, 5, FanCode(c), 0x81);
    // R100 takes w before s and t, R200 after them. Swapping the two orders would feed w in as a
    // coordinate.
    if (c.r100) p({x, y, 1, s0, t0, x, ye, 1, s0, t1, xe, ye, 1, s1, t1, xe, y, 1, s1, t0});
    else p({x, y, s0, t0, 1, x, ye, s0, t1, 1, xe, ye, s1, t1, 1, xe, y, s1, t0, 1});
    Send(c, p.words.data(), ULONG(p.words.size()));
}

// Laid out for R200 only: the format word is 0 and w comes last. Composite draws masked rectangles
// on R100 through DrawTriangles instead.
void TexturedQuad2(Chip c, ULONG width1, ULONG height1, LONG x0, LONG y0, float s0, float t0, float s1, float t1,
                   float ms0, float mt0, float ms1, float mt1) {
    const float x = float(x0), y = float(y0), xe = float(x0 + LONG(width1) - 1), ye = float(y0 + LONG(height1) - 1);
    Packet p(c, 4, 8, FanCode(c), 0);
    p({x, y, s0, t0, 1, ms0, mt0, 1, x, ye, s0, t1, 1, ms0, mt1, 1});
    p({xe, ye, s1, t1, 1, ms1, mt1, 1, xe, y, s1, t0, 1, ms1, mt0, 1});
    Send(c, p.words.data(), ULONG(p.words.size()));
}

// The fill covers the whole rectangle and samples texel i at pixel i (the main pass's
// coordinate bias), so its last column and row are multiplied like the others.
void MaskedRect(Chip c, RadeonStateBlock *s, ULONG source, ULONG destination, ULONG planeMask, const Rect &r) {
    const float bias = c.r100 ? 0.9f : 0.8f;
    state::SetTexCoordFormat(s, 1);
    state::SetPlaneMask(c.board, s, planeMask);
    state::SetBlendFactors(c.board, s, source, destination);
    cp::EmitState(c.board, s);
    // Texture coordinates equal destination pixels, so the alpha bitmap lines up with the
    // destination: x 50 with width 30 samples from 50 to 79.8 on R200.
    TexturedQuad(c, ULONG(r.width) + 1, ULONG(r.height) + 1, r.x, r.y, float(r.x), float(r.y),
                 float(r.x + r.width - 1) + bias, float(r.y + r.height - 1) + bias);
}

namespace {

// The vertices a list reads: all 3 x count in order, or the indexed ones; every one of
// them must lie inside memory the system handed out, since the tags give no vertex count.
bool VerticesInReach(const Triangles &t) {
    if (t.own) return true;
    UQUAD last = 0;
    if (t.indices) {
        for (UQUAD i = 0; i < UQUAD(3) * t.count; i++)
            if (t.indices[i] > last) last = t.indices[i];
        if (!IExec->TypeOfMem(t.indices) || !IExec->TypeOfMem(t.indices + 3 * t.count - 1)) return false;
    } else {
        // A count of zero would wrap here; both callers refuse it before they ask.
        last = UQUAD(3) * t.count - 1;
    }
    // Offset of the last byte read: one triangle of 20-byte vertices ends at 59. The next test
    // refuses a list that would run past the 32-bit address space.
    const UQUAD end = (last + 1) * t.Stride() - 1;
    if (end > 0xFFFFFFFFu - ULONG(uintptr_t(t.vertices))) return false;
    const auto *bytes = reinterpret_cast<const UBYTE *>(t.vertices);
    return IExec->TypeOfMem(bytes) && IExec->TypeOfMem(bytes + end);
}

const float *VertexOf(const Triangles &t, ULONG i) {
    const ULONG n = t.indices ? t.indices[i] : i;
    // Steps in bytes, because the vertex size depends on the format: with format 0x6, vertex 2
    // starts at byte 64.
    return reinterpret_cast<const float *>(reinterpret_cast<const UBYTE *>(t.vertices) + n * t.Stride());
}

bool PacketFits(Chip c, ULONG vertexWords, ULONG count) {
    // The header holds the data count less one in the 14 bits below its top two, so 16384 is the
    // most it can express. With 8 words per vertex 682 triangles fit; 683 would need more than
    // 16392 words. The product is 64 bits wide so that a huge count cannot wrap into range.
    return UQUAD(vertexWords) * 3 * count + (c.r100 ? 2 : 1) <= kMaxPacketData;
}

} // namespace

bool TrianglesUsable(Chip c, const Triangles &t, bool mask) {
    const bool first = t.format & 2, second = t.format & 4;
    // A mask needs coordinates from at least one set; DrawTriangles falls back to the first when
    // there is no second.
    if (!t.vertices || !t.count || (mask && !first && !second)) return false;
    // The size test goes first: it bounds the count, which keeps the index loop short and 3 *
    // count within 32 bits.
    return PacketFits(c, 2 + (first ? 3 : 0) + (mask ? 3 : 0), t.count) && VerticesInReach(t);
}

bool DrawTriangles(Chip c, RadeonStateBlock *s, const Triangles &t, const Rect &clip, bool mask) {
    const bool first = t.format & 2, second = t.format & 4;
    // Composite has checked the caller's triangles already, but its own R100 quad arrives here
    // unchecked.
    if (!TrianglesUsable(c, t, mask)) return false;
    const ULONG vertexWords = 2 + (first ? 3 : 0) + (mask ? 3 : 0);
    Packet p(c, 3 * t.count, vertexWords, ListCode(c), (first ? 0x81 : 0) | (mask ? 0x300 : 0));
    // Indices are resolved here and never sent: a quad of four corners and six indices becomes six
    // full vertices.
    for (ULONG i = 0; i < 3 * t.count; i++) {
        const float *v = VertexOf(t, i);
        // The second set follows the first, or the position when there is no first. It is sent
        // only with a mask, though the stride always counts it.
        const float *set1 = first ? v + 2 : nullptr, *set2 = second ? v + 2 + (first ? 3 : 0) : set1;
        p({v[0], v[1]});
        if (first) {
            // Only the first set has w in front on R100; the second is s, t, w on both chips.
            if (c.r100) p({set1[2], set1[0], set1[1]});
            else p({set1[0], set1[1], set1[2]});
        }
        if (mask) p({set2[0], set2[1], set2[2]});
    }
    state::SetClipRect(s, clip.x, clip.y, clip.width, clip.height);
    if (!c.r100) {
        s[R200_SE_VTX_FMT_0] = 0;
        // Built from 3 for the first set and 24 for the second, 27 being both. It has to describe
        // exactly the words appended above.
        s[R200_SE_VTX_FMT_1] = first ? (mask ? 27 : 3) : (mask ? 24 : 0);
        s[RSB_Dirty] |= 0x20;
    }
    cp::EmitState(c.board, s);
    Send(c, p.words.data(), ULONG(p.words.size()));
    return true;
}

bool DestinationTriangles(Chip c, RadeonStateBlock *s, ULONG source, ULONG destination, ULONG planeMask,
                          const Triangles &t, bool textured) {
    const ULONG vertexWords = textured ? 5 : 2;
    if (!t.vertices || !t.count) return false;
    if (!PacketFits(c, vertexWords, t.count) || !VerticesInReach(t)) return false;
    Packet p(c, 3 * t.count, vertexWords, ListCode(c), textured ? 0x81 : 0);
    for (ULONG i = 0; i < 3 * t.count; i++) {
        const float *v = VertexOf(t, i);
        // The caller's own texture coordinates are passed over; the textured form repeats the
        // position, so the alpha bitmap is read at the destination pixel.
        if (!textured) p({v[0], v[1]});
        else if (c.r100) p({v[0], v[1], 1, v[0], v[1]});
        else p({v[0], v[1], v[0], v[1], 1});
    }
    const ULONG cntl = c.r100 ? ULONG(R100_RB3D_CNTL) : ULONG(R200_RB3D_CNTL);
    s[c.r100 ? ULONG(R100_RB3D_PLANEMASK) : ULONG(R200_RB3D_PLANEMASK)] = planeMask;
    // Bit 0x2 goes with a partial plane mask and is cleared when all planes are written, so mask
    // and control word must change together.
    s[cntl] = planeMask == 0xFFFFFFFF ? s[cntl] & ~0x2u : s[cntl] | 0x2;
    // Both factors come already shifted into separate fields, so they can simply be joined.
    s[c.r100 ? ULONG(R100_RB3D_BLENDCNTL) : ULONG(R200_RB3D_BLENDCNTL)] = source | destination;
    if (c.r100) {
        s[RSB_Dirty] |= 0x8B;
    } else {
        // Matches the packet: 3 for one coordinate set, 0 for positions only. A value left from
        // another draw would make the engine misread the vertices.
        s[R200_SE_VTX_FMT_1] = textured ? 3 : 0;
        s[RSB_Dirty] |= 0x1A | 0x20;
    }
    cp::EmitState(c.board, s);
    Send(c, p.words.data(), ULONG(p.words.size()));
    return true;
}

void FlushCaches(Chip c) {
    // Three register writes, each a register word followed by its value. The waits below hold the
    // caller until the engine is idle.
    static const ULONG kWords[] = {0x00000D0B, 0x0000000F, 0x000005C8, 0x00070000, 0x000005C8, 0x00050000};
    Send(c, kWords, 6);
    cp::WaitIdle(c.board);
    cp::WaitIdle(c.board);
}

} // namespace radeon2d::composite
