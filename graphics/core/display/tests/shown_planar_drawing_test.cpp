// Drawing the platform does itself (an ellipse across the bitmap's edge or in a layer, a
// pixel in a layer) on an 8-bit planar screen the model board shows through an 8-bit copy
// in card memory. The picture on the board is compared pen for pen with a planar bitmap
// in chip memory that nothing shows, given the same picture and the same drawing: there
// the platform draws into planes that hold the picture.
#include "../../tests/board_fixture.h"
#include "../../tests/planar_bitmap.h"
#include <graphics/blit.h>
#include <graphics/clip.h>
#include <graphics/rastport.h>
#include <graphics/view.h>
#include <interfaces/graphics.h>
#include <interfaces/intuition.h>
#include <interfaces/layers.h>
#include <intuition/screens.h>
#include <tavro/library_interface.h>
#include <vidcore/pixel_format.h>
#include <vidcore/records.h>
#include <cstring>
#include <memory>
#include <vector>

namespace vidcore_test {
namespace {

constexpr LONG kW = 640, kH = 480;

class ShownPlanarDrawing : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        ASSERT_TRUE(gfx_.open("graphics.library", 0));
        ASSERT_TRUE(layers_.open("layers.library", 0));
        ASSERT_TRUE(intuition_.open("intuition.library", 0));
        board_ = InitModelBoard(toolTypes_);
        ASSERT_NE(board_, nullptr);
        BoardContext *board = board_;
        ASSERT_EQ(vc_->CreateScreenModes(board), 1u);
        const DisplayRecord *mode = nullptr;
        for (const MinNode *n = board->Resolutions.mlh_Head; n->mln_Succ && !mode; n = n->mln_Succ) {
            const auto *m = reinterpret_cast<const DisplayRecord *>(n);
            if ((m->displayId >> 20) != 0xFFF && m->width == kW && m->height == kH) mode = m;
        }
        ASSERT_NE(mode, nullptr);
        modeId_ = mode->displayId;
        screen_ = intuition_->OpenScreenTags(nullptr, SA_DisplayID, mode->displayId, SA_Depth, 8, SA_Quiet, TRUE, TAG_END);
        ASSERT_NE(screen_, nullptr);
        screen_->ViewPort.Next = nullptr;
        view_.ViewPort = &screen_->ViewPort;
        gfx_->ShowView(&view_);
        rec_ = static_cast<const BoardBitMap *>(board->DisplayedRecord);
        ASSERT_NE(rec_, nullptr);
        ASSERT_EQ(rec_->bitMap, screen_->RastPort.BitMap);
        ASSERT_FALSE(IsVidcoreBitMap(rec_->bitMap));
        ASSERT_EQ(rec_->surface.pixelFormat, ULONG(PIXFMT_CLUT8));
        reference_ = std::make_unique<PlanarBitMap>(gfx_.get(), kW, kH, 8, MEMF_CHIP | MEMF_CLEAR);
        ASSERT_TRUE(reference_->ok());
        gfx_->InitRastPort(&referenceRp_);
        referenceRp_.BitMap = &reference_->bm;
    }
    // The same picture on both: drawn on the shown screen it reaches only the card copy.
    void DrawScene() {
        for (RastPort *rp : {&screen_->RastPort, &referenceRp_}) {
            Fill(rp, 0, 0, kW - 1, kH - 1, 0);
            Fill(rp, 0, 60, 300, 250, 0x5A);
            Fill(rp, 350, 200, 500, 350, 0xC3);
        }
        ASSERT_EQ(CardPen(10, 100), 0x5Au);
        ASSERT_EQ(Differences(), 0);
    }
    void TearDown() override {
        reference_.reset();
        if (screen_) {
            gfx_->ShowView(nullptr);
            intuition_->CloseScreen(screen_);
        }
        intuition_.close();
        layers_.close();
        gfx_.close();
        BoardTest::TearDown();
    }

    void Fill(RastPort *rp, LONG x0, LONG y0, LONG x1, LONG y1, ULONG pen) {
        gfx_->SetAPen(rp, pen);
        gfx_->SetDrMd(rp, JAM1);
        gfx_->FillRastRect(rp, WORD(x0), WORD(y0), WORD(x1), WORD(y1));
    }
    ULONG CardPen(LONG x, LONG y) const {
        return static_cast<const UBYTE *>(rec_->surface.address)[y * rec_->surface.bytesPerRow + x];
    }
    // Pixels where the board shows something else than the reference bitmap holds.
    LONG Differences() const {
        LONG wrong = 0;
        for (LONG y = 0; y < kH; y++)
            for (LONG x = 0; x < kW; x++) wrong += CardPen(x, y) != reference_->Pen(x, y);
        return wrong;
    }

    // A simple-refresh layer at the same place of the shown screen and of the reference.
    struct LayerPair {
        LayersIFace *layers;
        Layer_Info *info[2]{};
        Layer *layer[2]{};
        LayerPair(LayersIFace *l, BitMap *shown, BitMap *reference, LONG x0, LONG y0, LONG x1, LONG y1) : layers(l) {
            BitMap *bms[2] = {shown, reference};
            for (int k = 0; k < 2; k++) {
                info[k] = layers->NewLayerInfo();
                if (info[k]) layer[k] = layers->CreateUpfrontLayer(info[k], bms[k], x0, y0, x1, y1, LAYERSIMPLE, nullptr);
            }
        }
        ~LayerPair() {
            for (int k = 0; k < 2; k++) {
                if (layer[k]) layers->DeleteLayer(0, layer[k]);
                if (info[k]) layers->DisposeLayerInfo(info[k]);
            }
        }
        bool ok() const { return layer[0] && layer[1]; }
    };

    std::vector<CONST_STRPTR> toolTypes_{"MODE=640x480@60"};
    BoardContext *board_ = nullptr;
    tavro::LibraryInterface<GfxIFace> gfx_;
    tavro::LibraryInterface<LayersIFace> layers_;
    tavro::LibraryInterface<IntuitionIFace> intuition_;
    Screen *screen_ = nullptr;
    ULONG modeId_ = 0;
    View view_{};
    const BoardBitMap *rec_ = nullptr;
    std::unique_ptr<PlanarBitMap> reference_;
    RastPort referenceRp_{};
};

// Ellipses the platform draws: across the left edge (no layer), and inside a layer, in
// the foreground pen and complemented over pens drawn on the board.
TEST_F(ShownPlanarDrawing, EllipsesThePlatformDrawsReachTheBoard) {
    LayerPair pair(layers_.get(), screen_->RastPort.BitMap, &reference_->bm, 320, 180, 559, 399);
    ASSERT_TRUE(pair.ok());
    DrawScene();
    const struct {
        const char *what;
        bool layered;
        ULONG mode, pen;
        WORD cx, cy, a, b;
    } cases[] = {
        {"across the left edge, JAM1", false, JAM1, 0x77, 20, 120, 50, 30},
        {"across the left edge, complemented over the board's pens", false, COMPLEMENT, 1, 30, 150, 45, 25},
        {"in a layer, JAM1", true, JAM1, 0x21, 60, 40, 40, 25},
        {"in a layer, complemented over the board's pens", true, COMPLEMENT, 1, 100, 80, 50, 30},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        RastPort *shown = c.layered ? pair.layer[0]->rp : &screen_->RastPort;
        RastPort *reference = c.layered ? pair.layer[1]->rp : &referenceRp_;
        for (RastPort *rp : {shown, reference}) {
            gfx_->SetAPen(rp, c.pen);
            gfx_->SetDrMd(rp, c.mode);
            gfx_->StrokeEllipse(rp, c.cx, c.cy, c.a, c.b);
        }
        EXPECT_EQ(Differences(), 0);
    }
}

// Pixels put through a layer, in the foreground pen and complemented over the board's pens.
TEST_F(ShownPlanarDrawing, PixelsPutThroughALayerReachTheBoard) {
    LayerPair pair(layers_.get(), screen_->RastPort.BitMap, &reference_->bm, 320, 180, 559, 399);
    ASSERT_TRUE(pair.ok());
    DrawScene();
    const struct {
        ULONG mode, pen;
        WORD x, y;
    } pixels[] = {{JAM1, 0x99, 5, 5}, {JAM1, 0x3C, 200, 100}, {COMPLEMENT, 1, 60, 60}, {COMPLEMENT, 1, 100, 30},
                  {COMPLEMENT, 1, 0, 0}};
    for (const auto &p : pixels)
        for (RastPort *rp : {pair.layer[0]->rp, pair.layer[1]->rp}) {
            gfx_->SetAPen(rp, p.pen);
            gfx_->SetDrMd(rp, p.mode);
            gfx_->PutPixel(rp, p.x, p.y);
        }
    EXPECT_EQ(CardPen(320 + 60, 180 + 60), 0xC3u ^ 0xFFu);
    EXPECT_EQ(Differences(), 0);
}

// The tagged blit with a colour map is the platform's: colours written into the screen as
// their nearest pens in the colour map, and the screen's pens read out as colours.
TEST_F(ShownPlanarDrawing, ColourMappedTaggedBlitsMeetTheBoardsPicture) {
    DrawScene();
    ViewPort *vp = &screen_->ViewPort;
    ColorMap *cm = vp->ColorMap;
    ASSERT_NE(cm, nullptr);
    const struct {
        ULONG pen, colour;
    } colours[] = {{0, 0x000000}, {0x5A, 0x2050D0}, {0xC3, 0xE07010}, {0x31, 0x10C040}, {0x77, 0xF0F0F0}};
    for (const auto &c : colours)
        gfx_->SetRGB32(vp, c.pen, (c.colour >> 16 & 0xFF) * 0x01010101u, (c.colour >> 8 & 0xFF) * 0x01010101u,
                       (c.colour & 0xFF) * 0x01010101u);
    constexpr LONG kBw = 40, kBh = 24;
    std::vector<ULONG> argb(size_t(kBw * kBh));
    for (LONG y = 0; y < kBh; y++)
        for (LONG x = 0; x < kBw; x++) argb[size_t(y * kBw + x)] = 0xFF000000 | colours[3 + ((x / 8 + y / 6) & 1)].colour;
    // Into the screen at (280, 100), across the right edge of the rectangle of 0x5A.
    for (RastPort *rp : {&screen_->RastPort, &referenceRp_}) {
        const TagItem tags[] = {{BLITA_Source, ULONG(argb.data())}, {BLITA_SrcType, BLITT_ARGB32},
                                {BLITA_SrcBytesPerRow, kBw * 4}, {BLITA_Dest, ULONG(rp)},
                                {BLITA_DestType, BLITT_RASTPORT}, {BLITA_DestX, 280}, {BLITA_DestY, 100},
                                {BLITA_Width, kBw}, {BLITA_Height, kBh}, {BLITA_ColorMap, ULONG(cm)},
                                {TAG_DONE, 0}};
        EXPECT_EQ(gfx_->BlitTagList(tags), -1);
    }
    EXPECT_EQ(CardPen(285, 101), 0x31u);
    EXPECT_EQ(Differences(), 0);
    // Out of the screen around the corner of the rectangle of 0xC3.
    std::vector<ULONG> read[2];
    RastPort *from[2] = {&screen_->RastPort, &referenceRp_};
    for (int k = 0; k < 2; k++) {
        read[k].assign(size_t(kBw * kBh), 0);
        const TagItem tags[] = {{BLITA_Source, ULONG(from[k])}, {BLITA_SrcType, BLITT_RASTPORT},
                                {BLITA_SrcX, 330}, {BLITA_SrcY, 190}, {BLITA_Dest, ULONG(read[k].data())},
                                {BLITA_DestType, BLITT_ARGB32}, {BLITA_DestBytesPerRow, kBw * 4},
                                {BLITA_Width, kBw}, {BLITA_Height, kBh}, {BLITA_ColorMap, ULONG(cm)},
                                {TAG_DONE, 0}};
        EXPECT_EQ(gfx_->BlitTagList(tags), -1);
    }
    // Pen 0 at the top left, pen 0xC3 at the bottom right, read as two colours.
    EXPECT_NE(read[0][size_t(kBh - 1) * kBw + kBw - 1], read[0][0]);
    EXPECT_TRUE(read[0] == read[1]) << "the colours read from the board's picture";
}

class ShownPlanarCompaction : public ShownPlanarDrawing {
protected:
    void SetUp() override {
        toolTypes_.push_back("MODELFLAGS=0x8000"); // the accelerator: card memory is compacted
        ShownPlanarDrawing::SetUp();
    }
    void Show(Screen *s) {
        s->ViewPort.Next = nullptr;
        view_.ViewPort = &s->ViewPort;
        gfx_->ShowView(&view_);
    }
};

// A second 8-bit screen, shown and drawn on (its picture then only in its card copy), is
// slid down into a hole of card memory while the first screen is shown: it keeps its
// planes and its record, and shown again its picture is whole.
TEST_F(ShownPlanarCompaction, ASlidCopyKeepsItsPlanarBitMapAndItsPicture) {
    BoardContext *board = board_;
    Screen *second = intuition_->OpenScreenTags(nullptr, SA_DisplayID, modeId_, SA_Depth, 8, SA_Quiet, TRUE, TAG_END);
    ASSERT_NE(second, nullptr);
    BitMap *bm = second->RastPort.BitMap;
    const PLANEPTR firstPlane = bm->Planes[0];
    const ULONG hole = vc_->AllocVideoMemory(board, 65536, 0, 0);
    ASSERT_NE(hole, 0u);
    Show(second);
    const auto *rec = static_cast<const BoardBitMap *>(board->DisplayedRecord);
    ASSERT_NE(rec, nullptr);
    ASSERT_EQ(rec->bitMap, bm);
    ASSERT_GT(rec->cardAddress, hole) << "the copy lies above the hole";
    for (RastPort *rp : {&second->RastPort, &referenceRp_}) {
        Fill(rp, 0, 0, kW - 1, kH - 1, 0x11);
        Fill(rp, 40, 30, 420, 300, 0x6B);
        Fill(rp, 200, 250, 630, 470, 0xD4);
    }
    Show(screen_);
    ASSERT_NE(board->DisplayedRecord, rec);
    const ULONG before = rec->cardAddress;
    EXPECT_EQ(vc_->FreeVideoMemory(board, hole), 1u);
    const ULONG more = vc_->AllocVideoMemory(board, board->VideoMemoryLargest + 32, 0, 0);
    EXPECT_LT(rec->cardAddress, before) << "the copy slid down";
    EXPECT_EQ(bm->Planes[0], firstPlane) << "the planes stay the bitmap's";
    EXPECT_EQ(vc_->FindBitMapRecord(bm), rec) << "the record is still found by the first plane";
    if (more) vc_->FreeVideoMemory(board, more);
    Show(second);
    rec_ = static_cast<const BoardBitMap *>(board->DisplayedRecord);
    ASSERT_NE(rec_, nullptr);
    ASSERT_EQ(rec_->bitMap, bm);
    EXPECT_EQ(Differences(), 0) << "pixels of the second screen shown again";
    Show(screen_);
    intuition_->CloseScreen(second);
}

class ShownPlanarUnderPointer : public ShownPlanarDrawing {
protected:
    void SetUp() override {
        toolTypes_.push_back("SOFTSPRITE=Yes");
        ShownPlanarDrawing::SetUp();
    }
};

// The software pointer over the board's picture: a pixel read beneath it is the picture's
// pen the pointer keeps saved, not the pointer's.
TEST_F(ShownPlanarUnderPointer, APixelReadBeneathThePointerIsThePicturesPen) {
    DrawScene();
    BoardContext *board = board_;
    ASSERT_TRUE(board->PointerChunky && board->PointerRendered);
    // A solid 32 x 20 pointer in pen 0xE7 at (280, 100), half over the rectangle of 0x5A.
    constexpr LONG kPx = 280, kPy = 100, kPw = 32, kPh = 20;
    constexpr UBYTE kPointerPen = 0xE7;
    const UBYTE pens[4] = {0, kPointerPen, kPointerPen, kPointerPen};
    memcpy(board->PointerPens, pens, 4);
    board->PointerImage = nullptr;
    memset(board->PointerChunky, 1, 32 * 48);
    auto *rendered = static_cast<UBYTE *>(board->PointerRendered);
    for (LONG y = 0; y < 48; y++) memset(rendered + y * 96 + 90, y < kPh ? 0xFF : 0, 4);
    board->PointerX = kPx, board->PointerY = kPy;
    board->PointerWidth = kPw, board->PointerHeight = kPh;
    board->PointerClipX = board->PointerClipY = 0;
    const WORD rect[4] = {kPx, kPy, kPx + kPw - 1, kPy + kPh - 1};
    memcpy(board->PointerRect, rect, sizeof rect);
    auto *rec = const_cast<BoardBitMap *>(rec_);
    vc_->CopyRectOut(board, rec, board->PointerRect, kPx, kPy);
    rec->flags |= BBMF_POINTER_SHOWN;
    vc_->DrawSoftPointer(board, rec);
    ASSERT_EQ(CardPen(kPx + 3, kPy + 3), kPointerPen);
    const struct {
        LONG x, y;
    } points[] = {{kPx + 3, kPy + 3}, {kPx + 20, kPy + 10}, {kPx + kPw - 1, kPy + kPh - 1}, {kPx - 1, kPy}, {kPx + kPw, kPy + 5}};
    for (const auto &p : points) {
        SCOPED_TRACE(testing::Message() << "at (" << p.x << ", " << p.y << ")");
        EXPECT_EQ(gfx_->GetPixel(&screen_->RastPort, WORD(p.x), WORD(p.y)), LONG(reference_->Pen(p.x, p.y)));
    }
    vc_->CopyRectIn(board, rec, board->PointerRect, kPx, kPy);
    rec->flags &= ~BBMF_POINTER_SHOWN;
}

} // namespace
} // namespace vidcore_test
