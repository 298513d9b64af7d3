#ifndef TAVRO_EXEC_SEMAPHORE_PRIVATE_H
#define TAVRO_EXEC_SEMAPHORE_PRIVATE_H
// The lock core that signal semaphores and mutex objects share: holding, nesting, the
// FIFO wait queue and the hand-off on release. Callers hold Forbid around each call.
#include <exec/semaphores.h>

struct ExecIFace;

namespace tavro {
// Fills the mutex object slots (mutex.cpp); the semaphore installer calls it.
void InstallMutexMethods(ExecIFace *i);
// The signal semaphores the calling task holds through ObtainSemaphore and its kin are
// noted in the order taken. A contained run that a fault or exit() cuts short gives back
// every hold taken since the mark of its start, newest first, so that the other tasks
// waiting for them go on (the run cannot give them back itself any more).
size_t SemaphoreHoldMark();
void ReleaseSemaphoresSince(size_t mark);
}

namespace tavro::lockcore {

enum class Mode { Exclusive, Shared };

// What a second obtain by the exclusive holder does: nest, or queue like anyone else.
enum class OwnerObtain { Nests, Waits };

// Makes the record free with an empty queue; keeps its name and priority.
void Reset(SignalSemaphore *sem);

// Takes the lock at once if the rules allow; never waits.
bool TryObtain(SignalSemaphore *sem, Task *self, Mode mode, OwnerObtain owner);

// Takes the lock, waiting in the queue as long as needed. With breakSignals, gives up
// when one of them arrives first: returns those signals (taken from the task, as Wait
// does) and leaves the queue. Returns 0 once the lock is held.
ULONG Obtain(SignalSemaphore *sem, Task *self, Mode mode, OwnerObtain owner, ULONG breakSignals = 0);

// Gives up one hold of self. With checkHolder off, any task may give up the exclusive
// hold (the mutex objects leave that check to the layers above). Returns false and
// changes nothing when self holds nothing it could give up.
bool Release(SignalSemaphore *sem, Task *self, bool checkHolder);

// True when someone holds the lock or waits for it.
bool InUse(const SignalSemaphore *sem);

// A task deleted while it waits in Obtain leaves the queue: its request lives on its
// stack, which goes with it. Nothing when it waits for no lock.
void ForgetWaiter(Task *task);

} // namespace tavro::lockcore

#endif
