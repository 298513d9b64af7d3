// Making font records from parsed font files. Glyphs sit side by side in one strip per
// plane (most significant bit leftmost); characters of the range without a glyph of their
// own, and the entry after the last character, point at the face's default glyph.
#include "fontbuild.h"
#include "../../exec/kernel.h"
#include <cstring>
#include <map>
#include <mutex>

namespace tavro::gfx {
namespace {

// Turns a parsed FontFace into a font record in one zeroed memory block and remembers the blocks
// it made. BuildFont first lays out the glyph strip and adds up the size of each part, then
// allocates once and carves the parts off in the same order. The finished record enters a registry
// keyed by address, which IsBuiltFont consults and FreeBuiltFont clears before releasing the
// block. The registry is touched only under gRegistryLock.
std::mutex gRegistryLock;
// Call with gRegistryLock held. The map is made on first use, so it does not depend on the order
// of static initialisation.
std::map<const TextFont *, FontOrigin> &Registry() {
    static std::map<const TextFont *, FontOrigin> map;
    return map;
}

ULONG Align4(ULONG n) { return (n + 3) & ~3u; }

// Bit 10 lands in byte 1 as 0x80 >> 2 = 0x20. Bits are only ever set, so the planes must start out
// clear.
void SetBit(UBYTE *row, ULONG bit) { row[bit >> 3] |= UBYTE(0x80 >> (bit & 7)); }

} // namespace

// The glyphs must be sorted by code without duplicates, each with width x height pixels, as
// ParseFontFile leaves them. An empty face, a null name or a failed allocation gives a null
// result.
TextFont *BuildFont(const FontFace &face, const char *name, FontOrigin origin) {
    if (face.glyphs.empty() || !name) return nullptr;
    const int h = face.height;
    const int lo = face.glyphs.front().code, hi = face.glyphs.back().code;
    const int entries = hi - lo + 2;

    FontGlyph fallback = face.fallback;
    // Without a default glyph, absent characters draw nothing but still move the pen by xsize.
    if (!face.hasDefault) {
        fallback = FontGlyph();
        fallback.advance = face.xsize;
    }
    // Strip order: the glyphs, then the default one.
    std::vector<const FontGlyph *> stored;
    for (const FontGlyph &g : face.glyphs) stored.push_back(&g);
    stored.push_back(&fallback);
    std::vector<ULONG> offset(stored.size());
    ULONG totalWidth = 0;
    for (size_t k = 0; k < stored.size(); k++) {
        // Widths 5, 3 and 6 get offsets 0, 5 and 8, in a strip 14 pixels wide.
        offset[k] = totalWidth;
        totalWidth += ULONG(stored[k]->width);
    }
    // The entry of each character: its glyph, or the default one.
    std::vector<size_t> entryGlyph(entries, stored.size() - 1);
    for (size_t k = 0; k + 1 < stored.size(); k++) entryGlyph[stored[k]->code - lo] = k;

    // A fixed face needs the tables as well once a glyph, the default included, has a kern or an
    // advance other than xsize; otherwise both pointers stay null.
    bool tables = face.proportional;
    for (const FontGlyph *g : stored)
        if (g->advance != face.xsize || g->kern != 0) tables = true;

    const bool color = face.kind == FontKind::Color, alpha = face.kind == FontKind::Alpha;
    const ULONG recordSize = alpha ? sizeof(AlphaTextFont) : color ? sizeof(ColorTextFont) : sizeof(TextFont);
    // Rows are whole 16-bit words: 14 pixels take 2 bytes, 17 take 4. A strip of no width still
    // gets one word.
    const ULONG modulo = totalWidth ? ((totalWidth + 15) / 16) * 2 : 2;
    const ULONG planeBytes = modulo * ULONG(h);
    const int colorPlanes = color ? face.depth : 0;
    const ULONG alphaModulo = totalWidth ? totalWidth : 1;

    const ULONG nameBytes = Align4(ULONG(strlen(name)) + 1);
    const ULONG locBytes = 4 * ULONG(entries);
    const ULONG tableBytes = tables ? 2 * Align4(2 * ULONG(entries)) : 0;
    const ULONG colorBytes = color ? Align4(sizeof(ColorFontColors) + 2 * ULONG(face.colors.size())) : 0;
    const ULONG planesBytes = Align4(planeBytes * ULONG(1 + colorPlanes));
    const ULONG alphaBytes = alpha ? Align4(alphaModulo * ULONG(h)) + locBytes : 0;
    // This sum must agree with the take calls below, part by part; a part taken but not counted
    // would run past the block.
    const ULONG total = Align4(recordSize) + nameBytes + locBytes + tableBytes + colorBytes + planesBytes + alphaBytes;

    auto *block = static_cast<UBYTE *>(KernelAlloc(total, MEMF_CLEAR | MEMF_SHARED));
    if (!block) return nullptr;
    UBYTE *cursor = block + Align4(recordSize);
    auto take = [&](ULONG bytes) {
        UBYTE *p = cursor;
        cursor += bytes;
        return p;
    };

    auto *tf = reinterpret_cast<TextFont *>(block);
    char *nameCopy = reinterpret_cast<char *>(take(nameBytes));
    strcpy(nameCopy, name);
    tf->tf_Message.mn_Node.ln_Type = NT_FONT;
    tf->tf_Message.mn_Node.ln_Name = nameCopy;
    tf->tf_Message.mn_Length = UWORD(recordSize);
    tf->tf_YSize = UWORD(h);
    tf->tf_Style = UBYTE(face.style | (color ? FSF_COLORFONT : 0) | (alpha ? FSF_ALPHA : 0));
    tf->tf_Flags = UBYTE((face.designed ? FPF_DESIGNED : 0) | (face.proportional ? FPF_PROPORTIONAL : 0) |
                         (origin == FontOrigin::Rom ? FPF_ROMFONT : FPF_DISKFONT));
    tf->tf_XSize = UWORD(face.xsize);
    tf->tf_Baseline = UWORD(face.baseline);
    tf->tf_BoldSmear = UWORD(face.smear);
    tf->tf_LoChar = UBYTE(lo);
    tf->tf_HiChar = UBYTE(hi);
    tf->tf_Modulo = UWORD(modulo);

    auto *loc = reinterpret_cast<ULONG *>(take(locBytes));
    WORD *space = nullptr, *kern = nullptr;
    if (tables) {
        space = reinterpret_cast<WORD *>(take(Align4(2 * ULONG(entries))));
        kern = reinterpret_cast<WORD *>(take(Align4(2 * ULONG(entries))));
    }
    for (int i = 0; i < entries; i++) {
        size_t k = entryGlyph[i];
        // Offset in the high half, width in the low half: offset 8 and width 6 give 0x00080006.
        // The parser's strip limit keeps the offset within 16 bits.
        loc[i] = (offset[k] << 16) | ULONG(stored[k]->width);
        if (tables) {
            kern[i] = WORD(stored[k]->kern);
            // Text moves the pen by kern plus space, so the kern is taken off here: advance 7 with
            // kern 1 stores space 6.
            space[i] = WORD(stored[k]->advance - stored[k]->kern);
        }
    }
    tf->tf_CharLoc = loc;
    tf->tf_CharSpace = space;
    tf->tf_CharKern = kern;

    ColorFontColors *cfc = nullptr;
    if (color) {
        cfc = reinterpret_cast<ColorFontColors *>(take(colorBytes));
        auto *table = reinterpret_cast<UWORD *>(reinterpret_cast<UBYTE *>(cfc) + sizeof(ColorFontColors));
        for (size_t i = 0; i < face.colors.size(); i++) table[i] = face.colors[i];
        cfc->cfc_Count = UWORD(face.colors.size());
        cfc->cfc_ColorTable = table;
    }

    // Plane 0 of the block is the shape (every pixel that is not clear, an alpha glyph's
    // own shape); colour faces follow it with their own planes.
    UBYTE *planes = take(planesBytes);
    const int maxValue = color ? (1 << face.depth) - 1 : alpha ? 255 : 1;
    for (size_t k = 0; k < stored.size(); k++) {
        const FontGlyph &g = *stored[k];
        for (int r = 0; r < h; r++)
            for (int x = 0; x < g.width; x++) {
                const size_t at = size_t(r) * g.width + x;
                const int v = g.pixels[at];
                const ULONG bit = offset[k] + ULONG(x);
                // A shape is used only if it has one value per pixel; otherwise coverage of 128 or
                // more counts as set.
                const bool on = !alpha ? v != 0 : g.shape.size() != g.pixels.size() ? v >= 128 : g.shape[at] != 0;
                if (on) SetBit(planes + r * modulo, bit);
                for (int p = 0; p < colorPlanes; p++)
                    if ((v >> p) & 1) SetBit(planes + planeBytes * ULONG(1 + p) + r * modulo, bit);
            }
    }
    tf->tf_CharData = planes;

    if (color) {
        auto *ctf = reinterpret_cast<ColorTextFont *>(tf);
        ctf->ctf_Flags = UWORD(CT_COLORFONT | (face.mapColor ? CT_MAPCOLOR : 0));
        ctf->ctf_Depth = UBYTE(face.depth);
        ctf->ctf_FgColor = UBYTE(face.foreground);
        int low = face.colorLow, high = face.colorHigh;
        // Both bounds at zero count as not given, and the range then runs to the last palette
        // entry, capped at what the depth can hold: 16 colours at depth 2 end at 3.
        if (!low && !high) high = int(face.colors.size()) - 1;
        if (high > maxValue) high = maxValue;
        ctf->ctf_Low = UBYTE(low);
        ctf->ctf_High = UBYTE(high < low ? low : high);
        ctf->ctf_PlanePick = UBYTE(maxValue);
        ctf->ctf_ColorFontColors = cfc;
        for (int p = 0; p < face.depth; p++) ctf->ctf_CharData[p] = planes + planeBytes * ULONG(1 + p);
    }
    if (alpha) {
        auto *atf = reinterpret_cast<AlphaTextFont *>(tf);
        atf->atf_CTF.ctf_Flags = CT_ANTIALIAS;
        atf->atf_CTF.ctf_Depth = 1;
        atf->atf_CTF.ctf_CharData[0] = planes;
        UBYTE *coverage = take(Align4(alphaModulo * ULONG(h)));
        auto *aloc = reinterpret_cast<ULONG *>(take(locBytes));
        for (size_t k = 0; k < stored.size(); k++) {
            const FontGlyph &g = *stored[k];
            for (int r = 0; r < h; r++)
                memcpy(coverage + size_t(r) * alphaModulo + offset[k], &g.pixels[size_t(r) * g.width], size_t(g.width));
        }
        for (int i = 0; i < entries; i++) aloc[i] = loc[i]; // one byte per pixel: byte and bit offsets agree
        atf->atf_Modulo = UWORD(alphaModulo);
        atf->atf_CharData = coverage;
        atf->atf_CharLoc = aloc;
        // Text drawing uses the coverage only if this points back at the record itself.
        atf->atf_Self = atf;
    }

    std::lock_guard<std::mutex> g(gRegistryLock);
    Registry()[tf] = origin;
    return tf;
}

// Compares the address only and never reads through font.
bool IsBuiltFont(const TextFont *font, FontOrigin origin) {
    std::lock_guard<std::mutex> g(gRegistryLock);
    auto it = Registry().find(font);
    return it != Registry().end() && it->second == origin;
}

void FreeBuiltFont(TextFont *font) {
    {
        std::lock_guard<std::mutex> g(gRegistryLock);
        // Erasing comes before the release: once freed, the address may be handed to another
        // BuildFont, whose entry must not be removed. Null, unknown and already freed fonts end
        // here.
        if (!Registry().erase(font)) return;
    }
    KernelFree(font);
}

} // namespace tavro::gfx
