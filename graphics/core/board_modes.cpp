// The modes InitBoard gives every board before the user's: the fallback mode, and the
// monitor read over the board's DDC buses.
#include "vidcore_private.h"
#include <vidcore/ddc_bus.h>
#include <cstdio>
#include <cstring>

namespace vidcore {
namespace {

// Supplies a board's built-in display mode and runs the DDC scan. AddFallbackMode allocates a
// record and a timing, has NameDisplayRecord label the record, and links it into the board's
// Resolutions list. ReadBoardEdid works separately, holding two locks around the scan.
constexpr size_t kIdentifierOffset = 14;
static_assert(kIdentifierOffset + 6 == offsetof(DisplayRecord, name), "name follows the identifier");

// The fallback mode: 320 x 200 in 8 bits, never shown unless a tool changes its timing.
constexpr UWORD kFallbackWidth = 320, kFallbackHeight = 200, kFallbackHTotal = 400, kFallbackVTotal = 230;
// With the totals above, this clock gives 40000000 / 400 / 230, about 434 frames per second.
constexpr ULONG kFallbackClock = 40000000, kFallbackId = 0xFFF01000;
constexpr UWORD kFallbackFlags = 4;

} // namespace

// The six identifier bytes get no terminator, so ln_Name reads on into name: board 2 with card
// "Foo" gives "OMB-2:Foo2-OMBMode". The single digit holds only for board numbers 0 to 9.
void NameDisplayRecord(DisplayRecord *rec, BoardContext *board) {
    char *identifier = reinterpret_cast<char *>(rec) + kIdentifierOffset;
    memcpy(identifier, "OMB-", 4);
    identifier[4] = char('0' + board->BoardNumber);
    identifier[5] = ':';
    reinterpret_cast<Node *>(rec)->ln_Name = identifier;
}

void AddFallbackMode(BoardContext *board) {
    auto *rec = static_cast<DisplayRecord *>(IExec->AllocVec(sizeof(DisplayRecord), MEMF_SHARED | MEMF_CLEAR));
    auto *timing = static_cast<ModeTiming *>(IExec->AllocVec(sizeof(ModeTiming), MEMF_SHARED | MEMF_CLEAR));
    if (!rec || !timing) {
        // FreeVec accepts null, so whichever allocation succeeded is released and the board simply
        // gets no fallback mode.
        IExec->FreeVec(rec);
        IExec->FreeVec(timing);
        return;
    }
    timing->width = kFallbackWidth;
    timing->height = kFallbackHeight;
    timing->bitsPerPixel = 8;
    timing->hTotal = kFallbackHTotal;
    timing->vTotal = kFallbackVTotal;
    timing->pixelClock = kFallbackClock;
    NameDisplayRecord(rec, board);
    snprintf(rec->name, sizeof rec->name, "%.12s%ld-OMBMode", board->CardName ? board->CardName : "",
             long(board->BoardNumber));
    // The board number fills bits 16 to 19: board 2 gives 0xFFF21000.
    rec->displayId = kFallbackId | ULONG(board->BoardNumber & 0xF) << 16;
    rec->width = kFallbackWidth;
    rec->height = kFallbackHeight;
    rec->modeData2 = kFallbackFlags;
    rec->board = board;
    // Every depth shares this one timing, so a change through one slot shows in all, and it must
    // be freed only once.
    for (APTR &slot : rec->depthInfo) slot = timing;
    // Linked last, once the record is completely filled.
    IExec->AddTail(reinterpret_cast<List *>(&board->Resolutions), reinterpret_cast<Node *>(rec));
}

void ReadBoardEdid(BoardContext *board) {
    // The lock node lives on this stack, so the render lock must be released before returning.
    PriLockNode node;
    ObtainRenderLock(nullptr, &node, 0);
    IExec->ObtainSemaphore(&board->BoardSemaphore);
    ScanDdcBuses(board, reinterpret_cast<TimerIFace *>(ITimer));
    IExec->ReleaseSemaphore(&board->BoardSemaphore);
    ReleaseRenderLock(nullptr, &node);
}

} // namespace vidcore
