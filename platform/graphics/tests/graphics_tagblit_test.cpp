// The tagged blit: pixel arrays, bitmaps and rastports on either side, alpha blending onto
// direct colour and onto pens, colour tables, mask planes, read-back and refusals.
#include "graphics_harness.h"
#include <cstring>

namespace {

// Builds tag lists on the stack, hands them to the tagged blit and checks both the returned number
// and the pixels that result. Across these tests -1 stands for a blit that was accepted, 0 for one
// that was refused, and a positive number for the place of a tag that was not understood. Pointers
// travel as ULONG tag data, so the source arrays, tables and chained lists must stay alive until
// the call returns. Tests that reuse a rastport depend on what earlier blits left in it, so the
// order of the calls matters.
class TaggedBlit : public Graphics {
protected:
    // The rectangle is fixed at columns 0 to 15 and rows 0 to 3, so this suits the 16 by 4
    // rastports. The foreground colour stays set on the rastport afterwards.
    static void Fill(RastPort *rp, ULONG argb) {
        TagItem tags[] = {{RPTAG_APenColor, argb}, {TAG_DONE, 0}};
        IGraphics->SetRastPortAttrs(rp, tags);
        IGraphics->FillRastRect(rp, 0, 0, 15, 3);
    }
    // Shifts put the alpha byte first whatever the host's byte order: 0x80FF0000 becomes 80 FF 00
    // 00.
    static void PutArgb(UBYTE *p, ULONG argb) {
        p[0] = UBYTE(argb >> 24), p[1] = UBYTE(argb >> 16), p[2] = UBYTE(argb >> 8), p[3] = UBYTE(argb);
    }
};

TEST_F(TaggedBlit, HalfTransparentArgbBlendsOntoDirectColour) {
    RastPort *rp = NewRastPort(16, 4, 32);
    Fill(rp, 0x000000FF);
    UBYTE src[2 * 4];
    PutArgb(src, 0x80FF0000);
    PutArgb(src + 4, 0x00FF0000); // fully transparent
    TagItem tags[] = {{BLITA_Source, ULONG(src)}, {BLITA_SrcType, BLITT_ARGB32}, {BLITA_SrcBytesPerRow, 8},
                      {BLITA_Dest, ULONG(rp)},    {BLITA_DestType, BLITT_RASTPORT}, {BLITA_DestX, 3},
                      {BLITA_DestY, 2},           {BLITA_Width, 2},              {BLITA_Height, 1},
                      {BLITA_UseSrcAlpha, 1},     {TAG_DONE, 0}};
    EXPECT_EQ(IGraphics->BlitTagList(tags), -1);
    // Alpha 0x80 is 128 of 255: red becomes 255 * 128 / 255 = 128 (0x80), and blue keeps 255 * 127
    // / 255 = 127 (0x7F).
    EXPECT_EQ(IGraphics->GetPixel(rp, 3, 2), 0x80007F);
    EXPECT_EQ(IGraphics->GetPixel(rp, 4, 2), 0x0000FF);
    EXPECT_EQ(IGraphics->GetPixel(rp, 2, 2), 0x0000FF);
    // A global alpha of one half makes a quarter over the blend; the second entry is the
    // same blit.
    TagItem global[] = {{BLITA_Alpha, 0x80000000}, {TAG_MORE, ULONG(tags)}};
    // This blends over the result of the first blit, not over plain blue. The two alphas multiply
    // to about 64 of 255, so red is 64 + 128 * 191 / 255, about 160 (0xA0), and blue is 127 * 191
    // / 255, about 95 (0x5F).
    EXPECT_EQ(IGraphics->BlitBitMapTagList(global), -1);
    EXPECT_EQ(IGraphics->GetPixel(rp, 3, 2), 0xA0005F);
}

TEST_F(TaggedBlit, BlendingOntoPensPicksTheNearestPen) {
    // Colour map: black, red, blue, purple, white.
    UWORD high[5] = {0x000, 0xF00, 0x00F, 0x808, 0xFFF};
    // Each entry holds the low four bits of every gun and the other table the high four, so pen 3
    // is 0x8 and 0x0 joined: 0x800080.
    UWORD low[5] = {0x000, 0xF00, 0x00F, 0x000, 0xFFF};
    ColorMap cm{};
    cm.Type = COLORMAP_TYPE_V39;
    cm.Count = 5;
    cm.ColorTable = high;
    cm.LowColorBits = low;
    RastPort *rp = NewRastPort(16, 2, 8);
    IGraphics->SetAPen(rp, 2);
    IGraphics->FillRastRect(rp, 0, 0, 15, 1);
    UBYTE src[4];
    PutArgb(src, 0x80FF0000);
    TagItem tags[] = {{BLITA_Source, ULONG(src)}, {BLITA_SrcType, BLITT_ARGB32}, {BLITA_SrcBytesPerRow, 4},
                      {BLITA_Dest, ULONG(rp)},    {BLITA_DestType, BLITT_RASTPORT}, {BLITA_DestX, 5},
                      {BLITA_Width, 1},           {BLITA_Height, 1},             {BLITA_UseSrcAlpha, 1},
                      {BLITA_ColorMap, ULONG(&cm)}, {TAG_DONE, 0}};
    EXPECT_EQ(IGraphics->BlitTagList(tags), -1);
    // Half red over blue gives 0x80007F, which no pen matches exactly; pen 3 is one step of blue
    // away.
    EXPECT_EQ(IGraphics->GetPixel(rp, 5, 0), 3);
    EXPECT_EQ(IGraphics->GetPixel(rp, 6, 0), 2);
    // Without the destination's colours there is no nearest pen: refused, nothing drawn.
    tags[9].ti_Tag = TAG_IGNORE;
    // Index 5 is BLITA_DestX and index 9 the colour map, so reordering the array breaks these
    // edits. Moving to column 7 aims at a pixel still holding pen 2, where any drawing would show.
    tags[5].ti_Data = 7;
    EXPECT_EQ(IGraphics->BlitTagList(tags), 0);
    EXPECT_EQ(IGraphics->GetPixel(rp, 7, 0), 2);
}

TEST_F(TaggedBlit, ArraySourcesColourTablesAndMaskPlanes) {
    RastPort *rp = NewRastPort(16, 4, 32);
    // RGB24 copies exactly.
    const UBYTE rgb[6] = {0x12, 0x34, 0x56, 0xAB, 0xCD, 0xEF};
    // No BLITA_DestType is given, and the destination is the bitmap itself rather than its
    // rastport.
    TagItem rgbTags[] = {{BLITA_Source, ULONG(rgb)}, {BLITA_SrcType, BLITT_RGB24}, {BLITA_SrcBytesPerRow, 6},
                         {BLITA_Dest, ULONG(rp->BitMap)}, {BLITA_Width, 2}, {BLITA_Height, 1}, {TAG_DONE, 0}};
    EXPECT_EQ(IGraphics->BlitTagList(rgbTags), -1);
    EXPECT_EQ(IGraphics->GetPixel(rp, 0, 0), 0x123456);
    EXPECT_EQ(IGraphics->GetPixel(rp, 1, 0), 0xABCDEF);
    // 8-bit pens through a colour table, through a mask plane (one bit per source pixel).
    ULONG clut[256] = {};
    clut[1] = 0xFF102030;
    clut[2] = 0xFF405060;
    const UBYTE pens[4] = {1, 2, 1, 2};
    const UBYTE mask[2] = {0xA0, 0x00}; // pixels 0 and 2
    TagItem penTags[] = {{BLITA_Source, ULONG(pens)}, {BLITA_SrcType, BLITT_CHUNKY}, {BLITA_SrcBytesPerRow, 4},
                         {BLITA_Dest, ULONG(rp)},     {BLITA_DestType, BLITT_RASTPORT}, {BLITA_DestY, 1},
                         {BLITA_Width, 4},            {BLITA_Height, 1},             {BLITA_CLUT, ULONG(clut)},
                         {BLITA_MaskPlane, ULONG(mask)}, {TAG_DONE, 0}};
    EXPECT_EQ(IGraphics->BlitTagList(penTags), -1);
    EXPECT_EQ(IGraphics->GetPixel(rp, 0, 1), 0x102030);
    // Both pixels holding pen 2 fall on clear mask bits, so the destination keeps its 0 and
    // clut[2] never shows.
    EXPECT_EQ(IGraphics->GetPixel(rp, 1, 1), 0);
    EXPECT_EQ(IGraphics->GetPixel(rp, 2, 1), 0x102030);
    EXPECT_EQ(IGraphics->GetPixel(rp, 3, 1), 0);
    // Pens onto pens copy the pens under the write mask.
    RastPort *penrp = NewRastPort(16, 1, 4);
    // Mask 0x01 lets only plane 0 through: pen 1 arrives whole, while pen 2 (binary 10) loses its
    // only bit and leaves 0.
    TagItem plain[] = {{BLITA_Source, ULONG(pens)}, {BLITA_SrcType, BLITT_CHUNKY}, {BLITA_SrcBytesPerRow, 4},
                       {BLITA_Dest, ULONG(penrp)},  {BLITA_DestType, BLITT_RASTPORT}, {BLITA_Width, 4},
                       {BLITA_Height, 1},           {BLITA_Mask, 0x01},            {TAG_DONE, 0}};
    EXPECT_EQ(IGraphics->BlitTagList(plain), -1);
    EXPECT_EQ(Row(penrp, 0, 0, 4), "1.1..");
}

TEST_F(TaggedBlit, ArgbReadBackFromARastPort) {
    RastPort *rp = NewRastPort(16, 4, 32);
    Fill(rp, 0x00336699);
    RastPort *pens = NewRastPort(16, 1, 2);
    IGraphics->SetAPen(pens, 1);
    IGraphics->PutPixel(pens, 1, 0);
    UBYTE out[3 * 4];
    // The filler differs from every byte expected below, so a byte the blit did not write can be
    // told apart.
    memset(out, 0xEE, sizeof(out));
    // Columns 14 to 16 are asked for, but the last column of the source is 15.
    TagItem tags[] = {{BLITA_Source, ULONG(rp)},  {BLITA_SrcType, BLITT_RASTPORT}, {BLITA_SrcX, 14},
                      {BLITA_Dest, ULONG(out)},   {BLITA_DestType, BLITT_ARGB32}, {BLITA_DestBytesPerRow, 12},
                      {BLITA_Width, 3},           {BLITA_Height, 1},             {TAG_DONE, 0}};
    EXPECT_EQ(IGraphics->BlitTagList(tags), -1);
    // The alpha byte reads back as FF although the fill colour had 00 there.
    EXPECT_EQ(0, memcmp(out, "\xFF\x33\x66\x99\xFF\x33\x66\x99", 8));
    EXPECT_EQ(out[8], 0xEE); // past the source's edge: cut, left alone
    // A pen bitmap reads back in the colours of its colour table.
    ULONG clut[256] = {};
    clut[1] = 0x00FFFFFF;
    // The source type is left out for a plain bitmap. The table's alpha bytes are 00, yet both
    // pixels come back with FF.
    TagItem penTags[] = {{BLITA_Source, ULONG(pens->BitMap)}, {BLITA_Dest, ULONG(out)}, {BLITA_DestType, BLITT_ARGB32},
                         {BLITA_DestBytesPerRow, 12}, {BLITA_Width, 2}, {BLITA_Height, 1},
                         {BLITA_CLUT, ULONG(clut)},   {TAG_DONE, 0}};
    EXPECT_EQ(IGraphics->BlitTagList(penTags), -1);
    EXPECT_EQ(0, memcmp(out, "\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 8));
}

TEST_F(TaggedBlit, TemplatesAndRefusals) {
    RastPort *rp = NewRastPort(16, 2, 1);
    IGraphics->SetPensAndMode(rp, 1, 0, JAM1);
    const UBYTE glyph[4] = {0x00, 0x5A, 0x00, 0x00}; // row 0, bits 8..15: 01011010
    // For a template BLITA_SrcX counts bits, so 8 skips the first byte of the row and starts at
    // 0x5A.
    TagItem tmpl[] = {{BLITA_Source, ULONG(glyph)}, {BLITA_SrcType, BLITT_TEMPLATE}, {BLITA_SrcBytesPerRow, 2},
                      {BLITA_SrcX, 8},              {BLITA_Dest, ULONG(rp)},         {BLITA_DestType, BLITT_RASTPORT},
                      {BLITA_Width, 8},             {BLITA_Height, 1},               {TAG_DONE, 0}};
    EXPECT_EQ(IGraphics->BlitTagList(tmpl), -1);
    EXPECT_EQ(Row(rp, 0, 0, 7), ".1.11.1.");

    UBYTE src[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    // Has no size of its own: each case below puts its tags in front and chains here through
    // TAG_MORE.
    TagItem base[] = {{BLITA_Source, ULONG(src)}, {BLITA_SrcType, BLITT_ARGB32}, {BLITA_SrcBytesPerRow, 4},
                      {BLITA_Dest, ULONG(rp)},    {BLITA_DestType, BLITT_RASTPORT}, {TAG_DONE, 0}};
    TagItem noSize[] = {{BLITA_Width, 0}, {BLITA_Height, 1}, {TAG_MORE, ULONG(base)}};
    EXPECT_EQ(IGraphics->BlitTagList(noSize), 0);
    TagItem unknown[] = {{BLITA_Width, 1}, {BLITA_Height, 1}, {0x80000077, 1}, {TAG_MORE, ULONG(base)}};
    // The unknown tag is third in the list, counting from one. A nonzero result is therefore not
    // enough to tell that the blit was accepted.
    EXPECT_EQ(IGraphics->BlitTagList(unknown), 3);
    // Zero global alpha leaves nothing to see, but it counts as accepted, unlike zero width.
    TagItem transparent[] = {{BLITA_Width, 1}, {BLITA_Height, 1}, {BLITA_Alpha, 0}, {TAG_MORE, ULONG(base)}};
    EXPECT_EQ(IGraphics->BlitTagList(transparent), -1);
    // This row length comes ahead of the 4 in the chained list, and the blit is refused despite
    // that later usable value. 0x8000 is one more than a signed 16-bit number can hold.
    TagItem badRow[] = {{BLITA_Width, 1}, {BLITA_Height, 1}, {BLITA_SrcBytesPerRow, 0x8000}, {TAG_MORE, ULONG(base)}};
    EXPECT_EQ(IGraphics->BlitTagList(badRow), 0);
    // Pens blended need a colour table.
    RastPort *deep = NewRastPort(16, 1, 32);
    const UBYTE pens[1] = {1};
    // The global alpha alone asks for blending here, without BLITA_UseSrcAlpha, and no BLITA_CLUT
    // says which colour pen 1 is.
    TagItem penBlend[] = {{BLITA_Source, ULONG(pens)}, {BLITA_SrcType, BLITT_CHUNKY}, {BLITA_SrcBytesPerRow, 1},
                          {BLITA_Dest, ULONG(deep)},   {BLITA_DestType, BLITT_RASTPORT}, {BLITA_Width, 1},
                          {BLITA_Height, 1},           {BLITA_Alpha, 0x80000000},     {TAG_DONE, 0}};
    EXPECT_EQ(IGraphics->BlitTagList(penBlend), 0);
    EXPECT_EQ(Row(rp, 1, 0, 7), "........");
}

} // namespace
