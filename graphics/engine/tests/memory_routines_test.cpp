// The memory routine variants: every variant of a slot leaves the memory its contract
// says, over sizes and alignments, with the vector unit on and off; overlapping moves; and
// the installation per processor class.
#include "engine_fixture.h"
#include <pixelengine/memroutines.h>
#include "../memory/memory_variants.h"
#include <algorithm>
#include <cstring>
#include <set>
#include <string>

using namespace pixelengine;
using namespace pixelengine::testing;

namespace {

// Decides which signature a routine is cast back to and what memory it must leave. Copy and Move
// share a signature, but Move routines are also run on overlapping ranges.
enum class Kind { Zero, Fill, Copy, Move };

// The routine is held without its type, so kind must belong to the slot it came from; otherwise it
// would be called through the wrong signature.
struct Variant {
    std::string name;
    Kind kind;
    void *fn;
};

// Names and kinds are parallel lists in the order of the table's slots, read with one index, so a
// change to the slot order has to be made in both.
const char *const kSlotNames[] = {"MemZero",       "MemFill",     "CopyToBoard", "CopyFromBoard",
                                  "CopyBoardToBoard", "CopyMainToMain", "MoveWithBoard", "MoveInMain"};
constexpr Kind kSlotKinds[] = {Kind::Zero, Kind::Fill, Kind::Copy, Kind::Copy, Kind::Copy, Kind::Copy, Kind::Move,
                               Kind::Move};

// Every distinct routine of slots 1-8 over the default set and the class sets.
std::vector<Variant> AllVariants() {
    std::vector<Variant> out;
    // Shared across the calls below, so a routine installed in several slots or sets is listed
    // once, under the set, slot and kind where it was met first.
    std::set<void *> seen;
    auto add = [&](const char *set, const MemRoutineTable &t) {
        // Reads the table as an array of pointers, which relies on its first eight members being
        // the routine slots in the order of kSlotNames.
        auto *slots = reinterpret_cast<void *const *>(&t);
        for (int i = 0; i < 8; i++) {
            if (!slots[i] || !seen.insert(slots[i]).second) continue;
            out.push_back({std::string(set) + " " + kSlotNames[i], kSlotKinds[i], slots[i]});
        }
    };
    add("default", DefaultMemRoutines);
    for (const MemRoutineSet &set : MemRoutineSets) add(set.name, set.slots);
    return out;
}

// Sweep loads the source picture once and drives Check over variants, sizes and alignments. Check
// relies on that load, because it compares the source with the picture after each call.
class MemRoutines : public EngineTest {
protected:
    // The largest run needs 4096 bytes, two margins of 16 and an alignment shift of up to 15,
    // together 4143, which fits in the 4176 bytes here. The work buffers add 16 more for rounding
    // their start up.
    static constexpr size_t kRoom = 4096 + 80;
    // Runs one variant at one size and pair of alignments and checks the destination with
    // a margin on both sides, and that the source stayed as it was.
    void Check(const Variant &v, ULONG size, unsigned sa, unsigned da) {
        constexpr ULONG kMargin = 16;
        UBYTE *src = Aligned(srcBuf_) + kMargin + sa;
        UBYTE *dst = Aligned(dstBuf_) + kMargin + da;
        UBYTE *want = Aligned(wantBuf_) + kMargin + da;
        const ULONG span = size + 2 * kMargin;
        // The filler differs from the bytes that the zero and fill routines write, so a skipped
        // byte and one written into a margin both show up in the comparison.
        memset(dst - kMargin, 0xE7, span);
        memset(want - kMargin, 0xE7, span);
        switch (v.kind) {
        case Kind::Zero:
            memset(want, 0, size);
            reinterpret_cast<ZeroRoutine>(v.fn)(dst, size);
            break;
        case Kind::Fill:
            memset(want, 0x5C, size);
            // The fill value has other bytes above its low one; memory must receive 0x5C alone.
            reinterpret_cast<FillRoutine>(v.fn)(dst, 0x1234565C, size);
            break;
        case Kind::Copy:
        case Kind::Move:
            memcpy(want, src, size);
            reinterpret_cast<CopyRoutine>(v.fn)(src, dst, size);
            break;
        }
        if (memcmp(dst - kMargin, want - kMargin, span) != 0) {
            ADD_FAILURE() << v.name << ": size " << size << ", source alignment " << sa << ", destination alignment "
                          << da;
            failures_++;
        }
        // Stepping back over the margin leaves the aligned start plus sa, the same distance into
        // the picture that Sweep copied there.
        if (memcmp(src - kMargin, picture_.data() + sa, span) != 0) {
            ADD_FAILURE() << v.name << " wrote its source";
            failures_++;
        }
    }
    static UBYTE *Aligned(std::vector<UBYTE> &b) { return reinterpret_cast<UBYTE *>((uintptr_t(b.data()) + 15) & ~15u); }
    // Sizes every alignment pair sees: the small paths, and beyond them the sizes that end
    // each block loop on every kind of tail.
    static bool EveryAlignment(ULONG size) {
        static const std::set<ULONG> tails = {0, 1, 3, 4, 31, 32, 33, 63};
        // Up to 300 bytes every size qualifies; above that the remainder modulo 64 decides. Size
        // 320 leaves 0 and sees all pairs, while size 330 leaves 10 and sees one.
        return size <= 300 || tails.count(size % 64);
    }
    void Sweep() {
        memcpy(Aligned(srcBuf_), picture_.data(), kRoom);
        for (const Variant &v : AllVariants()) {
            // Counted afresh for each variant, so a broken routine stops after about five reports
            // and the next one still gets its full sweep.
            failures_ = 0;
            for (ULONG size = 0; size <= 4096 && failures_ < 5; size++) {
                if (EveryAlignment(size)) {
                    // The low four bits of the counter are the source alignment and the high four
                    // the destination's: 0x3A means source 10, destination 3.
                    for (unsigned a = 0; a < 256 && failures_ < 5; a++) Check(v, size, a & 15, a >> 4);
                } else {
                    // The other sizes step through the 256 pairs.
                    unsigned a = (size * 37) & 255;
                    // As 37 is odd, sizes less than 256 apart get different pairs. Size 301 gives
                    // 11137 & 255 = 129, or 0x81: source alignment 1, destination 8.
                    Check(v, size, a & 15, a >> 4);
                }
            }
        }
    }
    std::vector<UBYTE> picture_ = Noise(kRoom, 7), srcBuf_ = std::vector<UBYTE>(kRoom + 16),
                       dstBuf_ = std::vector<UBYTE>(kRoom + 16), wantBuf_ = std::vector<UBYTE>(kRoom + 16);
    int failures_ = 0;
};

TEST_F(MemRoutines, EveryVariantOfEverySlotWritesTheSameMemory) {
    // The DMA paths have tests of their own against the controller's model.
    Engine().Flags &= ~(DmaEnabled | VectorUnitEnabled);
    Sweep();
}

TEST_F(MemRoutines, EveryVariantAgreesWithTheVectorUnitEnabled) {
    if (!vector_) GTEST_SKIP() << "the emulated processor has no vector unit";
    // The flag is set directly, which is why the test first skips a processor without the unit:
    // the routines could then run vector instructions it lacks.
    Engine().Flags = (Engine().Flags | VectorUnitEnabled) & ~DmaEnabled;
    Sweep();
}

TEST_F(MemRoutines, SourceEqualToDestinationLeavesMemoryAlone) {
    Engine().Flags &= ~DmaEnabled;
    std::vector<UBYTE> buf = Noise(600, 3), before = buf;
    for (const Variant &v : AllVariants()) {
        // Both arguments are the same pointer, so any byte that changes was not copied onto
        // itself. The sizes run from less than a word to several blocks.
        if (v.kind == Kind::Copy || v.kind == Kind::Move)
            for (ULONG size : {1u, 3u, 64u, 300u, 512u}) reinterpret_cast<CopyRoutine>(v.fn)(buf.data(), buf.data(), size);
        EXPECT_EQ(buf, before) << v.name;
    }
}

TEST_F(MemRoutines, OverlappingMovesGiveTheSourceBytes) {
    struct Mover {
        std::string name;
        CopyRoutine fn;
        ULONG flags;
    };
    std::vector<Mover> movers;
    for (const Variant &v : AllVariants())
        if (v.kind == Kind::Move) {
            movers.push_back({v.name, reinterpret_cast<CopyRoutine>(v.fn), 0});
            // The second entry runs the same routine with the DMA flag forced on. It is written
            // into the flags because SetDmaEnabled refuses it on the PPC7447 that the fixture
            // starts.
            movers.push_back({v.name + " (DMA enabled)", reinterpret_cast<CopyRoutine>(v.fn), DmaEnabled});
        }
    // MoveMemory takes its destination first, so the lambda swaps the arguments to fit the slot
    // routines' order.
    movers.push_back({"MoveMemory", [](CONST_APTR s, APTR d, ULONG n) { MoveMemory(d, s, n); }, 0});
    for (const Mover &m : movers) {
        Engine().Flags = (Engine().Flags & ~DmaEnabled) | m.flags;
        for (ULONG size : {1u, 2u, 3u, 4u, 5u, 15u, 16u, 17u, 31u, 32u, 33u, 63u, 100u, 255u, 256u, 1000u, 4096u}) {
            // A shift of size - 1 overlaps by a single byte, size makes the ranges just touch, and
            // -1 moves towards lower addresses. For size 1 the third shift is 0, a move onto
            // itself.
            const long shifts[] = {1, 31, long(size) - 1, long(size), -1};
            for (long shift : shifts) {
                std::vector<UBYTE> buf = Noise(2 * size + 128, unsigned(size));
                std::vector<UBYTE> want = buf;
                // The 40 bytes in front leave room for the shift of -1, and the buffer of 2 * size
                // + 128 holds the farthest destination, so the full comparison also covers bytes
                // outside both ranges.
                UBYTE *src = buf.data() + 40, *dst = src + shift;
                memmove(want.data() + 40 + shift, want.data() + 40, size);
                m.fn(src, dst, size);
                ASSERT_EQ(buf, want) << m.name << ": size " << size << ", destination = source + " << shift;
            }
        }
    }
}

TEST_F(MemRoutines, MoveMemoryOfNothingTouchesNothing) {
    std::vector<UBYTE> buf = Noise(16, 1), before = buf;
    MoveMemory(buf.data() + 1, buf.data(), 0);
    EXPECT_EQ(buf, before);
}

TEST_F(MemRoutines, EachProcessorClassGetsItsSet) {
    using namespace variants;
    struct Case {
        ULONG model;
        CopyRoutine mainCopy, copyIn;
        bool dma;
        ULONG toVram;
    };
    // Model 42 expects the same routines and limits as the PPC603E, with no DMA.
    const Case cases[] = {
        {CPUTYPE_PPC603E, KernelCopy, ForwardCopy, false, 0},
        {CPUTYPE_PPC7400, Copy74xx, ForwardCopy, false, 0},
        {CPUTYPE_PPC7447, Copy74xx, ForwardCopy, false, 0},
        {CPUTYPE_PPC440EP, EmbeddedMainCopy, EmbeddedCopyIn, true, 1024},
        {CPUTYPE_PA6T, KernelCopy, Pa6tCopyIn, false, 0},
        {CPUTYPE_PPC460EX, EmbeddedMainCopy, EmbeddedCopyIn, true, 2048},
        {42, KernelCopy, ForwardCopy, false, 0},
    };
    for (const Case &c : cases) {
        // The engine is restarted for each model because the routines are chosen when it starts;
        // the base is read after that.
        UseCpu(c.model);
        const PixelEngineBase &e = Engine();
        EXPECT_EQ(e.Mem.CopyMainToMain, c.mainCopy) << c.model;
        EXPECT_EQ(e.Mem.CopyToBoard, c.copyIn) << c.model;
        EXPECT_EQ(e.Mem.MemZero, ZeroFill) << c.model;
        EXPECT_EQ(e.Mem.Unused, nullptr) << c.model;
        EXPECT_EQ(bool(e.Flags & DmaEnabled), c.dma) << c.model;
        EXPECT_EQ(e.Mem.DmaCopyToBoard != nullptr, c.dma) << c.model;
        EXPECT_EQ(e.Mem.DmaFill != nullptr, c.dma) << c.model;
        EXPECT_EQ(e.DMAMinSize, c.dma ? 256u : 0u) << c.model;
        EXPECT_EQ(e.DMABLToVRAM, c.toVram) << c.model;
        EXPECT_EQ(e.DMABLFromVRAM, c.dma ? 128u : 0u) << c.model;
        // This follows the vector unit that the fixture reports, not the model, so even the
        // PPC603E case expects it when the host has one.
        EXPECT_EQ(bool(e.Flags & VectorUnitEnabled), vector_) << c.model;
    }
    // The two embedded models share their main memory copy and their copy to the board, but not
    // the copy from it.
    UseCpu(CPUTYPE_PPC440EP);
    EXPECT_EQ(Engine().Mem.CopyFromBoard, EmbeddedCopyOut440);
    UseCpu(CPUTYPE_PPC460EX);
    EXPECT_EQ(Engine().Mem.CopyFromBoard, EmbeddedCopyOut);
}

TEST_F(MemRoutines, TheSwitchesNeedTheirHardware) {
    SetVectorUnitEnabled(false);
    EXPECT_FALSE(Engine().Flags & VectorUnitEnabled);
    SetVectorUnitEnabled(true);
    EXPECT_EQ(bool(Engine().Flags & VectorUnitEnabled), vector_);
    SetDmaEnabled(true);
    EXPECT_FALSE(Engine().Flags & DmaEnabled) << "a PPC74xx has no DMA routines";
    UseCpu(CPUTYPE_PPC460EX);
    // This model starts with DMA on, so switching it off and on again shows that both directions
    // take effect.
    SetDmaEnabled(false);
    EXPECT_FALSE(Engine().Flags & DmaEnabled);
    SetDmaEnabled(true);
    EXPECT_TRUE(Engine().Flags & DmaEnabled);
}

} // namespace
