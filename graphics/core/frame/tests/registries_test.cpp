// The registries through vidcore's interface: board bitmap records, dirty boxes,
// display records and key values.
#include "../../tests/disk_fixture.h"
#include <cstring>
#include <vector>

using namespace vidcore_test;

namespace {

// Feeds hand-made records to the registries and looks at what the lookups return and how the
// records are linked. The fixture's board is just a zeroed buffer with an initialised bitmap list;
// AddRecord files a record under it, and BoardOrder reads that list from head to tail. Bitmap
// records point at bitmaps on the test's stack, so each test removes its records before it ends.
// Display records and key values belong to the whole library and are likewise taken out by the
// tests that add them.
class Registries : public VidcoreFromDisk {
protected:
    void SetUp() override {
        VidcoreFromDisk::SetUp();
        board_.assign(BOARD_CONTEXT_SIZE, 0);
        // A zeroed list header is not an empty Exec list, whose head must point at its own tail
        // part. This has to be done before the first record is added.
        IExec->NewList(reinterpret_cast<List *>(BoardBitMapsOf(board())));
    }
    BoardContext *board() { return reinterpret_cast<BoardContext *>(board_.data()); }
    std::vector<BoardBitMap *> BoardOrder() {
        std::vector<BoardBitMap *> order;
        // The end marker is the node without a successor, so an empty list gives an empty vector.
        // The cast relies on the list node being the first member of a record.
        for (MinNode *n = BoardBitMapsOf(board())->mlh_Head; n->mln_Succ; n = n->mln_Succ)
            order.push_back(reinterpret_cast<BoardBitMap *>(n));
        return order;
    }
    BoardBitMap *AddRecord(BitMap *bm, UWORD width = 8, UWORD height = 4) {
        BoardBitMap *rec = vc_->AllocBitMapRecord();
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_NE(rec, nullptr);
        // All fields are filled in before the record is added, because adding reads them: the
        // bitmap gives the hash key, the board gives the list to join, and the size gives the
        // first dirty box.
        rec->bitMap = bm;
        rec->board = board();
        rec->widthPixels = width;
        rec->heightRows = height;
        vc_->AddBitMapRecord(rec);
        return rec;
    }
    std::vector<UBYTE> board_;
};

// A bitmap as vidcore allocates it: the BitMap and its extension in one item.
struct VidcoreItem {
    BitMap bm;
    BitMapExtension ext;
};
// The pad mark and the extension pointer together make the registry treat the bitmap as vidcore's
// own and keep the record in the extension. The extension points back at its bitmap, so item must
// stay where it is while a record refers to it.
void MakeVidcoreBitMap(VidcoreItem &item, ULONG extensionFlags) {
    memset(&item, 0, sizeof(item));
    item.bm.pad = VIDCORE_PAD_MARK | 9;
    item.bm.Planes[VIDCORE_PLANE_EXTENSION] = reinterpret_cast<PLANEPTR>(&item.ext);
    item.ext.flags = extensionFlags;
    item.ext.bitMap = &item.bm;
}

TEST_F(Registries, PlainBitMapsInOneHashBucketAreEachFoundAndRemovedAlone) {
    // Plane pointers whose byte sums differ by 128 share a bucket.
    BitMap a{}, b{};
    // The bytes 00, 12, 34, 10 add up to 0x56 and those of b's pointer to 0xD6, which is 0x80 or
    // 128 more. The two records therefore sit in one chain and can be told apart only by the full
    // pointer.
    a.Planes[0] = reinterpret_cast<PLANEPTR>(0x00123410);
    b.Planes[0] = reinterpret_cast<PLANEPTR>(0x00123490);
    BoardBitMap *ra = AddRecord(&a), *rb = AddRecord(&b);
    EXPECT_EQ(ra->hashKey, a.Planes[0]);
    EXPECT_EQ(vc_->FindBitMapRecord(&a), ra);
    EXPECT_EQ(vc_->FindBitMapRecord(&b), rb);
    BitMap stranger{};
    // One above a's pointer, a key no record has: a lookup must not settle for a near match.
    stranger.Planes[0] = reinterpret_cast<PLANEPTR>(0x00123411);
    EXPECT_EQ(vc_->FindBitMapRecord(&stranger), nullptr);
    // Removing one entry of a shared chain must leave the other reachable.
    vc_->RemBitMapRecord(rb);
    EXPECT_EQ(vc_->FindBitMapRecord(&b), nullptr);
    EXPECT_EQ(vc_->FindBitMapRecord(&a), ra);
    vc_->RemBitMapRecord(ra);
    EXPECT_EQ(vc_->FindBitMapRecord(&a), nullptr);
    // Removal also takes the records off the board's list, not just out of the hash.
    EXPECT_TRUE(BoardOrder().empty());
}

TEST_F(Registries, AFoundRecordBecomesTheMostRecentlyUsed) {
    BitMap a{}, b{}, c{};
    a.Planes[0] = reinterpret_cast<PLANEPTR>(0x1000);
    b.Planes[0] = reinterpret_cast<PLANEPTR>(0x2000);
    c.Planes[0] = reinterpret_cast<PLANEPTR>(0x3000);
    BoardBitMap *ra = AddRecord(&a), *rb = AddRecord(&b), *rc = AddRecord(&c);
    // New records join at the tail and a found one moves there, so the head is the record unused
    // for longest.
    EXPECT_EQ(BoardOrder(), (std::vector<BoardBitMap *>{ra, rb, rc}));
    vc_->FindBitMapRecord(&a);
    EXPECT_EQ(BoardOrder(), (std::vector<BoardBitMap *>{rb, rc, ra}));
    // Finding the record that is already last must leave the order as it is.
    vc_->FindBitMapRecord(&a);
    EXPECT_EQ(BoardOrder(), (std::vector<BoardBitMap *>{rb, rc, ra}));
    *DisplayedRecordOf(board()) = rc;
    // rc is removed while it is the displayed record; the board's pointer has to be cleared with
    // it, or it would refer to a record that is gone.
    vc_->RemBitMapRecord(rc);
    EXPECT_EQ(*DisplayedRecordOf(board()), nullptr) << "the board no longer shows a removed record";
    vc_->RemBitMapRecord(ra);
    vc_->RemBitMapRecord(rb);
}

TEST_F(Registries, AVidcoreBitMapIsFoundFromItsExtensionUnlessItNeverGoesOnABoard) {
    VidcoreItem item;
    MakeVidcoreBitMap(item, 0);
    BoardBitMap *rec = AddRecord(&item.bm);
    EXPECT_EQ(item.ext.record, rec);
    EXPECT_EQ(rec->hashKey, nullptr) << "no hash entry for a vidcore bitmap";
    EXPECT_EQ(vc_->FindBitMapRecord(&item.bm), rec);
    // The flag decides before the record is looked at, so setting it later hides a record that is
    // still registered. Removal works in spite of the flag and clears the extension's pointer.
    item.ext.flags = BMEF_NEVERBOARD;
    EXPECT_EQ(vc_->FindBitMapRecord(&item.bm), nullptr) << "even though a record exists";
    vc_->RemBitMapRecord(rec);
    EXPECT_EQ(item.ext.record, nullptr);
}

TEST_F(Registries, DirtyBoxesAreSortedAndGrowToTheUnion) {
    BitMap a{};
    a.Planes[0] = reinterpret_cast<PLANEPTR>(0x4000);
    BoardBitMap *rec = AddRecord(&a, 640, 480);
    EXPECT_EQ(rec->flags & BBMF_DIRTY, BBMF_DIRTY);
    EXPECT_EQ(std::vector<WORD>({rec->dirtyX0, rec->dirtyY0, rec->dirtyX1, rec->dirtyY1}),
              std::vector<WORD>({0, 0, 639, 479})) << "a new record is wholly dirty";
    // With the flag clear, the old box no longer counts and the next rectangle starts a new one.
    // Left set, the union with 0,0 to 639,479 would swallow both rectangles below.
    rec->flags &= ~BBMF_DIRTY;
    // The corners come in the wrong order on both axes, x from 30 to 10 and y from 40 to 20, and
    // are stored as 10,20 to 30,40.
    vc_->AddDirtyRect(rec, 30, 40, 10, 20);
    EXPECT_EQ(std::vector<WORD>({rec->dirtyX0, rec->dirtyY0, rec->dirtyX1, rec->dirtyY1}),
              std::vector<WORD>({10, 20, 30, 40}));
    // The smaller of each start and the larger of each end: x from min(10, 5) to max(30, 12), y
    // from min(20, 25) to max(40, 50).
    vc_->AddDirtyRect(rec, 5, 25, 12, 50);
    EXPECT_EQ(std::vector<WORD>({rec->dirtyX0, rec->dirtyY0, rec->dirtyX1, rec->dirtyY1}),
              std::vector<WORD>({5, 20, 30, 50}));
    vc_->RemBitMapRecord(rec);
}

TEST_F(Registries, DisplayRecordsAreFoundByTheUpperHalfOfTheirID) {
    DisplayRecord first{}, second{}, other{};
    first.displayId = 0x50011000;
    second.displayId = 0x50015000; // same group: found behind the first
    other.displayId = 0x60010000;
    vc_->AddDisplayRecord(&first);
    vc_->AddDisplayRecord(&other);
    // Only 0x5001 is compared, so the lower half may hold any mode bits.
    EXPECT_EQ(vc_->FindDisplayRecord(0x5001FFFF), &first);
    EXPECT_EQ(vc_->FindDisplayRecord(0x60010123), &other);
    EXPECT_EQ(vc_->FindDisplayRecord(0x70010000), nullptr);
    vc_->AddDisplayRecord(&second);
    EXPECT_EQ(vc_->FindDisplayRecord(0x50010000), &second) << "the newest record of a group comes first";
    // Records live as long as the library; these go with the test, so take them out.
    for (DisplayRecord *&head : base()->displayHash)
        while (head == &first || head == &second || head == &other) head = head->hashLink;
}

TEST_F(Registries, ANewerValueShadowsAnOlderOneOfTheSameKey) {
    // The addresses are the keys; the contents of the two integers play no part.
    int keyA = 0, keyB = 0;
    // An unknown key reads as 0, the same as a stored 0 would, so the test stores other values.
    EXPECT_EQ(vc_->FindKeyValue(&keyA), 0u);
    EXPECT_EQ(vc_->AddKeyValue(&keyA, 11), 1u);
    EXPECT_EQ(vc_->AddKeyValue(&keyA, 22), 1u);
    EXPECT_EQ(vc_->AddKeyValue(&keyB, 33), 1u);
    EXPECT_EQ(vc_->FindKeyValue(&keyA), 22u);
    // One call removes one entry, the newest. The key needs as many removals as it had additions,
    // and the next call finds nothing and returns 0.
    EXPECT_EQ(vc_->RemKeyValue(&keyA), 1u);
    EXPECT_EQ(vc_->FindKeyValue(&keyA), 11u) << "the older value shows again";
    EXPECT_EQ(vc_->RemKeyValue(&keyA), 1u);
    EXPECT_EQ(vc_->RemKeyValue(&keyA), 0u);
    EXPECT_EQ(vc_->FindKeyValue(&keyB), 33u);
    EXPECT_EQ(vc_->RemKeyValue(&keyB), 1u);
    // Makes the next allocation fail. The addition must then report 0 and leave no half-made entry
    // behind.
    tavro::FailAllocationAfter(0);
    EXPECT_EQ(vc_->AddKeyValue(&keyA, 1), 0u) << "no node, no entry";
    EXPECT_EQ(vc_->FindKeyValue(&keyA), 0u);
}

} // namespace
