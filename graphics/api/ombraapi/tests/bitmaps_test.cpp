// OmbraAPI.library opened by name on a booted Radeon machine: its frame, bitmaps in each
// pixel format with what they report, and direct access to their pixels.
#include "ombraapi_fixture.h"
#include <utility/hooks.h>
#include <exec/emulation.h>
#include <cstring>

using namespace ombraapi_test;

namespace {

// Opening twice and closing twice leaves no opener and the core still held; the next
// open does not open the core again.
TEST_F(OmbraApiTest, OpensAndClosesWithTheCoreKept) {
    Library *lib = api_.library();
    EXPECT_STREQ(lib->lib_Node.ln_Name, "OmbraAPI.library");
    EXPECT_EQ(lib->lib_Version, 53);
    EXPECT_EQ(lib->lib_Revision, 4);
    EXPECT_STREQ(reinterpret_cast<const char *>(lib->lib_IdString), "OmbraAPI.library 53.4 (14.4.2012)\r\n");
    const UWORD coreOpens = vidcore_->frame.lib.lib_OpenCnt;
    {
        tavro::LibraryInterface<OmbraAPIIFace> second("OmbraAPI.library", 0);
        ASSERT_TRUE(second);
        EXPECT_EQ(second.library(), lib);
        EXPECT_EQ(lib->lib_OpenCnt, 2);
    }
    api_.close();
    EXPECT_EQ(lib->lib_OpenCnt, 0);
    EXPECT_EQ(vidcore_->frame.lib.lib_OpenCnt, coreOpens) << "the core stays open for the library's life";
    ASSERT_TRUE(api_.open("OmbraAPI.library", 0));
    EXPECT_EQ(vidcore_->frame.lib.lib_OpenCnt, coreOpens) << "and is not opened again";
}

// Width, height, depth, memory, row bytes, pixel size, bits and format of a bitmap of
// each format, against the table of formats: bits per pixel and depth.
TEST_F(OmbraApiTest, BitMapAttributesOfEachFormat) {
    struct Row {
        ULONG format, bits, depth;
    };
    const Row rows[] = {{OMBPF_CLUT8, 8, 8},    {OMBPF_RGB24, 24, 24},   {OMBPF_BGR24, 24, 24},  {OMBPF_RGB16PC, 16, 16},
                        {OMBPF_RGB15PC, 16, 15}, {OMBPF_ARGB32, 32, 24}, {OMBPF_ABGR32, 32, 24}, {OMBPF_RGBA32, 32, 24},
                        {OMBPF_BGRA32, 32, 24}, {OMBPF_RGB16, 16, 16},   {OMBPF_RGB15, 16, 15},  {OMBPF_BGR16PC, 16, 16},
                        {OMBPF_BGR15PC, 16, 15}, {OMBPF_ALPHA8, 8, 8}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.format);
        BitMap *bm = Alloc(640, 21, r.format);
        ASSERT_NE(bm, nullptr);
        const ULONG bpr = Api()->ApiGetBitMapAttr(bm, OMBBMA_BYTESPERROW);
        EXPECT_EQ(bpr, bm->BytesPerRow);
        EXPECT_GE(bpr, 640 * r.bits / 8);
        EXPECT_EQ(Api()->ApiGetBitMapAttr(bm, OMBBMA_WIDTH), bpr * 8 / r.bits);
        EXPECT_EQ(Api()->ApiGetBitMapAttr(bm, OMBBMA_HEIGHT), 21u);
        EXPECT_EQ(Api()->ApiGetBitMapAttr(bm, OMBBMA_DEPTH), r.depth);
        EXPECT_EQ(Api()->ApiGetBitMapAttr(bm, OMBBMA_MEMORY), ULONG(bm->Planes[0]));
        EXPECT_EQ(Api()->ApiGetBitMapAttr(bm, OMBBMA_BYTESPERPIXEL), r.bits / 8);
        EXPECT_EQ(Api()->ApiGetBitMapAttr(bm, OMBBMA_BITSPERPIXEL), r.bits);
        EXPECT_EQ(Api()->ApiGetBitMapAttr(bm, OMBBMA_PIXELFORMAT), r.format);
        EXPECT_EQ(Api()->ApiGetBitMapAttr(bm, OMBBMA_ISOMBRA), 1u);
        EXPECT_EQ(Api()->ApiGetBitMapAttr(bm, 13), 0u) << "an attribute it does not answer";
        ApiRenderInfo info = {};
        EXPECT_EQ(Api()->ApiLockBitMap(bm, &info, sizeof info), 1u);
        EXPECT_EQ(info.PixelFormat, r.format);
        EXPECT_EQ(ULONG(info.BytesPerRow) * 8 / r.bits >= 640, true);
        Api()->ApiUnlockBitMap(bm, 0);
    }
    // A 15-bit bitmap with 1280 bytes per row is 640 pixels wide.
    BitMap *wide = Alloc(640, 4, OMBPF_RGB15);
    ASSERT_NE(wide, nullptr);
    ASSERT_EQ(wide->BytesPerRow, 1280);
    EXPECT_EQ(Api()->ApiGetBitMapAttr(wide, OMBBMA_WIDTH), 640u);
}

// A displayable bitmap on the board reports the board; the friend decides the format
// unless the format is 21.
TEST_F(OmbraApiTest, BoardBitMapsAndFriends) {
    BitMap *bm = Alloc(320, 200, OMBPF_RGB16);
    ASSERT_NE(bm, nullptr);
    ApiRenderInfo info = {};
    ASSERT_EQ(Api()->ApiLockBitMapOnBoard(bm, 0, &info, sizeof info), 1u) << "brought into card memory";
    Api()->ApiUnlockBitMapOnBoard(bm, 0);
    EXPECT_EQ(Api()->ApiGetBitMapAttr(bm, OMBBMA_ISONBOARD), 1u);
    EXPECT_EQ(Api()->ApiGetBitMapAttr(bm, OMBBMA_BOARDMEMBASE), board_->MemoryBase);
    EXPECT_EQ(Api()->ApiGetBitMapAttr(bm, OMBBMA_BOARDREGBASE), board_->RegisterBase);
    EXPECT_EQ(Api()->ApiGetBitMapAttr(bm, OMBBMA_BOARDAUXBASE), board_->AuxRegisterBase);

    BitMap *follows = Alloc(32, 32, OMBPF_ARGB32, OMBBMF_CLEAR, bm);
    ASSERT_NE(follows, nullptr);
    EXPECT_EQ(Api()->ApiGetBitMapAttr(follows, OMBBMA_PIXELFORMAT), ULONG(OMBPF_RGB16)) << "the friend's format";
    BitMap *alpha = Alloc(32, 32, OMBPF_ALPHA8, OMBBMF_CLEAR, bm);
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(Api()->ApiGetBitMapAttr(alpha, OMBBMA_PIXELFORMAT), ULONG(OMBPF_ALPHA8)) << "21 passes with a friend";
    EXPECT_EQ(Api()->ApiGetBitMapAttr(alpha, OMBBMA_DEPTH), 8u);

    BitMap *plain = Alloc(32, 32, OMBPF_RGB16, OMBBMF_CLEAR);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(Api()->ApiGetBitMapAttr(plain, OMBBMA_ISONBOARD), 0u) << "not displayable: main memory";
    EXPECT_EQ(Api()->ApiGetBitMapAttr(plain, OMBBMA_BOARDMEMBASE), 0u);
}

// Sizes of 0 or past what a bitmap holds, unknown formats and bitmaps that are not the
// graphics system's are refused.
TEST_F(OmbraApiTest, BadBitMapsAndArgumentsAreRefused) {
    const struct {
        ULONG w, h, format;
    } refused[] = {{0, 10, OMBPF_RGB16}, {10, 0, OMBPF_RGB16}, {0x8000, 10, OMBPF_RGB16}, {10, 0xFFFFFFFF, OMBPF_RGB16},
                   {10, 10, 22},         {10, 10, 0xFFFFFFFF}};
    for (const auto &r : refused) EXPECT_EQ(Api()->ApiAllocBitMap(r.w, r.h, 8, 0, nullptr, r.format), nullptr) << r.w << "x" << r.h << " format " << r.format;

    EXPECT_EQ(Api()->ApiGetBitMapAttr(nullptr, OMBBMA_WIDTH), 0u);
    BitMap *planar = IGraphics->AllocBitMap(64, 8, 2, BMF_CLEAR, nullptr);
    ASSERT_NE(planar, nullptr);
    if (!IsVidcoreBitMap(planar)) {
        EXPECT_EQ(Api()->ApiGetBitMapAttr(planar, OMBBMA_ISOMBRA), 0u);
        ApiRenderInfo info;
        memset(&info, 0x55, sizeof info);
        EXPECT_EQ(Api()->ApiLockBitMap(planar, &info, sizeof info), 0u);
        EXPECT_EQ(info.Memory, nullptr);
        EXPECT_EQ(info.BytesPerRow, 0);
        EXPECT_EQ(info.PixelFormat, 0u);
        Api()->ApiUnlockBitMap(planar, 0); // does nothing
    }
    IGraphics->FreeBitMap(planar);

    BitMap *bm = Alloc(16, 16, OMBPF_RGB16);
    ASSERT_NE(bm, nullptr);
    const WORD freeCount = vidcore_->renderLock.queueCount;
    UBYTE record[16];
    memset(record, 0x55, sizeof record);
    EXPECT_EQ(Api()->ApiLockBitMap(bm, reinterpret_cast<ApiRenderInfo *>(record), 0), 0u);
    EXPECT_EQ(record[0], 0x55) << "size 0 touches nothing";
    EXPECT_EQ(Api()->ApiLockBitMap(bm, reinterpret_cast<ApiRenderInfo *>(record), 8), 0u);
    for (int i = 0; i < 8; i++) EXPECT_EQ(record[i], 0) << "a short record is cleared";
    EXPECT_EQ(record[8], 0x55);
    EXPECT_EQ(Api()->ApiLockBitMap(bm, nullptr, 12), 0u);
    EXPECT_EQ(vidcore_->renderLock.queueCount, freeCount) << "nothing was taken";
    Api()->ApiUnlockBitMap(bm, 0);
    EXPECT_EQ(vidcore_->renderLock.queueCount, freeCount) << "an unlock without a lock gives nothing back";
    EXPECT_EQ(ExtensionOf(bm)->lockCount, 0);
}

struct HookSeen {
    int calls = 0;
    APTR object = nullptr;
    WORD rect[4] = {};
};
ULONG RecordRect(Hook *h, APTR object, APTR message) {
    auto *seen = static_cast<HookSeen *>(h->h_SubEntry);
    seen->calls++;
    seen->object = object;
    memcpy(seen->rect, static_cast<UBYTE *>(message) + 4, sizeof seen->rect);
    return 0;
}

// Pixels written through a lock land in the card memory the board shows; nested locks
// take the render lock once, and the last unlock gives it back and tells the bitmap's
// rectangle hook once, with the whole bitmap.
TEST_F(OmbraApiTest, DirectAccessThroughNestedLocks) {
    BitMap *bm = Alloc(100, 50, OMBPF_ARGB32);
    ASSERT_NE(bm, nullptr);
    ApiRenderInfo board = {};
    ASSERT_EQ(Api()->ApiLockBitMapOnBoard(bm, 0, &board, sizeof board), 1u);
    Api()->ApiUnlockBitMapOnBoard(bm, 0);

    HookSeen seen;
    Hook hook = {};
    hook.h_Entry = RecordRect;
    hook.h_SubEntry = &seen;
    hook.h_Data = &seen;
    BitMapExtension *ext = ExtensionOf(bm);
    ext->rectHook = &hook;
    ext->flags |= BMEF_RECTHOOK;

    const WORD freeCount = vidcore_->renderLock.queueCount;
    ApiRenderInfo outer = {}, inner = {};
    ASSERT_EQ(Api()->ApiLockBitMap(bm, &outer, sizeof outer), 1u);
    EXPECT_NE(vidcore_->renderLock.queueCount, freeCount) << "the render lock is held";
    const WORD held = vidcore_->renderLock.queueCount;
    ASSERT_EQ(Api()->ApiLockBitMap(bm, &inner, sizeof inner), 1u);
    EXPECT_EQ(vidcore_->renderLock.queueCount, held) << "a nested lock takes nothing more";
    EXPECT_EQ(outer.Memory, inner.Memory);
    EXPECT_EQ(outer.PixelFormat, ULONG(OMBPF_ARGB32));
    auto *row = static_cast<UBYTE *>(outer.Memory) + 7 * outer.BytesPerRow;
    const UBYTE pixel[4] = {0x00, 0x12, 0x34, 0x56};
    memcpy(row + 4 * 9, pixel, 4);
    Api()->ApiUnlockBitMap(bm, 0);
    EXPECT_EQ(seen.calls, 0) << "only the last unlock reports";
    EXPECT_EQ(vidcore_->renderLock.queueCount, held);
    Api()->ApiUnlockBitMap(bm, 0);
    EXPECT_EQ(vidcore_->renderLock.queueCount, freeCount) << "released by the last unlock";
    ASSERT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.object, bm);
    const WORD whole[4] = {0, 0, WORD(IGraphics->GetBitMapAttr(bm, BMA_WIDTH) - 1), 49};
    EXPECT_EQ(memcmp(seen.rect, whole, sizeof whole), 0);
    ext->flags &= ~BMEF_RECTHOOK;
    ext->rectHook = nullptr;

    // Read back through the rastport read of the library, natively and through its 68k
    // entry, which takes the coordinates from the low halves of d0 and d1.
    RastPort rp = RastPortOn(bm);
    EXPECT_EQ(Api()->ApiReadPixel(&rp, 9, 7), 0x00123456u);
    Regs68k regs{};
    regs.d[0] = 0xABCD0009;
    regs.d[1] = 0x00010007;
    regs.a[1] = ULONG(&rp);
    EXPECT_EQ(IExec->Call68kFunction(api_.library(), -120, &regs), 0x00123456u);
    regs.d[0] = 0x0000FFFF; // -1: outside
    EXPECT_EQ(IExec->Call68kFunction(api_.library(), -120, &regs), 0u);
}

// The 68k entries take each operation's registers: the allocation's format from d7 and
// its friend from a0, the board query's number from d0 and its tags from a0.
TEST_F(OmbraApiTest, SixtyEightKEntriesTakeTheirRegisters) {
    Regs68k regs{};
    regs.d[0] = 24;
    regs.d[1] = 8;
    regs.d[2] = 8;
    regs.d[3] = OMBBMF_CLEAR;
    regs.d[7] = OMBPF_RGB16;
    auto *bm = reinterpret_cast<BitMap *>(IExec->Call68kFunction(api_.library(), -30, &regs));
    ASSERT_NE(bm, nullptr);
    bitmaps_.push_back(bm);
    EXPECT_EQ(Api()->ApiGetBitMapAttr(bm, OMBBMA_PIXELFORMAT), ULONG(OMBPF_RGB16));
    regs = Regs68k{};
    regs.a[0] = ULONG(bm);
    regs.d[0] = OMBBMA_HEIGHT;
    EXPECT_EQ(IExec->Call68kFunction(api_.library(), -42, &regs), 8u);
    CONST_STRPTR name = nullptr;
    TagItem tags[] = {{OMBBQ_BoardName, ULONG(&name)}, {TAG_DONE, 0}};
    regs = Regs68k{};
    regs.d[0] = 0;
    regs.a[0] = ULONG(tags);
    EXPECT_EQ(IExec->Call68kFunction(api_.library(), -186, &regs), 1u);
    EXPECT_STREQ(name, "Radeon 7200");
}

} // namespace
