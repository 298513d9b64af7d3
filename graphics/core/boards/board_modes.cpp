// The modes InitBoard gives a board: the fallback mode, the fake-native and boot records,
// the monitor read over the board's DDC buses, and the user's (settings file, MODE tool
// types, EDID modes as DDCMODE asks).
#include "board_calls.h"
#include "../frame/vidcore_private.h"
#include <vidcore/ddc_bus.h>
#include <interfaces/icon.h>
#include <cstdio>
#include <cstring>

namespace vidcore {
namespace {

// The identifier takes six bytes, such as "OMB-0:", and has no terminator of its own.
constexpr size_t kIdentifierOffset = 14;
// Because the name follows without a gap, a string read from the identifier runs on into it.
// Moving either field would cut or garble the names that ln_Name points to.
static_assert(kIdentifierOffset + 6 == offsetof(DisplayRecord, name), "name follows the identifier");

// The fallback mode: 320 x 200 in 8 bits, never shown unless a tool changes its timing.
constexpr UWORD kFallbackWidth = 320, kFallbackHeight = 200, kFallbackHTotal = 400, kFallbackVTotal = 230;
// Bits 16 to 19 of the ID are zero here to leave room for the board number.
constexpr ULONG kFallbackClock = 40000000, kFallbackId = 0xFFF01000;
constexpr UWORD kFallbackFlags = 4;

// 641 becomes 656, while 640 stays 640.
ULONG RoundUp16(ULONG v) { return (v + 15) & ~15UL; }

constexpr ULONG kBootModeId = 0x000F9024;

// In an empty Exec list the tail predecessor points back at the list header itself.
bool IsEmpty(const MinList *list) { return list->mlh_TailPred == reinterpret_cast<const MinNode *>(list); }

// The boot mode as the board shows it before any mode of its own: the boot template at its
// clock, on the board's list until a display database takes it.
void AddBootRecord(BoardContext *board) {
    // The cleared memory matters: depth slots not set below stay null, so the boot mode exists in
    // 8 bits only, and the name copied with one byte to spare is always terminated.
    auto *rec = static_cast<DisplayRecord *>(IExec->AllocVec(sizeof(DisplayRecord), MEMF_SHARED | MEMF_CLEAR));
    auto *timing = static_cast<ModeTiming *>(IExec->AllocVec(sizeof(ModeTiming), MEMF_SHARED | MEMF_CLEAR));
    if (!rec || !timing) {
        // FreeVec accepts null, so both calls are right whichever allocation failed. The board
        // then simply goes without this record.
        IExec->FreeVec(rec);
        IExec->FreeVec(timing);
        return;
    }
    *timing = BootTemplate;
    rec->displayId = kBootModeId;
    rec->width = timing->width;
    rec->height = timing->height;
    NameDisplayRecord(rec, board);
    strncpy(rec->name, "BootVGA:Productivity", sizeof rec->name - 1);
    rec->board = board;
    rec->depthInfo[PIXFMT_CLUT8] = timing;
    // The driver works on the record's own timing, never on the constant template.
    SlotResolvePixelClock::Call(board, timing, BootTemplate.pixelClock, PIXFMT_CLUT8);
    IExec->AddTail(reinterpret_cast<List *>(&board->Resolutions), reinterpret_cast<Node *>(rec));
}

// Only valid once IIcon is set; AddUserModes tests that before its first use.
IconIFace *Icon() { return reinterpret_cast<IconIFace *>(IIcon); }

} // namespace

// 640 x 480 in 8 bits at 60 Hz, negative syncs.
const ModeTiming BootTemplate = [] {
    ModeTiming t = {};
    t.width = 640;
    t.height = 480;
    t.bitsPerPixel = 8;
    t.flags = MTF_HSYNC_NEGATIVE | MTF_VSYNC_NEGATIVE;
    t.hTotal = 800;
    t.hSyncStart = 16;
    t.hSyncWidth = 96;
    t.vTotal = 525;
    t.vSyncStart = 10;
    t.vSyncWidth = 2;
    t.clockBytes[0] = 49;
    t.clockBytes[1] = 56;
    // 800 x 525 is 420000 clocks a frame, and 25200000 / 420000 gives the 60 Hz. Totals and clock
    // have to change together.
    t.pixelClock = 25200000;
    return t;
}();

// Writes the prefix in front of the name and points ln_Name into the record itself. Board 0's boot
// record thus reads "OMB-0:BootVGA:Productivity". There is no separate string to free, but a
// copied record must be named again, or its ln_Name still points into the old one.
void NameDisplayRecord(DisplayRecord *rec, BoardContext *board) {
    char *identifier = reinterpret_cast<char *>(rec) + kIdentifierOffset;
    memcpy(identifier, "OMB-", 4);
    identifier[4] = char('0' + board->BoardNumber);
    identifier[5] = ':';
    reinterpret_cast<Node *>(rec)->ln_Name = identifier;
}

// Keeps the list ascending by width, then height; a record of equal size goes behind those
// present. Between 640 x 480 and 800 x 600, a 640 x 512 mode lands in the middle. If the first
// entry is already larger, before stays null and Insert puts the record at the head.
void InsertResolution(BoardContext *board, DisplayRecord *rec) {
    auto *list = reinterpret_cast<List *>(&board->Resolutions);
    Node *before = nullptr;
    for (Node *n = list->lh_Head; n->ln_Succ; n = n->ln_Succ) {
        const auto *other = reinterpret_cast<const DisplayRecord *>(n);
        if (other->width > rec->width || (other->width == rec->width && other->height > rec->height)) break;
        before = n;
    }
    IExec->Insert(list, reinterpret_cast<Node *>(rec), before);
}

// Width and height give the bitmap to be stored, the timing gives the picture to be shown, and cls
// picks the column of the board's limits; it is not range-checked here. Values equal to a limit
// pass.
bool TimingFitsBoard(BoardContext *board, const ModeTiming *t, ULONG width, ULONG height, int cls, ULONG format) {
    // The product is formed in 64 bits, as a large bitmap could overflow 32 and then seem to fit.
    const UQUAD bytes = UQUAD(SlotRowBytesForWidth::Call(board, RoundUp16(width), format)) * height;
    if (bytes > board->LargestChunk) return false;
    ULONG maxTotal = board->MaxHTotal[cls];
    // An interlaced mode gets half the horizontal limit, so a limit of 4096 counts as 2048.
    if (t->flags & MTF_INTERLACED) maxTotal /= 2;
    return RoundUp16(t->width) <= maxTotal && t->width <= board->MaxWidth[cls] && t->height <= board->MaxHeight[cls];
}

void AddFallbackMode(BoardContext *board) {
    auto *rec = static_cast<DisplayRecord *>(IExec->AllocVec(sizeof(DisplayRecord), MEMF_SHARED | MEMF_CLEAR));
    auto *timing = static_cast<ModeTiming *>(IExec->AllocVec(sizeof(ModeTiming), MEMF_SHARED | MEMF_CLEAR));
    if (!rec || !timing) {
        IExec->FreeVec(rec);
        IExec->FreeVec(timing);
        return;
    }
    timing->width = kFallbackWidth;
    timing->height = kFallbackHeight;
    timing->bitsPerPixel = 8;
    timing->hTotal = kFallbackHTotal;
    timing->vTotal = kFallbackVTotal;
    // 40000000 / (400 x 230) would be about 435 frames a second, far from a usable picture.
    timing->pixelClock = kFallbackClock;
    NameDisplayRecord(rec, board);
    // At most 12 characters of the card name are used: "pcicard" on board 0 gives
    // "pcicard0-OMBMode".
    snprintf(rec->name, sizeof rec->name, "%.12s%ld-OMBMode", board->CardName ? board->CardName : "",
             long(board->BoardNumber));
    // Board 2 gets 0xFFF21000; only the low four bits of the number count.
    rec->displayId = kFallbackId | ULONG(board->BoardNumber & 0xF) << 16;
    rec->width = kFallbackWidth;
    rec->height = kFallbackHeight;
    rec->modeData2 = kFallbackFlags;
    rec->board = board;
    // All depths share one timing block, so a change made through one shows in all of them, and it
    // must be freed just once.
    for (APTR &slot : rec->depthInfo) slot = timing;
    IExec->AddTail(reinterpret_cast<List *>(&board->Resolutions), reinterpret_cast<Node *>(rec));
}

// Without DOS the board waits for a later InitBoard to complete it; its interrupt waits
// as well.
void SetUpBeforeDos(BoardContext *board) {
    board->DeferredInit = 1;
    // The request is moved to the deferred flag, not dropped, so it is still known when the board
    // is completed.
    if (board->BoardFlags & BOARDF_VBLANK_INTERRUPT)
        board->BoardFlags = (board->BoardFlags & ~BOARDF_VBLANK_INTERRUPT) | BOARDF_VBLANK_DEFERRED;
    if (!IGraphics->FindDisplayEntry(kBootModeId)) AddBootRecord(board);
}

void AddUserModes(BoardContext *board, const BoardOptions &o) {
    // Stays true until the settings file is read successfully or a MODE tool type exists. It
    // decides whether the monitor's modes are needed as a substitute.
    bool noModesYet = true;
    if (*o.settingsFile) noModesYet = !ReadBoardSettings(board, o.settingsFile);
    if (o.modeToolType) {
        AddModeToolTypes(board, o.toolTypes);
        noModesYet = false;
    }
    // The modes below come from the monitor record, and matching DDCMODE needs the icon library.
    if (!board->MonitorRecord || !IIcon) return;
    if (!o.ddcMode) {
        if (noModesYet) AddEdidModes(board, FALSE, FALSE);
    } else if (Icon()->MatchToolValue("YES|1|ON|TRUE|ALL", o.ddcMode)) {
        AddEdidModes(board, FALSE, FALSE);
    } else if (Icon()->MatchToolValue("PREFERRED|PREFERED", o.ddcMode)) {
        AddEdidModes(board, TRUE, FALSE);
    } else if (Icon()->MatchToolValue("60HZ|SIXTYHERTZ", o.ddcMode)) {
        AddEdidModes(board, FALSE, TRUE);
    }
}

// The order counts: the monitor is read before the user's modes, because AddUserModes looks at
// MonitorRecord. A board with its own modes gets neither the fallback nor the user's modes, and a
// null settingsFile also leaves the latter out.
void BuildBoardModes(BoardContext *board, const BoardOptions &o) {
    const bool ownModes = board->BoardFlags & BOARDF_OWN_MODES;
    if (!ownModes) AddFallbackMode(board);
    if (gBase->optionFlags & OPTF_DEBUG) IExec->DebugPrintF("\tafter MonitoolMode\n");
    MakeFakeNativeRecord(board, o.bits);
    if (!IsEmpty(&board->DdcBuses)) ReadBoardEdid(board);
    if (!ownModes && o.settingsFile) {
        if (!gBase->dosBase) SetUpBeforeDos(board);
        else AddUserModes(board, o);
    }
    if (gBase->optionFlags & OPTF_DEBUG) IExec->DebugPrintF("\tafter CreateModes\n");
}

// Takes the render lock before the board's semaphore, the same order as BoardReplacement; the
// reverse order could deadlock against it. The node lives on this stack frame, so the lock must be
// released before returning.
void ReadBoardEdid(BoardContext *board) {
    PriLockNode node;
    ObtainRenderLock(nullptr, &node, 0);
    IExec->ObtainSemaphore(&board->BoardSemaphore);
    ScanDdcBuses(board, reinterpret_cast<TimerIFace *>(ITimer));
    IExec->ReleaseSemaphore(&board->BoardSemaphore);
    ReleaseRenderLock(nullptr, &node);
}

} // namespace vidcore
