#ifndef ZELT3D_TESTS_BOARD3D_FIXTURE_H
#define ZELT3D_TESTS_BOARD3D_FIXTURE_H
// Zelt3D.library over a model graphics board: vidcore sets the board up with a 640 x 480
// mode (8 and 16 bits), a 16-bit bitmap lives in its card memory, and reference driver
// "a" (kind 2, the kind the graphics driver gives board modes) sits in
// LIBS:Zelt3D/HWdrivers/. A test may add drivers and variables before Open().
#include "zelt3d_fixture.h"
#include "../../../graphics/core/tests/board_fixture.h"
#include <interfaces/graphics.h>
#include <graphics/displayinfo.h>
#include <vidcore/pixel_format.h>
#include <libraries/asl.h>
#include <algorithm>
#include <string.h>

namespace zelt3d_test {

class Board3DTest : public vidcore_test::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        InstallLibrary();
        InstallDriver(ZELT3D_REF_S_FILE, "Libs/ref3d_s.library");
        RemoveDrivers();
        InstallDriver(ZELT3D_REF_A_FILE, "Libs/Zelt3D/HWdrivers/a.library");
        board_ = InitModelBoard(modes_);
        ASSERT_NE(board_, nullptr);
        ASSERT_EQ(vc_->CreateScreenModes(board_), 1u) << "the board's modes in the display database";
        bitmap_ = NewBitMap(640, 480);
        ASSERT_NE(bitmap_, nullptr);
        TakeLog();
    }
    void TearDown() override {
        for (Z3D_Context *ctx : contexts_)
            if (ctx) z_->Z3D_DestroyContext(ctx);
        z_.Close();
        for (BitMap *bm : bitmaps_) vc_->FreeBitMapTagList(board_, bm, nullptr);
        BoardTest::TearDown();
    }
    // A 16-bit bitmap in the board's card memory (displayable, forced there).
    BitMap *NewBitMap(ULONG w, ULONG h) {
        BitMap *bm = vc_->AllocBitMapTags(board_, w, h, 0x80000002, ULONG(PIXFMT_RGB16), 0x80000004, 1, 0x80000005, 1,
                                          TAG_DONE);
        if (bm) bitmaps_.push_back(bm);
        return bm;
    }
    void Open() {
        ASSERT_TRUE(z_.Open());
        TakeLog();
    }
    // The display ID of the board's mode of this size and depth, from the database.
    static ULONG BoardMode(ULONG w, ULONG h, ULONG depth) {
        tavro::LibraryInterface<GfxIFace> gfx("graphics.library", 0);
        std::string seen;
        for (ULONG id = gfx->NextDisplayId(INVALID_ID); id != INVALID_ID; id = gfx->NextDisplayId(id)) {
            DimensionInfo dims;
            NameInfo name;
            DisplayInfoHandle h0 = gfx->FindDisplayEntry(id);
            if (!h0 || !gfx->GetDisplayInfoData(h0, &dims, sizeof(dims), DTAG_DIMS, id) ||
                !gfx->GetDisplayInfoData(h0, &name, sizeof(name), DTAG_NAME, id))
                continue;
            char line[96];
            snprintf(line, sizeof(line), " %08x %.32s %dx%dx%d;", unsigned(id), reinterpret_cast<const char *>(name.Name),
                     dims.Nominal.MaxX - dims.Nominal.MinX + 1, dims.Nominal.MaxY - dims.Nominal.MinY + 1, dims.MaxDepth);
            seen += line;
            if ((id >> 28) != 5) continue; // the board's resolutions are 0x5nnn.nnnn
            if (ULONG(dims.Nominal.MaxX - dims.Nominal.MinX + 1) == w &&
                ULONG(dims.Nominal.MaxY - dims.Nominal.MinY + 1) == h && dims.MaxDepth == depth)
                return id;
        }
        ADD_FAILURE() << "the board has no mode " << w << " x " << h << " x " << depth << "; the database holds" << seen;
        return INVALID_ID;
    }
    // A context on the bitmap in the board's 16-bit mode, driver type 4.
    Z3D_Context *Create(LONG *error = nullptr, std::vector<TagItem> more = {}) {
        std::vector<TagItem> tags = {{Z3DCTX_BitMap, ULONG(bitmap_)},
                                     {Z3DCTX_YOffset, 0},
                                     {Z3DCTX_DriverType, Z3DDT_Hardware},
                                     {Z3DCTX_ModeID, BoardMode(640, 480, 16)}};
        tags.insert(tags.end(), more.begin(), more.end());
        tags.push_back({TAG_DONE, 0});
        LONG code = 1;
        Z3D_Context *ctx = z_->Z3D_CreateContext(&code, tags.data());
        if (error) *error = code;
        contexts_.push_back(ctx);
        return ctx;
    }
    void Destroy(Z3D_Context *ctx) {
        z_->Z3D_DestroyContext(ctx);
        contexts_.erase(std::remove(contexts_.begin(), contexts_.end(), ctx), contexts_.end());
    }

    std::vector<CONST_STRPTR> modes_ = {"MODE=640x480@60"};
    BoardContext *board_ = nullptr;
    BitMap *bitmap_ = nullptr;
    std::vector<BitMap *> bitmaps_;
    std::vector<Z3D_Context *> contexts_;
    Zelt3DHolder z_;
};

} // namespace zelt3d_test

#endif
