// The registries: board bitmap records (by the bitmap's extension or a hash of its first
// plane, with each board's list in least-recently-used order), display records by
// display ID, values by pointer key, the widths bitmaps were asked for where their rows are
// longer, and the library's pool and scratch buffer.
#include "vidcore_private.h"
#include <pixelengine/surface.h>
#include <proto/exec.h>
#include <utility>

namespace vidcore {
namespace {

// Finds records and values through small hash tables whose buckets are singly linked lists with
// the newest entry first. Board bitmap records also sit on their board's list, which lookups keep
// in order of use, so finding a record changes shared state. The display and key tables each have
// a semaphore, and the own-width table is guarded by Forbid. The bitmap functions take no lock
// beyond a short Forbid and count on the caller holding gRenderLock.
ULONG ByteSum(ULONG p) { return (p >> 24) + ((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255); }
ULONG BitMapBucket(const void *plane) { return ByteSum(reinterpret_cast<ULONG>(plane)) & 127; }
ULONG KeyBucket(const void *key) { return ByteSum(reinterpret_cast<ULONG>(key)) & 7; }
// Only the upper 16 bits take part, the same ones DisplayKey compares, so IDs that share a record
// also share a bucket. For 0x50031303 the sum is 5 + 80 + 0 + 3 = 88, and 88 & 15 = 8.
ULONG DisplayBucket(ULONG id) { return ((id >> 28) + (id >> 24) + ((id >> 20) & 255) + ((id >> 16) & 255)) & 15; }
ULONG DisplayKey(ULONG id) { return id >> 16; }

// Rows padded to the layout or to a board's row length hold more pixels than the bitmap
// has; its own width is kept beside it, keyed by its extension (which copies of the
// BitMap share), since neither record has room for it.
struct OwnWidthNode {
    OwnWidthNode *link;
    const BitMapExtension *key;
    ULONG width;
};
constexpr ULONG kOwnWidthBuckets = 32;
OwnWidthNode *gOwnWidths[kOwnWidthBuckets];
OwnWidthNode **OwnWidthBucket(const void *key) {
    return &gOwnWidths[ByteSum(reinterpret_cast<ULONG>(key)) & (kOwnWidthBuckets - 1)];
}
ULONG RowPixels(const BitMap *bm) {
    if (!IsVidcoreBitMap(bm)) return IGraphics->GetBitMapAttr(bm, BMA_WIDTH);
    const ULONG format = bm->pad & 0x3F;
    // 2560 bytes per row at 4 bytes a pixel make 640 pixels. An unknown format gives 0, for which
    // NoteOwnWidth records nothing.
    return format < pixelengine::kPixelFormats ? bm->BytesPerRow / pixelengine::PixelBytes[format] : 0;
}

void AppendToBoard(BoardBitMap *rec) {
    IExec->AddTail(reinterpret_cast<List *>(BoardBitMapsOf(rec->board)), reinterpret_cast<Node *>(rec));
}

// Moves a found record to the most recently used end; under a shared hold other tasks
// may look up records too, so the move then runs with task switching forbidden.
void TouchRecord(BoardBitMap *rec) {
    MinList *list = BoardBitMapsOf(rec->board);
    if (reinterpret_cast<BoardBitMap *>(list->mlh_TailPred) == rec) return;
    // The owner of the render lock has the list to itself; any other caller may share it and needs
    // Forbid around the move.
    bool owner = gRenderLock->owner == IExec->FindTask(nullptr);
    if (!owner) IExec->Forbid();
    IExec->Remove(reinterpret_cast<Node *>(rec));
    AppendToBoard(rec);
    if (!owner) IExec->Permit();
}

} // namespace

BoardBitMap *FindBitMapRecord(VidcoreIFace *, const BitMap *bm) {
    if (!bm) return nullptr;
    BoardBitMap *rec = nullptr;
    if (IsVidcoreBitMap(bm)) {
        BitMapExtension *ext = ExtensionOf(bm);
        // Bitmaps marked as never going to a board are answered as having no record.
        if (!ext || (ext->flags & BMEF_NEVERBOARD)) return nullptr;
        rec = ext->record;
    } else {
        for (rec = gBase->bitMapHash[BitMapBucket(bm->Planes[0])]; rec; rec = rec->hashLink)
            if (rec->hashKey == bm->Planes[0]) break;
    }
    if (rec) TouchRecord(rec);
    return rec;
}

BoardBitMap *AllocBitMapRecord(VidcoreIFace *) {
    return static_cast<BoardBitMap *>(AllocFromPool(gBase->memoryPool, sizeof(BoardBitMap)));
}

void AddBitMapRecord(VidcoreIFace *, BoardBitMap *rec) {
    BitMap *bm = rec->bitMap;
    if (IsVidcoreBitMap(bm)) {
        ExtensionOf(bm)->record = rec;
    } else {
        rec->hashKey = bm->Planes[0];
        BoardBitMap **bucket = &gBase->bitMapHash[BitMapBucket(rec->hashKey)];
        rec->hashLink = *bucket;
        *bucket = rec;
    }
    // A new record starts out dirty all over. The corners are inclusive, so a width of 640 gives
    // dirtyX1 = 639.
    rec->flags |= BBMF_DIRTY;
    rec->dirtyX0 = 0;
    rec->dirtyY0 = 0;
    rec->dirtyX1 = WORD(rec->widthPixels - 1);
    rec->dirtyY1 = WORD(rec->heightRows - 1);
    AppendToBoard(rec);
}

void RemBitMapRecord(VidcoreIFace *, BoardBitMap *rec) {
    if (!rec) return;
    BoardBitMap **shown = DisplayedRecordOf(rec->board);
    // The board must not go on naming a record that is about to be freed.
    if (*shown == rec) *shown = nullptr;
    IExec->Remove(reinterpret_cast<Node *>(rec));
    BitMap *bm = rec->bitMap;
    if (IsVidcoreBitMap(bm)) {
        ExtensionOf(bm)->record = nullptr;
    } else {
        // Walking the links rather than the records lets the first entry of a bucket be unlinked
        // like any other.
        for (BoardBitMap **link = &gBase->bitMapHash[BitMapBucket(rec->hashKey)]; *link; link = &(*link)->hashLink)
            if (*link == rec) {
                *link = rec->hashLink;
                break;
            }
    }
    FreeToPool(gBase->memoryPool, rec, sizeof(BoardBitMap));
}

void AddDirtyRect(VidcoreIFace *, BoardBitMap *rec, WORD x0, WORD y0, WORD x1, WORD y1) {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    // While the flag is clear the stored corners are stale, so the first rectangle replaces them
    // instead of growing them.
    if (!(rec->flags & BBMF_DIRTY)) {
        rec->dirtyX0 = x0;
        rec->dirtyY0 = y0;
        rec->dirtyX1 = x1;
        rec->dirtyY1 = y1;
        rec->flags |= BBMF_DIRTY;
        return;
    }
    // The result is one box around both: 10,10-20,20 joined with 50,5-60,15 becomes 10,5-60,20,
    // including area that neither covered.
    if (x0 < rec->dirtyX0) rec->dirtyX0 = x0;
    if (y0 < rec->dirtyY0) rec->dirtyY0 = y0;
    if (x1 > rec->dirtyX1) rec->dirtyX1 = x1;
    if (y1 > rec->dirtyY1) rec->dirtyY1 = y1;
}

DisplayRecord *FindDisplayRecord(VidcoreIFace *, ULONG id) {
    IExec->ObtainSemaphoreShared(&gBase->displaySemaphore);
    DisplayRecord *rec = gBase->displayHash[DisplayBucket(id)];
    while (rec && DisplayKey(rec->displayId) != DisplayKey(id)) rec = rec->hashLink;
    // The semaphore covers only the walk; the record itself is used by the caller after the
    // release.
    IExec->ReleaseSemaphore(&gBase->displaySemaphore);
    return rec;
}

void AddDisplayRecord(VidcoreIFace *, DisplayRecord *rec) {
    if (!rec) return;
    IExec->ObtainSemaphore(&gBase->displaySemaphore);
    DisplayRecord **bucket = &gBase->displayHash[DisplayBucket(rec->displayId)];
    rec->hashLink = *bucket;
    *bucket = rec;
    IExec->ReleaseSemaphore(&gBase->displaySemaphore);
}

ULONG FindKeyValue(VidcoreIFace *, APTR key) {
    IExec->ObtainSemaphoreShared(&gBase->keyValueSemaphore);
    KeyValueNode *n = gBase->keyValueHash[KeyBucket(key)];
    while (n && n->key != key) n = n->link;
    // A missing key and a stored 0 give the same answer.
    ULONG value = n ? n->value : 0;
    IExec->ReleaseSemaphore(&gBase->keyValueSemaphore);
    return value;
}

// Does not look for an existing entry. Adding a key twice puts the new value in front, and one
// RemKeyValue brings the older value back. Returns 0 only when memory runs out.
ULONG AddKeyValue(VidcoreIFace *, APTR key, ULONG value) {
    auto *n = static_cast<KeyValueNode *>(IExec->AllocVec(sizeof(KeyValueNode), MEMF_SHARED));
    if (!n) return 0;
    n->key = key;
    n->value = value;
    IExec->ObtainSemaphore(&gBase->keyValueSemaphore);
    KeyValueNode **bucket = &gBase->keyValueHash[KeyBucket(key)];
    n->link = *bucket;
    *bucket = n;
    IExec->ReleaseSemaphore(&gBase->keyValueSemaphore);
    return 1;
}

ULONG RemKeyValue(VidcoreIFace *, APTR key) {
    KeyValueNode *found = nullptr;
    IExec->ObtainSemaphore(&gBase->keyValueSemaphore);
    for (KeyValueNode **link = &gBase->keyValueHash[KeyBucket(key)]; *link; link = &(*link)->link)
        if ((*link)->key == key) {
            found = *link;
            *link = found->link;
            break;
        }
    IExec->ReleaseSemaphore(&gBase->keyValueSemaphore);
    if (!found) return 0;
    IExec->FreeVec(found);
    return 1;
}

// Notes a width only when the rows hold more pixels: 630 in rows of 640 is stored, 640 needs no
// entry. False means the memory ran out, not that the note was needless.
bool NoteOwnWidth(const BitMap *bm, ULONG width) {
    if (width >= RowPixels(bm)) return true;
    auto *n = static_cast<OwnWidthNode *>(IExec->AllocVec(sizeof(OwnWidthNode), MEMF_SHARED));
    if (!n) return false;
    n->key = ExtensionOf(bm);
    n->width = width;
    IExec->Forbid();
    OwnWidthNode **bucket = OwnWidthBucket(n->key);
    n->link = *bucket;
    *bucket = n;
    IExec->Permit();
    return true;
}

void DropOwnWidth(const BitMap *bm) {
    const BitMapExtension *key = ExtensionOf(bm);
    OwnWidthNode *found = nullptr;
    IExec->Forbid();
    for (OwnWidthNode **link = OwnWidthBucket(key); *link; link = &(*link)->link)
        if ((*link)->key == key) {
            found = *link;
            *link = found->link;
            break;
        }
    IExec->Permit();
    // `found` stays null for a bitmap without a note, which FreeVec accepts.
    IExec->FreeVec(found);
}

LONG OwnWidth(const BitMap *bm) {
    ULONG width = RowPixels(bm);
    if (!IsVidcoreBitMap(bm)) return LONG(width);
    const BitMapExtension *key = ExtensionOf(bm);
    // Forbid keeps DropOwnWidth in another task from freeing a node during the walk; the width is
    // copied out before Permit.
    IExec->Forbid();
    for (const OwnWidthNode *n = *OwnWidthBucket(key); n; n = n->link)
        if (n->key == key) {
            width = n->width;
            break;
        }
    IExec->Permit();
    return LONG(width);
}

APTR AllocFromPool(APTR pool, ULONG size) { return IExec->AllocPooled(pool, size); }
// The size must be the one given at allocation, as the pool does not keep it.
void FreeToPool(APTR pool, APTR memory, ULONG size) { IExec->FreePooled(pool, memory, size); }

APTR AllocScratch(ULONG size) {
    // Never waits: a request that is too large, or finds the shared buffer taken, gets memory of
    // its own.
    if (size <= gBase->scratchSize && IExec->MutexAttempt(gBase->scratchMutex)) return gBase->scratchBuffer;
    return IExec->AllocVec(size, MEMF_SHARED);
}

void FreeScratch(APTR buffer) {
    if (!buffer) return;
    // The address alone tells the two cases apart. The shared buffer is given back by releasing
    // its mutex, so the task that took it has to return it.
    if (buffer == gBase->scratchBuffer) IExec->MutexRelease(gBase->scratchMutex);
    else IExec->FreeVec(buffer);
}

} // namespace vidcore
