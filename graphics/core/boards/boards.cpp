// Board set-up through the main interface: InitBoard reads what it is asked for, binds
// the card driver, lets it find and set up the card (the card driver opens the chip
// driver), fills every slot the drivers left empty with vidcore's defaults, prepares the
// interrupts, the pointer, the monitor switch and the palette, trims card memory and
// enters the board in the table.
#include "board_calls.h"
#include "../frame/vidcore_private.h"
#include <pixelengine/engine.h>
#include <pixelengine/yuv_planes.h>
#include <tavro/tagwalk.h>
#include <exec/interrupts.h>
#include <exec/resident.h>
#include <graphics/gfxbase.h>
#include <dos/dos.h>
#include <proto/exec.h>
#include <cstdio>
#include <cstring>
#include <stdarg.h>
#include <algorithm>
#include <string>

namespace vidcore {
namespace {

constexpr size_t kDriverPathSize = 128;
constexpr ULONG kPointerChunkySize = 1536, kPointerRenderedSize = 23040, kPointerSaveSize = 6144,
                kPointerBufferSize = 32768, kPointerScratchOffset = 4608;
constexpr ULONG kCardMemoryAlign = 32;

bool Debug() { return (gBase->optionFlags & OPTF_DEBUG) != 0; }
void Trace(const char *text) {
    if (Debug()) IExec->DebugPrintF("%s", text);
}

// A card name names a driver file in the drivers' folder, never a path of its own.
bool IsPlainCardName(CONST_STRPTR name) {
    return name && *name && !strpbrk(name, ":/") && strlen(name) + sizeof("LIBS:Ombra/.card") <= kDriverPathSize;
}

// The card driver: from the drivers' folder when DOS is there, else a library already
// in memory or a resident of that name.
Library *OpenCard(CONST_STRPTR name) {
    if (Debug()) IExec->DebugPrintF("Begin OpenCard(%s)\n", name);
    char path[kDriverPathSize];
    Library *card = nullptr;
    if (gBase->dosBase) {
        snprintf(path, sizeof path, "LIBS:Ombra/%s.card", name);
        card = IExec->OpenLibrary(path, 0);
        if (!card && Debug()) IExec->DebugPrintF("Cannot find driver on disk!\n");
    }
    if (!card) {
        snprintf(path, sizeof path, "%s.card", name);
        IExec->Forbid();
        if (!IExec->FindName(&SysBase->LibList, path))
            if (Resident *res = IExec->FindResident(path)) IExec->InitResident(res, 0);
        card = IExec->OpenLibrary(path, 0);
        IExec->Permit();
    }
    if (Debug()) IExec->DebugPrintF("End OpenCard(%s) = %08lx\n", name, reinterpret_cast<ULONG>(card));
    return card;
}

bool IsNativeLibrary(const Library *lib) { return lib && lib->lib_ABIVersion != LIBABI_68K; }

// The card driver's two entries: a 68k library at -30 and -36 (16-bit results), a native
// one at "main" offsets 76 and 80. A native driver without "main" finds and sets up nothing.
using FindCardFn = ULONG (*)(Interface *, BoardContext *);
using InitCardFn = ULONG (*)(Interface *, BoardContext *, CONST_STRPTR *);
bool CallCardEntry(Library *card, BoardContext *board, CONST_STRPTR *toolTypes, bool init) {
    if (!IsNativeLibrary(card)) {
        Regs68k regs = {};
        regs.a[0] = reinterpret_cast<ULONG>(board);
        regs.a[1] = reinterpret_cast<ULONG>(toolTypes);
        return WORD(IExec->Call68kFunction(card, init ? -36 : -30, &regs)) != 0;
    }
    Interface *main = IExec->GetInterface(card, "main", 1, nullptr);
    if (!main) return false;
    APTR fn = *reinterpret_cast<APTR *>(reinterpret_cast<UBYTE *>(main) + (init ? 80 : 76));
    ULONG result = 0;
    if (fn)
        result = init ? reinterpret_cast<InitCardFn>(fn)(main, board, toolTypes)
                      : reinterpret_cast<FindCardFn>(fn)(main, board);
    IExec->DropInterface(main);
    return result != 0;
}

// The option bits that become board flags as they are.
struct OptionFlag {
    ULONG option, flag;
};
const OptionFlag kOptionFlags[] = {
    {BOPT_BIGSPRITE, BOARDF_BIGSPRITE},        {BOPT_DISPLAYCHAIN, BOARDF_DISPLAYCHAIN},
    {BOPT_IGNOREMASK, BOARDF_IGNOREMASK},      {BOPT_NOPLANAR2CHUNKY, BOARDF_NOPLANAR2CHUNKY},
    {BOPT_NOBLITTER, BOARDF_NOBLITTER},        {BOPT_QUIET, BOARDF_QUIET},
    {BOPT_OVERCLOCK, BOARDF_OVERCLOCK},        {BOPT_SYSTEM2SCREEN, BOARDF_SYSTEM2SCREEN},
    {BOPT_DIRECTACCESS, BOARDF_DIRECTACCESS},
};

// The pointer buffers InitBoard allocates; a driver may put buffers of its own into the
// record's fields, which stay the driver's.
struct PointerBuffers {
    APTR chunky, rendered, save, buffer;
};

PointerBuffers AllocPointerBuffers() {
    return {IExec->AllocVec(kPointerChunkySize, MEMF_SHARED | MEMF_CLEAR),
            IExec->AllocVec(kPointerRenderedSize, MEMF_SHARED | MEMF_CLEAR),
            IExec->AllocVec(kPointerSaveSize, MEMF_SHARED | MEMF_CLEAR),
            IExec->AllocVec(kPointerBufferSize, MEMF_SHARED | MEMF_CLEAR)};
}

void FreeBoard(BoardContext *board, const PointerBuffers &own) {
    if (!board) return;
    for (APTR p : {own.chunky, own.rendered, own.save, own.buffer}) IExec->FreeVec(p);
    IExec->FreeVec(board);
}

CardMemoryChunk *NewChunk(ULONG address, ULONG size) {
    auto *chunk = static_cast<CardMemoryChunk *>(AllocFromPool(gBase->memoryPool, sizeof(CardMemoryChunk)));
    if (!chunk) return nullptr;
    memset(chunk, 0, sizeof *chunk);
    chunk->address = address;
    chunk->size = size;
    return chunk;
}
void FreeChunk(CardMemoryChunk *chunk) {
    if (chunk) FreeToPool(gBase->memoryPool, chunk, sizeof *chunk);
}

// The card driver is closed again; as any closed module it goes at the next flush.
BoardContext *FailInitBoard(CONST_STRPTR name, BoardContext *board, Library *card, const PointerBuffers &own = {},
                            CardMemoryChunk *chunk = nullptr, bool semaphoreHeld = true) {
    if (board && semaphoreHeld) IExec->ReleaseSemaphore(&board->BoardSemaphore);
    FreeChunk(chunk);
    FreeBoard(board, own);
    if (card) IExec->CloseLibrary(card);
    Trace("\tInitBoard: something went wrong. Freeing resources...\n");
    if (Debug()) IExec->DebugPrintF("*** End InitBoard(%s, %08lx)\n", name, 0UL);
    return nullptr;
}

void InitList(MinList *list) { IExec->NewList(reinterpret_cast<List *>(list)); }

void PrepareInterrupts(BoardContext *board, Library *card) {
    for (MinList *list : {&board->BoardBitMaps, &board->BoardSpareList, &board->Resolutions, &board->Overlays,
                          &board->DdcBuses, &board->VBlankWaiters})
        InitList(list);
    // "VBInt " + 20 + " (" + a board number of at most 5 digits + ")" fits the 32 bytes.
    char name[48];
    snprintf(name, sizeof name, "VBInt %.20s (%ld)", card->lib_Node.ln_Name ? card->lib_Node.ln_Name : "",
             long(board->BoardNumber));
    memcpy(board->IntName, name, std::min(strlen(name), sizeof board->IntName - 1));
    board->VBlankInt.is_Node.ln_Type = NT_INTERRUPT;
    board->VBlankInt.is_Node.ln_Pri = 100;
    board->VBlankInt.is_Node.ln_Name = board->IntName;
    board->VBlankInt.is_Data = board;
    board->VBlankSoftInt.is_Node.ln_Type = NT_EXTINTERRUPT;
    board->VBlankSoftInt.is_Node.ln_Pri = 32;
    board->VBlankSoftInt.is_Node.ln_Name = board->IntName;
    board->VBlankSoftInt.is_Data = board;
    board->VBlankSoftInt.is_Code = reinterpret_cast<APTR>(BoardVBlankWork);
}

void ChoosePreferredFormats(BoardContext *board) {
    for (const auto &order : PreferredFormatOrder)
        for (const UBYTE *f = order; *f <= kLastPixelFormat; f++)
            if (board->FormatMask & (1U << *f)) {
                board->PreferredFormats |= 1UL << *f;
                break;
            }
}

bool IsEmpty(const MinList *list) { return list->mlh_TailPred == reinterpret_cast<const MinNode *>(list); }

void AddChunkTo(CardMemoryRegion *region, CardMemoryChunk *chunk) {
    region->initialSize = chunk->size;
    region->firstChunk = chunk;
    InitList(&region->chunks);
    IExec->AddTail(reinterpret_cast<List *>(&region->chunks), reinterpret_cast<Node *>(chunk));
}

// Card memory starts on a 32-byte boundary and is counted in whole 32-byte units. The
// chunk allocated before the driver ran becomes the one region, unless the driver gave
// regions of its own: then each region is one free chunk. The chunk is the region's
// (or back in the pool) afterwards.
void SetUpCardMemory(BoardContext *board, CardMemoryChunk *&chunk) {
    const ULONG aligned = (board->MemoryBase + kCardMemoryAlign - 1) & ~(kCardMemoryAlign - 1);
    const ULONG lost = aligned - board->MemoryBase;
    board->MemorySize = board->MemorySize > lost ? (board->MemorySize - lost) & ~(kCardMemoryAlign - 1) : 0;
    chunk->address = aligned;
    chunk->size = board->MemorySize;
    chunk->inUse = 0;
    board->VideoMemoryFree = board->VideoMemoryLargest = board->MemorySize;
    if (!board->VisibleWindowOffset && !board->VisibleWindowSize) board->VisibleWindowSize = board->MemorySize;
    if (IsEmpty(&board->MemoryRegions)) {
        auto *region = static_cast<CardMemoryRegion *>(AllocFromPool(gBase->memoryPool, sizeof(CardMemoryRegion)));
        if (region) {
            memset(region, 0, sizeof *region);
            region->start = aligned;
            region->end = aligned + board->MemorySize;
            AddChunkTo(region, chunk);
            IExec->AddTail(reinterpret_cast<List *>(&board->MemoryRegions), reinterpret_cast<Node *>(region));
        } else {
            FreeChunk(chunk);
        }
        chunk = nullptr;
    } else {
        FreeChunk(chunk);
        chunk = nullptr;
        board->VideoMemoryFree = board->VideoMemoryLargest = board->MemorySize = 0;
        for (MinNode *n = board->MemoryRegions.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
            auto *region = reinterpret_cast<CardMemoryRegion *>(n);
            // A region that ends where it starts, or before, holds nothing.
            if (region->end <= region->start) continue;
            CardMemoryChunk *piece = NewChunk(region->start, region->end - region->start);
            if (!piece) continue;
            AddChunkTo(region, piece);
            board->VideoMemoryFree += piece->size;
            board->MemorySize += piece->size;
            board->VideoMemoryLargest = std::max(board->VideoMemoryLargest, piece->size);
        }
    }
    board->LargestChunk = board->VideoMemoryLargest;
}

// Without the accelerator (NOBLITTER on a board that has one) every accelerated slot
// takes its software twin.
void DropAccelerator(BoardContext *board) {
    board->CompositeHook = nullptr;
    board->WaitBlitterIdle = IsNativeLibrary(board->ChipLibrary) ? NoOpDefault() : WaitBlitterIdleTrap();
    for (ULONG slot : {BOARD_BLIT_PLANAR_TO_CHUNKY, BOARD_BLIT_PLANAR_TO_DIRECT, BOARD_BLIT_RECT_MINTERM,
                       BOARD_FILL_RECT, BOARD_INVERT_RECT, BOARD_COPY_RECT, BOARD_DRAW_TEMPLATE, BOARD_DRAW_PATTERN,
                       BOARD_DRAW_LINE})
        BoardSlot(board, slot) = BoardSlot(board, slot + 4);
    board->BoardFlags &= ~BOARDF_ACCELERATOR;
}

void PreparePointer(BoardContext *board, ULONG options, PointerBuffers &own) {
    Trace("\tbefore PositionSprite\n");
    if (board->BoardFlags & BOARDF_HARDWARE_SPRITE) SlotPositionSprite::Call(board, 0, 0, PIXFMT_CLUT8);
    else board->SoftSpriteFormats = 0xFFFF;
    Trace("\tafter PositionSprite\n");
    if (options & BOPT_SOFTSPRITE) {
        board->SoftSpriteFormats = 0xFFFF;
    } else if (!board->SoftSpriteFormats) {
        // No format draws the pointer in software: its save buffers are not needed.
        board->PointerBuffer = nullptr;
        if (board->PointerSave == own.save) board->PointerSave = nullptr;
        IExec->FreeVec(own.save);
        IExec->FreeVec(own.buffer);
        own.save = own.buffer = nullptr;
    }
    Trace("\tafter SpriteFlags\n");
}

void EnterBoard(BoardContext *board) {
    IExec->Forbid();
    gBase->boards[gBase->boardCount++] = board;
    pixelengine::PixelEngineBase &engine = pixelengine::Engine();
    if (engine.BoardCount < pixelengine::kMaxBoards)
        engine.Boards[engine.BoardCount++] = {board->MemoryBase, board->MemorySize};
    IExec->Permit();
}

// The flicker fixer of a native display, or the fake-native modes, take over the shown
// view: it is built again so that the board shows it.
void ReloadView(BoardContext *board) {
    Trace("\tbefore InitFlickerFixer\n");
    const bool fixer = (board->BoardFlags & BOARDF_FLICKER_FIXER) && (board->BoardFlags & BOARDF_DISPLAYCHAIN);
    if ((fixer || (gBase->optionFlags & OPTF_FAKENATIVE_MADE)) && gBase->gfxBase)
        IGraphics->ShowView(reinterpret_cast<GfxBase *>(gBase->gfxBase)->ActiView);
    Trace("\tafter InitFlickerFixer\n");
}

// A board set up at boot, before DOS, that a later InitBoard names: the options that can
// still change are applied, and the modes DOS was needed for are added.
BoardContext *FindBootBoard(const BoardOptions &o) {
    IExec->Forbid();
    BoardContext *found = nullptr;
    for (BoardContext *board : gBase->boards) {
        if (!board || !board->CardName || IUtility->Strnicmp(board->CardName, o.cardName, o.cmpLength)) continue;
        if (o.chipName && (!board->ChipLibrary || !board->ChipLibrary->lib_Node.ln_Name ||
                           IUtility->Stricmp(board->ChipLibrary->lib_Node.ln_Name, o.chipName)))
            continue;
        found = board;
        break;
    }
    IExec->Permit();
    return found;
}

void ApplyLateOptions(BoardContext *board, ULONG options) {
    IExec->Forbid();
    if (options & BOPT_NOPLANAR2CHUNKY) board->BlitPlanarToChunky = board->BlitPlanarToChunkyFallback;
    for (const auto &[option, flag] : {std::pair{BOPT_BIGSPRITE, BOARDF_BIGSPRITE},
                                       std::pair{BOPT_IGNOREMASK, BOARDF_IGNOREMASK}})
        board->BoardFlags = (options & option) ? board->BoardFlags | flag : board->BoardFlags & ~ULONG(flag);
    if (options & BOPT_NOBLITTER) {
        board->BoardFlags |= BOARDF_NOBLITTER;
        if (IsNativeLibrary(board->ChipLibrary)) {
            DropAccelerator(board);
        } else {
            board->CompositeHook = nullptr;
            board->WaitBlitterIdle = WaitBlitterIdleTrap();
        }
    }
    if (!(options & BOPT_NOINTERRUPT) && (board->BoardFlags & BOARDF_VBLANK_DEFERRED))
        board->BoardFlags |= BOARDF_VBLANK_INTERRUPT;
    if (options & BOPT_SOFTSPRITE) {
        if (!board->PointerSave) {
            board->PointerSave = IExec->AllocVec(kPointerSaveSize, MEMF_SHARED | MEMF_CLEAR);
            board->BoardFlags &= ~BOARDF_SURFACE_COPY;
        }
        if (!board->PointerBuffer) board->PointerBuffer = IExec->AllocVec(kPointerBufferSize, MEMF_SHARED | MEMF_CLEAR);
        if (board->PointerSave && board->PointerBuffer) board->SoftSpriteFormats = 0xFFFF;
    }
    IExec->Permit();
}

// Whether the board has a mode of its own beyond the fallback, fake-native and boot ones.
bool HasRealMode(BoardContext *board) {
    for (MinNode *n = board->Resolutions.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
        const ULONG top = reinterpret_cast<const DisplayRecord *>(n)->displayId >> 20;
        if (top != 0x000 && top != 0xFFF) return true;
    }
    return false;
}

// "ENV:Ombra/EnableBootVGA" beginning with "Yes"; a missing variable counts as empty.
bool BootModeWanted() {
    char value[32] = {};
    if (BPTR file = IDOS->Open("ENV:Ombra/EnableBootVGA", MODE_OLDFILE)) {
        IDOS->Read(file, value, sizeof value - 1);
        IDOS->Close(file);
    }
    return !IUtility->Strnicmp(value, "Yes", 3);
}

BoardContext *CompleteBootBoard(BoardContext *board, const BoardOptions &o) {
    IExec->ObtainSemaphore(&board->BoardSemaphore);
    if ((board->BoardFlags & BOARDF_OWN_MODES) || !o.settingsFile) {
        IExec->ReleaseSemaphore(&board->BoardSemaphore);
        return board;
    }
    ApplyLateOptions(board, o.bits);
    MakeFakeNativeRecord(board, o.bits);
    board->DeferredInit = 0;
    AddUserModes(board, o);
    if (HasRealMode(board)) {
        if (o.disableFakeNative) DisableFakeNativeModes();
        FindBootVGAMode(BootModeWanted());
    }
    IExec->ReleaseSemaphore(&board->BoardSemaphore);
    return board;
}

} // namespace

BoardContext *InitBoard(VidcoreIFace *, CONST_STRPTR cardName, const TagItem *tags) {
    if (Debug()) IExec->DebugPrintF("Begin InitBoard(%s)\n", cardName ? cardName : "");
    if (gBase->boardCount > 9) return nullptr;
    const BoardOptions options = ReadBoardOptions(cardName ? cardName : "", tags);
    if (Debug()) IExec->DebugPrintF("INTS ARE %s\n", options.bits & BOPT_NOINTERRUPT ? "OFF" : "ON");
    CONST_STRPTR name = options.cardName;
    if (!IsPlainCardName(name)) {
        IExec->DebugPrintF("vidcore: InitBoard: \"%s\" is not a card driver name\n", name);
        return FailInitBoard(name, nullptr, nullptr);
    }
    // Only a library started at boot has boards that were set up before DOS.
    if (!gBase->segList)
        if (BoardContext *boot = FindBootBoard(options); boot && boot->DeferredInit && gBase->dosBase)
            return CompleteBootBoard(boot, options);
    CardMemoryChunk *chunk = NewChunk(0, 0);
    if (!chunk) {
        if (Debug()) IExec->DebugPrintF("*** End InitBoard(%s, %08lx)\n", name, 0UL);
        return nullptr;
    }
    Library *card = OpenCard(name);
    if (!card) {
        FreeChunk(chunk);
        // Said whatever the Debug option: at boot it is all there is to say why no
        // picture came up.
        std::string asked = std::string("vidcore: InitBoard(\"") + name + "\")";
        for (int k = 0; options.toolTypes && options.toolTypes[k]; k++) (asked += ' ') += options.toolTypes[k];
        IExec->DebugPrintF("%s: card driver not found, no board\n", asked.c_str());
        if (Debug()) IExec->DebugPrintF("*** End InitBoard(%s, %08lx)\n", name, 0UL);
        return nullptr;
    }
    auto *board = static_cast<BoardContext *>(IExec->AllocVec(sizeof(BoardContext), MEMF_SHARED | MEMF_CLEAR));
    if (!board) return FailInitBoard(name, nullptr, card, {}, chunk);
    IExec->InitSemaphore(&board->BoardSemaphore);
    IExec->ObtainSemaphore(&board->BoardSemaphore);
    InitList(&board->MemoryRegions);
    board->RecordSize = BOARD_CONTEXT_SIZE;
    PointerBuffers own = AllocPointerBuffers();
    board->PointerChunky = own.chunky;
    board->PointerRendered = own.rendered;
    board->PointerSave = own.save;
    board->PointerBuffer = own.buffer;
    board->PointerWidth = board->PointerHeight = 8;
    board->BoardFlags = BOARDF_LONG_RECORD;
    for (const OptionFlag &o : kOptionFlags)
        if (options.bits & o.option) board->BoardFlags |= o.flag;
    board->MemoryClockHz = options.memoryClockHz;
    board->KernelLibrary = &SysBase->LibNode;
    board->UtilityLibrary = gBase->utilityBase;
    if (!board->PointerChunky || !board->PointerRendered) return FailInitBoard(name, board, card, own, chunk);
    board->PointerScratch = static_cast<UBYTE *>(board->PointerRendered) + kPointerScratchOffset;

    board->CardLibrary = card;
    if (Debug()) IExec->DebugPrintF("\tbefore FindCard(%s)\n", name);
    if (!CallCardEntry(card, board, nullptr, false)) {
        Trace("\tInitBoard: did not find card\n");
        return FailInitBoard(name, board, card, own, chunk);
    }
    if (Debug()) IExec->DebugPrintF("\tafter FindCard(%s)\n", name);
    board->BoardNumber = gBase->boardCount;
    board->CurrentFormat = PIXFMT_CLUT8;
    PrefillBoardDefaults(board);
    PrepareInterrupts(board, card);

    if (Debug()) IExec->DebugPrintF("\tbefore InitCard(%s)\n", name);
    const bool cardUp = CallCardEntry(card, board, options.toolTypes, true);
    board->FormatMask &= ~1U;
    if (!cardUp) {
        Trace("\tInitBoard: could not init card\n");
        return FailInitBoard(name, board, card, own, chunk);
    }
    ChoosePreferredFormats(board);
    if (Debug()) IExec->DebugPrintF("\tafter InitCard(%s)\n", name);
    if (IsNativeLibrary(board->ChipLibrary)) FillNativeDefaults(board);
    if (board->VBlankInt.is_Code && IExec->IsNative(board->VBlankInt.is_Code))
        board->VBlankInt.is_Node.ln_Type = NT_EXTINTERRUPT;

    SetUpCardMemory(board, chunk);
    if ((board->BoardFlags & BOARDF_NOBLITTER) && (board->BoardFlags & BOARDF_ACCELERATOR)) DropAccelerator(board);
    else if (board->BoardFlags & BOARDF_NOPLANAR2CHUNKY) board->BlitPlanarToChunky = board->BlitPlanarToChunkyFallback;
    if ((options.bits & BOPT_BORDERBLANK) != 0x8) {
        board->BoardFlags |= BOARDF_BORDERBLANK_GIVEN;
        if (options.bits & 0x4) board->BoardFlags |= BOARDF_BORDERBLANK;
    }
    PreparePointer(board, options.bits, own);
    SlotMonitorSwitch::Call(board, (options.bits & BOPT_DISPLAYCHAIN) ? 0 : 1);
    Trace("\tafter MonitorSwitch\n");
    SlotSetPalette::Call(board, 0, 256);
    Trace("\tafter SetPalette\n");
    BuildBoardModes(board, options);
    if (IsEmpty(&board->MemoryRegions)) {
        IExec->ReleaseSemaphore(&board->BoardSemaphore);
        return FailInitBoard(name, board, card, own, nullptr, false);
    }
    EnterBoard(board);
    ReloadView(board);
    IExec->ReleaseSemaphore(&board->BoardSemaphore);
    if (own.save && board->PointerSave != own.save) IExec->FreeVec(own.save);
    board->SavedPowerHook = board->SetDisplayPower;
    board->SetDisplayPower = reinterpret_cast<APTR>(BoardPowerWrapper);
    if (Debug()) {
        IExec->DebugPrintF("\tInitBoard: successfully installed\n");
        IExec->DebugPrintF("\tRegisterBase: 0x%08lx\n", board->RegisterBase);
        IExec->DebugPrintF("\tMemoryBase:   0x%08lx\n", board->MemoryBase);
        IExec->DebugPrintF("\tMemorySize:     %8ld\n", board->MemorySize);
        IExec->DebugPrintF("*** End InitBoard(%s, %08lx)\n", name, reinterpret_cast<ULONG>(board));
    }
    return board;
}

BoardContext *InitBoardTags(VidcoreIFace *self, CONST_STRPTR cardName, ...) {
    va_list ap;
    va_start(ap, cardName);
    tavro::VarTags<> tags;
    const TagItem *items = tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return items ? self->InitBoard(cardName, items) : nullptr;
}

namespace {

// On reset every board's picture goes off through its driver: display, power and, where
// the board runs one, its vertical-blank interrupt.
void SwitchDisplay(APTR board, ULONG on) { SlotSetDisplayEnable::Call(static_cast<BoardContext *>(board), on); }
void SetDisplayLevel(APTR board, ULONG level) { SlotSetDisplayPower::Call(static_cast<BoardContext *>(board), level); }
void SetBoardInterrupt(APTR board, ULONG on) {
    SlotSetVBlankInterrupt::Call(static_cast<BoardContext *>(board), LONG(on));
}
ULONG FlagsOf(APTR board) { return static_cast<BoardContext *>(board)->BoardFlags; }
const pixelengine::BoardBlankCalls kBlankCalls = {SwitchDisplay, SetDisplayLevel, SetBoardInterrupt, FlagsOf};

ULONG ResetBlanker(ExceptionContext *, ExecBase *, APTR) {
    return pixelengine::BlankAllBoards(reinterpret_cast<APTR const *>(gBase->boards), kBlankCalls);
}

Interrupt gResetBlanker;

} // namespace

void InstallResetBlanker() {
    gResetBlanker.is_Node.ln_Type = NT_EXTINTERRUPT;
    gResetBlanker.is_Node.ln_Pri = -128;
    gResetBlanker.is_Node.ln_Name = const_cast<char *>("Ombra reset blanker");
    gResetBlanker.is_Data = nullptr;
    gResetBlanker.is_Code = reinterpret_cast<APTR>(ResetBlanker);
    IExec->AddResetCallback(&gResetBlanker);
}

} // namespace vidcore
