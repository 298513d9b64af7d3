/*
 * Allocates and frees the library's blocks; a size of 0 still asks for one byte, and freeing null
 * does nothing.
 */
#include "class_base.h"
#include "exception.h"
#include <proto/exec.h>

namespace classlib {

void *AllocCleared(size_t size) {
    void *block = IExec->AllocVec(ULONG(size ? size : 1), MEMF_CLEAR | MEMF_SHARED);
    if (!block) Raise("MEM");
    return block;
}

void FreeBlock(void *block) {
    if (block) IExec->FreeVec(block);
}

} // namespace classlib
