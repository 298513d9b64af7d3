#ifndef THREADLIB_PRIVATE_H
#define THREADLIB_PRIVATE_H
// What the parts of threadlib.library share: the library base, the opener's context in
// the data area below its interface, the thread record and the pooled records.
#include <interfaces/threadlib.h>
#include <interfaces/timer.h>
#include <dos/dosextens.h>
#include <proto/exec.h>
#include <tavro/frame.h>
#include <csetjmp>

struct DOSIFace;

namespace threadlib {

constexpr ULONG kBuckets = 31;
constexpr ULONG kDestructorPasses = 10;

// A bucket of one of the 31-bucket tables: a chain of 16-byte nodes, newest first.
struct Bucket {
    struct MinNode *head;
};

struct LibraryBase {
    struct FrameBase frame;
    struct Library *newlib;
    struct Interface *inewlib;
    struct Library *dos;
    struct DOSIFace *idos;
    struct Library *utility;
    struct Interface *iutility;
};
extern LibraryBase *gBase;

} // namespace threadlib

// A thread, in the order the library keeps its parts. The node is in the opener's
// thread list (or its joining list while the thread joins another).
struct ThreadRecord {
    struct Node node;
    struct Node waiter;             // in a condition's waiter list; ln_Name points back here
    struct ThreadlibIFace *owner;
    ULONG number;                   // 0 for the primordial thread
    ThreadRecord *creator;
    jmp_buf exitPoint;              // where pthread_exit and cancellation leave to
    struct Task *process;
    void *argument;
    void *exitValue;
    void *(*routine)(void *);
    threadlib::pthread_attr_t attributes;
    ULONG state;                    // ThreadState
    char name[30];
    ULONG joinTarget;
    void *joinResult;
    ULONG cancelState;
    ULONG cancelType;
    struct MinList cleanupStack;    // CleanupNode, newest at the head
    UWORD cancelPending;
    threadlib::Bucket values[threadlib::kBuckets]; // ValueNode, by key address modulo 31
    UWORD timerPending;
    struct MsgPort *port;
    struct TimeRequest *timer;      // unit 3: waits until a system time
    struct TimerIFace *itimer;
    LONG cancelSignal;
    ULONG cancelMask;
    LONG wakeSignal;
    ULONG wakeMask;
    // Besides what the record must hold:
    UWORD joinDone;                 // a finishing thread has handed this joiner its result
    UWORD condWaiting;              // the waiter node is in a condition's list
    ULONG *onceControl;             // the once state word this thread waits to see finished
    UWORD inRoutine;                // the start routine runs: the exit point can be left to
    UWORD stackSwapped;
    struct StackSwapStruct stack;
    APTR formerUserData;            // the primordial task's own per-task pointer, given back by Term
};

TAVRO_PACK_BEGIN
struct ThreadMutexRecord {
    APTR mutex;                     // the kernel's mutex object
    threadlib::pthread_mutexattr_t attributes; // its spare bytes count the holder's locks (MutexDepth)
};
struct ThreadCondRecord {
    APTR lock;                      // a kernel mutex object, not recursive
    threadlib::pthread_condattr_t attributes;
    struct MinList waiters;         // the waiter nodes of the threads, newest at the head
    threadlib::pthread_mutex_t *mutexWord; // of the running wait, or 0
};
// The 16-byte nodes of the small-node pool.
struct ThreadKeyRecord {
    struct MinNode link;
    void (*destructor)(void *);
    ThreadKeyRecord *self;          // its own address while the key exists, 0 after delete
};
TAVRO_PACK_END
TAVRO_LAYOUT(ThreadMutexRecord, 56);
TAVRO_LAYOUT(ThreadCondRecord, 68);
TAVRO_LAYOUT(ThreadKeyRecord, 16);

namespace threadlib {

TAVRO_PACK_BEGIN
struct ValueNode {
    struct MinNode link;
    ThreadKeyRecord *key;
    const void *value;
};
struct CleanupNode {
    struct MinNode link;
    void (*routine)(void *);
    void *argument;
};
// A pthread_once routine that is running: its state word and who runs it.
struct OnceNode {
    struct MinNode link;
    ULONG *control;
    ThreadRecord *runner;
};
// What a new process finds on its port: its record, and the result of its start.
struct StartupMessage {
    struct Message msg;
    ThreadRecord *record;
    LONG result;
};
TAVRO_PACK_END
TAVRO_LAYOUT(ValueNode, 16);
TAVRO_LAYOUT(CleanupNode, 16);
TAVRO_LAYOUT(OnceNode, 16);
TAVRO_LAYOUT(StartupMessage, 28);

enum ThreadState : ULONG { StateStarting = 0, StateRunning = 1, StateJoining = 2, StateFinished = 3, StateCancelled = 4 };

constexpr ULONG kThreadRecordSize = 1120;
constexpr ULONG kNodeSize = 16;
static_assert(sizeof(ThreadRecord) <= kThreadRecordSize, "thread records come from 1120-byte items");

// The opener's context: the data area below its interface.
struct Context {
    struct List threads;
    struct List joining;            // threads blocked in pthread_join
    ULONG nextNumber;
    struct SignalSemaphore *life;   // every live thread holds it shared
    APTR registry;                  // kernel mutex: lists, pools, numbers
    APTR threadPool;                // 1120-byte thread records, 3 a batch
    APTR nodePool;                  // 16-byte nodes: cleanup handlers, keys, values, once
    APTR mutexPool;                 // 56-byte mutex records
    APTR condPool;                  // 68-byte condition records
    ThreadRecord primordial;
    APTR allocation;
    UWORD initialised;
    ULONG concurrency;
    Bucket keys[kBuckets];          // ThreadKeyRecord, by key address modulo 31
    LONG offsetSeconds;             // system time minus the program's time
    ULONG offsetMicros;             // 0..999,999
    // Besides: pthread_once routines now running, and the threads waiting for them.
    struct MinList onceRunning;
    struct MinList onceWaiters;     // the waiting threads' waiter nodes
};
static_assert(sizeof(Context) <= THREADLIB_DATA_SIZE, "the context lives in the data area");

inline Context *ContextOf(ThreadlibIFace *self) {
    return reinterpret_cast<Context *>(reinterpret_cast<char *>(self) - THREADLIB_DATA_SIZE);
}

// context.cpp
void LockRegistry(Context *ctx);
void UnlockRegistry(Context *ctx);
// The calling task's record when it is a thread of this opener, else NULL.
ThreadRecord *CurrentThread(Context *ctx);
// The thread of a number (running, joining or finished); registry held.
ThreadRecord *FindThread(Context *ctx, pthread_t number);
// Per-thread signals, port and wait-until timer; false (nothing kept) on failure.
bool OpenThreadServices(ThreadRecord *rec);
void CloseThreadServices(ThreadRecord *rec);
// A thread's value nodes go back to the pool (registry taken inside).
void FreeValues(Context *ctx, ThreadRecord *rec);
APTR TakeNode(Context *ctx);            // registry held
void GiveNode(Context *ctx, APTR node); // registry held
// The clone and its expunge (the interface's own slots 2 and 3).
struct Interface *CloneInterface(ThreadlibIFace *self);
void ExpungeInterface(ThreadlibIFace *self);

// cancel.cpp: a cancel is pending and enabled.
bool CancelWanted(const ThreadRecord *rec);
// ... and pthread_testcancel would end the thread now: a created thread inside its
// routine (waits ask this first: the primordial thread cannot be ended, nor one that is
// already ending).
bool CancelEnds(Context *ctx, const ThreadRecord *rec);
// Leaves a created thread for its end (pthread_exit, cancellation).
[[noreturn]] void LeaveThread(ThreadRecord *rec);

// Bucket chains of 16-byte nodes (links first).
inline ULONG BucketOf(const void *key) { return ULONG(reinterpret_cast<uintptr_t>(key) % kBuckets); }
void BucketInsert(Bucket *bucket, struct MinNode *node);
void BucketRemove(Bucket *bucket, struct MinNode *node);

// attributes.cpp: what pthread_attr_init gives.
void DefaultAttributes(pthread_attr_t *attr);
// context.cpp: a cleared record with its lists, links and defaults set.
void PrepareRecord(ThreadRecord *rec, ThreadlibIFace *owner);

// Lists with a MinList head, as the kernel's list calls keep them.
inline struct List *AsList(struct MinList *l) { return reinterpret_cast<struct List *>(l); }
inline void InitMinList(struct MinList *l) { IExec->NewList(AsList(l)); }

// The functions behind the interface's slots, one per slot: Impl_<method>, taking the
// interface first.
template <typename Sig> struct WithSelf;
template <typename R, typename... A> struct WithSelf<R(A...)> {
    using type = R(ThreadlibIFace *, A...);
};
#define THREADLIB_DECLARE_IMPL(slot, name, sig) WithSelf<sig>::type Impl_##name;
TAVRO_THREADLIB_METHODS(THREADLIB_DECLARE_IMPL, TAVRO_THREADLIB_NONE)
#undef THREADLIB_DECLARE_IMPL

} // namespace threadlib

#endif
