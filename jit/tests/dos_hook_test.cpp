// The segment-list hook in dos: hunks of loaded 68k executables become segments and go
// again when the list is unloaded; what the hook refuses stays unregistered.
#include "mirabel_fixture.h"
#include <dos/dosextens.h>
#include <dos/doshunks.h>
#include <tavro/host.h>
#include <fstream>
#include <string>

namespace {

using DosHook = MirabelTest;

// The shift runs 24, 16, 8, 0, so 0x70014E75 becomes the bytes 70 01 4E 75 whatever the byte order
// of the host.
std::string BigEndian(std::initializer_list<ULONG> longs) {
    std::string out;
    for (ULONG v : longs)
        for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xFF);
    return out;
}

// Follows the link words until a zero one. Each range starts at the link word itself, and its end
// is that address plus the size word stored just before it. This reads the hunks' own memory, so
// it has to run before the list is unloaded.
std::vector<JITSegmentInfo> HunksOf(BPTR seg, ULONG flags) {
    std::vector<JITSegmentInfo> out;
    for (BPTR b = seg; b; b = *static_cast<BPTR *>(BADDR(b))) {
        auto *link = static_cast<ULONG *>(BADDR(b));
        out.push_back({ULONG(link), ULONG(link) + link[-1], flags});
    }
    return out;
}

TEST_F(DosHook, ALoadedExecutableIsRegisteredHunkByHunkUntilItIsUnloaded) {
    // The header gives no library names, two hunks numbered 0 to 1, and their sizes of 3 and 4
    // long words. The stream is a temporary, so the file is flushed and closed at the end of this
    // statement, before LoadSeg opens it.
    std::ofstream(tavro::HostPath("RAM:prog"), std::ios::binary)
        << BigEndian({HUNK_HEADER, 0, 2, 0, 1, 3, 4, HUNK_CODE, 3, 0x70014E75, 0x4E714E71, 0x4E714E75, HUNK_END,
                      HUNK_BSS, 4, HUNK_END});
    BPTR seg = IDOS->LoadSeg("RAM:prog");
    ASSERT_NE(seg, 0) << IDOS->IoErr();
    // A program runs in the 68k's user state.
    std::vector<JITSegmentInfo> hunks = HunksOf(seg, JITSEGF_USERSTATE);
    ASSERT_EQ(hunks.size(), 2u);
    EXPECT_EQ(Segments(), hunks);
    IDOS->UnLoadSeg(seg);
    EXPECT_TRUE(Segments().empty());
}

// A hand-made segment list: each hunk is a size word, a link word and its memory.
struct FakeList {
    // Each block has 64 bytes whatever its size word says, so a word such as 0x80000040 can be
    // tried without that much memory. MEMF_CLEAR leaves the last link word zero, which ends the
    // list.
    explicit FakeList(std::initializer_list<ULONG> sizes) {
        for (ULONG size : sizes) {
            auto *block = static_cast<ULONG *>(IExec->AllocVec(64, MEMF_CLEAR));
            block[0] = size;
            if (!blocks.empty()) blocks.back()[1] = ULONG(MKBADDR(block + 1));
            blocks.push_back(block);
        }
    }
    ~FakeList() {
        for (ULONG *b : blocks) IExec->FreeVec(b);
    }
    BPTR list() const { return MKBADDR(blocks.front() + 1); }
    ULONG hunk(int i) const { return ULONG(blocks[i] + 1); }
    std::vector<ULONG *> blocks;
};

// Calls the hook's entry directly, with the notice as its object and the message number itself in
// place of a message pointer.
ULONG Tell(ULONG message, BPTR list, LONG flags) {
    SegmentHookObject notice{};
    notice.sho_SegList = list;
    notice.sho_Flags = flags;
    Hook *hook = reinterpret_cast<DosLibrary *>(MirabelTest::Base()->dosBase)->dl_SegmentHook;
    return hook->h_Entry(hook, &notice, reinterpret_cast<APTR>(message));
}

TEST_F(DosHook, WhatTheHookRegistersAndWhatItRefuses) {
    struct Case {
        const char *what;
        std::initializer_list<ULONG> sizes;
        LONG flags;
        ULONG message;
        // Indexes into sizes, in the order the segments are expected. A zero size word skips only
        // its own hunk in {0x40, 0, 0x20}, but as the first word it refuses the whole list.
        std::vector<int> registered; // hunks that become segments
    } cases[] = {
        {"68k code with its flags", {0x40, 0x20}, 6, DOSHOOK_SEGLOADED, {0, 1}},
        {"native code (negative flags)", {0x40}, -1, DOSHOOK_SEGLOADED, {}},
        {"an empty hunk is skipped", {0x40, 0, 0x20}, 0, DOSHOOK_SEGLOADED, {0, 2}},
        {"a first size word of zero", {0, 0x40}, 0, DOSHOOK_SEGLOADED, {}},
        {"size word bit 31", {0x80000040}, 0, DOSHOOK_SEGLOADED, {}},
        {"size word bit 0", {0x41}, 0, DOSHOOK_SEGLOADED, {}},
        {"size word bit 1", {0x42}, 0, DOSHOOK_SEGLOADED, {}},
        {"any other message", {0x40}, 0, 5, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FakeList list(c.sizes);
        EXPECT_EQ(Tell(c.message, list.list(), c.flags), 0u);
        std::vector<JITSegmentInfo> expected;
        for (int i : c.registered) expected.push_back({list.hunk(i), list.hunk(i) + list.blocks[i][0], ULONG(c.flags)});
        EXPECT_EQ(Segments(), expected);
        // Sent for refused lists too, where there is nothing to take out. It also empties the
        // registry for the next case, and must come before the list's blocks are freed at the end
        // of this pass.
        Tell(DOSHOOK_SEGUNLOADING, list.list(), 0);
        EXPECT_TRUE(Segments().empty()) << "unloading takes every hunk's segment";
    }
    Tell(DOSHOOK_SEGLOADED, 0, 0);
    EXPECT_TRUE(Segments().empty()) << "no list";
}

TEST_F(DosHook, UnloadingAListOutsideEverySegmentChangesNothing) {
    // The call takes a length while JITSegmentInfo holds an end, hence 0x10001000 below.
    jit_->JITAddSegment(0x10000000, 0x1000, 0);
    FakeList list({0x40, 0x40});
    Tell(DOSHOOK_SEGUNLOADING, list.list(), 0);
    EXPECT_EQ(Segments(), (std::vector<JITSegmentInfo>{{0x10000000, 0x10001000, 0}}));
}

TEST_F(DosHook, SystemAndInternalResidentsAreNeverRegistered) {
    struct Case {
        LONG users;
        bool registered;
    } cases[] = {{CMD_SYSTEM, false}, {CMD_INTERNAL, false}, {0, false}, {1, true}, {3, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.users);
        FakeList list({0x40});
        ASSERT_EQ(IDOS->AddSegment("Resident", list.list(), 0), DOSTRUE);
        Segment *entry = IDOS->FindSegment("Resident", nullptr, 0);
        ASSERT_NE(entry, nullptr);
        // The use count alone decides here: the negative CMD_ values and zero keep the list out,
        // while 1 and 3 let it in.
        entry->seg_UC = c.users;
        Tell(DOSHOOK_SEGLOADED, list.list(), 0);
        EXPECT_EQ(Segments().size(), c.registered ? 1u : 0u);
        if (c.registered) {
            Tell(DOSHOOK_SEGUNLOADING, list.list(), 0);
            EXPECT_TRUE(Segments().empty());
        }
        // RemSegment only removes an entry whose use count is zero, so the case's value has to be
        // cleared first.
        entry->seg_UC = 0;
        EXPECT_EQ(IDOS->RemSegment(entry), DOSTRUE);
    }
}

} // namespace
