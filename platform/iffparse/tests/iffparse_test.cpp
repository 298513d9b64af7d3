// iffparse.library reached by name: writing and reading IFF streams over a hook on a
// memory buffer, over DOS files (checked again by Python's chunk module) and over a
// clipboard device.
#include <system_fixture.h>
#include <tavro/library_interface.h>
#include <proto/iffparse.h>
#include <proto/dos.h>
#include <tavro/clipboard_host.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

// Drives iffparse.library through its public interface and compares the results with an IFF model
// built here by hand, so an error shared by the library's reader and writer still shows. Chunk and
// Group build the expected bytes, MemoryStream plays the client's hook and records its commands,
// and the IffParse fixture opens the libraries once per suite and frees each test's handles. A
// test either writes chunks and compares the buffer, or loads bytes into a stream, registers
// handlers and parses. A stream must outlive the handles on it, since closing a handle still sends
// a command through the hook.
struct IFFParseIFace *IIFFParse = nullptr;
struct DOSIFace *IDOS = nullptr;

using tavro::testing::SystemTest;

namespace {

using Bytes = std::vector<UBYTE>;

// Needs at least four characters. The result is cast to LONG so that it compares directly with
// cn_ID and cn_Type.
LONG Id(const char *s) { return LONG(MAKE_ID(s[0], s[1], s[2], s[3])); }

// An IFF model written from the format, independent of the library: a chunk is its ID,
// its big-endian size and its data, then a zero pad byte when the size is odd.
void PutLong(Bytes &b, ULONG v) {
    // High byte first: 58 becomes 00 00 00 3A.
    for (int s = 24; s >= 0; s -= 8) b.push_back(UBYTE(v >> s));
}
Bytes Chunk(const char *id, const Bytes &data) {
    Bytes b(id, id + 4);
    // The size leaves out the pad byte added below. Chunk("NAME", "abc") is 12 bytes long: 4 of
    // ID, 4 of size holding 3, 3 of data and 1 pad.
    PutLong(b, ULONG(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    if (data.size() & 1) b.push_back(0);
    return b;
}
// The terminating zero is left out, as chunk data carries its own length.
Bytes Text(const char *s) { return Bytes(s, s + strlen(s)); }
Bytes Group(const char *id, const char *type, const std::vector<Bytes> &children) {
    // The type is part of the group's data and counts in its size, so a FORM without children has
    // size 4. Children arrive already padded, which keeps the body even.
    Bytes body(type, type + 4);
    for (const Bytes &c : children) body.insert(body.end(), c.begin(), c.end());
    return Chunk(id, body);
}

// A stream over a byte buffer, seekable or not, that can fail its writes from a given
// byte on.
struct MemoryStream {
    Hook hook{};
    Bytes data;
    size_t pos = 0;
    // A negative value lets every write through. Otherwise a write fails when it would end beyond
    // this offset, and nothing of it is stored: with 20, a write ending exactly at byte 20 still
    // succeeds.
    long failWritesFrom = -1;
    // Every command in the order received, including those that fail, so tests can check the
    // first, the last and the number of seeks.
    std::vector<LONG> commands;

    MemoryStream() {
        hook.h_Entry = Entry;
        // The hook points back at this object, so a MemoryStream must stay at its address once it
        // is made; a copy's hook would still lead to the original.
        hook.h_Data = this;
    }
    static ULONG Entry(Hook *hook, APTR, APTR message) {
        auto *self = static_cast<MemoryStream *>(hook->h_Data);
        auto *cmd = static_cast<IFFStreamCmd *>(message);
        self->commands.push_back(cmd->sc_Command);
        const size_t n = size_t(cmd->sc_NBytes);
        switch (cmd->sc_Command) {
        case IFFCMD_READ:
            // A read moves the whole count or nothing. The answer is a negative IFFERR_ code,
            // which StreamCommand hands on unchanged.
            if (self->pos + n > self->data.size()) return ULONG(IFFERR_MANGLED);
            memcpy(cmd->sc_Buf, self->data.data() + self->pos, n);
            self->pos += n;
            return 0;
        case IFFCMD_WRITE:
            // The answer 1 is no IFFERR_ code, so StreamCommand turns it into IFFERR_WRITE. A
            // refused seek below becomes IFFERR_SEEK in the same way.
            if (self->failWritesFrom >= 0 && long(self->pos + n) > self->failWritesFrom) return 1;
            // The buffer grows only when the write passes its end. After a seek back, bytes are
            // overwritten in place, which is how a chunk's size can be filled in later.
            if (self->pos + n > self->data.size()) self->data.resize(self->pos + n);
            memcpy(self->data.data() + self->pos, cmd->sc_Buf, n);
            self->pos += n;
            return 0;
        case IFFCMD_SEEK:
            // Offsets are relative to the current position. The target may be anywhere from 0 to
            // the end of the data, the end included; the signed test comes first because pos is
            // unsigned and a negative target would wrap.
            if (long(self->pos) + cmd->sc_NBytes < 0 || self->pos + cmd->sc_NBytes > self->data.size()) return 1;
            self->pos += cmd->sc_NBytes;
            return 0;
        // IFFCMD_INIT and IFFCMD_CLEANUP succeed without moving pos, so a test that opens the same
        // stream again has to rewind it itself.
        default: return 0;
        }
    }
};

// The length comes from sp_Size, not from a terminator. A missing property gives "(none)", which
// differs from a stored empty one.
std::string PropText(StoredProperty *sp) {
    return sp ? std::string(static_cast<char *>(sp->sp_Data), size_t(sp->sp_Size)) : "(none)";
}
// Keeps the order of the list, so the expected strings also check which item comes first. An empty
// list gives an empty string.
std::string CollectionText(CollectionItem *ci) {
    std::string s;
    for (; ci; ci = ci->ci_Next) s += std::string(static_cast<char *>(ci->ci_Data), size_t(ci->ci_Size)) + ";";
    return s;
}

// Shares one open of each library between all tests, while handles and streams belong to a single
// test.
class IffParse : public SystemTest {
protected:
    static void SetUpTestSuite() {
        // Asks for version 53, the version the library is registered with; dos.library is taken in
        // any version.
        base_.open("iffparse.library", 53);
        ASSERT_NE(base_.library(), nullptr);
        IIFFParse = base_.get();
        ASSERT_NE(IIFFParse, nullptr);
        dosBase_.open("dos.library", 0);
        ASSERT_NE(dosBase_.library(), nullptr);
        IDOS = dosBase_.get();
    }
    static void TearDownTestSuite() {
        dosBase_.close();
        base_.close();
    }
    void TearDown() override {
        // Runs while streams_ still exists: freeing a handle that is open closes it, and that
        // reaches the stream's hook. The base class is torn down last because FreeIFF needs the
        // running system.
        for (IFFHandle *iff : handles_) IIFFParse->FreeIFF(iff);
        handles_.clear();
        SystemTest::TearDown();
    }

    // A stream that lives as long as the test's handles.
    MemoryStream &Stream() { return streams_.emplace_back(); }

    // A handle on the stream, opened in the mode; freed (and closed) by the fixture.
    IFFHandle *Open(MemoryStream &stream, LONG mode, LONG flags = IFFF_FSEEK | IFFF_RSEEK) {
        IFFHandle *iff = IIFFParse->AllocIFF();
        // EXPECT with an explicit return, since ASSERT can only be used in functions that return
        // void.
        EXPECT_NE(iff, nullptr);
        if (!iff) return nullptr;
        // Recorded before the open, so that a handle whose OpenIFF fails is freed as well.
        handles_.push_back(iff);
        // The hook has to be set first: OpenIFF on a handle without one answers IFFERR_NOHOOK.
        IIFFParse->InitIFF(iff, flags, &stream.hook);
        EXPECT_EQ(IIFFParse->OpenIFF(iff, mode), 0);
        return iff;
    }
    // Replaces the stream's contents and rewinds it, so one stream can serve several handles in
    // turn. An earlier handle on it must not be parsed any further.
    IFFHandle *Reader(MemoryStream &stream, const Bytes &bytes) {
        stream.data = bytes;
        stream.pos = 0;
        return Open(stream, IFFF_READ);
    }

    // Writes the nested sample: FORM TEST of unknown size holding NAME (odd), a FORM
    // SUBT of known size with an odd DATA chunk, and BODY of unknown size.
    static void WriteSample(IFFHandle *iff) {
        // The type comes before the ID. A data chunk is pushed with type 0, as the lines below do.
        ASSERT_EQ(IIFFParse->PushChunk(iff, Id("TEST"), ID_FORM, IFFSIZE_UNKNOWN), 0);
        ASSERT_EQ(IIFFParse->PushChunk(iff, 0, Id("NAME"), 3), 0);
        ASSERT_EQ(IIFFParse->WriteChunkBytes(iff, "abc", 3), 3);
        ASSERT_EQ(IIFFParse->PopChunk(iff), 0);
        // 18 bytes: 4 of type, 8 of DATA header, and 5 of data with 1 pad. A known size must count
        // the pads of the chunks inside.
        ASSERT_EQ(IIFFParse->PushChunk(iff, Id("SUBT"), ID_FORM, 4 + 8 + 6), 0);
        ASSERT_EQ(IIFFParse->PushChunk(iff, 0, Id("DATA"), 5), 0);
        ASSERT_EQ(IIFFParse->WriteChunkBytes(iff, "hello", 5), 5);
        ASSERT_EQ(IIFFParse->PopChunk(iff), 0);
        ASSERT_EQ(IIFFParse->PopChunk(iff), 0);
        // Written in two pieces so that the size, 4 + 3 = 7, is known only when the chunk is
        // popped.
        ASSERT_EQ(IIFFParse->PushChunk(iff, 0, Id("BODY"), IFFSIZE_UNKNOWN), 0);
        ASSERT_EQ(IIFFParse->WriteChunkBytes(iff, "1234", 4), 4);
        ASSERT_EQ(IIFFParse->WriteChunkBytes(iff, "567", 3), 3);
        ASSERT_EQ(IIFFParse->PopChunk(iff), 0);
        // The last pop closes the outer FORM, whose size comes to 4 + 12 + 26 + 16 = 58.
        ASSERT_EQ(IIFFParse->PopChunk(iff), 0);
    }
    // The bytes WriteSample should produce, 66 in all: the 8-byte header of the outer FORM and its
    // 58 bytes of data.
    static Bytes SampleBytes() {
        return Group("FORM", "TEST",
                     {Chunk("NAME", Text("abc")), Group("FORM", "SUBT", {Chunk("DATA", Text("hello"))}),
                      Chunk("BODY", Text("1234567"))});
    }

    // Every step of a parse in the mode, as "ID TYPE size result" lines, up to the end
    // or an error.
    static std::vector<std::string> Steps(IFFHandle *iff, LONG mode) {
        std::vector<std::string> out;
        // The bound turns a parse that fails to advance into a wrong result instead of a test that
        // hangs. The sample needs 11 steps.
        for (int i = 0; i < 100; i++) {
            LONG r = IIFFParse->ParseIFF(iff, mode);
            ContextNode *cn = IIFFParse->CurrentChunk(iff);
            char id[5] = "-", type[5] = "-";
            // At the end of the file no chunk is reported, so that line reads "- - 0 -1".
            if (cn && r != IFFERR_EOF) {
                IIFFParse->IDtoStr(cn->cn_ID, id);
                IIFFParse->IDtoStr(cn->cn_Type, type);
            }
            out.push_back(std::string(id) + " " + type + " " + std::to_string(cn && r != IFFERR_EOF ? cn->cn_Size : 0) +
                          " " + std::to_string(r));
            // 0 means a chunk was entered and IFFERR_EOC that one ended; any other answer is
            // final. It is already in the list, so the last line holds the end or the error.
            if (r != 0 && r != IFFERR_EOC) break;
        }
        return out;
    }

    static tavro::LibraryInterface<IFFParseIFace> base_;
    static tavro::LibraryInterface<DOSIFace> dosBase_;
    // Each handle a test allocates goes in here, also those made without Open, and TearDown frees
    // them.
    std::vector<IFFHandle *> handles_;
    // A deque, because adding at its end leaves the existing elements where they are. Handles keep
    // the address of a stream's hook, and a growing vector would move it.
    std::deque<MemoryStream> streams_;
};
tavro::LibraryInterface<IFFParseIFace> IffParse::base_;
tavro::LibraryInterface<DOSIFace> IffParse::dosBase_;

TEST_F(IffParse, NestedChunksOfKnownAndUnknownSizeAreWrittenWithSizesAndPads) {
    MemoryStream &out = Stream();
    IFFHandle *iff = Open(out, IFFF_WRITE);
    WriteSample(iff);
    EXPECT_EQ(iff->iff_Depth, 0);
    IIFFParse->CloseIFF(iff);
    // A match proves that sizes unknown at the push were filled in on the pop and that the odd
    // NAME, DATA and BODY chunks got their pads.
    EXPECT_EQ(out.data, SampleBytes());
    EXPECT_EQ(out.commands.front(), IFFCMD_INIT);
    EXPECT_EQ(out.commands.back(), IFFCMD_CLEANUP);
}

// The host's own reading of a file: the chunk tree as Python's chunk module sees it.
std::string PythonChunkTree(const std::string &hostPath) {
    const std::string script = IFF_STRUCTURE_SCRIPT;
    // Error output is merged into the pipe, so a failing script's message ends up in the returned
    // text and is shown by the comparison.
    std::string command = "python3 '" + script + "' '" + hostPath + "' 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return "(python3 did not start)";
    std::string out;
    char buf[256];
    while (size_t n = fread(buf, 1, sizeof(buf), pipe)) out.append(buf, n);
    // The exit status is known only once the pipe has been read to its end and closed. Failures
    // come back as text that cannot match a chunk tree.
    int status = pclose(pipe);
    return status == 0 ? out : "(python3 failed: " + out + ")";
}

TEST_F(IffParse, AFileWrittenThroughDosReadsBackThroughIffparseAndPythonsChunkModule) {
    BPTR fh = IDOS->Open("T:sample.iff", MODE_NEWFILE);
    ASSERT_NE(fh, 0);
    IFFHandle *iff = IIFFParse->AllocIFF();
    handles_.push_back(iff);
    // The DOS hook takes its file handle from iff_Stream, so this must be set before OpenIFF sends
    // its first command. The client owns the file: CloseIFF leaves it open, and the test closes it
    // itself.
    iff->iff_Stream = ULONG(fh);
    IIFFParse->InitIFFasDOS(iff);
    ASSERT_EQ(IIFFParse->OpenIFF(iff, IFFF_WRITE), 0);
    WriteSample(iff);
    IIFFParse->CloseIFF(iff);
    ASSERT_EQ(IDOS->Close(fh), DOSTRUE);

    // Opened afresh to start at offset 0, as the DOS stream does not rewind on IFFCMD_INIT.
    fh = IDOS->Open("T:sample.iff", MODE_OLDFILE);
    ASSERT_NE(fh, 0);
    iff->iff_Stream = ULONG(fh);
    IIFFParse->InitIFFasDOS(iff);
    ASSERT_EQ(IIFFParse->OpenIFF(iff, IFFF_READ), 0);
    ASSERT_EQ(IIFFParse->PropChunk(iff, Id("TEST"), Id("NAME")), 0);
    ASSERT_EQ(IIFFParse->StopChunk(iff, Id("TEST"), Id("BODY")), 0);
    // The scan stores NAME as a property on the way without returning, then stops as it enters
    // BODY, with the chunk's data still unread.
    ASSERT_EQ(IIFFParse->ParseIFF(iff, IFFPARSE_SCAN), 0);
    EXPECT_EQ(PropText(IIFFParse->FindProp(iff, Id("TEST"), Id("NAME"))), "abc");
    char body[8] = {};
    EXPECT_EQ(IIFFParse->ReadChunkBytes(iff, body, 7), 7);
    EXPECT_STREQ(body, "1234567");
    EXPECT_EQ(IIFFParse->ParseIFF(iff, IFFPARSE_SCAN), IFFERR_EOF);
    IIFFParse->CloseIFF(iff);
    IDOS->Close(fh);

    EXPECT_EQ(PythonChunkTree(tavro::HostPath("T:sample.iff")),
              "FORM 58 TEST\n"
              "  NAME 3 616263\n"
              "  FORM 18 SUBT\n"
              "    DATA 5 68656c6c6f\n"
              "  BODY 7 31323334353637\n");
}

TEST_F(IffParse, RawStepReportsEveryChunkStartAndEndThenTheEndOfTheFile) {
    MemoryStream &in = Stream();
    IFFHandle *iff = Reader(in, SampleBytes());
    // Five chunks give ten events, then the end of the file: -2 is IFFERR_EOC and -1 is
    // IFFERR_EOF. A chunk that has ended is still the current one when its end is reported, which
    // is why its ID can be shown.
    std::vector<std::string> expected = {
        "FORM TEST 58 0", "NAME TEST 3 0",  "NAME TEST 3 -2", "FORM SUBT 18 0", "DATA SUBT 5 0",
        "DATA SUBT 5 -2", "FORM SUBT 18 -2", "BODY TEST 7 0", "BODY TEST 7 -2", "FORM TEST 58 -2",
        "- - 0 -1"};
    EXPECT_EQ(Steps(iff, IFFPARSE_RAWSTEP), expected);
    EXPECT_EQ(IIFFParse->ParseIFF(iff, IFFPARSE_RAWSTEP), IFFERR_EOF) << "the end stays the end";
}

TEST_F(IffParse, ChunkDataIsReadWithinItsSizeAndTheParentIsTheEnclosingGroup) {
    MemoryStream &in = Stream();
    IFFHandle *iff = Reader(in, SampleBytes());
    ASSERT_EQ(IIFFParse->StopChunk(iff, Id("SUBT"), Id("DATA")), 0);
    ASSERT_EQ(IIFFParse->ParseIFF(iff, IFFPARSE_SCAN), 0);
    ContextNode *cn = IIFFParse->CurrentChunk(iff);
    ASSERT_NE(cn, nullptr);
    EXPECT_EQ(cn->cn_ID, Id("DATA"));
    // The open chunks are FORM TEST, FORM SUBT and DATA.
    EXPECT_EQ(iff->iff_Depth, 3);
    ContextNode *parent = IIFFParse->ParentChunk(cn);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->cn_Type, Id("SUBT"));
    // From SUBT the next parent is FORM TEST, and that one has none.
    EXPECT_EQ(IIFFParse->ParentChunk(IIFFParse->ParentChunk(parent)), nullptr);
    char buf[16] = {};
    EXPECT_EQ(IIFFParse->ReadChunkBytes(iff, buf, 2), 2);
    // 10 bytes are asked for, but 5 - 2 = 3 are left. The short count is the normal answer at a
    // chunk's end, and a further read gives 0 rather than an error.
    EXPECT_EQ(IIFFParse->ReadChunkBytes(iff, buf + 2, 10), 3) << "no more than the chunk holds";
    EXPECT_STREQ(buf, "hello");
    EXPECT_EQ(cn->cn_Scan, 5);
    EXPECT_EQ(IIFFParse->ReadChunkBytes(iff, buf, 10), 0);
    // The rest of the file parses on from here, pad bytes and all.
    EXPECT_EQ(IIFFParse->ParseIFF(iff, IFFPARSE_SCAN), IFFERR_EOF);
}

TEST_F(IffParse, LongChunksAreSkippedBySeekingAndShortOnesByReading) {
    MemoryStream &in = Stream();
    // Larger than the 4096 bytes up to which StreamSkip reads, and odd. The chunk is passed with
    // one seek of 5001 bytes, and its pad byte is then read as a short skip, so exactly one seek
    // is recorded.
    Bytes big(5001, 0x55);
    IFFHandle *iff = Reader(in, Group("FORM", "TEST", {Chunk("BIGC", big), Chunk("TINY", Text("ok"))}));
    ASSERT_EQ(IIFFParse->StopChunk(iff, Id("TEST"), Id("TINY")), 0);
    ASSERT_EQ(IIFFParse->ParseIFF(iff, IFFPARSE_SCAN), 0);
    char buf[3] = {};
    EXPECT_EQ(IIFFParse->ReadChunkBytes(iff, buf, 2), 2);
    EXPECT_STREQ(buf, "ok");
    EXPECT_EQ(std::count(in.commands.begin(), in.commands.end(), IFFCMD_SEEK), 1) << "the 5001 bytes were seeked over";
}

TEST_F(IffParse, RecordsAreMovedWhole) {
    MemoryStream &out = Stream();
    IFFHandle *iff = Open(out, IFFF_WRITE);
    ASSERT_EQ(IIFFParse->PushChunk(iff, Id("RECS"), ID_FORM, IFFSIZE_UNKNOWN), 0);
    ASSERT_EQ(IIFFParse->PushChunk(iff, 0, Id("TRIO"), 9), 0);
    // Three records of 3 bytes fill the 9-byte chunk exactly, so the next single byte is refused
    // and leaves no trace in the file.
    EXPECT_EQ(IIFFParse->WriteChunkRecords(iff, "abcdefghi", 3, 3), 3);
    EXPECT_EQ(IIFFParse->WriteChunkRecords(iff, "x", 1, 1), IFFERR_EOC) << "the chunk is full";
    // Both chunks are still open here; closing the handle finishes them, adds TRIO's pad byte and
    // fills in the FORM's size.
    IIFFParse->CloseIFF(iff);
    EXPECT_EQ(out.data, Group("FORM", "RECS", {Chunk("TRIO", Text("abcdefghi"))}));

    MemoryStream &in = Stream();
    iff = Reader(in, Group("FORM", "RECS", {Chunk("TRIO", Text("abcdefgh"))}));
    ASSERT_EQ(IIFFParse->StopChunk(iff, Id("RECS"), Id("TRIO")), 0);
    ASSERT_EQ(IIFFParse->ParseIFF(iff, IFFPARSE_SCAN), 0);
    char buf[16] = {};
    // 8 bytes hold two records of 3. The remaining 2 bytes are not delivered, though five records
    // were asked for.
    EXPECT_EQ(IIFFParse->ReadChunkRecords(iff, buf, 3, 5), 2) << "only whole records";
    EXPECT_STREQ(buf, "abcdef");
}

// A LIST with a PROP of defaults and two FORMs: the second FORM brings its own header.
Bytes ListSample() {
    // The first FORM has no HEAD and so falls back on the PROP's. The second has its own HEAD and
    // two NOTEs, which shows that a property is overridden while collection items add up.
    return Group("LIST", "PICT",
                 {Group("PROP", "PICT", {Chunk("HEAD", Text("list")), Chunk("NOTE", Text("outer"))}),
                  Group("FORM", "PICT", {Chunk("NOTE", Text("one")), Chunk("BODY", Text("11"))}),
                  Group("FORM", "PICT",
                        {Chunk("HEAD", Text("own")), Chunk("NOTE", Text("two")), Chunk("NOTE", Text("three")),
                         Chunk("BODY", Text("22"))})});
}

TEST_F(IffParse, ScanStoresPropertiesAndCollectionsPerGroupAndStopsWhereAsked) {
    MemoryStream &in = Stream();
    IFFHandle *iff = Reader(in, ListSample());
    ASSERT_EQ(IIFFParse->PropChunk(iff, Id("PICT"), Id("HEAD")), 0);
    ASSERT_EQ(IIFFParse->CollectionChunk(iff, Id("PICT"), Id("NOTE")), 0);
    ASSERT_EQ(IIFFParse->StopChunk(iff, Id("PICT"), Id("BODY")), 0);
    // Makes the scan return at the end of each FORM too, while that FORM's items are still in
    // scope.
    ASSERT_EQ(IIFFParse->StopOnExit(iff, Id("PICT"), ID_FORM), 0);

    // Each stop shows what is in scope: the FORM's own items first, then the LIST's.
    struct Stop {
        LONG result;
        const char *head;
        const char *notes;
    };
    // Collections list the newest item first: the second FORM gives "three;two;" and then the
    // PROP's "outer;". Its "one" is absent because that item went with the first FORM.
    const Stop expected[] = {{0, "list", "one;outer;"},
                             {IFFERR_EOC, "list", "one;outer;"},
                             {0, "own", "three;two;outer;"},
                             {IFFERR_EOC, "own", "three;two;outer;"},
                             {IFFERR_EOF, "(none)", ""}};
    for (const Stop &stop : expected) {
        LONG r = IIFFParse->ParseIFF(iff, IFFPARSE_SCAN);
        EXPECT_EQ(r, stop.result);
        EXPECT_EQ(PropText(IIFFParse->FindProp(iff, Id("PICT"), Id("HEAD"))), stop.head);
        EXPECT_EQ(CollectionText(IIFFParse->FindCollection(iff, Id("PICT"), Id("NOTE"))), stop.notes);
        if (r == 0) {
            EXPECT_EQ(IIFFParse->CurrentChunk(iff)->cn_ID, Id("BODY"));
        }
    }
    EXPECT_EQ(IIFFParse->FindProp(iff, Id("ILBM"), Id("HEAD")), nullptr) << "the type must match";
}

struct HandlerLog {
    Hook hook{};
    std::vector<std::string> calls;
    // Returned from every call: 0 lets a scan go on, IFF_RETURN2CLIENT stops it without an error,
    // and any other negative code ends it with that error.
    LONG answer = 0;
    HandlerLog() {
        hook.h_Entry = Entry;
        hook.h_Data = this;
    }
    static ULONG Entry(Hook *hook, APTR object, APTR message) {
        auto *self = static_cast<HandlerLog *>(hook->h_Data);
        // The message starts with the command, IFFCMD_ENTRY or the exit command. The object is the
        // pointer given when the handler was registered; here it must be a C string.
        LONG command = *static_cast<LONG *>(message);
        self->calls.push_back(std::string(static_cast<char *>(object)) + (command == IFFCMD_ENTRY ? " enter" : " exit"));
        return ULONG(self->answer);
    }
};

TEST_F(IffParse, ClientHandlersRunOnEntryAndExitAndTheirAnswerSteersTheParse) {
    MemoryStream &in = Stream();
    IFFHandle *iff = Reader(in, SampleBytes());
    HandlerLog log;
    char name[] = "data", form[] = "subt";
    // Registered on the root scope, so the handlers are in place before the first chunk is read.
    // IFFSLI_TOP needs an open chunk.
    ASSERT_EQ(IIFFParse->EntryHandler(iff, Id("SUBT"), Id("DATA"), IFFSLI_ROOT, &log.hook, name), 0);
    ASSERT_EQ(IIFFParse->ExitHandler(iff, Id("SUBT"), ID_FORM, IFFSLI_ROOT, &log.hook, form), 0);
    EXPECT_EQ(IIFFParse->EntryHandler(iff, Id("SUBT"), Id("DATA"), IFFSLI_TOP, &log.hook, name), IFFERR_NOSCOPE)
        << "no chunk is open yet";
    EXPECT_EQ(IIFFParse->EntryHandler(iff, Id("SUBT"), Id("DATA"), 9, &log.hook, name), IFFERR_SYNTAX);
    EXPECT_EQ(IIFFParse->ParseIFF(iff, IFFPARSE_SCAN), IFFERR_EOF) << "answers of 0 let the scan go on";
    EXPECT_EQ(log.calls, (std::vector<std::string>{"data enter", "subt exit"}));

    log.calls.clear();
    log.answer = IFF_RETURN2CLIENT;
    iff = Reader(in, SampleBytes());
    // Handlers belong to a handle, and Reader makes a new one, so each part of the test registers
    // its own.
    ASSERT_EQ(IIFFParse->EntryHandler(iff, Id("SUBT"), Id("DATA"), IFFSLI_ROOT, &log.hook, name), 0);
    // The handler's IFF_RETURN2CLIENT reaches the client as 0, because the scan stopped at an
    // entry; at a chunk's end it would be IFFERR_EOC.
    EXPECT_EQ(IIFFParse->ParseIFF(iff, IFFPARSE_SCAN), 0);
    EXPECT_EQ(IIFFParse->CurrentChunk(iff)->cn_ID, Id("DATA"));

    log.answer = IFFERR_MANGLED;
    iff = Reader(in, SampleBytes());
    ASSERT_EQ(IIFFParse->EntryHandler(iff, Id("SUBT"), Id("DATA"), IFFSLI_ROOT, &log.hook, name), 0);
    EXPECT_EQ(IIFFParse->ParseIFF(iff, IFFPARSE_SCAN), IFFERR_MANGLED) << "an error ends the parse";

    // RAWSTEP runs no handlers at all.
    log.calls.clear();
    iff = Reader(in, SampleBytes());
    // The log still answers IFFERR_MANGLED, so a handler that did run would cut the steps short as
    // well as leave a call in the log.
    ASSERT_EQ(IIFFParse->EntryHandler(iff, Id("SUBT"), Id("DATA"), IFFSLI_ROOT, &log.hook, name), 0);
    Steps(iff, IFFPARSE_RAWSTEP);
    EXPECT_TRUE(log.calls.empty());
}

// 100,000 FORMs one inside the other, the outermost and the innermost each with a HEAD
// property and a NOTE of a collection, a BODY in the innermost. A scan stops at the BODY
// with the innermost items first in scope; an exit handler kept by the outermost FORM runs
// for every FORM as it ends. Each chunk's handlers, properties and collections are found
// without a walk over every chunk it lies in.
TEST_F(IffParse, ChunksNestedAHundredThousandDeepAreParsedWhole) {
    constexpr size_t kDepth = 100000;
    const Bytes outer = [] {
        Bytes b = Chunk("HEAD", Text("outer"));
        const Bytes note = Chunk("NOTE", Text("outer"));
        b.insert(b.end(), note.begin(), note.end());
        return b;
    }();
    const Bytes inner = [] {
        Bytes b = Chunk("HEAD", Text("inner"));
        for (const Bytes &c : {Chunk("NOTE", Text("inner")), Chunk("BODY", Text("x"))}) b.insert(b.end(), c.begin(), c.end());
        return b;
    }();
    // Each FORM's size is its type, its own chunks and the FORM inside it with its header.
    std::vector<ULONG> sizes(kDepth);
    // Sizes are worked out from the inside, as each one contains the next. The innermost is 4 + 38
    // = 42, the next 4 + 8 + 42 = 54, and each further one 12 more, up to the outermost, which
    // also holds the 28 bytes of outer.
    sizes[kDepth - 1] = ULONG(4 + inner.size());
    // The test comes before the decrement, so the body runs from kDepth - 2 down to 0 and the
    // unsigned index is not used after it wraps.
    for (size_t i = kDepth - 1; i-- > 0;) sizes[i] = ULONG(4 + (i == 0 ? outer.size() : 0) + 8 + sizes[i + 1]);
    Bytes file;
    file.reserve(8 + sizes[0]);
    for (size_t i = 0; i < kDepth; i++) {
        file.insert(file.end(), {'F', 'O', 'R', 'M'});
        PutLong(file, sizes[i]);
        file.insert(file.end(), {'D', 'E', 'E', 'P'});
        if (i == 0) file.insert(file.end(), outer.begin(), outer.end());
    }
    file.insert(file.end(), inner.begin(), inner.end());
    // Guards the test's own arithmetic: 100,000 headers of 12 bytes, 28 of outer and 38 of inner
    // make 1,200,066.
    ASSERT_EQ(file.size(), 8 + sizes[0]);

    MemoryStream &in = Stream();
    IFFHandle *iff = Reader(in, file);
    ASSERT_EQ(IIFFParse->PropChunk(iff, Id("DEEP"), Id("HEAD")), 0);
    ASSERT_EQ(IIFFParse->CollectionChunk(iff, Id("DEEP"), Id("NOTE")), 0);
    ASSERT_EQ(IIFFParse->StopChunk(iff, Id("DEEP"), Id("BODY")), 0);
    // One step opens the outermost FORM, so that IFFSLI_TOP below attaches the exit handler to
    // that FORM's scope rather than to the root.
    ASSERT_EQ(IIFFParse->ParseIFF(iff, IFFPARSE_STEP), 0) << "into the outermost FORM";
    HandlerLog log;
    char form[] = "form";
    ASSERT_EQ(IIFFParse->ExitHandler(iff, Id("DEEP"), ID_FORM, IFFSLI_TOP, &log.hook, form), 0);

    EXPECT_EQ(IIFFParse->ParseIFF(iff, IFFPARSE_SCAN), 0);
    EXPECT_EQ(IIFFParse->CurrentChunk(iff)->cn_ID, Id("BODY"));
    // All the FORMs and the BODY are open at once.
    EXPECT_EQ(iff->iff_Depth, LONG(kDepth + 1));
    EXPECT_EQ(PropText(IIFFParse->FindProp(iff, Id("DEEP"), Id("HEAD"))), "inner");
    EXPECT_EQ(CollectionText(IIFFParse->FindCollection(iff, Id("DEEP"), Id("NOTE"))), "inner;outer;");
    // The scan has only gone inwards so far. No FORM has ended, so the exit handler has not run.
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(IIFFParse->ParseIFF(iff, IFFPARSE_SCAN), IFFERR_EOF);
    // One call for each FORM, the outermost included, although its own scope holds the handler.
    EXPECT_EQ(log.calls.size(), kDepth);
    EXPECT_EQ(log.calls.back(), "form exit");
}

TEST_F(IffParse, BadStreamsGiveTheirErrors) {
    Bytes good = SampleBytes();
    // Cuts off BODY's pad and its last 4 data bytes. All headers are intact, so the error appears
    // only when the rest of BODY is skipped.
    Bytes truncated(good.begin(), good.end() - 5);
    Bytes childTooBig = good;
    // NAME's header starts at offset 12, behind the FORM's ID, size and type, and byte 7 of it is
    // the low byte of its size. 60 is more than the FORM's 58.
    childTooBig[12 + 7] = 60; // NAME claims more than its FORM holds
    Bytes badId = good;
    // Overwrites the N of NAME with a control character, which GoodID rejects. The chunk's size
    // stays valid, because that is checked before the ID.
    badId[12] = 0x01;
    Bytes dataInList = Group("LIST", "PICT", {Chunk("NOTE", Text("x"))});
    Bytes propInForm = Group("FORM", "PICT", {Group("PROP", "PICT", {})});
    Bytes shortGroup = Chunk("FORM", Text("AB"));
    Bytes oddTail = good; // a group left with fewer bytes than a chunk header
    // The FORM now claims 62 bytes, so 4 are left after BODY, fewer than the 8 of a chunk header.
    oddTail[7] += 4;
    oddTail.insert(oddTail.end(), {0, 0, 0, 0});
    struct Case {
        const char *what;
        Bytes bytes;
        LONG result;
    } cases[] = {
        {"empty", {}, IFFERR_NOTIFF},
        {"not IFF", Text("Hello, world"), IFFERR_NOTIFF},
        {"data chunk at the top", Chunk("NAME", Text("abc")), IFFERR_NOTIFF},
        {"truncated", truncated, IFFERR_MANGLED},
        {"child larger than its group", childTooBig, IFFERR_MANGLED},
        {"group too short for its type", shortGroup, IFFERR_MANGLED},
        {"group with a partial header left", oddTail, IFFERR_MANGLED},
        {"bad chunk ID", badId, IFFERR_SYNTAX},
        {"data chunk in a LIST", dataInList, IFFERR_SYNTAX},
        {"PROP in a FORM", propInForm, IFFERR_SYNTAX},
        {"bad FORM type", Group("FORM", "te t", {}), IFFERR_SYNTAX},
    };
    for (const Case &c : cases) {
        MemoryStream &in = Stream();
        IFFHandle *iff = Reader(in, c.bytes);
        std::vector<std::string> steps = Steps(iff, IFFPARSE_RAWSTEP);
        // The last step holds the final answer, and the text after its last space is the result
        // code.
        EXPECT_EQ(steps.back().substr(steps.back().rfind(' ') + 1), std::to_string(c.result)) << c.what;
    }
    // A stream that fails with an answer of its own becomes a read error.
    MemoryStream &failing = Stream();
    IFFHandle *iff = Reader(failing, good);
    // Replaced after the open, so IFFCMD_INIT has succeeded and the first header read is what
    // fails.
    failing.hook.h_Entry = [](Hook *, APTR, APTR) -> ULONG { return 1; };
    EXPECT_EQ(IIFFParse->ParseIFF(iff, IFFPARSE_SCAN), IFFERR_READ);
}

TEST_F(IffParse, WritingRefusesWhatWouldMakeABadFile) {
    MemoryStream &out = Stream();
    IFFHandle *iff = Open(out, IFFF_WRITE);
    EXPECT_EQ(IIFFParse->PushChunk(iff, 0, Id("NAME"), 3), IFFERR_SYNTAX) << "a file starts with a group";
    EXPECT_EQ(IIFFParse->PushChunk(iff, Id("TEST"), ID_PROP, 4), IFFERR_SYNTAX);
    EXPECT_EQ(IIFFParse->PushChunk(iff, Id("te t"), ID_FORM, 4), IFFERR_SYNTAX);
    EXPECT_EQ(IIFFParse->WriteChunkBytes(iff, "x", 1), IFFERR_EOC) << "no chunk is open";
    ASSERT_EQ(IIFFParse->PushChunk(iff, ID_NULL, ID_LIST, IFFSIZE_UNKNOWN), 0) << "a LIST of mixed types";
    EXPECT_EQ(IIFFParse->PushChunk(iff, 0, Id("NAME"), 3), IFFERR_SYNTAX) << "a LIST holds groups only";
    // 14 bytes: 4 of type, then room for one chunk with an 8-byte header and 2 bytes of data. NAME
    // with 3 bytes no longer fits.
    ASSERT_EQ(IIFFParse->PushChunk(iff, Id("TEST"), ID_FORM, 4 + 8 + 2), 0);
    EXPECT_EQ(IIFFParse->PushChunk(iff, 0, Id("NAME"), 3), IFFERR_EOC) << "larger than what its FORM has left";
    ASSERT_EQ(IIFFParse->PushChunk(iff, 0, Id("NAME"), 2), 0);
    EXPECT_EQ(IIFFParse->PushChunk(iff, 0, Id("SUBC"), 0), IFFERR_SYNTAX) << "nothing nests in a data chunk";
    EXPECT_EQ(IIFFParse->WriteChunkBytes(iff, "abc", 3), IFFERR_EOC) << "past the chunk's size";
    EXPECT_EQ(IIFFParse->WriteChunkBytes(iff, "a", 1), 1);
    // The error reports the missing byte, yet the chunk is closed: the next pops end the FORM and
    // the LIST. The refused pushes and writes above left nothing in the file.
    EXPECT_EQ(IIFFParse->PopChunk(iff), IFFERR_MANGLED) << "finished short of its size";
    EXPECT_EQ(IIFFParse->PopChunk(iff), 0);
    EXPECT_EQ(IIFFParse->PopChunk(iff), 0);
    EXPECT_EQ(IIFFParse->PushChunk(iff, Id("MORE"), ID_FORM, 4), IFFERR_SYNTAX) << "one top-level chunk";
    IIFFParse->CloseIFF(iff);
    Bytes name = {'a', 0};
    EXPECT_EQ(out.data, Group("LIST", "    ", {Group("FORM", "TEST", {Chunk("NAME", name)})}))
        << "the short chunk is filled with zeros";

    // Unknown sizes need a stream that can seek back.
    MemoryStream &plain = Stream();
    // With no seek flags a FORM of unknown size is refused at the push, before its data is
    // written. A known size of 4, just the type, needs no seeking.
    iff = Open(plain, IFFF_WRITE, 0);
    EXPECT_EQ(IIFFParse->PushChunk(iff, Id("TEST"), ID_FORM, IFFSIZE_UNKNOWN), IFFERR_SEEK);
    EXPECT_EQ(IIFFParse->PushChunk(iff, Id("TEST"), ID_FORM, 4), 0);
}

TEST_F(IffParse, AFailingStreamIsReportedAsAWriteError) {
    MemoryStream &out = Stream();
    // The FORM's 12 header bytes and BODY's 8 end exactly at byte 20 and succeed, so the first
    // data write is the one that fails.
    out.failWritesFrom = 20;
    IFFHandle *iff = Open(out, IFFF_WRITE);
    ASSERT_EQ(IIFFParse->PushChunk(iff, Id("TEST"), ID_FORM, IFFSIZE_UNKNOWN), 0);
    ASSERT_EQ(IIFFParse->PushChunk(iff, 0, Id("BODY"), IFFSIZE_UNKNOWN), 0);
    EXPECT_EQ(IIFFParse->WriteChunkBytes(iff, "0123456789", 10), IFFERR_WRITE);
    EXPECT_EQ(IIFFParse->CurrentChunk(iff)->cn_Scan, 0) << "nothing counted that was not written";
}

TEST_F(IffParse, CloseFinishesChunksLeftOpenAndAReadHandleCanBeOpenedAgain) {
    MemoryStream &out = Stream();
    IFFHandle *iff = Open(out, IFFF_WRITE);
    ASSERT_EQ(IIFFParse->PushChunk(iff, Id("TEST"), ID_FORM, IFFSIZE_UNKNOWN), 0);
    ASSERT_EQ(IIFFParse->PushChunk(iff, 0, Id("NAME"), IFFSIZE_UNKNOWN), 0);
    ASSERT_EQ(IIFFParse->WriteChunkBytes(iff, "abc", 3), 3);
    IIFFParse->CloseIFF(iff);
    EXPECT_EQ(out.data, Group("FORM", "TEST", {Chunk("NAME", Text("abc"))}));

    // The same handle reads the result, twice, its stop chunk kept across the opens.
    out.pos = 0;
    ASSERT_EQ(IIFFParse->OpenIFF(iff, IFFF_READ), 0);
    ASSERT_EQ(IIFFParse->StopChunk(iff, Id("TEST"), Id("NAME")), 0);
    EXPECT_EQ(IIFFParse->ParseIFF(iff, IFFPARSE_SCAN), 0);
    EXPECT_EQ(IIFFParse->OpenIFF(iff, IFFF_READ), IFFERR_SYNTAX) << "already open";
    IIFFParse->CloseIFF(iff);
    out.pos = 0;
    ASSERT_EQ(IIFFParse->OpenIFF(iff, IFFF_READ), 0);
    // No StopChunk is repeated after this open. The scan stops at NAME only because the handle
    // kept the first one.
    EXPECT_EQ(IIFFParse->ParseIFF(iff, IFFPARSE_SCAN), 0);
    EXPECT_EQ(IIFFParse->CurrentChunk(iff)->cn_ID, Id("NAME"));
}

TEST_F(IffParse, StepModeReturnsAtEveryChunkAndALoneHandleRefusesToOpen) {
    MemoryStream &in = Stream();
    IFFHandle *iff = Reader(in, SampleBytes());
    ASSERT_EQ(IIFFParse->PropChunk(iff, Id("TEST"), Id("NAME")), 0);
    std::vector<std::string> steps = Steps(iff, IFFPARSE_STEP);
    // The same 11 steps as in RAWSTEP mode. STEP does run the handlers, but storing NAME as a
    // property does not hide the chunk from the caller.
    EXPECT_EQ(steps.size(), 11u);
    EXPECT_EQ(steps[1], "NAME TEST 3 0");

    IFFHandle *alone = IIFFParse->AllocIFF();
    handles_.push_back(alone);
    // InitIFF was not called on this handle, so there is no hook to open it with.
    EXPECT_EQ(IIFFParse->OpenIFF(alone, IFFF_READ), IFFERR_NOHOOK);
    EXPECT_EQ(IIFFParse->ParseIFF(alone, IFFPARSE_SCAN), IFFERR_SYNTAX) << "not open";
    // This handle is still open for reading after reaching the end, so the unknown mode alone
    // causes the error.
    EXPECT_EQ(IIFFParse->ParseIFF(iff, 7), IFFERR_SYNTAX);
}

TEST_F(IffParse, TheClipboardStreamWritesAClipFromOffsetZeroAndReadsItBack) {
    ClipboardHandle *clip = IIFFParse->OpenClipboard(PRIMARY_CLIP);
    ASSERT_NE(clip, nullptr);
    IFFHandle *iff = IIFFParse->AllocIFF();
    handles_.push_back(iff);
    // The clip stream takes its ClipboardHandle from iff_Stream, in the way the DOS stream takes
    // its file handle.
    iff->iff_Stream = ULONG(clip);
    IIFFParse->InitIFFasClip(iff);
    ASSERT_EQ(IIFFParse->OpenIFF(iff, IFFF_WRITE), 0);
    WriteSample(iff);
    // Closing sends CMD_UPDATE, which makes the written clip the current one, so the contents are
    // compared only afterwards.
    IIFFParse->CloseIFF(iff);
    Bytes sample = SampleBytes();
    EXPECT_EQ(tavro::ClipboardContents(PRIMARY_CLIP), std::string(sample.begin(), sample.end()))
        << "a written clip is made current";

    // Needs no new InitIFFasClip: the hook stays with the handle, and IFFCMD_INIT sets the request
    // back to offset 0 and clip ID 0.
    ASSERT_EQ(IIFFParse->OpenIFF(iff, IFFF_READ), 0);
    EXPECT_EQ(Steps(iff, IFFPARSE_RAWSTEP).size(), 11u);
    IIFFParse->CloseIFF(iff);
    EXPECT_EQ(clip->cbh_Req.io_Actual, 0u) << "the read ends past the clip's end";
    // Comes after CloseIFF, whose cleanup still sends reads through this clip's request.
    IIFFParse->CloseClipboard(clip);
}

TEST_F(IffParse, IdentifiersAreCheckedAndShown) {
    struct Case {
        const char *id;
        bool goodId;
        bool goodType;
    } cases[] = {{"FORM", true, false}, {"ILBM", true, true}, {"CAT ", true, false}, {"8SVX", true, true},
                 {"AB  ", true, true},  {"A B ", true, false}, {"bmhd", true, false}, {" ABC", false, false},
                 {"AB\x7f" "C", false, false}, {"(c) ", true, false}};
    for (const Case &c : cases) {
        EXPECT_EQ(IIFFParse->GoodID(Id(c.id)) != 0, c.goodId) << c.id;
        EXPECT_EQ(IIFFParse->GoodType(Id(c.id)) != 0, c.goodType) << c.id;
    }
    // Four characters and the terminating zero.
    char buf[5];
    EXPECT_STREQ(IIFFParse->IDtoStr(Id("BMHD"), buf), "BMHD");
}

} // namespace
