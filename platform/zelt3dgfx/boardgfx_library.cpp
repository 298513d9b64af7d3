// boardgfx.library: the graphics driver behind the 3D interface library. It binds
// bitmaps of the graphics core's boards (and the platform's direct-colour bitmaps) to
// 3D contexts, judges display modes by the display database, holds the display lock
// for 3D drawing and hands out a window of video memory to the 3D drivers.
//
// Mode kinds: the variable Zelt3D/ModeKinds ("<display id>=<kind>" pairs in hex or
// decimal, separated by spaces or commas; an id whose lower half is 0 stands for every
// mode of that monitor) comes first; otherwise a mode served by a board answers the kind
// of the 3D driver for the board's chip, as its chip driver gives the chip (a Radeon's
// family in its command-processor record: R100 7, R200 10; a Permedia2 board's, whose chip
// driver is permedia2d.chip, 3), other board modes kind 2,
// and every other mode kind 1 (software only).
//
// A bitmap whose memory lies in a Permedia2 card's video memory (PCI base address register
// 1) is bound with that card's register window (its host-order view in register 0) and
// video memory, one in a Radeon's (register 0) with its video memory and no window; the
// 3D drivers' blocks for such a context come from the upper half of the card's memory.
#include <tavro/frame.h>
#include <tavro/hw.h>
#include <tavro/graphics_boards.h>
#include <interfaces/dos.h>
#include <interfaces/graphics.h>
#include <interfaces/zelt3dgfx.h>
#include <interfaces/expansion.h>
#include <permedia2/permedia2_regs.h>
#include <exec/lists.h>
#include <graphics/displayinfo.h>
#include <graphics/gfx.h>
#include <algorithm>
#include <map>
#include <new>
#include <stdlib.h>
#include <string.h>

struct DOSIFace *IDOS = nullptr;
struct GfxIFace *IGraphics = nullptr;

namespace {

constexpr ULONG kBoardKind = 2;
constexpr ULONG kSoftwareKind = 1;
// The Radeon 3D drivers' kinds by the chip family (1 R100 class, 2 R200 class).
constexpr ULONG kRadeonKinds[] = {0, 7, 10};
constexpr char kPermedia2ChipDriver[] = "permedia2d.chip";
constexpr ULONG kPermedia2Kind = 3;
constexpr ULONG kVideoMemorySize = 2u << 20;
constexpr ULONG kVideoAlign = 32;
constexpr LONG kBadArgument = -2;
constexpr LONG kFormatRefused = -18;

// The graphics core's pixel formats by number: bits per pixel, 0 for formats no 3D
// context can draw to (planar, YUV).
constexpr UBYTE kFormatBits[22] = {0, 8, 24, 24, 16, 16, 32, 32, 32, 32, 16, 16, 16, 16, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr bool HasAlpha(ULONG format) { return format >= 6 && format <= 9; }

// The platform's direct-colour formats (PIXF_*) as graphics core formats (0: none).
constexpr UBYTE kDirectFormats[PIXF_COUNT] = {0, 11, 0, 5, 13, 10, 0, 4, 12, 2, 3, 6, 9, 8, 0, 0};

// A window of video memory the 3D drivers' blocks come from.
struct Pool {
    UBYTE *base = nullptr;
    ULONG size = 0;
    std::map<ULONG, ULONG> used; // offset -> size of each block handed out
};

struct State {
    SignalSemaphore displayLock;
    UBYTE *video = nullptr;            // the window of its own
    Pool own;
    std::map<ULONG, Pool> cards;       // by the card's video-memory address
    ULONG attached = 0;                // contexts between attach and detach
};
State *gState = nullptr;

ULONG RoundUp(ULONG size) { return (size + kVideoAlign - 1) & ~(kVideoAlign - 1); }

// The pool of a context: its card's when it is bound to a card, else the own window.
Pool &PoolOf(const Z3D_Context *ctx) {
    auto card = gState->cards.find(ULONG(reinterpret_cast<uintptr_t>(ctx->vramBase)));
    return card != gState->cards.end() ? card->second : gState->own;
}

APTR AllocVideoMemory(Z3D_GfxDriverInterface *, Z3D_Context *ctx, ULONG size, ULONG kind) {
    if (!ctx || kind > Z3DGFX_MEM_ZBUFFER) return nullptr;
    Pool &pool = PoolOf(ctx);
    if (size == 0 || size > pool.size) return nullptr;
    const ULONG need = RoundUp(size);
    ULONG at = 0;
    for (const auto &[offset, length] : pool.used) {
        if (offset - at >= need) break;
        at = offset + RoundUp(length);
    }
    if (UQUAD(at) + need > pool.size) return nullptr;
    pool.used[at] = size;
    return pool.base + at;
}

LONG FreeVideoMemory(Z3D_GfxDriverInterface *, Z3D_Context *ctx, APTR block, ULONG size, ULONG) {
    Pool &pool = ctx ? PoolOf(ctx) : gState->own;
    const UBYTE *at = static_cast<UBYTE *>(block);
    auto found = block && at >= pool.base && at < pool.base + pool.size ? pool.used.find(ULONG(at - pool.base))
                                                                        : pool.used.end();
    if (found == pool.used.end() || found->second != size) {
        // A wrong size would free a neighbour's memory with it: keep the block.
        IExec->DebugPrintF("boardgfx.library: FreeVideoMemory(%p, %lu) matches no block handed out\n", block, size);
        return kBadArgument;
    }
    pool.used.erase(found);
    return 0;
}

// The cards whose video memory a bound bitmap may lie in: the register window the
// context gets (0: none, the driver reaches the chip its own way) and the memory.
struct Card {
    UWORD vendor, device; // device 0: any of the vendor's
    UBYTE registersBar, memoryBar;
    ULONG registerOffset, registerSpan;
    ULONG memorySizeRegister; // the register holding what the card carries (0: the whole range)
};
constexpr Card kCards[] = {
    {P2_VENDOR_ID, P2_DEVICE_ID, 0, 1, P2_HOST_ORDER_REGISTERS, P2_REGISTER_SPAN, 0},
    // Radeon boards: the 3D driver goes through radeoncp.resource; the aperture is larger
    // than the memory behind it.
    {0x1002, 0, 2, 0, 0, 0, 0x00F8},
};

// The card whose video memory holds address: its register window and video memory,
// false when no card does.
bool FindCard(ULONG address, ULONG &registers, ULONG &video, ULONG &videoSize) {
    Library *expansion = IExec->OpenLibrary("expansion.library", 0);
    if (!expansion) return false;
    auto *pci = reinterpret_cast<PCIIFace *>(IExec->GetInterface(expansion, "pci", 1, nullptr));
    bool found = false;
    for (const Card &card : kCards)
        for (ULONG n = 0; pci && !found; n++) {
            PCIDevice *dev = card.device ? pci->FindDeviceTags(FDT_VendorID, card.vendor, FDT_DeviceID, card.device,
                                                               FDT_Index, n, TAG_DONE)
                                         : pci->FindDeviceTags(FDT_VendorID, card.vendor, FDT_Index, n, TAG_DONE);
            if (!dev) break;
            PCIResourceRange *regs = pci->GetResourceRange(dev, card.registersBar);
            PCIResourceRange *mem = pci->GetResourceRange(dev, card.memoryBar);
            if (regs && mem && (regs->Flags & PCI_RANGEF_MEMORY) && (mem->Flags & PCI_RANGEF_MEMORY) &&
                regs->Size >= card.registerOffset + card.registerSpan && address >= mem->BaseAddress &&
                UQUAD(address) < UQUAD(mem->BaseAddress) + mem->Size) {
                registers = card.registerSpan ? regs->BaseAddress + card.registerOffset : 0;
                video = mem->BaseAddress;
                videoSize = mem->Size;
                if (card.memorySizeRegister && regs->Size >= card.memorySizeRegister + 4) {
                    const ULONG carried = HwRead32(reinterpret_cast<const UBYTE *>(uintptr_t(regs->BaseAddress)) +
                                                       card.memorySizeRegister, HWB_SYNC);
                    if (carried && carried < videoSize) videoSize = carried;
                }
                found = true;
            }
            if (regs) pci->FreeResourceRange(regs);
            if (mem) pci->FreeResourceRange(mem);
            pci->FreeDevice(dev);
        }
    if (pci) IExec->DropInterface(reinterpret_cast<Interface *>(pci));
    IExec->CloseLibrary(expansion);
    return found;
}

// The graphics core format of a bitmap, or -1.
LONG FormatOf(const BitMap *bm) {
    if ((bm->pad & BMPAD_CHUNKY_MASK) == BMPAD_CHUNKY) {
        const ULONG f = bm->pad & 0x1F;
        return f < 22 && kFormatBits[f] ? LONG(f) : -1;
    }
    if ((bm->pad & BMPAD_DIRECT_MASK) == BMPAD_DIRECT) {
        const ULONG f = bm->pad & 0x0F;
        return kDirectFormats[f] ? kDirectFormats[f] : -1;
    }
    return -1;
}

LONG BindBitMap(Z3D_GfxDriverInterface *, Z3D_Context *ctx, BitMap *, ULONG, Z3D_Scissor *) {
    if (!ctx || !ctx->bitMap) return kBadArgument;
    BitMap *bm = ctx->bitMap;
    const LONG format = FormatOf(bm);
    if (format < 0) return kFormatRefused;
    const ULONG width = IGraphics->GetBitMapAttr(bm, BMA_WIDTH);
    if (ctx->yOffset >= bm->Rows || width == 0) return kBadArgument;
    ctx->destFormat = Z3D_DestFormatOf(ULONG(format));
    ctx->width = width;
    ctx->height = bm->Rows - ctx->yOffset;
    ctx->bytesPerRow = bm->BytesPerRow;
    ctx->destDepth = kFormatBits[format];
    ctx->destIndexed = format == 1;
    ctx->destAlphaFlag = HasAlpha(ULONG(format));
    ctx->bitmapMemory = bm->Planes[0] + ULONG(ctx->yOffset) * bm->BytesPerRow;
    ULONG registers = 0, video = 0, videoSize = 0;
    if (FindCard(ULONG(reinterpret_cast<uintptr_t>(ctx->bitmapMemory)), registers, video, videoSize)) {
        ctx->regWindow = registers ? reinterpret_cast<APTR>(uintptr_t(registers)) : nullptr;
        ctx->vramBase = reinterpret_cast<APTR>(uintptr_t(video));
        Pool &pool = gState->cards[video];
        pool.base = static_cast<UBYTE *>(ctx->vramBase) + videoSize / 2;
        pool.size = videoSize / 2;
        return 0;
    }
    ctx->vramBase = gState->video;
    ctx->regWindow = nullptr; // no chip of its own behind this driver
    return 0;
}

// Reads a number of the kinds variable: hex with 0x, else decimal.
bool NextNumber(const char *&p, ULONG &value) {
    while (*p == ' ' || *p == ',' || *p == '\t' || *p == '\n') p++;
    if (!*p) return false;
    char *end = nullptr;
    value = strtoul(p, &end, 0);
    if (end == p) return false;
    p = end;
    return true;
}

bool KindFromVariable(ULONG mode, ULONG &kind) {
    char text[512];
    if (IDOS->GetVar("Zelt3D/ModeKinds", text, sizeof(text), GVF_GLOBAL_ONLY) < 0) return false;
    bool found = false;
    for (const char *p = text;;) {
        ULONG id, value;
        if (!NextNumber(p, id) || *p != '=') break;
        p++;
        if (!NextNumber(p, value)) break;
        if (id == mode) return kind = value, true;
        if ((id & 0xFFFF) == 0 && (mode & 0xFFFF0000) == id && !found) kind = value, found = true;
    }
    return found;
}

namespace gb = tavro::graphics_boards;

template <typename T> T Field(const void *record, ULONG offset) {
    T value;
    memcpy(&value, static_cast<const UBYTE *>(record) + offset, sizeof value);
    return value;
}

// The kind of the board whose display records hold the mode: what its chip driver says
// of the chip, else kBoardKind. The graphics core's records are read under Forbid, as
// long as the core is one whose layout the offsets describe.
ULONG BoardKindOf(ULONG mode) {
    ULONG kind = kBoardKind;
    IExec->Forbid();
    const auto *core = reinterpret_cast<const Library *>(IExec->FindName(&SysBase->LibList, gb::kCoreName));
    if (core && (core->lib_Version > gb::kCoreVersion ||
                 (core->lib_Version == gb::kCoreVersion && core->lib_Revision >= gb::kCoreOldestRevision))) {
        const ULONG boards = std::min<ULONG>(Field<UBYTE>(core, gb::kBoardCount), gb::kMaxBoards);
        for (ULONG b = 0; b < boards; b++) {
            const auto *board = Field<const UBYTE *>(core, gb::kBoards + 4 * b);
            if (!board) continue;
            const auto *list = reinterpret_cast<const MinList *>(board + gb::kResolutions);
            bool holds = false;
            for (const MinNode *n = list->mlh_Head; n && n->mln_Succ && !holds; n = n->mln_Succ) {
                const ULONG id = Field<ULONG>(n, gb::kRecordDisplayId);
                const ULONG top = id >> 20;
                holds = top != 0x000 && top != 0xFFF && (id >> 16) == (mode >> 16);
            }
            if (!holds) continue;
            const auto *chip = Field<const Library *>(board, gb::kChipLibrary);
            const char *name = chip ? chip->lib_Node.ln_Name : nullptr;
            if (name && !strcmp(name, gb::kRadeonChipDriver)) {
                const auto *cp = reinterpret_cast<const UBYTE *>(
                    uintptr_t(Field<ULONG>(board, gb::kChipData + 4 * gb::kRadeonCPBoardWord)));
                const ULONG family = cp ? Field<ULONG>(cp, gb::kRadeonCPFamily) : 0;
                if (family > 0 && family < sizeof kRadeonKinds / sizeof kRadeonKinds[0]) kind = kRadeonKinds[family];
            } else if (name && !strcmp(name, kPermedia2ChipDriver)) {
                kind = kPermedia2Kind;
            }
            break;
        }
    }
    IExec->Permit();
    return kind;
}

// A board's mode carries the board's viewport table (vector record type 2) or says it is
// foreign to the built-in display.
bool IsBoardMode(DisplayInfoHandle handle, ULONG mode) {
    DisplayInfo info;
    VecInfo vec;
    if (IGraphics->GetDisplayInfoData(handle, &info, sizeof(info), DTAG_DISP, mode) >= sizeof(QueryHeader) &&
        (info.PropertyFlags & DIPF_IS_FOREIGN))
        return true;
    return IGraphics->GetDisplayInfoData(handle, &vec, sizeof(vec), DTAG_VEC, mode) >= sizeof(QueryHeader) &&
           vec.Type == 2;
}

ULONG ModeKind(Z3D_GfxDriverInterface *, ULONG mode) {
    ULONG kind;
    if (KindFromVariable(mode, kind)) return kind;
    DisplayInfoHandle handle = IGraphics->FindDisplayEntry(mode);
    return handle && IsBoardMode(handle, mode) ? BoardKindOf(mode) : kSoftwareKind;
}

// A board mode's pixel format: the graphics core adds the format's word to the display id
// of each mode it makes of a board's resolution; 0 for an id without one.
ULONG FormatOfBoardMode(ULONG mode) {
    static const UWORD kWords[14] = {0xFFFF, 0x0000, 0x0200, 0x0201, 0x0100, 0x0101, 0x0300,
                                     0x0301, 0x0302, 0x0303, 0x0102, 0x0103, 0x0202, 0x0203};
    if (!(mode & 0x1000)) return 0;
    for (ULONG f = 1; f < 14; f++)
        if (kWords[f] == (mode & 0x0FFF)) return f;
    return 0;
}

// Any other mode's pixel format by its depth, as the graphics core builds its modes. The
// 32-bit formats have a depth of 24, as the 24-bit ones: only a board mode's id tells
// them apart.
ULONG FormatOfDepth(ULONG depth) {
    switch (depth) {
    case 8: return 1;
    case 15: return 11;
    case 16: return 10;
    case 24: return 2;
    case 32: return 6;
    default: return 0;
    }
}

ULONG ModeDrawable(Z3D_GfxDriverInterface *, ULONG mode, ULONG formats, ULONG *width, ULONG *height) {
    DisplayInfoHandle handle = IGraphics->FindDisplayEntry(mode);
    DimensionInfo dims;
    if (!handle || IGraphics->GetDisplayInfoData(handle, &dims, sizeof(dims), DTAG_DIMS, mode) < sizeof(QueryHeader))
        return 0;
    if (width) *width = ULONG(dims.Nominal.MaxX - dims.Nominal.MinX + 1);
    if (height) *height = ULONG(dims.Nominal.MaxY - dims.Nominal.MinY + 1);
    ULONG format = IsBoardMode(handle, mode) ? FormatOfBoardMode(mode) : 0;
    if (!format) format = FormatOfDepth(dims.MaxDepth);
    return formats & Z3D_DestFormatOf(format) ? 1 : 0;
}

LONG LockDisplay(Z3D_GfxDriverInterface *, Z3D_Context *ctx, ULONG kind) {
    if (!ctx || kind < 8 || kind > 11) return kBadArgument;
    IExec->ObtainSemaphore(&gState->displayLock);
    ctx->hwLocked = 1;
    return 0;
}

void UnlockDisplay(Z3D_GfxDriverInterface *, Z3D_Context *ctx) {
    if (!ctx || !ctx->hwLocked) return;
    ctx->hwLocked = 0;
    IExec->ReleaseSemaphore(&gState->displayLock);
}

APTR DriverHandle(Z3D_GfxDriverInterface *) { return gState; }

ULONG Control(Z3D_GfxDriverInterface *, Z3D_Context *, ULONG, APTR) { return 0; }

LONG AttachContext(Z3D_GfxDriverInterface *, Z3D_Context *ctx) {
    if (!ctx) return kBadArgument;
    gState->attached++;
    return 0;
}

LONG DetachContext(Z3D_GfxDriverInterface *, Z3D_Context *ctx) {
    if (ctx && gState->attached) gState->attached--;
    return 0;
}

BOOL Init(FrameBase *) {
    void *memory = IExec->AllocVec(sizeof(State), MEMF_CLEAR);
    if (!memory) return FALSE;
    gState = new (memory) State();
    gState->video = static_cast<UBYTE *>(IExec->AllocVec(kVideoMemorySize, MEMF_CLEAR));
    if (!gState->video) {
        gState->~State();
        IExec->FreeVec(gState);
        gState = nullptr;
        return FALSE;
    }
    gState->own.base = gState->video;
    gState->own.size = kVideoMemorySize;
    IExec->InitSemaphore(&gState->displayLock);
    return TRUE;
}

void Expunge(FrameBase *) {
    if (!gState) return;
    IExec->FreeVec(gState->video);
    gState->~State();
    IExec->FreeVec(gState);
    gState = nullptr;
}

const FrameDependency kNeeds[] = {
    {.name = "dos.library", .version = 50, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IDOS},
    {.name = "graphics.library", .version = 0, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IGraphics},
    {}};

constexpr char kName[] = "boardgfx.library";

const APTR *const kMain = tavro::frame::MainVector<
    Z3D_GfxDriverInterface, TAVRO_Z3DGFX_SLOTS, kName, tavro::frame::Counting::Counted,
    TAVRO_SLOT(Z3D_GfxDriverInterface, AllocVideoMemory, AllocVideoMemory),
    TAVRO_SLOT(Z3D_GfxDriverInterface, BindBitMap, BindBitMap),
    TAVRO_SLOT(Z3D_GfxDriverInterface, FreeVideoMemory, FreeVideoMemory),
    TAVRO_SLOT(Z3D_GfxDriverInterface, ModeKind, ModeKind),
    TAVRO_SLOT(Z3D_GfxDriverInterface, LockDisplay, LockDisplay),
    TAVRO_SLOT(Z3D_GfxDriverInterface, UnlockDisplay, UnlockDisplay),
    TAVRO_SLOT(Z3D_GfxDriverInterface, DriverHandle, DriverHandle),
    TAVRO_SLOT(Z3D_GfxDriverInterface, Control, Control),
    TAVRO_SLOT(Z3D_GfxDriverInterface, AttachContext, AttachContext),
    TAVRO_SLOT(Z3D_GfxDriverInterface, DetachContext, DetachContext),
    TAVRO_SLOT(Z3D_GfxDriverInterface, ModeDrawable, ModeDrawable)>;

const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: boardgfx.library 1.0 (28.12.2026)",
    .version = 1,
    .revision = 0,
    .baseSize = sizeof(FrameBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kMain,
    .vector68k = nullptr,
    .dependencies = kNeeds,
    .init = Init,
    .expunge = Expunge,
};

} // namespace

TAVRO_MODULE(kSpec);
