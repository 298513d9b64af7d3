// The render info: pens by screen depth, half-tone pens, fonts from the settings or their
// fallbacks, the focus pens, the record's end, and the off-screen buffers.
#include "../../tests/drawing_fixture.h"
#include <graphics/gfxbase.h>
#include <graphics/clip.h>
#include <dos/var.h>
#include <kel/ids/services.h>

namespace kel::testing {
namespace {

// Checks the records of KELP_GetRenderInfo and the buffers of KELP_GetKRIBuffer against the
// screens, settings and bitmaps they derive from. A record asked for with a null object has only
// fallbacks to go by; one asked for with an object takes its fonts and pens from the texts given
// to SetText. A pen field of 0xffffffff means that no pen was obtained for it. The buffer tests
// put a record into the object's mad_RenderInfo first, because buffers are built from it, and free
// that record last.
class RenderInfoTest : public DrawingTest {};

std::vector<UWORD> PenTable(const KEL_RenderInfo *ri) { return std::vector<UWORD>(ri->PenTable, ri->PenTable + 8); }

// A null font gives "(none)", so a font missing where a named one is expected fails with a
// readable text instead of a crash.
std::string FontName(const TextFont *f) { return f ? f->tf_Message.mn_Node.ln_Name : "(none)"; }

TEST_F(RenderInfoTest, PenTableFollowsTheScreenDepth) {
    Screen *mono = OpenScreen(1);
    KEL_RenderInfo *ri = kel_->KELP_GetRenderInfo(mono, nullptr);
    ASSERT_NE(ri, nullptr);
    // One bitplane has only pens 0 and 1. The three zero entries are those that hold the
    // background pen on the four-colour screen below.
    EXPECT_EQ(PenTable(ri), (std::vector<UWORD>{1, 0, 0, 0, 1, 1, 1, 1}));
    kel_->KELP_FreeRenderInfo(ri);

    Screen *four = OpenScreen(2);
    ri = kel_->KELP_GetRenderInfo(four, nullptr);
    ASSERT_NE(ri, nullptr);
    const UWORD *dri = ri->DrawInfo->dri_Pens;
    // Four colours leave no room for half-tones: their entries repeat shine, background or shadow,
    // and the last entry repeats the shine pen.
    EXPECT_EQ(PenTable(ri), (std::vector<UWORD>{dri[SHINEPEN], dri[BACKGROUNDPEN], dri[BACKGROUNDPEN], dri[BACKGROUNDPEN],
                                                dri[SHADOWPEN], dri[TEXTPEN], dri[FILLPEN], dri[SHINEPEN]}));
    EXPECT_EQ(ri->HalfShinePen, 0xffffffffu);
    // A full record points at its own table; a buffer copy points at its parent's instead.
    EXPECT_EQ(ri->Pens, ri->PenTable);
    kel_->KELP_FreeRenderInfo(ri);
}

TEST_F(RenderInfoTest, NewerDrawInfoGivesTheHalfPensWithoutObtainingAny) {
    Screen *s = OpenScreen(8);
    // The spy has to be in place before the render info is made, or pens obtained during the call
    // would go uncounted.
    GfxSpy<LONG(GfxIFace *, ColorMap *, ULONG, ULONG, ULONG, const TagItem *)> obtains(offsetof(GfxIFace, FindBestPen));
    KEL_RenderInfo *ri = kel_->KELP_GetRenderInfo(s, nullptr);
    ASSERT_NE(ri, nullptr);
    // With version 2 the library mixes these tones itself, as the next test shows, so the
    // comparisons below hold only from version 3 on.
    ASSERT_GE(ri->DrawInfo->dri_Version, 3);
    const UWORD *dri = ri->DrawInfo->dri_Pens;
    EXPECT_EQ(ri->PenTable[KELPEN_HALFSHINE], dri[HALFSHINEPEN]);
    EXPECT_EQ(ri->PenTable[KELPEN_HALFSHADOW], dri[HALFSHADOWPEN]);
    EXPECT_EQ(ri->PenTable[KELPEN_MARK], dri[SELECTPEN]);
    EXPECT_EQ(ri->HalfShinePen, 0xffffffffu);
    EXPECT_EQ(ri->HalfShadowPen, 0xffffffffu);
    EXPECT_EQ(ri->MarkPen, 0xffffffffu);
    EXPECT_EQ(obtains.calls, 0);
    kel_->KELP_FreeRenderInfo(ri);
}

TEST_F(RenderInfoTest, OlderDrawInfoMixesHalfTonesFromTheScreenColours) {
    Screen *s = OpenScreen(8);
    DrawInfo *dri = IIntuition->GetScreenDrawInfo(s);
    const UWORD saved = dri->dri_Version;
    // This relies on the library getting the same DrawInfo for this screen, so that it sees the
    // lowered version. The old value goes back before the DrawInfo is freed.
    dri->dri_Version = 2;
    IGraphics->SetRGB32(&s->ViewPort, dri->dri_Pens[SHINEPEN], 0xffffffff, 0xffffffff, 0xffffffff);
    IGraphics->SetRGB32(&s->ViewPort, dri->dri_Pens[SHADOWPEN], 0, 0, 0);
    // A different value in each gun shows up swapped guns. Half-shine red, for example, is (80 *
    // 0xaaaa + 26 * 0xffff) / 106 = 0xbf98, and half-shadow red is 123 * 0xaaaa / 149 = 0x8ce2;
    // the table below holds their top bytes.
    IGraphics->SetRGB32(&s->ViewPort, dri->dri_Pens[BACKGROUNDPEN], 0xaaaaaaaa, 0x55555555, 0x00000000);
    KEL_RenderInfo *ri = kel_->KELP_GetRenderInfo(s, nullptr);
    ASSERT_NE(ri, nullptr);
    // Half-shine: (80 * back + 26 * 0xffff) / 106 per gun; half-shadow: 123 * back / 149.
    struct Expected {
        ULONG pen;
        UWORD entry;
        std::vector<ULONG> guns;
    } expected[] = {
        {ri->HalfShinePen, KELPEN_HALFSHINE, {0xbfu, 0x7fu, 0x3eu}},
        {ri->HalfShadowPen, KELPEN_HALFSHADOW, {0x8cu, 0x46u, 0x00u}},
        {ri->MarkPen, KELPEN_MARK, {0xffu, 0xa9u, 0x97u}},
    };
    for (const Expected &e : expected) {
        // Has to come first: 0xffffffff would also pass the test of the high word below.
        ASSERT_NE(e.pen, 0xffffffffu);
        EXPECT_EQ(e.pen >> 16, 0xffffu) << "a shared pen";
        // The field keeps a marker in its high word and the pen number in its low word; the pen
        // table takes the number alone.
        EXPECT_EQ(ri->PenTable[e.entry], e.pen & 0xffff);
        std::vector<ULONG> rgb = Colour(s, e.pen & 0xffff);
        for (int gun = 0; gun < 3; gun++) EXPECT_EQ(rgb[size_t(gun)] >> 24, e.guns[size_t(gun)]) << "entry " << e.entry;
    }
    int released = 0;
    {
        // The spy lives only in this block, around the one call it counts, so the count is copied
        // out before the block ends.
        GfxSpy<void(GfxIFace *, ColorMap *, ULONG)> releases(offsetof(GfxIFace, ReleasePen));
        kel_->KELP_FreeRenderInfo(ri);
        released = releases.calls;
    }
    // One release for each pen obtained: half-shine, half-shadow and mark.
    EXPECT_EQ(released, 3);
    dri->dri_Version = saved;
    IIntuition->FreeScreenDrawInfo(s, dri);
}

TEST_F(RenderInfoTest, EightColourIconPaletteOnTheDesktop) {
    Screen *desktop = IIntuition->LockPubScreen(DESKTOP_SCREEN_NAME);
    ASSERT_NE(desktop, nullptr);
    ASSERT_EQ(desktop->Flags & SCREENTYPE, DESKTOPSCREEN);
    DrawInfo *dri = IIntuition->GetScreenDrawInfo(desktop);
    const UWORD saved = dri->dri_Version;
    dri->dri_Version = 2;
    // Made before the variable is set and with the same lowered version, so the icon palette is
    // all that sets the two records apart.
    KEL_RenderInfo *plain = kel_->KELP_GetRenderInfo(desktop, nullptr);
    ASSERT_TRUE(IDOS->SetVar("kel/iconpalette", "2", 1, GVF_GLOBAL_ONLY));
    KEL_RenderInfo *palette = kel_->KELP_GetRenderInfo(desktop, nullptr);
    // Deleted before the first assertion, so that a failing one cannot leave the variable behind
    // for other tests.
    IDOS->DeleteVar("kel/iconpalette", GVF_GLOBAL_ONLY);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(palette, nullptr);
    EXPECT_FALSE(plain->Flags & KELRIF_ICONPALETTE);
    EXPECT_TRUE(palette->Flags & KELRIF_ICONPALETTE);
    EXPECT_EQ(palette->PenTable[KELPEN_MARK], 7);
    EXPECT_EQ(palette->PenTable[KELPEN_HALFSHINE], 5);
    EXPECT_EQ(palette->PenTable[KELPEN_HALFSHADOW], 4);
    // Pens 7, 5 and 4 are taken by number, not obtained, so there is nothing to give back.
    EXPECT_EQ(palette->MarkPen, 0xffffffffu);
    kel_->KELP_FreeRenderInfo(palette);
    kel_->KELP_FreeRenderInfo(plain);
    dri->dri_Version = saved;
    IIntuition->FreeScreenDrawInfo(desktop, dri);
    IIntuition->UnlockPubScreen(nullptr, desktop);
}

TEST_F(RenderInfoTest, WithoutAnObjectEveryFontIsAFallback) {
    Screen *s = OpenScreen(4);
    KEL_RenderInfo *ri = kel_->KELP_GetRenderInfo(s, nullptr);
    ASSERT_NE(ri, nullptr);
    EXPECT_EQ(ri->Self, ri);
    EXPECT_EQ(ri->Screen, s);
    EXPECT_EQ(ri->OwnRastPort, &ri->EmbeddedRastPort);
    EXPECT_EQ(ri->Flags & 0x5, 0x5u);
    EXPECT_EQ(ri->BackgroundDrawn, 0xffffffffu);
    EXPECT_EQ(ri->GlobalHead, 0u);
    EXPECT_EQ(FontName(ri->FontNormal), s->Font->ta_Name);
    EXPECT_EQ(ri->FontNormal->tf_YSize, s->Font->ta_YSize);
    // These fonts fall back on the normal font, which itself fell back on the screen's.
    for (TextFont *f : {ri->FontList, ri->FontTiny, ri->FontTitle, ri->FontBig, ri->FontButton, ri->FontSlider,
                        ri->FontExtra1, ri->FontExtra2}) {
        EXPECT_EQ(FontName(f), FontName(ri->FontNormal));
        EXPECT_EQ(f->tf_YSize, ri->FontNormal->tf_YSize);
    }
    // The fixed font has a fallback of its own, the system default font, because the screen's font
    // may be proportional.
    TextFont *system = reinterpret_cast<struct GfxBase *>(IGraphics->Data.LibBase)->DefaultFont;
    EXPECT_EQ(FontName(ri->FontFixed), FontName(system));
    EXPECT_EQ(ri->FontFixed->tf_YSize, system->tf_YSize);
    EXPECT_EQ(ri->FocusPen, ri->DrawInfo->dri_Pens[SHINEPEN]);
    EXPECT_EQ(ri->SettingPen222, ri->DrawInfo->dri_Pens[TEXTPEN]);
    // The OR is zero only if all three fields are zero.
    EXPECT_EQ(ri->StdImage0 | ri->StdImage7 | ri->StdImage44, 0u);
    kel_->KELP_FreeRenderInfo(ri);
    kel_->KELP_FreeRenderInfo(ri); // the second call finds no valid record
    EXPECT_EQ(kel_->KELP_GetRenderInfo(nullptr, nullptr), nullptr);
}

TEST_F(RenderInfoTest, FontsAndPensComeFromTheSettings) {
    Screen *s = OpenScreen(4);
    Object *o = NewVisible();
    // Texts 30 to 34 set the normal, list, tiny, fixed and title font in that order, as
    // "face/height".
    SetText(30, "sans/13");
    SetText(31, "");               // empty: the normal font
    SetText(32, "sans/8/c00ff00"); // with a colour word
    SetText(33, "garnet/8");
    SetText(34, "nosuch/11");      // missing: the normal font
    SetText(143, "m7");
    SetText(222, "p2");
    KEL_RenderInfo *ri = kel_->KELP_GetRenderInfo(s, o);
    ASSERT_NE(ri, nullptr);
    EXPECT_EQ(ri->GlobalHead, Addr(configObject_));
    EXPECT_EQ(FontName(ri->FontNormal), "sans.font");
    EXPECT_EQ(ri->FontNormal->tf_YSize, 13);
    EXPECT_EQ(ri->FontList, ri->FontNormal) << "the same face and height is the same font";
    EXPECT_EQ(ri->FontTitle, ri->FontNormal);
    EXPECT_EQ(FontName(ri->FontTiny), "sans.font");
    EXPECT_EQ(ri->FontTiny->tf_YSize, 8);
    // The colours are indexed from setting 30, so the word of setting 32 lands in entry 2.
    EXPECT_EQ(ri->FontColours[2], 0xff00u);
    EXPECT_EQ(FontName(ri->FontFixed), "garnet.font");
    // "m7" names an entry of the pen table, while "p2" below is pen number 2 itself.
    EXPECT_EQ(ri->FocusPen, ri->PenTable[KELPEN_MARK]);
    EXPECT_EQ(ri->SettingPen222, 2u);
    kel_->KELP_FreeRenderInfo(ri);

    // Now the normal font is missing too, so the fallback goes one step further, to the screen's
    // font.
    SetText(30, "nosuch/9");
    SetText(33, "nosuch/9");
    ri = kel_->KELP_GetRenderInfo(s, o);
    ASSERT_NE(ri, nullptr) << "fonts that are not there fall back";
    EXPECT_EQ(FontName(ri->FontNormal), s->Font->ta_Name);
    kel_->KELP_FreeRenderInfo(ri);
}

TEST_F(RenderInfoTest, BufferCopiesShareTheParentsResourcesAndGrowWithAMargin) {
    Screen *s = OpenScreen(4);
    Object *o = NewVisible();
    KEL_RenderInfo *parent = kel_->KELP_GetRenderInfo(s, nullptr);
    ASSERT_NE(parent, nullptr);
    KEL_RenderInfo *slot = nullptr;
    EXPECT_EQ(kel_->KELP_GetKRIBuffer(&slot, o, 100, 50, 0), nullptr) << "no render info yet";
    KEL_AREADATA(o)->mad_RenderInfo = parent;

    KEL_RenderInfo *buffer = kel_->KELP_GetKRIBuffer(&slot, o, 100, 50, 0);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(slot, buffer);
    // Each side gets 32 pixels more than asked for: 100 + 32 = 132 and 50 + 32 = 82.
    EXPECT_EQ(buffer->BufferWidth, 132);
    EXPECT_EQ(buffer->BufferHeight, 82);
    EXPECT_EQ(buffer->Self, buffer);
    EXPECT_TRUE(buffer->Flags & KELRIF_BUFFERCOPY);
    EXPECT_EQ(buffer->FontNormal, parent->FontNormal);
    EXPECT_EQ(buffer->Pens, parent->PenTable);
    EXPECT_EQ(buffer->BufferOwner, o);
    EXPECT_EQ(buffer->BufferRastPort, buffer->RastPort);
    EXPECT_EQ(buffer->BackgroundDrawn, 0xffffffffu);
    EXPECT_EQ(buffer->RastPort->Font, parent->FontNormal);
    EXPECT_EQ(buffer->RastPort->BgPen, parent->PenTable[KELPEN_BACKGROUND]);
    BitMap *bm = buffer->RastPort->BitMap;
    // AllocBitMap may round the width up, so only the height is compared exactly.
    EXPECT_GE(IGraphics->GetBitMapAttr(bm, BMA_WIDTH), 132u);
    EXPECT_EQ(IGraphics->GetBitMapAttr(bm, BMA_HEIGHT), 82u);
    EXPECT_EQ(IGraphics->GetBitMapAttr(bm, BMA_DEPTH), 4u);
    // Drawing goes into the buffer's bitmap.
    IGraphics->SetAPen(buffer->RastPort, 9);
    // Fills the last two columns and rows, which shows that the margin is usable too.
    IGraphics->FillRastRect(buffer->RastPort, 130, 80, 131, 81);
    EXPECT_EQ(Pixels(bm, 132, 82)[81][131], 9);

    // The bare request is compared with the padded size: 120 x 60 fits into 132 x 82. The 140 of
    // the next call does not, and gives 140 + 32 = 172.
    EXPECT_EQ(kel_->KELP_GetKRIBuffer(&slot, o, 120, 60, 0), buffer) << "reused";
    KEL_RenderInfo *bigger = kel_->KELP_GetKRIBuffer(&slot, o, 140, 60, 0);
    ASSERT_NE(bigger, nullptr);
    EXPECT_EQ(bigger->BufferWidth, 172);
    // The limit applies to the padded width, 9969 + 32. A refused request also empties the slot,
    // so the earlier buffer must not be used any more.
    EXPECT_EQ(kel_->KELP_GetKRIBuffer(&slot, o, 9969, 10, 0), nullptr) << "10001 pixels wide is refused";
    EXPECT_EQ(slot, nullptr);
    ASSERT_NE(kel_->KELP_GetKRIBuffer(&slot, o, 10, 10, 0), nullptr);
    EXPECT_EQ(kel_->KELP_GetKRIBuffer(&slot, o, 0, 10, 0), nullptr);
    EXPECT_EQ(slot, nullptr);
    // The slot is empty by now, so no copy is left that shares this record's fonts and pens.
    kel_->KELP_FreeRenderInfo(parent);
}

TEST_F(RenderInfoTest, LayeredBuffersHaveResourcesOfTheirOwnAndClip) {
    Screen *s = OpenScreen(4);
    Object *o = NewVisible();
    KEL_RenderInfo *parent = kel_->KELP_GetRenderInfo(s, o);
    ASSERT_NE(parent, nullptr);
    KEL_AREADATA(o)->mad_RenderInfo = parent;
    KEL_RenderInfo *slot = nullptr;
    KEL_RenderInfo *buffer = kel_->KELP_GetKRIBuffer(&slot, o, 20, 10, 1);
    ASSERT_NE(buffer, nullptr);
    EXPECT_FALSE(buffer->Flags & KELRIF_BUFFERCOPY);
    EXPECT_EQ(buffer->Self, buffer);
    EXPECT_EQ(buffer->Pens, buffer->PenTable);
    EXPECT_EQ(buffer->GlobalHead, parent->GlobalHead);
    ASSERT_NE(buffer->RastPort->Layer, nullptr);
    EXPECT_EQ(buffer->BufferWidth, 52);
    BitMap *bm = buffer->RastPort->BitMap;
    EXPECT_GE(IGraphics->GetBitMapAttr(bm, BMA_WIDTH), 52u + 15u);
    // The layer covers the usable size only.
    IGraphics->SetAPen(buffer->RastPort, 5);
    // The bitmap has at least 67 columns, so column 60 lies inside it. It is the layer that stops
    // the fill after column 51 and row 41, the usable size being 20 + 32 by 10 + 32.
    IGraphics->FillRastRect(buffer->RastPort, 0, 0, 60, 50);
    auto px = Pixels(bm, 60, 43);
    EXPECT_EQ(px[41][51], 5);
    EXPECT_EQ(px[41][52], 0);
    EXPECT_EQ(px[42][10], 0);
    EXPECT_EQ(kel_->KELP_GetKRIBuffer(&slot, o, 0, 0, 1), nullptr);
    kel_->KELP_FreeRenderInfo(parent);
}

} // namespace
} // namespace kel::testing
