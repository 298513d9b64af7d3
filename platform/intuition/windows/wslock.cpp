// The window system's lock. A task that changes screens, windows or the active window holds
// it; LockIBase hands out the same lock, so a program reading the base under it sees no
// change half made.
#include "window_system.h"
#include "../../exec/kernel.h"

namespace tavro::intuition {
namespace {

SignalSemaphore gLock;
bool gLockReady = false;

void EnsureLock() {
    if (gLockReady) return;
    gIExec->InitSemaphore(&gLock);
    gLockReady = true;
}

} // namespace

void ObtainWindowSystem() {
    EnsureLock();
    gIExec->ObtainSemaphore(&gLock);
}

void ReleaseWindowSystem() {
    gIExec->ReleaseSemaphore(&gLock);
}

WindowSystemLock::WindowSystemLock() { ObtainWindowSystem(); }
WindowSystemLock::~WindowSystemLock() { ReleaseWindowSystem(); }

} // namespace tavro::intuition
