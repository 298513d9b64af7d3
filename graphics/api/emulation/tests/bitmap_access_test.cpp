// The older library's bitmap access, attribute and area calls, each against the public
// library's call for the same thing: the same memory, the same answers, the same pixels.
#include "hexagraph_fixture.h"
#include <interfaces/hexagraph.h>
#include <exec/emulation.h>
#include <gtest/gtest.h>
#include <graphics/view.h>
#include <utility/hooks.h>
#include <cstring>
#include <string>

namespace ombraapi_test {
namespace {

// A one-plane bitmap of the platform's own, 128 x 4.
BitMap PlainBitMap(UBYTE *plane) {
    BitMap bm = {};
    // Sixteen bytes of eight one-bit pixels give the 128 columns, so callers pass a plane of 16 *
    // 4 bytes. The plane is only pointed to and must outlive the returned bitmap.
    bm.BytesPerRow = 16;
    bm.Rows = 4;
    bm.Depth = 1;
    bm.Planes[0] = plane;
    return bm;
}

// Old codes and bits per pixel by public format, written from the old numbering.
struct FormatCase {
    ULONG format;
    // Minus one marks a format without an old code. The tests compare it as ULONG(code), so it
    // stands for an answer of 0xFFFFFFFF.
    LONG code;
    ULONG bits;
};
// The old codes have gaps (2 and 6 do not occur here), so a code cannot be worked out from a row's
// position.
constexpr FormatCase kFormats[] = {
    {OMBPF_CLUT8, 0, 8},    {OMBPF_RGB15, 1, 16},  {OMBPF_RGB15PC, 3, 16}, {OMBPF_BGR15PC, 4, 16},
    {OMBPF_RGB16, 5, 16},   {OMBPF_RGB16PC, 7, 16}, {OMBPF_BGR16PC, 8, 16}, {OMBPF_RGB24, 9, 24},
    {OMBPF_BGR24, 10, 24},  {OMBPF_ARGB32, 11, 32}, {OMBPF_BGRA32, 12, 32}, {OMBPF_RGBA32, 13, 32},
    {OMBPF_ABGR32, -1, 32},
};

TEST_F(HexaGraphTest, OpensAsTheNewerVersion) {
    // The node is looked up by name rather than opened, so both version fields are read without
    // asking for a minimum version first.
    auto *lib = reinterpret_cast<Library *>(IExec->FindName(&SysBase->LibList, "hexagraph.library"));
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(lib->lib_Version, 43);
    EXPECT_EQ(lib->lib_Revision, 0);
    EXPECT_EQ(emulation_->lib_Version, 53);
    // OpenLibrary refuses a library whose version is below the one asked for, so this succeeds
    // only while the node says at least 43.
    EXPECT_NE(IExec->OpenLibrary("hexagraph.library", 43), nullptr) << "a program asking for 43 gets it";
}

TEST_F(HexaGraphTest, BitMapAttributesMatchThePublicOnes) {
    for (const FormatCase &c : kFormats) {
        SCOPED_TRACE(c.format);
        // The height is checked against the literal 11, but the width and row length are checked
        // against the public answers, so the test assumes nothing about how a width of 37 is
        // rounded.
        BitMap *bm = Alloc(37, 11, c.format);
        ASSERT_NE(bm, nullptr);
        // For ABGR32 the expected value is ULONG(-1), so a format that the older library cannot
        // name must answer with all bits set.
        EXPECT_EQ(Hgx()->GetBitMapAttrHgx(bm, HGXBMATTR_PIXFMT), ULONG(c.code));
        EXPECT_EQ(Hgx()->GetBitMapAttrHgx(bm, HGXBMATTR_BITSPERPIXEL), c.bits);
        EXPECT_EQ(Hgx()->GetBitMapAttrHgx(bm, HGXBMATTR_BYTESPERPIXEL), Api()->ApiGetBitMapAttr(bm, OMBBMA_BYTESPERPIXEL));
        EXPECT_EQ(Hgx()->GetBitMapAttrHgx(bm, HGXBMATTR_BYTESPERROW), Api()->ApiGetBitMapAttr(bm, OMBBMA_BYTESPERROW));
        EXPECT_EQ(Hgx()->GetBitMapAttrHgx(bm, HGXBMATTR_WIDTH), Api()->ApiGetBitMapAttr(bm, OMBBMA_WIDTH));
        EXPECT_EQ(Hgx()->GetBitMapAttrHgx(bm, HGXBMATTR_HEIGHT), 11u);
        EXPECT_EQ(Hgx()->GetBitMapAttrHgx(bm, HGXBMATTR_MEMORY), Api()->ApiGetBitMapAttr(bm, OMBBMA_MEMORY));
        // All bits set means yes here, and the unknown attribute on the next line gets the same
        // value. A caller therefore cannot tell a yes from an attribute the library does not know.
        EXPECT_EQ(Hgx()->GetBitMapAttrHgx(bm, HGXBMATTR_ISHEXAGRAPH), ~0u);
        EXPECT_EQ(Hgx()->GetBitMapAttrHgx(bm, 0x80000077), ~0u);
    }
    // A bitmap of the platform's own: nothing to tell, and no memory.
    UBYTE plane[16 * 4] = {};
    BitMap plain = PlainBitMap(plane);
    // The failure value depends on the attribute: the memory address answers all bits set, while
    // row length and width answer 0, even though this bitmap's own BytesPerRow holds 16.
    EXPECT_EQ(Hgx()->GetBitMapAttrHgx(&plain, HGXBMATTR_MEMORY), ~0u);
    EXPECT_EQ(Hgx()->GetBitMapAttrHgx(&plain, HGXBMATTR_BYTESPERROW), 0u);
    EXPECT_EQ(Hgx()->GetBitMapAttrHgx(&plain, HGXBMATTR_WIDTH), 0u);
    EXPECT_EQ(Hgx()->GetBitMapAttrHgx(&plain, 0x80000077), ~0u);

    // The 68k entry takes the bitmap from a0 and the attribute from d0.
    BitMap *bm = Alloc(20, 9, OMBPF_RGB16);
    Regs68k regs{};
    regs.a[0] = ULONG(bm);
    regs.d[0] = HGXBMATTR_HEIGHT;
    // Width and height differ (20 and 9), so an answer of 9 shows that the attribute in d0 was
    // honoured.
    EXPECT_EQ(Call68k(-186, regs), 9u);
}

TEST_F(HexaGraphTest, ModeAttributesMatchThePublicOnes) {
    // Counts the modes really compared. Both loops can skip entries, and without the check after
    // them a board offering no modes would pass unnoticed.
    int checked = 0;
    for (const auto &[w, h] : Resolutions()) {
        const ULONG base = IdOf(w, h);
        if (!base) continue;
        // The format index of an ID sits in bits 8-9 and 0-1: 0 CLUT8, 6 RGB16, 12 ARGB32.
        struct IdCase {
            ULONG bits;
            LONG code;
            ULONG depth, bytes;
        };
        // The index is bits 8-9 times four plus bits 0-1: 0x102 gives 1 * 4 + 2 = 6 and 0x300
        // gives 3 * 4 + 0 = 12. ARGB32 reports depth 24 with 4 bytes per pixel, so depth cannot be
        // used to size a pixel.
        const IdCase ids[] = {{0x000, 0, 8, 1}, {0x102, 5, 16, 2}, {0x300, 11, 24, 4}};
        for (const IdCase &c : ids) {
            // The OR picks the wanted format only if the base ID has its format bits clear.
            const ULONG id = base | c.bits;
            if (!Api()->ApiGetModeAttr(id, OMBMA_WIDTH)) continue; // no such mode on this board
            SCOPED_TRACE(id);
            // The argument orders are opposite: the older call takes the attribute first and the
            // ID second, the public one the ID first.
            EXPECT_EQ(Hgx()->GetModeAttrHgx(HGXIDATTR_WIDTH, id), Api()->ApiGetModeAttr(id, OMBMA_WIDTH));
            EXPECT_EQ(Hgx()->GetModeAttrHgx(HGXIDATTR_HEIGHT, id), Api()->ApiGetModeAttr(id, OMBMA_HEIGHT));
            EXPECT_EQ(Hgx()->GetModeAttrHgx(HGXIDATTR_WIDTH, id), ULONG(w));
            EXPECT_EQ(Hgx()->GetModeAttrHgx(HGXIDATTR_PIXFMT, id), ULONG(c.code));
            EXPECT_EQ(Hgx()->GetModeAttrHgx(HGXIDATTR_DEPTH, id), c.depth);
            EXPECT_EQ(Hgx()->GetModeAttrHgx(HGXIDATTR_BPPIX, id), c.bytes);
            EXPECT_EQ(Hgx()->GetModeAttrHgx(0x80000009, id), ~0u);
            Regs68k regs{};
            regs.d[0] = HGXIDATTR_HEIGHT;
            regs.d[1] = id;
            EXPECT_EQ(Call68k(-192, regs), ULONG(h));
            checked++;
        }
    }
    EXPECT_GT(checked, 0) << "the board has modes";
    EXPECT_EQ(Hgx()->GetModeAttrHgx(HGXIDATTR_WIDTH, 0x00001000), ~0u) << "a chipset ID";
    // Steps down from a high ID until the public library reports width 0, so the ID is unknown
    // whatever boards are present. The older call reports the same failure as all bits set, not as
    // 0.
    ULONG unknown = 0x7FF00000;
    while (Api()->ApiGetModeAttr(unknown, OMBMA_WIDTH)) unknown -= 0x00100000;
    EXPECT_EQ(Hgx()->GetModeAttrHgx(HGXIDATTR_WIDTH, unknown), ~0u) << "no such board mode";
}

TEST_F(HexaGraphTest, TagLockGivesThePublicLocksMemory) {
    BitMap *bm = Alloc(640, 20, OMBPF_ARGB32);
    ASSERT_NE(bm, nullptr);
    ApiRenderInfo info = {};
    // A public lock supplies the reference address and row length. It is released before the
    // render lock's count is sampled below, so that sample describes the lock when free.
    ASSERT_EQ(Api()->ApiLockBitMap(bm, &info, sizeof info), 1u);
    Api()->ApiUnlockBitMap(bm, 0);

    BitMapExtension *ext = ExtensionOf(bm);
    // Later checks compare against this sample, so they do not depend on which number the lock
    // uses for its free state.
    const WORD freeCount = vidcore_->renderLock.queueCount;
    ULONG width = 0, height = 0, depth = 0, code = 0, bpp = 0, bpr = 0, address = 0;
    // A tag's data is the address of the ULONG that receives the answer. The unknown tag sits
    // before TAG_DONE with null data and must be passed over without a write.
    const TagItem tags[] = {{HGXLBM_Width, ULONG(&width)},     {HGXLBM_Height, ULONG(&height)},
                            {HGXLBM_Depth, ULONG(&depth)},     {HGXLBM_PixFmt, ULONG(&code)},
                            {HGXLBM_BytesPerPix, ULONG(&bpp)}, {HGXLBM_BytesPerRow, ULONG(&bpr)},
                            {HGXLBM_Address, ULONG(&address)}, {0x84009999, 0},
                            {TAG_DONE, 0}};
    APTR handle = Hgx()->LockBitMapTagListHgx(bm, tags);
    // The handle is the bitmap pointer itself, which is why other tests here can unlock with the
    // bitmap.
    ASSERT_EQ(handle, bm);
    EXPECT_EQ(address, ULONG(info.Memory));
    // The public field is a signed word. Going through UWORD first keeps a row length above 0x7FFF
    // from being sign-extended into a huge ULONG.
    EXPECT_EQ(bpr, ULONG(UWORD(info.BytesPerRow)));
    // The width tag gives the pixels that fit in one row of memory, padding included, not the 640
    // asked for at allocation. Hence the check below is for at least 640.
    EXPECT_EQ(width, bpr / 4);
    EXPECT_GE(width, 640u);
    EXPECT_EQ(height, 20u);
    // The depth tag answers 8 even for this 32-bit format, so the pixel size has to come from the
    // bytes-per-pixel tag.
    EXPECT_EQ(depth, 8u);
    EXPECT_EQ(code, ULONG(HGXPIXFMT_ARGB32));
    EXPECT_EQ(bpp, 4u);
    const WORD held = vidcore_->renderLock.queueCount;
    EXPECT_NE(held, freeCount) << "the render lock is held";

    // A pixel written through the lock is the public library's pixel.
    auto *row = reinterpret_cast<UBYTE *>(address) + 5 * bpr;
    // The bytes are alpha, red, green and blue in memory order, so the public read at column 17,
    // row 5 must return 0x00A1B2C3.
    const UBYTE pixel[4] = {0x00, 0xA1, 0xB2, 0xC3};
    memcpy(row + 4 * 17, pixel, 4);

    // Nested through the varargs form: the render lock is not taken again.
    ULONG again = 0;
    EXPECT_EQ(Hgx()->LockBitMapTagsHgx(bm, HGXLBM_Address, ULONG(&again), TAG_DONE), bm);
    EXPECT_EQ(again, address);
    // Nesting shows in the bitmap's own count, which goes to 2, while the render lock's count
    // stays where the first lock put it.
    EXPECT_EQ(ext->lockCount, 2);
    EXPECT_EQ(vidcore_->renderLock.queueCount, held);

    // An unlock told not to unlock changes nothing.
    Hgx()->UnlockBitMapTagsHgx(handle, HGXUBM_Unlock, FALSE, TAG_DONE);
    EXPECT_EQ(ext->lockCount, 2);
    EXPECT_EQ(vidcore_->renderLock.queueCount, held);
    Hgx()->UnlockBitMapTagsHgx(handle, HGXUBM_Unlock, TRUE, TAG_DONE);
    EXPECT_EQ(ext->lockCount, 1);
    EXPECT_EQ(vidcore_->renderLock.queueCount, held);
    // The plain unlock ends a lock taken through tags, so the forms share one count and may be
    // mixed. Only the step from 1 to 0 releases the render lock.
    Hgx()->UnlockBitMapHgx(handle);
    EXPECT_EQ(ext->lockCount, 0);
    EXPECT_EQ(vidcore_->renderLock.queueCount, freeCount) << "released by the last unlock";
    EXPECT_EQ(board_->BoardSemaphore.ss_NestCount, 0) << "the board's semaphore is given back";

    RastPort rp = RastPortOn(bm);
    EXPECT_EQ(Api()->ApiReadPixel(&rp, 17, 5), 0x00A1B2C3u);
}

TEST_F(HexaGraphTest, AccessRecordLockAndBadLocks) {
    BitMap *bm = Alloc(100, 30, OMBPF_RGB16);
    ASSERT_NE(bm, nullptr);
    ApiRenderInfo info = {};
    ASSERT_EQ(Api()->ApiLockBitMap(bm, &info, sizeof info), 1u);
    Api()->ApiUnlockBitMap(bm, 0);

    HgxBitMapAccess access;
    // The filler makes untouched bytes recognisable afterwards. It has to come before BitMap is
    // set, which it would otherwise overwrite.
    memset(&access, 0xEE, sizeof access);
    access.BitMap = bm;
    Hgx()->LockBitMapAccessHgx(&access);
    ASSERT_EQ(access.BitMap, bm);
    EXPECT_EQ(access.Memory, info.Memory);
    EXPECT_EQ(access.Rows, 30);
    // The record counts pixels, not bytes: the row length is divided by the 2 bytes of an RGB16
    // pixel.
    EXPECT_EQ(access.PixelsPerRow, UWORD(bm->BytesPerRow / 2));
    EXPECT_EQ(access.Reserved8, 0xEEEE) << "bytes the record does not name stay as they were";
    // RGB16 keeps red in the top five bits, high byte first, so full red is 0xF800. It goes to row
    // 3, column 8, and reads back widened to 0xFF0000.
    const UBYTE red[2] = {0xF8, 0x00};
    memcpy(static_cast<UBYTE *>(access.Memory) + 3 * UWORD(info.BytesPerRow) + 2 * 8, red, 2);
    Hgx()->UnlockBitMapAccessHgx(&access);
    EXPECT_EQ(ExtensionOf(bm)->lockCount, 0);
    RastPort rp = RastPortOn(bm);
    EXPECT_EQ(Api()->ApiReadPixel(&rp, 8, 3) & 0xFFFFFF, 0xFF0000u);

    // The 68k entries take the record from a0.
    Regs68k regs{};
    // The record is passed again as the unlock left it, so this also relies on the unlock keeping
    // the BitMap field.
    regs.a[0] = ULONG(&access);
    Call68k(-138, regs);
    EXPECT_EQ(ExtensionOf(bm)->lockCount, 1);
    Call68k(-144, regs);
    EXPECT_EQ(ExtensionOf(bm)->lockCount, 0);

    // A bitmap of the platform's own cannot be locked; the record says so.
    UBYTE plane[16 * 4] = {};
    BitMap plain = PlainBitMap(plane);
    access.BitMap = &plain;
    Hgx()->LockBitMapAccessHgx(&access);
    // The cleared field is how a caller learns of the failure, so it must be tested before Memory
    // is used.
    EXPECT_EQ(access.BitMap, nullptr);
    EXPECT_EQ(Hgx()->LockBitMapTagListHgx(&plain, nullptr), nullptr);
    EXPECT_EQ(Hgx()->LockBitMapTagListHgx(nullptr, nullptr), nullptr);
    Hgx()->LockBitMapAccessHgx(nullptr);

    // Unlocks of what is not locked give back nothing they do not hold.
    const WORD freeCount = vidcore_->renderLock.queueCount;
    Hgx()->UnlockBitMapHgx(bm);
    // The failed lock above cleared this field, so it is set again to aim the stray unlock at a
    // real bitmap.
    access.BitMap = bm;
    Hgx()->UnlockBitMapAccessHgx(&access);
    Hgx()->UnlockBitMapTagListHgx(bm, nullptr);
    Hgx()->UnlockBitMapHgx(&plain);
    Hgx()->UnlockBitMapHgx(nullptr);
    EXPECT_EQ(ExtensionOf(bm)->lockCount, 0);
    EXPECT_EQ(vidcore_->renderLock.queueCount, freeCount);
    EXPECT_EQ(board_->BoardSemaphore.ss_NestCount, 0);
    // A stray unlock that pushed the count below zero would spoil the next lock, so one more full
    // lock and unlock must still balance at 0.
    ApiRenderInfo after = {};
    EXPECT_EQ(Api()->ApiLockBitMap(bm, &after, sizeof after), 1u) << "still lockable";
    Api()->ApiUnlockBitMap(bm, 0);
    EXPECT_EQ(ExtensionOf(bm)->lockCount, 0);
}

// What the bitmap's change hook saw of the locks when the last unlock called it.
struct ChangeSeen {
    BitMapExtension *ext;
    PriLock *renderLock;
    int calls;
    WORD countLockNest;  // the lock count's semaphore
    WORD renderHolders;  // the render lock's queue count
};
ULONG RecordChange(Hook *hook, APTR, APTR) {
    auto *seen = static_cast<ChangeSeen *>(hook->h_Data);
    seen->calls++;
    // Both counts are copied during the call, because by the time the unlock returns everything
    // has been released and the order could no longer be seen.
    seen->countLockNest = seen->ext->lock.ss_NestCount;
    seen->renderHolders = seen->renderLock->queueCount;
    return 0;
}

// The older library's unlocks are the public unlock: the tag-list and access-record forms
// tell the change hook after the lock count's semaphore and the render lock are given
// back, the plain unlock (like the public one) while both are still held.
TEST_F(HexaGraphTest, UnlocksReportTheChangeInTheirOrder) {
    BitMap *bm = Alloc(64, 16, OMBPF_RGB16);
    ASSERT_NE(bm, nullptr);
    BitMapExtension *ext = ExtensionOf(bm);
    // The counts start at -1, a nest count that satisfies neither branch below, so a hook that
    // never ran cannot look like a correct result.
    ChangeSeen seen{ext, &vidcore_->renderLock, 0, -1, -1};
    Hook hook = {};
    hook.h_Entry = RecordChange;
    hook.h_Data = &seen;
    ext->rectHook = &hook;
    ext->flags |= BMEF_RECTHOOK;
    const WORD freeCount = vidcore_->renderLock.queueCount;

    struct Case {
        const char *name;
        // Lambdas without captures convert to plain function pointers. The common signature hands
        // over both interfaces, the bitmap and the record, and each case uses what it needs.
        void (*lock)(HexaGraphIFace *, OmbraAPIIFace *, BitMap *, HgxBitMapAccess *);
        void (*unlock)(HexaGraphIFace *, OmbraAPIIFace *, BitMap *, HgxBitMapAccess *);
        bool whileHeld;
    };
    const Case cases[] = {
        {"tag-list lock, plain unlock", [](HexaGraphIFace *h, OmbraAPIIFace *, BitMap *b, HgxBitMapAccess *) { h->LockBitMapTagListHgx(b, nullptr); },
         [](HexaGraphIFace *h, OmbraAPIIFace *, BitMap *b, HgxBitMapAccess *) { h->UnlockBitMapHgx(b); }, true},
        {"tag-list unlock", [](HexaGraphIFace *h, OmbraAPIIFace *, BitMap *b, HgxBitMapAccess *) { h->LockBitMapTagListHgx(b, nullptr); },
         [](HexaGraphIFace *h, OmbraAPIIFace *, BitMap *b, HgxBitMapAccess *) { h->UnlockBitMapTagListHgx(b, nullptr); }, false},
        {"access record", [](HexaGraphIFace *h, OmbraAPIIFace *, BitMap *b, HgxBitMapAccess *a) { a->BitMap = b; h->LockBitMapAccessHgx(a); },
         [](HexaGraphIFace *h, OmbraAPIIFace *, BitMap *, HgxBitMapAccess *a) { h->UnlockBitMapAccessHgx(a); }, false},
        {"public", [](HexaGraphIFace *, OmbraAPIIFace *api, BitMap *b, HgxBitMapAccess *) { ApiRenderInfo i; api->ApiLockBitMap(b, &i, sizeof i); },
         [](HexaGraphIFace *, OmbraAPIIFace *api, BitMap *b, HgxBitMapAccess *) { api->ApiUnlockBitMap(b, 0); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        seen.calls = 0;
        HgxBitMapAccess access = {};
        c.lock(Hgx(), Api(), bm, &access);
        EXPECT_EQ(ext->lockCount, 1);
        c.unlock(Hgx(), Api(), bm, &access);
        EXPECT_EQ(ext->lockCount, 0);
        // Must hold before the counts are examined: they are not reset between cases, so without a
        // call they would still show the previous case.
        ASSERT_EQ(seen.calls, 1);
        if (c.whileHeld) {
            EXPECT_GT(seen.countLockNest, 0) << "under the count's semaphore";
            EXPECT_NE(seen.renderHolders, freeCount) << "before the render lock goes";
        } else {
            EXPECT_EQ(seen.countLockNest, 0) << "after the count's semaphore";
            EXPECT_EQ(seen.renderHolders, freeCount) << "after the render lock";
        }
        EXPECT_EQ(vidcore_->renderLock.queueCount, freeCount);
    }
    // The flag goes before the pointer, the reverse of the set-up, so the flag is never set while
    // the pointer is null.
    ext->flags &= ~BMEF_RECTHOOK;
    ext->rectHook = nullptr;
}

// A graphics-system bitmap with no pixels the processor can reach: the public lock stays
// taken for its caller's unlock, the older lock gives it back at once.
TEST_F(HexaGraphTest, ALockWithoutPixelsIsGivenBackByTheOlderForms) {
    struct {
        BitMap bm;
        BitMapExtension ext;
    } bare;
    // Zeroing leaves the extension without any pixel address and with a lock count of 0.
    memset(&bare, 0, sizeof bare);
    bare.bm.BytesPerRow = 64;
    bare.bm.Rows = 4;
    bare.bm.Depth = 8;
    // The mark and the public format share the pad word, and the extension hangs from a plane
    // slot. Together they make a hand-built bitmap pass for one of the graphics system's.
    bare.bm.pad = UWORD(VIDCORE_PAD_MARK | OMBPF_ARGB32);
    bare.bm.Planes[VIDCORE_PLANE_EXTENSION] = reinterpret_cast<PLANEPTR>(&bare.ext);
    bare.ext.flags = BMEF_NEVERBOARD;
    // The lock count is kept under this semaphore, so it must be initialised before the first lock
    // call.
    IExec->InitSemaphore(&bare.ext.lock);
    const WORD freeCount = vidcore_->renderLock.queueCount;

    EXPECT_EQ(Hgx()->LockBitMapTagListHgx(&bare.bm, nullptr), nullptr);
    EXPECT_EQ(bare.ext.lockCount, 0);
    HgxBitMapAccess access = {};
    access.BitMap = &bare.bm;
    Hgx()->LockBitMapAccessHgx(&access);
    EXPECT_EQ(access.BitMap, nullptr);
    EXPECT_EQ(bare.ext.lockCount, 0);
    EXPECT_EQ(vidcore_->renderLock.queueCount, freeCount);

    ApiRenderInfo info = {};
    // A result of 0 does not mean that nothing was taken: the count is 1 afterwards, so the public
    // caller has to unlock even then.
    EXPECT_EQ(Api()->ApiLockBitMap(&bare.bm, &info, sizeof info), 0u);
    EXPECT_EQ(bare.ext.lockCount, 1) << "the public caller still unlocks";
    EXPECT_NE(vidcore_->renderLock.queueCount, freeCount);
    Api()->ApiUnlockBitMap(&bare.bm, 0);
    EXPECT_EQ(bare.ext.lockCount, 0);
    EXPECT_EQ(vidcore_->renderLock.queueCount, freeCount);
}

TEST_F(HexaGraphTest, MoveAreaCopiesWithinTheRastPort) {
    BitMap *bm = Alloc(64, 32, OMBPF_ARGB32);
    ASSERT_NE(bm, nullptr);
    RastPort rp = RastPortOn(bm);
    // Each pixel encodes its place in the area, x in red and y in green, so a shifted or swapped
    // copy shows. The constant 7 in blue keeps even the pixel at (0, 0) distinct from the empty
    // background.
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 10; x++) Api()->ApiWritePixel(&rp, 2 + x, 3 + y, ULONG(0x00010000 * x + 0x100 * y + 7));
    // The result is the number of pixels moved, 10 * 8 = 80. The target covers columns 30 to 39,
    // so the checks at 29 and 40 lie just outside it.
    EXPECT_EQ(Hgx()->MoveAreaHgx(2, 3, &rp, 30, 20, 10, 8), 80u);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 10; x++)
            ASSERT_EQ(Api()->ApiReadPixel(&rp, 30 + x, 20 + y) & 0xFFFFFF, ULONG(0x00010000 * x + 0x100 * y + 7))
                << x << "," << y;
    EXPECT_EQ(Api()->ApiReadPixel(&rp, 29, 20) & 0xFFFFFF, 0u) << "nothing beside the area";
    EXPECT_EQ(Api()->ApiReadPixel(&rp, 40, 20) & 0xFFFFFF, 0u);

    // Through the 68k entry: coordinates from the low halves of d0-d3, the size from d4, d5.
    Regs68k regs{};
    // The high halves hold junk on purpose: an entry that used whole registers would see
    // 0xFFFF0002 instead of column 2.
    regs.d[0] = 0xFFFF0002;
    regs.d[1] = 0x00000003;
    regs.a[1] = ULONG(&rp);
    regs.d[2] = 0x12340000;
    regs.d[3] = 0;
    regs.d[4] = 0xABCD0004;
    regs.d[5] = 2;
    EXPECT_EQ(Call68k(-222, regs), 8u);
    // The area moves from (2, 3) to (0, 0), so (3, 1) comes from (2 + 3, 3 + 1), whose pattern has
    // x = 3 and y = 1.
    EXPECT_EQ(Api()->ApiReadPixel(&rp, 3, 1) & 0xFFFFFF, 0x00030107u) << "from (5, 4)";
    EXPECT_EQ(Hgx()->MoveAreaHgx(0, 0, &rp, 5, 5, 0, 4), 0u) << "an empty area moves nothing";
}

// The board functions display control calls, in the order it calls them.
std::string gBoardCalls;
// The recorders append to a global string because the board functions are plain pointers with no
// place for test data. The one string keeps the order across all three.
void RecordWaitVSync(BoardContext *, LONG arg) { gBoardCalls += "vsync(" + std::to_string(arg) + ") "; }
ULONG RecordEnable(BoardContext *, ULONG on) {
    gBoardCalls += "enable(" + std::to_string(on) + ") ";
    return 0;
}
void RecordPower(BoardContext *, ULONG level) { gBoardCalls += "level(" + std::to_string(level) + ") "; }

TEST_F(HexaGraphTest, DisplayControlReachesTheModesBoard) {
    // The board stores its functions as untyped pointers, so nothing checks a recorder's
    // signature; it has to match what the caller passes.
    board_->WaitVSync = reinterpret_cast<APTR>(RecordWaitVSync);
    board_->SetDisplayEnable = reinterpret_cast<APTR>(RecordEnable);
    board_->SetDisplayPower = reinterpret_cast<APTR>(RecordPower);
    ULONG id = 0;
    for (const auto &[w, h] : Resolutions())
        if (!id) id = IdOf(w, h);
    ASSERT_NE(id, 0u);
    ColorMap cm = {};
    // The board is found through the viewport's colour map and its mode ID, so these two fields
    // are what the test has to fill in.
    cm.VPModeID = id;
    ViewPort vp = {};
    vp.ColorMap = &cm;
    const WORD freeCount = vidcore_->renderLock.queueCount;
    const TagItem tags[] = {{HGXVC_DisplayLevel, 0}, {0x88002099, 5}, {HGXVC_DisplayLevel, 3}, {TAG_DONE, 0}};
    EXPECT_EQ(Hgx()->VideoControlTagListHgx(&vp, tags), 0u);
    // Each level tag makes three calls in a fixed order: wait, enable, level. Level 0 enables the
    // display, while levels 2 and 3 disable it. The unknown tag between them leaves no trace and
    // does not stop the list.
    EXPECT_EQ(gBoardCalls, "vsync(0) enable(1) level(0) vsync(0) enable(0) level(3) ");
    gBoardCalls.clear();
    EXPECT_EQ(Hgx()->VideoControlTagsHgx(&vp, HGXVC_DisplayLevel, 2, TAG_DONE), 0u);
    EXPECT_EQ(gBoardCalls, "vsync(0) enable(0) level(2) ");
    EXPECT_EQ(vidcore_->renderLock.queueCount, freeCount);
    EXPECT_EQ(board_->BoardSemaphore.ss_NestCount, 0);

    // No colour map, or a mode of no board: the board is not touched.
    gBoardCalls.clear();
    ULONG unknown = 0x7FF00000;
    while (Api()->ApiGetModeAttr(unknown, OMBMA_WIDTH)) unknown -= 0x00100000;
    cm.VPModeID = unknown;
    // The result is 0 here just as after a successful change, so only the empty call record shows
    // that the board was left alone.
    EXPECT_EQ(Hgx()->VideoControlTagListHgx(&vp, tags), 0u);
    vp.ColorMap = nullptr;
    EXPECT_EQ(Hgx()->VideoControlTagListHgx(&vp, tags), 0u);
    EXPECT_EQ(Hgx()->VideoControlTagListHgx(nullptr, tags), 0u);
    EXPECT_EQ(gBoardCalls, "");
}

} // namespace
} // namespace ombraapi_test
