// A bitmap's pixels between main memory and the model board's card memory, brought in by
// the direct-access lock and sent back when card memory is needed: a bitmap's own loader
// and saver hooks do the copy in its place, and smart copy-back returns only the box
// that was drawn into.
#include "../../tests/board_fixture.h"
#include <vidcore/pixel_format.h>
#include <vidcore/records.h>
#include <exec/emulation.h>
#include <cstring>

namespace vidcore_test {
namespace {

constexpr LONG kWidth = 128, kHeight = 100;
UBYTE Pattern(ULONG i) { return UBYTE(i * 13 + (i >> 7)); }
BitMapExtension *Ext(BitMap *bm) { return reinterpret_cast<BitMapExtension *>(bm->Planes[6]); }

struct HookCall {
    int calls = 0;
    ULONG cardMemory = 0, mainMemory = 0;
    BitMap *bm = nullptr;
    LONG w = 0, h = 0;
    ULONG format = 0;
};
HookCall gLoaded, gSaved;
constexpr UBYTE kHookFill = 0x77;

void Record(HookCall &c, const SurfaceInfo *card, BitMap *bm, LONG w, LONG h, ULONG format, const SurfaceInfo *main) {
    c.calls++;
    c.cardMemory = card->Memory;
    c.mainMemory = main->Memory;
    c.bm = bm, c.w = w, c.h = h, c.format = format;
}
void Loader(SurfaceInfo *card, BitMap *bm, LONG w, LONG h, ULONG format, APTR data, const SurfaceInfo *main) {
    Record(*static_cast<HookCall *>(data), card, bm, w, h, format, main);
    for (LONG y = 0; y < h; y++) memset(reinterpret_cast<UBYTE *>(card->Memory) + y * card->BytesPerRow, kHookFill, size_t(w));
}
void Saver(SurfaceInfo *card, BitMap *bm, LONG w, LONG h, ULONG format, APTR, const SurfaceInfo *main) {
    Record(gSaved, card, bm, w, h, format, main);
}

class CardTransferTest : public BoardTest {
protected:
    BitMap *PatternedBitMap() {
        BitMap *bm = vc_->AllocBitMapTags(nullptr, kWidth, kHeight, TAG_DONE);
        if (bm)
            for (ULONG i = 0; i < ULONG(kWidth * kHeight); i++) bm->Planes[0][i] = Pattern(i);
        return bm;
    }
    UBYTE *Lock(BoardContext *board, BitMap *bm) {
        SurfaceInfo s{};
        if (vc_->LockBitMapSurface(bm, board->BoardNumber, &s, sizeof s) != 1) return nullptr;
        return reinterpret_cast<UBYTE *>(s.Memory);
    }
    // Card memory wanted elsewhere: the unlocked bitmap goes back to main memory.
    void Evict(BoardContext *board) {
        const ULONG block = vc_->AllocVideoMemory(board, board->LargestChunk, 1, 0);
        EXPECT_NE(block, 0u);
        if (block) vc_->FreeVideoMemory(board, block);
    }
};

TEST_F(CardTransferTest, ABitMapsLoaderAndSaverHooksCopyInPlaceOfVidcore) {
    BoardContext *board = InitModelBoard({"MODELREGIONS=32768"});
    ASSERT_NE(board, nullptr);
    BitMap *bm = PatternedBitMap();
    ASSERT_NE(bm, nullptr);
    UBYTE *main = bm->Planes[1];
    gLoaded = {}, gSaved = {};
    Ext(bm)->loaderHook = reinterpret_cast<APTR>(Loader);
    Ext(bm)->saverHook = reinterpret_cast<APTR>(Saver);
    Ext(bm)->hookData = &gLoaded;

    UBYTE *card = Lock(board, bm);
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(gLoaded.calls, 1);
    EXPECT_EQ(gLoaded.cardMemory, ULONG(card));
    EXPECT_EQ(gLoaded.mainMemory, ULONG(main));
    EXPECT_EQ(gLoaded.bm, bm);
    EXPECT_EQ(gLoaded.w, kWidth);
    EXPECT_EQ(gLoaded.h, kHeight);
    EXPECT_EQ(gLoaded.format, ULONG(PIXFMT_CLUT8));
    EXPECT_EQ(card[kWidth * 40 + 3], kHookFill) << "the loader's pixels, not the bitmap's";
    vc_->UnlockBitMapSurface(bm, 1);

    Evict(board);
    ASSERT_EQ(gSaved.calls, 1);
    EXPECT_EQ(gSaved.cardMemory, ULONG(card));
    EXPECT_EQ(gSaved.mainMemory, ULONG(main));
    EXPECT_EQ(bm->Planes[0], main);
    EXPECT_EQ(main[kWidth * 40 + 3], Pattern(kWidth * 40 + 3)) << "the saver copied nothing, so nothing came back";
    vc_->FreeBitMapTagList(nullptr, bm, nullptr);
}

// Hooks in 68k code: trap cells whose native side takes the registers the emulation was
// given (the card surface in A0, the bitmap in A1, width, height and format in D0-D2, the
// hook data in A2, the main-memory surface in A3).
// The two surfaces live only for the call: what they say is taken there.
struct Hook68kCall {
    int calls = 0;
    Regs68k regs{};
    ULONG cardMemory = 0, mainMemory = 0;
} gLoaded68k, gSaved68k;
void Record68k(Hook68kCall &c, const Regs68k *regs) {
    c.calls++;
    c.regs = *regs;
    c.cardMemory = reinterpret_cast<const SurfaceInfo *>(uintptr_t(regs->a[0]))->Memory;
    c.mainMemory = reinterpret_cast<const SurfaceInfo *>(uintptr_t(regs->a[3]))->Memory;
}
ULONG Loader68k(Regs68k *regs) {
    Record68k(gLoaded68k, regs);
    const auto *card = reinterpret_cast<const SurfaceInfo *>(uintptr_t(regs->a[0]));
    for (ULONG y = 0; y < regs->d[1]; y++)
        memset(reinterpret_cast<UBYTE *>(card->Memory) + y * card->BytesPerRow, kHookFill, regs->d[0]);
    return 0;
}
ULONG Saver68k(Regs68k *regs) {
    Record68k(gSaved68k, regs);
    return 0;
}
const TrapCell68k kLoader68k = {TRAPINST_68K, TRAPTYPE_RESULT, reinterpret_cast<APTR>(Loader68k)};
const TrapCell68k kSaver68k = {TRAPINST_68K, TRAPTYPE_RESULT, reinterpret_cast<APTR>(Saver68k)};

TEST_F(CardTransferTest, LoaderAndSaverHooksIn68kCodeGetTheirArgumentsInRegisters) {
    BoardContext *board = InitModelBoard({"MODELREGIONS=32768"});
    ASSERT_NE(board, nullptr);
    BitMap *bm = PatternedBitMap();
    ASSERT_NE(bm, nullptr);
    UBYTE *main = bm->Planes[1];
    int data = 0;
    gLoaded68k = {}, gSaved68k = {};
    Ext(bm)->loaderHook = const_cast<TrapCell68k *>(&kLoader68k);
    Ext(bm)->saverHook = const_cast<TrapCell68k *>(&kSaver68k);
    Ext(bm)->hookData = &data;

    UBYTE *card = Lock(board, bm);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card[kWidth * 40 + 3], kHookFill) << "the 68k loader's pixels, not the bitmap's";
    vc_->UnlockBitMapSurface(bm, 1);
    Evict(board);
    for (const auto &[what, call] : {std::pair<const char *, const Hook68kCall *>{"loader", &gLoaded68k},
                                     std::pair<const char *, const Hook68kCall *>{"saver", &gSaved68k}}) {
        SCOPED_TRACE(what);
        ASSERT_EQ(call->calls, 1);
        const Regs68k &r = call->regs;
        EXPECT_EQ(call->cardMemory, ULONG(card));
        EXPECT_EQ(call->mainMemory, ULONG(main));
        EXPECT_EQ(r.a[1], ULONG(uintptr_t(bm)));
        EXPECT_EQ(r.a[2], ULONG(uintptr_t(&data)));
        EXPECT_EQ(r.d[0], ULONG(kWidth));
        EXPECT_EQ(r.d[1], ULONG(kHeight));
        EXPECT_EQ(r.d[2], ULONG(PIXFMT_CLUT8));
    }
    EXPECT_EQ(bm->Planes[0], main);
    EXPECT_EQ(main[kWidth * 40 + 3], Pattern(kWidth * 40 + 3)) << "the 68k saver copied nothing";
    vc_->FreeBitMapTagList(nullptr, bm, nullptr);
}

// Smart copy-back: the pixels written into card memory outside the dirty box do not come
// back; a box of whole rows comes back in one piece, a narrower one row by row.
TEST_F(CardTransferTest, SmartCopyBackReturnsOnlyTheDirtyBox) {
    BoardContext *board = InitModelBoard({"MODELREGIONS=32768"});
    ASSERT_NE(board, nullptr);
    base()->optionFlags |= OPTF_SMARTCOPYBACK;
    BitMap *bm = PatternedBitMap();
    ASSERT_NE(bm, nullptr);
    UBYTE *main = bm->Planes[1];
    const struct {
        const char *what;
        WORD x0, y0, x1, y1;
    } boxes[] = {{"a narrow box", 10, 50, 19, 52}, {"whole rows", 0, 60, kWidth - 1, 61}, {"past the edges", 120, 95, 200, 300}};
    for (const auto &b : boxes) {
        UBYTE *card = Lock(board, bm);
        ASSERT_NE(card, nullptr) << b.what;
        for (LONG i = 0; i < kWidth * kHeight; i++) card[i] = UBYTE(~Pattern(ULONG(i)));
        vc_->UnlockBitMapSurface(bm, 0);
        BoardBitMap *rec = vc_->FindBitMapRecord(bm);
        ASSERT_NE(rec, nullptr);
        vc_->AddDirtyRect(rec, b.x0, b.y0, b.x1, b.y1);
        Evict(board);
        ASSERT_EQ(bm->Planes[0], main) << b.what;
        int wrong = 0;
        for (LONG y = 0; y < kHeight; y++)
            for (LONG x = 0; x < kWidth; x++) {
                const ULONG i = ULONG(y * kWidth + x);
                const bool inBox = x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1;
                if (main[i] != (inBox ? UBYTE(~Pattern(i)) : Pattern(i)) && wrong++ < 3)
                    ADD_FAILURE() << b.what << ": " << x << "," << y;
            }
        for (LONG i = 0; i < kWidth * kHeight; i++) main[i] = Pattern(ULONG(i));
    }
    vc_->FreeBitMapTagList(nullptr, bm, nullptr);
}

} // namespace
} // namespace vidcore_test
