// Settings files through kelmaster's main interface: what it writes, read back by Python's
// chunk module; files Python writes, read item by item; damaged files; failures while
// writing; the drawer, the protection and the clipboard; the table of built-in items.
#include "../../tests/settings_fixture.h"
#include <dos/dos.h>
#include <tavro/clipboard_host.h>
#include <filesystem>
#include <stddef.h>
#include <kel/ids/application.h>

using namespace kel::testing;

namespace {

// The chunk lines the toolkit's header makes.
const std::string kHeader = "PRHD 6 140000000000\nKELV 4 00140928\n";

// Adds the expected form of an item to the shared settings fixture, which supplies the data
// spaces, the files and the interface pointer kel_ the tests call through.
class PrefsFilesTest : public SettingsTest {
protected:
    // Builds the line Dump is expected to print for an item: ID, size in bytes, then the data in
    // hex. Item 5 holding Word32(3) gives "  5 4 00000003".
    static std::string Line(ULONG id, const Bytes &data) {
        return "  " + std::to_string(id) + " " + std::to_string(data.size()) + " " + HexOf(data) + "\n";
    }
};

// Compares whole dumps, so that the order of the chunks, their sizes and the pad byte are all
// checked at once.
TEST_F(PrefsFilesTest, WrittenFilesHoldTheHeaderAndOneChunkPerDataSpaceInOrder) {
    Object *config = NewDataspace();
    Object *windows = NewDataspace();
    Object *objects = NewDataspace();
    Add(config, 5, Word32(3));
    Add(config, 30, Text("Face/9")); // 7 bytes: the chunk's size is odd
    Add(windows, 0x57494e31, Bytes(40, '\x01'));

    ASSERT_TRUE(kel_->KELP_WritePrefs("T:one.prefs", config, nullptr, nullptr));
    // An item takes 8 bytes for ID and size plus its data, so KELC holds 12 + 15 = 27 bytes and
    // one pad byte. The FORM counts its type (4), PRHD (8 + 6), KELV (8 + 4) and KELC (8 + 28),
    // which makes 66.
    EXPECT_EQ(Dump("T:one.prefs"), "FORM PREF 66\n" + kHeader + "KELC 27 +pad\n" + Line(5, Word32(3)) +
                                       Line(30, Text("Face/9")));
    ASSERT_TRUE(kel_->KELP_WritePrefs("T:none.prefs", nullptr, nullptr, nullptr));
    // With no data space at all the file is still valid: 4 + 14 + 12 = 30 bytes of type and header
    // chunks.
    EXPECT_EQ(Dump("T:none.prefs"), "FORM PREF 30\n" + kHeader);
    ASSERT_TRUE(kel_->KELP_WritePrefs("T:all.prefs", config, windows, objects));
    // To the 66 bytes of the first file KELW adds 8 + 48, its item being 8 + 40 bytes, and the
    // empty KELO adds its 8-byte chunk header: 130.
    EXPECT_EQ(Dump("T:all.prefs"), "FORM PREF 130\n" + kHeader + "KELC 27 +pad\n" + Line(5, Word32(3)) +
                                       Line(30, Text("Face/9")) + "KELW 48\n" + Line(0x57494e31, Bytes(40, '\x01')) +
                                       "KELO 0\n")
        << "an empty data space still gives its chunk";

    // The caller's own chunks go into the open FORM.
    KEL_PrefsWriteHandle *h = kel_->KELP_OpenPrefsWrite("T:own.prefs");
    // The FORM is open at this point with PRHD and KELV already written, so a chunk pushed now
    // becomes the third one inside it.
    ASSERT_NE(h, nullptr);
    // The same method call KELP_WritePrefs makes for each of its data spaces; 0 means it
    // succeeded.
    EXPECT_EQ(Do(objects, {KELM_Dataspace_WriteIFF, Addr(h->pwh_IFF), 0, ID_KELO}), 0u);
    kel_->KELP_ClosePrefsWrite(h);
    // The FORM's size is only right after KELP_ClosePrefsWrite has closed the chunk left open: 30
    // + 8 = 38.
    EXPECT_EQ(Dump("T:own.prefs"), "FORM PREF 38\n" + kHeader + "KELO 0\n");
    // A null handle is accepted and ignored, so a caller may close without testing what the open
    // returned.
    kel_->KELP_ClosePrefsWrite(nullptr);
    for (Object *o : {config, windows, objects}) Dispose(o);
}

// A file made by the script, by the byte layout alone, read back into data spaces that
// already hold items.
TEST_F(PrefsFilesTest, AGoldenFileReadsBackItemByItem) {
    // XTRA is a chunk the reader does not know, and its odd length makes the parser step over a
    // pad byte before KELC. The IDs are decimal here: 2147483904 is 0x80000100 and 1464421937 is
    // 0x57494e31.
    WriteLayout("T:golden.prefs", R"({"chunks":[
        {"id":"PRHD","hex":"140000000000"},
        {"id":"KELV","hex":"00140905"},
        {"id":"XTRA","hex":"0102030405"},
        {"id":"KELC","items":[[5,"00000004"],[30,"4d6f6e6f2f313100"],[2147483904,"616263"]]},
        {"id":"KELW","items":[[1464421937,"000100020003000400000000000000000000000000000000000000000000000700010000000000ff"]]},
        {"id":"KELO","items":[[77,"2a"]]}]})");
    // The configuration has to be a Configdata object rather than a plain data space, as the test
    // also asks it for the version taken from KELV.
    Object *config = New("Configdata.kel");
    Object *windows = NewDataspace();
    Object *objects = NewDataspace();
    // Item 6 is not in the file and has to survive; item 5 is there with another value and has to
    // change from 1 to 4.
    Add(config, 6, Word32(9));
    Add(config, 5, Word32(1));
    ASSERT_TRUE(kel_->KELP_ReadPrefs("T:golden.prefs", config, windows, objects));
    EXPECT_EQ(Items(config), (std::vector<HeldItem>{{6, 4, Word32(9)},
                                                    {5, 4, Word32(4)},
                                                    {30, 8, Text("Mono/11")},
                                                    {0x80000100, 3, Bytes("abc")}}))
        << "a read item replaces its own ID and leaves the others";
    // The value comes from the file's KELV chunk, not from the running library, which writes
    // 0x00140928 in its own files.
    EXPECT_EQ(Get(config, KELA_Configdata_Version), 0x00140905u);
    ASSERT_EQ(Items(windows).size(), 1u);
    EXPECT_EQ(Items(windows)[0].id, 0x57494e31u);
    EXPECT_EQ(HexOf(Items(windows)[0].data),
              "000100020003000400000000000000000000000000000000000000000000000700010000000000ff");
    EXPECT_EQ(Items(objects), (std::vector<HeldItem>{{77, 1, Bytes("*")}}));

    // Chunks whose data space is not given are skipped, the version with them.
    Object *onlyWindows = NewDataspace();
    // A value that differs from the file's shows whether the next read touches the object. Without
    // a configuration object, KELP_ReadPrefs does not even read the KELV chunk.
    Set(config, {{KELA_Configdata_Version, 1}});
    ASSERT_TRUE(kel_->KELP_ReadPrefs("T:golden.prefs", nullptr, onlyWindows, nullptr));
    EXPECT_EQ(Items(onlyWindows).size(), 1u);
    EXPECT_EQ(Get(config, KELA_Configdata_Version), 1u);

    // Chunks of a FORM of another type are none of the toolkit's.
    WriteLayout("T:other.iff", R"({"type":"ILBM","chunks":[{"id":"KELC","items":[[5,"00000008"]]}]})");
    Object *fresh = NewDataspace();
    // Success with nothing read: the KELC chunk is passed over because its FORM is an ILBM, and
    // the parser then reaches a regular end of file.
    EXPECT_TRUE(kel_->KELP_ReadPrefs("T:other.iff", fresh, nullptr, nullptr));
    EXPECT_TRUE(Items(fresh).empty());
    for (Object *o : {config, windows, objects, onlyWindows, fresh}) Dispose(o);
}

// KELP_ReadPrefs reports success only when the parser ends with IFFERR_EOF. Another parser error,
// or a negative answer from a data space, ends the loop with FALSE, but what was stored until then
// is not taken back.
TEST_F(PrefsFilesTest, DamagedFilesFailWithTheItemsBeforeTheDamageKept) {
    struct Case {
        const char *name;
        std::string json; // empty: raw bytes below
        Bytes raw;
        std::vector<ULONG> kept;
    } cases[] = {
        {"cut inside an item", R"({"chunks":[{"id":"KELC","items":[[5,"00000001"],[6,"0000000200000000"]]}],"truncate":5})", {}, {5}},
        {"a chunk past the file's end", R"({"chunks":[{"id":"KELC","items":[[5,"00000001"]],"size":200}],"form_size":220})", {}, {5}},
        {"a FORM past the file's end", R"({"chunks":[{"id":"KELC","items":[[5,"00000001"]]}],"form_size":400})", {}, {5}},
        {"an item over 1,000,000 bytes", R"({"chunks":[{"id":"KELC","items":[[5,"00000001"],[6,"00",1000001]]}]})", {}, {5}},
        {"a compressed item", R"({"chunks":[{"id":"KELC","items":[[5,"00000001"],[6,"425a6831",2147483652]]}]})", {}, {5}},
        {"not IFF at all", "", Bytes("settings=1\n"), {}},
        {"an empty file", "", Bytes(), {}},
        {"a bare chunk", "", Bytes("KELC\0\0\0\0", 8), {}},
    };
    // Each case gets a fresh data space, so the kept list shows only what came from its own file.
    // Where item 5 is listed, it is complete in front of the damage. The oversized item declares
    // 1,000,001 bytes, one above the limit, and the compressed one has the size 0x80000004: four
    // bytes with the top bit set.
    for (const Case &c : cases) {
        // An empty json selects the raw bytes; the empty file has neither and is written with
        // length 0. The bare chunk gives its length of 8 explicitly because the bytes after KELC
        // are zeros, which would end a plain C string.
        if (c.json.empty()) WriteHostFile(Host("T:damaged.prefs"), c.raw);
        else WriteLayout("T:damaged.prefs", c.json);
        Object *config = NewDataspace();
        EXPECT_FALSE(kel_->KELP_ReadPrefs("T:damaged.prefs", config, nullptr, nullptr)) << c.name;
        std::vector<ULONG> ids;
        for (const HeldItem &i : Items(config)) ids.push_back(i.id);
        EXPECT_EQ(ids, c.kept) << c.name;
        Dispose(config);
    }
    Object *config = NewDataspace();
    // A file that cannot be opened gives the same FALSE as a damaged one, without a parser step.
    EXPECT_FALSE(kel_->KELP_ReadPrefs("T:missing.prefs", config, nullptr, nullptr));
    Dispose(config);
}

// Covers both ends of a write: the drawer made before the file is opened and the protection set
// after it is closed.
TEST_F(PrefsFilesTest, SettingsNamesGetTheToolkitsDrawerAndLoseTheirExecuteBit) {
    // Both drawers have to be gone first, otherwise the writes would succeed without
    // KELP_OpenPrefsWrite making them.
    std::filesystem::remove_all(Host("ENV:") + "/kel");
    std::filesystem::remove_all(Host("ENVARC:") + "/kel");
    Object *config = NewDataspace();
    // The prefix is compared without regard to case, so "ENV:" and "EnvArc:" get their drawers
    // just like the lower-case names.
    EXPECT_TRUE(kel_->KELP_WritePrefs("ENV:kel/Upper.prefs", config, nullptr, nullptr)) << "ENV: in capitals too";
    EXPECT_TRUE(HostFileExists(Host("env:kel/Upper.prefs")));
    EXPECT_TRUE(kel_->KELP_WritePrefs("EnvArc:kel/Saved.prefs", config, nullptr, nullptr));
    EXPECT_TRUE(HostFileExists(Host("envarc:kel/Saved.prefs")));
    // For a name on another volume no drawer is made, so the open fails and the call answers
    // FALSE.
    EXPECT_FALSE(kel_->KELP_WritePrefs("T:nodrawer/x.prefs", config, nullptr, nullptr)) << "only env: drawers are made";
    EXPECT_FALSE(std::filesystem::exists(Host("T:") + "/nodrawer"));

    BPTR lock = IDOS->Lock("env:kel/Upper.prefs", SHARED_LOCK);
    ASSERT_NE(lock, 0);
    auto *fib = static_cast<FileInfoBlock *>(IDOS->AllocDosObject(DOS_FIB, nullptr));
    ASSERT_TRUE(IDOS->Examine(lock, fib));
    // The protection bits for read, write, execute and delete are inverted in AmigaDOS: a set bit
    // forbids. FIBF_EXECUTE alone therefore takes away execution and leaves the other three
    // allowed.
    EXPECT_EQ(fib->fib_Protection, ULONG(FIBF_EXECUTE)) << "readable, writable, deletable, not executable";
    IDOS->FreeDosObject(DOS_FIB, fib);
    IDOS->UnLock(lock);
    Dispose(config);
}

// Uses clipboard unit 0 in both directions, with the host's view of the clipboard as the
// independent side.
TEST_F(PrefsFilesTest, WithoutANameTheClipboardIsTheFile) {
    Object *config = NewDataspace();
    Add(config, 5, Word32(2));
    ASSERT_TRUE(kel_->KELP_WritePrefs(nullptr, config, nullptr, nullptr));
    // Dump works on files, so the clipboard's bytes are copied into one first. The expected size
    // is 30 for type and header plus 8 + 12 for KELC with its one item, 50.
    WriteHostFile(Host("T:clip.prefs"), tavro::ClipboardContents(0));
    EXPECT_EQ(Dump("T:clip.prefs"), "FORM PREF 50\n" + kHeader + "KELC 12\n" + Line(5, Word32(2)));

    WriteLayout("T:forclip.prefs", R"({"chunks":[{"id":"KELC","items":[[7,"00000003"]]}]})");
    // The reverse way: a file made by the script is placed on the clipboard and has to read like
    // any settings file.
    tavro::SetClipboardContents(0, ReadHostFile(Host("T:forclip.prefs")));
    Object *read = NewDataspace();
    EXPECT_TRUE(kel_->KELP_ReadPrefs(nullptr, read, nullptr, nullptr));
    EXPECT_EQ(Items(read), (std::vector<HeldItem>{{7, 4, Word32(3)}}));
    Dispose(read);
    Dispose(config);
}

// Every write the file system is asked for, and one of them failing.
struct WriteSpy {
    // The members are static because the spy takes the place of a plain function in the interface
    // and has no object of its own. This one holds the replaced method, which the spy needs to
    // pass calls on.
    static inline APTR old = nullptr;
    // Calls are counted from 1, so failAt 1 fails the first write of a turn.
    static inline int failAt = 0, calls = 0;
    static inline LONG failedLength = 0, bytesBefore = 0;
    // Has the signature of the interface method it replaces, with the interface as first argument.
    // The failing call writes nothing and answers -1, the error answer of a DOS write.
    static LONG Write(DOSIFace *self, BPTR fh, CONST_APTR buffer, LONG length) {
        if (++calls == failAt) {
            failedLength = length;
            return -1;
        }
        // Only writes ahead of the failing one are added up. Those after it, made while the file
        // is being closed, still go through but must not blur where the failure happened.
        if (calls < failAt) bytesBefore += length;
        return reinterpret_cast<LONG (*)(DOSIFace *, BPTR, CONST_APTR, LONG)>(old)(self, fh, buffer, length);
    }
};

// A failure while the header is written leaves no file; a later one a shorter file that
// is still well-formed, unless the write that failed was a chunk's size field itself.
TEST_F(PrefsFilesTest, AFailedWriteDeletesAHalfHeaderAndKeepsWhatWasWrittenAfterIt) {
    // Four items of 4 + 3 bytes each, enough for a number of writes to fall behind the header.
    Object *config = NewDataspace();
    for (ULONG id = 5; id <= 8; id++) Add(config, id, Word32(id) + "pad");
    // The FORM with ID, size and type takes 12 bytes, PRHD 8 + 6 and KELV 8 + 4, together 38.
    const LONG kHeaderBytes = 12 + 14 + 12;
    const std::string file = Host("T:failing.prefs");
    int deleted = 0, shorter = 0;
    // Each turn fails one write later than the turn before. The loop ends at the first n larger
    // than the number of writes, when the call succeeds, so the count need not be known here.
    for (int n = 1;; n++) {
        // A file left by the previous turn would make the check for a deleted file meaningless.
        std::filesystem::remove(file);
        WriteSpy::failAt = n;
        // The counters are reset before the spy is installed, so they cover exactly one
        // KELP_WritePrefs.
        WriteSpy::calls = WriteSpy::bytesBefore = 0;
        LONG (*spy)(DOSIFace *, BPTR, CONST_APTR, LONG) = WriteSpy::Write;
        // Replaces Write in the shared DOS interface, which affects every caller of it, not just
        // the toolkit.
        WriteSpy::old = IExec->SetMethod(reinterpret_cast<Interface *>(IDOS), offsetof(DOSIFace, Write),
                                         reinterpret_cast<APTR>(spy));
        const BOOL ok = kel_->KELP_WritePrefs("T:failing.prefs", config, nullptr, nullptr);
        // The original method goes back before anything else is done, so that neither the checks
        // nor the next turn run through the spy.
        IExec->SetMethod(reinterpret_cast<Interface *>(IDOS), offsetof(DOSIFace, Write), WriteSpy::old);
        if (ok) {
            // A success must mean that the failing write was never reached; a failed write
            // reported as success would show up here.
            EXPECT_GT(n, WriteSpy::calls) << "no write failed";
            break;
        }
        // Fewer than 38 bytes before the failure means the header was incomplete, the case in
        // which KELP_OpenPrefsWrite deletes the file itself.
        if (WriteSpy::bytesBefore < kHeaderBytes) {
            EXPECT_FALSE(HostFileExists(file)) << "failed at write " << n;
            deleted++;
            continue;
        }
        ASSERT_TRUE(HostFileExists(file)) << "failed at write " << n;
        // With a wrong size field the chunk structure cannot be relied on, so for these turns the
        // file only has to exist.
        if (WriteSpy::failedLength == 4) continue; // a size field could not be written
        const std::string dump = Dump("T:failing.prefs");
        // The FORM's size depends on where the write broke off, so it is taken from the dump
        // itself: the text from character 10, behind "FORM PREF ", to the end of the line. All
        // else in front of KELC has to be the usual header.
        EXPECT_EQ(dump.substr(0, dump.find("KELC")), "FORM PREF " + dump.substr(10, dump.find('\n') - 10) + "\n" + kHeader)
            << dump;
        shorter++;
    }
    // Both kinds of failure must have come up, or the loop would have passed without checking one
    // of them.
    EXPECT_GT(deleted, 0);
    EXPECT_GT(shorter, 0);
    // The file of the last turn is the complete one, so its last item has to be there: ID 8 with 7
    // bytes, the number 8 followed by "pad".
    EXPECT_EQ(Dump("T:failing.prefs").find("  8 7 00000008706164\n") != std::string::npos, true);
    Dispose(config);
}

// Memory running out at every step of a write and a read: the call fails, nothing is
// left behind, and a file that stays is well-formed.
TEST_F(PrefsFilesTest, RunningOutOfMemoryAtEveryStepFailsCleanly) {
    // A complete write without failures comes first; its dump is the measure for the turns below,
    // and its file is the input of the read loop.
    Object *config = NewDataspace();
    Object *windows = NewDataspace();
    Add(config, 5, Word32(1));
    Add(windows, 9, Bytes(40, 'w'));
    ASSERT_TRUE(kel_->KELP_WritePrefs("T:whole.prefs", config, windows, nullptr));
    const std::string complete = Dump("T:whole.prefs");
    // The allocation that fails moves on by one in each turn, until a turn ends without reaching
    // it.
    for (long n = 0;; n++) {
        std::filesystem::remove(Host("T:low.prefs"));
        tavro::FailAllocationAfter(n);
        const BOOL ok = kel_->KELP_WritePrefs("T:low.prefs", config, windows, nullptr);
        // Has to be asked before the next call disarms the failure. If it is still pending, the
        // write needed fewer allocations than n allows.
        const bool failedInside = !tavro::AllocationFailurePending();
        tavro::FailAllocationAfter(-1);
        // Getting past a failed allocation is allowed, but success then has to mean a complete
        // file. After a failure, a file that remains must at least dump as a FORM PREF.
        if (ok) {
            EXPECT_EQ(Dump("T:low.prefs"), complete) << n;
        } else if (HostFileExists(Host("T:low.prefs"))) {
            EXPECT_EQ(Dump("T:low.prefs").find("FORM PREF"), 0u) << n;
        }
        // Nothing failed in this turn, so the call has no excuse not to succeed, and a larger n
        // would test nothing new.
        if (!failedInside) {
            EXPECT_TRUE(ok);
            break;
        }
    }
    for (long n = 0;; n++) {
        // Created before the failure is armed, so that only allocations of the read itself can be
        // hit.
        Object *into = NewDataspace();
        tavro::FailAllocationAfter(n);
        // One data space takes both chunks, so items 5 and 9 end up together and a complete read
        // leaves two items.
        const BOOL ok = kel_->KELP_ReadPrefs("T:whole.prefs", into, into, nullptr);
        const bool failedInside = !tavro::AllocationFailurePending();
        tavro::FailAllocationAfter(-1);
        if (ok) {
            EXPECT_EQ(Items(into).size(), 2u) << n;
        }
        Dispose(into);
        if (!failedInside) {
            EXPECT_TRUE(ok);
            break;
        }
    }
    Dispose(config);
    Dispose(windows);
}

// The built-in items kind by kind (number, group, default), and the unused numbers: what the
// table must hold, written out here on its own.
struct NumberItem {
    // The order differs from that of KEL_ITEM, with the kind in front: {1, 9, 7, 0} here stands
    // for KEL_ITEM(9, 7, 1, 0) in the table.
    ULONG kind, number, group, value;
};
// Holds the items whose default is a number, kinds 1, 3 and 4. A deliberate change to the built-in
// table has to be repeated here.
const NumberItem kNumberItems[] = {
    {1, 9, 7, 0},     {1, 10, 8, 1},    {1, 13, 8, 0},   {1, 15, 3, 0},   {1, 16, 3, 0},  {1, 18, 4, 1},
    {1, 28, 2, 0},    {1, 29, 2, 0},    {1, 122, 2, 1},  {1, 123, 13, 1}, {1, 131, 7, 1}, {1, 148, 13, 2},
    {1, 158, 14, 0},  {1, 162, 14, 1},  {1, 166, 4, 1},  {1, 167, 3, 1},  {1, 205, 5, 2}, {1, 212, 5, 0},
    {1, 216, 5, 4},   {1, 217, 5, 0},   {1, 218, 5, 0},  {1, 219, 5, 0},  {1, 220, 5, 0}, {1, 229, 8, 0},
    {3, 19, 2, 1},    {3, 20, 0, 1},    {3, 21, 0, 0},   {3, 27, 8, 1},   {3, 117, 2, 0}, {3, 118, 2, 0},
    {3, 119, 2, 0},   {3, 120, 2, 1},   {3, 125, 0, 0},  {3, 126, 0, 1},  {3, 127, 7, 1}, {3, 137, 13, 0},
    {3, 138, 13, 0},  {3, 141, 13, 1},  {3, 159, 14, 1}, {3, 160, 14, 0}, {3, 221, 0, 0}, {4, 5, 4, 5},
    {4, 6, 4, 2},     {4, 7, 3, 6},     {4, 8, 3, 3},    {4, 11, 8, 4},   {4, 12, 8, 5},  {4, 142, 13, 15},
    {4, 151, 14, 20}, {4, 161, 14, 50}, {4, 208, 5, 0},  {4, 209, 5, 10},
};
// The counterpart for kinds 5 to 8, whose default is compared as a text.
struct TextItem {
    ULONG kind, number, group;
    const char *value;
};
// An empty default is written as "", not as null: the string comparison below tells the two apart,
// so the table has to hold a real, empty text.
const TextItem kTextItems[] = {
    {5, 30, 2, "DejaVu Sans/14"},
    {5, 31, 8, ""},
    {5, 32, 2, "DejaVu Sans/13"},
    {5, 33, 2, "DejaVu Sans Mono/14"},
    {5, 34, 3, "DejaVu Sans Oblique/13"},
    {5, 35, 2, "DejaVu Sans/16"},
    {5, 36, 1, ""},
    {5, 41, 0, ""},
    {5, 95, 10, "-upstroke return"},
    {5, 96, 10, "-repeat space"},
    {5, 97, 10, "-repeat up"},
    {5, 98, 10, "-repeat down"},
    {5, 99, 10, "-repeat shift up"},
    {5, 100, 10, "-repeat shift down"},
    {5, 101, 10, "control up"},
    {5, 102, 10, "control down"},
    {5, 103, 10, "-repeat left"},
    {5, 104, 10, "-repeat right"},
    {5, 105, 10, "-repeat control left"},
    {5, 106, 10, "-repeat control right"},
    {5, 107, 10, "shift left"},
    {5, 108, 10, "shift right"},
    {5, 109, 10, "-repeat tab"},
    {5, 110, 10, "-repeat shift tab"},
    {5, 111, 10, "control tab"},
    {5, 112, 10, "esc"},
    {5, 113, 10, "-repeat alt tab"},
    {5, 114, 10, "-repeat alt shift tab"},
    {5, 115, 10, "help"},
    {5, 116, 10, "control p"},
    {5, 128, 4, ""},
    {5, 136, 6, "DejaVu Sans/13"},
    {5, 139, 13, "control"},
    {5, 140, 13, ""},
    {5, 155, 12, ""},
    {5, 156, 10, "numpad -upstroke enter"},
    {5, 163, 14, "DejaVu Sans/13"},
    {5, 200, 5, ""},
    {5, 215, 5, ""},
    {6, 55, 2, "5:KEL:Images/default_TV4/smallerw.png"},
    {6, 56, 2, "2:reeeeeeee,eeeeeeee,eeeeeeee"},
    {6, 57, 4, "7:1|rb0b0b0b0,b0b0b0b0,b0b0b0b0|rd0d0d0d0,d4d4d4d4,d0d0d0d0"},
    {6, 58, 8, "0:128"},
    {6, 59, 9, "2:reeeeeeee,eeeeeeee,eeeeeeee"},
    {6, 60, 7, "0:132"},
    {6, 61, 5, "m2"},
    {6, 62, 4, "7:1|rd0d0d0d0,d0d0d0d0,d0d0d0d0|rf8f8f8f8,fcfcfcfc,f8f8f8f8"},
    {6, 63, 8, "0:131"},
    {6, 64, 8, "0:135"},
    {6, 65, 8, "2:r88888888,aaaaaaaa,cccccccc"},
    {6, 66, 7, "3:default_TV4/ArrowUp.mf0"},
    {6, 67, 7, "3:default_TV4/ArrowDown.mf0"},
    {6, 68, 7, "3:default_TV4/ArrowLeft.mf0"},
    {6, 69, 7, "3:default_TV4/ArrowRight.mf0"},
    {6, 70, 4, "3:default_TV4/CheckMark.mf0"},
    {6, 71, 4, "3:default_TV4/RadioButton.mf0"},
    {6, 72, 4, "3:default_TV4/Cycle.mbr"},
    {6, 73, 4, "3:default_TV4/PopUp.mf0"},
    {6, 74, 4, "3:default_TV4/PopFile.mf0"},
    {6, 75, 4, "3:default_TV4/PopDrawer.mf0"},
    {6, 76, 7, "3:Ridge/Scrollbars/ridgebar.image"},
    {6, 77, 11, "3:default_TV4/Drawer.mbr"},
    {6, 78, 11, "3:default_TV4/Harddisk.mbr"},
    {6, 79, 11, "3:default_TV4/Disk.mbr"},
    {6, 80, 11, "3:default_TV4/Chip.mbr"},
    {6, 81, 11, "3:default_TV4/Volume.mbr"},
    {6, 82, 11, "3:default_TV4/Network.mbr"},
    {6, 83, 11, "3:default_TV4/Assign.mbr"},
    {6, 84, 3, "2:rdddddddd,dddddddd,dddddddd"},
    {6, 85, 11, "3:default_TV4/TapePlay.mbr"},
    {6, 86, 11, "3:default_TV4/TapePlayBack.mbr"},
    {6, 87, 11, "3:default_TV4/TapePause.mbr"},
    {6, 88, 11, "3:default_TV4/TapeStop.mbr"},
    {6, 89, 11, "3:default_TV4/TapeRecord.mbr"},
    {6, 90, 3, "0:130"},
    {6, 91, 6, "0:145"},
    {6, 92, 6, "7:0|rb0b0b0b0,b0b0b0b0,b0b0b0b0|rd0d0d0d0,d4d4d4d4,d0d0d0d0"},
    {6, 93, 11, "3:default_TV4/TapeUp.mbr"},
    {6, 94, 11, "3:default_TV4/TapeDown.mbr"},
    {6, 149, 3, "2:reeeeeeee,eeeeeeee,eeeeeeee"},
    {6, 150, 8, "0:128"},
    {6, 153, 12, "0:131"},
    {6, 154, 12, "m2"},
    {6, 157, 4, "3:default_TV4/PopFont.mf0"},
    {6, 165, 14, "0:146"},
    {6, 202, 5, "0:131"},
    {6, 211, 5, "m2"},
    {6, 228, 8, ""},
    {7, 24, 13, "300000"},
    {7, 43, 4, "602222"},
    {7, 44, 4, "602211"},
    {7, 45, 9, "112222"},
    {7, 46, 9, "302222"},
    {7, 47, 8, "612211"},
    {7, 48, 8, "602211"},
    {7, 49, 7, "000000"},
    {7, 50, 12, "210000"},
    {7, 51, 3, "314444"},
    {7, 52, 5, "602211"},
    {7, 53, 3, "802211"},
    {7, 54, 6, "300000"},
    {7, 144, 6, "202200"},
    {7, 152, 12, "003333"},
    {7, 164, 14, "114422"},
    {7, 203, 5, "002211"},
    {7, 213, 5, "202211"},
    {7, 214, 5, "202211"},
    {7, 223, 2, "003333"},
    {7, 224, 2, "003333"},
    {8, 132, 9, "m2"},
    {8, 133, 9, "m4"},
    {8, 134, 9, "m1"},
    {8, 135, 9, "m5"},
    {8, 143, 10, "m7"},
    {8, 201, 5, "m5"},
    {8, 204, 5, "m0"},
    {8, 222, 2, "m5"},
};
// Both ends belong to the range, so {14, 14} is one number and {168, 199} is 32.
struct Range {
    ULONG first, last;
};
// These ranges cover 60 numbers; with the 52 number items and 117 text items above they make up
// the 229.
const Range kUnusedItems[] = {{1, 4},     {14, 14},   {17, 17},   {22, 23},   {25, 26},
                              {37, 40},   {42, 42},   {121, 121}, {124, 124}, {129, 130},
                              {145, 147}, {168, 199}, {206, 207}, {210, 210}, {225, 227}};

// First checks the lookup's limits and the rules each record keeps, then compares every record
// with the reference lists above.
TEST_F(PrefsFilesTest, TheItemTableHoldsEveryNumberOnceWithItsKindAndDefault) {
    // Number 0 is the case that wraps in the unsigned subtraction, 230 is the first one past the
    // end, and 0xffffffff is the largest an ID can be.
    EXPECT_EQ(kel_->KELP_ReadConfigItem(0), nullptr);
    EXPECT_EQ(kel_->KELP_ReadConfigItem(230), nullptr);
    EXPECT_EQ(kel_->KELP_ReadConfigItem(0xffffffff), nullptr);
    const ConfigItem *table = kel_->KELP_GetConfigItemStructure();
    ASSERT_NE(table, nullptr);
    // Comparing addresses shows that both functions answer from the same table and not from
    // copies.
    EXPECT_EQ(kel_->KELP_ReadConfigItem(229), &table[228]);
    const ConfigItem end = table[229];
    // The fields are joined with OR, which gives 0 only if every one of them is 0.
    EXPECT_EQ(end.ci_Number | end.ci_Group | end.ci_Kind | end.ci_Flags | end.ci_Default, 0u) << "the zero record";
    int unused = 0;
    for (ULONG n = 1; n <= 229; n++) {
        const ConfigItem &ci = table[n - 1];
        EXPECT_EQ(kel_->KELP_ReadConfigItem(n), &ci);
        EXPECT_EQ(ci.ci_Number, n);
        // Compares two truth values, so it fails for a text without the flag as well as for a
        // number that carries it.
        EXPECT_EQ(ci.ci_Flags == KELCIF_TEXTDEFAULT, ci.ci_Kind >= KELCIK_TEXT) << n;
        if (ci.ci_Kind == KELCIK_BOOLEAN) {
            EXPECT_LE(ci.ci_Default, 1u) << n;
        }
        // An unused number still has its record, which keeps the later items at their index; kind
        // and default are 0 there, while each used item has a kind other than 0.
        if (ci.ci_Group == KELCIG_UNUSED) {
            unused++;
            EXPECT_EQ(ci.ci_Kind, 0) << n;
            EXPECT_EQ(ci.ci_Default, 0u) << n;
        } else {
            EXPECT_LE(ci.ci_Group, 14) << n;
            EXPECT_NE(ci.ci_Kind, 0) << n;
        }
    }
    EXPECT_EQ(unused, 60);
    // Every number is listed once, as unused or with its kind, group and default.
    int listed[230] = {};
    // Counts each number as it is checked; the array has 230 elements so that a number is its own
    // index, and element 0 stays unused.
    for (const Range &r : kUnusedItems)
        for (ULONG n = r.first; n <= r.last; n++) {
            listed[n]++;
            const ConfigItem *ci = kel_->KELP_ReadConfigItem(n);
            EXPECT_EQ(ci->ci_Group, KELCIG_UNUSED) << n;
            EXPECT_EQ(ci->ci_Kind, 0) << n;
            EXPECT_EQ(ci->ci_Flags, 0) << n;
            EXPECT_EQ(ci->ci_Default, 0u) << n;
        }
    for (const NumberItem &r : kNumberItems) {
        listed[r.number]++;
        const ConfigItem *ci = kel_->KELP_ReadConfigItem(r.number);
        EXPECT_EQ(ci->ci_Group, r.group) << r.number;
        EXPECT_EQ(ci->ci_Kind, r.kind) << r.number;
        EXPECT_EQ(ci->ci_Flags, 0) << r.number;
        EXPECT_EQ(ci->ci_Default, r.value) << r.number;
    }
    for (const TextItem &r : kTextItems) {
        listed[r.number]++;
        const ConfigItem *ci = kel_->KELP_ReadConfigItem(r.number);
        EXPECT_EQ(ci->ci_Group, r.group) << r.number;
        EXPECT_EQ(ci->ci_Kind, r.kind) << r.number;
        EXPECT_EQ(ci->ci_Flags, KELCIF_TEXTDEFAULT) << r.number;
        // Compares the characters, as equal literals in two source files need not share an
        // address.
        EXPECT_STREQ(ci->ci_DefaultText, r.value) << r.number;
    }
    // A count of 0 shows a number forgotten in the reference lists and 2 one entered twice, so no
    // item goes unchecked by a slip in the lists themselves.
    for (ULONG n = 1; n <= 229; n++) EXPECT_EQ(listed[n], 1) << "item " << n << " in the reference";
}

} // namespace
