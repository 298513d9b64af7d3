// Parts of the kernel still being written: empty installers so the tree builds.
#include "kernel.h"
#include <cstdlib>
#include <cstring>
namespace tavro {
APTR KernelAlloc(ULONG size, ULONG flags) { void *p = malloc(size); if (p && (flags & MEMF_CLEAR)) memset(p, 0, size); return p; }
void KernelFree(APTR p) { free(p); }
char *KernelStrDup(CONST_STRPTR s) { char *d = (char *)KernelAlloc(strlen(s) + 1, 0); strcpy(d, s); return d; }
void InstallMemoryMethods(ExecIFace *) {}
void InstallSysObjectMethods(ExecIFace *) {}
}
namespace tavro {
unsigned long MemoryErrors() { return 0; }
void ResetMemoryErrors() {}
long LiveAllocations() { return 0; }
}
