#ifndef PIXELENGINE_SCRATCH_H
#define PIXELENGINE_SCRATCH_H
// A scratch buffer for one call: the core's shared one when it lends it, else an allocation
// of the engine's own. Null when none could be had.
#include <pixelengine/engine.h>
#include <exec/memory.h>
#include <interfaces/exec.h>

namespace pixelengine {

class Scratch {
public:
    explicit Scratch(ULONG size) {
        const PixelEngineBase &e = Engine();
        buffer_ = e.AllocScratch ? e.AllocScratch(size) : e.Exec->AllocVec(size, MEMF_SHARED);
    }
    ~Scratch() {
        if (!buffer_) return;
        const PixelEngineBase &e = Engine();
        if (e.FreeScratch) e.FreeScratch(buffer_);
        else e.Exec->FreeVec(buffer_);
    }
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;
    UBYTE *get() const { return static_cast<UBYTE *>(buffer_); }

private:
    APTR buffer_ = nullptr;
};

} // namespace pixelengine

#endif
