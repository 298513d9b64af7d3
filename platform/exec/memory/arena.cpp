// Range bookkeeping and host-mapped arenas (chip memory, executable memory).
#include "arena.h"
#include "../kernel.h"
#include <sys/mman.h>

namespace tavro {

namespace {
uintptr_t AlignUp(uintptr_t v, ULONG align) { return (v + align - 1) & ~uintptr_t(align - 1); }
} // namespace

void RangeAllocator::Reset(uintptr_t base, ULONG size) {
    base_ = base;
    size_ = size;
    freeBytes_ = size;
    free_.clear();
    if (size) free_[base] = size;
}

uintptr_t RangeAllocator::Take(ULONG len, ULONG align) {
    if (!len || len > freeBytes_) return 0;
    for (auto it = free_.begin(); it != free_.end(); ++it) {
        uintptr_t start = it->first;
        ULONG avail = it->second;
        uintptr_t at = AlignUp(start, align);
        ULONG lead = ULONG(at - start);
        if (lead >= avail || avail - lead < len) continue;
        ULONG tail = avail - lead - len;
        free_.erase(it);
        if (lead) free_[start] = lead;
        if (tail) free_[at + len] = tail;
        freeBytes_ -= len;
        return at;
    }
    return 0;
}

void RangeAllocator::Give(uintptr_t start, ULONG len) {
    if (!len) return;
    freeBytes_ += len;
    auto next = free_.lower_bound(start);
    if (next != free_.end() && start + len == next->first) {
        len += next->second;
        next = free_.erase(next);
    }
    if (next != free_.begin()) {
        auto prev = std::prev(next);
        if (prev->first + prev->second == start) {
            prev->second += len;
            return;
        }
    }
    free_[start] = len;
}

ULONG RangeAllocator::Largest() const {
    ULONG best = 0;
    for (const auto &r : free_) best = r.second > best ? r.second : best;
    return best;
}

bool MappedArena::AddChunk(ULONG atLeast) {
    ULONG size = atLeast > chunkSize_ ? ULONG(AlignUp(atLeast, 65536)) : chunkSize_;
    void *p = mmap(nullptr, size, protection_, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
        KernelLog("memory: cannot map %lu bytes for the %s arena\n", (unsigned long)size, what_);
        return false;
    }
    uintptr_t at = reinterpret_cast<uintptr_t>(p);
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

uintptr_t MappedArena::Take(ULONG len, ULONG align) {
    for (RangeAllocator &c : chunks_)
        if (uintptr_t p = c.Take(len, align)) return p;
    if (!chunks_.empty() && !grows_) return 0;
    // A new chunk is aligned to its mapping (64 KiB); larger alignments need the slack.
    // A fixed arena is mapped once, at its full size.
    if (!AddChunk(!grows_ ? 0 : align > 65536 ? len + align : len)) return 0;
    return chunks_.back().Take(len, align);
}

void MappedArena::Give(uintptr_t start, ULONG len) {
    for (RangeAllocator &c : chunks_)
        if (c.Contains(start)) return c.Give(start, len);
}

bool MappedArena::Contains(uintptr_t p) const {
    for (const RangeAllocator &c : chunks_)
        if (c.Contains(p)) return true;
    return false;
}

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

ULONG MappedArena::Largest() const {
    if (chunks_.empty() && !grows_) return chunkSize_;
    ULONG best = 0;
    for (const RangeAllocator &c : chunks_) best = c.Largest() > best ? c.Largest() : best;
    return best;
}

} // namespace tavro
