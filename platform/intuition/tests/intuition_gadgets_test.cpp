// Gadget classes driven through their methods with input events, as the window code
// drives them: a proportional gadget dragged and clicked, a string gadget edited with
// keys, cursor keys and undo through its edit hook, and a button.
#include "intuition_objects_fixture.h"
#include <intuition/sghooks.h>
#include <devices/rawkeycodes.h>
#include <devices/clipboard.h>
#include <tavro/clipboard_host.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

using tavro::testing::ObjectsTest;

// A target that keeps every OM_UPDATE it is sent.
struct Update {
    // Stays at ~0 when an update carries no PGA_Top, as with the button and the string gadget; id
    // is treated the same way, so a missing tag can't pass for a real value.
    ULONG top;
    ULONG flags;
    ULONG id;
};
// Global because the dispatcher is a plain function with no pointer to the running test. It
// outlives each test, so SetUp has to empty it.
std::vector<Update> gUpdates;

// The hook is the first member of IClass, so the hook pointer handed in is also the class pointer
// DoSuperMethodA needs. Only OM_UPDATE is handled here; creation and disposal have to reach
// rootclass or the object would never be made or freed.
ULONG RecorderDispatcher(Hook *h, APTR o, APTR m) {
    Msg msg = static_cast<Msg>(m);
    if (msg->MethodID == OM_UPDATE) {
        auto *u = reinterpret_cast<opUpdate *>(msg);
        Update rec{~0UL, u->opu_Flags, ~0UL};
        // The list is read as one flat array up to TAG_DONE; if a tag came twice, the last value
        // would win.
        for (TagItem *t = u->opu_AttrList; t->ti_Tag != TAG_DONE; t++) {
            if (t->ti_Tag == PGA_Top) rec.top = t->ti_Data;
            if (t->ti_Tag == GA_ID) rec.id = t->ti_Data;
        }
        gUpdates.push_back(rec);
        return 1;
    }
    return IIntuition->DoSuperMethodA(reinterpret_cast<IClass *>(h), static_cast<Object *>(o), msg);
}

// The event holds only the button code. The pointer position travels in the gpInput message that
// Input() builds, so the same event can be sent again at several places.
InputEvent Mouse(UWORD code) {
    InputEvent ie{};
    ie.ie_Class = IECLASS_RAWMOUSE;
    ie.ie_Code = code;
    return ie;
}

InputEvent Key(UWORD code, UWORD qualifier = 0) {
    InputEvent ie{};
    ie.ie_Class = IECLASS_RAWKEY;
    ie.ie_Code = code;
    ie.ie_Qualifier = qualifier;
    return ie;
}

class GadgetsTest : public ObjectsTest {
protected:
    // Derived fixtures call this first, because their gadgets name recorder_ as ICA_TARGET when
    // they are created.
    void SetUp() override {
        ObjectsTest::SetUp();
        gUpdates.clear();
        // The class has no public name, so objects are made from the class pointer, and it needs
        // no instance data because the records go to gUpdates.
        recorderClass_ = IIntuition->MakeClass(nullptr, ROOTCLASS, nullptr, 0, 0);
        ASSERT_NE(recorderClass_, nullptr);
        // Must be set before NewObject, since OM_NEW already goes through this entry.
        recorderClass_->cl_Dispatcher.h_Entry = RecorderDispatcher;
        recorder_ = IIntuition->NewObject(recorderClass_, nullptr, TAG_DONE);
        ASSERT_NE(recorder_, nullptr);
    }
    // The object goes before its class, since FreeClass fails while objects of the class exist.
    // Derived fixtures dispose of their gadgets before calling this, while the target still
    // exists.
    void TearDown() override {
        IIntuition->DisposeObject(recorder_);
        EXPECT_TRUE(IIntuition->FreeClass(recorderClass_));
        ObjectsTest::TearDown();
    }

    // Sends GM_GOACTIVE or GM_HANDLEINPUT with the pointer at (x, y) in the gadget's box.
    ULONG Input(APTR g, ULONG method, InputEvent *ie, WORD x = 0, WORD y = 0, LONG *term = nullptr) {
        // There is no GadgetInfo, as the gadget is in no window. x and y count from the gadget's
        // own corner: for the scroller at top 5, y = 3 means row 8 of the raster. term is where
        // the gadget leaves a code when it ends with GMR_VERIFY.
        gpInput msg{method, nullptr, ie, term, {x, y}, nullptr};
        return IIntuition->DoMethodA(static_cast<Object *>(g), reinterpret_cast<Msg>(&msg));
    }
    void GoInactive(APTR g) {
        // The last field is the abort flag; 0 says that the gadget ended by itself rather than
        // being stopped by Intuition.
        gpGoInactive msg{GM_GOINACTIVE, nullptr, 0};
        IIntuition->DoMethodA(static_cast<Object *>(g), reinterpret_cast<Msg>(&msg));
    }
    void Render(APTR g) {
        // Draws straight into the fixture's rp_, whose pixels Pen() then reads back.
        gpRender msg{GM_RENDER, nullptr, &rp_, GREDRAW_REDRAW};
        IIntuition->DoMethodA(static_cast<Object *>(g), reinterpret_cast<Msg>(&msg));
    }
    ULONG Get(APTR o, ULONG attr) {
        // Preset so that an attribute the gadget doesn't answer shows up as an odd value as well
        // as a failed check.
        ULONG v = ~0UL;
        EXPECT_TRUE(IIntuition->GetAttr(attr, o, &v)) << std::hex << attr;
        return v;
    }

    IClass *recorderClass_ = nullptr;
    APTR recorder_ = nullptr;
};

// ---- proportional gadgets ----

class PropTest : public GadgetsTest {
protected:
    void SetUp() override {
        GadgetsTest::SetUp();
        // A vertical scroller over 100 lines of which 10 show: its knob area is 98 pixels.
        prop_ = IIntuition->NewObject(nullptr, PROPGCLASS, GA_Left, 10, GA_Top, 5, GA_Width, 14, GA_Height, 100,
                                      GA_ID, 7, PGA_Freedom, FREEVERT, PGA_Total, 100, PGA_Visible, 10, PGA_Top, 0,
                                      PGA_NewLook, TRUE, ICA_TARGET, recorder_, TAG_DONE);
        ASSERT_NE(prop_, nullptr);
    }
    void TearDown() override {
        IIntuition->DisposeObject(prop_);
        GadgetsTest::TearDown();
    }
    // Numbers used by the tests: 98 pixels of knob area and 10 of 100 lines shown give a knob of
    // about 10 pixels and 88 of free room. The top runs from 0 to 90, so one pixel is slightly
    // more than one line.
    APTR prop_ = nullptr;
};

// Plays one whole drag: hit the knob, move, release, go inactive. Moves must arrive as interim
// updates and the release as a final one with the same top that PGA_Top then returns.
TEST_F(PropTest, DraggingTheKnobReportsTheNewTop) {
    InputEvent down = Mouse(SELECTDOWN), move = Mouse(IECODE_NOBUTTON), up = Mouse(SELECTUP);
    EXPECT_EQ(Input(prop_, GM_GOACTIVE, &down, 7, 3), ULONG(GMR_MEACTIVE)) << "the knob was hit";
    EXPECT_TRUE(static_cast<Gadget *>(prop_)->Flags & GFLG_SELECTED) << "selected while dragged";
    ULONG last = 0;
    for (WORD y = 13; y <= 47; y += 11) {
        EXPECT_EQ(Input(prop_, GM_HANDLEINPUT, &move, 7, y), ULONG(GMR_MEACTIVE));
        ASSERT_FALSE(gUpdates.empty());
        EXPECT_TRUE(gUpdates.back().flags & OPUF_INTERIM);
        EXPECT_GT(gUpdates.back().top, last) << "each move further down reports a larger top";
        EXPECT_EQ(gUpdates.back().id, 7u);
        last = gUpdates.back().top;
    }
    // Half the free room (88 pixels) below the start: about half of the 90 lines.
    const ULONG r = Input(prop_, GM_HANDLEINPUT, &up, 7, 3 + 44);
    EXPECT_EQ(r, ULONG(GMR_NOREUSE | GMR_VERIFY));
    const ULONG top = Get(prop_, PGA_Top);
    // 44 of 88 pixels times 90 lines is 45; the tolerance leaves room for rounding between pixels
    // and lines.
    EXPECT_NEAR(double(top), 45.0, 1.0);
    ASSERT_FALSE(gUpdates.empty());
    EXPECT_FALSE(gUpdates.back().flags & OPUF_INTERIM) << "the release is reported as final";
    EXPECT_EQ(gUpdates.back().top, top);
    GoInactive(prop_);
    EXPECT_FALSE(static_cast<Gadget *>(prop_)->Flags & GFLG_SELECTED);

    // Far past the end stops at the last page.
    Input(prop_, GM_GOACTIVE, &down, 7, 3 + 44);
    // The knob now begins near y = 45, so the press at 47 hit it again. No move comes between, so
    // the release itself must carry the last position; the top stops at 100 - 10 = 90.
    Input(prop_, GM_HANDLEINPUT, &up, 7, 400);
    GoInactive(prop_);
    EXPECT_EQ(Get(prop_, PGA_Top), 90u);
}

TEST_F(PropTest, ClicksBesideTheKnobPageAndTheMenuButtonCancels) {
    InputEvent down = Mouse(SELECTDOWN), move = Mouse(IECODE_NOBUTTON), menu = Mouse(MENUDOWN);
    // With the top at 0 the knob ends near y = 10, so y = 80 is in the container below it. Such a
    // click is finished within GM_GOACTIVE and needs no GM_HANDLEINPUT.
    EXPECT_EQ(Input(prop_, GM_GOACTIVE, &down, 7, 80), ULONG(GMR_NOREUSE | GMR_VERIFY));
    EXPECT_EQ(Get(prop_, PGA_Top), 10u) << "one page down";
    GoInactive(prop_);

    // At top 10 the knob covers roughly y = 11 to 20, so a press at 15 takes hold of it instead of
    // paging.
    Input(prop_, GM_GOACTIVE, &down, 7, 15);
    Input(prop_, GM_HANDLEINPUT, &move, 7, 60);
    EXPECT_GT(Get(prop_, PGA_Top), 10u);
    // GMR_VERIFY is absent, so the program gets no gadget-up for a cancelled drag, and the top
    // returns to 10, its value when this drag began, not to 0.
    EXPECT_EQ(Input(prop_, GM_HANDLEINPUT, &menu, 7, 60), ULONG(GMR_NOREUSE));
    GoInactive(prop_);
    EXPECT_EQ(Get(prop_, PGA_Top), 10u) << "a cancelled drag puts the knob back";
}

TEST_F(PropTest, ValuesAreSixteenBitAndTheKnobIsDrawnWhereTheTopIs) {
    IIntuition->SetAttrs(prop_, PGA_Top, 500, TAG_DONE);
    EXPECT_EQ(Get(prop_, PGA_Top), 90u) << "no further than the last page";
    // The value is limited, not cut to its low 16 bits, which would give 200000 - 3 * 65536 =
    // 3392.
    IIntuition->SetAttrs(prop_, PGA_Total, 200000, TAG_DONE);
    EXPECT_EQ(Get(prop_, PGA_Total), 65535u);
    // Brings the total back to 100 so that the drawing below works with the numbers of SetUp.
    IIntuition->SetAttrs(prop_, PGA_Total, 100, PGA_Top, 45, TAG_DONE);
    EXPECT_TRUE(gUpdates.empty()) << "a program's own change is not reported back";

    Render(prop_);
    // The knob (fill pen 3 without draw info) sits at 45/90 of the free room.
    const LONG knobTop = 5 + 1 + 44;
    // knobTop is 50: gadget top 5, one border pixel and 45 * 88 / 90 = 44. Row 54 lies in the
    // knob, which covers about rows 50 to 59, while rows 26 and 70 lie in the container on either
    // side.
    EXPECT_EQ(Pen(16, knobTop + 4), 3);
    EXPECT_EQ(Pen(16, 5 + 1 + 20), 0) << "the container above the knob is empty";
    EXPECT_EQ(Pen(16, knobTop + 20), 0) << "and below it";
}

// ---- string gadgets ----

// An edit hook that keeps what it saw and turns typed letters to capitals.
struct HookCall {
    ULONG kind;
    UWORD op;
    // A copy, since the work buffer belongs to the gadget and is used again for the next key. It
    // is taken before the hook makes its own changes, so it holds letters as typed.
    std::string work;
    WORD pos;
};
std::vector<HookCall> gHookCalls;

// Records the call first, then may alter the proposed edit. The gadget has already applied the key
// to WorkBuffer, so changing that buffer changes what will be taken.
ULONG EditHook(Hook *, APTR object, APTR message) {
    auto *w = static_cast<SGWork *>(object);
    // The message starts with the command as a ULONG for keys and clicks alike, so it can be read
    // before the kind is known.
    const ULONG kind = *static_cast<ULONG *>(message);
    gHookCalls.push_back({kind, w->EditOp, std::string(w->WorkBuffer, w->NumChars), w->BufferPos});
    if (kind == SGH_KEY && w->EditOp == EO_INSERTCHAR) {
        // BufferPos already stands behind the new character. Typing w after "hello " gives
        // BufferPos 7, and the letter is at index 6.
        char &c = w->WorkBuffer[w->BufferPos - 1];
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        // Without SGA_USE the gadget drops the work buffer and keeps its old text and cursor.
        if (c == '!') {
            // Refused: nothing is taken, the screen beeps.
            w->Actions &= ~SGA_USE;
            w->Actions |= SGA_BEEP;
        }
    }
    return 0;
}

class StringTest : public GadgetsTest {
protected:
    // Typing goes through keymap.library; it is made here, outside the tests.
    static void SetUpTestSuite() {
        GadgetsTest::SetUpTestSuite();
        // Opened only to learn whether it exists; tests that need it skip themselves when the flag
        // stays false.
        if (Library *keymap = IExec->OpenLibrary("keymap.library", 0)) {
            keymapPresent_ = true;
            IExec->CloseLibrary(keymap);
        }
        // Copy and paste go through clipboard.device.
        MsgPort *port = IExec->CreateMsgPort();
        IORequest *io = IExec->CreateIORequest(port, sizeof(IOClipReq));
        // Only a successful open is closed again, and the request is deleted before the port it
        // replies to.
        if (io && IExec->OpenDevice("clipboard.device", PRIMARY_CLIP, io, 0) == 0) {
            clipboardPresent_ = true;
            IExec->CloseDevice(io);
        }
        IExec->DeleteIORequest(io);
        IExec->DeleteMsgPort(port);
    }
    static inline bool keymapPresent_ = false, clipboardPresent_ = false;

    void SetUp() override {
        GadgetsTest::SetUp();
        gHookCalls.clear();
        // The entry is filled in before the gadget gets the hook's address. The hook is a member
        // of the test, so it lasts until TearDown has disposed of the gadget.
        hook_.h_Entry = EditHook;
        // STRINGA_MaxChars counts the closing zero, so 12 leaves room for 11 characters; the
        // typing and paste tests run into that limit.
        str_ = IIntuition->NewObject(nullptr, STRGCLASS, GA_Left, 4, GA_Top, 4, GA_Width, 120, GA_Height, 12, GA_ID, 3,
                                     STRINGA_MaxChars, 12, STRINGA_TextVal, "hello", STRINGA_EditHook, &hook_,
                                     ICA_TARGET, recorder_, TAG_DONE);
        ASSERT_NE(str_, nullptr);
        // The StringInfo gives the tests the cursor position directly. It belongs to the gadget
        // and must not be used after str_ is disposed of.
        si_ = static_cast<StringInfo *>(static_cast<Gadget *>(str_)->SpecialInfo);
        ASSERT_NE(si_, nullptr);
    }
    void TearDown() override {
        IIntuition->DisposeObject(str_);
        GadgetsTest::TearDown();
    }
    // Sends GM_HANDLEINPUT only, so a test must first activate the gadget with GM_GOACTIVE.
    ULONG Press(UWORD code, UWORD qualifier = 0, LONG *term = nullptr) {
        InputEvent ie = Key(code, qualifier);
        return Input(str_, GM_HANDLEINPUT, &ie, 0, 0, term);
    }
    // The attribute is a pointer to the gadget's text; copying it into a string keeps the result
    // independent of later edits.
    std::string Text() { return reinterpret_cast<const char *>(Get(str_, STRINGA_TextVal)); }

    Hook hook_{};
    APTR str_ = nullptr;
    StringInfo *si_ = nullptr;
};

TEST_F(StringTest, CursorKeysDeletionAndUndoEditTheText) {
    // No event means activation by the program rather than by a click, so the cursor stays at 0
    // and the hook isn't called; the list of operations below starts with the first key.
    EXPECT_EQ(Input(str_, GM_GOACTIVE, nullptr), ULONG(GMR_MEACTIVE));
    EXPECT_EQ(si_->BufferPos, 0);
    Press(RAWKEY_CRSRRIGHT, IEQUALIFIER_LSHIFT);
    EXPECT_EQ(si_->BufferPos, 5) << "shift right goes to the end";
    Press(RAWKEY_BACKSPACE);
    EXPECT_EQ(Text(), "hell");
    Press(RAWKEY_CRSRLEFT);
    Press(RAWKEY_CRSRLEFT);
    // The cursor went from 4 to 2, so this removes the second l of "hell" and leaves the cursor in
    // place.
    Press(RAWKEY_DEL);
    EXPECT_EQ(Text(), "hel");
    EXPECT_EQ(si_->BufferPos, 2);
    Press(RAWKEY_BACKSPACE, IEQUALIFIER_RSHIFT);
    EXPECT_EQ(Text(), "l") << "shift backspace deletes to the start";
    // Four edits and moves are undone in one step, since undo restores the whole starting text and
    // not just the last change.
    Press(RAWKEY_Q, IEQUALIFIER_RCOMMAND);
    EXPECT_EQ(Text(), "hello") << "undo goes back to the text as editing began";
    Press(RAWKEY_X, IEQUALIFIER_RCOMMAND);
    EXPECT_EQ(Text(), "");
    Press(RAWKEY_Q, IEQUALIFIER_RCOMMAND);
    EXPECT_EQ(Text(), "hello");

    // Preset to a value that is no key code, so a gadget that never writes it is noticed.
    LONG term = -1;
    EXPECT_EQ(Press(RAWKEY_RETURN, 0, &term), ULONG(GMR_NOREUSE | GMR_VERIFY));
    EXPECT_EQ(term, 0x0D) << "the code of the key that ended the edit";
    ASSERT_FALSE(gUpdates.empty()) << "the end is reported to the target";
    EXPECT_EQ(gUpdates.back().id, 3u);
    GoInactive(str_);

    // The hook saw every edit, in the work buffer, before it was taken.
    std::vector<UWORD> ops;
    for (const HookCall &c : gHookCalls) ops.push_back(c.op);
    // One operation for each of the ten presses above, in order. Shifted and plain backspace are
    // both EO_DELBACKWARD, both undos are EO_RESET, and going inactive adds nothing.
    const std::vector<UWORD> expected = {EO_MOVECURSOR, EO_DELBACKWARD, EO_MOVECURSOR, EO_MOVECURSOR, EO_DELFORWARD,
                                         EO_DELBACKWARD, EO_RESET,       EO_CLEAR,      EO_RESET,      EO_ENTER};
    EXPECT_EQ(ops, expected);
    // Call 1 is the first backspace: the hook already sees "hell" with the cursor at 4, the result
    // and not the text before it.
    EXPECT_EQ(gHookCalls[1].work, "hell");
    EXPECT_EQ(gHookCalls[1].pos, 4);
    for (const HookCall &c : gHookCalls) EXPECT_EQ(c.kind, ULONG(SGH_KEY));
}

TEST_F(StringTest, TypedKeysGoThroughTheHook) {
    if (!keymapPresent_) GTEST_SKIP() << "keymap.library is not part of this build";
    Input(str_, GM_GOACTIVE, nullptr);
    Press(RAWKEY_END);
    Press(RAWKEY_SPACE);
    Press(RAWKEY_W);
    Press(RAWKEY_O, IEQUALIFIER_LSHIFT);
    EXPECT_EQ(Text(), "hello WO") << "the hook made the letters capitals";
    Press(RAWKEY_1, IEQUALIFIER_LSHIFT); // '!' is refused by the hook
    EXPECT_EQ(Text(), "hello WO");
    Press(RAWKEY_CRSRLEFT, IEQUALIFIER_LSHIFT);
    Press(RAWKEY_A);
    EXPECT_EQ(Text(), "Ahello WO");
    // The text has 9 characters here. B and C fill it to 11, and D is turned away because the
    // twelfth place is for the closing zero.
    Press(RAWKEY_B);
    Press(RAWKEY_C);
    Press(RAWKEY_D);
    EXPECT_EQ(Text(), "ABChello WO") << "no more than MaxChars - 1 characters";
    GoInactive(str_);
    EXPECT_EQ(Text(), "ABChello WO");
}

TEST_F(StringTest, CopyAndPasteGoThroughTheClipboard) {
    if (!clipboardPresent_) GTEST_SKIP() << "clipboard.device is not part of this build";
    Input(str_, GM_GOACTIVE, nullptr);
    // The copy has to come before the text is cleared, or there would be nothing left to paste
    // back.
    Press(RAWKEY_C, IEQUALIFIER_RCOMMAND);
    Press(RAWKEY_X, IEQUALIFIER_RCOMMAND);
    EXPECT_EQ(Text(), "");
    Press(RAWKEY_V, IEQUALIFIER_RCOMMAND);
    EXPECT_EQ(Text(), "hello");
    Press(RAWKEY_CRSRLEFT, IEQUALIFIER_LSHIFT);
    Press(RAWKEY_V, IEQUALIFIER_RCOMMAND);
    EXPECT_EQ(Text(), "hellohello") << "pasted at the cursor";
    // Ten of 11 places are taken, so one character fits: the h goes in at position 5 and the
    // cursor ends at 6.
    Press(RAWKEY_V, IEQUALIFIER_RCOMMAND);
    EXPECT_EQ(Text(), "hellohhello") << "only as much as fits is pasted";
    EXPECT_EQ(si_->BufferPos, 6) << "the cursor moves past the paste";
    ASSERT_GE(gHookCalls.size(), 2u);
    // A paste reaches the hook as one change, not as a series of typed characters.
    EXPECT_EQ(gHookCalls.back().op, EO_BIGCHANGE);
    GoInactive(str_);
}

// A clip's chunks are skipped within its FORM: a chunk before the text is passed over, and
// one that says it runs past the FORM ends the reading (its size padded in 32 bits read as
// 0, and the text behind it was pasted).
TEST_F(StringTest, PasteSkipsChunksWithinTheClipOnly) {
    if (!clipboardPresent_) GTEST_SKIP() << "clipboard.device is not part of this build";
    struct Case {
        const char *what;
        // Raw IFF bytes with zeros inside, so each string is built with its length. The FORM size
        // is that length less 8: 32 bytes give 0x18 and 30 give 0x16. The one-byte ANNO chunk is
        // followed by a pad byte that its size doesn't count.
        std::string clip, text;
    } cases[] = {
        {"an ANNO chunk first", std::string("FORM\0\0\0\x18" "FTXTANNO\0\0\0\x01" "x\0CHRS\0\0\0\x02" "ab", 32), "ab"},
        {"an ANNO chunk of 0xFFFFFFFF bytes", std::string("FORM\0\0\0\x16" "FTXTANNO\xFF\xFF\xFF\xFF" "CHRS\0\0\0\x02" "ab", 30), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(tavro::SetClipboardContents(PRIMARY_CLIP, c.clip), 0);
        // Both cases share one gadget, so the text is set anew first; otherwise the second would
        // still show what the first pasted.
        IIntuition->SetAttrs(str_, STRINGA_TextVal, ULONG(""), TAG_DONE);
        Input(str_, GM_GOACTIVE, nullptr);
        Press(RAWKEY_V, IEQUALIFIER_RCOMMAND);
        EXPECT_EQ(Text(), c.text);
        GoInactive(str_);
    }
}

TEST_F(StringTest, AClickMovesTheCursorAndElsewhereEndsTheEdit) {
    // The system font is 8 pixels wide: the click lands on the third character.
    InputEvent down = Mouse(SELECTDOWN);
    // 17 / 8 = 2, counted from the gadget's left edge, which puts the cursor before character
    // index 2.
    EXPECT_EQ(Input(str_, GM_GOACTIVE, &down, 17, 5), ULONG(GMR_MEACTIVE));
    EXPECT_EQ(si_->BufferPos, 2);
    ASSERT_FALSE(gHookCalls.empty());
    EXPECT_EQ(gHookCalls.back().kind, ULONG(SGH_CLICK));
    EXPECT_EQ(Input(str_, GM_HANDLEINPUT, &down, 300, 5), ULONG(GMR_REUSE)) << "a click outside goes on";
    GoInactive(str_);
}

TEST_F(StringTest, JustificationPlacesTheText) {
    Render(str_);
    EXPECT_NE(Pen(4 + 1, 4 + 6), 0) << "left: the text starts at the left edge";
    IIntuition->SetAttrs(str_, STRINGA_Justification, GACT_STRINGRIGHT, TAG_DONE);
    // Wipes the first drawing, so that ink found below comes from the second one alone.
    IGraphics->FillRaster(&rp_, 0);
    Render(str_);
    bool leftEmpty = true;
    for (LONG x = 4; x < 4 + 60; x++)
        for (LONG y = 4; y < 16; y++) leftEmpty &= Pen(x, y) == 0;
    EXPECT_TRUE(leftEmpty) << "right: nothing in the left half";
    bool rightInk = false;
    // Five letters of 8 pixels are 40 wide, so in the 120 pixel box they end up in columns 84 to
    // 123.
    for (LONG x = 4 + 80; x < 4 + 120; x++)
        for (LONG y = 4; y < 16; y++) rightInk |= Pen(x, y) != 0;
    EXPECT_TRUE(rightInk);
}

// ---- buttons ----

TEST_F(GadgetsTest, AButtonIsSelectedWhileHeldAndVerifiesInside) {
    // The test makes its own button on the plain fixture and disposes of it before TearDown
    // removes the target.
    APTR button = IIntuition->NewObject(nullptr, BUTTONGCLASS, GA_Left, 0, GA_Top, 0, GA_Width, 20, GA_Height, 10,
                                        GA_ID, 9, GA_RelVerify, TRUE, ICA_TARGET, recorder_, TAG_DONE);
    ASSERT_NE(button, nullptr);
    auto *g = static_cast<Gadget *>(button);
    InputEvent down = Mouse(SELECTDOWN), move = Mouse(IECODE_NOBUTTON), up = Mouse(SELECTUP);
    EXPECT_EQ(Input(button, GM_GOACTIVE, &down, 5, 5), ULONG(GMR_MEACTIVE));
    EXPECT_TRUE(g->Flags & GFLG_SELECTED);
    // The button is 20 wide, so x = 40 is outside. It loses its selected look but stays active,
    // and coming back selects it again.
    Input(button, GM_HANDLEINPUT, &move, 40, 5);
    EXPECT_FALSE(g->Flags & GFLG_SELECTED) << "off the button while held";
    Input(button, GM_HANDLEINPUT, &move, 6, 6);
    EXPECT_TRUE(g->Flags & GFLG_SELECTED);
    LONG term = -1;
    EXPECT_EQ(Input(button, GM_HANDLEINPUT, &up, 6, 6, &term), ULONG(GMR_NOREUSE | GMR_VERIFY));
    EXPECT_FALSE(g->Flags & GFLG_SELECTED);
    // Leaving and returning reported nothing; the only update is the one for the release inside.
    ASSERT_EQ(gUpdates.size(), 1u);
    EXPECT_EQ(gUpdates[0].id, 9u);

    Input(button, GM_GOACTIVE, &down, 5, 5);
    EXPECT_EQ(Input(button, GM_HANDLEINPUT, &up, 30, 5), ULONG(GMR_NOREUSE)) << "released outside: no verify";
    EXPECT_EQ(gUpdates.size(), 1u);
    IIntuition->DisposeObject(button);
}

} // namespace
