// Versions of program files (loaded through dos's segment loader) and of code blocks.
#include "model_fixture.h"
#include <diskmason/version_probe.h>
#include <dos/doshunks.h>
#include <cstring>
#include <string>

using namespace std::string_literals;

namespace {

using Bytes = std::vector<UBYTE>;

// Hunk files are big-endian, so the bytes are split off by shifting and don't depend on the host:
// 0x01020304 is appended as 01 02 03 04.
void PutLong(Bytes &b, ULONG v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(UBYTE(v >> s));
}

// Overwrites four bytes in place, which must already exist: operator[] doesn't grow the vector.
void SetLong(Bytes &b, size_t at, ULONG v) {
    for (int i = 0; i < 4; i++) b[at + i] = UBYTE(v >> (24 - 8 * i));
}

// A plain literal ends at its first zero byte when it becomes a std::string, so texts with zeros
// inside need the s suffix.
Bytes Text(const std::string &s) { return Bytes(s.begin(), s.end()); }

struct Hunk {
    Bytes data;
    std::vector<ULONG> selfRelocs; // offsets of longwords that get this hunk's address added
};

// A hunk executable: header, then each hunk with its relocations and end.
Bytes HunkFile(std::vector<Hunk> hunks) {
    Bytes f;
    // The header names no resident libraries (the first 0), then gives the hunk count, the first
    // and last hunk numbers and each hunk's size.
    PutLong(f, HUNK_HEADER);
    PutLong(f, 0);
    PutLong(f, ULONG(hunks.size()));
    PutLong(f, 0);
    PutLong(f, ULONG(hunks.size() - 1));
    for (Hunk &h : hunks) {
        // Sizes are stored in longwords, so data is padded with zeros to a multiple of 4: 15 bytes
        // become 16, stored as 4. The hunks are taken by value because of this change.
        h.data.resize((h.data.size() + 3) & ~size_t(3));
        PutLong(f, ULONG(h.data.size() / 4));
    }
    for (size_t i = 0; i < hunks.size(); i++) {
        const Hunk &h = hunks[i];
        PutLong(f, HUNK_CODE);
        PutLong(f, ULONG(h.data.size() / 4));
        f.insert(f.end(), h.data.begin(), h.data.end());
        if (!h.selfRelocs.empty()) {
            PutLong(f, HUNK_RELOC32);
            // A relocation group is the number of offsets, the hunk whose address gets added and
            // the offsets themselves. A zero count ends the list.
            PutLong(f, ULONG(h.selfRelocs.size()));
            PutLong(f, ULONG(i));
            for (ULONG o : h.selfRelocs) PutLong(f, o);
            PutLong(f, 0);
        }
        PutLong(f, HUNK_END);
    }
    return f;
}

// Code with a resident tag at offset 8 whose identification string follows it.
Hunk ResidentHunk(const std::string &id, bool selfPointer = true, bool idPointer = true) {
    Hunk h;
    h.data.assign(8, 0x4E);
    size_t tag = h.data.size();
    // The 26 bytes of the tag run from offset 8 to 33, so the identification text starts at 34.
    // The tag's pointer to itself sits at 10 and its pointer to the text at 26.
    h.data.resize(tag + 26, 0);
    h.data[tag] = 0x4A;
    h.data[tag + 1] = 0xFC;
    SetLong(h.data, tag + 2, ULONG(tag)); // made absolute by the relocation
    size_t text = h.data.size();
    // Without a relocation the value stays 0x10 after loading, an address outside the loaded hunk.
    SetLong(h.data, tag + 18, idPointer ? ULONG(text) : 0x10);
    Bytes t = Text(id);
    h.data.insert(h.data.end(), t.begin(), t.end());
    h.data.push_back(0);
    // Without this relocation the longword keeps the value 8 instead of the tag's address, and the
    // match word alone must not be taken for a tag.
    if (selfPointer) h.selfRelocs.push_back(ULONG(tag + 2));
    if (idPointer) h.selfRelocs.push_back(ULONG(tag + 18));
    return h;
}

} // namespace

class VersionProbe : public ModelTest {
protected:
    std::string Write(const Bytes &bytes) {
        // The counter gives each file of a test its own name, so none replaces an earlier one.
        std::string name = "T:probe" + std::to_string(++files_);
        BPTR fh = IDOS->Open(name.c_str(), MODE_NEWFILE);
        // The ASSERT macros need a function returning void, so failures here are reported with
        // EXPECT and the name is returned all the same.
        EXPECT_NE(fh, 0);
        EXPECT_EQ(IDOS->Write(fh, bytes.data(), LONG(bytes.size())), LONG(bytes.size()));
        IDOS->Close(fh);
        return name;
    }
    int files_ = 0;
};

TEST_F(VersionProbe, FileVersionFromItsLoadedSegments) {
    Bytes cut = Text("\x4E\x75\x4E\x75$VER: x.fs 45.");   // the text runs into the hunk's end
    // Eight code bytes and four marker bytes fill three longwords, so no padding follows the
    // marker.
    Bytes tail = Text("\x4E\x75\x4E\x75\x4E\x75\x4E\x75$VER"); // no room for the colon
    Bytes withDebug = HunkFile({{Text("$VER: x.fs 2.1"), {}}});
    // The debug hunk holds one longword, a 0. That is now the file's last longword, which makes
    // isExe FALSE although the version is still found.
    PutLong(withDebug, HUNK_DEBUG); // loads, but the file no longer ends in an end hunk
    PutLong(withDebug, 1);
    PutLong(withDebug, 0);
    struct Case {
        const char *what;
        Bytes file;
        // The version is in the upper 16 bits and the revision in the lower: 45.3 is 0x002D0003. A
        // revision of 70000 keeps 70000 - 65536 = 4464, or 0x1170.
        ULONG version;
        WORD isExe;
    } cases[] = {
        {"version text", HunkFile({{Text("\x4E\x75$VER: x.fs 45.3 (1.1.2010)\r\n"), {}}}), 0x002D0003, TRUE},
        {"no numbers", HunkFile({{Text("$VER: x.fs"), {}}}), DM_VERSION_NONE, TRUE},
        {"first text wins", HunkFile({{Text("$VER: a 1.1\0$VER: b 2.2"s), {}}, {Text("$VER: c 3.3"), {}}}), 0x00010001, TRUE},
        {"first hunk first", HunkFile({{Text("no text here"), {}}, {Text("$VER: c 3.3"), {}}}), 0x00030003, TRUE},
        {"revision kept to 16 bits", HunkFile({{Text("$VER: x.fs 45.70000"), {}}}), 0x002D1170, TRUE},
        {"number beyond 32 bits", HunkFile({{Text("$VER: x.fs 99999999999.3"), {}}}), DM_VERSION_NONE, TRUE},
        {"cut at the hunk end", HunkFile({{cut, {}}}), DM_VERSION_NONE, TRUE},
        {"marker cut at the hunk end", HunkFile({{tail, {}}}), DM_VERSION_NONE, TRUE},
        {"resident tag", HunkFile({ResidentHunk("x.fs 40.5 (2.3.2011)")}), 0x00280005, TRUE},
        {"tag id with the marker", HunkFile({ResidentHunk("$VER: x.fs 40.6")}), 0x00280006, TRUE},
        {"match word without its pointer", HunkFile({ResidentHunk("x.fs 40.5", false)}), DM_VERSION_NONE, TRUE},
        {"id pointer outside the file", HunkFile({ResidentHunk("x.fs 40.5", true, false)}), DM_VERSION_NONE, TRUE},
        {"nothing", HunkFile({{Text("\x4E\x75\x4E\x75"), {}}}), DM_VERSION_NONE, TRUE},
        {"not ending in an end hunk", withDebug, 0x00020001, FALSE},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(c.file.size() % 4, 0u) << c.what;
        std::string name = Write(c.file);
        // 77 is neither TRUE nor FALSE, so a call that never sets the flag shows up.
        WORD isExe = 77;
        EXPECT_EQ(dm_file_version(name.c_str(), &isExe), c.version) << c.what;
        EXPECT_EQ(isExe, c.isExe) << c.what;
    }
}

TEST_F(VersionProbe, FilesThatDoNotLoadHaveVersionZero) {
    Bytes good = HunkFile({{Text("$VER: x.fs 45.3"), {}}});
    // The good file has 13 longwords. Half its 52 bytes, rounded down to whole longwords, is 24: a
    // complete header that promises a hunk which never comes.
    Bytes truncated(good.begin(), good.begin() + long(good.size() / 2) / 4 * 4);
    for (const Bytes &file : {Text("$VER: x.fs 45.3 but plain text"), truncated}) {
        WORD isExe = 77;
        EXPECT_EQ(dm_file_version(Write(file).c_str(), &isExe), DM_VERSION_NOLOAD);
        EXPECT_EQ(isExe, 77); // untouched
    }
    WORD isExe = 77;
    EXPECT_EQ(dm_file_version("T:no-such-file", &isExe), DM_VERSION_NOLOAD);
}

TEST(BufferVersion, LastTextWinsWithinTheBuffer) {
    struct Case {
        const char *what;
        std::string buffer;
        // A length of 14 cuts the last digit off the 15 characters of "$VER: x.fs 45.3". The
        // leftover "45." has no revision and gives no version.
        ULONG length; // 0: the whole buffer
        // Signed, as a buffer without a version gives -1. With two texts the later one counts,
        // whereas in a loaded file the first does.
        LONG version;
    } cases[] = {
        {"one text", "\x00\x01$VER: boot 3.7"s, 0, 0x00030007},
        {"last of two", "$VER: a 1.1\0\0$VER: b 2.2\0"s, 0, 0x00020002},
        {"none", "no version in here", 0, -1},
        {"no numbers", "$VER: x.fs", 0, -1},
        {"marker at the end", "code$VER:", 0, -1},
        {"cut by the length", "$VER: x.fs 45.3", 14, -1},
        {"short buffer", "$VER", 0, -1},
    };
    for (const Case &c : cases) {
        ULONG length = c.length ? c.length : ULONG(c.buffer.size());
        EXPECT_EQ(dm_buffer_version(reinterpret_cast<const UBYTE *>(c.buffer.data()), length), c.version) << c.what;
    }
}

TEST(HunkTest, BufferFormLooksAtTheFirstAndLastWholeLongword) {
    Bytes exe = HunkFile({{Text("code"), {}}});
    EXPECT_TRUE(dm_is_hunk_buffer(exe.data(), ULONG(exe.size())));
    Bytes ragged = exe;
    ragged.push_back(0xAA);
    // The file is 40 bytes long. With 42, the last whole longword is still the end hunk at offset
    // 36.
    ragged.push_back(0xBB); // a partial longword after the end hunk is not counted
    EXPECT_TRUE(dm_is_hunk_buffer(ragged.data(), ULONG(ragged.size())));
    Bytes wrongStart = exe;
    // Changes the first longword from 0x3F3, the header, to 0x3E9, a code hunk.
    wrongStart[3] = 0xE9;
    EXPECT_FALSE(dm_is_hunk_buffer(wrongStart.data(), ULONG(wrongStart.size())));
    // Four bytes less and the last longword is the hunk's data instead of its end.
    EXPECT_FALSE(dm_is_hunk_buffer(exe.data(), ULONG(exe.size() - 4)));
    EXPECT_FALSE(dm_is_hunk_buffer(exe.data(), 4));
    EXPECT_FALSE(dm_is_hunk_buffer(exe.data(), 0));
}

TEST_F(VersionProbe, FileFormRestoresThePosition) {
    Bytes exe = HunkFile({{Text("code"), {}}});
    for (const Bytes &file : {exe, Text("xy")}) {
        BPTR fh = IDOS->Open(Write(file).c_str(), MODE_OLDFILE);
        ASSERT_NE(fh, 0);
        // Position 2 is inside the executable but at the very end of the two-byte file, so the
        // position must also come back when there is too little to read.
        IDOS->Seek(fh, 2, OFFSET_BEGINNING);
        EXPECT_EQ(bool(dm_is_hunk_file(fh)), file.size() > 2);
        // Seek returns the position before the move, so a move by 0 just reports it.
        EXPECT_EQ(IDOS->Seek(fh, 0, OFFSET_CURRENT), 2);
        IDOS->Close(fh);
    }
}
