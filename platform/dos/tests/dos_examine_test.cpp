// dos examining: ExAll in batches with continuation, Examine/ExNext, examine data and
// directory contexts.
#include "dos_fixture.h"
#include <cstdio>
#include <set>
#include <vector>

namespace {

// Checks the calls that list folders and describe their entries, against folders whose names,
// sizes and comments are known beforehand. MakeFolder creates the folder through dos and fills it
// on the host, so what dos reports is compared with something it did not write itself. ScanAll
// then drives ExAll to its end and gathers the records in a Batches, while the later tests walk
// with ExNext or ExamineDir. The ExAll control carries the place of a scan from call to call, so a
// scan has to keep passing the same one. Control objects, examine blocks and locks belong to the
// test that obtained them and are given back at its end.
class DosExamine : public DosTest {
protected:
    // A folder of count files "file000"... with a comment on every tenth.
    void MakeFolder(const std::string &name, int count) {
        // CreateDir hands back an exclusive lock; unless it is released here, the shared lock a
        // test takes on the folder later would be refused.
        IDOS->UnLock(IDOS->CreateDir(P(name).c_str()));
        for (int i = 0; i < count; i++) {
            char n[32];
            // Three padded digits make name order equal number order and give seven-character
            // names. With the NUL that is 8 bytes, which the batch and record sizes worked out
            // below depend on.
            snprintf(n, sizeof n, "/file%03d", i);
            // The length of a file is its number, so file000 is empty and file057 holds 57 bytes;
            // a size that lands in the wrong record shows up.
            HostWrite(H(name) + n, std::string(size_t(i), 'x'));
            if (i % 10 == 0) IDOS->SetComment((P(name) + n).c_str(), ("note " + std::to_string(i)).c_str());
        }
    }
};

// names[i] and sizes[i] come from the same record, in the order of the scan. The sizes mean
// something only when the scan asked for ED_SIZE or a higher level. The last... fields describe
// the final call, not the whole scan.
struct Batches {
    std::vector<std::string> names;
    std::vector<ULONG> sizes;
    int calls = 0;
    LONG lastResult = 0, lastError = 0;
    ULONG lastEntries = 0;
};

// Calls ExAll until it answers zero, copying names and sizes out after each call because the next
// one reuses the buffer. The caller keeps lock and eac, and reads the state left in eac
// afterwards.
Batches ScanAll(BPTR lock, LONG bufferSize, LONG type, ExAllControl *eac) {
    Batches b;
    // ULONG elements give the records the alignment their pointers and longs need. bufferSize has
    // to be a multiple of 4 for the vector to be as large as ExAll is told: 512 bytes make 128
    // elements.
    std::vector<ULONG> buffer(size_t(bufferSize) / 4);
    auto *ead = reinterpret_cast<ExAllData *>(buffer.data());
    LONG more;
    do {
        more = IDOS->ExAll(lock, ead, bufferSize, type, eac);
        // Taken straight after the call, before another dos call can replace the code.
        b.lastError = IDOS->IoErr();
        b.calls++;
        // Records come in a chain as long as eac_Entries says, on the last batch too.
        ULONG n = 0;
        // With no entries the chain must not be walked: the buffer may still hold the records of
        // the batch before.
        for (ExAllData *e = eac->eac_Entries ? ead : nullptr; e; e = e->ed_Next, n++) {
            b.names.push_back(reinterpret_cast<char *>(e->ed_Name));
            b.sizes.push_back(e->ed_Size);
        }
        EXPECT_EQ(n, eac->eac_Entries);
        b.lastEntries = eac->eac_Entries;
    } while (more && b.calls < 1000);
    // Zero when the scan ended by itself, nonzero when the limit of 1000 calls stopped a scan that
    // would not end.
    b.lastResult = more;
    return b;
}

TEST_F(DosExamine, ExAllListsAFolderOf120EntriesInBatchesAndEndsWith232) {
    MakeFolder("big", 120);
    BPTR lock = IDOS->Lock(P("big").c_str(), SHARED_LOCK);
    ASSERT_NE(lock, 0);
    auto *eac = static_cast<ExAllControl *>(IDOS->AllocDosObject(DOS_EXALLCONTROL, nullptr));
    ASSERT_NE(eac, nullptr);
    Batches b = ScanAll(lock, 512, ED_SIZE, eac);
    EXPECT_EQ(b.lastResult, DOSFALSE);
    EXPECT_EQ(b.lastError, ERROR_NO_MORE_ENTRIES);
    // Records of this level take 16 bytes and the name (8): 21 fit in 512 bytes, so five
    // full batches come before the last one, which brings the remaining 15 and the end.
    EXPECT_EQ(b.calls, 6);
    // Five batches of 21 make 105, and 120 - 105 leaves 15. A 22nd record would need 22 * 24 = 528
    // bytes, more than the 512 given.
    EXPECT_EQ(b.lastEntries, 15u);
    ASSERT_EQ(b.names.size(), 120u);
    // The count alone would also be right if one entry came twice and another was lost at a batch
    // border; the set rules that out.
    std::set<std::string> unique(b.names.begin(), b.names.end());
    EXPECT_EQ(unique.size(), 120u);
    EXPECT_EQ(b.names.front(), "file000");
    EXPECT_EQ(b.names.back(), "file119");
    EXPECT_EQ(b.sizes[57], 57u);
    EXPECT_EQ(eac->eac_LastKey, 0u); // a finished scan starts again from the top
    IDOS->FreeDosObject(DOS_EXALLCONTROL, eac);
    IDOS->UnLock(lock);
}

TEST_F(DosExamine, ExAllDataLevelsFillTheirFieldsOnly) {
    MakeFolder("few", 3);
    IDOS->SetProtection(P("few/file001").c_str(), FIBF_READ);
    // The owner is packed in one long, user in the upper 16 bits and group in the lower:
    // 0x00070009 is read back as 7 and 9.
    IDOS->SetOwner(P("few/file001").c_str(), 0x00070009);
    IDOS->UnLock(IDOS->CreateDir(P("few/sub").c_str()));
    BPTR lock = IDOS->Lock(P("few").c_str(), SHARED_LOCK);
    auto *eac = static_cast<ExAllControl *>(IDOS->AllocDosObject(DOS_EXALLCONTROL, nullptr));
    alignas(4) UBYTE buf[1024];
    auto *ead = reinterpret_cast<ExAllData *>(buf);
    EXPECT_EQ(IDOS->ExAll(lock, ead, sizeof buf, ED_OWNER, eac), DOSFALSE);
    EXPECT_EQ(IDOS->IoErr(), ERROR_NO_MORE_ENTRIES);
    // Three files and the folder "sub". This has to be an ASSERT, as the records are indexed up to
    // recs[3] below.
    ASSERT_EQ(eac->eac_Entries, 4u);
    std::vector<ExAllData *> recs;
    for (ExAllData *e = ead; e; e = e->ed_Next) recs.push_back(e);
    EXPECT_STREQ(reinterpret_cast<char *>(recs[0]->ed_Comment), "note 0");
    EXPECT_EQ(recs[0]->ed_Type, ST_FILE);
    EXPECT_EQ(recs[1]->ed_Prot, ULONG(FIBF_READ));
    EXPECT_EQ(recs[1]->ed_OwnerUID, 7);
    EXPECT_EQ(recs[1]->ed_OwnerGID, 9);
    EXPECT_STREQ(reinterpret_cast<char *>(recs[3]->ed_Name), "sub");
    EXPECT_EQ(recs[3]->ed_Type, ST_USERDIR);
    // ED_NAME records are 8 bytes and the name: the next record starts right after.
    EXPECT_EQ(IDOS->ExAll(lock, ead, sizeof buf, ED_NAME, eac), DOSFALSE);
    EXPECT_EQ(reinterpret_cast<UBYTE *>(ead->ed_Next), buf + 8 + 8); // "file000" + NUL
    // 8 lies past ED_OWNER, the highest level. The finished scans before it left the control ready
    // for a new start.
    EXPECT_EQ(IDOS->ExAll(lock, ead, sizeof buf, 8, eac), DOSFALSE);
    EXPECT_EQ(IDOS->IoErr(), ERROR_BAD_NUMBER);
    // The smallest record here takes 16 bytes, 8 and the name with its NUL, so 10 bytes cannot
    // bring the scan forward.
    EXPECT_EQ(IDOS->ExAll(lock, ead, 10, ED_NAME, eac), DOSFALSE); // not even one record fits
    EXPECT_EQ(IDOS->IoErr(), ERROR_BUFFER_OVERFLOW);
    IDOS->ExAllEnd(lock, ead, sizeof buf, ED_NAME, eac);
    IDOS->FreeDosObject(DOS_EXALLCONTROL, eac);
    IDOS->UnLock(lock);
}

// A match hook: it is given the level and a filled record, and a nonzero answer keeps the entry.
// name[6] is the last digit of "fileNNN", so file003 gives 3 % 2 = 1 and stays, file004 gives 0
// and is dropped.
ULONG KeepOdd(Hook *, APTR levelPtr, APTR data) {
    EXPECT_EQ(*static_cast<LONG *>(levelPtr), ED_TYPE);
    const char *name = reinterpret_cast<char *>(static_cast<ExAllData *>(data)->ed_Name);
    return (name[6] - '0') % 2;
}

TEST_F(DosExamine, ExAllMatchHookAndAnEarlyEnd) {
    MakeFolder("hooked", 10);
    BPTR lock = IDOS->Lock(P("hooked").c_str(), SHARED_LOCK);
    auto *eac = static_cast<ExAllControl *>(IDOS->AllocDosObject(DOS_EXALLCONTROL, nullptr));
    Hook hook{};
    hook.h_Entry = KeepOdd;
    // The control only points at the hook, a local of this test, so it must not be scanned with
    // after the test returns.
    eac->eac_MatchFunc = &hook;
    Batches b = ScanAll(lock, 4096, ED_TYPE, eac);
    EXPECT_EQ(b.names, (std::vector<std::string>{"file001", "file003", "file005", "file007", "file009"}));
    // Ending a scan half way makes the next one start at the first entry.
    eac->eac_MatchFunc = nullptr;
    alignas(4) UBYTE small[40];
    // 40 bytes hold two records of 16, so the call stops with eight entries to come and answers
    // DOSTRUE.
    EXPECT_EQ(IDOS->ExAll(lock, reinterpret_cast<ExAllData *>(small), sizeof small, ED_NAME, eac), DOSTRUE);
    IDOS->ExAllEnd(lock, reinterpret_cast<ExAllData *>(small), sizeof small, ED_NAME, eac);
    b = ScanAll(lock, 4096, ED_NAME, eac);
    EXPECT_EQ(b.names.size(), 10u);
    EXPECT_EQ(b.names[0], "file000");
    IDOS->FreeDosObject(DOS_EXALLCONTROL, eac);
    IDOS->UnLock(lock);
}

// The expected order ignores case: "alpha" precedes "Bravo", where a comparison of bytes would put
// the capital B first.
TEST_F(DosExamine, ExamineAndExNextWalkAFolderOnceInAFixedOrder) {
    MakeFolder("walk", 3);
    HostWrite(H("walk") + "/Bravo", "b");
    HostWrite(H("walk") + "/alpha", "a");
    BPTR lock = IDOS->Lock(P("walk").c_str(), SHARED_LOCK);
    auto *fib = static_cast<FileInfoBlock *>(IDOS->AllocDosObject(DOS_FIB, nullptr));
    // Examine comes first: it describes the folder itself and sets the place in fib from which
    // ExNext goes on.
    ASSERT_EQ(IDOS->Examine(lock, fib), DOSTRUE);
    EXPECT_EQ(fib->fib_DirEntryType, ST_USERDIR);
    EXPECT_STREQ(fib->fib_FileName, "walk");
    std::vector<std::string> names;
    while (IDOS->ExNext(lock, fib)) names.push_back(fib->fib_FileName);
    EXPECT_EQ(IDOS->IoErr(), ERROR_NO_MORE_ENTRIES);
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Bravo", "file000", "file001", "file002"}));
    // Asking again after the end fails again instead of starting over.
    EXPECT_EQ(IDOS->ExNext(lock, fib), DOSFALSE);
    IDOS->UnLock(lock);

    BPTR root = IDOS->Lock("RAM:", SHARED_LOCK);
    // The block that walked the other folder is used again; Examine sets it up for the new lock.
    ASSERT_EQ(IDOS->Examine(root, fib), DOSTRUE);
    EXPECT_EQ(fib->fib_DirEntryType, ST_ROOT);
    EXPECT_STREQ(fib->fib_FileName, "RAM");
    IDOS->UnLock(root);
    IDOS->FreeDosObject(DOS_FIB, fib);
}

TEST_F(DosExamine, ExamineObjectAndDirectoryContexts) {
    MakeFolder("ctx", 4);
    ExamineData *d = IDOS->ExamineObjectTags(EX_StringNameInput, ULONG(P("ctx").c_str()), TAG_DONE);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Type & FSO_TYPE_MASK, ULONG(FSO_TYPE_DIRECTORY));
    EXPECT_STREQ(d->Name, "ctx");
    EXPECT_EQ(d->FileSize, -1);
    IDOS->FreeDosObject(DOS_EXAMINEDATA, d);
    BPTR lock = IDOS->Lock(P("ctx/file003").c_str(), SHARED_LOCK);
    d = IDOS->ExamineObjectTags(EX_LockInput, ULONG(lock), TAG_DONE);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(EXD_IS_FILE(d));
    EXPECT_EQ(d->FileSize, 3);
    IDOS->FreeDosObject(DOS_EXAMINEDATA, d);
    IDOS->UnLock(lock);
    EXPECT_EQ(IDOS->ExamineObjectTags(EX_StringNameInput, ULONG(P("none").c_str()), TAG_DONE), nullptr);
    EXPECT_EQ(IDOS->IoErr(), ERROR_OBJECT_NOT_FOUND);

    APTR ctx = IDOS->ObtainDirContextTags(EX_StringNameInput, ULONG(P("ctx").c_str()), EX_DataFields,
                                          EXF_NAME | EXF_SIZE | EXF_COMMENT, TAG_DONE);
    ASSERT_NE(ctx, nullptr);
    // Name and comment are joined by "/", so one comparison covers both, together with the order
    // of the entries.
    std::vector<std::string> seen;
    while (ExamineData *e = IDOS->ExamineDir(ctx)) seen.push_back(std::string(e->Name) + "/" + e->Comment);
    EXPECT_EQ(IDOS->IoErr(), ERROR_NO_MORE_ENTRIES);
    EXPECT_EQ(seen, (std::vector<std::string>{"file000/note 0", "file001/", "file002/", "file003/"}));
    IDOS->ReleaseDirContext(ctx);
    EXPECT_EQ(IDOS->ObtainDirContextTags(EX_StringNameInput, ULONG(P("ctx/file000").c_str()), TAG_DONE), nullptr);
    EXPECT_EQ(IDOS->IoErr(), ERROR_OBJECT_WRONG_TYPE);
}

// Sizes past 32 bits (a sparse file of 5 GiB): whole in every 64-bit field, at the ceiling
// of each 32-bit one (the examine block's signed field, the ExAll record's unsigned one).
TEST_F(DosExamine, SizesPast32BitsAreWholeWhereTheFieldHasRoom) {
    IDOS->UnLock(IDOS->CreateDir(P("big").c_str()));
    HostWrite(H("big") + "/huge", "");
    std::filesystem::resize_file(H("big") + "/huge", 5ULL << 30);
    const std::string name = P("big") + "/huge";
    ExamineData *d = IDOS->ExamineObjectTags(EX_StringNameInput, ULONG(name.c_str()), TAG_DONE);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->FileSize, QUAD(5) << 30);
    IDOS->FreeDosObject(DOS_EXAMINEDATA, d);
    APTR context = IDOS->ObtainDirContextTags(EX_StringNameInput, ULONG(P("big").c_str()), TAG_DONE);
    ASSERT_NE(context, nullptr);
    // This block belongs to the context and goes with ReleaseDirContext, unlike the one from
    // ExamineObjectTags, which is freed by itself.
    d = IDOS->ExamineDir(context);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->FileSize, QUAD(5) << 30);
    IDOS->ReleaseDirContext(context);
    BPTR fh = IDOS->Open(name.c_str(), MODE_OLDFILE);
    ASSERT_NE(fh, BPTR(0));
    EXPECT_EQ(IDOS->GetFileSize(fh), QUAD(5) << 30);
    IDOS->Close(fh);
    auto *fib = static_cast<FileInfoBlock *>(IDOS->AllocDosObject(DOS_FIB, nullptr));
    BPTR lock = IDOS->Lock(name.c_str(), SHARED_LOCK);
    ASSERT_NE(lock, BPTR(0));
    ASSERT_TRUE(IDOS->Examine(lock, fib));
    // Cutting 5 GiB to 32 bits would give 0x40000000, a believable 1 GiB; the ceiling cannot be
    // mistaken for a real small size.
    EXPECT_EQ(fib->fib_Size, 0x7FFFFFFF);
    IDOS->UnLock(lock);
    IDOS->FreeDosObject(DOS_FIB, fib);
    auto *eac = static_cast<ExAllControl *>(IDOS->AllocDosObject(DOS_EXALLCONTROL, nullptr));
    lock = IDOS->Lock(P("big").c_str(), SHARED_LOCK);
    const Batches b = ScanAll(lock, 1024, ED_SIZE, eac);
    EXPECT_EQ(b.sizes, std::vector<ULONG>{0xFFFFFFFF});
    IDOS->UnLock(lock);
    IDOS->FreeDosObject(DOS_EXALLCONTROL, eac);
    std::filesystem::remove_all(H("big"));
}

} // namespace
