// The engine's state, its start-up for the running processor, and the board-memory test.
#include <pixelengine/engine.h>
#include <pixelengine/memroutines.h>
#include <pixelengine/planar.h>
#include "memory/memory_variants.h"
#include <exec/execbase.h>
#include <exec/sysobjects.h>
#include <interfaces/exec.h>
#include <utility/tagitem.h>

namespace pixelengine {

using namespace variants;

// The slots are matched by position with those in the processor sets below, so a new routine needs
// the same place in both. The last four have no default and stay null unless a set fills them.
const MemRoutineTable DefaultMemRoutines = {
    ZeroFill, ByteFill, ForwardCopy, ForwardCopy, ForwardCopy, KernelCopy, OverlapSafeMove, UtilityMove,
    nullptr,  nullptr,  nullptr,     nullptr};

// Which routine replaces a default on each processor class.
const MemRoutineSet MemRoutineSets[4] = {
    {"PA6T",
     {CPUTYPE_PA6T, 0},
     {nullptr, Fill64, Pa6tCopyIn, Pa6tCopyOut, Copy8, nullptr, UtilityMove, nullptr, nullptr, nullptr, nullptr,
      nullptr}},
    {"PPC440ep",
     {CPUTYPE_PPC440EP, 0},
     {nullptr, nullptr, EmbeddedCopyIn, EmbeddedCopyOut440, EmbeddedBoardCopy, EmbeddedMainCopy, EmbeddedBoardMove,
      EmbeddedMainMove, nullptr, DmaFill440, DmaCopyToBoard440, DmaCopyFromBoard440}},
    {"PPC460ex",
     {CPUTYPE_PPC460EX, 0},
     {nullptr, nullptr, EmbeddedCopyIn, EmbeddedCopyOut, EmbeddedBoardCopy, EmbeddedMainCopy, EmbeddedBoardMove,
      EmbeddedMainMove, nullptr, DmaFill460, DmaCopyToBoard460, DmaCopyFromBoard460}},
    {"PPC74xx",
     {CPUTYPE_PPC7400, CPUTYPE_PPC7447},
     {nullptr, nullptr, nullptr, nullptr, nullptr, Copy74xx, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
};

// The one engine object is built on the first call and then shared by all functions here. Stopping
// resets it in place, so references to it stay valid.
PixelEngineBase &Engine() {
    static PixelEngineBase engine;
    return engine;
}

// Starts again from the defaults on each call, so nothing from an earlier model's set remains in
// the table. Flags other than the vector and DMA ones are kept.
void InstallMemRoutines(PixelEngineBase &engine, ULONG cpuModel, ULONG vectorUnit) {
    engine.CpuModel = cpuModel;
    engine.HasVectorUnit = vectorUnit == VECTORTYPE_ALTIVEC;
    engine.Flags &= ~(VectorUnitEnabled | DmaEnabled);
    if (engine.HasVectorUnit) engine.Flags |= VectorUnitEnabled;
    engine.Mem = DefaultMemRoutines;
    engine.DMAMinSize = engine.DMABLToVRAM = engine.DMABLFromVRAM = 0;
    for (const MemRoutineSet &set : MemRoutineSets) {
        if (cpuModel != set.models[0] && cpuModel != set.models[1]) continue;
        // Both tables are walked as plain arrays of pointers, so MemRoutineTable may hold nothing
        // but pointers. A null slot keeps the default: for a PPC7447 only the sixth entry changes,
        // from KernelCopy to Copy74xx.
        auto *slots = reinterpret_cast<void *const *>(&set.slots);
        auto *into = reinterpret_cast<void **>(&engine.Mem);
        for (unsigned i = 0; i < sizeof(MemRoutineTable) / sizeof(void *); i++)
            if (slots[i]) into[i] = slots[i];
    }
    // On other models the three DMA values stay 0 and DmaEnabled stays clear, as set above.
    if (cpuModel == CPUTYPE_PPC440EP || cpuModel == CPUTYPE_PPC460EX) {
        engine.Flags |= DmaEnabled;
        engine.DMAMinSize = 256;
        engine.DMABLToVRAM = cpuModel == CPUTYPE_PPC440EP ? 1024 : 2048;
        engine.DMABLFromVRAM = 128;
    }
}

bool StartPixelEngine(ExecIFace *exec, UtilityIFace *utility, MMUIFace *mmu) {
    PixelEngineBase &e = Engine();
    // A lock from an earlier start is reused, so starting twice does not leak one. It is obtained
    // before any field is written, so a failure leaves the engine as it was.
    APTR lock = e.DmaLock ? e.DmaLock : exec->AllocSysObjectTags(ASOT_MUTEX, TAG_DONE);
    if (!lock) return false;
    e.Exec = exec;
    e.Utility = utility;
    e.Mmu = mmu;
    e.DmaLock = lock;
    // These values stand if the query leaves a variable unwritten; a page size reported as 0 also
    // becomes 4096 below.
    ULONG model = 0, vector = VECTORTYPE_NONE, page = 4096;
    exec->GetCPUInfoTags(GCIT_Model, ULONG(&model), GCIT_VectorUnit, ULONG(&vector), GCIT_ExecPageSize, ULONG(&page),
                         TAG_DONE);
    e.PageSize = page ? page : 4096;
    InstallMemRoutines(e, model, vector);
    BuildBitExpandTable(e.BitExpandTable);
    BuildChunkyToPlanarTable(e.ChunkyToPlanarTable);
    return true;
}

void StopPixelEngine() {
    PixelEngineBase &e = Engine();
    // The lock must be freed before the reset, which wipes both the lock and the Exec interface
    // needed to free it.
    if (e.DmaLock) e.Exec->FreeSysObject(ASOT_MUTEX, e.DmaLock);
    e = PixelEngineBase{};
}

// Switching on is ignored without a vector unit; switching off works on any processor.
void SetVectorUnitEnabled(bool on) {
    PixelEngineBase &e = Engine();
    if (on && e.HasVectorUnit) e.Flags |= VectorUnitEnabled;
    else if (!on) e.Flags &= ~VectorUnitEnabled;
}

void SetDmaEnabled(bool on) {
    PixelEngineBase &e = Engine();
    if (e.CpuModel != CPUTYPE_PPC440EP && e.CpuModel != CPUTYPE_PPC460EX) return;
    if (on) e.Flags |= DmaEnabled;
    else e.Flags &= ~DmaEnabled;
}

bool InBoardMemory(const void *pointer) {
    const PixelEngineBase &e = Engine();
    ULONG p = ULONG(uintptr_t(pointer));
    // Comparing the offset with the size avoids computing the end address, which could wrap. With
    // base 0xF0000000 and size 0x10000000 the end would be 0, yet 0xFFFFFFFF gives offset
    // 0x0FFFFFFF and is found. Only the given address is tested, not a range after it.
    for (ULONG i = 0; i < e.BoardCount && i < kMaxBoards; i++)
        if (p >= e.Boards[i].MemoryBase && p - e.Boards[i].MemoryBase < e.Boards[i].MemorySize) return true;
    return false;
}

bool VectorMayTouch(const void *source, const void *destination) {
    if (Engine().VectorBoardAccess) return true;
    // A null source means there is none to check; the destination is tested regardless.
    return !(source && InBoardMemory(source)) && !InBoardMemory(destination);
}

} // namespace pixelengine
