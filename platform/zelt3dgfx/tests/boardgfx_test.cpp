// boardgfx.library opened by name: its window of video memory, the display lock and the
// mode kinds it answers.
#include <system_fixture.h>
#include <opened_library.h>
#include <interfaces/dos.h>
#include <interfaces/zelt3dgfx.h>
#include <string.h>

namespace {

class BoardGfx : public tavro::testing::SystemTest {
protected:
    static void SetUpTestSuite() {
        tavro::testing::InstallModule(BOARDGFX_LIBRARY_FILE, "Libs/Zelt3D/GFXdrivers/boardgfx.library");
        IExec->CloseLibrary(IExec->OpenLibrary("dos.library", 0)); // dos keeps what its first open makes
        IExec->CloseLibrary(IExec->OpenLibrary("graphics.library", 0));
    }
    void SetUp() override {
        SystemTest::SetUp();
        memset(&ctx_, 0, sizeof(ctx_));
    }
    Z3D_Context ctx_;
};

TEST_F(BoardGfx, VideoMemoryComesFromItsWindowAndGoesBackOnlyWithItsSize) {
    tavro::testing::OpenedLibrary<Z3D_GfxDriverInterface> gfx("Zelt3D/GFXdrivers/boardgfx.library", 0);
    ASSERT_NE(gfx.iface, nullptr);
    Z3D_GfxDriverInterface *g = gfx.iface;
    UBYTE *a = static_cast<UBYTE *>(g->AllocVideoMemory(&ctx_, 100, Z3DGFX_MEM_TEXTURE));
    UBYTE *b = static_cast<UBYTE *>(g->AllocVideoMemory(&ctx_, 4096, Z3DGFX_MEM_ZBUFFER));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b - a, 128) << "blocks in 32-byte steps, first fit";
    for (ULONG size : {0u, 3u << 20, 0xFFFFFFFFu}) EXPECT_EQ(g->AllocVideoMemory(&ctx_, size, 0), nullptr) << size;
    EXPECT_EQ(g->AllocVideoMemory(&ctx_, 16, 2), nullptr) << "kind 2";
    EXPECT_EQ(g->AllocVideoMemory(nullptr, 16, 0), nullptr);
    // A free with the wrong size, or of no block, is refused and frees nothing.
    EXPECT_EQ(g->FreeVideoMemory(&ctx_, a, 99, 0), -2);
    EXPECT_EQ(g->FreeVideoMemory(&ctx_, a + 32, 100, 0), -2);
    EXPECT_EQ(g->FreeVideoMemory(&ctx_, nullptr, 100, 0), -2);
    UBYTE *c = static_cast<UBYTE *>(g->AllocVideoMemory(&ctx_, 32, 0));
    EXPECT_EQ(c, b + 4096);
    EXPECT_EQ(g->FreeVideoMemory(&ctx_, a, 100, 0), 0);
    EXPECT_EQ(g->AllocVideoMemory(&ctx_, 64, 0), a) << "the freed block is found again";
    EXPECT_EQ(g->FreeVideoMemory(&ctx_, a, 64, 0), 0);
    EXPECT_EQ(g->FreeVideoMemory(&ctx_, b, 4096, 1), 0);
    EXPECT_EQ(g->FreeVideoMemory(&ctx_, c, 32, 0), 0);
    // The whole window can be had once it is empty.
    void *all = g->AllocVideoMemory(&ctx_, 2u << 20, 0);
    EXPECT_EQ(all, a);
    EXPECT_EQ(g->FreeVideoMemory(&ctx_, all, 2u << 20, 0), 0);
}

TEST_F(BoardGfx, TheDisplayLockTakesKindsEightToEleven) {
    tavro::testing::OpenedLibrary<Z3D_GfxDriverInterface> gfx("Zelt3D/GFXdrivers/boardgfx.library", 0);
    ASSERT_NE(gfx.iface, nullptr);
    for (ULONG kind : {7u, 12u}) EXPECT_EQ(gfx.iface->LockDisplay(&ctx_, kind), -2) << kind;
    EXPECT_EQ(ctx_.hwLocked, 0);
    EXPECT_EQ(gfx.iface->LockDisplay(&ctx_, 11), 0);
    EXPECT_EQ(ctx_.hwLocked, 1);
    gfx.iface->UnlockDisplay(&ctx_);
    EXPECT_EQ(ctx_.hwLocked, 0);
    gfx.iface->UnlockDisplay(&ctx_); // one too many does nothing
    EXPECT_EQ(gfx.iface->LockDisplay(&ctx_, 8), 0);
    gfx.iface->UnlockDisplay(&ctx_);
    // A bitmap of no format a context draws to is refused.
    EXPECT_EQ(gfx.iface->BindBitMap(&ctx_, nullptr, 0, nullptr), -2);
}

TEST_F(BoardGfx, ModeKindsComeFromTheVariableFirst) {
    tavro::testing::OpenedLibrary<DOSIFace> dos("dos.library", 50);
    const char kinds[] = "0x50001102=7, 0x00020000=3 0x00029004=9";
    ASSERT_NE(dos.iface->SetVar("Zelt3D/ModeKinds", kinds, sizeof(kinds) - 1, GVF_GLOBAL_ONLY), 0);
    tavro::testing::OpenedLibrary<Z3D_GfxDriverInterface> gfx("Zelt3D/GFXdrivers/boardgfx.library", 0);
    ASSERT_NE(gfx.iface, nullptr);
    struct Case {
        ULONG mode, kind;
    } cases[] = {{0x50001102, 7}, {0x00029000, 3}, {0x00029004, 9}, {0x50001000, 1}, {0x12345678, 1}};
    for (const Case &c : cases) EXPECT_EQ(gfx.iface->ModeKind(c.mode), c.kind) << std::hex << c.mode;
    dos.iface->DeleteVar("Zelt3D/ModeKinds", GVF_GLOBAL_ONLY);
    // Without the variable a mode that is not a board's is drawn in software only.
    EXPECT_EQ(gfx.iface->ModeKind(0x00029000), 1u);
    ULONG w = 0, h = 0;
    EXPECT_EQ(gfx.iface->ModeDrawable(0x00029000, Z3DDF_CLUT8, &w, &h), 1u) << "PAL high resolution in 8 bits";
    EXPECT_EQ(w, 640u);
    EXPECT_EQ(h, 256u);
    EXPECT_EQ(gfx.iface->ModeDrawable(0x00029000, Z3DDF_RGB16, &w, &h), 0u);
    EXPECT_EQ(gfx.iface->ModeDrawable(0x7FFF0000, ~0u, &w, &h), 0u);
}

} // namespace
