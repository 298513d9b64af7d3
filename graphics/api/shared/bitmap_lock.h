#ifndef GRAPHICS_API_BITMAP_LOCK_H
#define GRAPHICS_API_BITMAP_LOCK_H
// The one lock of a bitmap's pixels behind both programming libraries. The first lock
// of a bitmap takes the render lock, which stays held until the last unlock; a bitmap on
// a board also holds the board's semaphore from each lock to its unlock, with the
// accelerator idle, the memory set for the record's format and the software pointer's
// save area copied in. The libraries differ only where their callers rely on it, and
// say so through the arguments.
#include <interfaces/vidcore.h>
#include <interfaces/graphics.h>
#include <interfaces/utility.h>
#include <vidcore/vidcore_base.h>

namespace graphicsapi {

// The calling library's interfaces.
struct CoreCalls {
    VidcoreIFace *vidcore;
    GfxIFace *graphics;
    UtilityIFace *utility;
};

// The pixels a lock reached.
struct LockedPixels {
    APTR memory;
    LONG bytesPerRow;
    ULONG format;
};

// A bitmap without pixels the processor can reach: the lock stays taken (the caller
// unlocks as always), or is given back at once.
enum class WithoutPixels { KeepLock, GiveBack };
// When the last unlock calls the bitmap's change hook: while it still holds the lock
// count's semaphore, before the render lock goes; or after both are given back.
enum class ChangeReport { BeforeRelease, AfterRelease };

// True with `out` filled when the pixels are reachable; false with `out` cleared. A
// bitmap that is not the graphics core's takes nothing.
bool LockBitMapPixels(const CoreCalls &calls, BitMap *bm, LockedPixels *out, WithoutPixels without);
// Ends one lock; an unlock of a bitmap nobody locked gives nothing back.
void UnlockBitMapPixels(const CoreCalls &calls, BitMap *bm, ChangeReport report);

} // namespace graphicsapi

#endif
