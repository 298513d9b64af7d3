// The card-memory allocator of the model board and of a Radeon board, checked against a
// plain reference allocator written here: best fit in 32-byte units inside the first
// region that has room, free neighbours merged.
#include "../../tests/board_fixture.h"
#include "../../tests/card_memory_reference.h"
#include <vidcore/records.h>
#include <map>
#include <random>

namespace vidcore_test {
namespace {

// The board's chunk lists as the reference sees them, after checking that each region is
// covered in address order without gaps.
std::vector<std::vector<RefChunk>> BoardChunks(BoardContext *board) {
    std::vector<std::vector<RefChunk>> out;
    for (auto *r = reinterpret_cast<CardMemoryRegion *>(board->MemoryRegions.mlh_Head); r->succ; r = r->succ) {
        std::vector<RefChunk> chunks;
        ULONG at = r->start;
        for (auto *c = reinterpret_cast<CardMemoryChunk *>(r->chunks.mlh_Head); c->succ; c = c->succ) {
            EXPECT_EQ(c->address, at) << "chunks cover their region without gaps";
            at = c->address + c->size;
            chunks.push_back({c->address, c->size, c->inUse != 0});
        }
        EXPECT_EQ(at, r->end);
        out.push_back(chunks);
    }
    return out;
}

void ExpectSameState(BoardContext *board, const ReferenceCardMemory &ref) {
    EXPECT_EQ(BoardChunks(board), ref.regions);
    EXPECT_EQ(board->VideoMemoryFree, ref.FreeBytes());
    EXPECT_EQ(board->VideoMemoryLargest, ref.Largest());
}

class CardMemoryTest : public BoardTest {
protected:
    BoardContext *Board(CONST_STRPTR regions) {
        BoardContext *board = regions ? InitModelBoard({regions}) : InitModelBoard({});
        if (board) ref_ = ReferenceCardMemory(board);
        return board;
    }
    // The cases, run on either board.
    void AllocationFreeAndMerging();
    void RandomAllocationsAndFrees();
    ReferenceCardMemory ref_;
};
// The same cases on the Radeon board, whose card memory is the one region its chip
// driver leaves (the cases cutting memory into the model board's regions are the model's).
class RadeonCardMemoryTest : public CardMemoryTest {
protected:
    void SetUp() override {
        onRadeon_ = true;
        CardMemoryTest::SetUp();
    }
};

// One step: allocate size (expect: offset from the card base, or kFails), or free the
// block of an earlier step, or free base + value (expect: the result).
struct Step {
    enum { Alloc, FreeStep, FreeAt } kind;
    ULONG value;
    LONG expect;
};
constexpr LONG kFails = -1;
struct AllocCase {
    const char *name;
    CONST_STRPTR regions;
    std::vector<Step> steps;
};

const AllocCase kCases[] = {
    {"32-byte units", nullptr,
     {{Step::Alloc, 1, 0}, {Step::Alloc, 64, 32}, {Step::Alloc, 33, 96}, {Step::Alloc, 31, 160}}},
    {"an exact fit is taken whole", "MODELREGIONS=4096",
     {{Step::Alloc, 96, 0}, {Step::Alloc, 32, 96}, {Step::Alloc, 64, 128}, {Step::Alloc, 32, 192},
      {Step::FreeStep, 0, 1}, {Step::FreeStep, 2, 1}, {Step::Alloc, 64, 128}}},
    {"the smallest free chunk that fits", "MODELREGIONS=4096",
     {{Step::Alloc, 128, 0}, {Step::Alloc, 32, 128}, {Step::Alloc, 64, 160}, {Step::Alloc, 32, 224},
      {Step::FreeStep, 0, 1}, {Step::FreeStep, 2, 1}, {Step::Alloc, 40, 160}, {Step::Alloc, 40, 0}}},
    {"the first region with room wins over a tighter later fit", "MODELREGIONS=256,4096",
     {{Step::Alloc, 128, 0}, {Step::Alloc, 4032, 256}, {Step::Alloc, 64, 128}, {Step::Alloc, 64, 192}, {Step::Alloc, 64, 4288}}},
    {"neighbours merge, the lower one freed first", "MODELREGIONS=4096",
     {{Step::Alloc, 64, 0}, {Step::Alloc, 64, 64}, {Step::Alloc, 64, 128}, {Step::FreeStep, 0, 1},
      {Step::FreeStep, 1, 1}, {Step::Alloc, 128, 0}}},
    {"neighbours merge, the upper one freed first", "MODELREGIONS=4096",
     {{Step::Alloc, 64, 0}, {Step::Alloc, 64, 64}, {Step::Alloc, 64, 128}, {Step::FreeStep, 1, 1},
      {Step::FreeStep, 0, 1}, {Step::FreeStep, 2, 1}, {Step::Alloc, 4096, 0}}},
    {"free refuses 0, unknown and already free addresses", "MODELREGIONS=4096",
     {{Step::Alloc, 64, 0}, {Step::Alloc, 64, 64}, {Step::FreeAt, 32, 0}, {Step::FreeAt, 4096, 0},
      {Step::FreeStep, 0, 1}, {Step::FreeStep, 0, 0}, {Step::FreeAt, 128, 0}}},
    {"nothing above the largest piece, and no room is no room", "MODELREGIONS=4096,8192",
     {{Step::Alloc, 8193, kFails}, {Step::Alloc, 8192, 4096}, {Step::Alloc, 4064, 0}, {Step::Alloc, 64, kFails},
      {Step::Alloc, 32, 4064}, {Step::Alloc, 1, kFails}, {Step::Alloc, 0, kFails}}},
};

void CardMemoryTest::AllocationFreeAndMerging() {
    for (const AllocCase &c : kCases) {
        if (onRadeon_ && c.regions) continue;
        SCOPED_TRACE(c.name);
        // Each case gets a board of its own: boards stay for the system's life.
        BoardContext *board = Board(c.regions);
        ASSERT_NE(board, nullptr);
        const ULONG base = board->MemoryBase;
        std::vector<ULONG> got;
        for (size_t k = 0; k < c.steps.size(); k++) {
            const Step &s = c.steps[k];
            SCOPED_TRACE(k);
            if (s.kind == Step::Alloc) {
                const ULONG a = vc_->AllocVideoMemory(board, s.value, 0, 0);
                EXPECT_EQ(a, ref_.Alloc(s.value));
                EXPECT_EQ(a, s.expect == kFails ? 0 : base + ULONG(s.expect));
                got.push_back(a);
            } else {
                const ULONG a = s.kind == Step::FreeStep ? got.at(s.value) : (s.value ? base + s.value : 0);
                const ULONG r = vc_->FreeVideoMemory(board, a);
                EXPECT_EQ(r, ULONG(ref_.Free(a)));
                EXPECT_EQ(r, ULONG(s.expect));
                got.push_back(0);
            }
            ExpectSameState(board, ref_);
        }
    }
}

TEST_F(CardMemoryTest, AllocationFreeAndMergingFollowTheTable) { AllocationFreeAndMerging(); }
TEST_F(RadeonCardMemoryTest, AllocationFreeAndMergingFollowTheTable) { AllocationFreeAndMerging(); }

TEST_F(CardMemoryTest, TenThousandRandomAllocationsAndFreesNeverOverlapAndEndAllFree) { RandomAllocationsAndFrees(); }
TEST_F(RadeonCardMemoryTest, TenThousandRandomAllocationsAndFreesNeverOverlapAndEndAllFree) {
    RandomAllocationsAndFrees();
}

void CardMemoryTest::RandomAllocationsAndFrees() {
    BoardContext *board = Board("MODELREGIONS=262144,131072,65536,32768");
    ASSERT_NE(board, nullptr);
    std::mt19937 rng(70);
    std::map<ULONG, ULONG> live; // address -> bytes taken
    const auto regions = BoardChunks(board);
    auto regionOf = [&](ULONG a) -> ULONG {
        for (const auto &r : regions)
            if (a >= r.front().address && a < r.back().address + r.back().size) return r.back().address + r.back().size;
        return 0;
    };
    for (int op = 0; op < 10000; op++) {
        SCOPED_TRACE(op);
        if (live.empty() || rng() % 100 < 55) {
            // Mostly small blocks, now and then one that only a large region holds.
            const ULONG size = rng() % 10 ? 1 + rng() % 4000 : 1 + rng() % 150000;
            const ULONG need = (size + 31) & ~31UL;
            const ULONG a = vc_->AllocVideoMemory(board, size, 0, 0);
            ASSERT_EQ(a, ref_.Alloc(size));
            if (!a) continue;
            ASSERT_NE(regionOf(a), 0u);
            ASSERT_LE(a + need, regionOf(a)) << "inside its region";
            auto next = live.lower_bound(a);
            if (next != live.end()) {
                ASSERT_LE(a + need, next->first) << "no overlap with the block above";
            }
            if (next != live.begin()) {
                auto prev = std::prev(next);
                ASSERT_LE(prev->first + prev->second, a) << "no overlap with the block below";
            }
            live[a] = need;
        } else {
            auto it = live.begin();
            std::advance(it, rng() % live.size());
            ASSERT_EQ(vc_->FreeVideoMemory(board, it->first), 1UL);
            ASSERT_TRUE(ref_.Free(it->first));
            live.erase(it);
        }
        if (op % 250 == 0) ExpectSameState(board, ref_);
    }
    for (const auto &[a, size] : live) ASSERT_EQ(vc_->FreeVideoMemory(board, a), 1UL);
    EXPECT_EQ(board->VideoMemoryFree, board->MemorySize);
    EXPECT_EQ(board->VideoMemoryLargest, board->LargestChunk);
    for (const auto &r : BoardChunks(board)) {
        ASSERT_EQ(r.size(), 1u) << "every region is one free chunk again";
        EXPECT_FALSE(r[0].used);
    }
    for (ULONG bucket = 0; bucket < 16; bucket++) EXPECT_EQ(board->ChunkHash[bucket], nullptr);
}

} // namespace
} // namespace vidcore_test
