// fontengine.library: outline fonts rendered by FreeType (cross-built from Debian's source
// package) into glyphs of one height for diskfont.library, as coverage and as 1-bit shapes.
// Each face is rendered whole when it is opened, so the engine keeps no FreeType state
// between calls.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <interfaces/fontengine.h>
#include <proto/exec.h>
#include <tavro/frame.h>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The largest em size whose line box (ascender above, descender below the baseline,
// rounded out to whole pixels) fits the height: every glyph of ordinary height then
// lies inside the face's rows.
FT_UInt FitEmSize(FT_Face face, ULONG height, LONG *ascender) {
    for (FT_UInt ppem = FT_UInt(height); ppem >= 1; ppem--) {
        if (FT_Set_Pixel_Sizes(face, 0, ppem) != 0) continue;
        const LONG asc = LONG(face->size->metrics.ascender >> 6);
        const LONG desc = LONG(face->size->metrics.descender >> 6);
        if (asc - desc <= LONG(height) || ppem == 1) {
            *ascender = asc;
            return ppem;
        }
    }
    return 0;
}

// One rendering of a glyph: `width` columns from `left` (against the pen) of the face's
// rows (rows outside the face are cut off), values 0 .. 255.
struct Rendering {
    LONG left = 0, width = 0;
    std::vector<UBYTE> values;
};

bool Take(FT_GlyphSlot slot, ULONG height, LONG ascender, Rendering *out) {
    const FT_Bitmap &bm = slot->bitmap;
    out->left = slot->bitmap_left;
    out->width = LONG(bm.width);
    if (bm.width == 0 || bm.rows == 0) {
        out->width = 0;
        return true;
    }
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.pixel_mode != FT_PIXEL_MODE_MONO) return false;
    out->values.assign(size_t(bm.width) * height, 0);
    const LONG top = ascender - slot->bitmap_top;
    for (unsigned r = 0; r < bm.rows; r++) {
        const LONG row = top + LONG(r);
        if (row < 0 || row >= LONG(height)) continue;
        const unsigned char *src = bm.buffer + LONG(r) * bm.pitch;
        UBYTE *dst = &out->values[size_t(row) * bm.width];
        for (unsigned x = 0; x < bm.width; x++)
            dst[x] = bm.pixel_mode == FT_PIXEL_MODE_GRAY ? src[x] : ((src[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0;
    }
    return true;
}

// The rendering's values in the glyph's box (columns from `left`), each mapped by `value`.
UBYTE *Place(const Rendering &r, LONG left, LONG width, ULONG height, UBYTE (*value)(UBYTE)) {
    auto *out = static_cast<UBYTE *>(IExec->AllocVec(ULONG(width) * height, MEMF_SHARED | MEMF_CLEAR));
    if (!out) return nullptr;
    for (ULONG y = 0; y < height; y++)
        for (LONG x = 0; x < r.width; x++)
            out[y * ULONG(width) + ULONG(r.left - left + x)] = value(r.values[y * ULONG(r.width) + ULONG(x)]);
    return out;
}

// The glyph of an index in both renderings: grey coverage for direct-colour bitmaps, and
// the monochrome one for bitmaps of pens, whose hinting keeps every stem a whole column
// (coverage cut at half loses a stem that falls between two). The box holds both; the
// advance is the grey one, so text measures the same on every bitmap.
bool RenderGlyph(FT_Face face, FT_UInt index, ULONG height, LONG ascender, OutlineGlyph *out) {
    Rendering grey, mono;
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0 || !Take(face->glyph, height, ascender, &grey)) return false;
    out->advance = WORD((face->glyph->advance.x + 32) >> 6);
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0 || !Take(face->glyph, height, ascender, &mono))
        return false;
    out->present = 1;
    const Rendering *parts[] = {&grey, &mono};
    LONG left = 0, right = 0;
    bool any = false;
    for (const Rendering *r : parts) {
        if (!r->width) continue;
        left = any ? std::min(left, r->left) : r->left;
        right = any ? std::max(right, r->left + r->width) : r->left + r->width;
        any = true;
    }
    out->kern = WORD(any ? left : grey.left);
    out->width = UWORD(any ? right - left : 0);
    if (!any) return true;
    out->coverage = Place(grey, left, right - left, height, [](UBYTE v) { return v; });
    out->shape = Place(mono, left, right - left, height, [](UBYTE v) { return UBYTE(v ? 1 : 0); });
    return out->coverage && out->shape;
}

void FreeGlyph(OutlineGlyph &g) {
    if (g.coverage) IExec->FreeVec(g.coverage);
    if (g.shape) IExec->FreeVec(g.shape);
    g.coverage = g.shape = nullptr;
}

void CloseOutlineFace(FontEngineIFace *, OutlineFace *face) {
    if (!face) return;
    for (OutlineGlyph &g : face->glyphs) FreeGlyph(g);
    FreeGlyph(face->fallback);
    IExec->FreeVec(face);
}

// The characters of the 8-bit set that are shown: the control ranges have no glyphs.
bool Printable(unsigned code) { return (code >= 0x20 && code < 0x7F) || code >= 0xA0; }

OutlineFace *Render(FT_Face face, ULONG height) {
    LONG ascender = 0;
    const FT_UInt ppem = FitEmSize(face, height, &ascender);
    if (!ppem) return nullptr;
    auto *out = static_cast<OutlineFace *>(IExec->AllocVec(sizeof(OutlineFace), MEMF_SHARED | MEMF_CLEAR));
    if (!out) return nullptr;
    out->height = UWORD(height);
    out->baseline = UWORD(ascender > 0 ? ascender - 1 : 0);
    out->ppem = UWORD(ppem);
    bool ok = RenderGlyph(face, 0, height, ascender, &out->fallback);
    for (unsigned code = 0; ok && code < 256; code++) {
        if (!Printable(code)) continue;
        const FT_UInt index = FT_Get_Char_Index(face, code);
        if (index == 0) continue;
        ok = RenderGlyph(face, index, height, ascender, &out->glyphs[code]);
    }
    if (ok) return out;
    CloseOutlineFace(nullptr, out);
    return nullptr;
}

OutlineFace *OpenOutlineFace(FontEngineIFace *, const UBYTE *data, ULONG size, ULONG faceIndex, ULONG height) {
    if (!data || size == 0 || size > 0x7FFFFFFF || faceIndex > 0xFFFF || height < 1 || height > FONTENGINE_MAX_HEIGHT)
        return nullptr;
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return nullptr;
    FT_Face face = nullptr;
    OutlineFace *out = nullptr;
    if (FT_New_Memory_Face(lib, data, FT_Long(size), FT_Long(faceIndex), &face) == 0) {
        // Character codes of the 8-bit set are the first 256 of Unicode.
        if (FT_IS_SCALABLE(face) && FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) out = Render(face, height);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return out;
}

constexpr char kName[] = "fontengine.library";

const APTR *const kMain =
    tavro::frame::MainVector<FontEngineIFace, TAVRO_FONTENGINE_SLOTS, kName, tavro::frame::Counting::Counted,
                             TAVRO_SLOT(FontEngineIFace, OpenOutlineFace, OpenOutlineFace),
                             TAVRO_SLOT(FontEngineIFace, CloseOutlineFace, CloseOutlineFace)>;

const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: fontengine.library 53.1 (28.12.2026)",
    .version = 53,
    .revision = 1,
    .baseSize = sizeof(FrameBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kMain,
    .vector68k = nullptr, // no 68k callers
};

} // namespace

TAVRO_MODULE(kSpec);
