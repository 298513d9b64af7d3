// The three libraries of older graphics-board interfaces that old programs open by name.
// vidcore makes them in memory at start-up with placeholder functions; their first open
// takes the real functions from the legacy-interfaces library, natively through its
// "main" or, for a 68k one, through its table of 68k entry points.
#include "vidcore_private.h"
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

// ---- the placeholder functions of the three "main" vectors and 68k tables

ULONG CountObtain(Interface *self) { return ++self->Data.RefCount; }
ULONG CountRelease(Interface *self) { return --self->Data.RefCount; }
ULONG AnswerZero(Interface *) { return 0; }
ULONG AnswerOne(Interface *) { return 1; }
ULONG AnswerMinusOne(Interface *) { return ~0UL; }
ULONG StoreZero(Interface *, ULONG *result) {
    if (result) *result = 0;
    return 0;
}

ULONG Zero68k(Regs68k *) { return 0; }
ULONG One68k(Regs68k *) { return 1; }
ULONG MinusOne68k(Regs68k *) { return ~0UL; }
TAVRO_TRAP68K(kZero68k, TRAPTYPE_RESULT, Zero68k);
TAVRO_TRAP68K(kOne68k, TRAPTYPE_RESULT, One68k);
TAVRO_TRAP68K(kMinusOne68k, TRAPTYPE_RESULT, MinusOne68k);

// Placeholder kinds, one letter per slot from slot 4: '0', '1' and 'M' (-1) answer that
// value, 'S' stores 0 through its first argument and answers 0.
APTR Placeholder(char kind) {
    switch (kind) {
    case '1': return reinterpret_cast<APTR>(AnswerOne);
    case 'M': return reinterpret_cast<APTR>(AnswerMinusOne);
    case 'S': return reinterpret_cast<APTR>(StoreZero);
    default: return reinterpret_cast<APTR>(AnswerZero);
    }
}
// A 68k caller's pointer argument sits in a register of the function's own; its
// placeholder answers 0 without storing.
const TrapCell68k *Placeholder68k(char kind) {
    return kind == '1' ? &kOne68k : kind == 'M' ? &kMinusOne68k : &kZero68k;
}

// One row of a library's wiring: its 68k entry (0: native only) with the legacy library's
// entry index, and the own and legacy "main" offsets.
struct WiringRow {
    WORD offset68k;
    UWORD entryIndex;
    UWORD ownOffset;
    UWORD emulationOffset;
};

const WiringRow kWiringOne[] = {
    {-42, 22, 84, 156},   {-48, 23, 88, 160},   {-54, 24, 92, 164},   {-60, 25, 96, 168},   {-66, 26, 104, 176},
    {-72, 27, 112, 184},  {-78, 28, 120, 192},  {-90, 29, 128, 196},  {-96, 30, 132, 200},  {-102, 31, 136, 204},
    {-108, 32, 140, 208}, {-114, 33, 144, 212}, {-120, 34, 148, 216}, {-126, 35, 152, 220}, {-132, 36, 156, 224},
    {-138, 37, 160, 228}, {-144, 38, 164, 232}, {-150, 39, 168, 236}, {-156, 40, 172, 240}, {-162, 41, 180, 248},
    {-168, 42, 188, 256}, {-174, 43, 196, 264}, {-180, 52, 200, 312}, {-186, 53, 208, 320}, {-198, 54, 216, 324},
    {-216, 55, 228, 328}, {-222, 56, 232, 332}, {0, 0, 100, 172},     {0, 0, 108, 180},     {0, 0, 116, 188},
    {0, 0, 176, 244},     {0, 0, 184, 252},     {0, 0, 192, 260},     {0, 0, 204, 316},
};
const WiringRow kWiringTwo[] = {
    {-30, 44, 76, 268},  {-36, 45, 84, 276},  {-42, 46, 88, 280}, {-48, 47, 96, 288},
    {-54, 48, 100, 292}, {-60, 49, 104, 296}, {-66, 50, 108, 300}, {-72, 51, 112, 304},
    {0, 0, 80, 272},     {0, 0, 92, 284},     {0, 0, 116, 308},
};
// The two functions an old legacy-interfaces library lacks.
constexpr UWORD kNewerEmulationOffsets[] = {328, 332};

struct CompatSpec {
    ULONG baseSize;
    UWORD version, revision;
    const char *placeholders;        // from slot 4
    int count68k;                    // 68k functions after the four standard ones
    const WiringRow *wiring;         // maps a 68k offset to its slot; NULL: entry k is slot 4 + k
    size_t wiringRows;
};

const CompatSpec kOne = {8360, 42, 7, "00SS0MMMM0000000000000000000000000000000000", 33, kWiringOne,
                         sizeof(kWiringOne) / sizeof(kWiringOne[0])};
const CompatSpec kTwo = {118, 42, 1, "00011100000", 8, kWiringTwo, sizeof(kWiringTwo) / sizeof(kWiringTwo[0])};
const CompatSpec kThree = {68, 0, 9, "000000000MM00M0MM00000", 18, nullptr, 0};

// The placeholder kind of the slot a 68k entry leads to.
char KindOf68k(const CompatSpec &spec, int k) {
    const LONG offset = -30 - 6 * k;
    int slot = 4 + k;
    if (spec.wiring) {
        slot = -1;
        for (size_t r = 0; r < spec.wiringRows; r++)
            if (spec.wiring[r].offset68k == offset) slot = (spec.wiring[r].ownOffset - IFACE_SLOT_OFFSET(0)) / 4;
    }
    const int n = int(strlen(spec.placeholders));
    return slot >= 4 && slot - 4 < n ? spec.placeholders[slot - 4] : '0';
}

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

APTR *EntryPoints68k(Library *emulation) {
    ULONG table;
    memcpy(&table, reinterpret_cast<UBYTE *>(emulation) + 44, sizeof table);
    return reinterpret_cast<APTR *>(table);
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
        APTR *entries = EntryPoints68k(emulation);
        for (size_t r = 0; r < count && entries; r++)
            if (rows[r].offset68k) IExec->SetFunction(lib, rows[r].offset68k, entries[rows[r].entryIndex]);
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
    if (APTR *entries = EntryPoints68k(gThree->emulation))
        for (int k = 0; k < kThree.count68k; k++) IExec->SetFunction(lib, -30 - 6 * k, entries[4 + k]);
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

template <Library *(*Open)(Library *)> struct Frame {
    static inline const TrapCell68k open68k = {TRAPINST_68K, TRAPTYPE_RESULT, reinterpret_cast<APTR>(Open68k<Open>)};
    static inline const APTR manager[] = {reinterpret_cast<APTR>(CountObtain), reinterpret_cast<APTR>(CountRelease),
                                          nullptr, nullptr, reinterpret_cast<APTR>(ManagerOpen<Open>),
                                          reinterpret_cast<APTR>(ManagerClose), reinterpret_cast<APTR>(ManagerExpunge),
                                          nullptr, reinterpret_cast<APTR>(-1)};
};

// A library's vectors, built once: the "main" placeholders and the 68k table.
struct Vectors {
    APTR main[4 + 43 + 1];
    APTR table68k[4 + 33 + 1];
};
Vectors gVectors[3];

Library *Create(const CompatSpec &spec, Vectors &v, const TrapCell68k *open68k, const APTR *manager,
                Library *(*init)(Library *, BPTR, ExecIFace *)) {
    const int slots = int(strlen(spec.placeholders));
    v.main[0] = reinterpret_cast<APTR>(CountObtain);
    v.main[1] = reinterpret_cast<APTR>(CountRelease);
    v.main[2] = v.main[3] = nullptr;
    for (int k = 0; k < slots; k++) v.main[4 + k] = Placeholder(spec.placeholders[k]);
    v.main[4 + slots] = reinterpret_cast<APTR>(-1);
    v.table68k[0] = const_cast<TrapCell68k *>(open68k);
    v.table68k[1] = const_cast<TrapCell68k *>(&kClose68k);
    v.table68k[2] = v.table68k[3] = const_cast<TrapCell68k *>(&kZero68k);
    for (int k = 0; k < spec.count68k; k++)
        v.table68k[4 + k] = const_cast<TrapCell68k *>(Placeholder68k(KindOf68k(spec, k)));
    v.table68k[4 + spec.count68k] = reinterpret_cast<APTR>(-1);

    const TagItem managerTags[] = {{MIT_Name, ULONG("__library")}, {MIT_VectorTable, ULONG(manager)},
                                   {MIT_Version, 1}, {TAG_DONE, 0}};
    const TagItem mainTags[] = {{MIT_Name, ULONG("main")}, {MIT_VectorTable, ULONG(v.main)}, {MIT_Version, 1},
                                {TAG_DONE, 0}};
    const APTR interfaces[] = {const_cast<TagItem *>(managerTags), const_cast<TagItem *>(mainTags), nullptr};
    const TagItem tags[] = {{CLT_Vector68K, ULONG(v.table68k)},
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
    Library *one = Create(kOne, gVectors[0], &Frame<OpenOne>::open68k, Frame<OpenOne>::manager, InitOne);
    Library *two = one ? Create(kTwo, gVectors[1], &Frame<OpenTwo>::open68k, Frame<OpenTwo>::manager, InitTwo)
                       : nullptr;
    Library *three =
        two ? Create(kThree, gVectors[2], &Frame<OpenThree>::open68k, Frame<OpenThree>::manager, InitThree) : nullptr;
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
