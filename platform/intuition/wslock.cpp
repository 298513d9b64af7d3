// The window system's lock. A task that changes screens, windows or the active window holds
// it; LockIBase hands out the same lock, so a program reading the base under it sees no
// change half made. Ticks that fall due while the lock is held wait for its release.
#include "window_system.h"
#include "../exec/kernel.h"

namespace tavro::intuition {
namespace {

SignalSemaphore gLock;
bool gLockReady = false;
int gHolds = 0;          // nesting of the task holding the lock
bool gTickDeferred = false;

void EnsureLock() {
    if (gLockReady) return;
    gIExec->InitSemaphore(&gLock);
    gLockReady = true;
}

} // namespace

void ObtainWindowSystem() {
    EnsureLock();
    gIExec->ObtainSemaphore(&gLock);
    gHolds++;
}

void ReleaseWindowSystem() {
    if (gHolds == 1 && gTickDeferred) {
        gTickDeferred = false;
        DeliverTick(nullptr, false);
    }
    gHolds--;
    gIExec->ReleaseSemaphore(&gLock);
}

bool WindowSystemBusy() { return gHolds > 0; }

// Called from the tick's interrupt work when a task holds the lock.
void DeferTick() { gTickDeferred = true; }

WindowSystemLock::WindowSystemLock() { ObtainWindowSystem(); }
WindowSystemLock::~WindowSystemLock() { ReleaseWindowSystem(); }

} // namespace tavro::intuition
