// Segment lists of dos.library: hunk executables, programs of ours, the resident list and
// the segment-notification hook.
#include "dos_fixture.h"
#include <dos/doshunks.h>
#include <cstring>
#include <string>
#include <vector>

class DosSegments : public DosTest {
protected:
    static void SetUpTestSuite() {
        DosTest::SetUpTestSuite();
        tavro::testing::InstallModule(DOS_PROBE_PROGRAM_FILE, "C/DosProbe");
    }
};

namespace {

// Big-endian longwords of a file, as an assembler would write them.
struct HunkFile {
    std::vector<ULONG> longs;
    HunkFile &operator<<(ULONG v) {
        longs.push_back(v);
        return *this;
    }
    std::string bytes() const {
        std::string out;
        for (ULONG v : longs)
            for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xFF);
        return out;
    }
};

// Code (3 longs), data (2 longs, the first pointing 4 bytes into the code, the second at
// the data itself), and 16 bytes of bss; symbols and debug data on the way.
HunkFile ThreeHunks() {
    HunkFile f;
    f << HUNK_HEADER << 0 << 3 << 0 << 2 << 3 << 2 << (4 | HUNKF_CHIP);
    f << HUNK_CODE << 3 << 0x4E714E71 << 0x70004E75 << 0xCAFEBABE;
    f << HUNK_SYMBOL << 1 << 0x6D61696E /* "main" */ << 0 << 0;
    f << HUNK_END;
    f << HUNK_DATA << 2 << 4 << 0;
    f << HUNK_RELOC32 << 1 << 0 << 0 << 1 << 1 << 4 << 0;
    f << HUNK_DEBUG << 2 << 0x11111111 << 0x22222222;
    f << HUNK_END;
    f << HUNK_BSS << 4 << HUNK_END;
    return f;
}

struct Hunk {
    ULONG size;       // the longword in front of the link
    UBYTE *memory;    // behind the link
};

std::vector<Hunk> Walk(BPTR seg) {
    std::vector<Hunk> hunks;
    for (BPTR b = seg; b; b = *static_cast<BPTR *>(BADDR(b))) {
        auto *link = static_cast<ULONG *>(BADDR(b));
        hunks.push_back({link[-1], reinterpret_cast<UBYTE *>(link + 1)});
    }
    return hunks;
}

ULONG LongAt(const UBYTE *p) {
    ULONG v;
    memcpy(&v, p, 4);
    return v;
}

struct HookCall {
    ULONG message;
    BPTR segList;
    std::string name;
    LONG flags;
};
std::vector<HookCall> gHookCalls;

ULONG RecordHook(Hook *, APTR object, APTR message) {
    auto *o = static_cast<SegmentHookObject *>(object);
    gHookCalls.push_back({ULONG(reinterpret_cast<ULONG>(message)), o->sho_SegList, o->sho_Name ? o->sho_Name : "",
                          o->sho_Flags});
    return 0;
}

} // namespace

TEST_F(DosSegments, AHunkExecutableLoadsWithItsRelocationsAndUnloads) {
    HostWrite(H("prog"), ThreeHunks().bytes());
    BPTR seg = IDOS->LoadSeg(P("prog").c_str());
    ASSERT_NE(seg, 0) << IDOS->IoErr();
    std::vector<Hunk> hunks = Walk(seg);
    ASSERT_EQ(hunks.size(), 3u);
    EXPECT_EQ(hunks[0].size, 3u * 4 + 8);
    EXPECT_EQ(hunks[1].size, 2u * 4 + 8);
    EXPECT_EQ(hunks[2].size, 4u * 4 + 8);
    EXPECT_EQ(LongAt(hunks[0].memory), 0x4E714E71u);
    EXPECT_EQ(LongAt(hunks[0].memory + 8), 0xCAFEBABEu);
    // The relocated longwords hold addresses in the loaded hunks.
    EXPECT_EQ(LongAt(hunks[1].memory), reinterpret_cast<ULONG>(hunks[0].memory) + 4);
    EXPECT_EQ(LongAt(hunks[1].memory + 4), reinterpret_cast<ULONG>(hunks[1].memory));
    for (int i = 0; i < 16; i++) EXPECT_EQ(hunks[2].memory[i], 0) << "bss byte " << i;
    for (const Hunk &h : hunks) EXPECT_EQ(reinterpret_cast<ULONG>(h.memory) % 4, 0u);
    EXPECT_EQ(IDOS->UnLoadSeg(seg), DOSTRUE);
}

TEST_F(DosSegments, DamagedAndForeignFilesAreRefused) {
    std::string good = ThreeHunks().bytes();
    struct {
        const char *what;
        std::string bytes;
        LONG error;
    } cases[] = {
        {"cut short", good.substr(0, good.size() - 8), ERROR_BAD_HUNK},
        {"odd length", good + "x", ERROR_BAD_HUNK},
        {"reloc past its hunk",
         (HunkFile() << HUNK_HEADER << 0 << 1 << 0 << 0 << 1 << HUNK_CODE << 1 << 0 << HUNK_RELOC32 << 1 << 0 << 4
                     << 0 << HUNK_END)
             .bytes(),
         ERROR_BAD_HUNK},
        {"reloc to a hunk that is not there",
         (HunkFile() << HUNK_HEADER << 0 << 1 << 0 << 0 << 1 << HUNK_CODE << 1 << 0 << HUNK_RELOC32 << 1 << 5 << 0
                     << 0 << HUNK_END)
             .bytes(),
         ERROR_BAD_HUNK},
        {"more data than the header gives",
         (HunkFile() << HUNK_HEADER << 0 << 1 << 0 << 0 << 1 << HUNK_CODE << 2 << 0 << 0 << HUNK_END).bytes(),
         ERROR_BAD_HUNK},
        {"a hunk missing", (HunkFile() << HUNK_HEADER << 0 << 2 << 0 << 1 << 1 << 1 << HUNK_CODE << 1 << 0 << HUNK_END).bytes(),
         ERROR_BAD_HUNK},
        {"a huge size", (HunkFile() << HUNK_HEADER << 0 << 1 << 0 << 0 << 0x3FFFFFFF).bytes(), ERROR_BAD_HUNK},
        {"resident library names", (HunkFile() << HUNK_HEADER << 1 << 0x41424344 << 0).bytes(), ERROR_BAD_HUNK},
        {"an unknown block", (HunkFile() << HUNK_HEADER << 0 << 1 << 0 << 0 << 1 << 0x3F5).bytes(), ERROR_BAD_HUNK},
        {"text", "#!/bin/sh\necho hello\n", ERROR_FILE_NOT_OBJECT},
        {"empty", "", ERROR_FILE_NOT_OBJECT},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        HostWrite(H("bad"), c.bytes);
        EXPECT_EQ(IDOS->LoadSeg(P("bad").c_str()), 0);
        EXPECT_EQ(IDOS->IoErr(), c.error);
    }
    EXPECT_EQ(IDOS->LoadSeg(P("missing").c_str()), 0);
    EXPECT_EQ(IDOS->IoErr(), ERROR_OBJECT_NOT_FOUND);
    // A list dos did not make is not freed.
    ULONG fake[4] = {16, 0, 0, 0};
    EXPECT_EQ(IDOS->UnLoadSeg(MKBADDR(&fake[1])), DOSFALSE);
}

// The hook in the library base hears of every load and unload; programs of ours are
// told apart from 68k code by a negative flags word.
TEST_F(DosSegments, TheSegmentHookIsToldOfLoadsAndUnloads) {
    gHookCalls.clear();
    Hook hook{};
    hook.h_Entry = RecordHook;
    DOSBase->dl_SegmentHook = &hook;
    HostWrite(H("prog"), ThreeHunks().bytes());
    std::string name = P("prog");
    BPTR hunks = IDOS->LoadSeg(name.c_str());
    BPTR program = IDOS->LoadSeg("C:DosProbe");
    ASSERT_NE(hunks, 0);
    ASSERT_NE(program, 0) << IDOS->IoErr();
    // A program of ours is a list of one small hunk.
    std::vector<Hunk> one = Walk(program);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].size % 4, 0u);
    IDOS->UnLoadSeg(program);
    IDOS->UnLoadSeg(hunks);
    DOSBase->dl_SegmentHook = nullptr;
    ASSERT_EQ(gHookCalls.size(), 4u);
    EXPECT_EQ(gHookCalls[0].message, ULONG(DOSHOOK_SEGLOADED));
    EXPECT_EQ(gHookCalls[0].segList, hunks);
    EXPECT_EQ(gHookCalls[0].name, name);
    EXPECT_GE(gHookCalls[0].flags, 0);
    EXPECT_EQ(gHookCalls[1].message, ULONG(DOSHOOK_SEGLOADED));
    EXPECT_LT(gHookCalls[1].flags, 0);
    EXPECT_EQ(gHookCalls[2].message, ULONG(DOSHOOK_SEGUNLOADING));
    EXPECT_EQ(gHookCalls[2].segList, program);
    EXPECT_EQ(gHookCalls[3].message, ULONG(DOSHOOK_SEGUNLOADING));
    EXPECT_EQ(gHookCalls[3].segList, hunks);
}

// InternalLoadSeg reads from a file already open, through a read function if given.
TEST_F(DosSegments, InternalLoadSegReadsAnOpenFile) {
    HostWrite(H("prog"), "skip" + ThreeHunks().bytes());
    BPTR fh = IDOS->Open(P("prog").c_str(), MODE_OLDFILE);
    ASSERT_NE(fh, 0);
    IDOS->Seek(fh, 4, OFFSET_BEGINNING);
    static int reads;
    reads = 0;
    LONG functions[3] = {LONG(reinterpret_cast<ULONG>(+[](BPTR f, APTR buf, LONG len, DosLibrary *) -> LONG {
                             reads++;
                             return IDOS->Read(f, buf, len > 10 ? 10 : len);
                         })),
                         0, 0};
    BPTR seg = IDOS->InternalLoadSeg(fh, 0, functions);
    IDOS->Close(fh);
    ASSERT_NE(seg, 0) << IDOS->IoErr();
    EXPECT_GT(reads, 10);
    EXPECT_EQ(Walk(seg).size(), 3u);
    EXPECT_EQ(IDOS->InternalUnLoadSeg(seg, nullptr), DOSTRUE);
}

TEST_F(DosSegments, TheResidentListCountsItsUsers) {
    BPTR seg = IDOS->CreateSegList(nullptr, 64, nullptr, 0);
    ASSERT_NE(seg, 0);
    ASSERT_EQ(IDOS->AddSegment("Probe", seg, 0), DOSTRUE);
    ASSERT_EQ(IDOS->AddSegment("Probe", seg, CMD_SYSTEM), DOSTRUE);
    Segment *user = IDOS->FindSegment("probe", nullptr, FALSE);
    Segment *system = IDOS->FindSegment("PROBE", nullptr, TRUE);
    ASSERT_NE(user, nullptr);
    ASSERT_NE(system, nullptr);
    EXPECT_NE(user, system);
    EXPECT_EQ(user->seg_Seg, seg);
    EXPECT_EQ(system->seg_UC, CMD_SYSTEM);
    EXPECT_EQ(IDOS->FindSegment("Probe", user, FALSE), nullptr);
    EXPECT_NE(DOSBase->dl_ResidentSegments, 0);
    EXPECT_NE(DOSBase->dl_ResidentLock, nullptr);
    // In use, or a system entry: it stays.
    user->seg_UC++;
    EXPECT_EQ(IDOS->RemSegment(user), DOSFALSE);
    EXPECT_EQ(IDOS->IoErr(), ERROR_OBJECT_IN_USE);
    user->seg_UC--;
    EXPECT_EQ(IDOS->RemSegment(system), DOSFALSE);
    EXPECT_EQ(IDOS->RemSegment(user), DOSTRUE);
    EXPECT_EQ(IDOS->FindSegment("Probe", nullptr, FALSE), nullptr);
    // The system entry goes when its count is made 0 (as a command's removal does).
    system->seg_UC = 0;
    EXPECT_EQ(IDOS->RemSegment(system), DOSTRUE);
    EXPECT_EQ(IDOS->UnLoadSeg(seg), DOSTRUE);
}

// A segment list made of nothing (what a loader hands out for a load it refuses) runs as
// a command that does nothing and succeeds; one of bytes without an entry is 68k code.
TEST_F(DosSegments, AnEmptySegmentListRunsAsNothing) {
    const char line[] = "\n";
    BPTR empty = IDOS->CreateSegList(nullptr, 0, nullptr, 0);
    ASSERT_NE(empty, 0);
    EXPECT_EQ(IDOS->RunCommand(empty, 8192, line, sizeof line - 1), RETURN_OK);
    EXPECT_EQ(IDOS->UnLoadSeg(empty), DOSTRUE);
    tavro::DebugCapture(true);
    BPTR zeroes = IDOS->CreateSegList(nullptr, 64, nullptr, 0);
    ASSERT_NE(zeroes, 0);
    EXPECT_EQ(IDOS->RunCommand(zeroes, 8192, line, sizeof line - 1), -1);
    EXPECT_EQ(IDOS->UnLoadSeg(zeroes), DOSTRUE);
    tavro::DebugCapture(false);
}

// No 68k emulator is installed: a 68k program fails to run, it does not end with 0.
TEST_F(DosSegments, A68kProgramFailsWhileNo68kCodeCanRun) {
    tavro::DebugCapture(true);
    HostWrite(H("prog"), ThreeHunks().bytes());
    BPTR seg = IDOS->LoadSeg(P("prog").c_str());
    ASSERT_NE(seg, 0) << IDOS->IoErr();
    const char line[] = "\n";
    EXPECT_EQ(IDOS->RunCommand(seg, 8192, line, sizeof line - 1), -1);
    EXPECT_EQ(IDOS->IoErr(), ERROR_NOT_IMPLEMENTED);
    EXPECT_EQ(IDOS->UnLoadSeg(seg), DOSTRUE);
    EXPECT_NE(IDOS->SystemTags(P("prog").c_str(), TAG_DONE), 0);
    EXPECT_NE(tavro::DebugTake().find("cannot run 68k code"), std::string::npos);
    tavro::DebugCapture(false);
}

// The first file found for a plain command name is the command: its load error stands.
TEST_F(DosSegments, ADamagedHunkProgramRunByItsNameKeepsLoadSegsError) {
    // A code hunk that says it holds two longwords and holds one.
    HostWrite(tavro::testing::TreeRoot() + "/C/BadHunk",
              (HunkFile() << HUNK_HEADER << 0 << 1 << 0 << 0 << 2 << HUNK_CODE << 2 << 0).bytes());
    auto [rc, out] = RunShell("BadHunk");
    EXPECT_NE(rc, 0);
    EXPECT_NE(out.find("BadHunk: bad loadfile hunk"), std::string::npos) << out;
}
