// Filesystem entries, drive-init and boot code and bad-block pairs through the port:
// loaded from real program and data files, saved back, copied, replaced and dropped.
#include "../../tests/served_disk.h"
#include <diskmason/unit_model.h>
#include <dos/doshunks.h>
#include <tavro/host.h>
#include <cstring>
#include <initializer_list>

namespace {

using Bytes = std::vector<UBYTE>;

// Appends v high byte first, the order hunk files use on any host: HUNK_HEADER, 0x3F3, becomes 00
// 00 03 F3. The counter has to be signed, since the loop ends when s drops from 0 to -8.
void PutLong(Bytes &b, ULONG v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(UBYTE(v >> s));
}

// A one-hunk executable from the hunk layout, with text in its code.
Bytes Program(const std::string &text) {
    Bytes code(text.begin(), text.end());
    // Adding 4 before rounding down leaves one to four zero bytes after the text, so it is ended
    // inside the code and the code fills whole longs. "init" grows from 4 to 8 bytes, which is 2
    // longs.
    code.resize((code.size() + 4) & ~size_t(3));
    Bytes f;
    const ULONG longs = ULONG(code.size() / 4);
    // No resident library names, a table of one hunk, first and last hunk 0, then that hunk's
    // size. The size counts longs, not bytes, and stands again behind HUNK_CODE.
    for (ULONG v : std::initializer_list<ULONG>{HUNK_HEADER, 0, 1, 0, 0, longs, HUNK_CODE, longs})
        PutLong(f, v);
    f.insert(f.end(), code.begin(), code.end());
    PutLong(f, HUNK_END);
    return f;
}

void Put(const char *path, const Bytes &bytes) {
    BPTR f = IDOS->Open(path, MODE_NEWFILE);
    // A fatal check in a helper leaves only the helper: the calling test runs on without the file.
    ASSERT_NE(f, 0);
    IDOS->Write(f, bytes.data(), LONG(bytes.size()));
    IDOS->Close(f);
}

Bytes HostBytes(const char *path) {
    std::string s = ReadHostFile(tavro::HostPath(path));
    return Bytes(s.begin(), s.end());
}

// Requests carry text as a bare 32-bit address, so the string has to outlive the Ask that uses it.
// Literals do; a built name needs a variable, as longName has below.
ULONG Name(const char *text) { return reinterpret_cast<ULONG>(text); }

class CodeEntries : public ServedDisk {
protected:
    // The first reserved long of the block holds the address of the code in memory and the second
    // its size in bytes. The bytes are copied out, so the result stays good when the entry is
    // later replaced or dropped.
    Bytes Code(const DM_FILESYS &fs) const {
        auto *p = reinterpret_cast<const UBYTE *>(fs.df_Block.fhb_Reserved1[0]);
        return Bytes(p, p + fs.df_Block.fhb_Reserved1[1]);
    }
    // The name takes the last 84 bytes of the 256 that the 64 summed longs cover: 172 + 84 = 256.
    // A name that fills the field has no end mark, hence the bounded length.
    static std::string NameField(const DM_FILESYS &fs) {
        const char *p = reinterpret_cast<const char *>(&fs) + 172;
        return std::string(p, strnlen(p, 84));
    }
};

TEST_F(CodeEntries, FilesystemsComeFromFilesAndGoBackToThem) {
    FreshLayout();
    const Bytes fs = Program("$VER: x.fs 45.3 (1.1.2010)"), plain = Program("no version here");
    Put("RAM:x.fs", fs);
    Put("RAM:plain.fs", plain);

    ASSERT_EQ(Ask(DMCMD_ADDFILESYS, Name("RAM:x.fs"), 0x50465303), ULONG(DM_RES_FILESYS_ADDED));
    EXPECT_EQ(Last()->dm_Arg0, 45u);
    EXPECT_EQ(Last()->dm_Arg1, 3u);
    EXPECT_EQ(Last()->dm_Arg2, 1u) << "a hunk executable";
    ASSERT_EQ(live().um_FileSysCount, 1);
    const DM_FILESYS &e = live().um_FileSys[0];
    const FileSysHeaderBlock &h = e.df_Block;
    EXPECT_EQ(h.fhb_ID, ULONG(IDNAME_FILESYSHEADER));
    EXPECT_EQ(h.fhb_SummedLongs, 64u);
    EXPECT_EQ(h.fhb_DosType, 0x50465303u);
    // Version in the high word, revision in the low one: 45 is 0x2D, so 45.3 gives 0x002D0003.
    EXPECT_EQ(h.fhb_Version, 0x002D0003u);
    EXPECT_EQ(h.fhb_PatchFlags, 0x180u);
    EXPECT_EQ(h.fhb_StackSize, 4096u);
    EXPECT_EQ(h.fhb_GlobalVec, -1);
    EXPECT_EQ(NameField(e), "RAM:x.fs");
    EXPECT_EQ(Code(e), fs);
    EXPECT_TRUE(live().um_State & DMUS_CHG_FILESYS);

    // No version text: version word 0xFFFF, answered as 0.0; no file: -1.
    ASSERT_EQ(Ask(DMCMD_ADDFILESYS, Name("RAM:plain.fs"), 0x444F5301), ULONG(DM_RES_FILESYS_ADDED));
    EXPECT_EQ(Last()->dm_Arg0, 0u);
    EXPECT_EQ(Last()->dm_Arg1, 0u);
    EXPECT_EQ(live().um_FileSys[1].df_Block.fhb_Version, 0xFFFFu);
    EXPECT_EQ(Ask(DMCMD_ADDFILESYS, Name("RAM:none.fs"), 0x444F5301), ULONG(DM_RES_FAILED));
    EXPECT_EQ(LONG(Last()->dm_Arg0), -1);

    // Saved back: not over an existing file unless asked.
    EXPECT_EQ(Ask(DMCMD_SAVEFILESYS, 0, Name("RAM:plain.fs"), 0), ULONG(DM_RES_FAILED));
    EXPECT_EQ(Last()->dm_Arg0, ULONG(ERROR_OBJECT_EXISTS));
    // The refusal has to come before the file is opened for writing, or its old bytes would be
    // gone by now.
    EXPECT_EQ(HostBytes("RAM:plain.fs"), plain);
    // The last argument allows overwriting. Entry 0 was loaded from x.fs, so plain.fs holds those
    // bytes afterwards.
    EXPECT_EQ(Ask(DMCMD_SAVEFILESYS, 0, Name("RAM:plain.fs"), 1), ULONG(DM_RES_DONE));
    EXPECT_EQ(HostBytes("RAM:plain.fs"), fs);

    // A copy has code of its own; a replacement takes the source's entry and code.
    ASSERT_EQ(Ask(DMCMD_COPYFILESYS, 0, 0), ULONG(DM_RES_CHANGED));
    // The source keeps its place and the copy goes to the end, so entries 0 and 2 now match and
    // entry 1 is still the one from plain.fs.
    ASSERT_EQ(live().um_FileSys[0].df_Block.fhb_DosType, 0x50465303u);
    ASSERT_EQ(live().um_FileSysCount, 3);
    EXPECT_EQ(Code(live().um_FileSys[2]), fs);
    EXPECT_NE(live().um_FileSys[2].df_Block.fhb_Reserved1[0], live().um_FileSys[0].df_Block.fhb_Reserved1[0]);
    // The adds and the copy have marked the section already. Only with the marks cleared does the
    // check after the replacement show that the replacement itself sets one.
    dm_unit_clear_changed(unit(), DMUS_CHG_ALL);
    ASSERT_EQ(Ask(DMCMD_REPLACEFILESYS, 0, 0, 1), ULONG(DM_RES_CHANGED));
    EXPECT_EQ(live().um_FileSys[1].df_Block.fhb_DosType, 0x50465303u);
    EXPECT_EQ(Code(live().um_FileSys[1]), fs);
    EXPECT_TRUE(live().um_State & DMUS_CHG_FILESYS) << "the same count, changed all the same";

    ASSERT_EQ(Ask(DMCMD_SETFILESYSNAME, 1, Name("L:other")), ULONG(DM_RES_OK));
    EXPECT_EQ(NameField(live().um_FileSys[1]), "L:other");
    ASSERT_EQ(Ask(DMCMD_REMFILESYS, 1), ULONG(DM_RES_CHANGED));
    EXPECT_EQ(live().um_FileSysCount, 2);
    // Two entries are left, at 0 and 1, so 2 is the first index out of range.
    EXPECT_EQ(Ask(DMCMD_REMFILESYS, 2), ULONG(DM_RES_BAD_INDEX));
}

TEST_F(CodeEntries, DriveInitAndBootCode) {
    FreshLayout();
    const Bytes init = Program("init"), data = {1, 2, 3, 4, 5, 6, 7, 8};
    Put("RAM:init", init);
    Put("RAM:data", data);
    const std::string longName = "RAM:" + std::string(40, 'i');
    Put(longName.c_str(), init);

    ASSERT_EQ(Ask(DMCMD_LOADDRIVEINIT, Name("RAM:init")), ULONG(DM_RES_DONE));
    // The engine keeps the file as it was read, hunk longs included, and not just the code: 32
    // bytes up to the code, 8 of code and 4 for HUNK_END make 44.
    EXPECT_EQ(Bytes(static_cast<UBYTE *>(live().um_DriveInit), static_cast<UBYTE *>(live().um_DriveInit) + live().um_DriveInitSize), init);
    EXPECT_STREQ(rdb().rdb_DriveInitName, "RAM:init");
    // A data file is not a program: refused, the code kept.
    EXPECT_EQ(Ask(DMCMD_LOADDRIVEINIT, Name("RAM:data")), ULONG(DM_RES_FAILED));
    EXPECT_EQ(Last()->dm_Arg0, 121u);
    EXPECT_EQ(live().um_DriveInitSize, init.size());
    // A name of 40 characters or more fills the field without its end.
    ASSERT_EQ(Ask(DMCMD_LOADDRIVEINIT, Name(longName.c_str())), ULONG(DM_RES_DONE));
    // Compared as exactly 40 bytes, "RAM:" and 36 letters, because a string comparison would run
    // on past the field looking for an end.
    EXPECT_EQ(std::string(rdb().rdb_DriveInitName, 40), longName.substr(0, 40));

    // Boot code twice: the second stays; dropping it marks only its own section.
    ASSERT_EQ(Ask(DMCMD_LOADBOOTCODE, Name("RAM:init")), ULONG(DM_RES_DONE));
    // The same file that was refused as drive init is accepted here: boot code need not be a hunk
    // executable.
    ASSERT_EQ(Ask(DMCMD_LOADBOOTCODE, Name("RAM:data")), ULONG(DM_RES_DONE));
    EXPECT_EQ(Bytes(static_cast<UBYTE *>(live().um_BootCode), static_cast<UBYTE *>(live().um_BootCode) + live().um_BootCodeSize), data);
    EXPECT_STREQ(live().um_RDB.ri_BootCodeName, "RAM:data");
    ASSERT_EQ(Ask(DMCMD_SAVEBOOTCODE, Name("RAM:boot.out"), 0), ULONG(DM_RES_DONE));
    EXPECT_EQ(HostBytes("RAM:boot.out"), data);
    ASSERT_EQ(Ask(DMCMD_SAVEDRIVEINIT, Name("RAM:init.out"), 0), ULONG(DM_RES_DONE));
    EXPECT_EQ(HostBytes("RAM:init.out"), init);
    dm_unit_clear_changed(unit(), DMUS_CHG_ALL);
    ASSERT_EQ(Ask(DMCMD_REMBOOTCODE), ULONG(DM_RES_CHANGED));
    EXPECT_EQ(live().um_BootCode, nullptr);
    // Comparing the whole masked set, not testing one bit, also catches a mark on a section that
    // was not touched. Drive init is still loaded at this point.
    EXPECT_EQ(live().um_State & DMUS_CHG_ALL, DMUS_CHG_BOOTCODE);
    ASSERT_EQ(Ask(DMCMD_REMDRIVEINIT), ULONG(DM_RES_CHANGED));
    EXPECT_EQ(live().um_DriveInitSize, 0u);
    EXPECT_EQ(Ask(DMCMD_LOADBOOTCODE, Name("RAM:none")), ULONG(DM_RES_FAILED));
    EXPECT_EQ(Last()->dm_Arg0, ULONG(ERROR_OBJECT_NOT_FOUND));
}

// A front end's list of nodes, laid out in its memory at 2-byte alignment.
struct FrontEndList {
    // Zeroed, so the last node's link is null without being set. With the 2-byte shift and the
    // 16-byte header there is room for 14 nodes: 2 + 16 + 14 * 16 = 242.
    std::vector<UBYTE> memory = std::vector<UBYTE>(256, 0);
    // Points into this object's own buffer, as do the links written there, so a copied list would
    // still lead to the original's memory. Declared after memory because it is initialised from
    // it.
    UBYTE *base = memory.data();
    static void Set(UBYTE *p, ULONG v) {
        for (int i = 0; i < 4; i++) p[i] = UBYTE(v >> (24 - 8 * i));
    }
    // Header at 0, nodes of 16 bytes from 16 on.
    FrontEndList(std::vector<std::pair<ULONG, ULONG>> pairs, ULONG count) {
        // Makes sure bit 1 of the address is set, so the header and the nodes, 16 bytes apart, are
        // never aligned to 4.
        if (!(reinterpret_cast<uintptr_t>(base) & 2)) base += 2;
        // The count is passed apart from the pairs so that a test can state fewer nodes than are
        // linked.
        Set(base + 12, count);
        // Header and nodes both begin with the address of the next node, so one pointer serves for
        // both: it starts at the header and moves to each node once that is linked.
        UBYTE *link = base;
        for (size_t i = 0; i < pairs.size(); i++) {
            UBYTE *node = base + 16 + 16 * i;
            Set(link, ULONG(reinterpret_cast<uintptr_t>(node)));
            Set(node + 8, pairs[i].first);
            Set(node + 12, pairs[i].second);
            link = node;
        }
    }
    ULONG address() const { return ULONG(reinterpret_cast<uintptr_t>(base)); }
};

TEST_F(CodeEntries, BadBlockListsAddUp) {
    FreshLayout();
    FrontEndList first({{10, 900}, {11, 901}}, 2), second({{20, 910}, {21, 911}, {22, 912}}, 2), empty({}, 0);
    ASSERT_EQ(Ask(DMCMD_ADDBADBLOCKS, first.address()), ULONG(DM_RES_CHANGED));
    // The count bounds the walk: the third node of the second list is not taken.
    ASSERT_EQ(Ask(DMCMD_ADDBADBLOCKS, second.address()), ULONG(DM_RES_CHANGED));
    ASSERT_EQ(live().um_BadBlockCount, 4u);
    const ULONG expect[4][2] = {{10, 900}, {11, 901}, {20, 910}, {21, 911}};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(live().um_BadBlocks[i].bb_Block, expect[i][0]) << i;
        EXPECT_EQ(live().um_BadBlocks[i].bb_Replacement, expect[i][1]) << i;
    }
    EXPECT_TRUE(live().um_State & DMUS_CHG_BADBLOCKS);
    // A count of zero is answered with the no-memory code, not as a change, and the four pairs
    // gathered so far stay.
    EXPECT_EQ(Ask(DMCMD_ADDBADBLOCKS, empty.address()), ULONG(DM_RES_NO_MEMORY));
    EXPECT_EQ(live().um_BadBlockCount, 4u);
}

} // namespace

namespace {

// Where code came from: the recorded names, or the file in L: with the same bytes.
TEST_F(CodeEntries, CodeFileNames) {
    FreshLayout();
    const Bytes fs = Program("$VER: a.fs 1.1");
    Bytes near = fs;
    // The changed byte belongs to HUNK_END, behind the version text, so neither the size nor the
    // version tells the two files apart; only comparing to the very last byte does.
    near.back() ^= 1; // the same size, the last byte differs
    Put("L:near.fs", near);
    Put("L:same.fs", fs);
    Put("RAM:a.fs", fs);
    ASSERT_EQ(Ask(DMCMD_ADDFILESYS, Name("RAM:a.fs"), 0x50465303), ULONG(DM_RES_FILESYS_ADDED));
    // Arg0 is an address only when the result says a name was found, so the result is checked
    // before each call.
    auto answer = [&] { return std::string(reinterpret_cast<const char *>(Last()->dm_Arg0)); };
    ASSERT_EQ(Ask(DMCMD_FSFILENAME, 0), ULONG(DM_RES_FS_FILE_NAME));
    EXPECT_EQ(answer(), "RAM:a.fs") << "a name with a colon stands as it is";
    EXPECT_EQ(Last()->dm_Arg1, fs.size());
    ASSERT_EQ(Ask(DMCMD_SETFILESYSNAME, 0, Name("x.fs")), ULONG(DM_RES_OK));
    ASSERT_EQ(Ask(DMCMD_FSFILENAME, 0), ULONG(DM_RES_FS_FILE_NAME));
    // A name without a colon is taken to be in L:. The test writes no such file, so the answer
    // does not depend on one being there.
    EXPECT_EQ(answer(), "L:x.fs");
    ASSERT_EQ(Ask(DMCMD_SETFILESYSNAME, 0, Name("")), ULONG(DM_RES_OK));
    ASSERT_EQ(Ask(DMCMD_FSFILENAME, 0), ULONG(DM_RES_FS_FILE_NAME));
    EXPECT_EQ(answer(), "L:same.fs");
    // Leaves only near.fs, which has the right size but not the right bytes and must not be
    // offered.
    IDOS->DeleteFile("L:same.fs");
    EXPECT_EQ(Ask(DMCMD_FSFILENAME, 0), ULONG(DM_RES_NO_FS_FILE_NAME));
    EXPECT_EQ(Last()->dm_Arg1, fs.size());
    IDOS->DeleteFile("L:near.fs");

    EXPECT_EQ(Ask(DMCMD_BOOTCODENAME), ULONG(DM_RES_BAD_INDEX)) << "no boot code";
    Put("RAM:boot", Program("$VER: boot 3.4 $VER: boot 5.6"));
    ASSERT_EQ(Ask(DMCMD_LOADBOOTCODE, Name("RAM:boot")), ULONG(DM_RES_DONE));
    ASSERT_EQ(Ask(DMCMD_BOOTCODENAME), ULONG(DM_RES_BOOTCODE_NAME));
    EXPECT_EQ(answer(), "RAM:boot");
    // 5.6 gives 0x00050006; stopping at the first text would give 0x00030004.
    EXPECT_EQ(Last()->dm_Arg2, 0x00050006u) << "the last version text of the block";
    // Blanks the name in the live model while the code stays loaded. That is a different answer
    // from having no boot code at all, which was BAD_INDEX above.
    live().um_RDB.ri_BootCodeName[0] = 0;
    EXPECT_EQ(Ask(DMCMD_BOOTCODENAME), ULONG(DM_RES_NO_BOOTCODE_NAME));
    Put("RAM:init", Program("init"));
    ASSERT_EQ(Ask(DMCMD_LOADDRIVEINIT, Name("RAM:init")), ULONG(DM_RES_DONE));
    ASSERT_EQ(Ask(DMCMD_DRIVEINITNAME), ULONG(DM_RES_DRIVEINIT_NAME));
    EXPECT_EQ(answer(), "RAM:init");
}

} // namespace
