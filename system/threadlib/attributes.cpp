// Thread attributes, the scheduling calls (not supported) and the concurrency level.
#include "threadlib_private.h"
#include <cstring>

namespace threadlib {
namespace {

// Setting a guard size never changes this value, so the getter reports 65536 for any attributes.
constexpr ULONG kGuardSize = 65536;

} // namespace

// Works for a caller's attributes and, through Impl_Init, for the primordial thread's own record.
// Clearing first leaves the stack address null and the scheduling priority 0; the fields set
// afterwards are those whose default is not zero.
void DefaultAttributes(pthread_attr_t *attr) {
    memset(attr, 0, sizeof *attr);
    attr->initialised = 1;
    attr->stackSize = 65536;
    attr->detachState = CreateJoinable;
    attr->fixedA = 3;
    attr->fixedB = 2;
}

LONG Impl_pthread_attr_init(ThreadlibIFace *, pthread_attr_t *attr) {
    if (!attr) return ThreadInvalid;
    DefaultAttributes(attr);
    return ThreadOK;
}

LONG Impl_pthread_attr_destroy(ThreadlibIFace *, pthread_attr_t *attr) {
    if (!attr) return ThreadInvalid;
    // The attributes own no memory, so dropping the mark is all there is to undo, and
    // pthread_attr_init may fill the same structure again.
    attr->initialised = 0;
    return ThreadOK;
}

LONG Impl_pthread_attr_getdetachstate(ThreadlibIFace *, const pthread_attr_t *attr, LONG *state) {
    if (!attr || !state) return ThreadInvalid;
    *state = LONG(attr->detachState);
    return ThreadOK;
}

LONG Impl_pthread_attr_setdetachstate(ThreadlibIFace *, pthread_attr_t *attr, LONG state) {
    // The two known states are the only ones let in, so a refused value leaves the earlier state
    // in place.
    if (!attr || (state != LONG(CreateJoinable) && state != LONG(CreateDetached))) return ThreadInvalid;
    attr->detachState = ULONG(state);
    return ThreadOK;
}

// Threads get no guard area; the size reported is fixed.
LONG Impl_pthread_attr_getguardsize(ThreadlibIFace *, const pthread_attr_t *attr, ULONG *size) {
    if (!attr || !size) return ThreadInvalid;
    *size = kGuardSize;
    return ThreadOK;
}

LONG Impl_pthread_attr_setguardsize(ThreadlibIFace *, pthread_attr_t *attr, ULONG) {
    // The size is accepted and dropped: after setting 4096, pthread_attr_getguardsize still gives
    // 65536.
    return attr ? ThreadOK : ThreadInvalid;
}

LONG Impl_pthread_attr_getstackaddr(ThreadlibIFace *, const pthread_attr_t *attr, APTR *address) {
    if (!attr || !address) return ThreadInvalid;
    *address = attr->stackAddress;
    return ThreadOK;
}

LONG Impl_pthread_attr_setstackaddr(ThreadlibIFace *, pthread_attr_t *attr, APTR address) {
    if (!attr) return ThreadInvalid;
    // Stored exactly as given, null included; null is also what pthread_attr_init leaves here.
    attr->stackAddress = address;
    return ThreadOK;
}

LONG Impl_pthread_attr_getstacksize(ThreadlibIFace *, const pthread_attr_t *attr, ULONG *size) {
    if (!attr || !size) return ThreadInvalid;
    *size = attr->stackSize;
    return ThreadOK;
}

LONG Impl_pthread_attr_setstacksize(ThreadlibIFace *, pthread_attr_t *attr, ULONG size) {
    if (!attr) return ThreadInvalid;
    // No minimum or rounding is applied at this point, so the getter returns the very number that
    // was set.
    attr->stackSize = size;
    return ThreadOK;
}

LONG Impl_pthread_attr_getschedparam(ThreadlibIFace *, const pthread_attr_t *attr, sched_param *param) {
    if (!attr || !param) return ThreadInvalid;
    // The priority is kept unsigned and turned back here, so a negative one survives the round
    // trip: -1 is held as 0xFFFFFFFF and read as -1.
    param->sched_priority = LONG(attr->schedParam);
    return ThreadOK;
}

LONG Impl_pthread_attr_setschedparam(ThreadlibIFace *, pthread_attr_t *attr, const sched_param *param) {
    if (!attr || !param) return ThreadInvalid;
    attr->schedParam = ULONG(param->sched_priority);
    return ThreadOK;
}

// Threads are processes scheduled by the kernel: policies and scopes are its own.
LONG Impl_pthread_attr_getinheritsched(ThreadlibIFace *, const pthread_attr_t *, LONG *) { return ThreadNotSupported; }
// Like its neighbours, this refuses before looking at its arguments: null pointers are harmless
// and output variables keep their old contents.
LONG Impl_pthread_attr_setinheritsched(ThreadlibIFace *, pthread_attr_t *, LONG) { return ThreadNotSupported; }
LONG Impl_pthread_attr_getschedpolicy(ThreadlibIFace *, const pthread_attr_t *, LONG *) { return ThreadNotSupported; }
LONG Impl_pthread_attr_setschedpolicy(ThreadlibIFace *, pthread_attr_t *, LONG) { return ThreadNotSupported; }
LONG Impl_pthread_attr_getscope(ThreadlibIFace *, const pthread_attr_t *, LONG *) { return ThreadNotSupported; }
LONG Impl_pthread_attr_setscope(ThreadlibIFace *, pthread_attr_t *, LONG) { return ThreadNotSupported; }
LONG Impl_pthread_getschedparam(ThreadlibIFace *, pthread_t, LONG *, sched_param *) { return ThreadNotSupported; }
LONG Impl_pthread_setschedparam(ThreadlibIFace *, pthread_t, LONG, const sched_param *) { return ThreadNotSupported; }

// The level belongs to one opener's context and reads 100 until the program sets another.
LONG Impl_pthread_getconcurrency(ThreadlibIFace *self) { return LONG(ContextOf(self)->concurrency); }

LONG Impl_pthread_setconcurrency(ThreadlibIFace *self, LONG level) {
    if (level < 0) return ThreadInvalid;
    // The level is only stored and reported in this call, with 0 allowed; the exchange replaces it
    // in one step without the registry lock, and the old value is dropped.
    IExec->AtomicExchange(&ContextOf(self)->concurrency, ULONG(level));
    return ThreadOK;
}

} // namespace threadlib
