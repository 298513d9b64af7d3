#ifndef TAVRO_EXEC_ARENA_H
#define TAVRO_EXEC_ARENA_H
// Address-range bookkeeping for memory the kernel carves up itself: the chip arena, the
// executable arena and the puddles of memory pools. The bookkeeping lives on the host
// heap, so a stray write into the managed memory cannot corrupt it.
#include <exec/types.h>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace tavro {

// Best-fit allocator over the byte range [base, base + size), merging neighbours on free:
// the smallest free range that holds a request is used, so that a long run of mixed sizes
// keeps large ranges whole. Each call costs a few tree steps however many ranges are free.
class RangeAllocator {
public:
    void Reset(uintptr_t base, ULONG size);
    // An aligned range of len bytes (align a power of two); 0 when none fits.
    uintptr_t Take(ULONG len, ULONG align);
    void Give(uintptr_t start, ULONG len);
    bool Contains(uintptr_t p) const { return p >= base_ && p - base_ < size_; }
    ULONG FreeBytes() const { return freeBytes_; }
    ULONG Largest() const { return bySize_.empty() ? 0 : bySize_.rbegin()->first; }
    ULONG Size() const { return size_; }
    uintptr_t Base() const { return base_; }

private:
    void Add(uintptr_t start, ULONG len);
    void Remove(std::map<uintptr_t, ULONG>::iterator it);
    uintptr_t base_ = 0;
    ULONG size_ = 0;
    ULONG freeBytes_ = 0;
    std::map<uintptr_t, ULONG> byStart_;           // start -> length
    std::set<std::pair<ULONG, uintptr_t>> bySize_; // (length, start)
};

// A region mapped from the host with its own allocator. Regions that grow add chunks.
class MappedArena {
public:
    // chunkSize: bytes mapped at a time; grows: whether more chunks may be added.
    MappedArena(const char *what, ULONG chunkSize, bool grows, int protection)
        : what_(what), chunkSize_(chunkSize), grows_(grows), protection_(protection) {}
    // Maps the first chunk now, while the host still has addresses below the limit.
    bool Reserve() { return !chunks_.empty() || AddChunk(0); }
    uintptr_t Take(ULONG len, ULONG align);
    void Give(uintptr_t start, ULONG len);
    bool Contains(uintptr_t p) const;
    ULONG Total() const;
    ULONG FreeBytes() const;
    ULONG Largest() const;
    // Calls f(start, size) for every mapped chunk.
    template <typename F> void ForEachChunk(F f) const {
        for (const RangeAllocator &c : chunks_) f(c.Base(), c.Size());
    }

private:
    bool AddChunk(ULONG atLeast);
    const char *what_;
    ULONG chunkSize_;
    bool grows_;
    int protection_;
    std::vector<RangeAllocator> chunks_;
};

// Address space below the limit reserved once, early, for ordinary memory: the host
// places later mappings wherever it likes (under the emulator, often above 0x80000000),
// so memory that is freed and taken again must come from a range of our own.
// The range is mapped without reserving host memory; pages are taken as they are touched
// and given back with DropPages.
class ReservedRegion {
public:
    // Reserves up to most bytes in the largest gap of the address space below the limit,
    // keeping room around it for the host's own mappings; false when no gap is big enough.
    bool Reserve(ULONG most);
    bool Reserved() const { return size_ != 0; }
    uintptr_t Take(ULONG len, ULONG align) { return ranges_.Take(len, align); }
    void Give(uintptr_t start, ULONG len) { ranges_.Give(start, len); }
    ULONG Total() const { return size_; }
    ULONG FreeBytes() const { return ranges_.FreeBytes(); }
    ULONG Largest() const { return ranges_.Largest(); }
    // Replaces the whole pages inside [start, start + len) with fresh zero pages, so the
    // host takes back the memory behind them.
    static void DropPages(uintptr_t start, ULONG len);

private:
    ULONG size_ = 0;
    RangeAllocator ranges_;
};

// Every address the kernel hands out lies below this line.
constexpr uintptr_t kAddressLimit = 0x80000000u;

} // namespace tavro

#endif
