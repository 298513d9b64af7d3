// Dataspace.kel made by the library opened by name: items, their reuse and order, the
// filters, iteration, merging, comparing and trimming, bzip2 compression compared with
// the host's `bzip2 -1`, and items read from IFF chunks written by Python.
#include "settings_fixture.h"
#include <tavro/library_interface.h>
#include <exec/sysobjects.h>
#include <interfaces/iffparse.h>
#include <kel/ids/application.h>
#include <kel/ids/notify.h>
#include <map>
#include <optional>
#include <random>

using namespace kel::testing;

namespace {

// Drives data spaces through their public methods and checks what they hold in two ways. Find
// gives the bytes a caller sees and restores a packed item on the way, while Items shows the
// stored records as they are, with their raw length words. Files are laid out on T: and handed to
// ReadIFF through iffparse.library, which the fixture opens before a test body and closes after
// it. The data spaces belong to the test that makes them, which disposes of them itself.
class DataspaceTest : public SettingsTest {
protected:
    // This static method hides the one of the base class, so the base must be called by hand. The
    // bzip2 library has to be in Libs: before the first data space tries to open it.
    static void SetUpTestSuite() {
        SettingsTest::SetUpTestSuite();
#ifdef BZ2_LIBRARY_FILE
        tavro::testing::InstallModule(BZ2_LIBRARY_FILE, "Libs/bz2.library");
#endif
    }
    void SetUp() override {
        SettingsTest::SetUp();
        iffBase_.open("iffparse.library", 2);
        iff_ = iffBase_.get();
        // A fatal failure here skips the test body, which uses iff_ unchecked; TearDown still
        // runs.
        ASSERT_NE(iff_, nullptr);
    }
    void TearDown() override {
        // Closed in the reverse order of opening, before the base class takes its surroundings
        // down.
        iffBase_.close();
        SettingsTest::TearDown();
    }
    // A length of -1 asks the data space to measure the text itself, counting the closing zero:
    // "hello" is stored with length 6.
    static ULONG AddText(Object *ds, ULONG id, const char *text) {
        return Do(ds, {KELM_Dataspace_Add, Addr(text), ULONG(-1), id});
    }
    static std::vector<ULONG> IDs(Object *ds) {
        std::vector<ULONG> ids;
        for (const HeldItem &i : Items(ds)) ids.push_back(i.id);
        return ids;
    }
    // Gives the stored length word with its flag bits and does not go through Find, which would
    // restore a packed item and change the answer. An absent ID gives 0xffffffff, since 0 is the
    // valid length of an empty item.
    static ULONG LengthWord(Object *ds, ULONG id) {
        for (const HeldItem &i : Items(ds))
            if (i.id == id) return i.lengthWord;
        return 0xffffffff;
    }
    // What the host's bzip2 makes of the bytes at its smallest block size.
    static Bytes HostBzip2(const Bytes &data) {
        const std::string file = tavro::HostPath("T:") + "/plain.bin";
        WriteHostFile(file, data);
        // With -c the stream goes to standard output and the plain file stays as it is.
        return RunHost("bzip2 -1 -c '" + file + "'");
    }
    // The result of ReadIFF for the first data chunk of a file.
    LONG ReadFirstChunk(const std::string &platformPath, Object *ds) {
        BPTR fh = IDOS->Open(platformPath.c_str(), MODE_OLDFILE);
        // EXPECT and not ASSERT, since ASSERT can't be used in a function that returns a value.
        EXPECT_NE(fh, 0);
        IFFHandle *iff = iff_->AllocIFF();
        // The stream must be in place before InitIFFasDOS and OpenIFF, which set up and begin the
        // reading from it.
        iff->iff_Stream = ULONG(fh);
        iff_->InitIFFasDOS(iff);
        EXPECT_EQ(iff_->OpenIFF(iff, IFFF_READ), 0);
        // Remains the answer when the file ends before a data chunk; it differs from the 0 and the
        // negative IFFERR codes a read can give.
        LONG result = 0x7fff;
        // A raw step answers 0 on entering a chunk, IFFERR_EOC on leaving one and another error
        // code when the structure is broken.
        for (LONG step; (step = iff_->ParseIFF(iff, IFFPARSE_RAWSTEP)) != IFFERR_EOF;) {
            if (step == IFFERR_EOC) continue;
            if (step) {
                result = step; // the file itself is damaged
                break;
            }
            // The enclosing FORM is entered as a chunk of its own first and holds no items. The
            // next chunk is taken as the data, so a file with a header chunk in front would hand
            // that one to ReadIFF.
            if (iff_->CurrentChunk(iff)->cn_ID == LONG(ID_FORM)) continue;
            result = LONG(Do(ds, {KELM_Dataspace_ReadIFF, Addr(iff)}));
            break;
        }
        // The order matters: CloseIFF still works with the stream, and the handle may be freed
        // only once it is closed.
        iff_->CloseIFF(iff);
        IDOS->Close(fh);
        iff_->FreeIFF(iff);
        return result;
    }
    // Wraps the items in a single KELC chunk. An item is written as [id,"hex bytes"], and a third
    // number replaces the length word that would follow from the bytes, which is how the damaged
    // files are made.
    static std::string ItemsJson(const std::string &items) {
        return R"({"chunks":[{"id":"KELC","items":[)" + items + "]}]}";
    }

    tavro::LibraryInterface<IFFParseIFace> iffBase_;
    // Borrowed from iffBase_, so it must not be used after TearDown has closed that.
    IFFParseIFace *iff_ = nullptr;
};

TEST_F(DataspaceTest, ItemsKeepTheirBytesAndTheLengthWordBeforeThem) {
    Object *ds = NewDataspace();
    auto *text = reinterpret_cast<const char *>(AddText(ds, 1, "hello"));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "hello");
    // The length word lies directly before the data, so index -1 from the returned address reads
    // it: five letters and the zero make 6.
    EXPECT_EQ(reinterpret_cast<const ULONG *>(text)[-1], 6u) << "the zero is stored";
    EXPECT_EQ(Find(ds, 1), Text("hello"));
    EXPECT_EQ(Do(ds, {KELM_Dataspace_Add, 0, ULONG(-1), 2}), 0u) << "no text to measure";
    // Without data the room is only reserved, for the caller to fill.
    auto *room = reinterpret_cast<UBYTE *>(Do(ds, {KELM_Dataspace_Add, 0, 3, 7}));
    ASSERT_NE(room, nullptr);
    memcpy(room, "abc", 3);
    EXPECT_EQ(Find(ds, 7), Bytes("abc"));
    EXPECT_EQ(Find(ds, 8), std::nullopt);
    // Remove answers the ID it removed, and 0 when there was nothing to remove, as the second call
    // shows.
    EXPECT_EQ(Do(ds, {KELM_Dataspace_Remove, 1}), 1u);
    EXPECT_EQ(Do(ds, {KELM_Dataspace_Remove, 1}), 0u);
    EXPECT_EQ(IDs(ds), (std::vector<ULONG>{7}));
    EXPECT_EQ(Do(ds, {KELM_Dataspace_Clear}), 0u);
    EXPECT_TRUE(Items(ds).empty());
    EXPECT_EQ(Get(ds, KELA_Notify_Version), ULONG(KELMASTER_VERSION));
    EXPECT_EQ(Get(ds, KELA_Notify_Revision), ULONG(KELMASTER_REVISION));
    Dispose(ds);
}

TEST_F(DataspaceTest, AShorterValueStaysInPlaceALongerOneMovesToTheEnd) {
    Object *ds = NewDataspace();
    // Seven bytes each, which leaves room for the two bytes of "v2" in the same block.
    for (ULONG id : {1u, 2u, 3u}) Add(ds, id, "value-" + std::to_string(id));
    const ULONG before = Do(ds, {KELM_Dataspace_Find, 2});
    EXPECT_EQ(Add(ds, 2, "v2"), before) << "the same block";
    EXPECT_EQ(IDs(ds), (std::vector<ULONG>{1, 2, 3}));
    EXPECT_EQ(Find(ds, 2), Bytes("v2"));
    // Nineteen bytes don't fit the block made for seven, so the item gets a new one and goes
    // behind item 3.
    Add(ds, 2, "a much longer value");
    EXPECT_EQ(IDs(ds), (std::vector<ULONG>{1, 3, 2}));
    EXPECT_EQ(Find(ds, 2), Bytes("a much longer value"));
    Dispose(ds);

    Object *skipping = NewDataspace({{KELA_Dataspace_SkipUnchanged, TRUE}});
    const ULONG stored = Add(skipping, 5, "same");
    ASSERT_NE(stored, 0u);
    // With SkipUnchanged a 0 from Add may mean "already there" and not "no memory", so a caller
    // can't take it for a failure by itself.
    EXPECT_EQ(Add(skipping, 5, "same"), 0u) << "unchanged bytes are not stored again";
    // Four new bytes for four old ones reuse the block, hence the same address as the first Add.
    EXPECT_EQ(Add(skipping, 5, "diff"), stored);
    EXPECT_EQ(Find(skipping, 5), Bytes("diff"));
    Dispose(skipping);
}

TEST_F(DataspaceTest, IterationSurvivesRemovingTheReturnedItemAndStartsOver) {
    Object *ds = NewDataspace();
    // The cursor must be 0 before the first call; Iterate sets it back to 0 at the end, so one
    // variable serves for several passes.
    ULONG cursor = 0;
    EXPECT_EQ(Do(ds, {KELM_Dataspace_Iterate, Addr(&cursor)}), 0u);
    EXPECT_EQ(cursor, 0u) << "an empty data space";
    for (ULONG id = 1; id <= 5; id++) Add(ds, id, "x");
    std::vector<ULONG> seen;
    while (auto *item = reinterpret_cast<KEL_DataspaceItem *>(Do(ds, {KELM_Dataspace_Iterate, Addr(&cursor)}))) {
        seen.push_back(item->di_ID);
        // Removes 1, 3 and 5, so the first and the last item are among them. This works because
        // the cursor has already moved past the returned item, whose memory is gone after the
        // removal.
        if (item->di_ID % 2) Do(ds, {KELM_Dataspace_Remove, item->di_ID});
    }
    EXPECT_EQ(seen, (std::vector<ULONG>{1, 2, 3, 4, 5}));
    EXPECT_EQ(cursor, 0u);
    EXPECT_EQ(IDs(ds), (std::vector<ULONG>{2, 4})) << "the next pass starts at the first item again";
    Dispose(ds);
}

// Thousands of adds, longer values, removals and finds in a random order against a map
// kept beside: every ID finds its own latest bytes and every removed one finds nothing,
// also IDs that differ only in high bits and the IDs 0 and 0xFFFFFFFF.
TEST_F(DataspaceTest, ManyItemsAddedAndRemovedAtRandomFindTheirOwnBytes) {
    Object *ds = NewDataspace();
    // A fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937 random(55);
    std::vector<ULONG> ids = {0, 0xFFFFFFFFu};
    // Multiples of three are moved up by 20 bits: 3 becomes 0x300000, and 1500 becomes 0x5DC00000,
    // which still fits 32 bits. The IDs stay distinct, but a third of them have the same low 20
    // bits as ID 0.
    for (ULONG i = 1; i <= 1500; i++) ids.push_back(i % 3 ? i : i << 20);
    std::map<ULONG, Bytes> held;
    for (int step = 0; step < 12000; step++) {
        const ULONG id = ids[random() % ids.size()];
        if (random() % 4 == 0) {
            // The map's erase answers 1 for a held ID and 0 otherwise, which picks the answer
            // expected of Remove. For ID 0 both cases expect 0, so there the finds below have to
            // tell them apart.
            EXPECT_EQ(Do(ds, {KELM_Dataspace_Remove, id}), held.erase(id) ? id : 0u);
        } else {
            // Lengths of 1 to 24 bytes make later values both fit and outgrow the blocks of
            // earlier ones; the letter changes with the step, so stale bytes of another step show
            // up.
            const Bytes value(size_t(1 + random() % 24), char('a' + step % 26));
            ASSERT_NE(Add(ds, id, value), 0u);
            held[id] = value;
        }
    }
    for (ULONG id : ids) {
        const auto it = held.find(id);
        EXPECT_EQ(Find(ds, id), it == held.end() ? std::nullopt : std::optional<Bytes>(it->second)) << "ID " << id;
    }
    // Catches items left twice in the list, which a Find by ID alone would not reveal.
    EXPECT_EQ(Items(ds).size(), held.size());
    Do(ds, {KELM_Dataspace_Clear});
    for (ULONG id : ids) EXPECT_EQ(Find(ds, id), std::nullopt) << "ID " << id << " after Clear";
    Dispose(ds);
}

// The 33rd item makes the ID index (and grows it at once): memory running out at each
// allocation in turn fails that Add alone, leaves the 32 items found and nothing behind.
TEST_F(DataspaceTest, AnAddThatCannotIndexItsItemFailsAndKeepsTheOthers) {
    Object *ds = NewDataspace();
    for (ULONG id = 1; id <= 32; id++) ASSERT_NE(Add(ds, id, Word32(id)), 0u);
    bool added = false;
    int failures = 0;
    // Round n lets n allocations pass and fails the next. The rounds end when Add needs no more
    // than n allocations and so succeeds; 20 is a bound in case it doesn't.
    for (long n = 0; n < 20 && !added; n++) {
        const long live = tavro::LiveAllocations();
        tavro::FailAllocationAfter(n);
        added = Add(ds, 33, Word32(33)) != 0;
        // The failure is no longer pending once an allocation has run into it.
        const bool hit = !tavro::AllocationFailurePending();
        // Disarmed before the checks, which may allocate themselves and would otherwise take the
        // failure meant for Add.
        tavro::FailAllocationAfter(-1);
        if (added) {
            EXPECT_FALSE(hit) << n;
            break;
        }
        failures++;
        EXPECT_TRUE(hit) << "an Add fails only without memory, " << n;
        EXPECT_EQ(Find(ds, 33), std::nullopt) << n;
        EXPECT_EQ(Items(ds).size(), 32u) << n;
        // The count from before the Add must be reached again, so whatever it had allocated up to
        // the failure has been given back.
        EXPECT_EQ(tavro::LiveAllocations(), live) << "after failing at allocation " << n;
    }
    EXPECT_TRUE(added);
    // Without one failure the loop would have tested nothing, because the 33rd Add would have got
    // by without allocating.
    EXPECT_GE(failures, 1);
    for (ULONG id = 1; id <= 33; id++) EXPECT_EQ(Find(ds, id), Word32(id)) << "ID " << id;
    Dispose(ds);
}

// A plain data space with a filter attribute on hears no filter answer: it refuses all.
TEST_F(DataspaceTest, FiltersGuardChangesAndMergesCountWhatIsAdmitted) {
    Object *plain = NewDataspace();
    Add(plain, 1, "kept");
    // Switched on after the first Add, which would otherwise be refused as well.
    Set(plain, {{KELA_Dataspace_FilterChanges, TRUE}});
    EXPECT_EQ(Get(plain, KELA_Dataspace_FilterChanges), 1u);
    EXPECT_EQ(Add(plain, 2, "refused"), 0u);
    EXPECT_EQ(Do(plain, {KELM_Dataspace_Remove, 1}), 0u);
    Do(plain, {KELM_Dataspace_Clear});
    EXPECT_EQ(IDs(plain), (std::vector<ULONG>{1}));
    Dispose(plain);

    // A configuration restricted to group 4 (items 5, 6, 18 ...) admits only those.
    Object *config = New("Configdata.kel");
    Do(config, {KELM_Configdata_Set, 7, 1}); // group 3, set while all items are admitted
    // The filter is given as the complement of the admitted group's bit, so ~4 lets group 4
    // through.
    Set(config, {{KELA_Configdata_ItemFilter, ~ULONG(4)}});
    Object *source = NewDataspace();
    for (ULONG id : {5u, 6u, 7u, 30u, 0x80001234u}) Add(source, id, Word32(id));
    // Merge answers the number of items taken: 5 and 6 pass, while 7, 30 and the custom ID are
    // refused.
    EXPECT_EQ(Do(config, {KELM_Dataspace_Merge, Addr(source)}), 2u);
    EXPECT_EQ(IDs(config), (std::vector<ULONG>{7, 5, 6}));
    // Clear asks the filter item by item: 5 and 6 go, and 7, which lies outside group 4, stays.
    Do(config, {KELM_Dataspace_Clear});
    EXPECT_EQ(IDs(config), (std::vector<ULONG>{7})) << "a refused item stays";
    EXPECT_EQ(Do(config, {KELM_Dataspace_Remove, 7}), 0u);
    Set(config, {{KELA_Configdata_ItemFilter, 0}});
    EXPECT_EQ(Get(config, KELA_Dataspace_FilterChanges), 0u) << "no filter, no guard";
    EXPECT_EQ(Do(config, {KELM_Dataspace_Remove, 7}), 7u);
    Dispose(source);
    Dispose(config);
}

TEST_F(DataspaceTest, CompareIgnoresOrderButNotLengthsOrBytes) {
    Object *a = NewDataspace();
    Object *b = NewDataspace();
    Add(a, 1, "one");
    Add(a, 2, "two");
    Add(b, 2, "two");
    Add(b, 1, "one");
    // The same two items in opposite order count as equal.
    EXPECT_EQ(Do(a, {KELM_Dataspace_Compare, Addr(b)}), 1u);
    Add(b, 1, "on");
    EXPECT_EQ(Do(a, {KELM_Dataspace_Compare, Addr(b)}), 0u) << "another length";
    Add(b, 1, "ONE");
    EXPECT_EQ(Do(a, {KELM_Dataspace_Compare, Addr(b)}), 0u) << "other bytes";
    Add(b, 1, "one");
    Add(b, 3, "three");
    EXPECT_EQ(Do(a, {KELM_Dataspace_Compare, Addr(b)}), 0u) << "another count";
    // Leaves b with two items whose bytes equal those in a, but the second under ID 4, so that
    // count and contents agree and the ID alone decides.
    Do(b, {KELM_Dataspace_Remove, 3});
    Do(b, {KELM_Dataspace_Remove, 2});
    Add(b, 4, "two");
    EXPECT_EQ(Do(a, {KELM_Dataspace_Compare, Addr(b)}), 0u) << "another ID";
    Object *notASpace = NewRecorder();
    // An object of another class and a null pointer both answer "not equal" and must not be read
    // as data spaces.
    EXPECT_EQ(Do(a, {KELM_Dataspace_Compare, Addr(notASpace)}), 0u);
    EXPECT_EQ(Do(a, {KELM_Dataspace_Compare, 0}), 0u);
    for (Object *o : {a, b, notASpace}) Dispose(o);
}

TEST_F(DataspaceTest, TrimDropsWhatTheReferenceOrTheDefaultsAlreadySay) {
    Object *ds = NewDataspace();
    Add(ds, 5, Word32(5));                // item 5's default
    Add(ds, 6, Word32(7));                // not item 6's default (2)
    Add(ds, 30, Text("DejaVu Sans/14"));  // item 30's default
    Add(ds, 32, Text("Other/13"));
    Add(ds, 33, Bytes("DejaVu Sans Mono/14")); // no zero: not a text
    Add(ds, 8, Bytes("\0\0", 2));         // too short for a number
    Add(ds, 0x80000001, Word32(0));       // custom items have no default
    Add(ds, 230, Word32(0));
    // Without a reference the built-in defaults decide: 5 and 30 go. An item without a default, or
    // whose bytes don't have the form of its type, stays.
    Do(ds, {KELM_Dataspace_Trim, 0});
    EXPECT_EQ(IDs(ds), (std::vector<ULONG>{6, 32, 33, 8, 0x80000001, 230}));

    // A reference decides for the items it holds, the defaults for the others.
    Object *reference = NewDataspace();
    Add(reference, 6, Word32(7));
    Add(reference, 32, Text("Other/14"));
    Add(ds, 9, Word32(0)); // item 9's default, which the reference lacks
    // Item 6 equals the reference and goes, though it differs from its default. Item 32 differs
    // ("Other/13" against "Other/14") and stays, and item 9 falls back to its default and goes.
    Do(ds, {KELM_Dataspace_Trim, Addr(reference)});
    EXPECT_EQ(IDs(ds), (std::vector<ULONG>{32, 33, 8, 0x80000001, 230}));
    Dispose(reference);
    Dispose(ds);
}

TEST_F(DataspaceTest, IFFChunksReadToTheirEndWithinTheLimits) {
    // Two hex digits make one byte, so these two million characters are an item of 1,000,000
    // bytes.
    const std::string million(2 * 1000000, 'a');
    WriteLayout("T:big.prefs", ItemsJson("[1,\"" + million + "\"],[2,\"\"],[3,\"0102\"]"));
    Object *ds = NewDataspace();
    EXPECT_EQ(ReadFirstChunk("T:big.prefs", ds), 0);
    EXPECT_EQ(LengthWord(ds, 1), 1000000u) << "1,000,000 bytes is the largest item";
    EXPECT_EQ(LengthWord(ds, 2), 0u) << "an empty item";
    EXPECT_EQ(Find(ds, 3), Bytes("\x01\x02", 2));
    Dispose(ds);

    // Items in front of the damage are kept, so ids lists what was stored before the read stopped.
    // 2147483649 is 0x80000001, a length of 1 with the top bit set, and is refused. In the hex
    // chunk, item 1 takes nine bytes, and the three left over are too few for another eight-byte
    // header; that ends the read without an error.
    struct Case {
        const char *name;
        std::string json;
        LONG result;
        std::vector<ULONG> ids;
    } cases[] = {
        {"one byte too many", ItemsJson("[1,\"00\"],[2,\"" + million + "00\"],[3,\"00\"]"), IFFERR_NOMEM, {1}},
        {"a compressed length word", ItemsJson("[1,\"00\"],[2,\"00\",2147483649]"), IFFERR_NOMEM, {1}},
        {"an item longer than its chunk", ItemsJson("[1,\"00\"],[2,\"0102\",40]"), 0, {1}},
        {"a header cut by the chunk's end", R"({"chunks":[{"id":"KELC","hex":"00000001000000017f000000"}]})", 0, {1}},
        {"a chunk past the file's end", R"({"chunks":[{"id":"KELC","items":[[1,"00"]],"size":90}],"form_size":110})",
         IFFERR_MANGLED, {1}},
    };
    for (const Case &c : cases) {
        WriteLayout("T:damaged.prefs", c.json);
        // A new data space per case, so that items of the case before can't be mistaken for this
        // one's.
        Object *d = NewDataspace();
        EXPECT_EQ(ReadFirstChunk("T:damaged.prefs", d), c.result) << c.name;
        EXPECT_EQ(IDs(d), c.ids) << c.name;
        Dispose(d);
    }
}

// An Add that stores nothing because the value is unchanged is no failure of the read.
TEST_F(DataspaceTest, UnchangedItemsReadFromAChunkAreNoFailure) {
    WriteLayout("T:same.prefs", ItemsJson("[1,\"0a\"],[2,\"0b\"]"));
    Object *ds = NewDataspace({{KELA_Dataspace_SkipUnchanged, TRUE}});
    Add(ds, 1, Bytes("\x0a"));
    // Item 1 already holds 0a, so its Add answers 0; the reader must still go on to item 2 and
    // report success.
    EXPECT_EQ(ReadFirstChunk("T:same.prefs", ds), 0);
    EXPECT_EQ(Items(ds), (std::vector<HeldItem>{{1, 1, Bytes("\x0a")}, {2, 1, Bytes("\x0b")}}));
    Dispose(ds);
}

TEST_F(DataspaceTest, ItemMemoryComesFromTheGivenPool) {
    APTR pool = IExec->AllocSysObjectTags(ASOT_MEMPOOL, ASOPOOL_Puddle, 4096, ASOPOOL_Threshold, 1024, TAG_DONE);
    Object *ds = NewDataspace({{KELA_Dataspace_Pool, Addr(pool)}});
    Add(ds, 1, Bytes(100, 'p'));
    // The data space goes first, since it must not touch the pool once that has been freed.
    Dispose(ds);
    // The pool outlives its data space; freeing it frees the item.
    IExec->FreeSysObject(ASOT_MEMPOOL, pool);
}

#ifdef BZ2_LIBRARY_FILE

// Repeats a 25-byte phrase whose last digit depends on the length so far, then cuts the result. A
// shorter text is thus a prefix of a longer one, and equal sizes give equal bytes.
Bytes Compressible(size_t size) {
    Bytes data;
    while (data.size() < size) data += "settings of the toolkit " + std::to_string(data.size() % 7);
    data.resize(size);
    return data;
}
Bytes Noise(size_t size) {
    Bytes data(size, '\0');
    // A fixed start value makes the noise repeatable. The sum wraps at 32 bits, and the shift
    // takes the byte from bits 16 to 23, since the low bits of such a generator repeat quickly.
    ULONG x = 12345;
    for (char &c : data) c = char((x = x * 1103515245 + 12345) >> 16);
    return data;
}

TEST_F(DataspaceTest, CompressedItemsAreTheHostsBzip2StreamsAndRestoreOnFind) {
    Object *ds = NewDataspace();
    const Bytes text = Compressible(5000);
    Add(ds, 1, text);
    Do(ds, {KELM_Dataspace_Compress, 1});
    // Taken before Find, which puts the plain bytes back into the data space, as the length word
    // of 5000 further down shows.
    std::vector<HeldItem> held = Items(ds);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_TRUE(held[0].lengthWord & KEL_DSF_COMPRESSED);
    EXPECT_EQ(HexOf(held[0].data), HexOf(HostBzip2(text))) << "byte for byte what bzip2 -1 makes";
    EXPECT_EQ(Find(ds, 1), text) << "restored transparently";
    EXPECT_EQ(LengthWord(ds, 1), 5000u);

    // Too small, not worth it, missing: nothing changes. Runs of one byte compress to
    // about 39 bytes, the two texts of 92 and 95 bytes to 79 % and 80 %.
    Add(ds, 2, Bytes(63, 'a'));
    Add(ds, 3, Noise(1000));
    Add(ds, 4, Bytes(64, 'a'));
    Add(ds, 5, Compressible(92));
    Add(ds, 6, Compressible(95));
    // ID 9 is not held at all, and compressing it must do nothing.
    for (ULONG id : {2u, 3u, 4u, 5u, 6u, 9u}) Do(ds, {KELM_Dataspace_Compress, id});
    EXPECT_EQ(LengthWord(ds, 2), 63u) << "63 bytes are never compressed";
    EXPECT_EQ(LengthWord(ds, 3), 1000u) << "noise does not shrink";
    EXPECT_EQ(LengthWord(ds, 4), 39u | KEL_DSF_COMPRESSED);
    EXPECT_EQ(LengthWord(ds, 5), 73u | KEL_DSF_COMPRESSED) << "79 % is kept";
    EXPECT_EQ(LengthWord(ds, 6), 95u) << "80 % is not";
    EXPECT_EQ(Do(ds, {KELM_Dataspace_Uncompress, 3}), 0u) << "not compressed";
    Dispose(ds);
}

// Every compressed item must come back within the 20,000-byte work area of Uncompress,
// so larger items stay plain.
TEST_F(DataspaceTest, OnlyItemsThatRestoreInOneStepAreCompressed) {
    Object *ds = NewDataspace();
    // One item at the limit and one a byte above it, to pin down on which side the limit itself
    // falls.
    Add(ds, 1, Compressible(KEL_DS_MAXCOMPRESS));
    Add(ds, 2, Compressible(KEL_DS_MAXCOMPRESS + 1));
    Do(ds, {KELM_Dataspace_Compress, 1});
    Do(ds, {KELM_Dataspace_Compress, 2});
    EXPECT_TRUE(LengthWord(ds, 1) & KEL_DSF_COMPRESSED);
    EXPECT_EQ(LengthWord(ds, 2), ULONG(KEL_DS_MAXCOMPRESS + 1));
    EXPECT_EQ(Find(ds, 1), Compressible(KEL_DS_MAXCOMPRESS));
    Dispose(ds);
}

TEST_F(DataspaceTest, ADamagedCompressedItemStaysAsItIs) {
    Object *ds = NewDataspace();
    Add(ds, 1, Compressible(3000));
    Add(ds, 2, Compressible(3000));
    Do(ds, {KELM_Dataspace_Compress, 1});
    Do(ds, {KELM_Dataspace_Compress, 2});
    ULONG cursor = 0;
    // Iterate hands out the stored records without restoring them, so the packed bytes can be
    // damaged in place.
    auto *first = reinterpret_cast<KEL_DataspaceItem *>(Do(ds, {KELM_Dataspace_Iterate, Addr(&cursor)}));
    auto *second = reinterpret_cast<KEL_DataspaceItem *>(Do(ds, {KELM_Dataspace_Iterate, Addr(&cursor)}));
    KEL_DSITEM_DATA(first)[KEL_DS_HELD(first->di_Length) / 2] ^= 0x55; // a flipped block byte
    // Halves the held length but keeps the flag, so the stream ends early without its end mark.
    second->di_Length = (KEL_DS_HELD(second->di_Length) / 2) | KEL_DSF_COMPRESSED; // a cut stream
    const std::vector<HeldItem> before = Items(ds);
    EXPECT_EQ(Do(ds, {KELM_Dataspace_Find, 1}), 0u);
    EXPECT_EQ(Do(ds, {KELM_Dataspace_Find, 2}), 0u);
    // A failed restore must not leave half-written bytes or a changed length word behind.
    EXPECT_EQ(Items(ds), before);
    Dispose(ds);
}

TEST_F(DataspaceTest, CompressedItemsTravelPlainIntoFilesMergesAndComparisons) {
    Object *ds = NewDataspace();
    const Bytes text = Compressible(400);
    Add(ds, 1, text);
    Do(ds, {KELM_Dataspace_Compress, 1});
    Object *copy = NewDataspace();
    Add(copy, 1, text);
    EXPECT_EQ(Do(ds, {KELM_Dataspace_Compare, Addr(copy)}), 1u);
    // Packed again before each use, because the call before may have left the item plain.
    Do(ds, {KELM_Dataspace_Compress, 1});
    Object *merged = NewDataspace();
    EXPECT_EQ(Do(merged, {KELM_Dataspace_Merge, Addr(ds)}), 1u);
    EXPECT_EQ(Items(merged), (std::vector<HeldItem>{{1, 400, text}}));
    Do(ds, {KELM_Dataspace_Compress, 1});
    EXPECT_TRUE(kel_->KELP_WritePrefs("T:packed.prefs", ds, nullptr, nullptr));
    // KELC holds an 8-byte item header and 400 plain bytes, 408 in all. The FORM adds 4 for its
    // type, 14 for PRHD and 12 for KELV to the 416 of KELC with its chunk header, which makes 446.
    EXPECT_EQ(Dump("T:packed.prefs"), "FORM PREF 446\nPRHD 6 140000000000\nKELV 4 00140928\nKELC 408\n  1 400 " + HexOf(text) + "\n");
    for (Object *o : {ds, copy, merged}) Dispose(o);
}

TEST_F(DataspaceTest, WithoutBzip2ItemsStayPlainAndTheLibraryIsLookedForOnce) {
    // Made before the data space, so that the first attempt to open the library is recorded too.
    OpenLibrarySpy spy({"bz2.library"});
    Object *ds = NewDataspace();
    Add(ds, 1, Compressible(1000));
    Do(ds, {KELM_Dataspace_Compress, 1});
    Do(ds, {KELM_Dataspace_Compress, 1});
    EXPECT_EQ(Do(ds, {KELM_Dataspace_Uncompress, 1}), 0u);
    EXPECT_EQ(LengthWord(ds, 1), 1000u);
    EXPECT_EQ(Find(ds, 1), Compressible(1000));
    int looks = 0;
    for (const auto &r : spy.Take()) looks += r.name == "bz2.library";
    // Two Compress calls, an Uncompress and a Find lead to one look: the failed opening is
    // remembered.
    EXPECT_EQ(looks, 1);
    Dispose(ds);
}

#endif

} // namespace
