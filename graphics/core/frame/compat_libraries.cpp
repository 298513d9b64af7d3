// The three libraries of older graphics-board interfaces that old programs open by name.
// vidcore makes them in memory at start-up with placeholder functions; their first open
// takes the real functions from the legacy-interfaces library, natively through its
// "main" or, for a 68k one, through its table of 68k entry points.
#include "vidcore_private.h"
#include "slot_tables.h"
#include <exec/emulation.h>
#include <exec/libraries.h>
#include <graphics/view.h>
#include <proto/exec.h>
#include <cstring>

namespace vidcore {
namespace {

// ---- names and ID strings, kept scrambled in the file

constexpr size_t kKeyLength = 22;
struct KeyText {
    char text[kKeyLength + 1];
};
constexpr KeyText kKeyText = {"Tv!ro^vidcore:Q7x$k2Zp"};
KeyText gKey = kKeyText; // board discovery clears its first byte

template <size_t N> struct Scrambled {
    char text[N];
    bool plain = false; // a start-up that failed after unscrambling leaves it readable
    constexpr Scrambled(const char (&clear)[N]) : text{} {
        for (size_t i = 0; i < N; i++) text[i] = char(clear[i] ^ kKeyText.text[i % kKeyLength]);
    }
};

Scrambled gNameOne("hexagraph.library");
Scrambled gNameTwo("hgxvideo.library");
Scrambled gNameThree("boardintuisup.library");
Scrambled gIdOne("hexagraph.library 42.7 (vidcore)\r\n");
Scrambled gIdThree("boardintuisup.library 0.9 (vidcore)\r\n");
Scrambled gIdTwoName("hgxvideo.library ");
Scrambled gIdTwoVersion("42.1 ");
Scrambled gIdTwoMaker("(vidcore)\r\n");
Scrambled gEmulationName("Ombra/emulation.library");

// In place; a cleared key has done its work already and changes nothing more.
template <size_t N> void Unscramble(Scrambled<N> &s) {
    if (!gKey.text[0] || s.plain) return;
    for (size_t i = 0; i < N; i++) s.text[i] = char(s.text[i] ^ gKey.text[i % kKeyLength]);
    s.plain = true;
}

// ---- the placeholder functions, one per kind of answer

template <typename I> ULONG AnswerZero(I *) { return 0; }
template <typename I> ULONG AnswerOne(I *) { return 1; }
template <typename I> ULONG AnswerMinusOne(I *) { return ~0UL; }
template <typename I> ULONG StoreZero(I *, ULONG *result) {
    if (result) *result = 0;
    return 0;
}
#define COMPAT_SIG_Zero ULONG()
#define COMPAT_SIG_One ULONG()
#define COMPAT_SIG_MinusOne ULONG()
#define COMPAT_SIG_Store ULONG(ULONG *)
#define COMPAT_FN_Zero AnswerZero
#define COMPAT_FN_One AnswerOne
#define COMPAT_FN_MinusOne AnswerMinusOne
#define COMPAT_FN_Store StoreZero
#define COMPAT_KIND_Zero '0'
#define COMPAT_KIND_One '1'
#define COMPAT_KIND_MinusOne 'M'
#define COMPAT_KIND_Store 'S'

// The "main" slots of each library from slot 4, with the placeholder each starts with:
// X(Iface, slot, kind).
#define COMPAT_ONE_SLOTS(X, I) \
    X(I, 4, Zero) X(I, 5, Zero) X(I, 6, Store) X(I, 7, Store) X(I, 8, Zero) X(I, 9, MinusOne) X(I, 10, MinusOne) \
    X(I, 11, MinusOne) X(I, 12, MinusOne) X(I, 13, Zero) X(I, 14, Zero) X(I, 15, Zero) X(I, 16, Zero) \
    X(I, 17, Zero) X(I, 18, Zero) X(I, 19, Zero) X(I, 20, Zero) X(I, 21, Zero) X(I, 22, Zero) X(I, 23, Zero) \
    X(I, 24, Zero) X(I, 25, Zero) X(I, 26, Zero) X(I, 27, Zero) X(I, 28, Zero) X(I, 29, Zero) X(I, 30, Zero) \
    X(I, 31, Zero) X(I, 32, Zero) X(I, 33, Zero) X(I, 34, Zero) X(I, 35, Zero) X(I, 36, Zero) X(I, 37, Zero) \
    X(I, 38, Zero) X(I, 39, Zero) X(I, 40, Zero) X(I, 41, Zero) X(I, 42, Zero) X(I, 43, Zero) X(I, 44, Zero) \
    X(I, 45, Zero) X(I, 46, Zero)
#define COMPAT_TWO_SLOTS(X, I) \
    X(I, 4, Zero) X(I, 5, Zero) X(I, 6, Zero) X(I, 7, One) X(I, 8, One) X(I, 9, One) X(I, 10, Zero) \
    X(I, 11, Zero) X(I, 12, Zero) X(I, 13, Zero) X(I, 14, Zero)
#define COMPAT_THREE_SLOTS(X, I) \
    X(I, 4, Zero) X(I, 5, Zero) X(I, 6, Zero) X(I, 7, Zero) X(I, 8, Zero) X(I, 9, Zero) X(I, 10, Zero) \
    X(I, 11, Zero) X(I, 12, Zero) X(I, 13, MinusOne) X(I, 14, MinusOne) X(I, 15, Zero) X(I, 16, Zero) \
    X(I, 17, MinusOne) X(I, 18, Zero) X(I, 19, MinusOne) X(I, 20, MinusOne) X(I, 21, Zero) X(I, 22, Zero) \
    X(I, 23, Zero) X(I, 24, Zero) X(I, 25, Zero)

#define COMPAT_MEMBER(I, slot, kind) tavro::Method<slot, struct I, COMPAT_SIG_##kind> Slot##slot;
#define COMPAT_IFACE(I, LIST) \
    struct I { \
        struct InterfaceData Data; \
        ULONG (*Obtain)(struct I *Self); \
        ULONG (*Release)(struct I *Self); \
        APTR Expunge_; \
        APTR Clone_; \
        LIST(COMPAT_MEMBER, I) \
    };
TAVRO_PACK_BEGIN
COMPAT_IFACE(CompatOneIFace, COMPAT_ONE_SLOTS)
COMPAT_IFACE(CompatTwoIFace, COMPAT_TWO_SLOTS)
COMPAT_IFACE(CompatThreeIFace, COMPAT_THREE_SLOTS)
TAVRO_PACK_END

// The same lists as the kinds of slots 4 on, which the 68k entries answer with.
#define COMPAT_KIND(I, slot, kind) COMPAT_KIND_##kind,
constexpr char kKindsOne[] = {COMPAT_ONE_SLOTS(COMPAT_KIND, _) 0};
constexpr char kKindsTwo[] = {COMPAT_TWO_SLOTS(COMPAT_KIND, _) 0};
constexpr char kKindsThree[] = {COMPAT_THREE_SLOTS(COMPAT_KIND, _) 0};

// One row of a library's wiring: its 68k entry (0: native only) with the legacy library's
// entry index, and the own and legacy "main" offsets.
struct WiringRow {
    WORD offset68k;
    UWORD entryIndex;
    UWORD ownOffset;
    UWORD emulationOffset;
};

constexpr WiringRow kWiringOne[] = {
    {-42, 22, 84, 156},   {-48, 23, 88, 160},   {-54, 24, 92, 164},   {-60, 25, 96, 168},   {-66, 26, 104, 176},
    {-72, 27, 112, 184},  {-78, 28, 120, 192},  {-90, 29, 128, 196},  {-96, 30, 132, 200},  {-102, 31, 136, 204},
    {-108, 32, 140, 208}, {-114, 33, 144, 212}, {-120, 34, 148, 216}, {-126, 35, 152, 220}, {-132, 36, 156, 224},
    {-138, 37, 160, 228}, {-144, 38, 164, 232}, {-150, 39, 168, 236}, {-156, 40, 172, 240}, {-162, 41, 180, 248},
    {-168, 42, 188, 256}, {-174, 43, 196, 264}, {-180, 52, 200, 312}, {-186, 53, 208, 320}, {-198, 54, 216, 324},
    {-216, 55, 228, 328}, {-222, 56, 232, 332}, {0, 0, 100, 172},     {0, 0, 108, 180},     {0, 0, 116, 188},
    {0, 0, 176, 244},     {0, 0, 184, 252},     {0, 0, 192, 260},     {0, 0, 204, 316},
};
constexpr WiringRow kWiringTwo[] = {
    {-30, 44, 76, 268},  {-36, 45, 84, 276},  {-42, 46, 88, 280}, {-48, 47, 96, 288},
    {-54, 48, 100, 292}, {-60, 49, 104, 296}, {-66, 50, 108, 300}, {-72, 51, 112, 304},
    {0, 0, 80, 272},     {0, 0, 92, 284},     {0, 0, 116, 308},
};
// The two functions an old legacy-interfaces library lacks.
constexpr UWORD kNewerEmulationOffsets[] = {328, 332};

struct CompatSpec {
    ULONG baseSize;
    UWORD version, revision;
    const char *kinds;       // placeholder kinds from slot 4
    int slots;               // "main" slots, the four standard ones included
    int count68k;            // 68k functions after the four standard ones
    const WiringRow *wiring; // maps a 68k offset to its slot; NULL: entry k is slot 4 + k
    size_t wiringRows;
};

template <size_t N> constexpr int SlotsOf(const char (&)[N]) { return int(4 + N - 1); }
constexpr CompatSpec kOne = {8360, 42, 7, kKindsOne, SlotsOf(kKindsOne), 33, kWiringOne,
                             sizeof(kWiringOne) / sizeof(kWiringOne[0])};
constexpr CompatSpec kTwo = {118, 42, 1, kKindsTwo, SlotsOf(kKindsTwo), 8, kWiringTwo,
                             sizeof(kWiringTwo) / sizeof(kWiringTwo[0])};
constexpr CompatSpec kThree = {68, 0, 9, kKindsThree, SlotsOf(kKindsThree), 18, nullptr, 0};
static_assert(kOne.slots == 47 && kTwo.slots == 15 && kThree.slots == 26, "43, 11 and 22 functions");
static_assert(sizeof(CompatOneIFace) == IFACE_SLOT_OFFSET(47) && sizeof(CompatTwoIFace) == IFACE_SLOT_OFFSET(15) &&
                  sizeof(CompatThreeIFace) == IFACE_SLOT_OFFSET(26),
              "each interface has the slots its list gives");

// The slot 68k entry k leads to, or -1 when it leads to none.
constexpr int SlotOf68k(const CompatSpec &spec, int k) {
    const int offset = -30 - 6 * k;
    if (!spec.wiring) return 4 + k;
    for (size_t r = 0; r < spec.wiringRows; r++)
        if (spec.wiring[r].offset68k == offset) return (spec.wiring[r].ownOffset - IFACE_SLOT_OFFSET(0)) / 4;
    return -1;
}
// Every wiring row names a slot of its library's interface.
constexpr bool RowsInRange(const CompatSpec &spec) {
    for (size_t r = 0; r < spec.wiringRows; r++) {
        const int slot = (spec.wiring[r].ownOffset - IFACE_SLOT_OFFSET(0)) / 4;
        if (spec.wiring[r].ownOffset % 4 || slot < 4 || slot >= spec.slots) return false;
        if (spec.wiring[r].offset68k && -(spec.wiring[r].offset68k + 30) / 6 >= spec.count68k) return false;
    }
    return spec.wiring || 4 + spec.count68k <= spec.slots;
}
static_assert(RowsInRange(kOne) && RowsInRange(kTwo) && RowsInRange(kThree), "a wiring row outside its library");

// ---- the vectors, from the slot lists

ULONG Zero68k(Regs68k *) { return 0; }
ULONG One68k(Regs68k *) { return 1; }
ULONG MinusOne68k(Regs68k *) { return ~0UL; }
TAVRO_TRAP68K(kZero68k, TRAPTYPE_RESULT, Zero68k);
TAVRO_TRAP68K(kOne68k, TRAPTYPE_RESULT, One68k);
TAVRO_TRAP68K(kMinusOne68k, TRAPTYPE_RESULT, MinusOne68k);

// A 68k entry answers what its slot's placeholder answers, directly: the registers a
// wired native function would read are not known, and a placeholder that stores through
// its argument answers 0 without storing.
constexpr const TrapCell68k *Answer68k(const CompatSpec &spec, int k) {
    const int slot = SlotOf68k(spec, k);
    const char kind = slot < 0 ? '0' : spec.kinds[slot - 4];
    return kind == '1' ? &kOne68k : kind == 'M' ? &kMinusOne68k : &kZero68k;
}

using tavro::frame::Cell68k;
using namespace vidcore::slots;

constexpr char kModuleName[] = "vidcore compatibility library";

template <typename I, const CompatSpec &Spec, typename Entries> struct CompatMain {
    static constexpr const APTR *const &vector =
        MainOf<I, Spec.slots, kModuleName, tavro::frame::Counting::Counted, Entries>::vector;
};
#define COMPAT_ENTRY(I, slot, kind) , Types<TAVRO_SLOT(I, Slot##slot, COMPAT_FN_##kind<I>)>
#define COMPAT_MAIN(I, LIST, SPEC) CompatMain<I, SPEC, Cat<Types<> LIST(COMPAT_ENTRY, I)>::type>::vector

template <const CompatSpec &Spec, const TrapCell68k *Open, const TrapCell68k *Close, typename Seq> struct Compat68k;
template <const CompatSpec &Spec, const TrapCell68k *Open, const TrapCell68k *Close, int... K>
struct Compat68k<Spec, Open, Close, std::integer_sequence<int, K...>> {
    static constexpr const APTR *table =
        tavro::frame::Jump68kWith<Cell68k<Open>, Cell68k<Close>, Cell68k<&tavro::frame::Trap68kExpunge>,
                                  tavro::frame::Reserved68k, Cell68k<Answer68k(Spec, K)>...>::table;
};

// ---- the bases

TAVRO_PACK_BEGIN
// The first two libraries' bases, which are wired from tables.
struct WiredBase {
    Library lib;
    Library *vidcore, *layers, *kernel, *utility, *intuition, *graphics;
    SignalSemaphore semaphore; // the first library's is public, under its name
    Library *dos, *emulation;
};
struct BaseThree {
    Library lib;
    Library *kernel, *intuition, *graphics, *utility, *vidcore;
    Library *emulation;
    APTR previousSetColor4;
};
TAVRO_PACK_END
static_assert(sizeof(WiredBase) <= 118 && sizeof(BaseThree) <= 68, "each base fits the size its creation asks for");

WiredBase *gOne = nullptr;
WiredBase *gTwo = nullptr;
BaseThree *gThree = nullptr;
Interface *gOneMain = nullptr;
Interface *gTwoMain = nullptr;
char gIdTwo[87];

void SetNode(Library *lib, const char *name, const char *id, const CompatSpec &spec) {
    lib->lib_Node.ln_Type = NT_LIBRARY;
    lib->lib_Node.ln_Pri = -30;
    lib->lib_Node.ln_Name = const_cast<char *>(name);
    lib->lib_Flags = LIBF_SUMUSED | LIBF_CHANGED;
    lib->lib_Version = spec.version;
    lib->lib_Revision = spec.revision;
    lib->lib_IdString = const_cast<char *>(id);
}

WiredBase *InitWired(Library *lib, const char *name, const char *id, const CompatSpec &spec) {
    auto *b = reinterpret_cast<WiredBase *>(lib);
    SetNode(lib, name, id, spec);
    b->vidcore = &gBase->frame.lib;
    b->layers = gBase->layersBase;
    b->kernel = gBase->kernelBase;
    b->utility = gBase->utilityBase;
    b->intuition = gBase->intuitionBase;
    b->graphics = gBase->gfxBase;
    IExec->InitSemaphore(&b->semaphore);
    return b;
}

Library *InitOne(Library *lib, BPTR, ExecIFace *) {
    gOne = InitWired(lib, gNameOne.text, gIdOne.text, kOne);
    gOne->semaphore.ss_Link.ln_Name = gNameOne.text;
    IExec->AddSemaphore(&gOne->semaphore);
    return lib;
}

Library *InitTwo(Library *lib, BPTR, ExecIFace *) {
    strncpy(gIdTwo, gIdTwoName.text, sizeof gIdTwo - 1);
    strncat(gIdTwo, gIdTwoVersion.text, sizeof gIdTwo - 1 - strlen(gIdTwo));
    strncat(gIdTwo, gIdTwoMaker.text, sizeof gIdTwo - 1 - strlen(gIdTwo));
    gTwo = InitWired(lib, gNameTwo.text, gIdTwo, kTwo);
    return lib;
}

Library *InitThree(Library *lib, BPTR, ExecIFace *) {
    auto *b = reinterpret_cast<BaseThree *>(lib);
    SetNode(lib, gNameThree.text, gIdThree.text, kThree);
    b->kernel = gBase->kernelBase;
    b->intuition = gBase->intuitionBase;
    b->graphics = gBase->gfxBase;
    b->utility = gBase->utilityBase;
    b->vidcore = &gBase->frame.lib;
    gThree = b;
    return lib;
}

// ---- wiring at the first open

// The legacy library's 68k entry k: where its own jump table's entry at -6 (k + 1) leads
// when its table reaches that far (a library made by the module frame keeps other fields
// at byte 44 of its base), else entry k of the table its base points at from byte 44.
APTR Entry68k(Library *emulation, int k) {
    const LONG offset = -LIB_VECTSIZE * (k + 1);
    ULONG target;
    if (-offset <= emulation->lib_NegSize) {
        memcpy(&target, reinterpret_cast<UBYTE *>(emulation) + offset + 2, sizeof target);
        return reinterpret_cast<APTR>(target);
    }
    memcpy(&target, reinterpret_cast<UBYTE *>(emulation) + 44, sizeof target);
    return target ? reinterpret_cast<APTR *>(target)[k] : nullptr;
}

bool IsOldEmulation(const Library *emulation) {
    return (emulation->lib_Version == 41 && emulation->lib_Revision <= 434) || emulation->lib_Version <= 40;
}

bool NeedsNewerEmulation(UWORD offset) {
    for (UWORD o : kNewerEmulationOffsets)
        if (o == offset) return true;
    return false;
}

// The rows of a table into the library: the 68k entries from a 68k legacy library, else
// the native functions into its own "main".
void Wire(Library *lib, Interface *own, Library *emulation, const WiringRow *rows, size_t count, bool versionTest) {
    if (emulation->lib_ABIVersion == 0) {
        for (size_t r = 0; r < count; r++) {
            APTR entry = rows[r].offset68k ? Entry68k(emulation, rows[r].entryIndex) : nullptr;
            if (entry) IExec->SetFunction(lib, rows[r].offset68k, entry);
        }
        return;
    }
    if (!own) return;
    Interface *source = IExec->GetInterface(emulation, "main", 1, nullptr);
    if (!source) return;
    const bool old = versionTest && IsOldEmulation(emulation);
    for (size_t r = 0; r < count; r++) {
        if (old && NeedsNewerEmulation(rows[r].emulationOffset)) continue;
        APTR fn = *reinterpret_cast<APTR *>(reinterpret_cast<UBYTE *>(source) + rows[r].emulationOffset);
        IExec->SetMethod(own, rows[r].ownOffset, fn);
    }
    IExec->DropInterface(source);
}

Library *OpenEmulation() { return IExec->OpenLibrary(gEmulationName.text, 0); }

void CountOpen(Library *lib) {
    lib->lib_Flags &= ~LIBF_DELEXP;
    lib->lib_OpenCnt++;
}

// The first open takes the legacy library's functions; later ones only count. The
// first library fetches its own "main" in any case and skips the two newer functions
// with an old legacy library; the second fetches its "main" only for native wiring.
Library *OpenWired(Library *lib, WiredBase *b, Interface *&own, const CompatSpec &spec, bool first) {
    CountOpen(lib);
    if (b->emulation) return lib;
    Library *emulation = OpenEmulation();
    if (!emulation) {
        lib->lib_OpenCnt--;
        return nullptr;
    }
    b->emulation = emulation;
    b->dos = gBase->dosBase;
    IExec->Forbid();
    if (!own && (first || emulation->lib_ABIVersion != 0)) own = IExec->GetInterface(lib, "main", 1, nullptr);
    if (own || !first) Wire(lib, own, emulation, spec.wiring, spec.wiringRows, first);
    IExec->CacheClearU();
    IExec->Permit();
    return lib;
}
Library *OpenOne(Library *lib) { return OpenWired(lib, gOne, gOneMain, kOne, true); }
Library *OpenTwo(Library *lib) { return OpenWired(lib, gTwo, gTwoMain, kTwo, false); }

// SetColor4 of the graphics library, for 68k callers once library three is open: a
// viewport showing a vidcore bitmap that takes 32-bit colours gets them through SetRGB32.
ULONG SetColor4Trap(Regs68k *regs) {
    auto *vp = reinterpret_cast<ViewPort *>(regs->a[0]);
    const BitMap *bm = vp && vp->RasInfo ? vp->RasInfo->BitMap : nullptr;
    if (bm && IsVidcoreBitMap(bm) && ExtensionOf(bm) && (ExtensionOf(bm)->flags & BMEF_COLOR32)) {
        auto spread = [](ULONG c) { return (c & 0xFF) * 0x10101010UL; };
        IGraphics->SetRGB32(vp, regs->d[0], spread(regs->d[1]), spread(regs->d[2]), spread(regs->d[3]));
        return 0;
    }
    Regs68k pass = *regs;
    pass.a[6] = reinterpret_cast<ULONG>(gBase->gfxBase);
    return IExec->Emulate68k(gThree->previousSetColor4, &pass);
}
TAVRO_TRAP68K(kSetColor4Trap, TRAPTYPE_RESULT, SetColor4Trap);

constexpr LONG kSetColor4Offset = -288;

Library *OpenThree(Library *lib) {
    CountOpen(lib);
    if (!gThree->emulation && !(gThree->emulation = OpenEmulation())) {
        lib->lib_OpenCnt--;
        return nullptr;
    }
    if (gThree->previousSetColor4) return lib;
    IExec->Forbid();
    for (int k = 0; k < kThree.count68k; k++)
        if (APTR entry = Entry68k(gThree->emulation, 4 + k)) IExec->SetFunction(lib, -30 - 6 * k, entry);
    gThree->previousSetColor4 =
        IExec->SetFunction(gBase->gfxBase, kSetColor4Offset, const_cast<TrapCell68k *>(&kSetColor4Trap));
    IExec->CacheClearU();
    IExec->Permit();
    return lib;
}

// ---- the manager vectors and 68k standard entries

template <Library *(*Open)(Library *)> Library *ManagerOpen(LibraryManagerInterface *self, ULONG) {
    return Open(self->Data.LibBase);
}
APTR ManagerClose(LibraryManagerInterface *self) {
    Library *lib = self->Data.LibBase;
    if (lib->lib_OpenCnt) lib->lib_OpenCnt--;
    return nullptr;
}
APTR ManagerExpunge(LibraryManagerInterface *) { return nullptr; }

template <Library *(*Open)(Library *)> ULONG Open68k(Regs68k *regs) {
    return reinterpret_cast<ULONG>(Open(reinterpret_cast<Library *>(regs->a[6])));
}
ULONG Close68k(Regs68k *regs) {
    auto *lib = reinterpret_cast<Library *>(regs->a[6]);
    if (lib->lib_OpenCnt) lib->lib_OpenCnt--;
    return 0;
}
TAVRO_TRAP68K(kClose68k, TRAPTYPE_RESULT, Close68k);

// Both vectors of a library and its 68k table, built from its slot list when the file is
// linked; the "__library" vector counts its users like the frame's.
template <Library *(*Open)(Library *), const CompatSpec &Spec, const APTR *const &MainVector>
struct CompatVectors {
    static inline const TrapCell68k open68k = {TRAPINST_68K, TRAPTYPE_RESULT, reinterpret_cast<APTR>(Open68k<Open>)};
    static constexpr const APTR *const &manager =
        MainOf<LibraryManagerInterface, 8, kModuleName, tavro::frame::Counting::Counted,
               Types<TAVRO_SLOT(LibraryManagerInterface, Open, ManagerOpen<Open>),
                     TAVRO_SLOT(LibraryManagerInterface, Close, ManagerClose),
                     TAVRO_SLOT(LibraryManagerInterface, LibExpunge, ManagerExpunge)>>::vector;
    static const APTR *table68k() {
        return Compat68k<Spec, &open68k, &kClose68k, std::make_integer_sequence<int, Spec.count68k>>::table;
    }
    static const APTR *main() { return MainVector; }
};
const APTR *const kMainOne = COMPAT_MAIN(CompatOneIFace, COMPAT_ONE_SLOTS, kOne);
const APTR *const kMainTwo = COMPAT_MAIN(CompatTwoIFace, COMPAT_TWO_SLOTS, kTwo);
const APTR *const kMainThree = COMPAT_MAIN(CompatThreeIFace, COMPAT_THREE_SLOTS, kThree);

template <typename V> Library *Create(const CompatSpec &spec, Library *(*init)(Library *, BPTR, ExecIFace *)) {
    const TagItem managerTags[] = {{MIT_Name, ULONG("__library")}, {MIT_VectorTable, ULONG(V::manager)},
                                   {MIT_Version, 1}, {TAG_DONE, 0}};
    const TagItem mainTags[] = {{MIT_Name, ULONG("main")}, {MIT_VectorTable, ULONG(V::main())}, {MIT_Version, 1},
                                {TAG_DONE, 0}};
    const APTR interfaces[] = {const_cast<TagItem *>(managerTags), const_cast<TagItem *>(mainTags), nullptr};
    const TagItem tags[] = {{CLT_Vector68K, ULONG(V::table68k())},
                            {CLT_Interfaces, ULONG(interfaces)},
                            {CLT_InitFunc, ULONG(init)},
                            {CLT_DataSize, spec.baseSize},
                            {TAG_DONE, 0}};
    Library *lib = IExec->CreateLibrary(tags, 0);
    if (lib) IExec->AddLibrary(lib);
    return lib;
}

void Withdraw(Library *lib) {
    if (!lib) return;
    IExec->Forbid();
    IExec->Remove(&lib->lib_Node);
    IExec->Permit();
    IExec->DeleteLibrary(lib);
}

} // namespace

bool CompatibilityLibraryPresent() {
    Unscramble(gNameOne);
    IExec->Forbid();
    const bool present = IExec->FindName(&SysBase->LibList, gNameOne.text) != nullptr;
    IExec->Permit();
    return present;
}

void UnscrambleCompatibilityNames() {
    Unscramble(gNameTwo);
    Unscramble(gNameThree);
    Unscramble(gIdOne);
    Unscramble(gIdThree);
    Unscramble(gIdTwoName);
    Unscramble(gIdTwoVersion);
    Unscramble(gIdTwoMaker);
    Unscramble(gEmulationName);
}

bool CreateCompatibilityLibraries() {
    Library *one = Create<CompatVectors<OpenOne, kOne, kMainOne>>(kOne, InitOne);
    Library *two = one ? Create<CompatVectors<OpenTwo, kTwo, kMainTwo>>(kTwo, InitTwo) : nullptr;
    Library *three =
        two ? Create<CompatVectors<OpenThree, kThree, kMainThree>>(kThree, InitThree) : nullptr;
    if (three) return true;
    // A half-made set would make the next start-up think the libraries are there.
    if (gOne) IExec->RemSemaphore(&gOne->semaphore);
    Withdraw(two);
    Withdraw(one);
    gOne = nullptr;
    gTwo = nullptr;
    return false;
}

void ForgetScrambleKey() { gKey.text[0] = 0; }

} // namespace vidcore
