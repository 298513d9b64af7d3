#ifndef LIBRARIES_THREADLIB_H
#define LIBRARIES_THREADLIB_H
// Records and numbers of "threadlib.library", the platform's POSIX threads. The POSIX
// names live in namespace threadlib, so that they never meet the host C library's own
// thread types in a program that sees both.
#include <exec/types.h>

#define THREADLIBNAME "threadlib.library"
#define THREADLIB_VERSION 53

// What the library keeps behind the handles; opaque to callers.
struct ThreadRecord;
struct ThreadMutexRecord;
struct ThreadCondRecord;
struct ThreadKeyRecord;

namespace threadlib {

// A thread's number; numbers are never reused within one opener's threads.
typedef ULONG pthread_t;
// The address of a key record.
typedef struct ThreadKeyRecord *pthread_key_t;
// A word holding the address of a mutex record; 0 is a mutex made on its first lock.
typedef struct ThreadMutexRecord *pthread_mutex_t;
// A word holding the address of a condition record; 0 is made on its first use.
typedef struct ThreadCondRecord *pthread_cond_t;

TAVRO_PACK_BEGIN
struct pthread_attr_t {
    UWORD initialised;  // +0  1 after init, 0 after destroy
    APTR stackAddress;  // +2  0: the process's own stack
    ULONG stackSize;    // +6
    ULONG detachState;  // +10 CreateJoinable or CreateDetached
    ULONG fixedA;       // +14 3 after init; no call reads it
    ULONG fixedB;       // +18 2 after init; no call reads it
    ULONG schedParam;   // +22 first word of the scheduling parameter
    UBYTE reserved[42]; // +26
};
struct pthread_mutexattr_t {
    UWORD initialised;  // +0
    ULONG type;         // +2  MutexTryOnly, MutexPlain (the default) or MutexRecursive
    ULONG processShared; // +6
    UBYTE reserved[42]; // +10
};
struct pthread_condattr_t {
    UWORD initialised;  // +0
    ULONG processShared; // +2
    UBYTE reserved[42]; // +6
};
struct pthread_once_t {
    ULONG reserved;     // +0 not read or written by the library
    ULONG state;        // +4 0 not yet run, 1 taken
};
struct sched_param {
    LONG sched_priority;
};
// An absolute time on the program's clock (the one given to Init).
struct timespec {
    ULONG tv_sec;
    LONG tv_nsec;
};
TAVRO_PACK_END
TAVRO_LAYOUT(pthread_attr_t, 68);
TAVRO_OFFSET(pthread_attr_t, stackSize, 6);
TAVRO_OFFSET(pthread_attr_t, schedParam, 22);
TAVRO_LAYOUT(pthread_mutexattr_t, 52);
TAVRO_OFFSET(pthread_mutexattr_t, processShared, 6);
TAVRO_LAYOUT(pthread_condattr_t, 48);
TAVRO_LAYOUT(pthread_once_t, 8);

#define THREADLIB_ONCE_INIT {0, 0}

// Results of the calls.
enum : LONG {
    ThreadOK = 0,
    ThreadNotCreated = 1,
    ThreadInvalid = 2,     // also: the caller is no thread, the target is detached
    ThreadNoSuchThread = 4,
    ThreadDeadlock = 5,    // a thread joins itself; a try-only mutex is held
    ThreadNoMemory = 6,
    ThreadNotSupported = 7,
    ThreadBusy = 8,
    ThreadTimedOut = 9,
};

// Attribute and state values.
enum : ULONG {
    CreateJoinable = 0,
    CreateDetached = 1,
    CancelEnable = 7,
    CancelDeferred = 8,
    CancelDisable = 9,
    MutexTryOnly = 10,     // a lock never blocks
    MutexPlain = 11,
    MutexRecursive = 12,   // its holder may lock it again
    ProcessSharedDefault = 14,
};

// pthread_self in a task that is no thread of the opener.
constexpr pthread_t NoThread = 0xFFFFFFFFUL;
// The exit value a joiner receives from a cancelled thread.
#define THREADLIB_CANCELED ((void *)-1)
// pthread_mutex_lock flags: give up (ThreadTimedOut) when the caller's timer signal arrives.
#define THREADLIB_LOCK_TIMED 1

} // namespace threadlib

#endif
