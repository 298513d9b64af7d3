// Classic records the window system draws and drives as they are: texts, borders, and
// boolean, proportional and string gadget records through the gadget calls the window
// code uses.
#include "intuition_objects_fixture.h"
#include "../intuition_private.h"
#include <devices/rawkeycodes.h>
#include <cstring>
#include <string>

namespace {

using tavro::testing::ObjectsTest;
namespace wi = tavro::intuition;

// The tests build each record on the stack, hand it to the drawing or gadget calls, and read the
// outcome back from the record's own fields or from pixels fetched with Pen. The gadget tests send
// input in the order the calls need: GadgetGoActive, then GadgetHandleInput for each event, then
// GadgetGoInactive. State such as the selected flag, the pot and the cursor position stays in the
// record between those calls, so each check depends on the events sent before it.
class RecordsTest : public ObjectsTest {};

InputEvent Event(UBYTE cls, UWORD code, UWORD qualifier = 0) {
    InputEvent ie{};
    ie.ie_Class = cls;
    ie.ie_Code = code;
    ie.ie_Qualifier = qualifier;
    return ie;
}

TEST_F(RecordsTest, TextsAndBordersDrawWithTheirPensAndOffsets) {
    IntuiText second{5, 0, JAM1, 0, 10, nullptr, reinterpret_cast<UBYTE *>(const_cast<char *>("B")), nullptr};
    IntuiText first{3, 0, JAM1, 2, 1, nullptr, reinterpret_cast<UBYTE *>(const_cast<char *>("AB")), &second};
    // The chained "B" is not counted: adding it would give 24.
    EXPECT_EQ(IIntuition->IntuiTextLength(&first), 16) << "two characters of the 8-pixel system font";
    IIntuition->PrintIText(&rp_, &first, 20, 30);
    // The first text starts at (20 + 2, 30 + 1) = (22, 31), the chained one at (20 + 0, 30 + 10) =
    // (20, 40), so each is sought in its own 8 rows.
    bool firstInk = false, secondInk = false, outside = false;
    for (LONG y = 0; y < 8; y++)
        for (LONG x = 0; x < 16; x++) {
            firstInk |= Pen(22 + x, 31 + y) == 3;
            secondInk |= Pen(20 + x, 40 + y) == 5;
        }
    for (LONG x = 0; x < kWidth; x++) outside |= Pen(x, 29) != 0;
    EXPECT_TRUE(firstInk);
    EXPECT_TRUE(secondInk) << "the chained text at its own offset, in its own pen";
    EXPECT_FALSE(outside);

    // Three x,y pairs, moved by the border's offset and the call's: (0,0) lands on (100 + 4, 50 +
    // 4) = (104, 54), (10,0) on (114, 54) and (10,5) on (114, 59). The point (110, 56) lies inside
    // the bend and must stay clear, as the outline is not filled.
    WORD xy[] = {0, 0, 10, 0, 10, 5};
    Border border{4, 4, 6, 0, JAM1, 3, xy, nullptr};
    IIntuition->DrawBorder(&rp_, &border, 100, 50);
    EXPECT_EQ(Pen(104, 54), 6);
    EXPECT_EQ(Pen(114, 54), 6);
    EXPECT_EQ(Pen(114, 59), 6);
    EXPECT_EQ(Pen(110, 56), 0);
}

TEST_F(RecordsTest, ABooleanRecordIsHitSelectedAndVerified) {
    Gadget g{};
    g.LeftEdge = -30; // from the right edge of a 200-pixel domain
    g.TopEdge = 10;
    g.Width = 20;
    g.Height = 10;
    g.Flags = GFLG_RELRIGHT | GFLG_GADGHNONE;
    g.Activation = GACT_RELVERIFY;
    g.GadgetType = GTYP_BOOLGADGET;
    GadgetInfo gi{};
    gi.gi_Domain = IBox{0, 0, 200, 100};
    IBox box;
    wi::GadgetBox(&g, &gi, &box);
    // The edge counts from the domain's last column: 200 - 1 - 30 = 169.
    EXPECT_EQ(box.Left, 169);
    EXPECT_EQ(box.Width, 20);
    EXPECT_EQ(wi::GadgetHitTest(&g, &gi, 5, 5), ULONG(GMR_GADGETHIT));
    // Hit points are relative to the gadget's box, so 25 lies past its width of 20.
    EXPECT_EQ(wi::GadgetHitTest(&g, &gi, 25, 5), ULONG(GMR_NOHIT));
    g.Flags |= GFLG_DISABLED;
    EXPECT_EQ(wi::GadgetHitTest(&g, &gi, 5, 5), ULONG(GMR_NOHIT)) << "a disabled gadget is never hit";
    g.Flags &= ~GFLG_DISABLED;

    InputEvent down = Event(IECLASS_RAWMOUSE, SELECTDOWN), up = Event(IECLASS_RAWMOUSE, SELECTUP);
    LONG term = -1;
    EXPECT_EQ(wi::GadgetGoActive(&g, &gi, &down, &term, 5, 5), ULONG(GMR_MEACTIVE));
    EXPECT_TRUE(g.Flags & GFLG_SELECTED);
    EXPECT_EQ(wi::GadgetHandleInput(&g, &gi, &up, &term, 5, 5), ULONG(GMR_NOREUSE | GMR_VERIFY));
    // GMR_VERIFY only reports how the press ended. The caller still has to send GadgetGoInactive,
    // and the selected flag is checked after it.
    wi::GadgetGoInactive(&g, &gi, FALSE);
    EXPECT_FALSE(g.Flags & GFLG_SELECTED);
}

TEST_F(RecordsTest, APropRecordFollowsTheKnob) {
    PropInfo pi{};
    pi.Flags = AUTOKNOB | FREEHORIZ | PROPBORDERLESS;
    // On 100 pixels the knob is 25 wide, which leaves 75 pixels of free room. The press at x 5
    // therefore lands on the knob and grabs it.
    pi.HorizBody = MAXBODY / 4;
    Gadget g{};
    g.Width = 100;
    g.Height = 8;
    g.GadgetType = GTYP_PROPGADGET;
    g.SpecialInfo = &pi;
    InputEvent down = Event(IECLASS_RAWMOUSE, SELECTDOWN), move = Event(IECLASS_RAWMOUSE, IECODE_NOBUTTON),
               up = Event(IECLASS_RAWMOUSE, SELECTUP);
    LONG term = 0;
    EXPECT_EQ(wi::GadgetGoActive(&g, nullptr, &down, &term, 5, 4), ULONG(GMR_MEACTIVE));
    wi::GadgetHandleInput(&g, nullptr, &move, &term, 5 + 75, 4);
    EXPECT_EQ(pi.HorizPot, MAXPOT) << "the knob of a quarter's width moved the whole free room";
    EXPECT_EQ(pi.CWidth, 100) << "the container's measures are kept in the record";
    wi::GadgetHandleInput(&g, nullptr, &up, &term, 5 + 37, 4);
    // 37 of 75 pixels gives a pot of about 32330, some 440 below the exact half, which the
    // tolerance of 1000 covers.
    EXPECT_NEAR(double(pi.HorizPot), MAXPOT / 2.0, 1000.0);
    wi::GadgetGoInactive(&g, nullptr, FALSE);
    EXPECT_FALSE(pi.Flags & KNOBHIT);
}

TEST_F(RecordsTest, AStringRecordEditsItsBufferAndLendsNoMemoryAfterwards) {
    char buffer[16] = "abc", undo[16] = "";
    StringInfo si{};
    si.Buffer = buffer;
    si.UndoBuffer = undo;
    si.MaxChars = sizeof(buffer);
    Gadget g{};
    g.Width = 100;
    g.Height = 10;
    g.GadgetType = GTYP_STRGADGET;
    g.SpecialInfo = &si;
    LONG term = 0;
    EXPECT_EQ(wi::GadgetGoActive(&g, nullptr, nullptr, &term, 0, 0), ULONG(GMR_MEACTIVE));
    EXPECT_STREQ(undo, "abc") << "the undo buffer holds the text as editing began";
    // The record starts zeroed with the cursor at 0, so shifted cursor right must move it to the
    // end before backspace has anything to delete.
    InputEvent end = Event(IECLASS_RAWKEY, RAWKEY_CRSRRIGHT, IEQUALIFIER_LSHIFT);
    InputEvent back = Event(IECLASS_RAWKEY, RAWKEY_BACKSPACE);
    InputEvent release = Event(IECLASS_RAWKEY, RAWKEY_BACKSPACE | IECODE_UP_PREFIX);
    wi::GadgetHandleInput(&g, nullptr, &end, &term, 0, 0);
    wi::GadgetHandleInput(&g, nullptr, &back, &term, 0, 0);
    wi::GadgetHandleInput(&g, nullptr, &release, &term, 0, 0);
    EXPECT_STREQ(buffer, "ab") << "a key's release does nothing";
    EXPECT_EQ(si.BufferPos, 2);
    EXPECT_EQ(si.NumChars, 2);
    InputEvent undoKey = Event(IECLASS_RAWKEY, RAWKEY_Q, IEQUALIFIER_RCOMMAND);
    wi::GadgetHandleInput(&g, nullptr, &undoKey, &term, 0, 0);
    EXPECT_STREQ(buffer, "abc");
    wi::GadgetGoInactive(&g, nullptr, FALSE);
    // The fixture checks that the work buffer lent for the edit went back.
}

// Blocks under a remember key come cleared when asked, chain in front of the key, and one
// call frees them all (the fixture finds any block left); forgetting only the records
// leaves the blocks to the program.
TEST_F(RecordsTest, RememberKeysFreeWhatWasAllocatedUnderThem) {
    RememberRecord *key = nullptr;
    auto *a = static_cast<UBYTE *>(IIntuition->AllocRemember(&key, 100, MEMF_CLEAR));
    auto *b = static_cast<UBYTE *>(IIntuition->AllocRemember(&key, 4000, MEMF_CLEAR));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // OR-ing the bytes lets one check cover them: a single set bit in any makes the result
    // nonzero.
    EXPECT_EQ(a[99] | b[0] | b[3999], 0);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->Memory, b) << "the newest first";
    EXPECT_EQ(key->RememberSize, 4000u);
    EXPECT_EQ(key->NextRemember->Memory, a);
    EXPECT_EQ(IIntuition->AllocRemember(&key, 0, 0), nullptr);
    EXPECT_EQ(IIntuition->AllocRemember(nullptr, 10, 0), nullptr);
    IIntuition->FreeRemember(&key, TRUE);
    EXPECT_EQ(key, nullptr);

    UBYTE *kept = static_cast<UBYTE *>(IIntuition->AllocRemember(&key, 64, 0));
    ASSERT_NE(kept, nullptr);
    IIntuition->FreeRemember(&key, FALSE);
    EXPECT_EQ(key, nullptr);
    kept[63] = 1; // still the program's
    // With FALSE only the record went, so the test frees the block itself, and AllocRemember must
    // hand out memory that FreeVec accepts.
    IExec->FreeVec(kept);
}

} // namespace
