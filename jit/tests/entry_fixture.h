// Entering planted translated code: a registered segment of 68k code, a context with its
// register file, and blocks planted in the segment's code store and PC map as the
// translation cache publishes them.
#ifndef MIRABEL_TESTS_ENTRY_FIXTURE_H
#define MIRABEL_TESTS_ENTRY_FIXTURE_H
#include "mirabel_fixture.h"
#include <jit_calls.h>
#include <mirabel/ppc_words.h>
#include <cstring>

namespace entry_fixture {

using namespace mirabel::ppc;

// ---- PowerPC words for the planted blocks ----------------------------------------------

struct Words {
    std::vector<ULONG> w;
    Words &operator<<(ULONG v) {
        w.push_back(v);
        return *this;
    }
    Words &Load(int r, ULONG v) { return *this << Lis(r, v >> 16) << Ori(r, r, v); }
};

// What a planted block sees on entry: CR in word 0, rN in word N, fN in fpr[N].
struct RegisterDump {
    ULONG gpr[32];
    double fpr[32];
};
inline RegisterDump gDump;

inline Words &DumpRegisters(Words &code) {
    const ULONG at = reinterpret_cast<ULONG>(&gDump);
    code.Load(12, at);
    for (int r = 1; r < 32; r++)
        if (r != 12) code << Stw(r, 4 * r, 12);
    code << Mfcr(0) << Stw(0, 0, 12);
    for (int f : {1, 2, 3, 4, 5, 6, 7, 8, 24, 25, 26, 27, 28, 29, 30, 31})
        code << Stfd(f, int(offsetof(RegisterDump, fpr) + 8 * f), 12);
    return code;
}

// A block exit to a 68k address, through the dispatcher as an unchained exit does.
inline Words &ExitTo(Words &code, ULONG pc) {
    code.Load(18, pc);
    return code << Lwz(7, CTX_LIBBASE, 17) << Lwz(7, LIB_DISPATCHER, 7) << Mtctr(7) << kBctr;
}

// ---- the fixture ---------------------------------------------------------------------

class EntryTest : public MirabelTest {
protected:
    void SetUp() override {
        MirabelTest::SetUp();
        // Aligned to its size, so that the whole range lies in one 64 KB page.
        const TagItem aligned[] = {{AVT_Type, MEMF_CLEAR}, {AVT_Alignment, kCodeBytes}, {TAG_DONE, 0}};
        code68k_ = static_cast<UWORD *>(IExec->AllocVecTagList(kCodeBytes, aligned));
        elsewhere_ = static_cast<UWORD *>(IExec->AllocVec(64, MEMF_CLEAR));
        stack_ = static_cast<ULONG *>(IExec->AllocVec(4096, MEMF_CLEAR));
        ASSERT_TRUE(code68k_ && elsewhere_ && stack_);
        for (ULONG i = 0; i < kCodeBytes / 2; i++) code68k_[i] = 0x4AFC; // ILLEGAL where nothing is planted
        jit_->JITAddSegment(Code(), kCodeBytes, 0);
        ctx_ = jit_->JITCreateContext();
        ASSERT_NE(ctx_, nullptr);
        for (int i = 0; i < 8; i++) {
            d_[i] = 0xD0D00000 + i;
            a_[i] = 0xA0A00000 + i;
            fp_[i] = 1.25 * (i + 1) - 3;
        }
        a_[4] = 0x5A5A5A5A; // A4 lives in the thread pointer's register
        a_[7] = reinterpret_cast<ULONG>(stack_) + 2048;
        for (int i = 0; i < 16; i++) fpTable_[i] = i * 0.5;
    }
    void TearDown() override {
        jit_->JITDeleteContext(ctx_);
        jit_->JITRemSegment(Code(), 0); // frees the planted blocks and PC map with it
        IExec->FreeVec(code68k_);
        IExec->FreeVec(elsewhere_);
        IExec->FreeVec(stack_);
        MirabelTest::TearDown();
    }
    ULONG Code(ULONG offset = 0) const { return reinterpret_cast<ULONG>(code68k_) + offset; }
    // A 68k address that lies in no segment.
    ULONG Sentinel() const { return reinterpret_cast<ULONG>(elsewhere_); }
    JITSegment *Segment() const { return reinterpret_cast<JITSegment *>(Base()->segmentList->mlh_Head); }

    // Publishes a translation for the 68k address: its words in a code block of the
    // segment, the caches cleared, the PC-map entry set.
    void Plant(ULONG pc, const Words &code) {
        JITSegment *segment = Segment();
        const ULONG line = Base()->cacheLineSize;
        auto item = reinterpret_cast<ULONG>(IExec->ItemPoolAlloc(segment->codePool));
        ASSERT_NE(item, 0u);
        auto *block = reinterpret_cast<ULONG *>((item + line) & ~(line - 1));
        memcpy(block, code.w.data(), code.w.size() * 4);
        IExec->CacheClearE(block, ULONG(code.w.size() * 4), CACRF_ClearD | CACRF_ClearI);
        JITPage *page = Base()->pageDirectory[pc >> 16];
        ASSERT_NE(page, nullptr);
        if (!page->pcMap) page->pcMap = static_cast<ULONG *>(IExec->AllocVec(JIT_PCMAP_ENTRIES * 4, MEMF_CLEAR));
        page->pcMap[(pc & 0xFFFF) >> 1] = reinterpret_cast<ULONG>(block);
    }
    JITEnterResult Enter(ULONG pc, UBYTE ccr = 0) {
        ccr_ = ccr;
        JITEnterResult r{};
        JITEnterCall(reinterpret_cast<void (*)()>(jit_->JITEnter.fn), kEntryR3, pc, ctx_, d_, a_, fp_, &ccr_, fpTable_, &r);
        EXPECT_EQ(r.lostGprs, 0u) << std::hex << "host registers not given back";
        EXPECT_EQ(r.lostFprs, 0u) << std::hex;
        EXPECT_EQ(r.lostCr, 0u) << std::hex;
        EXPECT_EQ(r.r3, kEntryR3);
        return r;
    }
    // Writes 68k words at a 68k address.
    void Put68k(ULONG at, std::initializer_list<ULONG> words) {
        auto *p = reinterpret_cast<UWORD *>(at);
        for (ULONG w : words) *p++ = UWORD(w);
    }
    // The translated code the PC map holds for a 68k address (null when none).
    ULONG *TranslationOf(ULONG pc) const {
        JITPage *page = Base()->pageDirectory[pc >> 16];
        return page && page->pcMap ? reinterpret_cast<ULONG *>(page->pcMap[(pc & 0xFFFF) >> 1]) : nullptr;
    }
    ULONG Lookup(ULONG address) {
        ULONG kept = 0;
        ULONG answer = JITLookupCall(reinterpret_cast<void (*)()>(jit_->JITLookup.fn), ctx_, address, &kept);
        EXPECT_EQ(kept, 1u) << "JITLookup changed more than r0, r7-r9 and CR0";
        return answer;
    }

    static constexpr ULONG kCodeBytes = 0x1000;
    static constexpr ULONG kEntryR3 = 0x13579BDF;
    UWORD *code68k_ = nullptr;
    UWORD *elsewhere_ = nullptr;
    ULONG *stack_ = nullptr;
    JITContext *ctx_ = nullptr;
    ULONG d_[8], a_[8];
    double fp_[8];
    double fpTable_[16];
    UBYTE ccr_ = 0;
};

} // namespace entry_fixture

#endif
