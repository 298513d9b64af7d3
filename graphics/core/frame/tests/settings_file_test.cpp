// The settings file read for a model board: resolutions and their timings from the
// board's section of an IFF form "OMBS", written here byte by byte from the format.
#include "../../tests/board_fixture.h"
#include <interfaces/boarddrivers.h>
#include <exec/lists.h>
#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <dos/dos.h>
#include <proto/dos.h>
#include <string>
#include <vector>

namespace vidcore_test {
namespace {

// ---- a writer of the file's chunks, big-endian

struct Bytes : std::vector<UBYTE> {
    // Needed because the other constructors would otherwise suppress the default one.
    Bytes() = default;
    Bytes(size_t n, UBYTE fill) : std::vector<UBYTE>(n, fill) {}
    // The first n bytes of b.
    Bytes(const Bytes &b, size_t n) : std::vector<UBYTE>(b.begin(), b.begin() + long(std::min(n, b.size()))) {}
    // The cast keeps the low 8 bits, which lets the wider writers pass their value on without
    // masking. Returning the object allows the calls to be chained in the order of the file's
    // fields.
    Bytes &u8(ULONG v) {
        push_back(UBYTE(v));
        return *this;
    }
    // High byte first: 0x1234 becomes 12 34. u32 is built the same way from two halves.
    Bytes &u16(ULONG v) { return u8(v >> 8).u8(v); }
    Bytes &u32(ULONG v) { return u16(v >> 16).u16(v); }
    // Reads exactly four characters, so the string must have at least that many.
    Bytes &id(const char *four) {
        for (int k = 0; k < 4; k++) u8(UBYTE(four[k]));
        return *this;
    }
    // A fixed field: short text is filled up with zeros and long text is cut. Text that fills the
    // field has no zero at its end, which a reader has to cope with.
    Bytes &text(const std::string &s, size_t size) {
        for (size_t k = 0; k < size; k++) u8(k < s.size() ? UBYTE(s[k]) : 0);
        return *this;
    }
    Bytes &add(const Bytes &b) {
        insert(end(), b.begin(), b.end());
        return *this;
    }
};

// The size counts the data alone, without the 8 header bytes and without the zero that pads odd
// data to an even length, as IFF asks.
Bytes Chunk(const char *id, const Bytes &data) {
    Bytes c;
    c.id(id).u32(ULONG(data.size())).add(data);
    if (data.size() & 1) c.u8(0);
    return c;
}
// The form's size includes the type "OMBS" and all chunks with their headers, so it is the file's
// length less 8.
Bytes Form(const std::vector<Bytes> &chunks) {
    Bytes body;
    body.id("OMBS");
    for (const Bytes &c : chunks) body.add(c);
    Bytes form;
    form.id("FORM").u32(ULONG(body.size())).add(body);
    return form;
}

// 4 + 2 + 32 = 38 bytes of data. The name field is left empty, since the tests pick a section by
// kind and number.
Bytes Section(ULONG kind, ULONG number) {
    Bytes b;
    b.u32(kind).u16(number).text("", 32);
    return Chunk("STHD", b);
}
// 4 bytes of ID, five words and 22 bytes of name make 36, the size that the reader takes for a
// resolution. An active of 0 marks one that is to be passed over.
Bytes Resolution(ULONG id, ULONG width, ULONG height, const std::string &name, ULONG active = 1, ULONG flags = 0) {
    Bytes b;
    b.u32(id).u16(width).u16(height).u16(active).u16(0).u16(flags).text(name, 22);
    return Chunk("RSHD", b);
}
// The defaults agree with one another: 800 - 640 = 160 and 525 - 480 = 45 are the blanks, and
// 25200000 / (800 * 525) is 60 frames a second. A test changes just the fields it is about.
struct Timing {
    ULONG width = 640, height = 480, depth = 8, flags = 0;
    ULONG hTotal = 800, hBlank = 160, hSyncStart = 16, hSyncWidth = 96;
    ULONG vTotal = 525, vBlank = 45, vSyncStart = 10, vSyncWidth = 2;
    ULONG clock = 25200000, active = 1;
};
// Kept apart from TimingChunk so that a test can append bytes and make a chunk of the wrong size.
// A good one has 34 bytes.
Bytes TimingBytes(const Timing &t) {
    Bytes b;
    b.u16(0).u16(t.active).u16(t.width).u16(t.height).u8(t.depth).u8(t.flags);
    b.u16(t.hTotal).u16(t.hBlank).u16(t.hSyncStart).u16(t.hSyncWidth).u8(0).u8(0);
    b.u16(t.vTotal).u16(t.vBlank).u16(t.vSyncStart).u16(t.vSyncWidth).u8(0).u8(0).u32(t.clock);
    return b;
}
Bytes TimingChunk(const Timing &t) { return Chunk("MIHD", TimingBytes(t)); }

constexpr char kPath[] = "SYS:settings.test";
void WriteSettings(const Bytes &file) {
    // Written through the host's file system, below the directory that SYS: stands for. The stream
    // closes when the function returns, so the file is complete before a board reads it.
    std::ofstream out(tavro::testing::TreeRoot() + "/settings.test", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(file.data()), std::streamsize(file.size()));
}

// The board's records of the file's IDs (the upper half at least 0x10), in list order.
std::vector<const DisplayRecord *> RecordsOf(const BoardContext *board) {
    std::vector<const DisplayRecord *> found;
    const auto *list = reinterpret_cast<const List *>(&board->Resolutions);
    for (const Node *n = list->lh_Head; n->ln_Succ; n = n->ln_Succ) {
        const auto *rec = reinterpret_cast<const DisplayRecord *>(n);
        // The upper limit leaves out the fallback mode, whose ID starts with 0xFFF, and the lower
        // one the IDs below 0x100000.
        if ((rec->displayId >> 16) >= 0x10 && (rec->displayId >> 16) < 0x1000) found.push_back(rec);
    }
    return found;
}
// Slots 1 to 4 are 8, 16, 24 and 32 bits. Null means that the resolution has no timing for that
// depth.
const ModeTiming *TimingOf(const DisplayRecord *rec, int slot) {
    return static_cast<const ModeTiming *>(rec->depthInfo[slot]);
}

class SettingsFile : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        dos_ = IExec->OpenLibrary("dos.library", 39);
        idos_ = reinterpret_cast<DOSIFace *>(IExec->GetInterface(dos_, "main", 1, nullptr));
        // A fatal failure in SetUp keeps the test body from running, so the tests may use idos_
        // unchecked.
        ASSERT_NE(idos_, nullptr);
    }
    void TearDown() override {
        IExec->DropInterface(reinterpret_cast<Interface *>(idos_));
        IExec->CloseLibrary(dos_);
        BoardTest::TearDown();
    }
    // What a board's set-up writes to the caller's console.
    std::string ConsoleOf(const std::function<void()> &setUp) {
        BPTR out = idos_->Open("SYS:console.out", MODE_NEWFILE);
        EXPECT_NE(out, 0u);
        BPTR old = idos_->SelectOutput(out);
        // The set-up prints to the current output, so it must run between the two SelectOutput
        // calls.
        setUp();
        // The old output goes back before the file is closed, so the task isn't left with a closed
        // handle as its output. The close in turn has to come before the host reads the file.
        idos_->SelectOutput(old);
        idos_->Close(out);
        std::ifstream in(tavro::testing::TreeRoot() + "/console.out", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    Library *dos_ = nullptr;
    DOSIFace *idos_ = nullptr;
    // Each call sets up one more board, with the next number within the test. Which section of the
    // file is read depends on that number, so the order of the calls matters.
    BoardContext *Board(const std::vector<CONST_STRPTR> &more = {}) {
        std::vector<CONST_STRPTR> toolTypes = {"SETTINGSFILE=SYS:settings.test"};
        toolTypes.insert(toolTypes.end(), more.begin(), more.end());
        BoardContext *board = InitModelBoard(toolTypes);
        EXPECT_NE(board, nullptr);
        return board;
    }
};

TEST_F(SettingsFile, TheBoardsSectionGivesItsResolutionsNamedSortedAndTimed) {
    Timing vga;                       // 640 x 480 at 8 bits
    Timing high = vga;                // the same at 16 bits, in the old units (total below the width)
    // A total of 100 is less than the width of 640, which marks the old units. At 16 bits one unit
    // is four pixels, so 100, 20, 4 and 12 become 400, 80, 16 and 48, and the clock of 60 MHz is
    // halved to 30 MHz.
    high.depth = 16, high.hTotal = 100, high.hBlank = 20, high.hSyncStart = 4, high.hSyncWidth = 12;
    high.clock = 60000000;
    Timing second = vga;              // a second timing of the 8-bit class: dropped
    // The total is the only difference from the first timing, so it tells which of the two was
    // kept.
    second.hTotal = 999;
    Timing deep = vga;                // 24 bits: the board has no such format
    deep.depth = 24;
    Timing truecolour = vga;          // 640 x 400 at 32 bits in the old units: 2 pixels a unit
    // At 32 bits the total of 400 becomes 800, the blank 80 becomes 160, and 120 MHz becomes 30
    // MHz.
    truecolour.height = 400, truecolour.depth = 32, truecolour.hTotal = 400, truecolour.hBlank = 80;
    truecolour.hSyncStart = 8, truecolour.hSyncWidth = 48, truecolour.clock = 120000000;
    WriteSettings(Form({
        Section(CARDKIND_PCI, 0),
        Resolution(0x500000, 800, 600, "Wide"),
        Resolution(0x510000, 640, 480, "First"),
        TimingChunk(vga), TimingChunk(high), TimingChunk(second), TimingChunk(deep),
        Resolution(0x520000, 640, 480, "Second", 1, 0x0008),
        Resolution(0x530000, 640, 400, "Low"),
        TimingChunk(truecolour),
        Resolution(0x540000, 1024, 768, "Off", 0),
        Resolution(0xF1000, 320, 240, "Reserved"),
        TimingChunk(vga),
        Resolution(0x100000, 1280, 1024, "Twenty-two characters!"),
        Section(CARDKIND_PCI, 0), // a second section for the board ends its own
        Resolution(0x550000, 320, 200, "After"),
    }));
    BoardContext *board = nullptr;
    // The whole output is compared, so the reserved ID gets its message, while the inactive "Off"
    // and the 24-bit timing are dropped without a word.
    EXPECT_EQ(ConsoleOf([&] { board = Board({"MODELFORMATS=0x0443"}); }), // with ARGB32
              "Ombra: Mode Reserved will be ignored because the\ndisplayID 0x000f1000 is reserved for use by the "
              "system.");
    ASSERT_NE(board, nullptr);
    const auto recs = RecordsOf(board);
    // Seven resolutions stand in the first section; the inactive and the reserved one fall away.
    // "After" belongs to the second section and is not counted either.
    ASSERT_EQ(recs.size(), 5u);
    // Sorted by width, then by height; "First" and "Second" have the same size and keep the order
    // of the file. The name takes the board's number as a prefix, and the one that fills all 22
    // bytes loses its last character.
    const struct {
        ULONG id;
        UWORD width, height, flags;
        const char *name;
    } kExpected[] = {
        {0x530000, 640, 400, 0, "OMB-0:Low"},    {0x510000, 640, 480, 0, "OMB-0:First"},
        {0x520000, 640, 480, 8, "OMB-0:Second"}, {0x500000, 800, 600, 0, "OMB-0:Wide"},
        {0x100000, 1280, 1024, 0, "OMB-0:Twenty-two characters"},
    };
    for (size_t k = 0; k < recs.size(); k++) {
        SCOPED_TRACE(kExpected[k].name);
        EXPECT_EQ(recs[k]->displayId, kExpected[k].id);
        EXPECT_EQ(recs[k]->width, kExpected[k].width);
        EXPECT_EQ(recs[k]->height, kExpected[k].height);
        EXPECT_EQ(recs[k]->modeData2, kExpected[k].flags);
        EXPECT_EQ(recs[k]->board, board);
        EXPECT_STREQ(reinterpret_cast<const Node *>(recs[k])->ln_Name, kExpected[k].name);
    }

    const DisplayRecord *first = recs[1];
    const ModeTiming *t8 = TimingOf(first, 1);
    ASSERT_NE(t8, nullptr);
    EXPECT_EQ(t8->hTotal, 800) << "the first timing of the class stays";
    EXPECT_EQ(t8->vTotal, 525);
    EXPECT_EQ(t8->bitsPerPixel, 8);
    EXPECT_EQ(t8->pixelClock, 25200000u) << "the model's clock steps of 200 kHz from 25 MHz";
    const ModeTiming *t16 = TimingOf(first, 2);
    ASSERT_NE(t16, nullptr);
    EXPECT_EQ(t16->hTotal, 400);
    EXPECT_EQ(t16->hBlank, 80);
    EXPECT_EQ(t16->hSyncStart, 16);
    EXPECT_EQ(t16->hSyncWidth, 48);
    EXPECT_EQ(t16->pixelClock, 30000000u) << "halved before the board resolved it";
    EXPECT_EQ(TimingOf(first, 0), nullptr);
    EXPECT_EQ(TimingOf(first, 3), nullptr) << "no 24-bit format on the board";
    EXPECT_EQ(TimingOf(first, 4), nullptr);
    // Four bytes a pixel (on the low resolution, which fits the model's card): the units
    // are two pixels and the clock counts bytes.
    const ModeTiming *t32 = TimingOf(recs[0], 4);
    ASSERT_NE(t32, nullptr);
    EXPECT_EQ(t32->hTotal, 800);
    EXPECT_EQ(t32->hBlank, 160);
    EXPECT_EQ(t32->hSyncStart, 16);
    EXPECT_EQ(t32->hSyncWidth, 96);
    EXPECT_EQ(t32->pixelClock, 120000000u / 4) << "a quarter of the byte clock, before the board resolved it";
    // The 8-bit timing behind "Reserved" would land here if a skipped resolution left the one
    // before it current.
    EXPECT_EQ(TimingOf(recs[0], 1), nullptr) << "the timing after the skipped resolutions belongs to none";
}

TEST_F(SettingsFile, ABoardTakesOnlyTheSectionOfItsNumberAmongItsKind) {
    Timing vga;
    // The section for board 1 comes before the one for board 0, and another kind has a number 0 as
    // well. Neither the place in the file nor the number alone may decide.
    WriteSettings(Form({
        Section(CARDKIND_PCI + 1, 0), Resolution(0x600000, 640, 480, "OtherKind"),
        Section(CARDKIND_PCI, 1), Resolution(0x610000, 640, 480, "SecondBoard"), TimingChunk(vga),
        Section(CARDKIND_PCI, 0), Resolution(0x620000, 800, 600, "FirstBoard"),
    }));
    // Both boards are of the same kind and read the same file; the order of set-up makes this one
    // number 0 and the next number 1.
    BoardContext *one = Board();
    BoardContext *two = Board();
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    auto ids = [](const BoardContext *b) {
        std::vector<ULONG> v;
        for (const DisplayRecord *r : RecordsOf(b)) v.push_back(r->displayId);
        return v;
    };
    EXPECT_EQ(ids(one), std::vector<ULONG>{0x620000});
    EXPECT_EQ(ids(two), std::vector<ULONG>{0x610000});
    ASSERT_EQ(RecordsOf(two).size(), 1u);
    EXPECT_STREQ(reinterpret_cast<const Node *>(RecordsOf(two)[0])->ln_Name, "OMB-1:SecondBoard");
    EXPECT_NE(TimingOf(RecordsOf(two)[0], 1), nullptr);
}

TEST_F(SettingsFile, TimingsTheBoardCannotShowAreDropped) {
    Timing tooWide;
    // Large in one direction and small in the other: 2100 * 100 and 64 * 2100 bytes need less
    // memory than the 640 x 480 mode at 16 bits that the first test gets. So it is the side
    // length, and not the memory, that rules them out.
    tooWide.width = 2100, tooWide.hTotal = 2400, tooWide.height = 100;
    Timing tooTall;
    tooTall.width = 64, tooTall.height = 2100, tooTall.vTotal = 2200;
    Timing planar;
    planar.depth = 4;
    Timing odd;
    odd.depth = 12; // a class with formats, but no depth slot
    Timing off;
    off.active = 0;
    Timing depthless;
    depthless.depth = 0;
    WriteSettings(Form({Section(CARDKIND_PCI, 0), Resolution(0x700000, 640, 480, "Limits"), TimingChunk(tooWide),
                        TimingChunk(tooTall), TimingChunk(planar), TimingChunk(odd),
                        TimingChunk(off), TimingChunk(depthless)}));
    BoardContext *board = Board();
    ASSERT_NE(board, nullptr);
    const auto recs = RecordsOf(board);
    // The resolution itself stays, though none of its timings does.
    ASSERT_EQ(recs.size(), 1u);
    for (int slot = 0; slot < 5; slot++) EXPECT_EQ(TimingOf(recs[0], slot), nullptr) << "slot " << slot;
}

TEST_F(SettingsFile, AModeLargerThanTheBiggestPieceOfCardMemoryIsDropped) {
    // Needs 2048 * 2048 * 2 = 8388608 bytes, which is more than the model's card can give in one
    // piece.
    Timing huge;
    huge.width = 2048, huge.height = 2048, huge.hTotal = 2200, huge.vTotal = 2100;
    huge.depth = 16;
    WriteSettings(Form({Section(CARDKIND_PCI, 0), Resolution(0x710000, 2048, 2048, "Huge"), TimingChunk(huge)}));
    BoardContext *board = Board();
    ASSERT_NE(board, nullptr);
    // Checks the test's own premise: with enough memory on the card, the missing timing would have
    // to have some other cause.
    ASSERT_LT(board->LargestChunk, 2048u * 2 * 2048) << "the model board's memory is smaller than the mode";
    const auto recs = RecordsOf(board);
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(TimingOf(recs[0], 2), nullptr);
}

// Damaged files: what was read before the damage stays, nothing else is taken. Each
// case sets up one more board, the number its section must name.
TEST_F(SettingsFile, DamagedFilesGiveNothingBeyondTheirGoodChunks) {
    Timing vga;
    // A resolution chunk of the wrong size is ignored and ends the current resolution;
    // timings of another size and unknown chunks are passed over.
    Bytes shortResolution;
    // A name of 20 bytes makes 34 bytes of data where a resolution has 36.
    shortResolution.u32(0x800000).u16(640).u16(480).u16(1).u16(0).u16(0).text("Short", 20);
    // The good resolution has its timing, and the one after the short chunk belongs to none.
    // "Kept" is followed by a timing that is two bytes too long, so it comes through without one.
    auto file = [&](ULONG board) {
        return Form({Section(CARDKIND_PCI, board), Resolution(0x810000, 640, 480, "Good"), TimingChunk(vga),
                     Chunk("XTRA", Bytes(12, 0x55)), Chunk("RSHD", shortResolution), TimingChunk(vga),
                     Resolution(0x820000, 800, 600, "Kept"), Chunk("MIHD", TimingBytes(vga).u16(0))});
    };
    // FORM header, STHD, RSHD, MIHD, XTRA, short RSHD, MIHD: the next resolution is cut.
    constexpr size_t kBeforeKept = 12 + 46 + 44 + 42 + 20 + 42 + 42;
    const std::string kParseError = "Ombra: Error parsing iff structure of settings file\n";
    // 248 bytes precede "Kept". Twenty more hold its chunk header and 12 of its 36 data bytes;
    // five more hold its name and a single byte of the size. The sizes inside the cut files still
    // promise the full length, so the reader meets the end of the file too early and must report
    // it while keeping the first resolution.
    const struct {
        const char *what;
        Bytes file;
        std::vector<ULONG> ids;
        std::vector<bool> timed; // per record: a timing in the 8-bit slot
        std::string message;
    } kCases[] = {
        {"wrong sizes and unknown chunks", file(0), {0x810000, 0x820000}, {true, false}, ""},
        {"cut inside a resolution", Bytes(file(1), kBeforeKept + 20), {0x810000}, {true}, kParseError},
        {"cut inside a chunk header", Bytes(file(2), kBeforeKept + 5), {0x810000}, {true}, kParseError},
        {"not an IFF file", Bytes(64, 'x'), {}, {}, kParseError},
        {"an empty file", Bytes(), {}, {}, kParseError},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.what);
        WriteSettings(c.file);
        // Every round adds a board, and the first three files name the numbers 0, 1 and 2 to
        // match.
        BoardContext *board = nullptr;
        const std::string said = ConsoleOf([&] { board = Board(); });
        ASSERT_NE(board, nullptr) << "a bad settings file does not keep the board from coming up";
        EXPECT_EQ(said, c.message);
        std::vector<ULONG> ids;
        std::vector<bool> timed;
        for (const DisplayRecord *r : RecordsOf(board)) {
            ids.push_back(r->displayId);
            timed.push_back(TimingOf(r, 1) != nullptr);
        }
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(timed, c.timed);
    }
}

TEST_F(SettingsFile, AnEmptyPathOrAMissingFileReadsNothing) {
    // Section 2 is meant for the third board: the two set up before it read no settings but still
    // take the numbers 0 and 1.
    WriteSettings(Form({Section(CARDKIND_PCI, 2), Resolution(0x900000, 640, 480, "Unread")}));
    BoardContext *none = InitModelBoard({"SETTINGSFILE="});
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(RecordsOf(none).empty());
    BoardContext *missing = InitModelBoard({"SETTINGSFILE=SYS:no-such-settings"});
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(RecordsOf(missing).empty());
    // Shows that the file is good, so the empty lists above come from the paths and not from the
    // contents.
    BoardContext *read = Board();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(RecordsOf(read).size(), 1u);
}

// Whatever the file holds, the board's list starts with its fallback mode: 320 x 200 in
// 8 bits, one timing in every depth slot, an ID whose top 12 bits are 0xFFF.
TEST_F(SettingsFile, EveryBoardStartsWithItsFallbackMode) {
    WriteSettings(Form({Section(CARDKIND_PCI, 0), Resolution(0x900000, 640, 480, "Read")}));
    BoardContext *board = Board();
    ASSERT_NE(board, nullptr);
    const auto *list = reinterpret_cast<const List *>(&board->Resolutions);
    // A node without a successor would be the list's end marker, and reading it as a record would
    // run past the header.
    ASSERT_NE(list->lh_Head->ln_Succ, nullptr);
    const auto *rec = reinterpret_cast<const DisplayRecord *>(list->lh_Head);
    // The board's number goes into the bits from 16 up: board 0 has 0xFFF01000, board 1 would have
    // 0xFFF11000. This keeps the fallback IDs of several boards apart.
    EXPECT_EQ(rec->displayId, 0xFFF01000u | ULONG(board->BoardNumber) << 16);
    const std::string card(board->CardName);
    // The card's name is cut to 12 characters, and the board's number appears twice, in the prefix
    // and behind the name.
    EXPECT_EQ(std::string(reinterpret_cast<const Node *>(rec)->ln_Name), "OMB-" + std::to_string(board->BoardNumber) + ":" + card.substr(0, 12) +
                                              std::to_string(board->BoardNumber) + "-OMBMode");
    EXPECT_EQ(rec->width, 320);
    EXPECT_EQ(rec->height, 200);
    EXPECT_EQ(rec->modeData2, 4);
    EXPECT_EQ(rec->board, board);
    const ModeTiming *t = TimingOf(rec, 0);
    ASSERT_NE(t, nullptr);
    // The slots share one timing, the same object and not equal copies. A change made through one
    // slot shows in all five, and code that frees timings has to reckon with that.
    for (int slot = 1; slot < 5; slot++) EXPECT_EQ(TimingOf(rec, slot), t);
    EXPECT_EQ(t->width, 320);
    EXPECT_EQ(t->height, 200);
    EXPECT_EQ(t->bitsPerPixel, 8);
    EXPECT_EQ(t->hTotal, 400);
    EXPECT_EQ(t->vTotal, 230);
    EXPECT_EQ(t->pixelClock, 40000000u);
    EXPECT_EQ(t->active, 0);
    // RecordsOf leaves the fallback out by its ID, so the one record counted is the file's.
    EXPECT_EQ(RecordsOf(board).size(), 1u) << "the file's resolution follows";
}

} // namespace
} // namespace vidcore_test
