/*
 * Keeps a list of address-sorted pieces for each region, with used and free pieces together
 * covering the region without gaps. The constructor copies the board's regions in as single free
 * pieces. Alloc then splits pieces and Free joins them again, so two free pieces never stay side
 * by side. The totals are recounted from the same lists on each call, so no separate count can
 * drift.
 */
#ifndef VIDCORE_TESTS_CARD_MEMORY_REFERENCE_H
#define VIDCORE_TESTS_CARD_MEMORY_REFERENCE_H
// A plain card-memory allocator to hold vidcore's against: each region a vector of
// pieces in address order; best fit in 32-byte units inside the first region that has
// room; a freed piece joins its free neighbours.
#include <vidcore/board.h>
#include <vidcore/records.h>
#include <algorithm>
#include <vector>

namespace vidcore_test {

struct RefChunk {
    ULONG address, size;
    bool used;
    bool operator==(const RefChunk &o) const { return address == o.address && size == o.size && used == o.used; }
};

class ReferenceCardMemory {
public:
    // Has no regions and a largest size of 0, so Alloc returns 0 until a filled object is
    // assigned.
    ReferenceCardMemory() = default;
    // Starts from the board's regions as board set-up left them (all free).
    explicit ReferenceCardMemory(BoardContext *board) {
        for (auto *r = reinterpret_cast<CardMemoryRegion *>(board->MemoryRegions.mlh_Head); r->succ; r = r->succ) {
            regions.push_back({{r->start, r->end - r->start, false}});
            largestAtStart = std::max(largestAtStart, r->end - r->start);
        }
    }
    ULONG Alloc(ULONG size) {
        // Rounds up to whole units: 1 and 32 both need 32 bytes, 33 needs 64.
        const ULONG need = (size + 31) / 32 * 32;
        // A piece never outgrows its region, so a size above the largest region at the start can
        // never fit.
        if (!size || need > largestAtStart) return 0;
        for (auto &chunks : regions) {
            int best = -1;
            for (size_t k = 0; k < chunks.size(); k++)
                if (!chunks[k].used && chunks[k].size >= need && (best < 0 || chunks[k].size < chunks[best].size))
                    best = int(k);
            if (best < 0) continue;
            RefChunk &c = chunks[best];
            c.used = true;
            // Read before the insert below, which may move the vector's storage and leave c
            // dangling.
            const ULONG address = c.address;
            if (c.size > need) {
                const RefChunk rest{c.address + need, c.size - need, false};
                c.size = need;
                chunks.insert(chunks.begin() + best + 1, rest);
            }
            return address;
        }
        return 0;
    }
    // Only the exact start of a used piece is accepted; an inner address or a second free returns
    // false.
    bool Free(ULONG address) {
        for (auto &chunks : regions)
            for (size_t k = 0; k < chunks.size(); k++) {
                if (chunks[k].address != address || !chunks[k].used) continue;
                chunks[k].used = false;
                // The following piece is joined first, while k still names the freed one; the
                // piece before then takes in the sum.
                if (k + 1 < chunks.size() && !chunks[k + 1].used) {
                    chunks[k].size += chunks[k + 1].size;
                    chunks.erase(chunks.begin() + k + 1);
                }
                if (k > 0 && !chunks[k - 1].used) {
                    chunks[k - 1].size += chunks[k].size;
                    chunks.erase(chunks.begin() + k);
                }
                return true;
            }
        return false;
    }
    ULONG FreeBytes() const {
        ULONG sum = 0;
        for (const auto &chunks : regions)
            for (const RefChunk &c : chunks) sum += c.used ? 0 : c.size;
        return sum;
    }
    ULONG Largest() const {
        ULONG largest = 0;
        for (const auto &chunks : regions)
            for (const RefChunk &c : chunks) largest = std::max(largest, c.used ? 0 : c.size);
        return largest;
    }

    std::vector<std::vector<RefChunk>> regions;
    ULONG largestAtStart = 0;
};

} // namespace vidcore_test

#endif
