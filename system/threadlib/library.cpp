// threadlib.library: the library frame, the libraries it works with, and the "main"
// interface that every opener gets a private copy of.
#include "threadlib_private.h"
#include <interfaces/dos.h>

namespace threadlib {

// The one library base, null until InitBase stores it. It is shared by all openers, so state that
// belongs to one program must not hang from it; that lives in the Context which the
// implementations derive from their interface pointer. It stands outside the unnamed namespace so
// that other sources of the library can link to it.
LibraryBase *gBase = nullptr;

namespace {

// Alerts for a library the threads cannot do without.
constexpr ULONG kAlertNoNewlib = 0x0003800E;
// Used by the dos.library row of kNeeds; each row carries its own alert, so the number tells which
// library was the trouble.
constexpr ULONG kAlertNoDos = 0x00038007;
// Used by the utility.library row of kNeeds.
constexpr ULONG kAlertNoUtility = 0x0003800C;
// The version asked of all three libraries in kNeeds; the version of their "main" interfaces is a
// separate number, 1. It equals this library's own version in kSpec, but the two are independent:
// raising one does not change the other.
constexpr ULONG kNeededVersion = 53;

// Adapter between types: the slot wants a function taking ThreadlibIFace, while the frame's
// counter works on any Interface. The cast holds because both structs begin with the same
// InterfaceData. The new count comes straight from the frame.
ULONG MainObtain(ThreadlibIFace *self) { return tavro::frame::CountedObtain(reinterpret_cast<Interface *>(self)); }
// Counterpart of MainObtain, with the same cast; the two must keep using the frame's counted pair,
// or obtains and releases would no longer balance.
ULONG MainRelease(ThreadlibIFace *self) { return tavro::frame::CountedRelease(reinterpret_cast<Interface *>(self)); }

// Runs through the init entry of kSpec, with the base the frame has made. It does two things:
// publishes the base and marks the master "main" interface private. The mark has to be there
// before the first GetInterface, since an opener served earlier would get the master itself and
// share its threads and keys with others. With the mark, GetInterface goes through the Clone slot,
// which is bound to CloneInterface below.
BOOL InitBase(FrameBase *frame) {
    // The address is reused unchanged, which requires the frame's part to lie at the very start of
    // LibraryBase; fields of our own belong after it.
    gBase = reinterpret_cast<LibraryBase *>(frame);
    // Each GetInterface of "main" clones it: every program has its own threads.
    tavro::frame::MainOfLibrary(&frame->lib)->Data.Flags |= IFLF_PRIVATE;
    // Neither step above can report a failure, so there is no other result. The needed libraries
    // are not opened here: they are declared in kNeeds and handed to the frame through kSpec.
    return TRUE;
}

// The libraries the threads cannot do without, each with its alert.
const FrameDependency kNeeds[] = {
    {.name = "newlib.library", .version = kNeededVersion, .interfaceName = "main", .interfaceVersion = 1,
     .libraryAt = offsetof(LibraryBase, newlib), .interfaceAt = offsetof(LibraryBase, inewlib), .alert = kAlertNoNewlib},
    {.name = "dos.library", .version = kNeededVersion, .interfaceName = "main", .interfaceVersion = 1,
     .libraryAt = offsetof(LibraryBase, dos), .interfaceAt = offsetof(LibraryBase, idos), .alert = kAlertNoDos},
    {.name = "utility.library", .version = kNeededVersion, .interfaceName = "main", .interfaceVersion = 1,
     .libraryAt = offsetof(LibraryBase, utility), .interfaceAt = offsetof(LibraryBase, iutility),
     .alert = kAlertNoUtility},
    {}};

// A named array rather than a literal, because kMain takes the name as a template argument and C++
// does not accept a string literal there. kSpec uses the same array, so the interface vector and
// the library carry one name.
constexpr char kName[] = THREADLIBNAME;

// Binds a function to each of the 74 slots: the four frame methods first, then slots 4 to 73 in
// the order of the method list. TAVRO_SLOT names the member, and the function must have that
// member's signature with the interface pointer put in front. One set of functions serves every
// opener, because each call finds its own state from the interface it was made on. Adding a method
// takes three edits: an entry in the list, a higher slot count, and a binding here.
const APTR *const kMain =
    tavro::frame::MainVector<ThreadlibIFace, TAVRO_THREADLIB_SLOTS, kName, tavro::frame::Counting::Counted,
                             TAVRO_SLOT(ThreadlibIFace, Obtain, MainObtain), TAVRO_SLOT(ThreadlibIFace, Release, MainRelease),
                             TAVRO_SLOT(ThreadlibIFace, Expunge, ExpungeInterface),
                             TAVRO_SLOT(ThreadlibIFace, Clone, CloneInterface),
                             TAVRO_SLOT(ThreadlibIFace, Init, Impl_Init),
                             TAVRO_SLOT(ThreadlibIFace, Term, Impl_Term),
                             TAVRO_SLOT(ThreadlibIFace, pthread_create, Impl_pthread_create),
                             TAVRO_SLOT(ThreadlibIFace, pthread_exit, Impl_pthread_exit),
                             TAVRO_SLOT(ThreadlibIFace, pthread_self, Impl_pthread_self),
                             TAVRO_SLOT(ThreadlibIFace, pthread_equal, Impl_pthread_equal),
                             TAVRO_SLOT(ThreadlibIFace, pthread_join, Impl_pthread_join),
                             TAVRO_SLOT(ThreadlibIFace, pthread_detach, Impl_pthread_detach),
                             TAVRO_SLOT(ThreadlibIFace, pthread_attr_init, Impl_pthread_attr_init),
                             TAVRO_SLOT(ThreadlibIFace, pthread_attr_destroy, Impl_pthread_attr_destroy),
                             TAVRO_SLOT(ThreadlibIFace, pthread_attr_getdetachstate, Impl_pthread_attr_getdetachstate),
                             TAVRO_SLOT(ThreadlibIFace, pthread_attr_getguardsize, Impl_pthread_attr_getguardsize),
                             TAVRO_SLOT(ThreadlibIFace, pthread_attr_getinheritsched, Impl_pthread_attr_getinheritsched),
                             TAVRO_SLOT(ThreadlibIFace, pthread_attr_getschedparam, Impl_pthread_attr_getschedparam),
                             TAVRO_SLOT(ThreadlibIFace, pthread_attr_getschedpolicy, Impl_pthread_attr_getschedpolicy),
                             TAVRO_SLOT(ThreadlibIFace, pthread_attr_getscope, Impl_pthread_attr_getscope),
                             TAVRO_SLOT(ThreadlibIFace, pthread_attr_getstackaddr, Impl_pthread_attr_getstackaddr),
                             TAVRO_SLOT(ThreadlibIFace, pthread_attr_getstacksize, Impl_pthread_attr_getstacksize),
                             TAVRO_SLOT(ThreadlibIFace, pthread_attr_setdetachstate, Impl_pthread_attr_setdetachstate),
                             TAVRO_SLOT(ThreadlibIFace, pthread_attr_setguardsize, Impl_pthread_attr_setguardsize),
                             TAVRO_SLOT(ThreadlibIFace, pthread_attr_setinheritsched, Impl_pthread_attr_setinheritsched),
                             TAVRO_SLOT(ThreadlibIFace, pthread_attr_setschedparam, Impl_pthread_attr_setschedparam),
                             TAVRO_SLOT(ThreadlibIFace, pthread_attr_setschedpolicy, Impl_pthread_attr_setschedpolicy),
                             TAVRO_SLOT(ThreadlibIFace, pthread_attr_setscope, Impl_pthread_attr_setscope),
                             TAVRO_SLOT(ThreadlibIFace, pthread_attr_setstackaddr, Impl_pthread_attr_setstackaddr),
                             TAVRO_SLOT(ThreadlibIFace, pthread_attr_setstacksize, Impl_pthread_attr_setstacksize),
                             TAVRO_SLOT(ThreadlibIFace, pthread_cancel, Impl_pthread_cancel),
                             TAVRO_SLOT(ThreadlibIFace, pthread_cleanup_push, Impl_pthread_cleanup_push),
                             TAVRO_SLOT(ThreadlibIFace, pthread_cleanup_pop, Impl_pthread_cleanup_pop),
                             TAVRO_SLOT(ThreadlibIFace, pthread_setcancelstate, Impl_pthread_setcancelstate),
                             TAVRO_SLOT(ThreadlibIFace, pthread_setcanceltype, Impl_pthread_setcanceltype),
                             TAVRO_SLOT(ThreadlibIFace, pthread_testcancel, Impl_pthread_testcancel),
                             TAVRO_SLOT(ThreadlibIFace, DoCleanupStack, Impl_DoCleanupStack),
                             TAVRO_SLOT(ThreadlibIFace, pthread_once, Impl_pthread_once),
                             TAVRO_SLOT(ThreadlibIFace, pthread_getconcurrency, Impl_pthread_getconcurrency),
                             TAVRO_SLOT(ThreadlibIFace, pthread_setconcurrency, Impl_pthread_setconcurrency),
                             TAVRO_SLOT(ThreadlibIFace, pthread_getschedparam, Impl_pthread_getschedparam),
                             TAVRO_SLOT(ThreadlibIFace, pthread_setschedparam, Impl_pthread_setschedparam),
                             TAVRO_SLOT(ThreadlibIFace, pthread_key_create, Impl_pthread_key_create),
                             TAVRO_SLOT(ThreadlibIFace, pthread_key_delete, Impl_pthread_key_delete),
                             TAVRO_SLOT(ThreadlibIFace, pthread_setspecific, Impl_pthread_setspecific),
                             TAVRO_SLOT(ThreadlibIFace, pthread_getspecific, Impl_pthread_getspecific),
                             TAVRO_SLOT(ThreadlibIFace, DoDestructors, Impl_DoDestructors),
                             TAVRO_SLOT(ThreadlibIFace, pthread_mutexattr_init, Impl_pthread_mutexattr_init),
                             TAVRO_SLOT(ThreadlibIFace, pthread_mutexattr_destroy, Impl_pthread_mutexattr_destroy),
                             TAVRO_SLOT(ThreadlibIFace, pthread_mutexattr_getprioceiling, Impl_pthread_mutexattr_getprioceiling),
                             TAVRO_SLOT(ThreadlibIFace, pthread_mutexattr_setprioceiling, Impl_pthread_mutexattr_setprioceiling),
                             TAVRO_SLOT(ThreadlibIFace, pthread_mutexattr_getprotocol, Impl_pthread_mutexattr_getprotocol),
                             TAVRO_SLOT(ThreadlibIFace, pthread_mutexattr_setprotocol, Impl_pthread_mutexattr_setprotocol),
                             TAVRO_SLOT(ThreadlibIFace, pthread_mutexattr_getpshared, Impl_pthread_mutexattr_getpshared),
                             TAVRO_SLOT(ThreadlibIFace, pthread_mutexattr_setpshared, Impl_pthread_mutexattr_setpshared),
                             TAVRO_SLOT(ThreadlibIFace, pthread_mutexattr_gettype, Impl_pthread_mutexattr_gettype),
                             TAVRO_SLOT(ThreadlibIFace, pthread_mutexattr_settype, Impl_pthread_mutexattr_settype),
                             TAVRO_SLOT(ThreadlibIFace, pthread_mutex_init, Impl_pthread_mutex_init),
                             TAVRO_SLOT(ThreadlibIFace, pthread_mutex_destroy, Impl_pthread_mutex_destroy),
                             TAVRO_SLOT(ThreadlibIFace, pthread_mutex_getprioceiling, Impl_pthread_mutex_getprioceiling),
                             TAVRO_SLOT(ThreadlibIFace, pthread_mutex_setprioceiling, Impl_pthread_mutex_setprioceiling),
                             TAVRO_SLOT(ThreadlibIFace, pthread_mutex_lock, Impl_pthread_mutex_lock),
                             TAVRO_SLOT(ThreadlibIFace, pthread_mutex_trylock, Impl_pthread_mutex_trylock),
                             TAVRO_SLOT(ThreadlibIFace, pthread_mutex_unlock, Impl_pthread_mutex_unlock),
                             TAVRO_SLOT(ThreadlibIFace, pthread_condattr_init, Impl_pthread_condattr_init),
                             TAVRO_SLOT(ThreadlibIFace, pthread_condattr_destroy, Impl_pthread_condattr_destroy),
                             TAVRO_SLOT(ThreadlibIFace, pthread_condattr_getpshared, Impl_pthread_condattr_getpshared),
                             TAVRO_SLOT(ThreadlibIFace, pthread_condattr_setpshared, Impl_pthread_condattr_setpshared),
                             TAVRO_SLOT(ThreadlibIFace, pthread_cond_init, Impl_pthread_cond_init),
                             TAVRO_SLOT(ThreadlibIFace, pthread_cond_destroy, Impl_pthread_cond_destroy),
                             TAVRO_SLOT(ThreadlibIFace, pthread_cond_signal, Impl_pthread_cond_signal),
                             TAVRO_SLOT(ThreadlibIFace, pthread_cond_broadcast, Impl_pthread_cond_broadcast),
                             TAVRO_SLOT(ThreadlibIFace, pthread_cond_wait, Impl_pthread_cond_wait),
                             TAVRO_SLOT(ThreadlibIFace, pthread_cond_timedwait, Impl_pthread_cond_timedwait)>;

// Made with an empty argument list, so none of the functions bound in kMain are entered for 68k
// callers here.
const APTR *const k68k = tavro::frame::Jump68k<>::table;

// Everything the frame is told about this library. The version is written four times, as the
// numbers 53 and 9 and inside both text strings, and nothing here compares them, so change them
// together. The "$VER:" prefix is what the platform's Version command searches a file for.
// baseSize must be the size of the whole LibraryBase, not just the frame's part, because InitBase
// treats the memory as one and kNeeds stores library and interface pointers at offsets inside it.
// The initialisers have to follow the record's declaration order.
const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: threadlib.library 53.9 (9.6.2012)",
    .version = 53,
    .revision = 9,
    .baseSize = sizeof(LibraryBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kMain,
    .vector68k = k68k,
    .dependencies = kNeeds,
    .init = InitBase,
    .idString = "threadlib.library 53.9 (9.6.2012)\r\n",
};

} // namespace
} // namespace threadlib

using threadlib::kSpec;
// Stands outside any namespace and takes a plain name, which is why the using line above brings
// kSpec out of threadlib and its unnamed namespace. Nothing else in this source refers to kSpec,
// so the vector, the dependencies and InitBase all reach the frame through this line.
TAVRO_MODULE(kSpec);
