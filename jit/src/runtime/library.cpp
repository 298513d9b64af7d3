// mirabel.library: the library frame, its initialisation and clean-up, and the "main"
// interface. The library never leaves memory once loaded: its registry lives in the
// base and is shared by every task that runs 68k code.
#include <mirabel/internal.h>
#include <dos/dos.h>
#include <dos/dosextens.h>
#include <tavro/frame.h>

namespace mirabel {
namespace {

// Sets the library up in two stages and hands the frame the records that describe it. Init fills
// the base, MakeRegistry allocates the shared registry, and InstallHooks then hangs two hooks into
// DOS and the kernel, which may be called from that moment and so need the registry first. If
// either stage fails, CleanUp unwinds whatever exists, telling the parts apart by null pointers in
// the base. The tables after Init give the frame the dependencies, the interface vector and the
// library's identity.
constexpr UWORD kDosVersion = 50;
constexpr UWORD kUtilityVersion = 50;

// The main interface counts its references and answers the count as it was before.
ULONG MainObtain(JITIFace *self) { return __atomic_fetch_add(&self->Data.RefCount, 1, __ATOMIC_SEQ_CST); }
// Dropping the last reference answers 1 and leaves 0; nothing is freed at that point.
ULONG MainRelease(JITIFace *self) { return __atomic_fetch_sub(&self->Data.RefCount, 1, __ATOMIC_SEQ_CST); }

ULONG JITNop(JITIFace *self) { return reinterpret_cast<ULONG>(self); }

// The base travels in h_Data, which is how SegmentListHook finds it again. The result is null when
// the allocation fails, and the callers test for that.
Hook *MakeHook(ExecIFace *kernel, HOOKFUNC entry, JITLibBase *base) {
    return static_cast<Hook *>(kernel->AllocSysObjectTags(ASOT_HOOK, ASOHOOK_Entry, reinterpret_cast<ULONG>(entry),
                                                          ASOHOOK_Data, reinterpret_cast<ULONG>(base), TAG_DONE));
}

// Undoes whatever the initialisation got to; every step skips what was never made.
void CleanUp(JITLibBase *base) {
    // A stage that never ran leaves its fields untouched, so the base must arrive zeroed for these
    // tests to hold.
    ExecIFace *kernel = base->kernel;
    if (base->jitHook) {
        // The system's pointer is cleared before the hook is freed, so that it never refers to
        // freed memory. The DOS hook below follows the same order.
        base->kernelBase->ex_JITHook = nullptr;
        kernel->FreeSysObject(ASOT_HOOK, base->jitHook);
        base->jitHook = nullptr;
    }
    if (base->dosHook) {
        reinterpret_cast<DosLibrary *>(base->dosBase)->dl_SegmentHook = nullptr;
        kernel->FreeSysObject(ASOT_HOOK, base->dosHook);
        base->dosHook = nullptr;
    }
    if (base->segmentSemaphore) kernel->FreeSysObject(ASOT_SEMAPHORE, base->segmentSemaphore);
    base->segmentSemaphore = nullptr;
    if (base->segmentList && base->pageDirectory) {
        MinNode *node = base->segmentList->mlh_Head;
        // The list's tail marker has a null mln_Succ, so an empty list ends the loop at once. The
        // successor is read before RemoveSegment, after which the node may no longer be followed.
        // The cast needs the node to be at the start of JITSegment.
        while (node->mln_Succ) {
            MinNode *next = node->mln_Succ;
            RemoveSegment(base, reinterpret_cast<JITSegment *>(node));
            node = next;
        }
    }
    if (base->pageDirectory) {
        // The descriptors are items of the link pool and go with it.
        for (ULONG page = 0; page < JIT_PAGE_COUNT; page++)
            if (JITPage *descriptor = base->pageDirectory[page]) kernel->FreeVec(descriptor->pcMap);
        kernel->FreeVec(base->pageDirectory);
        base->pageDirectory = nullptr;
    }
    if (base->segmentList) kernel->FreeSysObject(ASOT_LIST, base->segmentList);
    base->segmentList = nullptr;
    // The pool has to outlive the loop over the pages, which reads pcMap out of descriptors that
    // live in it.
    if (base->linkPool) kernel->FreeSysObject(ASOT_ITEMPOOL, base->linkPool);
    base->linkPool = nullptr;
}

bool MakeRegistry(JITLibBase *base) {
    ExecIFace *kernel = base->kernel;
    // Cleared memory matters here: a null entry means a page without a descriptor, and CleanUp
    // skips it.
    base->pageDirectory =
        static_cast<JITPage **>(kernel->AllocVec(JIT_PAGE_COUNT * sizeof(JITPage *), MEMF_SHARED | MEMF_CLEAR));
    base->segmentSemaphore = static_cast<SignalSemaphore *>(kernel->AllocSysObject(ASOT_SEMAPHORE, nullptr));
    base->segmentList = static_cast<MinList *>(kernel->AllocSysObjectTags(ASOT_LIST, ASOLIST_Min, TRUE, TAG_DONE));
    // Whatever is taken from this pool, page descriptors included, has to fit in 8 bytes.
    base->linkPool = kernel->AllocSysObjectTags(ASOT_ITEMPOOL, ASOITEM_ItemSize, 8, ASOITEM_MFlags,
                                                MEMF_SHARED | MEMF_CLEAR, ASOITEM_Clear, TRUE, TAG_DONE);
    // All four allocations are tried before this one test; after a partial failure CleanUp frees
    // those that succeeded.
    return base->pageDirectory && base->segmentSemaphore && base->segmentList && base->linkPool;
}

bool InstallHooks(JITLibBase *base) {
    base->dosHook = MakeHook(base->kernel, SegmentListHook, base);
    if (!base->dosHook) return false;
    reinterpret_cast<DosLibrary *>(base->dosBase)->dl_SegmentHook = base->dosHook;
    base->jitHook = MakeHook(base->kernel, CacheClearHook, base);
    // The DOS hook is already installed when this fails; CleanUp, called by Init, takes it out
    // again.
    if (!base->jitHook) return false;
    base->kernelBase->ex_JITHook = base->jitHook;
    return true;
}

// InstallHooks writes through dosBase, so the libraries in kNeeds must be open before this runs.
BOOL Init(FrameBase *frame) {
    auto *base = reinterpret_cast<JITLibBase *>(frame);
    base->kernelBase = SysBase;
    base->kernel = IExec;
    IExec->Obtain(IExec);
    base->codeBlockSize = JIT_CODEBLOCK_SIZE;
    IExec->GetCPUInfoTags(GCIT_CacheLineSize, reinterpret_cast<ULONG>(&base->cacheLineSize), TAG_DONE);
    base->exitPath = reinterpret_cast<APTR>(JITExitPath);
    base->dispatcher = reinterpret_cast<APTR>(JITDispatch);
    base->exitTemplate = JITExitTemplate;
    base->nativeCall = reinterpret_cast<APTR>(JITNativeCall);
    base->dispatchMiss = reinterpret_cast<APTR>(DispatchMiss);
    base->divS64 = reinterpret_cast<APTR>(JITDivS64);
    base->divU64 = reinterpret_cast<APTR>(JITDivU64);
    base->rtr = reinterpret_cast<APTR>(JITReturnRTR);
    base->rte = reinterpret_cast<APTR>(JITReturnRTE);
    base->translator = TranslateBlock;
    // The && keeps the hooks out unless the registry is complete.
    if (MakeRegistry(base) && InstallHooks(base)) return TRUE;
    CleanUp(base);
    // Balances the Obtain above, and comes after CleanUp because that still calls through the same
    // interface.
    IExec->Release(IExec);
    return FALSE;
}

// dos.library's segment hook and utility's tag calls are used from the first call on.
const FrameDependency kNeeds[] = {
    {.name = "dos.library", .version = kDosVersion, .interfaceName = "main", .interfaceVersion = 1,
     .libraryAt = offsetof(JITLibBase, dosBase), .interfaceAt = offsetof(JITLibBase, dos)},
    {.name = "utility.library", .version = kUtilityVersion, .interfaceName = "main", .interfaceVersion = 1,
     .libraryAt = offsetof(JITLibBase, utilityBase), .interfaceAt = offsetof(JITLibBase, utility)},
    {}};

constexpr char kName[] = MIRABELNAME;

// The frame's own counting is off because MainObtain and MainRelease keep the count.
const APTR *const kMain = tavro::frame::MainVector<
    JITIFace, TAVRO_MIRABEL_SLOTS, kName, tavro::frame::Counting::None, TAVRO_SLOT(JITIFace, Obtain, MainObtain),
    TAVRO_SLOT(JITIFace, Release, MainRelease), TAVRO_SLOT(JITIFace, JITCreateContext, JITCreateContext),
    TAVRO_SLOT_ENTRY_POINT(JITIFace, JITLookup, JITLookup), TAVRO_SLOT_ENTRY_POINT(JITIFace, JITEnter, JITEnter),
    TAVRO_SLOT(JITIFace, JITDeleteContext, JITDeleteContext), TAVRO_SLOT(JITIFace, JITNop, JITNop),
    TAVRO_SLOT(JITIFace, JITAddSegment, JITAddSegment), TAVRO_SLOT(JITIFace, JITRemSegment, JITRemSegment),
    TAVRO_SLOT(JITIFace, JITGetSegments, JITGetSegments), TAVRO_SLOT(JITIFace, JITGetSegmentsTags, JITGetSegmentsTags)>;

// Version and revision stand here as numbers and again in both strings, so all of them must change
// together.
const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: mirabel 53.4 (16.7.2012)\r\n",
    .version = 53,
    .revision = 4,
    .baseSize = sizeof(JITLibBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = RTF_AFTERDOS,
    .mainVector = kMain,
    .dependencies = kNeeds,
    .init = Init,
    .idString = "mirabel 53.4 (16.7.2012)\r\n",
    .neverExpunge = true,
    .managerCountsBefore = true,
};

} // namespace
} // namespace mirabel

using mirabel::kSpec;
TAVRO_MODULE(kSpec);

// Started as a program, the library says it is not one.
extern "C" TAVRO_EXPORT LONG __tavro_program(STRPTR, LONG, struct ExecIFace *exec) {
    // No library base exists on this path, so DOS is opened here and closed again before
    // returning.
    Library *dosBase = exec->OpenLibrary("dos.library", 50);
    if (!dosBase) return RETURN_FAIL;
    if (auto *dos = reinterpret_cast<DOSIFace *>(exec->GetInterface(dosBase, "main", 1, nullptr))) {
        dos->SetIoErr(ERROR_FILE_NOT_OBJECT);
        dos->PrintFault(ERROR_FILE_NOT_OBJECT, MIRABELNAME);
        // The interface is dropped before the library it came from is closed.
        exec->DropInterface(reinterpret_cast<Interface *>(dos));
    }
    exec->CloseLibrary(dosBase);
    return RETURN_FAIL;
}
