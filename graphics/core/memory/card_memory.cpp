// The card-memory allocator: best fit in 32-byte units over each board's regions, with
// free neighbours merged on free. A request that does not fit first slides bitmaps
// together with the accelerator (boards that allow it), then evicts overlay buffers and
// bitmaps, least recently used first. Callers hold the render lock and the board
// semaphore.
#include "../frame/vidcore_private.h"
#include "../boards/board_calls.h"
#include "card_memory.h"
#include <proto/exec.h>

namespace vidcore {
namespace {

// Block sizes are multiples of this power of two, so rounding can be done with a mask: a request
// for 100 bytes takes 128.
constexpr ULONG kUnit = 32;
// Extension flags that keep a bitmap where it is.
constexpr ULONG kNeverEvictedCompacting = BMEF_MUSTBOARD | BMEF_INUSE | BMEF_HOOKALLOC;
// Used once compaction has not helped. Unlike the set above it lets BMEF_HOOKALLOC bitmaps go.
constexpr ULONG kNeverEvicted = BMEF_MUSTBOARD | BMEF_INUSE;
constexpr ULONG kNeverMoved = BMEF_MUSTBOARD | BMEF_ALIGNED;

using SlotBlit = SlotBlitRectMinterm<BOARD_BLIT_RECT_MINTERM>;

// Adds the four address bytes and keeps the low four bits, giving 16 buckets. Address 0x00012340
// gives 0x00 + 0x01 + 0x23 + 0x40 = 0x64, hence bucket 4.
ULONG Bucket(ULONG a) { return ((a >> 24) + ((a >> 16) & 255) + ((a >> 8) & 255) + (a & 255)) & 15; }
CardMemoryChunk **BucketOf(BoardContext *board, ULONG a) {
    return reinterpret_cast<CardMemoryChunk **>(&board->ChunkHash[Bucket(a)]);
}
// The table holds blocks in use, keyed by their address. A chunk's address must therefore not
// change while it is hashed, or neither HashOut nor FreeVideoMemory would find it again.
void HashIn(BoardContext *board, CardMemoryChunk *chunk) {
    CardMemoryChunk **bucket = BucketOf(board, chunk->address);
    chunk->hashLink = *bucket;
    *bucket = chunk;
}
// Looks in the bucket of the chunk's current address, so call it before changing that address. A
// chunk that is not in the chain is left untouched.
void HashOut(BoardContext *board, CardMemoryChunk *chunk) {
    for (CardMemoryChunk **link = BucketOf(board, chunk->address); *link; link = &(*link)->hashLink)
        if (*link == chunk) {
            *link = chunk->hashLink;
            chunk->hashLink = nullptr;
            return;
        }
}

template <typename T> T *Head(MinList *list) { return reinterpret_cast<T *>(list->mlh_Head); }
// The tail sentinel of an Exec list has a null successor, so a node whose successor has none is
// the last one. The node passed in must still be linked, since its own links are read.
template <typename T> T *Next(T *node) {
    T *next = node->succ;
    return next && next->succ ? next : nullptr;
}
template <typename T> T *Prev(T *node) {
    T *prev = node->pred;
    return prev && prev->pred ? prev : nullptr;
}
// In an empty list the head points at the tail sentinel, whose null successor gives the null
// answer here.
template <typename T> T *First(MinList *list) {
    T *head = Head<T>(list);
    return head->succ ? head : nullptr;
}
void Unlink(CardMemoryChunk *chunk) { IExec->Remove(reinterpret_cast<Node *>(chunk)); }
void FreeChunk(CardMemoryChunk *chunk) { FreeToPool(gBase->memoryPool, chunk, sizeof *chunk); }

// Both loop macros step on by reading the current node, so a loop body must not unlink or free
// that node.
#define FOR_REGIONS(board, region)                                                              \
    for (CardMemoryRegion *region = First<CardMemoryRegion>(&(board)->MemoryRegions); region; \
         region = Next(region))
#define FOR_CHUNKS(region, chunk) \
    for (CardMemoryChunk *chunk = First<CardMemoryChunk>(&(region)->chunks); chunk; chunk = Next(chunk))

// A full scan, needed when the largest free chunk is consumed, because the next largest is not
// recorded anywhere. The result is 0 when nothing is free.
void RecomputeLargest(BoardContext *board) {
    ULONG largest = 0;
    FOR_REGIONS(board, region)
    FOR_CHUNKS(region, chunk)
    if (!chunk->inUse && chunk->size > largest) largest = chunk->size;
    board->VideoMemoryLargest = largest;
}

BitMapExtension *VidcoreExtension(const BitMap *bm) {
    return bm && IsVidcoreBitMap(bm) ? ExtensionOf(bm) : nullptr;
}
// Bitmaps without a vidcore extension answer 0, so they pass the flag tests and have to be sorted
// out by other checks.
ULONG ExtensionFlags(const BitMap *bm) {
    BitMapExtension *ext = VidcoreExtension(bm);
    return ext ? ext->flags : 0;
}

// Overlay attribute calls straight to the driver (the caller holds the board semaphore).
ULONG GetOverlayAttr(OverlayNode *ov, ULONG tag, ULONG fallback) {
    // Preset so that the caller gets the fallback if the driver leaves the value unwritten.
    ULONG value = fallback;
    const TagItem tags[] = {{tag, reinterpret_cast<ULONG>(&value)}, {TAG_DONE, 0}};
    SlotGetOverlayAttrs::Call(ov->board, ov->handle, ov->type, tags);
    return value;
}
void SetOverlayAttr(OverlayNode *ov, ULONG tag, ULONG value) {
    const TagItem tags[] = {{tag, value}, {TAG_DONE, 0}};
    SlotSetOverlayAttrs::Call(ov->board, ov->handle, ov->type, tags);
}

// Whether a visible overlay of the board shows this bitmap in its shown buffer.
bool ShownByOverlay(BoardContext *board, const BitMap *bm) {
    for (OverlayNode *ov = First<OverlayNode>(&board->Overlays); ov; ov = Next(ov)) {
        const ULONG shown = GetOverlayAttr(ov, OVA_ShownBuffer, 0);
        const ULONG selected = GetOverlayAttr(ov, OVA_SelectedBuffer, 0);
        const ULONG visible = GetOverlayAttr(ov, OVA_Visible, 1);
        // The buffer bitmap is asked for after selecting the shown buffer, and the former
        // selection is put back at once, so the overlay's owner sees no change.
        SetOverlayAttr(ov, OVA_SelectedBuffer, shown);
        auto *buffer = reinterpret_cast<const BitMap *>(GetOverlayAttr(ov, OVA_BufferBitMap, 0));
        SetOverlayAttr(ov, OVA_SelectedBuffer, selected);
        if (visible && buffer && SamePixelMemory(buffer, bm)) return true;
    }
    return false;
}

// Null means that no record starts at this address, as for a block allocated without a bitmap.
// Compact then leaves the block in place.
BoardBitMap *RecordAt(BoardContext *board, ULONG address) {
    for (BoardBitMap *rec = First<BoardBitMap>(BoardBitMapsOf(board)); rec; rec = Next(rec))
        if (rec->cardAddress == address) return rec;
    return nullptr;
}

// Pixels being scanned out, by the display or by a visible overlay, must stay where they are. The
// cheap flag and pointer tests run before the driver is queried for each overlay.
bool MayMove(BoardContext *board, BoardBitMap *rec) {
    if (ExtensionFlags(rec->bitMap) & kNeverMoved) return false;
    if (board->DisplayedBitMap && SamePixelMemory(board->DisplayedBitMap, rec->bitMap)) return false;
    return !ShownByOverlay(board, rec->bitMap);
}

// Moves the record's pixels from C's address down to P's with the accelerator.
void MoveDown(BoardContext *board, BoardBitMap *rec, ULONG to, bool &moved) {
    // The previous blit may still be running, so it is waited for before the aperture format
    // changes. The last blit of a run is left for Compact to wait for.
    if (moved) SlotWaitBlitterIdle::Call(board);
    const ULONG format = rec->surface.pixelFormat;
    // The pixels need not begin at the block's start, so their distance from it is kept. With
    // pixels 0x40 past the old start, they also land 0x40 past the new one.
    const ULONG offset = ULONG(rec->surface.address) - SlotPixelAddressForFormat::Call(board, rec->cardAddress, format);
    const ULONG address = SlotPixelAddressForFormat::Call(board, to, format) + offset;
    SlotSetApertureFormat::Call(board, format);
    SurfaceInfo from{}, dest{};
    from.Memory = ULONG(rec->surface.address);
    from.BytesPerRow = WORD(rec->surface.bytesPerRow);
    from.Format = format;
    dest = from;
    dest.Memory = address;
    // Source and destination overlap when the free gap is smaller than the bitmap, so this relies
    // on the board's blit handling an overlapping downward move.
    SlotBlit::Call(board, &from, &dest, 0, 0, 0, 0, rec->widthPixels, rec->heightRows, 0x0C, format);
    moved = true;
    // Only a bitmap whose first plane is its card pixels follows them; a planar bitmap
    // shown through a card copy keeps its planes (and is found by its first one).
    BitMap *bm = rec->bitMap;
    if (bm->Planes[0] == static_cast<PLANEPTR>(rec->surface.address)) bm->Planes[0] = reinterpret_cast<PLANEPTR>(address);
    // RecordAt and the freeing of the block both go by cardAddress, so it has to follow the move
    // together with the surface address.
    rec->cardAddress = to;
    rec->surface.address = reinterpret_cast<APTR>(address);
}

// Takes the front of a free chunk and leaves the remainder free. From a 4096-byte chunk, a need of
// 1024 leaves 3072 bytes free at address + 1024. If no node can be had for the remainder, the
// whole chunk is handed out.
void TakeChunk(BoardContext *board, CardMemoryChunk *chunk, ULONG need) {
    // Must be read before the split changes the size. Taking a smaller chunk cannot alter the
    // maximum, so the rescan is skipped then.
    const bool wasLargest = chunk->size == board->VideoMemoryLargest;
    chunk->inUse = 1;
    HashIn(board, chunk);
    CardMemoryChunk *rest = chunk->size > need ? static_cast<CardMemoryChunk *>(
                                                     AllocFromPool(gBase->memoryPool, sizeof(CardMemoryChunk)))
                                               : nullptr;
    if (rest) {
        rest->address = chunk->address + need;
        rest->size = chunk->size - need;
        rest->inUse = 0;
        rest->hashLink = nullptr;
        // Inserted directly behind its front part to keep the list in address order, which merging
        // and compaction depend on.
        IExec->Insert(nullptr, reinterpret_cast<Node *>(rest), reinterpret_cast<Node *>(chunk));
        chunk->size = need;
    }
    // Charges the chunk's final size rather than need, so the count stays right when the chunk
    // could not be split. FreeVideoMemory adds the same size back.
    board->VideoMemoryFree -= chunk->size;
    if (wasLargest) RecomputeLargest(board);
}

// Best fit in the first region that has room at all.
CardMemoryChunk *BestFit(BoardContext *board, ULONG need) {
    FOR_REGIONS(board, region) {
        // The smallest sufficient chunk of this region wins, even if a later region has a closer
        // fit. An exact fit ends the scan early.
        CardMemoryChunk *best = nullptr;
        FOR_CHUNKS(region, chunk) {
            if (chunk->inUse || chunk->size < need) continue;
            if (!best || chunk->size < best->size) best = chunk;
            if (chunk->size == need) break;
        }
        if (best) return best;
    }
    return nullptr;
}

// Slides movable bitmaps down over free chunks; answers the free chunk that reached need.
CardMemoryChunk *Compact(BoardContext *board, ULONG need) {
    bool moved = false;
    FOR_REGIONS(board, region) {
        CardMemoryChunk *p = First<CardMemoryChunk>(&region->chunks);
        // p and c are neighbours in address order. After a merge or a slide c is the free chunk
        // and becomes the next p, so the gap travels upwards and collects further free space.
        for (CardMemoryChunk *c = p ? Next(p) : nullptr; c; p = c, c = Next(c)) {
            if (p->inUse) continue;
            if (!c->inUse) {
                c->address = p->address;
                c->size += p->size;
                Unlink(p);
                FreeChunk(p);
                // Raising the maximum is enough here: slides keep the size of the gap and merges
                // only enlarge it.
                if (c->size > board->VideoMemoryLargest) board->VideoMemoryLargest = c->size;
                if (c->size >= need) {
                    // The chunk about to be handed out may still be the source of a running blit,
                    // so its new owner must not write to it before the blitter is idle.
                    if (moved) SlotWaitBlitterIdle::Call(board);
                    return c;
                }
                continue;
            }
            BoardBitMap *rec = RecordAt(board, c->address);
            if (!rec || !MayMove(board, rec)) continue;
            MoveDown(board, rec, p->address, moved);
            // The two nodes swap roles instead of being relinked. With p free, 64 bytes at 0x1000,
            // and c in use, 256 bytes at 0x1040, p ends in use with 256 bytes at 0x1000 and c free
            // with 64 bytes at 0x1100.
            const ULONG freeSize = p->size;
            HashOut(board, c);
            p->inUse = 1;
            p->size = c->size;
            HashIn(board, p);
            c->inUse = 0;
            c->address = p->address + p->size;
            c->size = freeSize;
        }
    }
    if (moved) SlotWaitBlitterIdle::Call(board);
    return nullptr;
}

bool Evictable(BoardContext *board, BoardBitMap *rec, ULONG never, bool force) {
    // The record on display leaves only when forced.
    if (rec == *DisplayedRecordOf(board) && !force) return false;
    // Before compaction only vidcore bitmaps leave.
    if (never == kNeverEvictedCompacting && !VidcoreExtension(rec->bitMap)) return false;
    if (ExtensionFlags(rec->bitMap) & never) return false;
    // Without a main-memory copy the pixels would have nowhere to go, so such a bitmap stays even
    // when forced.
    return HasMainMemoryCopy(rec->bitMap);
}

void EvictOverlayBuffers(BoardContext *board, ULONG need) {
    for (OverlayNode *ov = First<OverlayNode>(&board->Overlays); ov; ov = Next(ov)) {
        // Overlays belonging to the displayed screen are passed over, as switching one off would
        // be visible.
        if (board->DisplayedBitMap && SamePixelMemory(ov->screenBitMap, board->DisplayedBitMap)) continue;
        const ULONG selected = GetOverlayAttr(ov, OVA_SelectedBuffer, 0);
        const ULONG count = GetOverlayAttr(ov, OVA_BufferCount, 1);
        bool switchedOff = false, done = false;
        for (ULONG k = 0; k < count && !done; k++) {
            SetOverlayAttr(ov, OVA_SelectedBuffer, k);
            auto *bm = reinterpret_cast<BitMap *>(GetOverlayAttr(ov, OVA_BufferBitMap, 0));
            if (!bm || (ExtensionFlags(bm) & kNeverEvicted) || !HasMainMemoryCopy(bm)) continue;
            BoardBitMap *rec = FindBitMapRecord(nullptr, bm);
            if (!rec || rec->board != board) continue;
            // The overlay is switched off once, before its first buffer leaves, so it does not
            // show freed card memory. Overlays with nothing to evict stay on.
            if (!switchedOff) SetOverlayAttr(ov, OVA_Enable, 0);
            switchedOff = true;
            EvictBoardBitMap(board, rec);
            done = board->VideoMemoryLargest >= need;
        }
        // Runs on the successful path too, since probing the buffers changed the selection.
        SetOverlayAttr(ov, OVA_SelectedBuffer, selected);
        if (done) return;
    }
}

// The overlay one of whose buffers is this bitmap, if any; every overlay's selected
// buffer is restored.
OverlayNode *OverlayWithBuffer(BoardContext *board, const BitMap *bm) {
    for (OverlayNode *ov = First<OverlayNode>(&board->Overlays); ov; ov = Next(ov)) {
        const ULONG selected = GetOverlayAttr(ov, OVA_SelectedBuffer, 0);
        const ULONG count = GetOverlayAttr(ov, OVA_BufferCount, 1);
        bool found = false;
        for (ULONG k = 0; k < count && !found; k++) {
            SetOverlayAttr(ov, OVA_SelectedBuffer, k);
            found = SamePixelMemory(reinterpret_cast<const BitMap *>(GetOverlayAttr(ov, OVA_BufferBitMap, 0)), bm);
        }
        SetOverlayAttr(ov, OVA_SelectedBuffer, selected);
        if (found) return ov;
    }
    return nullptr;
}

// An overlay never goes on showing a buffer that has left card memory: the overlay of the
// screen on display keeps its buffers unless forced, any other is switched off first.
bool ReleaseOverlayBuffer(BoardContext *board, BoardBitMap *rec, bool force) {
    OverlayNode *ov = OverlayWithBuffer(board, rec->bitMap);
    if (!ov) return true;
    if (!force && board->DisplayedBitMap && SamePixelMemory(ov->screenBitMap, board->DisplayedBitMap)) return false;
    SetOverlayAttr(ov, OVA_Enable, 0);
    return true;
}

// Evicts records from the least recently used end until the test holds.
template <typename Enough> bool EvictRecords(BoardContext *board, ULONG never, bool force, Enough enough) {
    for (BoardBitMap *rec = First<BoardBitMap>(BoardBitMapsOf(board)); rec;) {
        // Fetched first, because evicting drops the record and its links can no longer be
        // followed.
        BoardBitMap *next = Next(rec);
        if (Evictable(board, rec, never, force) && ReleaseOverlayBuffer(board, rec, force)) {
            EvictBoardBitMap(board, rec);
            if (enough()) return true;
        }
        rec = next;
    }
    // Covers an empty list and records that all had to stay: the test may hold without an
    // eviction.
    return enough();
}

} // namespace

// For a vidcore bitmap a second plane that is null or points at the BitMap structure itself means
// there is no copy.
bool HasMainMemoryCopy(const BitMap *bm) {
    if (!IsVidcoreBitMap(bm)) return true;
    return bm->Planes[1] && bm->Planes[1] != reinterpret_cast<const UBYTE *>(bm);
}

// The first plane of a vidcore bitmap switches between card and main memory, so the second serves
// as its stable identity. Two BitMap structures sharing pixels therefore compare as the same.
const void *PixelMemoryOf(const BitMap *bm) { return IsVidcoreBitMap(bm) ? bm->Planes[1] : bm->Planes[0]; }
bool SamePixelMemory(const BitMap *a, const BitMap *b) { return a && b && PixelMemoryOf(a) == PixelMemoryOf(b); }

// The order matters: the pixels are read before their block is freed, and the record goes last
// because it supplies the card address.
void EvictBoardBitMap(BoardContext *board, BoardBitMap *rec) {
    SaveBitMapFromBoard(board, rec);
    SlotFreeVideoMem::Call(board, rec->cardAddress);
    RemBitMapRecord(nullptr, rec);
}

ULONG AllocVideoMemory(VidcoreIFace *, BoardContext *board, ULONG size, LONG evict, LONG force) {
    if (!board || !size) return 0;
    const ULONG need = (size + kUnit - 1) & ~(kUnit - 1);
    // The first test catches wraparound: 0xFFFFFFF0 rounds up to 0. The second refuses at once
    // what exceeds the board's largest chunk, before anything is evicted for it.
    if (need < size || need > board->LargestChunk) return 0;
    CardMemoryChunk *chunk = nullptr;
    bool evictionPath = true;
    if (board->BoardFlags & BOARDF_ACCELERATOR) {
        bool compact = true;
        // Compaction can only gather space that is free in total, so a shortage is met first by
        // evicting. If that falls short, compaction is skipped and the path below takes over.
        if (board->VideoMemoryFree < need) {
            compact = evict && EvictRecords(board, kNeverEvictedCompacting, false,
                                            [&] { return board->VideoMemoryFree >= need; });
        }
        if (compact && board->VideoMemoryLargest < need) {
            chunk = Compact(board, need);
            // Compaction that yields a chunk ends the search. Otherwise the request goes on to
            // evict for one contiguous chunk.
            evictionPath = !chunk && evict;
            if (!chunk && !evict) return 0;
        }
    }
    if (!chunk && evictionPath && board->VideoMemoryLargest < need) {
        if (!evict && !force) return 0;
        EvictOverlayBuffers(board, need);
        // Here the largest chunk counts, not the free total as in the first eviction, because no
        // compaction follows.
        if (board->VideoMemoryLargest < need &&
            !EvictRecords(board, kNeverEvicted, force, [&] { return board->VideoMemoryLargest >= need; }))
            return 0;
    }
    if (!chunk) chunk = BestFit(board, need);
    if (!chunk) return 0;
    TakeChunk(board, chunk, need);
    return chunk->address;
}

ULONG FreeVideoMemory(VidcoreIFace *, BoardContext *board, ULONG address) {
    if (!board || !address) return 0;
    CardMemoryChunk *chunk = *BucketOf(board, address);
    while (chunk && chunk->address != address) chunk = chunk->hashLink;
    if (!chunk) return 0;
    // A block leaves the table when freed, so freeing the same address twice finds nothing and
    // answers 0. It must happen before merging, which may release the node.
    HashOut(board, chunk);
    if (!chunk->inUse) return 0;
    board->VideoMemoryFree += chunk->size;
    chunk->inUse = 0;
    // The lower chunk survives a merge, so its address stays valid. Freeing 128 bytes between free
    // neighbours of 64 and 32 leaves one chunk of 224. Lists are per region, so regions never
    // merge.
    if (CardMemoryChunk *prev = Prev(chunk); prev && !prev->inUse) {
        prev->size += chunk->size;
        Unlink(chunk);
        FreeChunk(chunk);
        chunk = prev;
    }
    if (CardMemoryChunk *next = Next(chunk); next && !next->inUse) {
        chunk->size += next->size;
        Unlink(next);
        FreeChunk(next);
    }
    if (chunk->size > board->VideoMemoryLargest) board->VideoMemoryLargest = chunk->size;
    return 1;
}

} // namespace vidcore
