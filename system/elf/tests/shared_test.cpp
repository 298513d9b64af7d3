// Shared objects with the classic PLT: opened at run time and for an executable's needs,
// bound at load or on the first call, constructed in dependency order, found on the
// search path; and what happens when something is missing.
#include "elf_harness.h"
#include <tavro/hw.h>
#include <filesystem>
#include <set>
#include <sys/mman.h>

namespace {

using namespace elftest;

// Bytes before the first entry: 18 words, the last eight of which the tests do not look at.
// Entries of 8 bytes each follow.
constexpr ULONG kPLTHeader = 72;

// Encodes a relative branch. The subtraction wraps, so going back works too: from 0x1008 to 0x1000
// gives 0x4BFFFFF8. A distance of 32 MB or more would be cut off by the mask without notice.
ULONG Branch(ULONG from, ULONG to) { return 0x48000000 | ((to - from) & 0x03FFFFFC); }
// The upper half for an instruction pair whose second part sign-extends the lower half. When bit
// 15 is set that part subtracts, so one is added here: 0x12348000 gives 0x1235, not 0x1234.
ULONG Hi(ULONG v) { return ((v >> 16) + ((v >> 15) & 1)) & 0xFFFF; }
// True for distances from -0x800000 to 0x7FFFFF, which the addition shifts to 0 to 0xFFFFFF so
// that one unsigned comparison checks both ends. This is narrower than what Branch can encode.
bool Reachable(ULONG from, ULONG to) { return to - from + 0x800000 <= 0xFFFFFF; }

class Shared : public ElfTest {
protected:
    // The words of a PLT and of its first entry.
    static ULONG *PLT(ElfHandle *h) { return reinterpret_cast<ULONG *>(Dynamic(h, DT_PLTGOT)); }
    // The pointer counts words, so the byte offset is divided by 4: entry 1 is at (72 + 8) / 4 =
    // word 20.
    static ULONG *Entry(ElfHandle *h, ULONG i) { return PLT(h) + (kPLTHeader + 8 * i) / 4; }
    // An unbound entry loads four times its number into r11 and branches to the start of the PLT;
    // for entry 1 the first word is 0x39600004. The branch is worked out from the second word's
    // own address. An entry bound through the far table is not unbound, as its second word leads
    // elsewhere.
    static bool Unbound(ElfHandle *h, ULONG i) {
        ULONG *e = Entry(h, i);
        return e[0] == 0x39600000 + 4 * i && e[1] == Branch(reinterpret_cast<ULONG>(e + 1), reinterpret_cast<ULONG>(PLT(h)));
    }
    ElfHandle *Object(APTR record) { return Record(record)->esl_Handle; }
    // A failed look-up is reported but does not stop the test; the caller then gets 0.
    ULONG Sym(ElfHandle *root, APTR record, const char *name) {
        ULONG a = 0;
        EXPECT_EQ(elf_->DLSym(root, record, name, &a), ELF32_NO_ERROR) << name;
        return a;
    }
};

TEST_F(Shared, APLTIsBuiltWordForWordAndBoundAtLoad) {
    ElfHandle *root = Open("sum.o");
    APTR rec = elf_->DLOpen(root, "libcalls.so", 0);
    ASSERT_NE(rec, nullptr) << tavro::DebugTake();
    ElfHandle *calls = Object(rec);
    ULONG *w = PLT(calls);
    ULONG plt = reinterpret_cast<ULONG>(w);
    ULONG handle = reinterpret_cast<ULONG>(calls);
    // The table of far addresses follows the last entry. With one entry it starts at byte 72 + 8 =
    // 80, which is word 20.
    ULONG far = plt + kPLTHeader + 8 * 1; // one entry
    // Words 0 to 5 put an address in the count register and the object's handle in r12, then jump.
    // For the first two words just the opcode and registers are compared, because the test does
    // not know the address they load.
    EXPECT_EQ(w[0] & 0xFFFF0000, 0x3D800000u);
    EXPECT_EQ(w[1] & 0xFFFF0000, 0x398C0000u);
    EXPECT_EQ(w[2], 0x7D8903A6u);
    EXPECT_EQ(w[3], 0x3D800000u | Hi(handle));
    EXPECT_EQ(w[4], 0x398C0000u | (handle & 0xFFFF));
    EXPECT_EQ(w[5], 0x4E800420u);
    // Words 6 to 9, at byte 24, serve far targets. r11 arrives with four times the entry's number,
    // the table's address is added, and the word found there is jumped to: entry 2 would arrive
    // with 8 and use the table's third word.
    EXPECT_EQ(w[6], 0x3D6B0000u | Hi(far));
    EXPECT_EQ(w[7], 0x816B0000u | (far & 0xFFFF));
    EXPECT_EQ(w[8], 0x7D6903A6u);
    EXPECT_EQ(w[9], 0x4E800420u);
    EXPECT_EQ(calls->eh_FarTable, reinterpret_cast<ULONG *>(far));

    ULONG twice = Sym(root, rec, "twice");
    ULONG entry = reinterpret_cast<ULONG>(Entry(calls, 0));
    // A condition for the next check: beyond this range the entry would go through the far table
    // and its first word would stay as built.
    ASSERT_TRUE(Reachable(entry, twice));
    EXPECT_EQ(Entry(calls, 0)[0], Branch(entry, twice)) << "bound without a call";
    // call_twice adds 1 to what twice returns: 2 * 20 + 1 = 41.
    EXPECT_EQ(Code<int (*)(int)>(Sym(root, rec, "call_twice"))(20), 41);
    elf_->DLClose(root, rec);
    EXPECT_TRUE(IsListEmpty(&root->eh_SharedObjects)) << "the object it needed went with it";
    Close(root);
}

TEST_F(Shared, ALazyEntryGoesThroughTheResolverOnceAndIsPatchedForTheNextCall) {
    // Set before the open, since the object's entries are bound or left unbound while it loads.
    SetLazy("yes");
    ElfHandle *root = Open("sum.o");
    APTR rec = elf_->DLOpen(root, "libcalls.so", 0);
    ASSERT_NE(rec, nullptr);
    ElfHandle *calls = Object(rec);
    ASSERT_TRUE(Unbound(calls, 0));
    auto call = Code<int (*)(int)>(Sym(root, rec, "call_twice"));
    // Drops the cache operations of the load itself, so that those taken after the call belong to
    // the binding.
    tavro::hw::TakeCacheOps();
    EXPECT_EQ(call(20), 41);
    ULONG entry = reinterpret_cast<ULONG>(Entry(calls, 0));
    // The first word has become a direct branch to the function, so the second word is no longer
    // reached.
    EXPECT_EQ(Entry(calls, 0)[0], Branch(entry, Sym(root, rec, "twice")));
    bool flushed = false;
    // One single operation has to cover both words of the entry and clear the instruction cache;
    // two partial ones would not count.
    for (const tavro::CacheOp &op : tavro::hw::TakeCacheOps())
        flushed |= tavro::hw::CacheOpCovers(op, reinterpret_cast<APTR>(entry), 8, CACRF_ClearI);
    EXPECT_TRUE(flushed) << "the patched words reach the instruction cache";
    // Runs through the patched entry: 2 * -3 + 1 = -5.
    EXPECT_EQ(call(-3), -5);
    elf_->DLClose(root, rec);
    Close(root);
}

TEST_F(Shared, BindNowBindsAtLoadEvenWhenLazyBindingIsOn) {
    // The cross linker marks "-z now" in DT_FLAGS; the loader reads DT_BIND_NOW. This copy
    // of libcalls.so carries the tag in place of one the loader does not read.
    HostImage im(Fixture("libcalls.so"));
    Elf32_Shdr &dyn = im.section(ULONG(im.find(".dynamic")));
    auto *d = reinterpret_cast<Elf32_Dyn *>(im.bytes.data() + dyn.sh_offset);
    // Stops at the wanted tag or at the end of the table; the assertion after it tells the two
    // apart, so that the terminator is never overwritten.
    for (; d->d_tag != DT_NULL && d->d_tag != 11 /* DT_SYMENT */; d++) {}
    ASSERT_EQ(d->d_tag, 11);
    d->d_tag = DT_BIND_NOW;
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before it is opened as an object.
    std::ofstream(tavro::HostPath("SYS:elf/libcalls_now.so"), std::ios::binary)
        .write(reinterpret_cast<const char *>(im.bytes.data()), std::streamsize(im.bytes.size()));
    SetLazy("yes");
    ElfHandle *root = Open("sum.o");
    APTR rec = elf_->DLOpen(root, "libcalls_now.so", 0);
    ASSERT_NE(rec, nullptr);
    // Both the handle's flag and the entry itself are checked: the tag has to win over the
    // variable set above.
    EXPECT_FALSE(Object(rec)->eh_Flags & EHF_LAZYBINDING);
    EXPECT_FALSE(Unbound(Object(rec), 0));
    elf_->DLClose(root, rec);
    Close(root);
}

// Places app.elf's segments at its link addresses, far from every other loaded object.
struct AtLinkAddresses {
    // First member for the same reason as in any such hook: Entry casts the hook's address to the
    // whole struct.
    struct Hook hook = {};
    std::map<ULONG, ULONG> bySize; // the segment block's size -> its link address
    std::set<APTR> ordinary;
    // Answers like a plain allocator except for the one block that has to sit at its link address.
    static ULONG Entry(Hook *hook, APTR, APTR message) {
        auto *self = reinterpret_cast<AtLinkAddresses *>(hook);
        auto *msg = static_cast<ElfIOMessage *>(message);
        if (msg->Command == ELFMEM_ALLOC) {
            // A segment block comes without a name, so its size is all it can be recognised by.
            // The size must therefore not be shared with another unnamed request, which would get
            // the same address.
            if (!msg->Arg2 && self->bySize.count(msg->Arg1)) return self->bySize[msg->Arg1];
            APTR p = IExec->AllocVec(msg->Arg1, MEMF_SHARED | MEMF_CLEAR);
            self->ordinary.insert(p);
            return reinterpret_cast<ULONG>(p);
        }
        // Frees just what was allocated here; the block at the link address belongs to the
        // fixture's mapping and is left alone.
        if (msg->Command == ELFMEM_FREE && self->ordinary.erase(reinterpret_cast<APTR>(msg->Arg1)))
            IExec->FreeVec(reinterpret_cast<APTR>(msg->Arg1));
        return 0;
    }
};

class FarAway : public Shared {
protected:
    void SetUp() override {
        Shared::SetUp();
        HostImage app(Fixture("app.elf"));
        // The kept segments (not the one with ".rodata") go in one block of whole pages.
        LONG rodata = app.find(".rodata");
        // Starts with an empty range, so that the first kept segment sets both ends.
        ULONG low = ~0u, high = 0;
        for (ULONG i = 0; i < app.header().e_phnum; i++) {
            const Elf32_Phdr &ph = app.segment(i);
            // One unsigned comparison tests both ends of the segment. If .rodata lies below it the
            // difference wraps: 0x20001000 - 0x20010000 is 0xFFFF1000, which is not below the
            // segment's size.
            if (ph.p_type != PT_LOAD || (rodata >= 0 && app.section(ULONG(rodata)).sh_addr - ph.p_vaddr < ph.p_memsz))
                continue;
            low = std::min(low, ph.p_vaddr & ~0xFFFu);
            high = std::max(high, ph.p_vaddr + ph.p_memsz);
        }
        // The key has to equal the size the loader asks for: the span plus 0xFFF, not rounded. A
        // span from 0x20000000 to 0x20010234 gives 0x11233. With any other value the hook would
        // hand out ordinary memory and the start address check would fail.
        placement_.bySize[high - low + 0xFFF] = low;
        placement_.hook.h_Entry = AtLinkAddresses::Entry;
        // Executable, because the tests run the code placed here. The range is fixed, so app.elf's
        // link addresses must stay within it.
        region_ = mmap(reinterpret_cast<void *>(kBase), kSize, PROT_READ | PROT_WRITE | PROT_EXEC,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
        ASSERT_EQ(region_, reinterpret_cast<void *>(kBase));
    }
    // Tests close the executable before this point; a handle still open would leave blocks in the
    // ordinary set. region_ keeps MAP_FAILED if SetUp stopped before mapping, and then nothing is
    // unmapped.
    void TearDown() override {
        if (region_ != MAP_FAILED) munmap(region_, kSize);
        EXPECT_TRUE(placement_.ordinary.empty());
        Shared::TearDown();
    }
    // The hook lives in the fixture, so it is still there when the handle is closed.
    ElfHandle *OpenApp() {
        return elf_->OpenElfTags(OET_Filename, reinterpret_cast<ULONG>("SYS:elf/app.elf"), OET_MemFuncHook,
                                 reinterpret_cast<ULONG>(&placement_.hook), TAG_DONE);
    }
    static constexpr ULONG kBase = 0x20000000, kSize = 0x30000;
    AtLinkAddresses placement_;
    void *region_ = MAP_FAILED;
};

TEST_F(FarAway, AnExecutableCopiesItsNeedsDataAndReachesFarTargetsThroughTheTable) {
    ElfHandle *app = OpenApp();
    ULONG start = 0;
    ASSERT_EQ(elf_->ElfLoadSegTags(app, ELS_StartAddress, reinterpret_cast<ULONG>(&start), TAG_DONE), ELF32_NO_ERROR)
        << tavro::DebugTake();
    // Also proves that the hook recognised the segment block by its size.
    ASSERT_EQ(start, HostImage(Fixture("app.elf")).symbol("_start")) << "placed at its link address";
    ElfSOLibRecord *twiceRec = Record(app->eh_SharedObjects.lh_Head);
    ASSERT_STREQ(twiceRec->esl_Name, "libtwice.so");
    ULONG twice = Sym(app, twiceRec, "twice");
    ULONG *e = Entry(app, 0);
    // Without this distance the entry would be a direct branch and the table would stay unused.
    ASSERT_FALSE(Reachable(reinterpret_cast<ULONG>(e), twice));
    EXPECT_EQ(e[0], 0x39600000u) << "the entry keeps its number";
    // The entry now leads to byte 24 of the PLT, the far sequence, instead of its start, which
    // calls the resolver.
    EXPECT_EQ(e[1], Branch(reinterpret_cast<ULONG>(e + 1), reinterpret_cast<ULONG>(PLT(app)) + 24));
    // Slot 0 belongs to entry 0, whose first word loads 0 as the offset into the table.
    EXPECT_EQ(app->eh_FarTable[0], twice);
    EXPECT_EQ(Code<int (*)()>(start)(), 2 * 20 + 7) << "twice(20) and the copied shared_value";
    EXPECT_EQ(twiceRec->esl_Handle->eh_File, nullptr) << "its file was closed once the executable was loaded";

    // Code and read-only data are protected; the PLT stays executable and writable.
    EXPECT_EQ(tavro::hw::MemoryAttrs(reinterpret_cast<APTR>(start)), ULONG(MEMATTRF_READ_ONLY | MEMATTRF_EXECUTE));
    // Not read-only, because binding an entry on its first call writes into it.
    EXPECT_EQ(tavro::hw::MemoryAttrs(PLT(app)), ULONG(MEMATTRF_EXECUTE));
    // Closes the needed objects but not the executable, whose list is read once more before its
    // own Close.
    elf_->CloseElfTags(app, CET_SharedObjects, TRUE, TAG_DONE);
    EXPECT_TRUE(IsListEmpty(&app->eh_SharedObjects));
    Close(app);
}

TEST_F(FarAway, ALazyFarEntryIsBoundThroughTheTableOnItsFirstCall) {
    SetLazy("on");
    ElfHandle *app = OpenApp();
    ULONG start = 0;
    ASSERT_EQ(elf_->ElfLoadSegTags(app, ELS_StartAddress, reinterpret_cast<ULONG>(&start), TAG_DONE), ELF32_NO_ERROR);
    ASSERT_TRUE(Unbound(app, 0));
    // The slot stays empty until the first call makes the resolver fill it in.
    EXPECT_EQ(app->eh_FarTable[0], 0u);
    EXPECT_EQ(Code<int (*)()>(start)(), 47);
    EXPECT_EQ(app->eh_FarTable[0], Sym(app, app->eh_SharedObjects.lh_Head, "twice"));
    // The same 47 again, now with the slot filled, so the call goes through the table.
    EXPECT_EQ(Code<int (*)()>(start)(), 47);
    Close(app);
}

TEST_F(Shared, ConstructorsRunAfterThoseOfWhatTheyNeedDestructorsBefore) {
    ElfHandle *root = Open("sum.o");
    APTR user = elf_->DLOpen(root, "libuser.so", 0);
    ASSERT_NE(user, nullptr) << tavro::DebugTake();
    auto *trace = reinterpret_cast<int *>(Sym(root, user, "trace"));
    auto *traced = reinterpret_cast<int *>(Sym(root, user, "traced"));
    // Copies as many steps as have been counted so far. Both pointers lead into loaded objects, so
    // this must not be called after they are closed.
    auto steps = [&] { return std::vector<int>(trace, trace + *traced); };
    // 1 and 2 come from the object that libuser.so needs, 11 and 12 from libuser.so itself.
    EXPECT_EQ(steps(), (std::vector<int>{1, 2, 11, 12}));

    // Opening what is already open only counts; constructors do not run again.
    APTR trace_rec = elf_->DLOpen(root, "libtrace.so", RTLD_LOCAL);
    ASSERT_NE(trace_rec, nullptr);
    // One use is libuser.so's need, the other this open.
    EXPECT_EQ(Record(trace_rec)->esl_UseCount, 2u);
    EXPECT_TRUE(Record(trace_rec)->esl_Flags & ESLF_LOCAL);
    EXPECT_EQ(steps(), (std::vector<int>{1, 2, 11, 12}));

    // With 0 the destructors run, in the opposite order of objects: 13 and 14 of the user first,
    // then 3 and 4 of what it needs.
    elf_->InitSHLibs(root, 0);
    EXPECT_EQ(steps(), (std::vector<int>{1, 2, 11, 12, 13, 14, 3, 4}));
    elf_->InitSHLibs(root, 0);
    EXPECT_EQ(*traced, 8) << "destructors run once";

    // Closing the user also gives up its use of libtrace.so. The count falls from 2 to 1, so that
    // record alone stays until its own DLClose.
    elf_->DLClose(root, user);
    ASSERT_FALSE(IsListEmpty(&root->eh_SharedObjects));
    EXPECT_EQ(Record(root->eh_SharedObjects.lh_Head), Record(trace_rec));
    EXPECT_EQ(Record(trace_rec)->esl_UseCount, 1u);
    elf_->DLClose(root, trace_rec);
    EXPECT_TRUE(IsListEmpty(&root->eh_SharedObjects));
    Close(root);
}

TEST_F(Shared, EachRootOpensItsOwnCopy) {
    ElfHandle *a = Open("sum.o"), *b = Open("sum.o");
    APTR ra = elf_->DLOpen(a, "libtwice.so", 0);
    APTR rb = elf_->DLOpen(b, "libtwice.so", 0);
    ASSERT_NE(ra, nullptr);
    ASSERT_NE(rb, nullptr);
    // Separate handles mean separate data: a write to shared_value under one root is not seen
    // under the other.
    EXPECT_NE(Object(ra), Object(rb));
    EXPECT_NE(Sym(a, ra, "shared_value"), Sym(b, rb, "shared_value"));
    EXPECT_EQ(elf_->DLOpen(a, nullptr, 0), a) << "no name: the root itself";
    Close(a);
    Close(b);
}

TEST_F(Shared, AMissingNeededObjectFailsTheOpenWithItsName) {
    ElfHandle *root = Open("sum.o");
    EXPECT_EQ(elf_->DLOpen(root, "libneedsmissing.so", 0), nullptr);
    // The first requester names the object that was not found, the second reports the failed open.
    // The failure must also leave no half-opened record on the root.
    EXPECT_EQ(Requesters(), (std::vector<std::string>{"ELF Library|Failed to load shared object\nlibnothere.so|Ok",
                                                      "ELF Library|Required Object is missing|OK"}));
    EXPECT_TRUE(IsListEmpty(&root->eh_SharedObjects));
    EXPECT_EQ(elf_->DLOpen(root, "libnowhere.so", 0), nullptr);
    Close(root);
}

// Globals, because the task's entry function takes no arguments.
ULONG (*gDangling)(int);
ULONG gDanglingResult;
// The result is stored only if the call returns, so an unchanged 12345 shows that it did not.
void DanglingTask() { gDanglingResult = gDangling(3); }

TEST_F(Shared, ACallNoObjectCanResolveSuspendsTheCaller) {
    SetLazy("yes");
    ElfHandle *root = Open("sum.o");
    // Needs lazy binding: the missing name is looked up at the first call and not while the object
    // loads.
    APTR rec = elf_->DLOpen(root, "libdangling.so", 0);
    ASSERT_NE(rec, nullptr) << "unresolved entries are left for the first call";
    gDangling = Code<ULONG (*)(int)>(Sym(root, rec, "call_nowhere"));
    gDanglingResult = 12345;
    // Of higher priority, the task runs at once, until it can go no further.
    Task *task = IExec->CreateTask("dangler", 5, reinterpret_cast<APTR>(&DanglingTask), 65536, nullptr);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->tc_State, TS_WAIT);
    // Waiting for no signal at all means that none can wake the task.
    EXPECT_EQ(task->tc_SigWait, 0u);
    EXPECT_EQ(gDanglingResult, 12345u) << "the call never returned";
    EXPECT_EQ(Requesters(),
              (std::vector<std::string>{"ELF Library|Unable to resolve symbol\n'nowhere'|Ok",
                                        "ELF Library|Failed to resolve symbol at runtime.\nProcess 'dangler' has been suspended.|Ok"}));
    // The task never ends by itself and is stopped inside a call from the object's code, so it is
    // removed before that object is closed.
    IExec->DeleteTask(task);
    elf_->DLClose(root, rec);
    Close(root);
}

TEST_F(Shared, AHashChainThatLoopsEnds) {
    HostImage im(Fixture("libtwice.so"));
    Elf32_Shdr &hash = im.section(ULONG(im.find(".hash")));
    auto *words = reinterpret_cast<ULONG *>(im.bytes.data() + hash.sh_offset);
    // The table is laid out as two counts, then nbucket bucket heads, then nchain links, one per
    // symbol.
    ULONG nbucket = words[0], nchain = words[1];
    // Every search starts at symbol 1, whose link is made to point to itself. Following links
    // until a zero would never finish for a name that does not match, so the look-up needs a limit
    // of its own.
    for (ULONG i = 0; i < nbucket; i++) words[2 + i] = 1;
    for (ULONG i = 0; i < nchain; i++) words[2 + nbucket + i] = i; // every chain leads to itself
    std::ofstream(tavro::HostPath("SYS:elf/libloop.so"), std::ios::binary)
        .write(reinterpret_cast<const char *>(im.bytes.data()), std::streamsize(im.bytes.size()));
    ElfHandle *root = Open("sum.o");
    APTR rec = elf_->DLOpen(root, "libloop.so", 0);
    ASSERT_NE(rec, nullptr);
    ULONG a = 0;
    EXPECT_EQ(elf_->DLSym(root, rec, "not_there", &a), ELF32_SYMBOL_NOT_FOUND);
    elf_->DLClose(root, rec);
    Close(root);
}

TEST_F(Shared, NeededObjectsAreSearchedForInTheirOrder) {
    namespace fs = std::filesystem;
    for (const char *d : {"SYS:Prog/SObjs", "SYS:cwd/SObjs", "SYS:sobjs"}) fs::create_directories(tavro::HostPath(d));
    fs::copy_file(Fixture("sum.o"), tavro::HostPath("SYS:Prog/app.o"), fs::copy_options::overwrite_existing);
    // In the order of the search, and in step with the names in found below.
    const char *places[] = {"SYS:cwd/libx.so", "SYS:Prog/libx.so", "SYS:Prog/SObjs/libx.so", "SYS:cwd/SObjs/libx.so",
                            "SYS:sobjs/libx.so"};
    for (const char *p : places) fs::copy_file(Fixture("libx.so"), tavro::HostPath(p), fs::copy_options::overwrite_existing);
    BPTR cwd = dos_->Lock("SYS:cwd", SHARED_LOCK);
    BPTR sobjs = dos_->Lock("SYS:sobjs", SHARED_LOCK);
    ASSERT_NE(cwd, 0);
    // On success the assign takes over the lock. That is why sobjs is not unlocked at the end,
    // while cwd is.
    ASSERT_TRUE(dos_->AssignLock("SOBJS", sobjs));
    BPTR oldDir = dos_->CurrentDir(cwd);

    // Opened from SYS:Prog, which makes that the program's directory for the search.
    ElfHandle *root = elf_->OpenElfTags(OET_Filename, reinterpret_cast<ULONG>("SYS:Prog/app.o"), TAG_DONE);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(elf_->DLOpen(root, "NOWHERE:libx.so", 0), nullptr) << "a name with a volume is not searched further";
    const char *found[] = {"cwd/libx.so", "Prog/libx.so", "Prog/SObjs/libx.so", "cwd/SObjs/libx.so", "sobjs/libx.so"};
    // Each round finds the file in the first place left and then deletes it, so the next round has
    // to go one place further. Odd rounds ask with "./" in front, which must not change the order.
    for (int i = 0; i < 5; i++) {
        SCOPED_TRACE(found[i]);
        APTR rec = elf_->DLOpen(root, i % 2 ? "./libx.so" : "libx.so", 0);
        ASSERT_NE(rec, nullptr);
        std::string name = Object(rec)->eh_FileName;
        // Compares just the end of the path, as the part before it depends on how the volume is
        // written out.
        EXPECT_EQ(name.substr(name.size() - strlen(found[i])), found[i]) << name;
        elf_->DLClose(root, rec);
        fs::remove(tavro::HostPath(places[i]));
    }
    // All five copies are gone by now, so the search runs to its end and fails.
    EXPECT_EQ(elf_->DLOpen(root, "libx.so", 0), nullptr);
    Close(root);
    // The old directory is restored before the lock on the current one is released.
    dos_->CurrentDir(oldDir);
    dos_->AssignLock("SOBJS", 0);
    dos_->UnLock(cwd);
}

// Objects as the cross linker makes them by default: two segments, code that reaches its
// GOT and PLT by distance, a table of its own functions (R_PPC_RELATIVE), a global counter
// and exported functions that call each other through the PLT.
TEST_F(Shared, DefaultLinkedObjectsKeepTheirSegmentsDistancesAndRunEagerlyAndLazily) {
    for (const char *model : {"fPIC", "fpic"}) {
        for (bool lazy : {false, true}) {
            std::string name = std::string("libcounted_") + model + ".so";
            SCOPED_TRACE(name + (lazy ? " lazily" : " eagerly"));
            HostImage file(Fixture(name));
            // The variable outlives a round, so the eager rounds have to delete what a lazy one
            // set.
            if (lazy) SetLazy("yes");
            else dos_->DeleteVar("ELF.LazyBinding", 0);
            ElfHandle *root = Open("sum.o");
            APTR rec = elf_->DLOpen(root, name.c_str(), 0);
            ASSERT_NE(rec, nullptr) << tavro::DebugTake();
            ElfHandle *h = Object(rec);

            // The expected values come from the file's own program headers, not from the loaded
            // handle.
            std::vector<Elf32_Phdr> loads;
            for (ULONG i = 0; i < file.header().e_phnum; i++)
                if (file.segment(i).p_type == PT_LOAD) loads.push_back(file.segment(i));
            ASSERT_EQ(loads.size(), 2u);
            ASSERT_EQ(h->eh_SegmentCount, 2u);
            for (ULONG i = 0; i < 2; i++) {
                EXPECT_EQ(h->eh_Segments[i].esg_VAddr, loads[i].p_vaddr);
                EXPECT_EQ(h->eh_Segments[i].esg_Flags, loads[i].p_flags);
            }
            // Both segments must move by the same amount. Code that reaches its data by a fixed
            // distance would otherwise read the wrong place.
            EXPECT_EQ(reinterpret_cast<ULONG>(h->eh_Segments[1].esg_Address) -
                          reinterpret_cast<ULONG>(h->eh_Segments[0].esg_Address),
                      loads[1].p_vaddr - loads[0].p_vaddr);
            // The code segment is protected, the data segment stays writable.
            auto text = reinterpret_cast<APTR>(Sym(root, rec, "apply"));
            ULONG counter = Sym(root, rec, "counter");
            EXPECT_EQ(tavro::hw::MemoryAttrs(text), ULONG(MEMATTRF_READ_ONLY | MEMATTRF_EXECUTE));
            EXPECT_EQ(tavro::hw::MemoryAttrs(reinterpret_cast<APTR>(counter)) & MEMATTRF_READ_ONLY, 0u);
            EXPECT_EQ(tavro::hw::MemoryAttrs(h->eh_Segments[1].esg_Address) & MEMATTRF_READ_ONLY, 0u);

            // The table of its own functions holds their loaded addresses.
            auto *table = reinterpret_cast<ULONG *>(Symbol(h, "operations"));
            ASSERT_NE(table, nullptr);
            EXPECT_EQ(table[0], Symbol(h, "triple"));
            EXPECT_EQ(table[1], Symbol(h, "square"));
            EXPECT_NE(table[0], 0u);

            // The tag gives bytes and each record takes 12, so two entries make 24.
            ULONG entries = Dynamic(h, DT_PLTRELSZ) / sizeof(Elf32_Rela);
            ASSERT_EQ(entries, 2u) << "apply and bump";
            // Has to come before the first call, which would bind an entry and hide how the load
            // left it.
            for (ULONG i = 0; i < entries; i++) EXPECT_EQ(Unbound(h, i), lazy) << i;
            // The first argument picks the function from the table: 0 triples 5 to 15, 1 squares
            // it to 25. apply_twice triples 2 twice, giving 18.
            EXPECT_EQ(Code<int (*)(int, int)>(Sym(root, rec, "apply"))(0, 5), 15);
            EXPECT_EQ(Code<int (*)(int, int)>(Sym(root, rec, "apply"))(1, 5), 25);
            EXPECT_EQ(Code<int (*)(int, int)>(Sym(root, rec, "apply_twice"))(0, 2), 18);
            // One for each run of apply: two direct calls and two made by apply_twice. Reading the
            // exported variable must show the same 4, so code and look-up mean one counter.
            EXPECT_EQ(Code<int (*)()>(Sym(root, rec, "count"))(), 4);
            EXPECT_EQ(*reinterpret_cast<int *>(counter), 4);
            EXPECT_STREQ(Code<const char *(*)()>(Sym(root, rec, "greeting"))(), "counted");
            // The calls above went through both entries, so none is unbound now, whichever way the
            // round began.
            for (ULONG i = 0; i < entries; i++) EXPECT_FALSE(Unbound(h, i)) << i;
            elf_->DLClose(root, rec);
            Close(root);
        }
    }
}

} // namespace
