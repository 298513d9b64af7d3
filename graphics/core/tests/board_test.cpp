// The board record with the model board: the record's layout, the defaults a native
// driver leaves to vidcore, the routers, the software fill's three ways, the power
// wrapper and the per-board vertical-blank work.
#include "board_fixture.h"
#include <exec/emulation.h>
#include <interfaces/boarddrivers.h>
#include <functional>
#include <graphics/gfx.h>
#include <expansion/pci.h>
#include <dos/dos.h>
#include <proto/dos.h>
#include <cstdlib>
#include <cstring>

namespace vidcore_test {
namespace {

// ---- the records' layout as drivers built elsewhere see it

TEST(BoardRecords, FieldsSitAtTheirOffsets) {
    // The name is there only for the failure message. The offsets are a binary contract: a driver
    // compiled elsewhere reads the record at these byte positions, so a field inserted in the
    // middle moves all that follow it. 186 for BoardFlags and 90 for VBlankSoftInt aren't
    // multiples of four, so a compiler left to its natural alignment would put them elsewhere.
    struct Field {
        const char *name;
        size_t at, expected;
    };
    // The function slots lie four bytes apart, as FillRect at 382 and its fallback at 386 show.
    // The sizeof rows guard the ends of the records: a field added after MemoryRegions moves no
    // offset in this table but changes 1778.
    const Field kFields[] = {
        {"RegisterBase", offsetof(BoardContext, RegisterBase), 0},
        {"MemorySize", offsetof(BoardContext, MemorySize), 12},
        {"IntName", offsetof(BoardContext, IntName), 20},
        {"ChipLibrary", offsetof(BoardContext, ChipLibrary), 56},
        {"VBlankInt", offsetof(BoardContext, VBlankInt), 68},
        {"VBlankSoftInt", offsetof(BoardContext, VBlankSoftInt), 90},
        {"BoardSemaphore", offsetof(BoardContext, BoardSemaphore), 112},
        {"Resolutions", offsetof(BoardContext, Resolutions), 158},
        {"CardKind", offsetof(BoardContext, CardKind), 170},
        {"BoardFlags", offsetof(BoardContext, BoardFlags), 186},
        {"BoardNumber", offsetof(BoardContext, BoardNumber), 198},
        {"MaxWidth", offsetof(BoardContext, MaxWidth), 222},
        {"ClockCounts", offsetof(BoardContext, ClockCounts), 254},
        {"AllocVideoMem", offsetof(BoardContext, AllocVideoMem), 274},
        {"SetApertureFormat", offsetof(BoardContext, SetApertureFormat), 330},
        {"WaitBlitterIdle", offsetof(BoardContext, WaitBlitterIdle), 354},
        {"FillRect", offsetof(BoardContext, FillRect), 382},
        {"FillRectFallback", offsetof(BoardContext, FillRectFallback), 386},
        {"BlitRectMinterm", offsetof(BoardContext, BlitRectMinterm), 430},
        {"DescribeBitMap", offsetof(BoardContext, DescribeBitMap), 470},
        {"SetDisplayPower", offsetof(BoardContext, SetDisplayPower), 494},
        {"DeleteOverlayHook", offsetof(BoardContext, DeleteOverlayHook), 542},
        {"Overlays", offsetof(BoardContext, Overlays), 546},
        {"AppliedBorderFlag", offsetof(BoardContext, AppliedBorderFlag), 572},
        {"Palette", offsetof(BoardContext, Palette), 578},
        {"BoardBitMaps", offsetof(BoardContext, BoardBitMaps), 1358},
        {"PointerImage", offsetof(BoardContext, PointerImage), 1390},
        {"ChipData", offsetof(BoardContext, ChipData), 1418},
        {"CardData", offsetof(BoardContext, CardData), 1482},
        {"PendingBufferChanges", offsetof(BoardContext, PendingBufferChanges), 1554},
        {"PciDeviceId", offsetof(BoardContext, PciDeviceId), 1568},
        {"VBlankWaiters", offsetof(BoardContext, VBlankWaiters), 1604},
        {"SavedPowerHook", offsetof(BoardContext, SavedPowerHook), 1626},
        {"RecordSize", offsetof(BoardContext, RecordSize), 1634},
        {"DdcBuses", offsetof(BoardContext, DdcBuses), 1714},
        {"MemoryRegions", offsetof(BoardContext, MemoryRegions), 1766},
        {"sizeof BoardContext", sizeof(BoardContext), 1778},
        {"ModeTiming.width", offsetof(ModeTiming, width), 18},
        {"ModeTiming.flags", offsetof(ModeTiming, flags), 23},
        {"ModeTiming.vSyncStart", offsetof(ModeTiming, vSyncStart), 38},
        {"ModeTiming.pixelClock", offsetof(ModeTiming, pixelClock), 44},
        {"sizeof ModeTiming", sizeof(ModeTiming), 48},
        {"Template.Offset", offsetof(Template, Offset), 6},
        {"Template.Background", offsetof(Template, Background), 12},
        {"sizeof Template", sizeof(Template), 16},
        {"Pattern.FirstRow", offsetof(Pattern, FirstRow), 6},
        {"Pattern.Height", offsetof(Pattern, Height), 16},
        {"sizeof Pattern", sizeof(Pattern), 18},
        {"LineInfo.Count", offsetof(LineInfo, line.Count), 4},
        {"LineInfo.PatternPosition", offsetof(LineInfo, line.PatternPosition), 18},
        {"LineInfo.XMajor", offsetof(LineInfo, line.XMajor), 28},
        {"LineInfo.startY", offsetof(LineInfo, startY), 34},
        {"sizeof LineInfo", sizeof(LineInfo), 36},
    };
    // EXPECT rather than ASSERT, so one run names each field that moved instead of stopping at the
    // first.
    for (const Field &f : kFields) EXPECT_EQ(f.at, f.expected) << f.name;
}

// ---- what a native driver leaves to the defaults

TEST_F(BoardTest, ANativeDriverKeepsItsOwnSlotsAndGetsNativeDefaultsInTheOthers) {
    // Two boards in one test, since the checks compare their slots with each other: the first
    // driver brings its own fill, the second brings no slots. The order of the calls matters too,
    // as it gives the boards their numbers 0 and 1, and the 1 turns up again in the interrupt name
    // further down.
    BoardContext *own = InitModelBoard({"MODELSLOTS=FillRect"});
    ASSERT_NE(own, nullptr);
    BoardContext *plain = InitModelBoard({});
    ASSERT_NE(plain, nullptr);
    // This is the whole table's count, not a difference, so it holds only if the test before left
    // no board behind; the fixture's TearDown sees to that.
    EXPECT_EQ(base()->boardCount, 2);
    EXPECT_EQ(own->BoardNumber, 0);
    EXPECT_EQ(plain->BoardNumber, 1);
    // +382 is the driver's, +386 the software fill both boards share.
    EXPECT_NE(own->FillRect, own->FillRectFallback);
    EXPECT_EQ(own->FillRectFallback, plain->FillRect);
    EXPECT_EQ(plain->FillRect, plain->FillRectFallback);
    // No slot of a native driver's board is left with a trap record or empty where a
    // default exists.
    for (ULONG offset = BOARD_FIRST_SLOT; offset < BOARD_FIRST_SLOT + 4 * BOARD_SLOT_COUNT; offset += 4) {
        // The slot is read by its byte offset in the record, so the loop needs no field names.
        // Empty slots are passed over here because the two lists after the loop settle which slots
        // must be filled and which stay null.
        const APTR fn = BoardSlot(plain, offset);
        if (!fn) continue;
        ULONG first;
        // A trap record is recognised by its first four bytes. They are copied out with memcpy,
        // since the pointer is to a function and not to a ULONG.
        memcpy(&first, fn, 4);
        EXPECT_NE(first, TRAPINST_68K) << "slot +" << offset;
        EXPECT_TRUE(IExec->IsNative(fn)) << "slot +" << offset;
    }
    for (ULONG offset : {BOARD_WAIT_BLITTER_IDLE, BOARD_SET_VBLANK_INTERRUPT, BOARD_SLOT_446, BOARD_SLOT_450,
                         BOARD_COEXIST_FORMAT_MASK, BOARD_DESCRIBE_BITMAP, BOARD_ALLOC_BITMAP_HOOK, BOARD_SHOW_SPRITE})
        EXPECT_NE(BoardSlot(plain, offset), nullptr) << "slot +" << offset;
    for (ULONG offset : {334u, 338u, 342u, 358u, 362u, 454u, 458u, 462u, 466u, 474u, 498u})
        EXPECT_EQ(BoardSlot(plain, offset), nullptr) << "slot +" << offset << " has no default";
    using Mask = LONG (*)(BoardContext *, ULONG);
    // The slots are plain addresses, so each needs a cast to its own signature before the call.
    // The default answers with the bit of the format asked about and no other: by default a format
    // coexists only with itself.
    EXPECT_EQ(reinterpret_cast<Mask>(plain->CoexistFormatMask)(plain, PIXFMT_RGB16), 1 << PIXFMT_RGB16);
    using Limit = ULONG (*)(BoardContext *);
    EXPECT_EQ(reinterpret_cast<Limit>(plain->QueryLimit)(plain), 32767u);
    using Extra = ULONG (*)(BoardContext *, APTR, LONG, LONG, APTR, LONG, LONG, LONG, LONG, APTR);
    // Null bitmaps and an empty rectangle are enough, because the default gives its answer 1
    // without using them.
    EXPECT_EQ(reinterpret_cast<Extra>(plain->BlitRectExtra)(plain, nullptr, 0, 0, nullptr, 0, 0, 0, 0, nullptr), 1u);

    // What the set-up left in the record.
    EXPECT_EQ(plain->RecordSize, ULONG(BOARD_CONTEXT_SIZE));
    EXPECT_TRUE(plain->BoardFlags & BOARDF_LONG_RECORD);
    // 0x0402 has bits 1 and 10 set, one bit for each pixel format; bit 0 belongs to planar format
    // 0.
    EXPECT_EQ(plain->FormatMask, 0x0402) << "the planar bit goes";
    EXPECT_EQ(plain->PreferredFormats, (1UL << PIXFMT_CLUT8) | (1UL << PIXFMT_RGB16));
    EXPECT_EQ(plain->CardKind, ULONG(CARDKIND_PCI));
    EXPECT_STREQ(plain->IntName, "VBInt modelcard.card (1)");
    EXPECT_EQ(plain->SoftSpriteFormats, 0xFFFF) << "no hardware sprite";
    EXPECT_EQ(plain->CurrentFormat, ULONG(PIXFMT_CLUT8));
    EXPECT_EQ(plain->MemoryBase % 32, 0u);
    EXPECT_EQ(plain->MemorySize, MODELBOARD_MEMORY);
    EXPECT_EQ(plain->VisibleWindowSize, MODELBOARD_MEMORY);
    // The driver was told to switch the monitor to the board and to load the palette.
    bool palette = false;
    // The flag is assigned, not or-ed, so the last SetPalette call in the log decides: a load of
    // part of the palette after the full one would make the check fail.
    for (ULONG k = 0; k < LogOf(plain)->count; k++)
        if (LogOf(plain)->calls[k].slot == BOARD_SET_PALETTE)
            palette = LogOf(plain)->calls[k].args[0] == 0 && LogOf(plain)->calls[k].args[1] == 256;
    EXPECT_TRUE(palette);
}

TEST_F(BoardTest, CardMemoryStartsOnA32ByteBoundaryInWholeUnits) {
    // The tool type puts the start of card memory 8 bytes past a 32-byte boundary. Skipping 24
    // bytes reaches the next one, and the 8 bytes this leaves over at the far end make no whole
    // unit of 32, so 24 + 8 = 32 bytes are lost in all.
    BoardContext *board = InitModelBoard({"MODELMEMOFFSET=8"});
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->MemoryBase % 32, 8u) << "the base itself stays";
    EXPECT_EQ(board->MemorySize, MODELBOARD_MEMORY - 32) << "24 bytes to the boundary, then whole units";
    // Nothing has been allocated on a board that has just come up, so the free total and the
    // largest chunk both equal the usable size. They must be set from the trimmed size: the
    // untrimmed one would let an allocation run past the end.
    EXPECT_EQ(board->VideoMemoryFree, board->MemorySize);
    EXPECT_EQ(board->LargestChunk, board->MemorySize);
}

TEST_F(BoardTest, NoBlitterGivesTheAcceleratedSlotsTheirSoftwareTwins) {
    // The driver supplies its own fill and wait here on purpose. On a board without them the fill
    // and its fallback are equal anyway, and the comparison below would prove nothing about
    // NOBLITTER.
    BoardContext *board = InitModelBoard({"MODELSLOTS=FillRect|WaitBlitterIdle", "MODELFLAGS=0x8000",
                                          "NOBLITTER=Yes"});
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->FillRect, board->FillRectFallback);
    EXPECT_FALSE(board->BoardFlags & BOARDF_ACCELERATOR);
    EXPECT_TRUE(board->BoardFlags & BOARDF_NOBLITTER);
    // Drops what the set-up logged, so that the next look sees just the call made after it. The
    // position it remembers belongs to the fixture and not to the board, so a test with two boards
    // can't take calls from both logs in turn.
    TakeCalls(board);
    CallSlot(board, BOARD_WAIT_BLITTER_IDLE);
    EXPECT_TRUE(TakeCalls(board).empty()) << "the driver's wait is replaced by the empty default";
}

TEST_F(BoardTest, AHardwareSpriteBoardKeepsNoSoftwarePointerBuffersUnlessAskedTo) {
    // Both boards of this test get the same MODELFLAGS; SOFTSPRITE=Yes on the second is what
    // brings the software pointer back. PositionSprite is among the first driver's slots because
    // its call is looked up in the log below.
    BoardContext *sprite = InitModelBoard({"MODELFLAGS=0x1", "MODELSLOTS=PositionSprite"});
    ASSERT_NE(sprite, nullptr);
    const ModelCall *position = nullptr;
    for (ULONG k = 0; k < LogOf(sprite)->count; k++)
        if (LogOf(sprite)->calls[k].slot == BOARD_POSITION_SPRITE) position = &LogOf(sprite)->calls[k];
    ASSERT_NE(position, nullptr) << "the sprite is put at 0, 0";
    EXPECT_EQ(position->args[0], 0u);
    EXPECT_EQ(position->args[1], 0u);
    EXPECT_EQ(position->args[2], ULONG(PIXFMT_CLUT8));
    // Zero means that no pixel format needs the software pointer, so the save and draw buffers
    // stay unallocated. The chunky image is still needed, and the scratch area must begin 4608
    // bytes after the start of the rendered image.
    EXPECT_EQ(sprite->SoftSpriteFormats, 0);
    EXPECT_EQ(sprite->PointerSave, nullptr);
    EXPECT_EQ(sprite->PointerBuffer, nullptr);
    EXPECT_NE(sprite->PointerChunky, nullptr);
    EXPECT_EQ(sprite->PointerScratch, static_cast<UBYTE *>(sprite->PointerRendered) + 4608);
    BoardContext *soft = InitModelBoard({"MODELFLAGS=0x1", "SOFTSPRITE=Yes"});
    ASSERT_NE(soft, nullptr);
    EXPECT_EQ(soft->SoftSpriteFormats, 0xFFFF);
    EXPECT_NE(soft->PointerSave, nullptr);
    EXPECT_NE(soft->PointerBuffer, nullptr);
    EXPECT_EQ(tavro::MemoryErrors(), 0u);
}

TEST_F(BoardTest, NoBoardWithoutTheChipOrWhenItsDriverRefuses) {
    // vidcore is called directly, because InitModelBoard would plug a board in first. The second
    // call then has a card on the bus and fails later, at a chip driver that isn't there. Neither
    // may use up a place in the board table.
    EXPECT_EQ(vc_->InitBoardTags("modelcard", TAG_DONE), nullptr) << "no model board on the bus";
    EXPECT_EQ(InitModelBoard({"MODELCHIP=nochip.chip"}), nullptr);
    EXPECT_EQ(base()->boardCount, 0);
    // The refused card is free for others again; the next one comes up.
    PCIDevice *dev = pci_->FindDeviceTags(FDT_VendorID, MODELBOARD_VENDOR_ID, FDT_Index, 0, TAG_DONE);
    ASSERT_NE(dev, nullptr);
    // An exclusive lock succeeds only when nobody else holds the card, which shows that the failed
    // set-up let go of it. It is released at once: the card driver goes through the bus in order,
    // so the next set-up meets this same card first.
    EXPECT_TRUE(pci_->LockDevice(dev, PCI_LOCK_EXCLUSIVE));
    pci_->UnlockDevice(dev);
    pci_->FreeDevice(dev);
    EXPECT_NE(InitModelBoard({}), nullptr);
    EXPECT_EQ(base()->boardCount, 1);
}

// A chip name too long for the drivers' folder path is refused, not cut short: the cut
// name may be another driver's.
TEST_F(BoardTest, AChipNameTooLongForItsPathOpensNoOtherDriver) {
    // 6 characters of "Ombra/", 121 of the name and the closing zero make exactly 128, so this is
    // the longest name that still fits.
    const std::string cut(121, 'c'); // "Ombra/" and these fill the 128-byte path with its end
    // A working chip driver is installed under the shortened name. Without it a cut name would
    // find no file either, and the null result expected below would come out whether or not the
    // name had been cut.
    tavro::testing::InstallModule(MODELCHIP_CHIP_FILE, "Libs/Ombra/" + cut);
    Library *other = IExec->OpenLibrary(("Ombra/" + cut).c_str(), 0);
    ASSERT_NE(other, nullptr) << "the cut name would open a driver";
    IExec->CloseLibrary(other);
    // The tool type is handed on as a bare pointer, so the string is a named variable that
    // outlives the call.
    const std::string tool = "MODELCHIP=" + cut + "longer.chip";
    EXPECT_EQ(InitModelBoard({tool.c_str()}), nullptr);
    EXPECT_EQ(base()->boardCount, 0);
}

// ---- a 68k driver reaches the defaults through trap records

TEST_F(BoardTest, A68kDriversEmptySlotsHoldTrapRecordsAndItsOwnSlotsRunAs68kCode) {
#ifndef MODELCHIP68K_CHIP_FILE
    // A failure and not a skip, so that a build without the cross compiler can't pass for one in
    // which the 68k path was tested.
    FAIL() << "built without the 68k cross compiler m68k-linux-gnu-gcc (scripts/setup installs it)";
#else
    tavro::testing::InstallModule(MODELCHIP68K_CHIP_FILE, "Libs/Ombra/modelchip68k.chip");
    tavro::testing::InstallModule(MIRABEL_FILE, "Libs/mirabel.library");
    // InitModelBoard isn't used here: it passes on an array of its own, while this test later
    // compares the address that arrived in A1 with its own toolTypes.
    PlugBoard();
    CONST_STRPTR toolTypes[] = {"MODELCHIP=modelchip68k.chip", nullptr};
    BoardContext *board = vc_->InitBoardTags("modelcard", VCBT_ToolTypes, toolTypes, TAG_DONE);
    ASSERT_NE(board, nullptr);
    ASSERT_NE(board->ChipLibrary, nullptr);
    EXPECT_EQ(board->ChipLibrary->lib_ABIVersion, LIBABI_68K);
    // Reads through memcpy because 68k code need only be aligned to two bytes, so its address may
    // not suit a ULONG.
    auto firstLong = [](APTR p) {
        ULONG v;
        memcpy(&v, p, 4);
        return v;
    };
    // The driver's own slots are its 68k code.
    for (APTR own : {board->FillRect, board->SetPalette}) {
        EXPECT_FALSE(IExec->IsNative(own));
        EXPECT_NE(firstLong(own), TRAPINST_68K);
    }
    // Every slot left to the defaults holds a trap record (the power slot's is kept by
    // the wrapper); the two that answer 0 hold the 68k routine that does.
    for (ULONG offset : {350u, 354u, 282u, 486u, 490u, 366u, 370u, 374u, 378u, 438u, 442u, 430u, 434u, 386u, 390u,
                         394u, 398u, 402u, 406u, 410u, 414u, 418u, 422u, 426u, 518u, 522u, 526u, 530u, 274u, 278u,
                         506u, 510u, 514u, 534u, 538u, 502u, 542u, 478u, 482u}) {
        // ASSERT, because the next line reads through the pointer.
        ASSERT_NE(BoardSlot(board, offset), nullptr) << offset;
        EXPECT_EQ(firstLong(BoardSlot(board, offset)), TRAPINST_68K) << "slot +" << offset;
        EXPECT_FALSE(IExec->IsNative(BoardSlot(board, offset))) << "slot +" << offset;
    }
    EXPECT_EQ(firstLong(board->SavedPowerHook), TRAPINST_68K);
    // Slots served by the same software function share one trap record, so comparing addresses
    // still tells whether a slot has its default; different functions must have different records.
    EXPECT_EQ(board->InvertRect, board->InvertRectFallback) << "twins share their record";
    EXPECT_NE(board->InvertRect, board->FillRectFallback);
    // The long holds two 68k instructions, 0x7000 (moveq #0,d0) and 0x4E75 (rts), so these slots
    // return 0 without leaving the emulated code.
    for (ULONG offset : {BOARD_SLOT_446, BOARD_SLOT_450}) EXPECT_EQ(firstLong(BoardSlot(board, offset)), 0x70004E75u);
    // Even with a 68k driver some slots hold native functions, so whether a slot is native has to
    // be asked slot by slot and can't be told from the driver's ABI.
    EXPECT_TRUE(IExec->IsNative(board->CoexistFormatMask));
    EXPECT_TRUE(IExec->IsNative(board->DescribeBitMap));

    // vidcore's calls reached the 68k code with the record in A0 and the arguments in
    // their registers: InitChip (tool types in A1) and SetPalette (first 0, count 256).
    ModelCallLog *log = LogOf(board);
    ASSERT_NE(log, nullptr);
    // Guards the two entries read below. The set-up runs InitChip before it loads the palette, so
    // they are entries 0 and 1.
    ASSERT_GE(log->count, 2u);
    EXPECT_EQ(log->calls[0].slot, ULONG(MODEL_LOG_INITCHIP));
    EXPECT_EQ(log->calls[0].board, reinterpret_cast<ULONG>(board));
    EXPECT_EQ(log->calls[0].args[0], reinterpret_cast<ULONG>(toolTypes));
    EXPECT_EQ(log->calls[1].slot, ULONG(BOARD_SET_PALETTE));
    EXPECT_EQ(log->calls[1].board, reinterpret_cast<ULONG>(board));
    EXPECT_EQ(log->calls[1].args[0], 0u);
    EXPECT_EQ(log->calls[1].args[1], 256u);

    // A board call by the rule: the 68k FillRect draws itself with the full mask, and
    // hands a masked fill to the software twin through its trap record.
    std::vector<UBYTE> pixels(16 * 4, 0x30);
    SurfaceInfo s = {};
    s.Memory = reinterpret_cast<ULONG>(pixels.data());
    s.BytesPerRow = 16;
    s.Format = PIXFMT_CLUT8;
    auto fill = [&](ULONG pen, ULONG mask) {
        // The slot is 68k code, so it goes through the emulation with each argument in its
        // register; CallSlot would jump to it as native code. The rectangle starts at column 1,
        // row 1 and is 3 wide and 2 high: with 16 bytes a row it covers bytes 17 to 19 and 33 to
        // 35. The checks below read a byte inside each row, then byte 36 just right of it and byte
        // 49 just under it.
        IExec->EmulateTags(board->FillRect, ET_RegisterA0, board, ET_RegisterA(1), &s, ET_RegisterD(0), 1,
                           ET_RegisterD(1), 1, ET_RegisterD(2), 3, ET_RegisterD(3), 2, ET_RegisterD(4), pen,
                           ET_RegisterD(5), mask, ET_RegisterD7, PIXFMT_CLUT8, ET_SaveParamRegs, 1, TAG_DONE);
    };
    fill(0x5A, 0xFF);
    EXPECT_EQ(pixels[16 + 1], 0x5A);
    EXPECT_EQ(pixels[32 + 3], 0x5A);
    EXPECT_EQ(pixels[32 + 4], 0x30);
    EXPECT_EQ(pixels[48 + 1], 0x30);
    // The log counts arguments after the board record, so args[0] is the surface, args[3] the
    // width and args[5] the pen.
    const ModelCall &call = log->calls[log->count - 1];
    EXPECT_EQ(call.slot, ULONG(BOARD_FILL_RECT));
    EXPECT_EQ(call.args[0], reinterpret_cast<ULONG>(&s));
    EXPECT_EQ(call.args[3], 3u);
    EXPECT_EQ(call.args[5], 0x5Au);
    // The pixel holds 0x5A from the first fill. The mask 0x0F keeps its high four bits and takes
    // the low four from the pen: 0x50 | 0x05 = 0x55.
    fill(0xA5, 0x0F);
    EXPECT_EQ(pixels[16 + 1], 0x55) << "the router filled the low four bits";
    EXPECT_EQ(pixels[0], 0x30);

    // The power wrapper calls the driver's slot, here its trap record, through the emulation.
    CallSlot(board, BOARD_SET_DISPLAY_POWER, ULONG(1));
    // CallSlot works although the driver is 68k code, because the slot itself holds vidcore's
    // native wrapper. Any level other than 0 sets the flag.
    EXPECT_TRUE(board->BoardFlags & BOARDF_POWERED_DOWN);
#endif
}

// ---- the routers wait for the board, then draw in software

struct Surfaces {
    // Two surfaces of 64 bytes a row and one byte a pixel, one at the start of card memory and one
    // in main memory, so that a test can draw to either with the same coordinates.
    SurfaceInfo card = {}, main = {};
    // main.Memory holds the address of these bytes. The struct must therefore not be copied and
    // the vector not resized, or the surface would go on pointing at the old block.
    std::vector<UBYTE> mainPixels = std::vector<UBYTE>(64 * 16, 0);
    explicit Surfaces(const BoardContext *board) {
        card.Memory = board->MemoryBase;
        card.BytesPerRow = 64;
        card.Format = PIXFMT_CLUT8;
        main.Memory = reinterpret_cast<ULONG>(mainPixels.data());
        main.BytesPerRow = 64;
        main.Format = PIXFMT_CLUT8;
    }
    UBYTE *Card(const BoardContext *board, int x, int y) const {
        return reinterpret_cast<UBYTE *>(board->MemoryBase) + y * 64 + x;
    }
};

// Guards against two writers on one surface: if the software drew while the accelerator was still
// at work, the older fill would land on top of the newer one. The two fills use different pens,
// 0x11 and 0x22, so the pixel tells which came last.
TEST_F(BoardTest, TheSoftwareFillWaitsForTheAcceleratorsFillToEnd) {
    BoardContext *board = InitModelBoard({"MODELSLOTS=FillRect|WaitBlitterIdle"});
    ASSERT_NE(board, nullptr);
    Surfaces s(board);
    TakeCalls(board);
    CallSlot(board, BOARD_FILL_RECT, &s.card, LONG(0), LONG(0), LONG(8), LONG(2), ULONG(0x11), ULONG(0xFF),
             ULONG(PIXFMT_CLUT8));
    EXPECT_TRUE(chip_->Busy());
    EXPECT_EQ(*s.Card(board, 0, 0), 0) << "the accelerator's pixels come when it ends";
    CallSlot(board, BOARD_FILL_RECT_FALLBACK, &s.card, LONG(0), LONG(0), LONG(8), LONG(2), ULONG(0x22), ULONG(0xFF),
             ULONG(PIXFMT_CLUT8));
    EXPECT_FALSE(chip_->Busy());
    // Waits once more before reading, so that an accelerator fill still under way would have come
    // out by now and shown 0x11. Pixel 7 of row 1 is the last corner of the 8 by 2 rectangle, and
    // pixel 8 is the first one outside.
    CallSlot(board, BOARD_WAIT_BLITTER_IDLE);
    EXPECT_EQ(*s.Card(board, 7, 1), 0x22) << "the software fill came after the accelerator's";
    EXPECT_EQ(*s.Card(board, 8, 1), 0);
    // One accelerator fill for two calls: the fallback drew with the processor. Of the three waits
    // logged the test makes the last; the others come from within the fills.
    EXPECT_EQ(chip_->FillsDone(), 1u);
    EXPECT_EQ(TakeCalls(board), (std::vector<ULONG>{BOARD_FILL_RECT, BOARD_WAIT_BLITTER_IDLE, BOARD_WAIT_BLITTER_IDLE,
                                                    BOARD_WAIT_BLITTER_IDLE}));
}

TEST_F(BoardTest, EveryRouterWaitsFirstAndIgnoresFormatsAbove21) {
    // The driver leaves fill, invert, template, pattern, line and blit to vidcore, so those slots
    // lead straight to the routers. It does have a CopyRect of its own, which is why the copy case
    // below calls the fallback slot.
    BoardContext *board = InitModelBoard({"MODELSLOTS=WaitBlitterIdle|CopyRect"});
    ASSERT_NE(board, nullptr);
    Surfaces s(board);
    const UWORD patternRows[1] = {0xFFFF};
    const UWORD templateRow[1] = {0xFFFF};
    Template t = {reinterpret_cast<ULONG>(templateRow), 2, 0, 1, 0x33, 0};
    Pattern p = {reinterpret_cast<ULONG>(patternRows), 0, 0, 0x33, 0, 0, 1};
    LineInfo line = {};
    line.line.Count = 3;
    line.line.DeltaX = 3;
    line.line.MajorDelta = 3;
    line.line.XMajor = 1;
    line.line.LinePattern = 0xFFFF;
    line.line.Foreground = 0x33;
    line.line.DrawMode = 1;
    // Wraps slots with different signatures into calls that differ only in the format, so that one
    // loop can put the same questions to each. The lambdas hold references to the locals above and
    // must not outlive this test.
    struct RouterCase {
        const char *name;
        std::function<void(ULONG format)> call;
    };
    const RouterCase kRouters[] = {
        {"fill", [&](ULONG f) { CallSlot(board, BOARD_FILL_RECT, &s.main, LONG(0), LONG(0), LONG(4), LONG(1), ULONG(0x33), ULONG(0xFF), f); }},
        {"invert", [&](ULONG f) { CallSlot(board, BOARD_INVERT_RECT, &s.main, LONG(0), LONG(0), LONG(4), LONG(1), ULONG(0xFF), f); }},
        {"template", [&](ULONG f) { CallSlot(board, BOARD_DRAW_TEMPLATE, &s.main, &t, LONG(0), LONG(0), LONG(4), LONG(1), ULONG(0xFF), f); }},
        {"pattern", [&](ULONG f) { CallSlot(board, BOARD_DRAW_PATTERN, &s.main, &p, LONG(0), LONG(0), LONG(4), LONG(1), ULONG(0xFF), f); }},
        {"line", [&](ULONG f) { CallSlot(board, BOARD_DRAW_LINE, &s.main, &line, ULONG(0xFF), f); }},
        {"copy", [&](ULONG f) {
             // Byte 64 is the first pixel of row 1, the source of a copy to row 0. It is set just
             // before the call and cleared after it, so the other cases start from an empty
             // surface.
             s.mainPixels[64] = 0x33;
             CallSlot(board, BOARD_COPY_RECT_FALLBACK, &s.main, LONG(0), LONG(1), LONG(0), LONG(0), LONG(4), LONG(1), ULONG(0xFF), f);
             s.mainPixels[64] = 0;
         }},
        {"blit", [&](ULONG f) {
             // The source gets memory of its own. With the same address on both sides the blit
             // would turn into the board's CopyRect, and the log would show that call as well as
             // the wait.
             SurfaceInfo source = s.main;
             std::vector<UBYTE> other(64, 0x33);
             source.Memory = reinterpret_cast<ULONG>(other.data());
             CallSlot(board, BOARD_BLIT_RECT_MINTERM, &source, &s.main, LONG(0), LONG(0), LONG(0), LONG(0), LONG(4), LONG(1), ULONG(12), f);
         }},
    };
    for (const RouterCase &r : kRouters) {
        SCOPED_TRACE(r.name);
        std::fill(s.mainPixels.begin(), s.mainPixels.end(), 0);
        TakeCalls(board);
        // 22 is the first format past the last known one, 21. The wait is still expected, exactly
        // once, so the router waits before it looks at the format.
        r.call(22);
        EXPECT_EQ(TakeCalls(board), std::vector<ULONG>{BOARD_WAIT_BLITTER_IDLE});
        EXPECT_EQ(s.mainPixels[0], 0) << "format 22 draws nothing";
        r.call(PIXFMT_CLUT8);
        EXPECT_EQ(TakeCalls(board), std::vector<ULONG>{BOARD_WAIT_BLITTER_IDLE});
        // Compared with zero rather than with 0x33, because the invert case turns 0 into 0xFF.
        // Pixel 5 lies outside the shapes drawn, of which the widest is 4 pixels.
        EXPECT_NE(s.mainPixels[0], 0) << "format 1 draws";
        EXPECT_EQ(s.mainPixels[5], 0);
    }
}

TEST_F(BoardTest, ACopyBlitWithinOneMemoryIsTheBoardsCopyWithTheFullMask) {
    BoardContext *board = InitModelBoard({"MODELSLOTS=WaitBlitterIdle|CopyRect"});
    ASSERT_NE(board, nullptr);
    Surfaces s(board);
    s.mainPixels[0] = 0x44;
    TakeCalls(board);
    // Format 30 is beyond what the routers know, yet the blit must still pass it on to the
    // driver's copy unchanged: that decision rests on the memory and the minterm, not on the
    // format.
    for (ULONG format : {ULONG(PIXFMT_CLUT8), ULONG(30)}) {
        CallSlot(board, BOARD_BLIT_RECT_MINTERM, &s.main, &s.main, LONG(0), LONG(0), LONG(1), LONG(0), LONG(1), LONG(1),
                 ULONG(12), format);
        ModelCallLog *log = LogOf(board);
        // The copy router's wait is the newest entry, so the copy is the one before it. Its
        // args[7] is the mask, which the blit call doesn't have and the router has to supply in
        // full.
        const ModelCall &copy = log->calls[log->count - 2];
        EXPECT_EQ(copy.slot, ULONG(BOARD_COPY_RECT));
        EXPECT_EQ(copy.args[7], 0xFFu) << "mask";
        EXPECT_EQ(copy.args[8], format);
        // The driver's copy hands over to the copy router, which waits; the blit did not.
        EXPECT_EQ(TakeCalls(board), (std::vector<ULONG>{BOARD_COPY_RECT, BOARD_WAIT_BLITTER_IDLE}));
    }
    EXPECT_EQ(s.mainPixels[1], 0x44) << "format 1 copied, the format above 21 did not";
}

// ---- the software fill: vector unit, board family member, no board at all

TEST_F(BoardTest, FillSurfaceRectTakesTheVectorUnitOnlyForWideFillsInMainMemory) {
    // A probe surface: its own format is 1 (what the vector fill reads) while the call
    // asks for format 6 (what picks the family member), so the bytes tell who filled.
    const bool vectorUnit = (base()->optionFlags & OPTF_VECTORUNIT) != 0;
    // The flag can only be checked against a processor known to have the unit, so just this one is
    // named. On others the test takes the flag as it is and asks that the fills agree with it.
    const char *cpu = getenv("QEMU_CPU");
    if (cpu && !strcmp(cpu, "7450")) {
        EXPECT_TRUE(vectorUnit) << "the G4 run takes the vector fill";
    }
    std::vector<UBYTE> pixels(512, 0);
    SurfaceInfo s = {};
    s.Memory = reinterpret_cast<ULONG>(pixels.data());
    s.BytesPerRow = 512;
    s.Format = PIXFMT_CLUT8;
    // Returns whether the vector fill did the work, judged by byte 1 for the pen 0x11223344. The
    // vector fill writes one byte a pixel, the pen's low byte, so it leaves 0x44; the ARGB32
    // member writes 11 22 33 44 and leaves 0x22. The bytes are cleared first, so that neither
    // answer can be left over from the call before.
    auto filledByVectorUnit = [&](SurfaceInfo *surface, UBYTE *bytes, LONG width) {
        memset(bytes, 0, 8);
        vc_->FillSurfaceRect(surface, 0, 0, width, 1, 0x11223344, 0xFF, PIXFMT_ARGB32);
        EXPECT_TRUE(bytes[1] == 0x44 || bytes[1] == 0x22) << "filled at all";
        return bytes[1] == 0x44;
    };
    EXPECT_EQ(filledByVectorUnit(&s, pixels.data(), 64), vectorUnit) << "no board: every address is main memory";
    BoardContext *board = InitModelBoard({});
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(filledByVectorUnit(&s, pixels.data(), 64), vectorUnit) << "main memory, width 64";
    // One pixel less than the narrowest fill the vector unit gets.
    EXPECT_FALSE(filledByVectorUnit(&s, pixels.data(), 63)) << "width 63";
    // A copy of the probe surface that differs only in its address, so it must be the address that
    // tells card memory from main memory.
    SurfaceInfo onCard = s;
    onCard.Memory = board->MemoryBase + 1024;
    EXPECT_FALSE(filledByVectorUnit(&onCard, reinterpret_cast<UBYTE *>(onCard.Memory), 64)) << "card memory";
    // Formats the vector fill declines go to the family member too.
    s.Format = 16;
    memset(pixels.data(), 0, 8);
    vc_->FillSurfaceRect(&s, 0, 0, 64, 1, 0x11223344, 0xFF, PIXFMT_ARGB32);
    EXPECT_EQ(pixels[1], 0x22);
    // Planar and unknown formats draw nothing.
    for (ULONG format : {ULONG(0), ULONG(22), ULONG(0xFFFFFFFF)}) {
        memset(pixels.data(), 0, 8);
        vc_->FillSurfaceRect(&s, 0, 0, 64, 1, 0x11223344, 0xFF, format);
        EXPECT_EQ(pixels[0] | pixels[1] | pixels[3], 0) << format;
    }
}

// Runs with no board set up, so the blit must manage with the surfaces alone. The same surface
// given twice makes a copy within one memory; two surfaces with different addresses go by minterm
// and format.
TEST_F(BoardTest, BlitSurfaceRectCopiesWithinOneMemoryWhateverTheFormat) {
    std::vector<UBYTE> a(64, 0), b(64, 0);
    SurfaceInfo sa = {}, sb = {};
    sa.Memory = reinterpret_cast<ULONG>(a.data());
    sa.BytesPerRow = 64;
    sa.Format = PIXFMT_CLUT8;
    sb = sa;
    sb.Memory = reinterpret_cast<ULONG>(b.data());
    a[0] = 0x5A;
    vc_->BlitSurfaceRect(&sa, &sa, 0, 0, 2, 0, 1, 1, 12, PIXFMT_CLUT8);
    EXPECT_EQ(a[2], 0x5A) << "a copy within one memory";
    b[0] = 0x0F;
    a[0] = 0xF0;
    // 0xF0 exclusive-or 0x0F is 0xFF, a value that neither a plain copy nor an untouched
    // destination would give.
    vc_->BlitSurfaceRect(&sa, &sb, 0, 0, 0, 0, 1, 1, 6, PIXFMT_CLUT8);
    EXPECT_EQ(b[0], 0xFF) << "minterm 6 (exclusive or) through the blit family";
    vc_->BlitSurfaceRect(&sa, &sb, 0, 0, 1, 0, 1, 1, 12, 22);
    EXPECT_EQ(b[1], 0) << "format 22";
}

// ---- the shared scratch buffer the engine borrows

TEST_F(BoardTest, PlanarBlitsBorrowTheSharedScratchBufferOnlyWhenItIsFreeAndLargeEnough) {
    BoardContext *board = InitModelBoard({});
    ASSERT_NE(board, nullptr);
    auto *scratch = static_cast<UBYTE *>(base()->scratchBuffer);
    ASSERT_NE(scratch, nullptr);
    // The size is asserted because the row counts below hang on it: 2048 rows of 16 pens fill
    // 32768 bytes exactly, and 2049 rows need 32784.
    ASSERT_EQ(base()->scratchSize, 32768u);
    struct Case {
        const char *name;
        LONG rows;       // 16 pens a row in the engine's pen surface
        bool holdMutex;  // someone else has the buffer
        bool shared;     // the pens went through the shared buffer
    };
    const Case kCases[] = {
        {"small and free", 2, false, true},
        {"one row more than the buffer holds", 2049, false, false},
        {"small but in use", 2, true, false},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<UBYTE> plane(size_t(2 * c.rows), 0);
        plane[0] = 0xFF; // row 0: pixels 0-7 set
        plane[3] = 0x0F; // row 1: pixels 12-15 set
        BitMap bm = {};
        bm.BytesPerRow = 2;
        bm.Rows = UWORD(c.rows);
        bm.Depth = 1;
        bm.Planes[0] = plane.data();
        std::vector<UBYTE> pixels(size_t(16 * c.rows), 0x10);
        SurfaceInfo d = {};
        d.Memory = reinterpret_cast<ULONG>(pixels.data());
        d.BytesPerRow = 16;
        d.Format = PIXFMT_CLUT8;
        // Marks the 32 bytes that two rows of 16 pens would overwrite, so that the buffer itself
        // shows afterwards whether it was used.
        memset(scratch, 0xEE, 32);
        // The task that holds the mutex is the one that then blits, so a blit that waited for the
        // buffer could not get on. It has to try the mutex and, if refused, put its pens elsewhere
        // with the same result on screen.
        if (c.holdMutex) IExec->MutexObtain(base()->scratchMutex);
        // Exclusive or: not a plain copy, so the pens go through a scratch surface.
        CallSlot(board, BOARD_BLIT_PLANAR_TO_CHUNKY, static_cast<const BitMap *>(&bm),
                 static_cast<const SurfaceInfo *>(&d), LONG(0), LONG(0), LONG(0), LONG(0), LONG(16), c.rows, ULONG(6),
                 ULONG(0xFF));
        if (c.holdMutex) IExec->MutexRelease(base()->scratchMutex);
        // A set plane bit gives pen 1 and a clear one pen 0, so the exclusive or turns 0x10 into
        // 0x11 at pixels 0 and 12 and leaves pixel 8 alone.
        EXPECT_EQ(pixels[0], 0x11);
        EXPECT_EQ(pixels[8], 0x10);
        EXPECT_EQ(pixels[16 + 12], 0x11);
        // The shared buffer must hold the pens themselves, 1 at pixel 0 of row 0 and at pixel 12
        // of row 1. Byte 31, the last pen of row 1, loses its mark only when the buffer was used.
        EXPECT_EQ(scratch[0] == 1 && scratch[16 + 12] == 1, c.shared);
        EXPECT_EQ(scratch[31] == 0xEE, !c.shared);
        EXPECT_TRUE(IExec->MutexAttempt(base()->scratchMutex)) << "given back";
        IExec->MutexRelease(base()->scratchMutex);
    }
}

// ---- the power wrapper and the vertical-blank work

TEST_F(BoardTest, ThePowerWrapperMarksThePoweredDownDisplayAndCallsTheDriver) {
    BoardContext *board = InitModelBoard({"MODELSLOTS=SetDisplayPower"});
    ASSERT_NE(board, nullptr);
    // The set-up moves the driver's function to SavedPowerHook and puts the wrapper in the slot.
    // If the two were equal the flag would go unmarked, or the wrapper would call itself.
    EXPECT_NE(board->SetDisplayPower, board->SavedPowerHook);
    ASSERT_NE(board->SavedPowerHook, nullptr);
    const UBYTE *regs = reinterpret_cast<UBYTE *>(board->RegisterBase);
    TakeCalls(board);
    // Down, up and down again, so the flag is seen to be cleared as well as set, and two different
    // levels above 0 mean the same to it. The register shows that the driver got the exact level,
    // not just on or off.
    for (ULONG level : {2u, 0u, 3u}) {
        CallSlot(board, BOARD_SET_DISPLAY_POWER, level);
        EXPECT_EQ((board->BoardFlags & BOARDF_POWERED_DOWN) != 0, level != 0) << level;
        EXPECT_EQ(HwRead32(regs + MB_POWER, HWB_EIEIO), level);
        EXPECT_EQ(LogOf(board)->calls[LogOf(board)->count - 1].args[0], level);
    }
    EXPECT_EQ(TakeCalls(board).size(), 3u);
}

TEST_F(BoardTest, VBlankWorkCountsDownBufferChangesAndSignalsEachWaitersBit) {
    BoardContext *board = InitModelBoard({});
    ASSERT_NE(board, nullptr);
    // The handler finds its board through is_Data, so each board needs its own interrupt record.
    // 32 is the highest priority exec has for software interrupts.
    EXPECT_EQ(board->VBlankSoftInt.is_Data, board);
    EXPECT_EQ(board->VBlankSoftInt.is_Node.ln_Pri, 32);
    // Has the layout in which the vertical-blank work reads an entry: the link, the count of
    // blanks still to go, then the message to reply to. The order of the fields matters.
    struct Change {
        Change *next;
        LONG count;
        Message message;
    };
    MsgPort *port = IExec->CreateMsgPort();
    ASSERT_NE(port, nullptr);
    // The entries live on the stack and are linked into the board, so both have to be delivered
    // before the test returns.
    Change later = {nullptr, 2, {}}, now = {&later, 1, {}};
    later.message.mn_ReplyPort = now.message.mn_ReplyPort = port;
    board->PendingBufferChanges = &now;
    Task *me = IExec->FindTask(nullptr);
    // A waiter is a bare node with its fields put to another use: ln_Name carries the task to
    // signal and ln_Pri the number of the signal bit.
    Node a = {}, b = {};
    a.ln_Name = reinterpret_cast<char *>(me);
    a.ln_Pri = 20;
    b.ln_Name = reinterpret_cast<char *>(me);
    b.ln_Pri = BYTE(0x40 | 21); // only the low six bits count
    // An interrupt walks this list, so Forbid, which only stops other tasks, would not be enough:
    // the interrupt could meet a half-linked node.
    IExec->Disable();
    IExec->AddTail(reinterpret_cast<List *>(&board->VBlankWaiters), &a);
    IExec->AddTail(reinterpret_cast<List *>(&board->VBlankWaiters), &b);
    IExec->Enable();
    // Clears both bits first, so that a signal left from earlier can't pass for one sent by the
    // handler.
    IExec->SetSignal(0, (1UL << 20) | (1UL << 21));
    IExec->Cause(&board->VBlankSoftInt);
    EXPECT_EQ(IExec->SetSignal(0, (1UL << 20) | (1UL << 21)) & ((1UL << 20) | (1UL << 21)), (1UL << 20) | (1UL << 21));
    // One pass counts down each entry, not just the head: the first goes from 1 to 0 and is
    // replied to and unlinked, while the second goes from 2 to 1 and becomes the new head.
    EXPECT_EQ(IExec->GetMsg(port), &now.message);
    EXPECT_EQ(IExec->GetMsg(port), nullptr);
    EXPECT_EQ(board->PendingBufferChanges, &later);
    EXPECT_EQ(later.count, 1);
    IExec->Cause(&board->VBlankSoftInt);
    EXPECT_EQ(IExec->GetMsg(port), &later.message);
    EXPECT_EQ(board->PendingBufferChanges, nullptr);
    // Being signalled doesn't take a waiter off the list, so the test removes the nodes itself
    // before its stack frame goes. The second pass set the bits again, which is why they are
    // cleared once more below.
    IExec->Disable();
    IExec->Remove(&a);
    IExec->Remove(&b);
    IExec->Enable();
    IExec->SetSignal(0, (1UL << 20) | (1UL << 21));
    IExec->DeleteMsgPort(port);
}

} // namespace
} // namespace vidcore_test

namespace vidcore_test {
namespace {

// ---- the environment process that cannot set itself up

// vidcore starts the process at its first open in a system and never expunges. The first
// case needs that first open, so a vidcore loaded by earlier cases is opened without its
// process record; the record, the settings the process read and the variables written go
// back at the end.
class EnvironmentStart : public tavro::testing::SystemTest {
protected:
    // Opens vidcore and notes what TearDown has to put back. With asFirst the process record of a
    // loaded vidcore is emptied, so that the open starts a new process. The lookup and the change
    // happen under Forbid, so that no other task can open the library in between. If vidcore
    // wasn't loaded, keptProcess_ stays null.
    Library *OpenVidcore(bool asFirst) {
        IExec->Forbid();
        if (auto *loaded = reinterpret_cast<VidcoreBase *>(IExec->FindName(&SysBase->LibList, VIDCORE_NAME))) {
            keptProcess_ = loaded->environmentProcess;
            if (asFirst) loaded->environmentProcess = nullptr;
        }
        tookProcess_ = asFirst;
        IExec->Permit();
        Library *lib = IExec->OpenLibrary(VIDCORE_NAME, VIDCORE_VERSION);
        if (lib) {
            // The settings are noted right after the open, while the new process is still waiting
            // below this task's priority, so they are the values from before it read any variable.
            base_ = reinterpret_cast<VidcoreBase *>(lib);
            keptOptions_ = base_->optionFlags;
            keptModeMask_ = base_->modeMask;
        }
        return lib;
    }
    // The order counts: the files are deleted first, then the process gets time to react to that,
    // and only then are the settings restored. Restored earlier, they could be overwritten by the
    // process. Deleting a file that isn't there fails, and the result is ignored.
    void TearDown() override {
        if (tavro::LibraryInterface<DOSIFace> dos{"dos.library", 39})
            for (const char *name : {"ENV:Ombra/NoVSync", "ENV:Ombra/ShowModes"}) dos->DeleteFile(name);
        for (int k = 0; k < 10; k++) tavro::testing::RunReadyTasks();
        if (base_) {
            IExec->Forbid();
            // The process the first open started gave up and ended.
            if (tookProcess_) base_->environmentProcess = keptProcess_;
            base_->optionFlags = keptOptions_;
            base_->modeMask = keptModeMask_;
            IExec->Permit();
        }
        SystemTest::TearDown();
    }
    VidcoreBase *base_ = nullptr;
    Task *keptProcess_ = nullptr;
    bool tookProcess_ = false;
    ULONG keptOptions_ = 0, keptModeMask_ = 0;
};

TEST_F(EnvironmentStart, AnEnvironmentProcessThatCannotStartSaysSoInARequester) {
    allowLeaks_ = true; // the libraries opened for the process stay
    tavro::testing::InstallModule(VIDCORE_FILE, "Libs/vidcore.library");
    tavro::testing::InstallModule(ICON_LIBRARY_FILE, "Libs/icon.library");
    Library *lib = OpenVidcore(true);
    ASSERT_NE(lib, nullptr);
    // Empties the log, so that the count of one below can't include a requester from earlier.
    tavro::TakeRequesterLog();
    // The process has not run yet (it waits below the test's priority): its first
    // allocation fails.
    tavro::FailAllocationAfter(0);
    // The process runs only when this task gives way, so the failing allocation falls into these
    // rounds. The failure is switched off straight after them, before the test and its TearDown go
    // on.
    for (int k = 0; k < 10; k++) tavro::testing::RunReadyTasks();
    tavro::FailAllocationAfter(-1);
    const std::vector<tavro::RequesterRecord> shown = tavro::TakeRequesterLog();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Ombra ENV-Handler");
    EXPECT_EQ(shown[0].text, "Terminated due to errors");
    EXPECT_EQ(shown[0].buttons, std::vector<std::string>{"Bad luck!"});
    IExec->CloseLibrary(lib);
}

// Variables written before the process starts are read when their notification starts.
TEST_F(EnvironmentStart, VariablesPresentAtStartAreReadWhenTheProcessStarts) {
    allowLeaks_ = true; // the libraries opened for the process and dos's records of the variables
    tavro::testing::InstallModule(VIDCORE_FILE, "Libs/vidcore.library");
    tavro::testing::InstallModule(ICON_LIBRARY_FILE, "Libs/icon.library");
    // dos is opened by hand because the files have to exist before vidcore is opened.
    Library *dos = IExec->OpenLibrary("dos.library", 39);
    auto *idos = reinterpret_cast<DOSIFace *>(IExec->GetInterface(dos, "main", 1, nullptr));
    ASSERT_NE(idos, nullptr);
    // CreateDir returns a lock that must be given back. It returns zero if the directory exists
    // already, which is fine here: the opens below show whether it can be used.
    if (BPTR dir = idos->CreateDir("ENV:Ombra")) idos->UnLock(dir);
    for (const auto &[name, value] : {std::pair<const char *, const char *>{"ENV:Ombra/NoVSync", "Yes"},
                                      {"ENV:Ombra/ShowModes", "$3"}}) {
        BPTR f = idos->Open(name, MODE_NEWFILE);
        ASSERT_NE(f, 0u) << name;
        // Only the characters are written, with no closing zero, so the reader has to go by the
        // length of the file.
        idos->Write(f, value, LONG(strlen(value)));
        idos->Close(f);
    }
    // No new process is forced here, since the variables are meant to be read whether this open
    // starts the process or one is there already.
    Library *lib = OpenVidcore(false);
    ASSERT_NE(lib, nullptr);
    auto *base = reinterpret_cast<VidcoreBase *>(lib);
    EXPECT_FALSE(base->optionFlags & OPTF_NOVSYNC) << "not before the process ran";
    // Taken before the process runs, so the later comparison shows that reading the other
    // variables left this one alone.
    const ULONG dmaMinSize = base->dmaMinSize;
    for (int k = 0; k < 10; k++) tavro::testing::RunReadyTasks();
    EXPECT_TRUE(base->optionFlags & OPTF_NOVSYNC);
    EXPECT_EQ(base->modeMask, 3u);
    EXPECT_EQ(base->dmaMinSize, dmaMinSize) << "a variable that does not exist keeps its start-up value";
    IExec->CloseLibrary(lib);
    // The interface belongs to the library, so it is dropped before the library is closed.
    IExec->DropInterface(reinterpret_cast<Interface *>(idos));
    IExec->CloseLibrary(dos);
}

} // namespace
} // namespace vidcore_test
