// vidcore.library started from disk: opened by name from the test tree with the window
// system running, so it installs every replacement itself and sets up no board.
#include "disk_fixture.h"
#include <graphics/gfxbase.h>

using namespace vidcore_test;

namespace {

using FromDisk = VidcoreFromDisk;

// The two snapshots are compared as a whole, so a slot that changed without being expected fails
// the test just as a missing replacement does.
TEST_F(FromDisk, InstallsEveryReplacementOfThePatchTableAndSetsUpNoBoard) {
    EXPECT_EQ(Changed(gPrePatch.before, gPrePatch.after), ExpectedChanges()) << "exactly the slots of the patch table change";
    // No board is shown twice over: the log of the start names no InitBoard, and the board count
    // in the base is zero.
    EXPECT_EQ(gPrePatch.startLog.find("InitBoard"), std::string::npos) << gPrePatch.startLog;
    EXPECT_EQ(base()->boardCount, 0);
    EXPECT_NE(base()->segList, 0u);
    EXPECT_EQ(base()->optionFlags & (OPTF_NONATIVEBLIT | OPTF_PLANESTOFAST), 0u) << "no boot-path flags from disk";
    EXPECT_NE(IExec->FindSemaphore("ScreenSemaphore"), nullptr);
    EXPECT_NE(IExec->FindTask("Ombra"), nullptr) << "the first open starts the environment process";
    EXPECT_TRUE(reinterpret_cast<GfxBase *>(base()->gfxBase)->GfxFlags & 0x0002)
        << "the graphics library knows of vidcore";
}

// The null bitmaps and layer are passed on purpose. The calls end in the functions that were in
// the slots before vidcore started, and their distinctive results must come back through vidcore's
// replacements unchanged.
TEST_F(FromDisk, ReplacementsHandCallsToWhatWasInTheSlotBefore) {
    PlatformLibrary gfx = OpenPlatform("graphics.library"), layers = OpenPlatform("layers.library"),
                    intuition = OpenPlatform("intuition.library");
    auto *g = reinterpret_cast<GfxIFace *>(gfx.main);
    auto *l = reinterpret_cast<LayersIFace *>(layers.main);
    auto *i = reinterpret_cast<IntuitionIFace *>(intuition.main);
    // Calls counted before this point would spoil the total, so the count starts again right
    // before the three calls.
    gPrePatch.calls = 0;
    EXPECT_EQ(g->BltBitMap(nullptr, 17, 0, nullptr, 0, 0, 1, 1, 0xC0, 0xFF, nullptr), 4017);
    EXPECT_EQ(l->BringLayerFront(0, nullptr), 4100);
    EXPECT_EQ(i->ShowAlert(0x1234, "x", 10), 0x1234);
    EXPECT_EQ(gPrePatch.calls, 3) << "each program replacement was reached through vidcore's";
    for (PlatformLibrary *p : {&gfx, &layers, &intuition}) {
        IExec->DropInterface(p->main);
        IExec->CloseLibrary(p->base);
    }
}

// Each 68k entry of a replaced function leads to its slot, so 68k callers reach the
// replacement too; and SetFunction can point a platform 68k entry elsewhere.
int gProbeHits = 0;
// Takes nothing but the interface and touches no argument, so it can stand in for a function of
// any signature. It answers the new hit count.
ULONG Probe(Interface *) { return ULONG(++gProbeHits); }
ULONG Moved68k(Regs68k *regs) { return regs->d[0] + 1; }
TAVRO_TRAP68K(kMoved68k, TRAPTYPE_RESULT, Moved68k);

TEST_F(FromDisk, SixtyEightKEntriesOfReplacedFunctionsReachTheirSlots) {
    for (const PatchedSlot &s : PatchedSlots()) {
        if (!s.offset68k) continue;
        PlatformLibrary p = OpenPlatform(s.library);
        // For the length of one call the probe takes the place of the replacement, which would
        // otherwise run with the zeroed registers as its arguments. The checks in this loop are
        // EXPECTs, so a miss still reaches the line that restores the slot.
        APTR old = IExec->SetMethod(p.main, LONG(s.offset), reinterpret_cast<APTR>(Probe));
        gProbeHits = 0;
        Regs68k regs{};
        IExec->Call68kFunction(p.base, s.offset68k, &regs);
        EXPECT_EQ(gProbeHits, 1) << s.library << " 68k offset " << s.offset68k << " does not lead to slot offset "
                                 << s.offset;
        IExec->SetMethod(p.main, LONG(s.offset), old);
        IExec->DropInterface(p.main);
        IExec->CloseLibrary(p.base);
    }
    PlatformLibrary gfx = OpenPlatform("graphics.library");
    // 68k jump entries are six bytes apart below the library base, so -30 is the fifth, the first
    // after the four standard ones. With 41 in d0 the moved entry answers 42. The old entry is
    // kept to be put back before the library is closed.
    APTR was = IExec->SetFunction(gfx.base, -30, const_cast<TrapCell68k *>(&kMoved68k));
    EXPECT_NE(was, nullptr) << "the platform library has a 68k jump table";
    Regs68k regs{};
    regs.d[0] = 41;
    EXPECT_EQ(IExec->Call68kFunction(gfx.base, -30, &regs), 42u);
    IExec->SetFunction(gfx.base, -30, was);
    IExec->DropInterface(gfx.main);
    IExec->CloseLibrary(gfx.base);
}

// ---- the main interface

using Plain = ULONG (*)(VidcoreIFace *, ULONG, ULONG, ULONG);
// Calls a slot by number through one common signature. The arguments 7, 8 and 9 differ from the
// expected answers 0 and 1, so an echoed argument can't pass for a fixed answer.
ULONG CallSlot(VidcoreIFace *vc, int slot) {
    return reinterpret_cast<Plain>(SlotAt(reinterpret_cast<Interface *>(vc), IFACE_SLOT_OFFSET(slot)))(vc, 7, 8, 9);
}
ULONG Call68k(Library *lib, int slot68kOffset, Regs68k regs = {}) {
    return IExec->Call68kFunction(lib, slot68kOffset, &regs);
}

TEST_F(FromDisk, SlotsOfFunctionsThatAreGoneGiveTheirFixedAnswers) {
    const struct {
        int slot;
        LONG offset68k; // 0: no 68k entry
        ULONG answer;
    } kFixed[] = {{7, -42, 0}, {8, -48, 0}, {9, -54, 0}, {46, -246, 0}, {58, -318, 1}, {59, 0, 1}};
    for (const auto &f : kFixed) {
        EXPECT_EQ(CallSlot(vc_, f.slot), f.answer) << "slot " << f.slot;
        if (f.offset68k) {
            EXPECT_EQ(Call68k(lib_, f.offset68k), f.answer) << "68k " << f.offset68k;
        }
    }
    for (LONG off : {-324, -330, -336}) EXPECT_EQ(Call68k(lib_, off), 0u) << "68k entry " << off << " has no slot";
    EXPECT_EQ(vc_->Expunge, nullptr);
    EXPECT_EQ(vc_->Clone, nullptr);
    // The pair leaves the count as it was: if Obtain answers 5, Release must answer 4.
    ULONG count = vc_->Obtain(vc_);
    EXPECT_EQ(vc_->Release(vc_), count - 1) << "Obtain and Release answer the new count";
}

CONST_STRPTR gSeenCard = nullptr;
const TagItem *gSeenTags = nullptr;
BoardContext *SeeInitBoard(VidcoreIFace *, CONST_STRPTR card, const TagItem *tags) {
    gSeenCard = card;
    gSeenTags = tags;
    // A marker address that is only compared, never followed.
    return reinterpret_cast<BoardContext *>(0x1000);
}

TEST_F(FromDisk, InitBoardTagsCallsInitBoardThroughTheInterface) {
    // SetMethod takes a byte offset here, not a slot number as CallSlot does.
    APTR old = IExec->SetMethod(reinterpret_cast<Interface *>(vc_), 76, reinterpret_cast<APTR>(SeeInitBoard));
    CONST_STRPTR toolTypes[] = {"A=1", nullptr};
    BoardContext *board = vc_->InitBoardTags("pcicard", VCBT_ToolTypes, toolTypes, TAG_DONE);
    // The real function goes back before any check, so an ASSERT that ends the test early can't
    // leave the fake in the interface.
    IExec->SetMethod(reinterpret_cast<Interface *>(vc_), 76, old);
    EXPECT_EQ(board, reinterpret_cast<BoardContext *>(0x1000));
    EXPECT_STREQ(gSeenCard, "pcicard");
    ASSERT_NE(gSeenTags, nullptr);
    EXPECT_EQ(gSeenTags[0].ti_Tag, ULONG(VCBT_ToolTypes));
    EXPECT_EQ(gSeenTags[0].ti_Data, reinterpret_cast<ULONG>(toolTypes));
}

TEST_F(FromDisk, IsNeverExpungedAndACloseAtZeroStaysZero) {
    UWORD opens = lib_->lib_OpenCnt;
    Library *again = IExec->OpenLibrary(VIDCORE_NAME, 53);
    ASSERT_EQ(again, lib_);
    EXPECT_EQ(lib_->lib_OpenCnt, opens + 1);
    EXPECT_EQ(IExec->FindTask("Ombra") != nullptr, true);
    IExec->CloseLibrary(again);
    EXPECT_EQ(IExec->RemLibrary(lib_), nullptr) << "the library is never expunged";
    EXPECT_EQ(FindVidcore(), base());
    auto *mgr = reinterpret_cast<LibraryManagerInterface *>(IExec->GetInterface(lib_, "__library", 1, nullptr));
    ASSERT_NE(mgr, nullptr);
    UWORD saved = lib_->lib_OpenCnt;
    // Forces the count to zero to try a close with no opener left. The count is an unsigned word,
    // so a plain decrement would wrap to 65535. The saved value is restored afterwards because the
    // opens it stands for are still to be closed.
    lib_->lib_OpenCnt = 0;
    mgr->Close(mgr);
    EXPECT_EQ(lib_->lib_OpenCnt, 0);
    lib_->lib_OpenCnt = saved;
    IExec->DropInterface(reinterpret_cast<Interface *>(mgr));
}

} // namespace
