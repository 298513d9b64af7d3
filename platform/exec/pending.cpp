// Parts of the kernel still being written: empty installers so the tree builds.
#include "kernel.h"
#include <cstdlib>
#include <cstring>
namespace tavro {
void InstallSemaphoreMethods(ExecIFace *) {}
APTR NewMutexObject(bool) { return nullptr; }
void DeleteMutexObject(APTR) {}
bool VirtualClock() { return false; }
void SetVirtualClock(bool) {}
}
