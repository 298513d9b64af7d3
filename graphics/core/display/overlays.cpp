// Video overlays: one node per overlay on its board's list, one overlay per screen, and
// every call forwarded to the board's overlay hooks under the render lock and the board
// semaphore (in that order).
#include "../memory/card_memory.h"
#include "../boards/board_calls.h"
#include <intuition/screens.h>
#include <pixelengine/surface.h>
#include <proto/exec.h>
#include <tavro/tagwalk.h>
#include <algorithm>
#include <cstdarg>

namespace vidcore {
namespace {

// Creates, changes, queries and deletes the overlays that sit on a board. The public calls find
// the board, take a BoardHold and go through the board's Slot hooks, while the tag-list forms do
// the work for the variadic ones. Creation works out a frame size from the screen's bitmap and the
// mode record, then passes its own tags with the caller's chained behind. When a creation or
// attribute call asks for visibility and the screen is the shown one, RefreshOverlayBuffers brings
// the buffers onto the card before the overlay is enabled.
constexpr UWORD kModeInfoWidth = 18, kModeInfoHeight = 20; // u16 fields of a per-depth record

// The render lock exclusively, then the board semaphore; released in the other order.
class BoardHold {
public:
    // The lock is taken in the initialiser list and the semaphore in the body, so the order holds
    // however the members are used.
    explicit BoardHold(BoardContext *board) : board_(board), lock_(ISelf->LockRender(1)) {
        IExec->ObtainSemaphore(&board_->BoardSemaphore);
    }
    ~BoardHold() {
        IExec->ReleaseSemaphore(&board_->BoardSemaphore);
        ISelf->UnlockRender(lock_);
    }
    // A copy would release the semaphore and the lock a second time.
    BoardHold(const BoardHold &) = delete;
    BoardHold &operator=(const BoardHold &) = delete;

private:
    BoardContext *board_;
    PriLockNode *lock_;
};

// True only when OVA_Visible is present and nonzero, so a tag list that leaves it out never
// triggers a refresh.
bool AsksVisible(const TagItem *tags) {
    const TagItem *t = IUtility->FindTagItem(OVA_Visible, tags);
    return t && t->ti_Data;
}

bool ScreenShown(OverlayNode *ov) {
    // A board with no displayed record shows no screen. The test compares pixel memory, not BitMap
    // addresses.
    auto *shown = *DisplayedRecordOf(ov->board);
    return shown && SamePixelMemory(shown->bitMap, ov->screenBitMap);
}

// The platform's width and height of a bitmap; a vidcore bitmap answers in pixels.
ULONG WidthOf(const BitMap *bm) {
    if (!IsVidcoreBitMap(bm)) return IGraphics->GetBitMapAttr(bm, BMA_WIDTH);
    const ULONG format = bm->pad & 0x3F;
    // A row of 2560 bytes at 4 bytes per pixel gives 640. A format beyond the table gives 0
    // instead of an index past its end.
    return format < pixelengine::kPixelFormats ? bm->BytesPerRow / pixelengine::PixelBytes[format] : 0;
}
ULONG HeightOf(const BitMap *bm) { return IsVidcoreBitMap(bm) ? bm->Rows : IGraphics->GetBitMapAttr(bm, BMA_HEIGHT); }

ULONG Attr(OverlayNode *ov, ULONG tag, ULONG fallback) {
    // The hook writes through the tag's pointer, so a board that doesn't answer the attribute
    // leaves the fallback in place.
    ULONG value = fallback;
    const TagItem tags[] = {{tag, ULONG(&value)}, {TAG_DONE, 0}};
    SlotGetOverlayAttrs::Call(ov->board, ov->handle, ov->type, tags);
    return value;
}
void SetAttr(OverlayNode *ov, ULONG tag, ULONG value) {
    const TagItem tags[] = {{tag, value}, {TAG_DONE, 0}};
    SlotSetOverlayAttrs::Call(ov->board, ov->handle, ov->type, tags);
}

} // namespace

// Puts every buffer of the overlay into card memory and switches the overlay on; off when
// a buffer finds no room. The buffers are marked in use meanwhile, so that placing one
// does not evict another.
void RefreshOverlayBuffers(OverlayNode *ov) {
    BoardContext *board = ov->board;
    // Buffers are reached by selecting them one at a time, so the caller's selection is kept here
    // and restored before the overlay is enabled.
    const ULONG selected = Attr(ov, OVA_SelectedBuffer, 0);
    const ULONG count = Attr(ov, OVA_BufferCount, 1);
    ULONG ok = 1;
    for (ULONG k = 0; k < count && ok; k++) {
        SetAttr(ov, OVA_SelectedBuffer, k);
        auto *bm = reinterpret_cast<BitMap *>(Attr(ov, OVA_BufferBitMap, 0));
        if (!bm) continue;
        // Marked before the residency test, so that buffers already on the card are held too while
        // later ones are placed.
        if (IsVidcoreBitMap(bm)) ExtensionOf(bm)->flags |= BMEF_INUSE;
        if (FindBitMapRecord(nullptr, bm)) continue;
        if (BoardBitMap *rec = MoveBitMapToBoard(board, bm, 1)) LoadBitMapToBoard(board, rec);
        else ok = 0;
    }
    // Runs over the full count, including buffers the first loop didn't reach after a failure, so
    // that no mark is left behind.
    for (ULONG k = 0; k < count; k++) {
        SetAttr(ov, OVA_SelectedBuffer, k);
        auto *bm = reinterpret_cast<BitMap *>(Attr(ov, OVA_BufferBitMap, 0));
        if (bm && IsVidcoreBitMap(bm)) ExtensionOf(bm)->flags &= ~BMEF_INUSE;
    }
    SetAttr(ov, OVA_SelectedBuffer, selected);
    SetAttr(ov, OVA_Enable, ok);
}

OverlayNode *CreateOverlayNode(BoardContext *board, BitMap *screenBitMap, ULONG type, const TagItem *tags) {
    // The node is allocated before the handle, so a failure of either leaves at most the node to
    // free.
    auto *ov = static_cast<OverlayNode *>(AllocFromPool(gBase->memoryPool, sizeof(OverlayNode)));
    if (!ov) return nullptr;
    APTR handle = SlotCreateOverlay::Call(board, type, tags);
    if (!handle) {
        FreeToPool(gBase->memoryPool, ov, sizeof *ov);
        return nullptr;
    }
    ov->board = board;
    ov->screenBitMap = screenBitMap;
    ov->type = type;
    ov->handle = handle;
    IExec->AddTail(reinterpret_cast<List *>(&board->Overlays), reinterpret_cast<Node *>(ov));
    // Comes last, since the refresh reads the node's board, type and handle.
    if (AsksVisible(tags) && ScreenShown(ov)) RefreshOverlayBuffers(ov);
    return ov;
}

OverlayNode *CreateOverlayTagList(VidcoreIFace *, Screen *screen, ULONG type, const TagItem *tags) {
    if (!screen || !screen->ViewPort.RasInfo || !screen->ViewPort.RasInfo->BitMap) return nullptr;
    DisplayRecord *display = ISelf->FindDisplayRecord(IGraphics->GetVPModeID(&screen->ViewPort));
    if (!display || !display->board) return nullptr;
    BoardContext *board = display->board;
    BitMap *bm = screen->ViewPort.RasInfo->BitMap;
    // Swapped before the duplicate search, because nodes store this bitmap and the comparison must
    // be like for like.
    if (IsVidcoreBitMap(bm) && ExtensionOf(bm)->bitMap) bm = ExtensionOf(bm)->bitMap;
    BoardHold hold(board);
    // An exec list ends at a node whose successor is null, so an empty list runs the body zero
    // times.
    for (auto *ov = reinterpret_cast<OverlayNode *>(board->Overlays.mlh_Head); ov->succ; ov = ov->succ)
        if (SamePixelMemory(ov->screenBitMap, bm)) return nullptr;
    const bool vidcoreBitMap = IsVidcoreBitMap(bm);
    const ULONG format = vidcoreBitMap ? ULONG(bm->pad & 0x3F) : 0;
    if (format >= pixelengine::kPixelFormats) return nullptr;
    const auto *modeInfo = static_cast<const UBYTE *>(display->depthInfo[format ? pixelengine::PixelBytes[format] : 0]);
    ULONG width = WidthOf(bm), height = HeightOf(bm);
    bool widened = false;
    if (modeInfo) {
        const ULONG modeWidth = *reinterpret_cast<const UWORD *>(modeInfo + kModeInfoWidth);
        const ULONG modeHeight = *reinterpret_cast<const UWORD *>(modeInfo + kModeInfoHeight);
        // With a 640x480 bitmap and an 800x600 mode, the frame becomes 800x600 and counts as
        // widened.
        widened = modeWidth > width;
        width = std::max(width, modeWidth);
        height = std::max(height, modeHeight);
    }
    const ULONG bytesPerRow = SlotRowBytesForWidth::Call(board, width, format);
    const ULONG alignment = vidcoreBitMap ? ExtensionOf(bm)->alignment : 0;
    // An alignment of 64 adds 127 bytes, room to round the start up; zero adds none. A widened
    // frame of 480 rows is sized for 481.
    const ULONG frameSize =
        PlanarFrameBytes(format, bytesPerRow, widened ? height + 1 : height) + 1 + (alignment ? 2 * alignment - 1 : 0);
    // The caller's tags follow through TAG_MORE, so AsksVisible still finds an OVA_Visible among
    // them.
    const TagItem creation[] = {{OVA_ModeInfo, ULONG(modeInfo)},
                                {OVA_PixelFormat, format},
                                {OVA_FrameSize, frameSize},
                                {tags ? TAG_MORE : TAG_DONE, ULONG(tags)}};
    return CreateOverlayNode(board, bm, type, creation);
}

OverlayNode *CreateOverlayTags(VidcoreIFace *self, Screen *screen, ULONG type, ...) {
    va_list ap;
    va_start(ap, type);
    tavro::VarTags<> tags;
    // The variable tags object must outlive the call that reads the items; null items mean no
    // overlay is made.
    const TagItem *items = tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return items ? self->CreateOverlayTagList(screen, type, items) : nullptr;
}

LONG DeleteOverlay(VidcoreIFace *, OverlayNode *ov) {
    if (!ov) return 0;
    // Copied out because the hold is released at the end of the function, after the node has been
    // freed.
    BoardContext *board = ov->board;
    BoardHold hold(board);
    // The overlay is hidden while its handle is still valid, then unlinked, deleted by the board
    // and freed, in that order.
    SetAttr(ov, OVA_Visible, 0);
    IExec->Remove(reinterpret_cast<Node *>(ov));
    const ULONG result = SlotDeleteOverlay::Call(board, ov->handle, ov->type);
    FreeToPool(gBase->memoryPool, ov, sizeof *ov);
    // Only the low 16 bits count and they are sign-extended, so 0xFFFF comes back as -1.
    return WORD(result);
}

ULONG SetOverlayAttrsTagList(VidcoreIFace *, OverlayNode *ov, const TagItem *tags) {
    if (!ov) return 0;
    BoardHold hold(ov->board);
    const ULONG result = SlotSetOverlayAttrs::Call(ov->board, ov->handle, ov->type, tags);
    // Runs after the hook has taken the new attributes, so a buffer count or selection set in the
    // same call is what it sees. The hook's result is returned whether or not the buffers fit.
    if (AsksVisible(tags) && ScreenShown(ov)) RefreshOverlayBuffers(ov);
    return result;
}

ULONG SetOverlayAttrs(VidcoreIFace *self, OverlayNode *ov, ...) {
    va_list ap;
    va_start(ap, ov);
    tavro::VarTags<> tags;
    const TagItem *items = tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return items ? self->SetOverlayAttrsTagList(ov, items) : 0;
}

ULONG GetOverlayAttrsTagList(VidcoreIFace *, OverlayNode *ov, const TagItem *tags) {
    if (!ov) return 0;
    BoardHold hold(ov->board);
    return SlotGetOverlayAttrs::Call(ov->board, ov->handle, ov->type, tags);
}

ULONG GetOverlayAttrs(VidcoreIFace *self, OverlayNode *ov, ...) {
    va_list ap;
    va_start(ap, ov);
    tavro::VarTags<> tags;
    const TagItem *items = tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return items ? self->GetOverlayAttrsTagList(ov, items) : 0;
}

} // namespace vidcore
