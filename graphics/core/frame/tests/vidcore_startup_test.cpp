// What vidcore's start-up leaves in the system besides the replacements: the old
// interfaces' libraries, the boot mode, the viewport vector tables, the buffers, and
// InitBoard binding a card driver.
#include "../../tests/disk_fixture.h"
#include <exec/emulation.h>
#include <graphics/displayinfo.h>
#include <graphics/sprite.h>
#include <graphics/view.h>
#include <cstring>

using namespace vidcore_test;

namespace {

using StartUp = VidcoreFromDisk;

// Forbid keeps other tasks from changing the list while FindName walks it. The result is a bare
// pointer with no open counted for it, and it is null when no library of that name is in the list,
// so callers test it before reading fields.
Library *FindLibrary(const char *name) {
    IExec->Forbid();
    auto *lib = reinterpret_cast<Library *>(IExec->FindName(&SysBase->LibList, name));
    IExec->Permit();
    return lib;
}

// Slot answers before any open: placeholder kinds from slot 4, as the libraries are made.
struct OldLibrary {
    const char *name;
    UWORD version, revision;
    const char *placeholders; // '0', '1', 'M' (-1), 'S' (stores 0 through its first argument)
    // Number of 68k functions after the four standard entries. It is kept apart from the length of
    // placeholders because the two differ: hgxvideo.library has 8 of these against 11 interface
    // slots.
    int count68k;
};
// Each character of the placeholder string stands for one slot, and index k is slot 4 + k. In the
// first row the run MMMM starts at index 5, so slots 9 to 12 answer -1.
const OldLibrary kOldLibraries[] = {
    {"hexagraph.library", 42, 7, "00SS0MMMM0000000000000000000000000000000000", 33},
    {"hgxvideo.library", 42, 1, "00011100000", 8},
    {"boardintuisup.library", 0, 9, "000000000MM00M0MM00000", 18},
};

TEST_F(StartUp, MakesTheOldInterfacesLibrariesWithTheirPlaceholders) {
    for (const OldLibrary &old : kOldLibraries) {
        SCOPED_TRACE(old.name);
        Library *lib = FindLibrary(old.name);
        ASSERT_NE(lib, nullptr);
        EXPECT_EQ(lib->lib_Version, old.version);
        EXPECT_EQ(lib->lib_Revision, old.revision);
        EXPECT_EQ(lib->lib_Node.ln_Pri, -30);
        EXPECT_EQ(lib->lib_Node.ln_Type, NT_LIBRARY);
        ASSERT_NE(lib->lib_IdString, nullptr);
        const auto *id = static_cast<const char *>(lib->lib_IdString);
        EXPECT_EQ(strncmp(id, old.name, strlen(old.name)), 0) << id;
        // Each 68k entry takes 6 bytes and the total is rounded up to a multiple of 4. For
        // hexagraph.library that is (4 + 33) * 6 = 222, rounded to 224; for hgxvideo.library 12 *
        // 6 = 72 is already a multiple.
        EXPECT_EQ(lib->lib_NegSize, ((4 + old.count68k) * 6 + 3) & ~3) << "the standard entries and its functions";
        Interface *main = IExec->GetInterface(lib, "main", 1, nullptr);
        ASSERT_NE(main, nullptr);
        const int slots = int(strlen(old.placeholders));
        // The size counts the interface header too, so the header is taken off before dividing by
        // the 4-byte slot size. The first four slots are the standard ones, which gives 4 + 11 =
        // 15 for hgxvideo.library.
        EXPECT_EQ((main->Data.PositiveSize - IFACE_SLOT_OFFSET(0)) / 4, ULONG(4 + slots));
        for (int k = 0; k < slots; k++) {
            // A marker that no placeholder kind answers or stores, so a write through the first
            // argument can be told from no write at all.
            ULONG out = 0xDEADBEEF;
            // Every slot is called with the same signature, whatever its real arguments would be.
            // That works because a placeholder looks at no more than its first argument.
            auto fn = reinterpret_cast<ULONG (*)(Interface *, ULONG *)>(SlotAt(main, IFACE_SLOT_OFFSET(4 + k)));
            const ULONG got = fn(main, &out);
            const char kind = old.placeholders[k];
            EXPECT_EQ(got, kind == '1' ? 1u : kind == 'M' ? ~0u : 0u) << "slot " << 4 + k;
            EXPECT_EQ(out, kind == 'S' ? 0u : 0xDEADBEEFu) << "slot " << 4 + k;
        }
        IExec->DropInterface(main);
    }
    // The first library's semaphore is public under its name; the 68k placeholder of a
    // function answering -1 (slot 9 of the first is 68k -60) does so too.
    EXPECT_NE(IExec->FindSemaphore("hexagraph.library"), nullptr);
    Regs68k regs{};
    EXPECT_EQ(IExec->Call68kFunction(FindLibrary("hexagraph.library"), -60, &regs), ~0u);
    // The 68k numbering need not follow the interface's. Vector -42 is entry 6 counted from zero
    // and answers 1, while interface slot 6 of this library is a '0' placeholder.
    EXPECT_EQ(IExec->Call68kFunction(FindLibrary("hgxvideo.library"), -42, &regs), 1u);
}

// The legacy-interfaces stand-in, installed once (a loaded module file is not written over).
void InstallLegacyLibrary() {
    // The flag lasts for the whole process and is not cleared between tests. A check that needs
    // the legacy library to be absent therefore has to come before the first call of this
    // function.
    static bool installed = false;
    if (!installed) tavro::testing::InstallModule(VIDCORE_EMULATION_NEW_FILE, "Libs/Ombra/emulation.library");
    installed = true;
}

// What a slot of the legacy-interfaces stand-in answers, by its byte offset.
ULONG LegacyAnswer(ULONG offset) { return 1000 + (offset - IFACE_SLOT_OFFSET(0)) / 4; }
// Reads the slot at the moment of the call, so it sees whichever function is in the table now,
// placeholder or taken over. Only the interface itself is passed, which is enough for functions
// that answer a constant.
ULONG CallOwn(Interface *main, ULONG offset) {
    return reinterpret_cast<ULONG (*)(Interface *)>(SlotAt(main, offset))(main);
}

// First without the legacy-interfaces library, then with it: the first open takes its
// functions, and later opens only count.
TEST_F(StartUp, TheFirstOpenTakesTheLegacyLibrarysFunctions) {
    allowLeaks_ = true; // the legacy library stays open for good
    for (const OldLibrary &old : kOldLibraries) {
        Library *lib = FindLibrary(old.name);
        ASSERT_NE(lib, nullptr);
        // The count is remembered instead of assumed to be zero, since the check is that a refused
        // open leaves it as it was.
        const UWORD opens = lib->lib_OpenCnt;
        EXPECT_EQ(IExec->OpenLibrary(old.name, 0), nullptr) << old.name;
        EXPECT_EQ(lib->lib_OpenCnt, opens) << old.name << ": a failed open is not counted";
    }
    InstallLegacyLibrary();
    // The refused opens above must not have left the library unusable: this open is the first that
    // can find the legacy library, and it has to succeed on the same library node.
    Library *one = IExec->OpenLibrary("hexagraph.library", 0);
    ASSERT_NE(one, nullptr);
    Library *legacy = FindLibrary("emulation.library");
    ASSERT_NE(legacy, nullptr);
    EXPECT_EQ(IExec->OpenLibrary("hexagraph.library", 0), one);
    EXPECT_EQ(legacy->lib_OpenCnt, 1) << "two opens of the first library open the legacy library once";
    EXPECT_EQ(one->lib_OpenCnt, 2);

    // Own "main" offset -> the legacy library's, every row (the current one has them all).
    const std::vector<std::pair<ULONG, ULONG>> kOne = {
        {84, 156},  {88, 160},  {92, 164},  {96, 168},  {104, 176}, {112, 184}, {120, 192}, {128, 196}, {132, 200},
        {136, 204}, {140, 208}, {144, 212}, {148, 216}, {152, 220}, {156, 224}, {160, 228}, {164, 232}, {168, 236},
        {172, 240}, {180, 248}, {188, 256}, {196, 264}, {200, 312}, {208, 320}, {216, 324}, {228, 328}, {232, 332},
        {100, 172}, {108, 180}, {116, 188}, {176, 244}, {184, 252}, {192, 260}, {204, 316}};
    Interface *main = IExec->GetInterface(one, "main", 1, nullptr);
    ASSERT_NE(main, nullptr);
    // Own offset 84 is paired with 156, which is slot (156 - 60) / 4 = 24 of the legacy library
    // and answers 1024. The distance is not constant (84 to 156 is 72, 200 to 312 is 112), so each
    // row is listed and a table shifted by one slot would show up.
    for (const auto &[own, legacyOffset] : kOne) EXPECT_EQ(CallOwn(main, own), LegacyAnswer(legacyOffset)) << own;
    EXPECT_EQ(CallOwn(main, 76), 0u) << "slot 4 has no row and keeps its placeholder";
    IExec->DropInterface(main);

    Library *two = IExec->OpenLibrary("hgxvideo.library", 0);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(legacy->lib_OpenCnt, 2) << "the second library opens it for itself";
    main = IExec->GetInterface(two, "main", 1, nullptr);
    ASSERT_NE(main, nullptr);
    const std::vector<std::pair<ULONG, ULONG>> kTwo = {{76, 268},  {84, 276},  {88, 280},  {96, 288},
                                                       {100, 292}, {104, 296}, {108, 300}, {112, 304},
                                                       {80, 272},  {92, 284},  {116, 308}};
    // These eleven rows cover offsets 76 to 116, which is every slot after the standard four, so
    // no placeholder is left in this library.
    for (const auto &[own, legacyOffset] : kTwo) EXPECT_EQ(CallOwn(main, own), LegacyAnswer(legacyOffset)) << own;
    IExec->DropInterface(main);
    IExec->CloseLibrary(two);
    // Closed twice to match the two successful opens; the count can only reach 0 if the refused
    // open was not counted either.
    IExec->CloseLibrary(one);
    IExec->CloseLibrary(one);
    EXPECT_EQ(one->lib_OpenCnt, 0);
}

// The third library takes the legacy library's 68k entries 4 to 21 and the graphics
// library's 68k SetColor4: 32-bit-colour vidcore bitmaps get SetRGB32, others the
// SetColor4 that was there.
Regs68k gSeenSetColor4;
// Not reset anywhere, so the expectations below compare totals: the count must be 1 after the
// first call and still 1 after the second, which goes to SetRGB32.
int gSetColor4Calls = 0;
// Copies the whole register frame, so the values can be checked after the call has returned and
// the caller's frame is gone.
ULONG SeeSetColor4(Regs68k *regs) {
    gSeenSetColor4 = *regs;
    gSetColor4Calls++;
    return 0;
}
// Makes the native recorder callable from 68k code, which is what the library vector at -288
// needs.
TAVRO_TRAP68K(kSeeSetColor4, TRAPTYPE_NORESULT, SeeSetColor4);
struct SeenRGB {
    ViewPort *vp = nullptr;
    ULONG pen = 0, r = 0, g = 0, b = 0;
    int calls = 0;
} gSeenRGB;
// Offered as an interface method, so it takes the interface first. The new record is built before
// it is assigned, which is why the old call count can be read in the same statement.
void SeeSetRGB32(GfxIFace *, ViewPort *vp, ULONG pen, ULONG r, ULONG g, ULONG b) {
    gSeenRGB = {vp, pen, r, g, b, gSeenRGB.calls + 1};
}

TEST_F(StartUp, TheThirdLibraryTakesTheLegacyEntriesAndSetColor4) {
    allowLeaks_ = true;
    InstallLegacyLibrary();
    PlatformLibrary gfx = OpenPlatform("graphics.library");
    // This has to happen before boardintuisup.library is opened. The open takes over whatever
    // SetColor4 it finds at -288, and the recorder must be that function for the fallback calls to
    // be seen.
    APTR platformSetColor4 = IExec->SetFunction(gfx.base, -288, const_cast<TrapCell68k *>(&kSeeSetColor4));
    Library *three = IExec->OpenLibrary("boardintuisup.library", 0);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(IExec->OpenLibrary("boardintuisup.library", 0), three);
    Regs68k regs{};
    // Runs from -30 (entry 4, answering 2004) to -132 (entry 21, answering 2021).
    for (int k = 0; k < 18; k++)
        EXPECT_EQ(IExec->Call68kFunction(three, -30 - 6 * k, &regs), ULONG(2000 + 4 + k)) << "68k " << -30 - 6 * k;

    BitMapExtension extension = {};
    BitMap bitmap = {};
    // The low bits of pad hold 6 and the extension pointer sits in Planes[6]; both are needed for
    // this bitmap on the stack to be taken as vidcore's own. The replacement gets to it from the
    // view port through RasInfo.
    bitmap.pad = 0xF8C0 | 6;
    bitmap.Planes[6] = reinterpret_cast<PLANEPTR>(&extension);
    RasInfo ras = {};
    ras.BitMap = &bitmap;
    ViewPort vp = {};
    vp.RasInfo = &ras;
    // Fills the registers as a 68k caller of SetColor4 would: view port in a0, pen in d0, red,
    // green and blue in d1 to d3. a6 is left at zero here, and the check on a[6] below shows that
    // the call itself supplies the library base.
    auto setColor4 = [&](ULONG pen, ULONG r, ULONG g, ULONG b) {
        Regs68k in{};
        in.a[0] = reinterpret_cast<ULONG>(&vp);
        in.d[0] = pen, in.d[1] = r, in.d[2] = g, in.d[3] = b;
        IExec->Call68kFunction(gfx.base, -288, &in);
    };
    // Puts the recorder in the SetRGB32 slot and keeps the old method, which goes back once the
    // colours have been checked.
    APTR rgb = IExec->SetMethod(gfx.main, 640, reinterpret_cast<APTR>(SeeSetRGB32));
    setColor4(3, 15, 1, 0x10F); // no 32-bit colours yet: the previous SetColor4
    EXPECT_EQ(gSetColor4Calls, 1);
    EXPECT_EQ(gSeenSetColor4.a[0], reinterpret_cast<ULONG>(&vp));
    // The fallback gets the registers unchanged: 0x10F arrives whole, without the masking that the
    // SetRGB32 path applies.
    EXPECT_EQ(gSeenSetColor4.d[3], 0x10Fu);
    EXPECT_EQ(gSeenSetColor4.a[6], reinterpret_cast<ULONG>(gfx.base));
    EXPECT_EQ(gSeenRGB.calls, 0);
    // Only the flag changes between the two calls, so the choice must be made from the bitmap at
    // each call and not once when the library is opened.
    extension.flags = BMEF_COLOR32;
    setColor4(3, 15, 1, 0x10F);
    EXPECT_EQ(gSetColor4Calls, 1);
    EXPECT_EQ(gSeenRGB.calls, 1);
    EXPECT_EQ(gSeenRGB.vp, &vp);
    EXPECT_EQ(gSeenRGB.pen, 3u);
    // A component is shifted left by 4, cut to 8 bits and repeated in all four bytes: 15 becomes
    // 0xF0 (not 0xFF), 1 becomes 0x10, and 0x10F becomes 0x10F0 and then 0xF0.
    EXPECT_EQ(gSeenRGB.r, 0xF0F0F0F0u);
    EXPECT_EQ(gSeenRGB.g, 0x10101010u);
    EXPECT_EQ(gSeenRGB.b, 0xF0F0F0F0u) << "components masked to 8 bits";
    IExec->SetMethod(gfx.main, 640, rgb);

    IExec->CloseLibrary(three);
    IExec->CloseLibrary(three);
    IExec->SetFunction(gfx.base, -288, IExec->SetFunction(gfx.base, -288, platformSetColor4));
    IExec->DropInterface(gfx.main);
    IExec->CloseLibrary(gfx.base);
}

TEST_F(StartUp, HidesTheBootModeFoundByItsName) {
    // Without a boot mode recorded before the patches there is nothing to compare, so the test
    // stops here.
    ASSERT_NE(gPrePatch.bootModeId, INVALID_ID);
    PlatformLibrary gfx = OpenPlatform("graphics.library");
    DisplayInfo info = {};
    EXPECT_NE(reinterpret_cast<GfxIFace *>(gfx.main)->GetDisplayData(nullptr, &info, sizeof info, DTAG_DISP,
                                                                     gPrePatch.bootModeId),
              0u);
    // The earlier value is part of the comparison, so vidcore has to add its bit and leave the
    // other reasons for being unavailable as they were.
    EXPECT_EQ(info.NotAvailable, gPrePatch.bootModeNotAvailable | 0x1000);
    IExec->DropInterface(gfx.main);
    IExec->CloseLibrary(gfx.base);
}

TEST_F(StartUp, FillsItsBufferOfOnesAndItsBitTables) {
    ASSERT_NE(base()->onesBuffer, nullptr);
    // An assertion and not an expectation, so that one wrong byte ends the test instead of
    // printing up to 4096 failures.
    for (int k = 0; k < 4096; k++) ASSERT_EQ(base()->onesBuffer[k], 0xFF) << k;
    // The first index is the byte and the second the bit position. 0x81 is 10000001: counted from
    // the top, position 0 is set and position 1 is clear. The other table counts from the bottom,
    // so 0x02 has position 1 set.
    EXPECT_EQ(base()->bitTableMsb[0x81][0], 1);
    EXPECT_EQ(base()->bitTableMsb[0x81][1], 0);
    EXPECT_EQ(base()->bitTableLsb[0x02][1], 1);
    EXPECT_EQ(base()->copyQuirk, 0u);
}

// ---- the viewport vector tables

TEST_F(StartUp, ViewportVectorTablesMoveAndChangeTheSpriteThroughBothEntries) {
    PlatformLibrary gfx = OpenPlatform("graphics.library");
    ViewPort vp = {};
    UWORD image[4] = {};
    for (int board = 0; board < VIDCORE_MAX_BOARDS; board++) {
        SCOPED_TRACE(board);
        // The pointer leads into the middle of a record: the native entries lie at offsets 0 to 12
        // and their 68k twins at negative offsets from the same address.
        auto *b = static_cast<UBYTE *>(base()->callbackRecords[board]);
        ASSERT_NE(b, nullptr);
        if (board) {
            // Each board needs a record of its own. Comparing neighbours is enough to catch one
            // record being handed to all boards.
            EXPECT_NE(b, base()->callbackRecords[board - 1]);
        }
        auto entry = [&](int offset) { return *reinterpret_cast<APTR *>(b + offset); };
        SimpleSprite sprite = {};
        reinterpret_cast<void (*)(Interface *, ViewPort *, SimpleSprite *, WORD, WORD)>(entry(0))(gfx.main, &vp, &sprite,
                                                                                                 -3, 40);
        // The sprite's x field is unsigned, so -3 is stored as 0xFFFD and has to be cast back to a
        // signed word before comparing.
        EXPECT_EQ(WORD(sprite.x), -3);
        EXPECT_EQ(sprite.y, 40);
        reinterpret_cast<void (*)(Interface *, ViewPort *, SimpleSprite *, UWORD *)>(entry(4))(gfx.main, &vp, &sprite,
                                                                                              image);
        EXPECT_EQ(sprite.posctldata, image);
        EXPECT_EQ(reinterpret_cast<ULONG (*)()>(entry(8))(), 0u);
        // Offset 12 holds a pointer to a second table, not a function, so its first entry is
        // fetched from there before it is called. Its third entry is null.
        auto *sub = static_cast<APTR *>(entry(12));
        EXPECT_EQ(reinterpret_cast<ULONG (*)()>(sub[0])(), 0u);
        EXPECT_EQ(sub[2], nullptr);

        // The 68k twins below the record: a trap record each, and the return-0 routine.
        Regs68k regs{};
        regs.a[0] = reinterpret_cast<ULONG>(&vp);
        regs.a[1] = reinterpret_cast<ULONG>(&sprite);
        regs.a[6] = reinterpret_cast<ULONG>(gfx.base);
        // The 68k caller's upper register half may hold anything. 0x10007 must give x = 7, and
        // both coordinates differ from the -3 and 40 set natively, so a stale sprite cannot pass.
        regs.d[0] = 0x10007; // low 16 bits only
        regs.d[1] = 9;
        EXPECT_EQ(IExec->Emulate68k(entry(-20), &regs), 0u);
        EXPECT_EQ(sprite.x, 7);
        EXPECT_EQ(sprite.y, 9);
        // One word past the image given to the native entry, so the check shows that the 68k entry
        // did the store.
        regs.a[2] = reinterpret_cast<ULONG>(image + 1);
        IExec->Emulate68k(entry(-16), &regs);
        EXPECT_EQ(sprite.posctldata, image + 1);
        const auto *rts = static_cast<const UWORD *>(entry(-12));
        // These two words are the 68k instructions moveq #0,d0 and rts, checked as code in memory
        // without being run.
        EXPECT_EQ(rts[0], 0x7000);
        EXPECT_EQ(rts[1], 0x4E75);
        auto *sub68k = static_cast<APTR *>(entry(-8));
        // The 68k sub-table has the same shape as the native one, with both of its functions being
        // the single return-0 routine above.
        EXPECT_EQ(sub68k[0], entry(-12));
        EXPECT_EQ(sub68k[1], entry(-12));
        EXPECT_EQ(sub68k[2], nullptr);
    }
    IExec->DropInterface(gfx.main);
    IExec->CloseLibrary(gfx.base);
}

// ---- the platform's CompositeTagList behind the replacement

TEST_F(StartUp, CompositeTagListReachesThePlatformsOwnThroughTheReplacement) {
    PlatformLibrary gfx = OpenPlatform("graphics.library");
    auto *g = reinterpret_cast<GfxIFace *>(gfx.main);
    // Checked first because the answers below would prove nothing about the replacement if the
    // platform's function were still in the slot.
    EXPECT_NE(SlotAt(gfx.main, 804), gPrePatch.before.at("graphics.library").at(804)) << "vidcore's is in the slot";
    EXPECT_EQ(g->CompositeTagList(3, nullptr, nullptr, nullptr), 1u) << "no bitmap the platform composites";
    // The bitmaps are null in both calls and only the operator differs, so the different answer
    // shows that the operator reaches the check and that it is made before the one on the bitmaps.
    EXPECT_EQ(g->CompositeTagList(15, nullptr, nullptr, nullptr), 6u) << "operator above 14";
    IExec->DropInterface(gfx.main);
    IExec->CloseLibrary(gfx.base);
}

// ---- InitBoard's options and card-driver binding, with drivers that find no card

struct InitBoardCase {
    const char *card;
    std::vector<std::string> lines; // debug lines in order, with the Debug option on
};

TEST_F(StartUp, InitBoardBindsTheCardDriverAndFailsWhenItSetsUpNoCard) {
    allowLeaks_ = true; // the card driver's module stays loaded
    // The module is installed under the driver's file name but keeps its own library name, which
    // is why the end of this test looks for sample.library.
    tavro::testing::InstallModule(SAMPLE_LIBRARY_FILE, "Libs/Ombra/testcard.card");
    // The first case has no driver file and the second has one that finds no card; the other four
    // are refused for the name itself: a path, a device prefix, an empty name and an overlong one.
    // The OpenCard line for testcard stops before its value, as the address varies from run to
    // run.
    const InitBoardCase kCases[] = {
        {"nocard",
         {"Begin InitBoard(nocard)\n", "Begin OpenCard(nocard)\n", "Cannot find driver on disk!\n",
          "End OpenCard(nocard) = 00000000\n", "vidcore: InitBoard(\"nocard\") A=1: card driver not found, no board\n",
          "*** End InitBoard(nocard, 00000000)\n"}},
        {"testcard",
         {"Begin InitBoard(testcard)\n", "Begin OpenCard(testcard)\n", "End OpenCard(testcard) = ",
          "\tbefore FindCard(testcard)\n", "\tafter FindCard(testcard)\n", "\tbefore InitCard(testcard)\n",
          "\tInitBoard: could not init card\n", "\tInitBoard: something went wrong. Freeing resources...\n",
          "*** End InitBoard(testcard, 00000000)\n"}},
        {"../Libs/Ombra/testcard", {"vidcore: InitBoard: \"../Libs/Ombra/testcard\" is not a card driver name\n"}},
        {"SYS:testcard", {"vidcore: InitBoard: \"SYS:testcard\" is not a card driver name\n"}},
        {"", {"is not a card driver name\n"}},
        {"c123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
         "0123456789012345678",
         {"is not a card driver name\n"}},
    };
    const ULONG flags = base()->optionFlags;
    // The lines compared below are written only with this option on. The saved flags go back at
    // the end of the test.
    base()->optionFlags |= OPTF_DEBUG;
    CONST_STRPTR toolTypes[] = {"A=1", nullptr};
    for (const InitBoardCase &c : kCases) {
        SCOPED_TRACE(c.card);
        // Empties the log, so that what is taken after the call belongs to this case alone.
        tavro::DebugTake();
        EXPECT_EQ(vc_->InitBoardTags(c.card, VCBT_ToolTypes, toolTypes, TAG_DONE), nullptr);
        const std::string log = tavro::DebugTake();
        size_t at = 0;
        for (const std::string &line : c.lines) {
            size_t found = log.find(line, at);
            EXPECT_NE(found, std::string::npos) << "missing, or out of order: " << line << log;
            // The search moves on past a line that was found, which enforces the order. After a
            // missing line it stays where it was, so the remaining lines are still looked for.
            if (found != std::string::npos) at = found + line.size();
        }
        // Complements the shortened line in the table: the address itself is not known, but it
        // must not be null when the driver was opened.
        EXPECT_EQ(log.find("End OpenCard(testcard) = 00000000"), std::string::npos) << log;
    }

    // BOARDTYPE names the driver instead, and is checked the same way; the vertical-blank
    // interrupt is allowed only when the tool types or tags ask for it.
    const struct {
        std::vector<CONST_STRPTR> toolTypes; // empty: no tool types, the tags alone
        const char *ints;
        const char *opened;
    } kOptions[] = {
        {{"boardtype=testcard", "INTERRUPT=Yes"}, "INTS ARE ON\n", "Begin OpenCard(testcard)\n"},
        {{"BOARDTYPE=testcard", "NOINTERRUPT=No"}, "INTS ARE ON\n", "Begin OpenCard(testcard)\n"},
        {{"BOARDTYPE=testcard", "INTERRUPT=maybe", "NOINTERRUPT=No"}, "INTS ARE OFF\n", "Begin OpenCard(testcard)\n"},
        {{"BOARDTYPEX=testcard"}, "INTS ARE OFF\n", "Begin OpenCard(nocard)\n"},
        {{"BOARDTYPE=SYS:evil"}, "INTS ARE OFF\n", "\"SYS:evil\" is not a card driver name\n"},
        {{}, "INTS ARE OFF\n", "Begin OpenCard(nocard)\n"},
    };
    // The rows show how options are read: the key matches in either case, but BOARDTYPEX is not
    // taken for BOARDTYPE. An INTERRUPT entry decides even with a value like "maybe", so the
    // NOINTERRUPT=No beside it does not turn interrupts on.
    for (const auto &o : kOptions) {
        SCOPED_TRACE(o.opened);
        std::vector<CONST_STRPTR> list = o.toolTypes;
        // Tool type arrays end with a null pointer. It is added to a copy, because the table is
        // const and uses an empty list as its own mark.
        list.push_back(nullptr);
        tavro::DebugTake();
        // The row without tool types leaves the tag out altogether instead of passing an empty
        // array, so it covers the defaults: the driver named in the call, and interrupts off.
        if (o.toolTypes.empty()) vc_->InitBoardTags("nocard", VCBT_Quiet, TRUE, TAG_DONE);
        else vc_->InitBoardTags("nocard", VCBT_ToolTypes, list.data(), TAG_DONE);
        const std::string log = tavro::DebugTake();
        EXPECT_NE(log.find(o.ints), std::string::npos) << log;
        EXPECT_NE(log.find(o.opened), std::string::npos) << log;
    }
    base()->optionFlags = flags;
    Library *card = FindLibrary("sample.library");
    // Either outcome is accepted: the driver may have left the library list, or still be there
    // with no opens counted.
    EXPECT_TRUE(!card || card->lib_OpenCnt == 0) << "the card driver is closed again";
    // A null board must be answered with 0 and not be followed, which is what a caller passes on
    // when InitBoard has failed.
    EXPECT_EQ(vc_->CreateScreenModes(nullptr), 0u);
}

} // namespace
