#ifndef VIDCORE_TESTS_SCREEN_DRAWING_CHECK_H
#define VIDCORE_TESTS_SCREEN_DRAWING_CHECK_H
// A person's drawing on a screen in a board mode: the window system opens the screen in
// one of the board's RGB16 modes, a window goes on it, and RectFill and Text through
// graphics.library must land in the board's video memory. Shared by the model board's
// and the Radeon's tests.
#include <gtest/gtest.h>
#include <graphics/gfx.h>
#include <graphics/rastport.h>
#include <graphics/text.h>
#include <intuition/intuition.h>
#include <intuition/screens.h>
#include <interfaces/graphics.h>
#include <interfaces/intuition.h>
#include <interfaces/vidcore.h>
#include <tavro/library_interface.h>
#include <vidcore/records.h>
#include <vector>

namespace vidcore_test {

// RGB16 as the card stores it: 5-6-5 bits, high byte first.
inline UWORD Rgb16(ULONG argb) {
    return UWORD(((argb >> 19) & 0x1F) << 11 | ((argb >> 10) & 0x3F) << 5 | ((argb >> 3) & 0x1F));
}

// The board's width x height mode in RGB16 opened as a screen, a window on it, a fill and
// a line of text drawn into the window; cardMemory is the memory
// behind the board's MemoryBase.
inline void DrawInAWindowAndReadBack(VidcoreIFace *vc, BoardContext *board, const UBYTE *cardMemory, WORD width,
                                     WORD height) {
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(vc->CreateScreenModes(board), 1u);
    const DisplayRecord *mode = nullptr;
    for (const MinNode *n = board->Resolutions.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
        const auto *rec = reinterpret_cast<const DisplayRecord *>(n);
        if (rec->width == width && rec->height == height && (rec->displayId >> 20) != 0xFFF) mode = rec;
    }
    ASSERT_NE(mode, nullptr);
    tavro::LibraryInterface<IntuitionIFace> intuition("intuition.library", 0);
    tavro::LibraryInterface<GfxIFace> gfx("graphics.library", 0);
    ASSERT_TRUE(intuition);
    ASSERT_TRUE(gfx);
    Screen *screen = intuition->OpenScreenTags(nullptr, SA_DisplayID, mode->displayId | 0x102, SA_Depth, 16,
                                               SA_Quiet, TRUE, TAG_END);
    ASSERT_NE(screen, nullptr);
    BitMap *bm = screen->ViewPort.RasInfo->BitMap;
    ASSERT_TRUE(IsVidcoreBitMap(bm));
    // Pinned on the card, as for display.
    SurfaceInfo surface{};
    ASSERT_EQ(vc->LockBitMapSurface(bm, board->BoardNumber, &surface, sizeof surface), 1u);
    ASSERT_GE(surface.Memory, board->MemoryBase);
    ASSERT_LT(surface.Memory, board->MemoryBase + board->MemorySize);
    const UBYTE *card = cardMemory + (surface.Memory - board->MemoryBase);
    const ULONG pitch = UWORD(surface.BytesPerRow);
    auto pixel = [&](LONG x, LONG y) { return UWORD(card[y * pitch + 2 * x] << 8 | card[y * pitch + 2 * x + 1]); };

    constexpr LONG kLeft = 100, kTop = 60;
    Window *window = intuition->OpenWindowTags(nullptr, WA_CustomScreen, screen, WA_Left, kLeft, WA_Top, kTop,
                                               WA_Width, 300, WA_Height, 200, WA_Title, "Board", TAG_END);
    ASSERT_NE(window, nullptr);
    RastPort *rp = window->RPort;
    ASSERT_EQ(rp->BitMap, bm);

    // A fill inside the frame, its edges exact.
    constexpr ULONG kFill = 0xFF3366CC, kInk = 0xFFF0E010;
    const LONG fx0 = window->BorderLeft + 10, fy0 = window->BorderTop + 5, fx1 = fx0 + 49, fy1 = fy0 + 19;
    gfx->SetRastPortAttrsTags(rp, RPTAG_APenColor, kFill, TAG_END);
    gfx->FillRastRect(rp, WORD(fx0), WORD(fy0), WORD(fx1), WORD(fy1));
    const UWORD fill = Rgb16(kFill);
    const UWORD outside = pixel(kLeft + fx0 - 1, kTop + fy0);
    EXPECT_NE(outside, fill);
    struct Probe {
        LONG x, y;
        bool filled;
    } probes[] = {{fx0, fy0, true},      {fx1, fy1, true},      {fx0, fy1, true},      {fx1, fy0, true},
                  {fx0 - 1, fy0, false}, {fx1 + 1, fy1, false}, {fx0, fy0 - 1, false}, {fx1, fy1 + 1, false}};
    for (const Probe &p : probes)
        EXPECT_EQ(pixel(kLeft + p.x, kTop + p.y) == fill, p.filled) << p.x << "," << p.y;

    // Text: the same glyphs as on a platform direct-colour RGB16 bitmap (made by hand, as
    // AllocBitMap would give one of vidcore's) drawn with the font.
    const char *text = "Hi!";
    const LONG tx = fx0, ty = fy1 + 20;
    gfx->SetRastPortAttrsTags(rp, RPTAG_APenColor, kInk, TAG_END);
    gfx->SetDrMd(rp, JAM1);
    gfx->Move(rp, WORD(tx), WORD(ty));
    gfx->Text(rp, text, 3);
    TextExtent te{};
    gfx->MeasureText(rp, text, 3, &te);
    const LONG tw = te.te_Width, th = rp->Font->tf_YSize;
    ASSERT_GT(tw, 0);
    std::vector<UBYTE> plainPixels(size_t(tw) * 2 * size_t(th));
    BitMap plain{};
    plain.BytesPerRow = UWORD(tw * 2);
    plain.Rows = UWORD(th);
    plain.Depth = 16;
    plain.pad = BMPAD_DIRECT | PIXF_R5G6B5;
    plain.Planes[0] = plainPixels.data();
    RastPort ref;
    gfx->InitRastPort(&ref);
    ref.BitMap = &plain;
    gfx->SetFont(&ref, rp->Font);
    gfx->SetRastPortAttrsTags(&ref, RPTAG_APenColor, kInk, TAG_END);
    gfx->SetDrMd(&ref, JAM1);
    gfx->Move(&ref, 0, rp->Font->tf_Baseline);
    gfx->Text(&ref, text, 3);
    const UWORD ink = Rgb16(kInk);
    ULONG inked = 0, mismatches = 0;
    for (LONG y = 0; y < th; y++)
        for (LONG x = 0; x < tw; x++) {
            const UBYTE *r = &plainPixels[size_t(y) * plain.BytesPerRow + 2 * size_t(x)];
            const bool want = UWORD(r[0] << 8 | r[1]) == ink;
            const bool got = pixel(kLeft + tx + x, kTop + ty - rp->Font->tf_Baseline + y) == ink;
            inked += want;
            mismatches += want != got;
        }
    EXPECT_GT(inked, 10u);
    EXPECT_EQ(mismatches, 0u);

    intuition->CloseWindow(window);
    vc->UnlockBitMapSurface(bm, board->BoardNumber);
    intuition->CloseScreen(screen);
}

} // namespace vidcore_test

#endif
