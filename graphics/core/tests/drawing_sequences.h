#ifndef VIDCORE_TESTS_DRAWING_SEQUENCES_H
#define VIDCORE_TESTS_DRAWING_SEQUENCES_H
// Drawing sequences through graphics.library, one per group of replaced calls, each in a
// 200 x 120 area: drawn in a window (through its layer) and, for the calls that take
// another path without a layer, in the same area through a rastport without one. The
// planar tests draw them with and without vidcore, the board tests on a board screen and on
// a main-memory bitmap of the same format.
#include <graphics/gfx.h>
#include <graphics/gels.h>
#include <graphics/rastport.h>
#include <graphics/text.h>
#include <interfaces/graphics.h>
#include <cstring>
#include <string>

namespace vidcore_test {

constexpr LONG kAreaWidth = 200, kAreaHeight = 120;

// Where a sequence draws: the layered rastport (area at 0, 0) and a rastport without a
// layer whose bitmap holds the area at (ox, oy); both may be the same plain rastport.
struct DrawTarget {
    GfxIFace *gfx;
    RastPort *layered;
    RastPort *plain;
    LONG ox, oy;
    TextFont *fonts[2]; // the system font and a proportional one
    TextFont *colourFont, *coverageFont; // either may be missing
    // The template draw modes to go through, 0xFF-ended.
    UBYTE templateModes[7];
};

// Every template mode; the platform's own BlitTemplate knows only the first three (it leaves
// inverse video and COMPLEMENT+JAM2 to its callers), so planar comparisons take those (and
// the pattern fills there leave COMPLEMENT+JAM2 out).
inline constexpr UBYTE kAllTemplateModes[7] = {JAM1, JAM2, COMPLEMENT, JAM1 | INVERSVID, JAM2 | INVERSVID,
                                               JAM2 | COMPLEMENT, 0xFF};
inline constexpr UBYTE kPlatformTemplateModes[7] = {JAM1, JAM2, COMPLEMENT, 0xFF};

struct DrawSequence {
    const char *name;
    // Draws, and answers what it read back (pixel values) for the comparison.
    std::string (*draw)(const DrawTarget &);
    // Calls that are the platform's on every bitmap: their board pictures are the
    // platform's rasterising, not the engine's.
    bool platformOnly = false;
    // Calls vidcore draws its own way when it takes planar bitmaps on the processor, where
    // the platform draws them otherwise (area fills: vidcore by the blitter's rules, one dot
    // a row and even-odd across shapes, the platform by scanlines) or not at all (bobs): on
    // planar screens compared only while the platform draws.
    bool cpuDiffers = false;
};

namespace sequences {

inline void Background(const DrawTarget &t, ULONG pen) {
    t.gfx->SetAPen(t.layered, pen);
    t.gfx->SetDrMd(t.layered, JAM2);
    t.gfx->FillRastRect(t.layered, 0, 0, kAreaWidth - 1, kAreaHeight - 1);
}

inline void Stripes(const DrawTarget &t) {
    for (LONG k = 0; k < 8; k++) {
        t.gfx->SetAPen(t.layered, ULONG(k + 1));
        t.gfx->FillRastRect(t.layered, WORD(k * 12), WORD(k * 6), WORD(k * 12 + 30), WORD(k * 6 + 40));
    }
}

// What earlier sequences may have left in a rastport that outlives them (a screen's own):
// RGB pens, a line pattern, an area pattern, a write mask.
inline void Plain(RastPort *rp) {
    rp->Flags &= ~(RPF_FGRGB | RPF_BGRGB | RPF_AREAOUTLINE);
    rp->LinePtrn = 0xFFFF;
    rp->AreaPtrn = nullptr;
    rp->AreaPtSz = 0;
    rp->Mask = 0xFF;
}

inline std::string Blits(const DrawTarget &t) {
    Background(t, 0);
    Stripes(t);
    BitMap *bm = t.plain->BitMap;
    const LONG x = t.ox, y = t.oy;
    // Copies, a minterm each, the plane mask, clipping at the bitmap's edge and overlap.
    const struct {
        WORD sx, sy, dx, dy, w, h;
        UBYTE minterm, mask;
    } blits[] = {{0, 0, 110, 0, 40, 30, 0xC0, 0xFF},  {10, 10, 150, 0, 40, 30, 0x30, 0xFF},
                 {20, 0, 110, 35, 40, 30, 0x60, 0xFF}, {0, 0, 150, 35, 40, 30, 0x50, 0xFF},
                 {0, 0, 110, 70, 20, 20, 0x00, 0xFF},  {0, 0, 135, 70, 20, 20, 0xF0, 0xFF},
                 {5, 5, 160, 70, 30, 30, 0xC0, 0x05},  {0, 0, 30, 60, 60, 40, 0xC0, 0xFF}};
    for (const auto &b : blits)
        t.gfx->BltBitMap(bm, WORD(x + b.sx), WORD(y + b.sy), bm, WORD(x + b.dx), WORD(y + b.dy), b.w, b.h, b.minterm,
                         b.mask, nullptr);
    // Overlapping copies within one bitmap, both directions.
    t.gfx->BltBitMap(bm, WORD(x + 2), WORD(y + 2), bm, WORD(x + 6), WORD(y + 5), 50, 40, 0xC0, 0xFF, nullptr);
    t.gfx->BltBitMap(bm, WORD(x + 8), WORD(y + 8), bm, WORD(x + 3), WORD(y + 4), 50, 40, 0xC0, 0xFF, nullptr);
    std::string result;
    // A source wholly left of the bitmap and a zero mask copy nothing.
    result += std::to_string(t.gfx->BltBitMap(bm, -300, 0, bm, WORD(x), WORD(y), 100, 10, 0xC0, 0xFF, nullptr));
    result += std::to_string(t.gfx->BltBitMap(bm, WORD(x), WORD(y), bm, WORD(x + 50), WORD(y), 10, 10, 0xC0, 0, nullptr));
    // Through the window's layer.
    t.gfx->ClipBlit(t.layered, 0, 0, t.layered, 60, 90, 50, 28, 0xC0);
    return result;
}

inline std::string Templates(const DrawTarget &t) {
    Background(t, 2);
    static const UWORD tmpl[8 * 3] = {0xF0F0, 0x0F0F, 0xAAAA, 0x8001, 0xFFFF, 0x1248, 0x0000, 0xFFFF,
                                      0xC3C3, 0x3C3C, 0x5555, 0x4002, 0x0FF0, 0x8421, 0xFFFF, 0x0000,
                                      0xF00F, 0x0FF0, 0x3333, 0x2004, 0xF0F0, 0x1111, 0x7FFE, 0x8001};
    const auto *bits = reinterpret_cast<const UBYTE *>(tmpl);
    LONG row = 0;
    for (UBYTE mode : t.templateModes) {
        if (mode == 0xFF) break;
        for (RastPort *rp : {t.layered, t.plain}) {
            t.gfx->SetAPen(rp, 5);
            t.gfx->SetBPen(rp, 6);
            t.gfx->SetDrMd(rp, mode);
        }
        t.gfx->BlitTemplate(bits, 3, 6, t.layered, 4, WORD(4 + row * 10), 40, 8);
        t.gfx->BlitTemplate(bits, 0, 6, t.plain, WORD(t.ox + 60), WORD(t.oy + 4 + row * 10), 48, 8);
        row++;
    }
    // The write mask, and a template starting left of the window with a bit offset.
    t.gfx->SetDrMd(t.layered, JAM2);
    t.gfx->SetPlaneMask(t.layered, 0x03);
    t.gfx->BlitTemplate(bits, 5, 6, t.layered, 120, 10, 40, 8);
    t.gfx->SetPlaneMask(t.layered, 0xFF);
    t.gfx->BlitTemplate(bits, 2, 6, t.layered, -11, 70, 40, 8);
    return "";
}

inline std::string Texts(const DrawTarget &t) {
    Background(t, 0);
    Stripes(t);
    const UBYTE modes[] = {JAM1, JAM2, COMPLEMENT, JAM1 | INVERSVID, JAM2 | INVERSVID};
    const ULONG styles[] = {FS_NORMAL, FSF_BOLD, FSF_ITALIC, FSF_UNDERLINED, FSF_BOLD | FSF_ITALIC | FSF_UNDERLINED};
    LONG y = 10;
    for (TextFont *font : t.fonts) {
        if (!font) continue;
        t.gfx->SetFont(t.layered, font);
        for (ULONG k = 0; k < 5; k++) {
            t.gfx->SetAPen(t.layered, ULONG(k + 1));
            t.gfx->SetBPen(t.layered, 7);
            t.gfx->SetDrMd(t.layered, modes[k]);
            t.gfx->SetSoftStyle(t.layered, styles[k], 0xFF);
            t.gfx->Move(t.layered, WORD(2 + k), WORD(y));
            t.gfx->Text(t.layered, "Quick gpy{}", 11);
            y += font->tf_YSize + 1;
        }
    }
    // Characters the font lacks, and text starting left of the window.
    t.gfx->SetSoftStyle(t.layered, FS_NORMAL, 0xFF);
    t.gfx->SetDrMd(t.layered, JAM1);
    t.gfx->Move(t.layered, -20, WORD(kAreaHeight - 4));
    t.gfx->Text(t.layered, "\x01\x02\xFF edge", 8);
    std::string pens = std::to_string(t.layered->cp_x);
    // Wider than one run (cut into runs from a negative pen on), and a pen that ends at
    // the largest position.
    std::string longText;
    for (int k = 0; k < 40; k++) longText += "Runs of text ";
    t.gfx->Move(t.layered, -1500, 60);
    t.gfx->Text(t.layered, longText.c_str(), UWORD(longText.size()));
    pens += "," + std::to_string(t.layered->cp_x);
    t.gfx->Move(t.layered, 32700, 60);
    t.gfx->Text(t.layered, longText.c_str(), 20);
    return pens + "," + std::to_string(t.layered->cp_x);
}

// A colour font in every mode, with the pen that its foreground colour maps to and with
// another, and a coverage font's 1-bit glyphs.
inline std::string ColourAndCoverageText(const DrawTarget &t) {
    Background(t, 2);
    const UBYTE modes[] = {JAM1, JAM2, COMPLEMENT, JAM2 | COMPLEMENT, JAM1 | INVERSVID, JAM2 | INVERSVID};
    LONG y = 8;
    if (TextFont *font = t.colourFont) {
        t.gfx->SetFont(t.layered, font);
        for (UBYTE mode : modes)
            for (ULONG pen : {1u, 5u}) {
                t.gfx->SetAPen(t.layered, pen);
                t.gfx->SetBPen(t.layered, 6);
                t.gfx->SetDrMd(t.layered, mode);
                t.gfx->SetSoftStyle(t.layered, pen == 5 ? FSF_BOLD | FSF_UNDERLINED : FS_NORMAL, 0xFF);
                t.gfx->Move(t.layered, WORD(pen == 1 ? 4 : 90), WORD(y));
                t.gfx->Text(t.layered, "ABBA AB", 7);
                if (pen == 5) y += font->tf_YSize + 2;
            }
    }
    if (TextFont *font = t.coverageFont) {
        t.gfx->SetFont(t.layered, font);
        t.gfx->SetSoftStyle(t.layered, FSF_ITALIC, 0xFF);
        t.gfx->SetAPen(t.layered, 3);
        t.gfx->SetDrMd(t.layered, JAM1);
        t.gfx->Move(t.layered, 4, WORD(y + 4));
        t.gfx->Text(t.layered, "ooo", 3);
    }
    return t.colourFont || t.coverageFont ? std::to_string(t.layered->cp_x) : "";
}

inline std::string Ellipses(const DrawTarget &t) {
    Background(t, 1);
    const UBYTE modes[] = {JAM1, JAM2, COMPLEMENT, JAM1 | INVERSVID};
    LONG k = 0;
    for (UBYTE mode : modes) {
        // Colours rather than pens: a layered ellipse is the platform's, which gives a board
        // bitmap's pens colours of its own.
        t.gfx->SetRastPortAttrsTags(t.plain, RPTAG_APenColor, 0xFF102030 + 0x302010 * ULONG(k), TAG_END);
        t.gfx->SetDrMd(t.plain, mode);
        t.gfx->StrokeEllipse(t.plain, WORD(t.ox + 25 + 45 * k), WORD(t.oy + 30), WORD(20 - k), WORD(12 + k));
        t.gfx->StrokeEllipse(t.plain, WORD(t.ox + 25 + 45 * k), WORD(t.oy + 80), 18, WORD(10 + 2 * k));
        k++;
    }
    // Touching the area's last column and row; a partial write mask in COMPLEMENT.
    t.gfx->SetDrMd(t.plain, COMPLEMENT);
    t.gfx->SetPlaneMask(t.plain, 0x06);
    t.gfx->StrokeEllipse(t.plain, WORD(t.ox + kAreaWidth - 11), WORD(t.oy + kAreaHeight - 9), 10, 8);
    t.gfx->SetPlaneMask(t.plain, 0xFF);
    t.gfx->SetDrMd(t.plain, JAM1);
    return "";
}

// Through a layer an ellipse is always the platform's.
inline std::string LayeredEllipses(const DrawTarget &t) {
    Background(t, 1);
    const UBYTE modes[] = {JAM1, JAM2, COMPLEMENT, JAM1 | INVERSVID};
    LONG k = 0;
    for (UBYTE mode : modes) {
        t.gfx->SetAPen(t.layered, ULONG(k + 4));
        t.gfx->SetDrMd(t.layered, mode);
        t.gfx->StrokeEllipse(t.layered, WORD(25 + 45 * k), 60, 18, WORD(10 + 2 * k));
        k++;
    }
    return "";
}

inline std::string Pixels(const DrawTarget &t) {
    Background(t, 0);
    Stripes(t);
    std::string values;
    const WORD points[][2] = {{0, 0}, {13, 7}, {40, 30}, {95, 45}, {199, 119}, {-1, 5}, {5, 200}};
    for (const auto &p : points) {
        values += std::to_string(t.gfx->GetPixel(t.layered, p[0], p[1])) + ",";
        if (p[0] >= 0 && p[1] < kAreaHeight)
            values += std::to_string(t.gfx->GetPixel(t.plain, WORD(t.ox + p[0]), WORD(t.oy + p[1]))) + ";";
    }
    // Off the bitmap itself.
    values += std::to_string(t.gfx->GetPixel(t.plain, -1, 0)) + std::to_string(t.gfx->GetPixel(t.plain, 0, 32000));
    return values;
}

inline std::string Patterns(const DrawTarget &t) {
    Background(t, 0);
    static const UWORD single[4] = {0xF0F0, 0xCCCC, 0x0FF0, 0x8181};
    // Two planes of four rows each: pens 0-3.
    static const UWORD multi[8] = {0xFF00, 0xF0F0, 0xCCCC, 0xAAAA, 0x0FF0, 0x3C3C, 0xFFFF, 0x0000};
    static const UBYTE mask[4 * 12] = {0xFF, 0x0F, 0xF0, 0x3C, 0x81, 0x42, 0x24, 0x18, 0xAA, 0x55, 0xFF, 0x00,
                                       0x0F, 0xF0, 0x3C, 0x81, 0x42, 0x24, 0x18, 0xAA, 0x55, 0xFF, 0x00, 0xFF,
                                       0xF0, 0x3C, 0x81, 0x42, 0x24, 0x18, 0xAA, 0x55, 0xFF, 0x00, 0xFF, 0x0F,
                                       0x3C, 0x81, 0x42, 0x24, 0x18, 0xAA, 0x55, 0xFF, 0x00, 0xFF, 0x0F, 0xF0};
    // COMPLEMENT+JAM2 inverts a patterned rectangle whole, where the platform's own fill
    // complements the pattern: only where the target takes every mode.
    bool invertsWhole = false;
    for (UBYTE m : t.templateModes) invertsWhole |= m == (JAM2 | COMPLEMENT);
    const UBYTE modes[] = {JAM1, JAM2, COMPLEMENT, JAM1 | INVERSVID, JAM2 | INVERSVID, JAM2 | COMPLEMENT};
    LONG k = 0;
    for (UBYTE mode : modes) {
        if (mode == (JAM2 | COMPLEMENT) && !invertsWhole) break;
        for (RastPort *rp : {t.layered, t.plain}) {
            t.gfx->SetAPen(rp, 3);
            t.gfx->SetBPen(rp, 6);
            t.gfx->SetDrMd(rp, mode);
        }
        const WORD y = WORD(2 + 13 * k);
        // Single-colour pattern, solid through a mask, pattern through a mask.
        t.layered->AreaPtrn = const_cast<UWORD *>(single);
        t.layered->AreaPtSz = 2;
        t.gfx->FillRastRect(t.layered, 3, y, 40, WORD(y + 10));
        t.layered->AreaPtrn = nullptr;
        t.layered->AreaPtSz = 0;
        t.gfx->BlitPattern(t.layered, mask, 45, y, 75, WORD(y + 11), 4);
        t.layered->AreaPtrn = const_cast<UWORD *>(single);
        t.layered->AreaPtSz = 2;
        t.gfx->BlitPattern(t.layered, mask, 80, y, 110, WORD(y + 11), 4);
        t.layered->AreaPtrn = nullptr;
        t.layered->AreaPtSz = 0;
        // Without a layer: a solid fill and a masked one starting left of the bitmap.
        t.gfx->FillRastRect(t.plain, WORD(t.ox + 115), WORD(t.oy + y), WORD(t.ox + 130), WORD(t.oy + y + 10));
        k++;
    }
    t.gfx->SetDrMd(t.layered, JAM1);
    t.layered->AreaPtrn = const_cast<UWORD *>(multi);
    t.layered->AreaPtSz = -2;
    t.gfx->FillRastRect(t.layered, 135, 3, 190, 40);
    t.gfx->BlitPattern(t.layered, mask, 135, 45, 165, 56, 4);
    t.layered->AreaPtrn = nullptr;
    t.layered->AreaPtSz = 0;
    // Partly outside the window: cut to it.
    t.gfx->SetAPen(t.layered, 5);
    t.gfx->FillRastRect(t.layered, 170, 60, 260, 140);
    t.gfx->SetAPen(t.plain, 4);
    t.gfx->SetDrMd(t.plain, JAM1);
    t.gfx->BlitPattern(t.plain, mask, WORD(t.ox - 7), WORD(t.oy + 100), WORD(t.ox + 20), WORD(t.oy + 111), 4);
    // A mask in memory the platform's blitter reaches (on planar screens the platform then
    // fills the whole call itself), through the layer and without one.
    if (PLANEPTR chip = t.gfx->AllocPlane(32, 12)) {
        memcpy(chip, mask, sizeof mask);
        for (RastPort *rp : {t.layered, t.plain}) {
            t.gfx->SetAPen(rp, 6);
            t.gfx->SetDrMd(rp, JAM1);
        }
        t.gfx->BlitPattern(t.layered, chip, 120, 90, 150, 101, 4);
        t.gfx->BlitPattern(t.plain, chip, WORD(t.ox + 150), WORD(t.oy + 100), WORD(t.ox + 180), WORD(t.oy + 111), 4);
        t.gfx->FreePlane(chip, 32, 12);
    }
    // Left of the bitmap itself, where the mask is read from its seventh column on (outside
    // the area on a screen).
    if (t.ox) t.gfx->BlitPattern(t.plain, mask, -7, WORD(t.oy + 80), 10, WORD(t.oy + 91), 4);
    return "";
}

inline std::string MasksAndFills(const DrawTarget &t) {
    Background(t, 0);
    std::string result = std::to_string(t.gfx->SetPlaneMask(t.layered, 0x05)) + ":" + std::to_string(t.layered->Mask);
    t.gfx->SetAPen(t.layered, 7);
    t.gfx->FillRastRect(t.layered, 10, 10, 60, 50);
    t.gfx->SetPlaneMask(t.layered, 0xFF);
    static const UWORD pattern[2] = {0xAAAA, 0x5555};
    t.layered->AreaPtrn = const_cast<UWORD *>(pattern);
    t.layered->AreaPtSz = 1;
    t.gfx->SetAPen(t.layered, 3);
    t.gfx->SetBPen(t.layered, 4);
    t.gfx->SetDrMd(t.layered, COMPLEMENT);
    t.gfx->FillRaster(t.layered, 2); // solid, whatever the pattern and mode
    result += ":" + std::to_string(t.layered->FgPen) + std::to_string(t.layered->DrawMode) +
              std::to_string(t.layered->AreaPtrn == pattern);
    t.layered->AreaPtrn = nullptr;
    t.layered->AreaPtSz = 0;
    t.gfx->SetDrMd(t.layered, JAM1);
    t.gfx->SetAPen(t.layered, 5);
    t.gfx->FillRastRect(t.layered, 70, 20, 90, 40);
    return result;
}

// Lines in every octant, mode and kind of pattern, through the layer and without one,
// leaving the area and the bitmap; the pen position and pattern phase they leave behind.
inline std::string Lines(const DrawTarget &t) {
    Plain(t.layered);
    Plain(t.plain);
    Background(t, 0);
    Stripes(t);
    std::string result;
    const struct {
        UBYTE mode;
        UWORD pattern;
    } kinds[] = {{JAM1, 0xFFFF}, {JAM2, 0xF0F0}, {JAM1, 0xCCCC}, {JAM2, 0x0000},
                 {JAM1, 0x0000}, {COMPLEMENT, 0xFFFF}, {JAM2 | INVERSVID, 0xFF00}, {JAM1 | INVERSVID, 0x3333}};
    LONG k = 0;
    for (const auto &kind : kinds) {
        for (RastPort *rp : {t.layered, t.plain}) {
            t.gfx->SetAPen(rp, ULONG(k + 1));
            t.gfx->SetBPen(rp, ULONG(7 - k));
            t.gfx->SetDrMd(rp, kind.mode);
            rp->LinePtrn = kind.pattern;
            rp->linpatcnt = 15;
            rp->Flags |= RPF_FRST_DOT;
        }
        // A fan from one point: every octant, the axes and the diagonals, some lines
        // leaving the window.
        const WORD cx = WORD(12 + 24 * k), cy = 30;
        const WORD ends[][2] = {{30, 0},  {30, 11}, {30, 30}, {9, 30},  {0, 30},   {-7, 30}, {-30, 30}, {-30, 4},
                                {-30, 0}, {-30, -9}, {-25, -40}, {-3, -30}, {0, -30}, {5, -30}, {30, -30}, {30, -2}};
        for (const auto &e : ends) {
            t.gfx->Move(t.layered, cx, cy);
            t.gfx->Draw(t.layered, WORD(cx + e[0]), WORD(cy + e[1]));
        }
        // Joined lines: the pattern runs on from one to the next.
        t.gfx->Move(t.layered, WORD(cx - 8), 70);
        t.gfx->Draw(t.layered, WORD(cx + 9), 75);
        t.gfx->Draw(t.layered, WORD(cx + 2), 100);
        t.gfx->Draw(t.layered, WORD(cx - 8), 70);
        result += std::to_string(t.layered->cp_x) + "," + std::to_string(t.layered->linpatcnt) + ";";
        // Without a layer, from inside the area to far outside the bitmap and back in.
        t.gfx->Move(t.plain, WORD(t.ox + cx), WORD(t.oy + 105));
        t.gfx->Draw(t.plain, WORD(t.ox + cx + 7), WORD(t.oy + 118));
        t.gfx->Move(t.plain, WORD(t.ox - 400), WORD(t.oy + 110 - 3 * k));
        t.gfx->Draw(t.plain, WORD(t.ox + cx), WORD(t.oy + 112));
        result += std::to_string(t.plain->linpatcnt) + ";";
        k++;
    }
    // COMPLEMENT without the first dot: a shared corner is inverted once, and a line to the
    // pen position itself is one pixel.
    t.gfx->SetDrMd(t.layered, COMPLEMENT);
    t.layered->LinePtrn = 0xFFFF;
    t.gfx->Move(t.layered, 150, 100);
    t.gfx->Draw(t.layered, 180, 100);
    t.gfx->Draw(t.layered, 180, 115);
    t.gfx->Draw(t.layered, 150, 100);
    t.gfx->Move(t.layered, 190, 110);
    t.layered->Flags |= RPF_FRST_DOT;
    t.gfx->Draw(t.layered, 190, 110);
    result += std::to_string(t.layered->linpatcnt) + std::to_string(t.layered->Flags & RPF_FRST_DOT);
    // A partial write mask.
    t.gfx->SetDrMd(t.layered, JAM1);
    t.gfx->SetAPen(t.layered, 7);
    t.gfx->SetPlaneMask(t.layered, 0x05);
    t.gfx->Move(t.layered, 100, 60);
    t.gfx->Draw(t.layered, 140, 95);
    t.gfx->SetPlaneMask(t.layered, 0xFF);
    for (RastPort *rp : {t.layered, t.plain}) rp->LinePtrn = 0xFFFF; // as the next sequence expects
    return result;
}

// Pen arrays written and read through the layer and without one, partly outside the window
// and the bitmap; the counts the calls answer and the pens read back.
inline std::string ChunkyPens(const DrawTarget &t) {
    Plain(t.layered);
    Plain(t.plain);
    Background(t, 0);
    Stripes(t);
    static UBYTE block[48 * 40];
    for (LONG k = 0; k < LONG(sizeof block); k++) block[k] = UBYTE((k * 7 + k / 48) & 7);
    std::string result;
    // A block (rows of 48: 40 pens rounded up), one partly right of the window, an empty one.
    result += std::to_string(t.gfx->WritePixelBlock8(t.layered, 4, 4, 43, 33, block, nullptr)) + ",";
    t.gfx->WritePixelBlock8(t.layered, 180, 50, 219, 59, block, nullptr);
    result += std::to_string(t.gfx->WritePixelBlock8(t.layered, 60, 50, 59, 59, block, nullptr)) + ",";
    // Rows, the last one partly right of the window: the visible pixels take the pens at
    // the same index.
    for (LONG k = 0; k < 5; k++)
        t.gfx->WritePixelRow8(t.layered, UWORD(k < 4 ? 50 : 185), UWORD(10 + k), 30, block + 11 * k, nullptr);
    // Rows wider than the block (bytes per row 48 for a block of 20).
    t.gfx->WriteChunkyBlock(t.layered, 90, 40, 109, 69, block, 48);
    t.gfx->WriteChunkyBlock(t.plain, WORD(t.ox + 120), WORD(t.oy + 70), WORD(t.ox + 139), WORD(t.oy + 99), block + 5, 48);
    // Read back across the stripes and the blocks.
    UBYTE row[64];
    memset(row, 0, sizeof row);
    result += std::to_string(t.gfx->ReadPixelRow8(t.layered, 0, 20, 64, row, nullptr)) + ":";
    for (UBYTE pen : row) result += char('0' + pen);
    memset(row, 0, sizeof row);
    t.gfx->ReadPixelRow8(t.layered, 150, 55, 50, row, nullptr);
    for (LONG k = 0; k < 50; k++) result += char('0' + row[k]);
    return result;
}

// Copies through a mask from a bitmap of the screen's kind and from a planar one, with the
// minterms that copy (0xE0, and 0xC0 taken as the same), invert the source (0x20) and a
// write mask, through the layer (partly outside the window) and without one; a mask in
// chip memory too, and no mask at all.
inline std::string MaskedBlits(const DrawTarget &t) {
    Plain(t.layered);
    Plain(t.plain);
    Background(t, 2);
    Stripes(t);
    constexpr LONG kW = 64, kH = 32, kBpr = kW / 8;
    static UBYTE mask[kBpr * kH];
    for (LONG y = 0; y < kH; y++)
        for (LONG b = 0; b < kBpr; b++) mask[y * kBpr + b] = UBYTE(((y * 3 + b * 5) & 7) < 4 ? 0xF0 >> (y & 3) : 0x3C ^ y);
    BitMap *sources[2] = {t.gfx->AllocBitMap(kW, kH, t.plain->BitMap->Depth, BMF_CLEAR, t.plain->BitMap),
                          t.gfx->AllocBitMap(kW, kH, 3, BMF_CLEAR, nullptr)};
    LONG row = 0;
    for (BitMap *src : sources) {
        if (!src) return "no source";
        RastPort srp;
        t.gfx->InitRastPort(&srp);
        srp.BitMap = src;
        for (LONG k = 0; k < 8; k++) {
            t.gfx->SetAPen(&srp, ULONG(k));
            t.gfx->FillRastRect(&srp, WORD(k * 8), 0, WORD(k * 8 + 7), WORD(kH - 1 - 2 * k));
        }
        const struct {
            WORD sx, sy, dx, dy, w, h;
            UBYTE minterm, writeMask;
        } blits[] = {{0, 0, 4, 2, 64, 32, 0xE0, 0xFF},   {3, 5, 72, 4, 40, 20, 0xC0, 0xFF},
                     {0, 0, 120, 2, 50, 30, 0x20, 0xFF}, {9, 2, 170, 10, 60, 25, 0xE0, 0xFF},
                     {0, 0, -20, 36, 40, 16, 0xE0, 0x05}};
        for (const auto &b : blits) {
            t.layered->Mask = b.writeMask;
            t.gfx->BlitMaskedToRastPort(src, b.sx, b.sy, t.layered, b.dx, WORD(b.dy + row), b.w, b.h, b.minterm, mask);
        }
        t.layered->Mask = 0xFF;
        // Without a layer; then no mask at all draws nothing.
        t.gfx->BlitMaskedToRastPort(src, 2, 2, t.plain, WORD(t.ox + 60), WORD(t.oy + 85 + row / 2), 50, 16, 0xE0, mask);
        t.gfx->BlitMaskedToRastPort(src, 0, 0, t.plain, WORD(t.ox + 120), WORD(t.oy + 90), 50, 16, 0xC0, nullptr);
        if (PLANEPTR chip = t.gfx->AllocPlane(kW, kH)) {
            memcpy(chip, mask, sizeof mask);
            t.gfx->BlitMaskedToRastPort(src, 1, 1, t.layered, 4, WORD(70 + row / 2), 50, 20, 0xC0, chip);
            t.gfx->FreePlane(chip, kW, kH);
        }
        row += 40;
    }
    for (BitMap *src : sources) t.gfx->FreeBitMap(src);
    return "";
}

// Area fills: a triangle with a vertex at a local minimum, a concave polygon, two overlapping
// polygons of one fill (their intersection stays unfilled), a polygon the caller leaves
// open, an ellipse, patterned and outlined, through the layer and without one; what each
// AreaEnd answers.
inline std::string AreaFills(const DrawTarget &t) {
    Plain(t.layered);
    Plain(t.plain);
    Background(t, 0);
    Stripes(t);
    static UBYTE vectors[40 * 5];
    static UBYTE raster[64 * 130];
    AreaInfo area;
    TmpRas tmp;
    t.gfx->InitArea(&area, vectors, 40);
    t.gfx->InitTmpRas(&tmp, reinterpret_cast<PLANEPTR>(raster), sizeof raster);
    std::string result;
    static const UWORD pattern[2] = {0xCCCC, 0x3333};
    for (LONG k = 0; k < 2; k++) {
        RastPort *rp = k ? t.plain : t.layered;
        rp->AreaInfo = &area;
        rp->TmpRas = &tmp;
        const LONG x = k ? t.ox : 0, y = k ? t.oy + 70 : 0;
        t.gfx->SetAPen(rp, 3);
        t.gfx->SetBPen(rp, 5);
        t.gfx->SetDrMd(rp, JAM1);
        // The triangle and the concave polygon, closed by the caller.
        t.gfx->StartAreaShape(rp, WORD(x + 20), WORD(y + 2));
        t.gfx->AreaDraw(rp, WORD(x + 45), WORD(y + 40));
        t.gfx->AreaDraw(rp, WORD(x + 3), WORD(y + 30));
        t.gfx->AreaDraw(rp, WORD(x + 20), WORD(y + 2));
        t.gfx->StartAreaShape(rp, WORD(x + 50), WORD(y + 5));
        t.gfx->AreaDraw(rp, WORD(x + 90), WORD(y + 5));
        t.gfx->AreaDraw(rp, WORD(x + 70), WORD(y + 20));
        t.gfx->AreaDraw(rp, WORD(x + 90), WORD(y + 40));
        t.gfx->AreaDraw(rp, WORD(x + 50), WORD(y + 40));
        t.gfx->AreaDraw(rp, WORD(x + 50), WORD(y + 5));
        result += std::to_string(t.gfx->AreaEnd(rp)) + ",";
        // Two overlapping rectangles, the second left open; patterned in two colours.
        rp->AreaPtrn = const_cast<UWORD *>(pattern);
        rp->AreaPtSz = 1;
        t.gfx->SetDrMd(rp, JAM2);
        t.gfx->StartAreaShape(rp, WORD(x + 100), WORD(y + 3));
        t.gfx->AreaDraw(rp, WORD(x + 140), WORD(y + 3));
        t.gfx->AreaDraw(rp, WORD(x + 140), WORD(y + 30));
        t.gfx->AreaDraw(rp, WORD(x + 100), WORD(y + 30));
        t.gfx->StartAreaShape(rp, WORD(x + 120), WORD(y + 15));
        t.gfx->AreaDraw(rp, WORD(x + 160), WORD(y + 15));
        t.gfx->AreaDraw(rp, WORD(x + 160), WORD(y + 45));
        t.gfx->AreaDraw(rp, WORD(x + 120), WORD(y + 45));
        result += std::to_string(t.gfx->AreaEnd(rp)) + ",";
        rp->AreaPtrn = nullptr;
        rp->AreaPtSz = 0;
        // An ellipse and a slanted quadrilateral with their outlines.
        t.gfx->SetDrMd(rp, JAM1);
        t.gfx->SetAPen(rp, 6);
        t.gfx->SetOutlinePen(rp, 1);
        t.gfx->AddAreaEllipse(rp, WORD(x + 180), WORD(y + 25), 15, 12);
        t.gfx->StartAreaShape(rp, WORD(x + 10), WORD(y + 50));
        t.gfx->AreaDraw(rp, WORD(x + 60), WORD(y + 45));
        t.gfx->AreaDraw(rp, WORD(x + 75), WORD(y + 65));
        t.gfx->AreaDraw(rp, WORD(x + 5), WORD(y + 60));
        result += std::to_string(t.gfx->AreaEnd(rp)) + ";";
        rp->Flags &= ~RPF_AREAOUTLINE;
        rp->AreaInfo = nullptr;
        rp->TmpRas = nullptr;
    }
    return result;
}

// Flood fills: inside an outline of the outline pen with an island in it (mode 0), a
// region of one colour (mode 1) touching the area's edge and another only diagonally, a
// U-shaped region seeded in one arm, a seed on the boundary; patterned and solid, through
// the layer and without one; what each call answers.
inline std::string FloodFills(const DrawTarget &t) {
    Plain(t.layered);
    Plain(t.plain);
    Background(t, 0);
    static UBYTE raster[40 * 200 * 2];
    TmpRas tmp;
    t.gfx->InitTmpRas(&tmp, reinterpret_cast<PLANEPTR>(raster), sizeof raster);
    std::string result;
    static const UWORD pattern[2] = {0xAAAA, 0x5555};
    for (LONG k = 0; k < 2; k++) {
        RastPort *rp = k ? t.plain : t.layered;
        const LONG x = k ? t.ox + 100 : 0, y = k ? t.oy + 60 : 0;
        rp->TmpRas = &tmp;
        rp->LinePtrn = 0xFFFF;
        // An outline in pen 4 with an island inside, and a U of pen 2 in pen-0 ground.
        t.gfx->SetAPen(rp, 4);
        t.gfx->SetDrMd(rp, JAM1);
        t.gfx->Move(rp, WORD(x + 5), WORD(y + 5));
        t.gfx->Draw(rp, WORD(x + 60), WORD(y + 8));
        t.gfx->Draw(rp, WORD(x + 50), WORD(y + 50));
        t.gfx->Draw(rp, WORD(x + 8), WORD(y + 45));
        t.gfx->Draw(rp, WORD(x + 5), WORD(y + 5));
        t.gfx->FillRastRect(rp, WORD(x + 25), WORD(y + 20), WORD(x + 35), WORD(y + 30));
        t.gfx->SetAPen(rp, 2);
        t.gfx->FillRastRect(rp, WORD(x + 65), WORD(y + 5), WORD(x + 70), WORD(y + 50));
        t.gfx->FillRastRect(rp, WORD(x + 85), WORD(y + 5), WORD(x + 90), WORD(y + 50));
        t.gfx->FillRastRect(rp, WORD(x + 65), WORD(y + 45), WORD(x + 90), WORD(y + 50));
        // Two squares of pen 5 that meet only at a corner.
        t.gfx->SetAPen(rp, 5);
        t.gfx->FillRastRect(rp, WORD(x + 5), WORD(y + 52), WORD(x + 14), WORD(y + 56));
        t.gfx->FillRastRect(rp, WORD(x + 15), WORD(y + 57), WORD(x + 24), WORD(y + 59));
        t.gfx->SetOutlinePen(rp, 4);
        rp->Flags &= ~RPF_AREAOUTLINE;
        t.gfx->SetAPen(rp, 3);
        t.gfx->SetBPen(rp, 6);
        rp->AreaPtrn = const_cast<UWORD *>(pattern);
        rp->AreaPtSz = 1;
        t.gfx->SetDrMd(rp, JAM2);
        result += std::to_string(t.gfx->FloodRegion(rp, FLOOD_OUTLINE, WORD(x + 20), WORD(y + 15)));
        rp->AreaPtrn = nullptr;
        rp->AreaPtSz = 0;
        t.gfx->SetAPen(rp, 7);
        result += std::to_string(t.gfx->FloodRegion(rp, FLOOD_COLOR, WORD(x + 67), WORD(y + 10)));
        result += std::to_string(t.gfx->FloodRegion(rp, FLOOD_COLOR, WORD(x + 6), WORD(y + 53)));
        // The seed on the boundary: nothing to fill.
        result += std::to_string(t.gfx->FloodRegion(rp, FLOOD_OUTLINE, WORD(x + 5), WORD(y + 5)));
        rp->TmpRas = nullptr;
    }
    // The ground of the layered rastport up to the area's edges, around every shape.
    t.layered->TmpRas = &tmp;
    t.gfx->SetAPen(t.layered, 1);
    result += std::to_string(t.gfx->FloodRegion(t.layered, FLOOD_COLOR, 199, 119));
    t.layered->TmpRas = nullptr;
    return result;
}

// Bobs through the layer and without one, over three frames: moved, overlapping, one
// through its shadow, one partly outside the window, then one removed; their flags after.
inline std::string BobFrames(const DrawTarget &t) {
    Plain(t.layered);
    Plain(t.plain);
    Background(t, 0);
    Stripes(t);
    static UWORD image[2][2 * 2 * 10], shadow[2][2 * 10], save[2][2][8 * 2 * 10];
    for (LONG k = 0; k < 2 * 10; k++)
        for (LONG b = 0; b < 2; b++) {
            image[b][k] = UWORD(0xF00F ^ (0x1111 * (k + b)));
            image[b][2 * 10 + k] = UWORD(0x0FF0 + 0x0101 * k * (b + 1));
            shadow[b][k] = UWORD(image[b][k] | image[b][2 * 10 + k]);
        }
    std::string result;
    for (LONG r = 0; r < 2; r++) {
        RastPort *rp = r ? t.plain : t.layered;
        const LONG x = r ? t.ox : 0, y = r ? t.oy + 60 : 0;
        VSprite head{}, tail{}, vs[2]{};
        Bob bob[2]{};
        GelsInfo gi{};
        t.gfx->InitGels(&head, &tail, &gi);
        rp->GelsInfo = &gi;
        for (LONG b = 0; b < 2; b++) {
            vs[b].Width = 2, vs[b].Height = 10, vs[b].Depth = 2;
            vs[b].X = WORD(x + 10 + 20 * b), vs[b].Y = WORD(y + 5 + 4 * b);
            vs[b].ImageData = reinterpret_cast<WORD *>(image[b]);
            vs[b].PlanePick = 0x03, vs[b].PlaneOnOff = 0x04;
            vs[b].Flags = WORD(VS_SAVEBACK | (b ? VS_OVERLAY : 0));
            vs[b].VSBob = &bob[b];
            bob[b].BobVSprite = &vs[b];
            bob[b].ImageShadow = reinterpret_cast<WORD *>(shadow[b]);
            bob[b].SaveBuffer = reinterpret_cast<WORD *>(save[r][b]);
            t.gfx->InsertBob(&bob[b], rp);
        }
        for (LONG f = 0; f < 3; f++) {
            t.gfx->SortGelList(rp);
            t.gfx->DrawGelList(rp, nullptr);
            vs[0].X = WORD(vs[0].X + 7), vs[0].Y = WORD(vs[0].Y + 2);
            vs[1].X = WORD(vs[1].X - 3 + 60 * (f == 1 && !r)); // the second to the window's right edge
        }
        bob[0].Flags |= BF_BOBSAWAY;
        t.gfx->DrawGelList(rp, nullptr);
        result += std::to_string(bob[0].Flags & BF_BOBNIX ? 1 : 0) + std::to_string(vs[1].Flags & 0x0FFF) + ";";
        t.gfx->RemoveBobNow(&bob[1], rp, nullptr);
        rp->GelsInfo = nullptr;
    }
    return result;
}

} // namespace sequences

inline const DrawSequence kDrawSequences[] = {
    {"blits", sequences::Blits},         {"templates", sequences::Templates}, {"texts", sequences::Texts},
    {"colour and coverage text", sequences::ColourAndCoverageText},
    {"ellipses", sequences::Ellipses},   {"layered ellipses", sequences::LayeredEllipses, true},
    {"pixels", sequences::Pixels},       {"patterns", sequences::Patterns},
    {"masks and fills", sequences::MasksAndFills},
    {"lines", sequences::Lines},
    {"chunky pens", sequences::ChunkyPens},
    {"masked blits", sequences::MaskedBlits},
    {"area fills", sequences::AreaFills, false, true},
    {"flood fills", sequences::FloodFills},
    {"bobs", sequences::BobFrames, false, true},
};

} // namespace vidcore_test

#endif
