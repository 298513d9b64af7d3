#ifndef TAVRO_EXEC_MEMORY_PRIVATE_H
#define TAVRO_EXEC_MEMORY_PRIVATE_H
// The checked allocator as the kernel's memory parts share it: pools, item pools, named
// memory and system objects take their memory from here, so every block carries guard
// words, is registered, and counts as live until it is freed.
#include <interfaces/exec.h>
#include <cstddef>

namespace tavro::memory {

// Who a block was handed out to; a block must be freed by the same kind of call.
enum class Owner : UBYTE {
    Kernel,    // kernel records (KernelAlloc), counted apart from the rest
    Vec,       // AllocVec, AllocVecTagList
    Mem,       // AllocMem
    Puddle,    // a pool's puddle or a pooled block above the threshold
    Pool,      // a pool's own record
    ItemBatch, // a batch of an item pool
    ItemPool,  // an item pool's own record
    Named,     // named memory
    SysObject, // a system object's record
};
const char *OwnerName(Owner owner);

// align: 0 for the default (16, or 32 with MEMF_HWALIGNED), else a power of two.
// Returns NULL (after a log line where the cause is not plain exhaustion) on failure.
APTR Allocate(ULONG size, ULONG flags, Owner owner, ULONG align = 0);
// Frees a block of the given owner. call names the caller for reports; expectedSize,
// when given, must match the block's size. A pointer that is not a live block of that
// owner is reported and left alone; the result says whether the block was freed.
bool Release(APTR p, Owner owner, const char *call, const ULONG *expectedSize = nullptr);

// Bytes from p to the end of the live block that holds it; 0 when no block holds p.
ULONG BlockSpan(CONST_APTR p);

// Guard words around blocks inside puddles and item batches.
constexpr ULONG kGuardBytes = 16;
void FillGuard(void *p, size_t len);
// Offset of the first damaged byte, or -1 when the guard is intact.
long GuardDamage(const void *p, size_t len);
// Freed memory is overwritten so a use after free shows.
void Poison(void *p, size_t len);
constexpr ULONG AlignUp(ULONG v, ULONG align) { return (v + align - 1) & ~(align - 1); }
constexpr bool IsPowerOfTwo(ULONG v) { return v && !(v & (v - 1)); }

// The parts' own internal entry points, for AllocSysObject and the installers.
APTR NewPool(ULONG flags, ULONG puddleSize, ULONG threshold, CONST_STRPTR name, bool protect);
void DeletePoolObject(APTR pool);
APTR NewItemPool(const struct TagItem *tags);
void DeleteItemPool(APTR pool);

void InstallPoolMethods(struct ExecIFace *);
void InstallItemPoolMethods(struct ExecIFace *);
void InstallNamedMemoryMethods(struct ExecIFace *);
void InstallCacheMethods(struct ExecIFace *);
// Calls f for every live block that may hold generated code (executable and chip memory).
void ForEachCodeBlock(void (*f)(uintptr_t start, ULONG len));

} // namespace tavro::memory

#endif
