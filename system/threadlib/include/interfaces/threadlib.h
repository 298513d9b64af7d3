/*
 * Lays out the call table through which a program reaches the thread functions: a data block, then
 * one four-byte slot per method at a fixed offset. A single macro list gives the slot, name and
 * signature of the methods from Init on; it is expanded once to declare the members and once more
 * to check each member's offset. Callers depend on those offsets, so a slot that is in use must
 * keep its number, and a new method goes at the end. The library side binds a function to each
 * member by name.
 */
#ifndef INTERFACES_THREADLIB_H
#define INTERFACES_THREADLIB_H
// "threadlib.library"'s "main" interface. Every opener's GetInterface returns a private
// copy with its own threads, pools and keys; the program calls Init once from its first
// task (which becomes the primordial thread) and Term at its end.
//
// The host C library defines pthread_cleanup_push and pthread_cleanup_pop as macros; where
// its header is seen too, call them as (IThreads->pthread_cleanup_push)(routine, argument).
#include <exec/interfaces.h>
#include <devices/timer.h>
#include <libraries/threadlib.h>

// The type stays incomplete until the struct below closes; before that its members use it only as
// a pointer target or a template argument.
struct ThreadlibIFace;

// Each M entry is slot, name, signature. The signature leaves out the interface pointer, which the
// implementing function takes as its first parameter: pthread_key_delete is listed as
// LONG(pthread_key_t) and implemented as (ThreadlibIFace *, pthread_key_t). Commas inside the
// signature's parentheses do not split the macro argument. R would take a first and last slot, but
// no entry uses it, since slots 4 to 73 run without a gap.
#define TAVRO_THREADLIB_METHODS(M, R) \
    M(4, Init, ULONG(const struct TimeVal *now)) \
    M(5, Term, void()) \
    M(6, pthread_create, LONG(threadlib::pthread_t *, const threadlib::pthread_attr_t *, void *(*)(void *), void *)) \
    M(7, pthread_exit, void(void *value)) \
    M(8, pthread_self, threadlib::pthread_t()) \
    M(9, pthread_equal, LONG(threadlib::pthread_t, threadlib::pthread_t)) \
    M(10, pthread_join, LONG(threadlib::pthread_t, void **value)) \
    M(11, pthread_detach, LONG(threadlib::pthread_t)) \
    M(12, pthread_attr_init, LONG(threadlib::pthread_attr_t *)) \
    M(13, pthread_attr_destroy, LONG(threadlib::pthread_attr_t *)) \
    M(14, pthread_attr_getdetachstate, LONG(const threadlib::pthread_attr_t *, LONG *)) \
    M(15, pthread_attr_getguardsize, LONG(const threadlib::pthread_attr_t *, ULONG *)) \
    M(16, pthread_attr_getinheritsched, LONG(const threadlib::pthread_attr_t *, LONG *)) \
    M(17, pthread_attr_getschedparam, LONG(const threadlib::pthread_attr_t *, threadlib::sched_param *)) \
    M(18, pthread_attr_getschedpolicy, LONG(const threadlib::pthread_attr_t *, LONG *)) \
    M(19, pthread_attr_getscope, LONG(const threadlib::pthread_attr_t *, LONG *)) \
    M(20, pthread_attr_getstackaddr, LONG(const threadlib::pthread_attr_t *, APTR *)) \
    M(21, pthread_attr_getstacksize, LONG(const threadlib::pthread_attr_t *, ULONG *)) \
    M(22, pthread_attr_setdetachstate, LONG(threadlib::pthread_attr_t *, LONG)) \
    M(23, pthread_attr_setguardsize, LONG(threadlib::pthread_attr_t *, ULONG)) \
    M(24, pthread_attr_setinheritsched, LONG(threadlib::pthread_attr_t *, LONG)) \
    M(25, pthread_attr_setschedparam, LONG(threadlib::pthread_attr_t *, const threadlib::sched_param *)) \
    M(26, pthread_attr_setschedpolicy, LONG(threadlib::pthread_attr_t *, LONG)) \
    M(27, pthread_attr_setscope, LONG(threadlib::pthread_attr_t *, LONG)) \
    M(28, pthread_attr_setstackaddr, LONG(threadlib::pthread_attr_t *, APTR)) \
    M(29, pthread_attr_setstacksize, LONG(threadlib::pthread_attr_t *, ULONG)) \
    M(30, pthread_cancel, LONG(threadlib::pthread_t)) \
    M(31, pthread_cleanup_push, void(void (*)(void *), void *)) \
    M(32, pthread_cleanup_pop, void(LONG execute)) \
    M(33, pthread_setcancelstate, LONG(LONG state, LONG *old)) \
    M(34, pthread_setcanceltype, LONG(LONG type, LONG *old)) \
    M(35, pthread_testcancel, LONG()) \
    M(36, DoCleanupStack, void(struct ThreadRecord *)) \
    M(37, pthread_once, LONG(threadlib::pthread_once_t *, void (*)(void))) \
    M(38, pthread_getconcurrency, LONG()) \
    M(39, pthread_setconcurrency, LONG(LONG)) \
    M(40, pthread_getschedparam, LONG(threadlib::pthread_t, LONG *, threadlib::sched_param *)) \
    M(41, pthread_setschedparam, LONG(threadlib::pthread_t, LONG, const threadlib::sched_param *)) \
    M(42, pthread_key_create, LONG(threadlib::pthread_key_t *, void (*)(void *))) \
    M(43, pthread_key_delete, LONG(threadlib::pthread_key_t)) \
    M(44, pthread_setspecific, LONG(threadlib::pthread_key_t, const void *)) \
    M(45, pthread_getspecific, void *(threadlib::pthread_key_t)) \
    M(46, DoDestructors, void(struct ThreadRecord *, LONG passes)) \
    M(47, pthread_mutexattr_init, LONG(threadlib::pthread_mutexattr_t *)) \
    M(48, pthread_mutexattr_destroy, LONG(threadlib::pthread_mutexattr_t *)) \
    M(49, pthread_mutexattr_getprioceiling, LONG(const threadlib::pthread_mutexattr_t *, LONG *)) \
    M(50, pthread_mutexattr_setprioceiling, LONG(threadlib::pthread_mutexattr_t *, LONG)) \
    M(51, pthread_mutexattr_getprotocol, LONG(const threadlib::pthread_mutexattr_t *, LONG *)) \
    M(52, pthread_mutexattr_setprotocol, LONG(threadlib::pthread_mutexattr_t *, LONG)) \
    M(53, pthread_mutexattr_getpshared, LONG(const threadlib::pthread_mutexattr_t *, LONG *)) \
    M(54, pthread_mutexattr_setpshared, LONG(threadlib::pthread_mutexattr_t *, LONG)) \
    M(55, pthread_mutexattr_gettype, LONG(const threadlib::pthread_mutexattr_t *, LONG *)) \
    M(56, pthread_mutexattr_settype, LONG(threadlib::pthread_mutexattr_t *, LONG)) \
    M(57, pthread_mutex_init, LONG(threadlib::pthread_mutex_t *, const threadlib::pthread_mutexattr_t *)) \
    M(58, pthread_mutex_destroy, LONG(threadlib::pthread_mutex_t *)) \
    M(59, pthread_mutex_getprioceiling, LONG(const threadlib::pthread_mutex_t *, LONG *)) \
    M(60, pthread_mutex_setprioceiling, LONG(threadlib::pthread_mutex_t *, LONG, LONG *)) \
    M(61, pthread_mutex_lock, LONG(threadlib::pthread_mutex_t *, ULONG flags)) \
    M(62, pthread_mutex_trylock, LONG(threadlib::pthread_mutex_t *)) \
    M(63, pthread_mutex_unlock, LONG(threadlib::pthread_mutex_t *)) \
    M(64, pthread_condattr_init, LONG(threadlib::pthread_condattr_t *)) \
    M(65, pthread_condattr_destroy, LONG(threadlib::pthread_condattr_t *)) \
    M(66, pthread_condattr_getpshared, LONG(const threadlib::pthread_condattr_t *, LONG *)) \
    M(67, pthread_condattr_setpshared, LONG(threadlib::pthread_condattr_t *, LONG)) \
    M(68, pthread_cond_init, LONG(threadlib::pthread_cond_t *, const threadlib::pthread_condattr_t *)) \
    M(69, pthread_cond_destroy, LONG(threadlib::pthread_cond_t *)) \
    M(70, pthread_cond_signal, LONG(threadlib::pthread_cond_t *)) \
    M(71, pthread_cond_broadcast, LONG(threadlib::pthread_cond_t *)) \
    M(72, pthread_cond_wait, LONG(threadlib::pthread_cond_t *, threadlib::pthread_mutex_t *)) \
    M(73, pthread_cond_timedwait, \
      LONG(threadlib::pthread_cond_t *, threadlib::pthread_mutex_t *, const threadlib::timespec *))

// One more than the last slot, 73, because slots 0 to 3 (Obtain to Clone) count too. It sizes both
// the layout check and the library's vector, so raise it together with the list.
#define TAVRO_THREADLIB_SLOTS 74

// The semicolon is part of the expansion because the list puts no separator between entries. With
// the slot number in the type, two methods of equal signature still have different types.
#define TAVRO_THREADLIB_MEMBER(slot, name, sig) tavro::Method<slot, struct ThreadlibIFace, sig> name;
// Passed as R in both expansions; it yields nothing, so a reserved range would add neither a
// member nor a check.
#define TAVRO_THREADLIB_NONE(first, last)
// Packing keeps padding out, so that a slot's offset follows from its number alone.
TAVRO_PACK_BEGIN
struct ThreadlibIFace {
    // Must stay first: the library casts pointers to this struct to plain Interface pointers. It
    // fills the 60 bytes before slot 0.
    struct InterfaceData Data;
    // Slots 0 to 3 are plain function pointers, so the caller passes the interface itself.
    ULONG (*Obtain)(struct ThreadlibIFace *);
    ULONG (*Release)(struct ThreadlibIFace *);
    void (*Expunge)(struct ThreadlibIFace *);
    // Returns the copy as a general Interface pointer; GetInterface comes here when the interface
    // is flagged private.
    struct Interface *(*Clone)(struct ThreadlibIFace *);
    // Becomes 70 members, from offset 76 up to the end of the struct at 356.
    TAVRO_THREADLIB_METHODS(TAVRO_THREADLIB_MEMBER, TAVRO_THREADLIB_NONE)
};
TAVRO_PACK_END
#define TAVRO_THREADLIB_CHECK(slot, name, sig) TAVRO_OFFSET(ThreadlibIFace, name, IFACE_SLOT_OFFSET(slot));
TAVRO_THREADLIB_METHODS(TAVRO_THREADLIB_CHECK, TAVRO_THREADLIB_NONE)
TAVRO_LAYOUT(ThreadlibIFace, IFACE_SLOT_OFFSET(TAVRO_THREADLIB_SLOTS));
// These four use literal numbers, so they still fail if the struct and the slot macro shift
// together. Init is slot 4: 60 + 4 * 4 = 76.
TAVRO_OFFSET(ThreadlibIFace, Init, 76);
TAVRO_OFFSET(ThreadlibIFace, pthread_create, 84);
// Slot 46: 60 + 46 * 4 = 244, a probe in the middle of the list.
TAVRO_OFFSET(ThreadlibIFace, DoDestructors, 244);
// Slot 73: 60 + 73 * 4 = 352; its four bytes end the struct at 356.
TAVRO_OFFSET(ThreadlibIFace, pthread_cond_timedwait, 352);

// Bytes of the opener's data area kept below its copy of the interface.
#define THREADLIB_DATA_SIZE 1576

#endif
