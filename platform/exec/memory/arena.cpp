// Range bookkeeping and host-mapped arenas (chip memory, executable memory).
#include "arena.h"
#include "../kernel.h"
#include <algorithm>
#include <cstdio>
#include <sys/mman.h>
#include <unistd.h>

namespace tavro {

namespace {
// Rounds up to a multiple of align, which must be a power of two for the mask to work: 0x1001 with
// 16 gives 0x1010, and 0x1010 stays as it is.
uintptr_t AlignUp(uintptr_t v, ULONG align) { return (v + align - 1) & ~uintptr_t(align - 1); }
} // namespace

bool MappedArena::AddChunk(ULONG atLeast) {
    // A request above the chunk size gets a chunk of its own, rounded up to 64 KiB: with
    // 65536-byte chunks, 70000 bytes map 131072.
    ULONG size = atLeast > chunkSize_ ? ULONG(AlignUp(atLeast, 65536)) : chunkSize_;
    void *p = mmap(nullptr, size, protection_, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
        KernelLog("memory: cannot map %lu bytes for the %s arena\n", (unsigned long)size, what_);
        return false;
    }
    uintptr_t at = reinterpret_cast<uintptr_t>(p);
    // Compared by subtraction so that at + size cannot wrap. A chunk must also end by the limit:
    // 0x20000 bytes at 0x7FFF0000 are refused, as only 0x10000 are left there.
    if (at >= kAddressLimit || kAddressLimit - at < size) {
        munmap(p, size);
        KernelLog("memory: the host mapped the %s arena at 0x%08lx, above 0x80000000; not used\n", what_,
                  (unsigned long)at);
        return false;
    }
    chunks_.emplace_back();
    chunks_.back().Reset(at, size);
    return true;
}

// Tries the chunks in the order they were mapped and maps another only when none can serve the
// request. Returns 0 on failure.
uintptr_t MappedArena::Take(ULONG len, ULONG align) {
    for (RangeAllocator &c : chunks_)
        if (uintptr_t p = c.Take(len, align)) return p;
    if (!chunks_.empty() && !grows_) return 0;
    // A new chunk is aligned to its mapping (64 KiB); larger alignments need the slack.
    // A fixed arena is mapped once, at its full size.
    if (!AddChunk(!grows_ ? 0 : align > 65536 ? len + align : len)) return 0;
    return chunks_.back().Take(len, align);
}

// The start address picks the chunk; an address outside every chunk is ignored. A chunk stays
// mapped even when it is wholly free.
void MappedArena::Give(uintptr_t start, ULONG len) {
    for (RangeAllocator &c : chunks_)
        if (c.Contains(start)) return c.Give(start, len);
}

bool MappedArena::Contains(uintptr_t p) const {
    for (const RangeAllocator &c : chunks_)
        if (c.Contains(p)) return true;
    return false;
}

// A fixed arena not yet mapped reports its full size, here and in the two queries below, since
// that is what the first Take will map. A growing arena counts only what it has mapped.
ULONG MappedArena::Total() const {
    if (chunks_.empty() && !grows_) return chunkSize_;
    ULONG t = 0;
    for (const RangeAllocator &c : chunks_) t += c.Size();
    return t;
}

ULONG MappedArena::FreeBytes() const {
    if (chunks_.empty() && !grows_) return chunkSize_;
    ULONG t = 0;
    for (const RangeAllocator &c : chunks_) t += c.FreeBytes();
    return t;
}

// Ranges in different chunks are never joined, so this is the best single chunk's answer, not a
// sum.
ULONG MappedArena::Largest() const {
    if (chunks_.empty() && !grows_) return chunkSize_;
    ULONG best = 0;
    for (const RangeAllocator &c : chunks_) best = c.Largest() > best ? c.Largest() : best;
    return best;
}

void RangeAllocator::Reset(uintptr_t base, ULONG size) {
    base_ = base;
    size_ = size;
    // Zeroed before Add, which adds the size back in.
    freeBytes_ = 0;
    byStart_.clear();
    bySize_.clear();
    if (size) Add(base, size);
}

// Enters a free range in both indexes, which must always hold the same ranges. It does not merge;
// Give does that first. The class takes no lock, so callers must serialise their calls.
void RangeAllocator::Add(uintptr_t start, ULONG len) {
    byStart_[start] = len;
    bySize_.insert({len, start});
    freeBytes_ += len;
}

void RangeAllocator::Remove(std::map<uintptr_t, ULONG>::iterator it) {
    // The size index goes first: its key is read through the iterator, which the erase from
    // byStart_ invalidates.
    bySize_.erase({it->second, it->first});
    freeBytes_ -= it->second;
    byStart_.erase(it);
}

uintptr_t RangeAllocator::Take(ULONG len, ULONG align) {
    if (!len || len > freeBytes_) return 0;
    // Starts at the smallest range of at least len bytes and moves on while alignment eats too
    // much of it. Example: 0x80 bytes aligned to 0x40 from a free range of 0x100 at 0x1010 land at
    // 0x1040, leaving 0x30 in front and 0x50 behind, both still free.
    for (auto it = bySize_.lower_bound({len, 0}); it != bySize_.end(); ++it) {
        // Copied, not referenced, because Remove erases this set entry while the values are still
        // needed.
        const auto [avail, start] = *it;
        const uintptr_t at = AlignUp(start, align);
        const ULONG lead = ULONG(at - start);
        // The lead is tested first so that the unsigned subtraction cannot wrap.
        if (lead >= avail || avail - lead < len) continue;
        const ULONG tail = avail - lead - len;
        Remove(byStart_.find(start));
        if (lead) Add(start, lead);
        if (tail) Add(at + len, tail);
        return at;
    }
    return 0;
}

// Lengths of taken ranges are not recorded, so the caller must pass the right one. With 0x100 free
// at 0x1000 and at 0x1200, giving back 0x100 at 0x1100 leaves one range of 0x300.
void RangeAllocator::Give(uintptr_t start, ULONG len) {
    if (!len) return;
    auto next = byStart_.lower_bound(start);
    if (next != byStart_.end() && start + len == next->first) {
        len += next->second;
        // Fetched before Remove invalidates next; the look at the preceding range starts from it.
        auto after = std::next(next);
        Remove(next);
        next = after;
    }
    if (next != byStart_.begin()) {
        auto prev = std::prev(next);
        if (prev->first + prev->second == start) {
            start = prev->first;
            len += prev->second;
            Remove(prev);
        }
    }
    Add(start, len);
}

namespace {

// The mapped ranges of the address space below the limit, in address order.
std::vector<std::pair<uintptr_t, uintptr_t>> MappedRanges() {
    std::vector<std::pair<uintptr_t, uintptr_t>> ranges;
    if (FILE *maps = fopen("/proc/self/maps", "r")) {
        char line[512];
        while (fgets(line, sizeof line, maps)) {
            unsigned long long from = 0, to = 0;
            if (sscanf(line, "%llx-%llx", &from, &to) == 2 && from < kAddressLimit)
                ranges.push_back({uintptr_t(from), uintptr_t(std::min<unsigned long long>(to, kAddressLimit))});
        }
        fclose(maps);
    }
    std::sort(ranges.begin(), ranges.end());
    return ranges;
}

} // namespace

bool ReservedRegion::Reserve(ULONG most) {
    // Room left below and above the region: the host's heap grows up from below a gap,
    // and the host puts its next mappings just below the ones above it.
    constexpr uintptr_t kLowest = 16u << 20, kRoom = 32u << 20, kSmallest = 64u << 20;
    if (size_) return true;
    uintptr_t bestStart = 0, bestLen = 0, from = kLowest;
    auto gap = [&](uintptr_t to) {
        // Strictly greater, so the lowest of several equal gaps wins.
        if (to > from && to - from > bestLen) bestStart = from, bestLen = to - from;
    };
    for (const auto &[start, end] : MappedRanges()) {
        gap(start);
        // The maximum keeps the scan from falling back below kLowest when a mapping ends under it.
        from = std::max(from, end);
    }
    gap(kAddressLimit);
    // The smallest usable gap is 128 MiB: 32 on each side and 64 for the region. A 1024 MiB gap
    // yields at most 960.
    if (bestLen < 2 * kRoom + kSmallest) return false;
    uintptr_t len = std::min<uintptr_t>(most, bestLen - 2 * kRoom) & ~uintptr_t(65535);
    void *want = reinterpret_cast<void *>(bestStart + kRoom);
    // Without MAP_FIXED the address is only a wish, so a mapping already there is not overwritten;
    // if the host chooses another place, the result is given up.
    void *p = mmap(want, len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) return false;
    if (p != want) {
        munmap(p, len);
        return false;
    }
    size_ = ULONG(len);
    ranges_.Reset(reinterpret_cast<uintptr_t>(p), size_);
    return true;
}

void ReservedRegion::DropPages(uintptr_t start, ULONG len) {
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    // Rounds inwards, so bytes sharing a page with a neighbour survive. With 4 KiB pages, 0x3000
    // bytes at 0x1800 drop only 0x2000 to 0x4000.
    const uintptr_t from = AlignUp(start, ULONG(page)), to = (start + len) & ~(page - 1);
    if (to <= from) return;
    // Mapping over the pages instead of unmapping them leaves no hole that another host mapping
    // could take.
    mmap(reinterpret_cast<void *>(from), to - from, PROT_READ | PROT_WRITE,
         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0);
}

} // namespace tavro
