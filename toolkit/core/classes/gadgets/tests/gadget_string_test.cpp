// Gadget.kel and String.kel through the library opened by name, in a real window of the
// bench: where the platform gadget goes and when, what reaches it, the string's buffers,
// its set rules, keys typed through the input path into its gadget and the edit hook's
// answers to them, and the hidden glyph of secret input read back from the screen.
#include "visible_bench.h"
#include <kel/gadget.h>
#include <intuition/classes.h>
#include <intuition/gadgetclass.h>
#include <intuition/sghooks.h>
#include <tavro/input_driver.h>
#include <gtest/gtest.h>
#include <cstring>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/notify.h>

using namespace kel::testing;

namespace {

// A platform gadget that counts how often it is drawn.
int gRenders = 0;
// The hook pointer is taken as the class itself, which works because cl_Dispatcher is the first
// member of IClass. Every message, GM_RENDER included, goes on to the superclass with the
// superclass's own hook, so that its dispatcher in turn finds its own class and not this one.
ULONG CountingGadgetDispatcher(Hook *h, APTR o, APTR m) {
    IClass *cl = reinterpret_cast<IClass *>(h);
    if (static_cast<Msg>(m)->MethodID == GM_RENDER) gRenders++;
    return cl->cl_Super->cl_Dispatcher.h_Entry(&cl->cl_Super->cl_Dispatcher, o, m);
}

// What probe subclasses saw: draw-background rectangles and the attributes that went
// on to the superclasses (the ones not turned into ignored tags).
struct ProbeLog {
    // One entry per request: left, top, width and height, the four words after the method ID.
    std::vector<std::vector<LONG>> backgrounds;
    // Tag and value in order of arrival. A set made while another is still being handled is logged
    // before the outer one, because Probe logs after the superclass returns.
    std::vector<std::pair<ULONG, ULONG>> passed;
    int draws = 0;
};
// One log serves the probes of both classes. Being static it outlives a test, so SetUp replaces it
// with an empty one.
ProbeLog &Log() {
    static ProbeLog log;
    return log;
}

// Dispatcher of both probe subclasses. Background requests are recorded and end here, so nothing
// is painted for them; all other methods go to the superclass first and are logged afterwards.
ULONG Probe(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    if (msg->MethodID == KELM_Area_DrawBackground) {
        Log().backgrounds.push_back({LONG(w[1]), LONG(w[2]), LONG(w[3]), LONG(w[4])});
        return 0;
    }
    // This has to come before the tag list is read: the superclass strikes out tags that change
    // nothing, and a log taken earlier would count those too.
    const ULONG result = PassOn(cl, obj, msg);
    if (msg->MethodID == KELM_Area_Draw) Log().draws++;
    if (msg->MethodID == OM_SET) {
        const TagItem *cursor = reinterpret_cast<const opSet *>(msg)->ops_AttrList;
        while (const TagItem *t = tavro::NextTag(&cursor)) Log().passed.push_back({t->ti_Tag, t->ti_Data});
    }
    return result;
}

// Fixture for both classes. It owns what the tests make: made_ holds the toolkit objects, gadgets_
// the bare platform gadgets, and TearDown releases them in the order their dependencies need.
// Tests that look at Log() must create their object from a probe class; Str() uses plain
// String.kel and leaves no trace there.
class GadgetStringTest : public VisibleBench {
protected:
    void SetUp() override {
        VisibleBench::SetUp();
        Log() = ProbeLog();
        gRenders = 0;
        gadgetProbe_ = MakeBenchClass("Gadget.kel", 0, reinterpret_cast<APTR>(Probe));
        stringProbe_ = MakeBenchClass("String.kel", 0, reinterpret_cast<APTR>(Probe));
        // No name is given, so the class stays private and is reached through this pointer. Its
        // instances need no data of their own, since the count is a global.
        counting_ = IIntuition->MakeClass(nullptr, reinterpret_cast<ClassID>("gadgetclass"), nullptr, 0, 0);
        ASSERT_NE(counting_, nullptr);
        // The dispatcher must be in place before the first object of the class is made, as
        // creation already goes through it.
        counting_->cl_Dispatcher.h_Entry = CountingGadgetDispatcher;
        ASSERT_NE(OpenWindow(8), nullptr);
    }
    // Objects go first, because a shown one still has its gadget in the window's list; then the
    // gadgets; then their class, which cannot be freed while instances of it exist. The base class
    // comes last, mirroring SetUp.
    void TearDown() override {
        for (Object *o : made_) {
            // Tests may close an object themselves, so only those still shown are closed here.
            if (KEL_AREADATA(o)->mad_Flags & KELADF_SHOWN) Close(o);
            Dispose(o);
        }
        for (Gadget *g : gadgets_) IIntuition->DisposeObject(g);
        if (counting_) IIntuition->FreeClass(counting_);
        VisibleBench::TearDown();
    }
    // Registers an object for disposal by TearDown. Use it for objects without a parent: a child
    // is disposed by its group and would otherwise be disposed twice.
    Object *Made(Object *o) {
        EXPECT_NE(o, nullptr);
        return made_.emplace_back(o);
    }
    // The gadget stays the fixture's property even after it is handed to an object, so it is
    // disposed here and not with that object.
    Gadget *CountingGadget() {
        return gadgets_.emplace_back(static_cast<Gadget *>(IIntuition->NewObject(counting_, nullptr, TAG_END)));
    }
    // Built from the probe class, so its draws and sets are logged. A null gadget is allowed and
    // gives an object that has nothing to put into the window.
    Object *GadgetObject(Gadget *g, std::vector<TagItem> more = {}) {
        more.push_back({KELA_Gadget_Gadget, Addr(g)});
        return Made(NewOf(gadgetProbe_, more));
    }
    Object *Str(std::vector<TagItem> tags = {}) { return Made(New("String.kel", std::move(tags))); }

    // Keeps the order of the window's list, which the test of disabling depends on.
    std::vector<Gadget *> WindowGadgets() {
        std::vector<Gadget *> list;
        for (Gadget *g = window_->FirstGadget; g; g = g->NextGadget) list.push_back(g);
        return list;
    }
    bool InWindow(Gadget *g) {
        const auto list = WindowGadgets();
        return std::find(list.begin(), list.end(), g) != list.end();
    }
    static Gadget *GadgetOf(Object *o) { return reinterpret_cast<Gadget *>(Get(o, KELA_Gadget_Gadget)); }
    // Valid for string gadgets alone: SpecialInfo is cast without a check.
    static StringInfo *InfoOf(Object *o) { return static_cast<StringInfo *>(GadgetOf(o)->SpecialInfo); }
    // Copies the text, so the result still holds after the buffer is edited.
    static std::string Text(Object *o) { return reinterpret_cast<const char *>(Get(o, KELA_String_Contents)); }

    // A string shown in the active window with its gadget active for typing.
    Object *TypingString(std::vector<TagItem> tags = {}) {
        // The order counts: GoActive refuses a string that is not shown, and typed keys go to the
        // active window. Settling lets the activation be handled before the selected flag is read.
        Object *s = Str(std::move(tags));
        Open(s, 20, 20, 200, 16);
        EXPECT_TRUE(tavro::driver::ActivateWindow(window_));
        EXPECT_EQ(Do(s, {KELM_Area_GoActive}), 1u);
        tavro::driver::Settle();
        EXPECT_TRUE(GadgetOf(s)->Flags & GFLG_SELECTED);
        return s;
    }
    // The gadget-up the platform posts when an edit ends, offered as the window does.
    void GadgetUp(Object *s, UWORD qualifier = 0) {
        // The message names the gadget and the qualifier but no key. Which key ended the edit has
        // to be known to the string object from the edit itself.
        IntuiMessage m = Message(IDCMP_GADGETUP, 0, qualifier);
        m.IAddress = GadgetOf(s);
        Offer(&m, -1);
    }
    // Counts since the log was last cleared, so a test clears it just before the step it wants to
    // measure.
    int Passed(ULONG tag) {
        return int(std::count_if(Log().passed.begin(), Log().passed.end(), [&](auto &p) { return p.first == tag; }));
    }

    KEL_CustomClass *gadgetProbe_ = nullptr, *stringProbe_ = nullptr;
    IClass *counting_ = nullptr;
    std::vector<Object *> made_;
    std::vector<Gadget *> gadgets_;
};

// ---- Gadget.kel ----

TEST_F(GadgetStringTest, ShowPutsTheGadgetAtTheInnerRectangleAndHideTakesItOut) {
    Gadget *g = CountingGadget();
    Object *o = GadgetObject(g, {{KELA_Area_Frame, 1}});
    Open(o, 10, 12, 80, 30);
    const KEL_AreaData *a = KEL_AREADATA(o);
    EXPECT_TRUE(InWindow(g));
    // The Add values shift the origin and the Sub values shrink the whole size, covering both
    // sides. With 2 added on the left and 4 taken off the width, an object at 10 with width 80
    // would have its gadget at 12 with width 76.
    EXPECT_EQ(g->LeftEdge, a->mad_Left + a->mad_AddLeft);
    EXPECT_EQ(g->TopEdge, a->mad_Top + a->mad_AddTop);
    EXPECT_EQ(g->Width, a->mad_Width - a->mad_SubWidth);
    EXPECT_EQ(g->Height, a->mad_Height - a->mad_SubHeight);
    EXPECT_EQ(KEL_GADGETDATA(o)->mgd_Added, 1);
    EXPECT_EQ(Get(o, KELA_Gadget_Window), Addr(window_));
    kel_->KEL_Hide(o);
    EXPECT_FALSE(InWindow(g));
    EXPECT_EQ(Get(o, KELA_Gadget_Window), 0u);
    EXPECT_EQ(KEL_GADGETDATA(o)->mgd_Added, 0);
    // After KEL_Hide the object no longer counts as shown, so TearDown will not close it. The
    // set-up that Open made is therefore undone here.
    kel_->KELP_Cleanup(o);
}

TEST_F(GadgetStringTest, AnExternalOrPartlyClippedGadgetStaysOutOfTheList) {
    Gadget *g = CountingGadget();
    Object *o = GadgetObject(g);
    Set(o, {{KELA_Gadget_External, 5}});
    // A nonzero value is reduced to 1: 5 goes in, 1 comes out.
    EXPECT_EQ(Get(o, KELA_Gadget_External), 1u);
    Open(o, 0, 0, 50, 20);
    EXPECT_FALSE(InWindow(g));
    EXPECT_EQ(Get(o, KELA_Gadget_Window), Addr(window_)) << "the window is recorded";
    kel_->KEL_Hide(o);
    EXPECT_EQ(Get(o, KELA_Gadget_Window), 0u);
    // Half inside a clipping rectangle: not added; wholly inside: added.
    Set(o, {{KELA_Gadget_External, 0}});
    // The object still lies at 0, 0 and is 50 by 20. A horizontal limit of 24 cuts through it,
    // while 100 by 100 holds all of it.
    const LONG half[4] = {0, 0, 24, 100}, whole[4] = {0, 0, 100, 100};
    EXPECT_TRUE(kel_->KELP_ShowClipped(o, half));
    EXPECT_FALSE(InWindow(g));
    // Hiding must also cope with a gadget that was not inserted, and leave the object ready for
    // the next show.
    kel_->KEL_Hide(o);
    EXPECT_TRUE(kel_->KELP_ShowClipped(o, whole));
    EXPECT_TRUE(InWindow(g));
}

TEST_F(GadgetStringTest, DisablingReinsertsTheGadgetOnlyWhenItsStateChanges) {
    // Two gadgets are needed: with a single one, taking it out and putting it back would leave the
    // list looking the same.
    Gadget *g1 = CountingGadget(), *g2 = CountingGadget();
    // Both children are made without Made(), since the group in made_ disposes them.
    Object *a = NewOf(gadgetProbe_, {{KELA_Gadget_Gadget, Addr(g1)}});
    Object *b = NewOf(gadgetProbe_, {{KELA_Gadget_Gadget, Addr(g2)}});
    Object *group = Made(New("Group.kel", {{KELA_Group_Child, Addr(a)}, {KELA_Group_Child, Addr(b)}}));
    Open(group, 0, 0, 120, 30);
    auto order = [&] {
        std::vector<Gadget *> ours;
        for (Gadget *g : WindowGadgets())
            if (g == g1 || g == g2) ours.push_back(g);
        return ours;
    };
    ASSERT_EQ(order(), (std::vector<Gadget *>{g1, g2}));
    Set(a, {{KELA_Area_Disabled, TRUE}});
    EXPECT_TRUE(g1->Flags & GFLG_DISABLED);
    EXPECT_EQ(order(), (std::vector<Gadget *>{g2, g1})) << "taken out and put back at the end";
    // The counters start again here so that they cover just the second, identical set, which must
    // neither redraw nor move anything.
    Log().draws = 0;
    gRenders = 0;
    Set(a, {{KELA_Area_Disabled, TRUE}});
    EXPECT_EQ(order(), (std::vector<Gadget *>{g2, g1}));
    EXPECT_EQ(Log().draws, 0);
    EXPECT_EQ(gRenders, 0);
    Set(a, {{KELA_Area_Disabled, FALSE}});
    EXPECT_FALSE(g1->Flags & GFLG_DISABLED);
}

TEST_F(GadgetStringTest, DrawingRefreshesOnlyOnACompleteDrawAndFillsForAMissingGadget) {
    Gadget *g = CountingGadget();
    Object *o = GadgetObject(g);
    Open(o, 4, 6, 60, 20);
    // Drops renders caused by showing the gadget, so that the counts below belong to the redraws.
    gRenders = 0;
    kel_->KEL_Redraw(o, KELADF_DRAWPARTIAL);
    EXPECT_EQ(gRenders, 0);
    kel_->KEL_Redraw(o, KELADF_DRAWUPDATE);
    EXPECT_EQ(gRenders, 1);
    EXPECT_TRUE(Log().backgrounds.empty());
    Close(o);

    // Without a gadget nothing would paint the area, so the object asks for its background
    // instead. Probe catches that request, and its rectangle must be the inner one a gadget would
    // have filled.
    Object *none = GadgetObject(nullptr);
    Open(none, 4, 6, 60, 20);
    kel_->KEL_Redraw(none, KELADF_DRAWUPDATE);
    const KEL_AreaData *a = KEL_AREADATA(none);
    ASSERT_EQ(Log().backgrounds.size(), 1u);
    EXPECT_EQ(Log().backgrounds[0], (std::vector<LONG>{a->mad_Left + a->mad_AddLeft, a->mad_Top + a->mad_AddTop,
                                                       a->mad_Width - a->mad_SubWidth, a->mad_Height - a->mad_SubHeight}));
}

TEST_F(GadgetStringTest, GoActiveNeedsAShownEnabledGadget) {
    Object *s = Str();
    // The steps are made one by one instead of through Open, to stop at an object that is set up
    // and laid out but not yet shown.
    Attach(s);
    ASSERT_TRUE(SetupIn(s));
    LayOut(s, 10, 10, 150, 16);
    EXPECT_EQ(Do(s, {KELM_Area_GoActive}), 0u) << "not shown";
    kel_->KEL_Show(s);
    Set(s, {{KELA_Area_Disabled, TRUE}});
    EXPECT_EQ(Do(s, {KELM_Area_GoActive}), 0u) << "disabled";
    Set(s, {{KELA_Area_Disabled, FALSE}});
    ASSERT_TRUE(tavro::driver::ActivateWindow(window_));
    EXPECT_EQ(Do(s, {KELM_Area_GoActive}), 1u);
    EXPECT_TRUE(GadgetOf(s)->Flags & GFLG_SELECTED);
    // The result is 0 although the gadget was deactivated, so success is read from the flag. The
    // gadget must also still be in the window's list afterwards.
    EXPECT_EQ(Do(s, {KELM_Area_GoInactive}), 0u);
    EXPECT_FALSE(GadgetOf(s)->Flags & GFLG_SELECTED);
    EXPECT_TRUE(InWindow(GadgetOf(s)));
}

// ---- String.kel ----

TEST_F(GadgetStringTest, LongStringsHaveTheirOwnBlockOfThreeBuffers) {
    struct Case {
        LONG maxLen;
        bool own;
    } cases[] = {{127, false}, {128, true}, {259, true}, {260, true}};
    for (const Case &c : cases) {
        Object *s = Str({{KELA_String_MaxLen, ULONG(c.maxLen)}});
        const StringInfo *si = InfoOf(s);
        const STRPTR work = si->Extension->WorkBuffer;
        // Each buffer takes maxLen + 1 bytes. For 200 that is 201: the text at 0, the work buffer
        // at 201 and the undo buffer at 402 of one block.
        const LONG n = c.maxLen + 1;
        EXPECT_EQ(si->MaxChars, c.maxLen);
        // True when both buffers follow the text directly. The change comes between 127 and 128;
        // for the short case the test says only that this layout is absent, not where the buffers
        // lie.
        EXPECT_EQ(work == si->Buffer + n && si->UndoBuffer == si->Buffer + 2 * n, c.own) << c.maxLen;
        EXPECT_EQ(Get(s, KELA_String_MaxLen), ULONG(c.maxLen));
    }
    // No two strings share a work or undo buffer.
    const StringInfo *a = InfoOf(Str({{KELA_String_MaxLen, 200}})), *b = InfoOf(Str({{KELA_String_MaxLen, 200}}));
    EXPECT_NE(a->UndoBuffer, b->UndoBuffer);
    EXPECT_NE(a->Extension->WorkBuffer, b->Extension->WorkBuffer);
}

TEST_F(GadgetStringTest, ContentsAreCutAndPlaceTheCursorAtTheirEnd) {
    // The maximum length includes the terminating zero, so 6 leaves room for five characters.
    Object *s = Str({{KELA_String_MaxLen, 6}, {KELA_String_Contents, Addr("abcdefgh")}});
    EXPECT_EQ(Text(s), "abcde");
    Object *n = Str({{KELA_String_Integer, ULONG(-42)}});
    EXPECT_EQ(Text(n), "-42");
    EXPECT_EQ(LONG(Get(n, KELA_String_Integer)), -42);
    // The two positions are stored as given, even with the cursor at 1 to the left of the first
    // displayed character at 2. New contents then reset both: cursor 3, the length of "xyz", and
    // display 0.
    Set(s, {{KELA_String_BufferPos, 1}, {KELA_String_DisplayPos, 2}});
    EXPECT_EQ(Get(s, KELA_String_BufferPos), 1u);
    EXPECT_EQ(Get(s, KELA_String_DisplayPos), 2u);
    Set(s, {{KELA_String_Contents, Addr("xyz")}});
    EXPECT_EQ(Text(s), "xyz");
    EXPECT_EQ(Get(s, KELA_String_BufferPos), 3u);
    EXPECT_EQ(Get(s, KELA_String_DisplayPos), 0u);
    // Null contents count as an empty text.
    Set(s, {{KELA_String_Contents, 0}});
    EXPECT_EQ(Text(s), "");
    EXPECT_EQ(Get(s, KELA_String_Object), Addr(s));
}

// A text set into a field too narrow for it shows from its first character, as the
// display position of a set says (the cursor after the last character does not scroll it).
TEST_F(GadgetStringTest, ALongTextSetIntoAShownFieldShowsItsStart) {
    // Text and background get different pens, as ink is later recognised by differing from the
    // background.
    SetText(132, "p0"); // background and text
    SetText(133, "p1");
    Object *s = Str({{KELA_String_Contents, Addr("short")}});
    Open(s, 20, 20, 60, 16);
    // These are 19 characters. At 8 pixels each they would need 152 pixels, far more than the 60
    // of the object.
    const char *text = "T:HighRes Interlace";
    Set(s, {{KELA_String_Contents, Addr(text)}});
    kel_->KEL_Redraw(s, KELADF_DRAWUPDATE);
    EXPECT_EQ(Get(s, KELA_String_DisplayPos), 0u);
    EXPECT_EQ(Get(s, KELA_String_BufferPos), strlen(text));
    // The columns of ink in the field are those of the text's start, as Text draws it in
    // the field's font.
    const Gadget *g = GadgetOf(s);
    RastPort ref;
    IGraphics->InitRastPort(&ref);
    IGraphics->SetFont(&ref, InfoOf(s)->Extension->Font);
    // One cleared plane is enough for the reference: ink reads as 1, everything else as 0.
    ref.BitMap = IGraphics->AllocBitMap(ULONG(g->Width), ULONG(ref.TxHeight), 1, BMF_CLEAR, nullptr);
    ASSERT_NE(ref.BitMap, nullptr);
    IGraphics->SetAPen(&ref, 1);
    // Text draws relative to the baseline, so the pen starts that far down to keep the tops of the
    // letters in the bitmap.
    IGraphics->Move(&ref, 0, ref.TxBaseline);
    IGraphics->Text(&ref, text, UWORD(strlen(text)));
    const LONG back = Pixel(g->LeftEdge + g->Width - 1, g->TopEdge + 1);
    std::string shown, drawn;
    // The last 8 columns are left out, since a character that does not fit completely may appear
    // there in one picture and not in the other.
    for (LONG x = 0; x < g->Width - 8; x++) {
        bool inked = false, refInked = false;
        // A column counts as inked if any of its rows is. The vertical position of the text in the
        // field therefore plays no part, and only the horizontal start is compared.
        for (LONG y = 0; y < g->Height; y++) inked |= Pixel(g->LeftEdge + x, g->TopEdge + y) != back;
        for (LONG y = 0; y < ref.TxHeight; y++) refInked |= IGraphics->GetPixel(&ref, WORD(x), WORD(y)) == 1;
        shown += inked ? '#' : '.';
        drawn += refInked ? '#' : '.';
    }
    IGraphics->FreeBitMap(ref.BitMap);
    EXPECT_EQ(shown, drawn);
    Close(s);
}

TEST_F(GadgetStringTest, UnchangedContentsOrIntegerNotifyNothing) {
    Object *s = Made(NewOf(stringProbe_, {{KELA_String_Contents, Addr("17")}}));
    Set(s, {{KELA_String_Contents, Addr("17")}});
    // The integer is compared with what the buffer already says, so 17 over the text "17" is no
    // change. Creation does not disturb the count, as Probe logs tags of OM_SET alone.
    Set(s, {{KELA_String_Integer, 17}});
    EXPECT_EQ(Passed(KELA_String_Contents) + Passed(KELA_String_Integer), 0);
    Set(s, {{KELA_String_Integer, 18}});
    EXPECT_EQ(Passed(KELA_String_Integer), 1);
    EXPECT_EQ(Passed(KELA_String_Contents), 1) << "the nested set of the text";
    EXPECT_EQ(Text(s), "18");
    // -1 reports the buffer as it stands.
    Log().passed.clear();
    Set(s, {{KELA_String_Contents, ~0u}});
    ASSERT_EQ(Passed(KELA_String_Contents), 1);
    // The value passed on is no longer -1 but the address of the buffer, so whoever is notified
    // gets a usable text.
    EXPECT_EQ(Log().passed[0].second, Get(s, KELA_String_Contents));
}

TEST_F(GadgetStringTest, ContentsAreObjectStatesExceptSecretOnes) {
    Object *ds = Made(New("Dataspace.kel"));
    Object *saved = Str({{KELA_Notify_ObjectID, 41}, {KELA_String_Contents, Addr("kept")}});
    Object *secret = Str({{KELA_Notify_ObjectID, 42}, {KELA_String_Secret, TRUE}, {KELA_String_Contents, Addr("pw")}});
    for (Object *o : {saved, secret}) Do(o, {KELM_Area_Export, Addr(ds)});
    // Made with the same IDs but without contents, so any text found after the import must have
    // come from the dataspace.
    Object *restored = Str({{KELA_Notify_ObjectID, 41}});
    Object *restoredSecret = Str({{KELA_Notify_ObjectID, 42}, {KELA_String_Secret, TRUE}});
    for (Object *o : {restored, restoredSecret}) Do(o, {KELM_Area_Import, Addr(ds)});
    EXPECT_EQ(Text(restored), "kept");
    EXPECT_EQ(Text(restoredSecret), "") << "a secret text is never stored";
}

TEST_F(GadgetStringTest, TypedKeysEditAndAreReportedAfterTheEdit) {
    Object *s = TypingString({{KELA_String_Reject, Addr("x")}});
    ASSERT_TRUE(tavro::driver::TypeText("ab"));
    EXPECT_EQ(Text(s), "ab");
    // The change comes through the application's queue.
    ASSERT_EQ(Bench().pushed.size(), 2u);
    EXPECT_EQ(Bench().pushed[0].words, (std::vector<ULONG>{KELM_Notify_Set, KELA_String_Contents, ~0u}));
    EXPECT_EQ(Drain(), 2);
    ASSERT_TRUE(tavro::driver::TypeText("x"));
    EXPECT_EQ(Text(s), "ab") << "a rejected character is not typed";
    EXPECT_TRUE(GadgetOf(s)->Flags & GFLG_SELECTED);
    Bench().pushed.clear();
    // The gadget's own editing keys are not filtered: undo brings back a rejected text.
    Set(s, {{KELA_String_Contents, Addr("ax")}});
    // Leaving and entering the gadget again makes "ax" the text that undo returns to. Backspace
    // then gives "a", and the command key with Q brings "ax" back.
    Do(s, {KELM_Area_GoInactive});
    EXPECT_EQ(Do(s, {KELM_Area_GoActive}), 1u);
    tavro::driver::TypeKey(RAWKEY_BACKSPACE);
    EXPECT_EQ(Text(s), "a");
    tavro::driver::TypeKey(RAWKEY_Q, IEQUALIFIER_RCOMMAND);
    EXPECT_EQ(Text(s), "ax");
    // Other command keys, Esc and Help end the edit.
    tavro::driver::TypeKey(RAWKEY_ESC);
    EXPECT_FALSE(GadgetOf(s)->Flags & GFLG_SELECTED);
    EXPECT_EQ(Text(s), "ax");
}

TEST_F(GadgetStringTest, AcceptTextsRefuseEveryOtherCharacter) {
    Object *s = TypingString({{KELA_String_Accept, Addr("0123456789")}});
    // The refused "a" is dropped without ending the edit, so the "2" after it still arrives.
    ASSERT_TRUE(tavro::driver::TypeText("1a2"));
    EXPECT_EQ(Text(s), "12");
}

TEST_F(GadgetStringTest, TabAndReturnMoveTheFocusAndReturnAcknowledges) {
    struct Case {
        UWORD key, qualifier;
        bool advance;
        ULONG active; // what the window's active object becomes; 7 = unchanged
        bool acknowledged;
    } cases[] = {
        {RAWKEY_TAB, 0, false, ~0u, false},
        {RAWKEY_TAB, IEQUALIFIER_LSHIFT, false, ~1u, false},
        {RAWKEY_TAB, IEQUALIFIER_CONTROL, false, 0, false},
        {RAWKEY_RETURN, 0, false, 7, true},
        {RAWKEY_RETURN, 0, true, ~0u, true},
    };
    // Each case has a fresh object, so no flag left by one key can reach the next case.
    for (const Case &c : cases) {
        Object *s = Made(NewOf(stringProbe_, {{KELA_String_AdvanceOnReturn, c.advance}}));
        Open(s, 20, 20, 200, 16);
        ASSERT_TRUE(tavro::driver::ActivateWindow(window_));
        ASSERT_EQ(Do(s, {KELM_Area_GoActive}), 1u);
        Set(s, {{KELA_String_Contents, Addr("hi")}});
        // The 7 is a mark and not an object: if it is still there afterwards, the string did not
        // touch the active object. The results ~0u and ~1u are likewise the special values -1 and
        // -2.
        Bench().activeObject = reinterpret_cast<Object *>(7);
        Log().passed.clear();
        tavro::driver::TypeKey(c.key);
        EXPECT_FALSE(GadgetOf(s)->Flags & GFLG_SELECTED) << "the edit ends";
        // The key was typed without a qualifier; Shift or Control is given with this message,
        // which is where the string has to read it.
        GadgetUp(s, c.qualifier);
        EXPECT_EQ(Addr(Bench().activeObject), c.active) << c.key << " " << c.qualifier;
        EXPECT_EQ(Passed(KELA_String_Acknowledge), c.acknowledged ? 1 : 0);
        // A second gadget-up without a new key must find nothing left to acknowledge.
        GadgetUp(s);
        EXPECT_EQ(Passed(KELA_String_Acknowledge), c.acknowledged ? 1 : 0) << "the flags were cleared";
        Close(s);
    }
}

TEST_F(GadgetStringTest, AClickMakesTheStringActiveOnceAndTheControlCharActivatesIt) {
    Object *s = Str({{KELA_Area_ControlChar, 'n'}});
    Open(s, 20, 20, 200, 16);
    IntuiMessage down = Message(IDCMP_GADGETDOWN, 0);
    down.IAddress = GadgetOf(s);
    Offer(&down, -1);
    EXPECT_EQ(Bench().activeObject, s);
    // Activated by the toolkit: its gadget-down does not set the active object again.
    ASSERT_TRUE(tavro::driver::ActivateWindow(window_));
    ASSERT_EQ(Do(s, {KELM_Area_GoActive}), 1u);
    Bench().activeObject = nullptr;
    // GoActive arranged for one gadget-down to be passed over, and this one uses that up. The same
    // message offered again counts as a click.
    Offer(&down, -1);
    EXPECT_EQ(Bench().activeObject, nullptr);
    Offer(&down, -1);
    EXPECT_EQ(Bench().activeObject, s) << "the next click is the user's";
    // The gadget must be inactive first, or the selected flag would prove nothing about the
    // control character.
    Do(s, {KELM_Area_GoInactive});
    ASSERT_FALSE(GadgetOf(s)->Flags & GFLG_SELECTED);
    // Sent with Shift although the character was given as a small 'n', so case must not matter.
    IntuiMessage key = Message(IDCMP_RAWKEY, RAWKEY_N, IEQUALIFIER_LSHIFT);
    Offer(&key, -1);
    tavro::driver::Settle();
    EXPECT_TRUE(GadgetOf(s)->Flags & GFLG_SELECTED);
}

TEST_F(GadgetStringTest, ReportActivePushesTheGadgetsActivation) {
    Object *s = Str({{KELA_String_ReportActive, TRUE}});
    Open(s, 20, 20, 200, 16);
    ASSERT_TRUE(tavro::driver::ActivateWindow(window_));
    Bench().pushed.clear();
    ASSERT_EQ(Do(s, {KELM_Area_GoActive}), 1u);
    tavro::driver::Settle();
    Do(s, {KELM_Area_GoInactive});
    // Other objects may push methods too, so only those aimed at this string are compared, in
    // their order: 2 on activation, then 4 on deactivation.
    std::vector<std::vector<ULONG>> got;
    for (const PushedMethod &p : Bench().pushed)
        if (p.target == s) got.push_back(p.words);
    EXPECT_EQ(got, (std::vector<std::vector<ULONG>>{{KELM_String_ActiveChanged, 2}, {KELM_String_ActiveChanged, 4}}));
}

TEST_F(GadgetStringTest, SecretTextShowsTheSameDotForEveryCharacter) {
    SetText(132, "p0"); // background, text, active background, active text
    SetText(133, "p1");
    SetText(134, "p2");
    SetText(135, "p3");
    // Two different letters, because equal cells then show that the glyph does not depend on the
    // character.
    Object *s = Str({{KELA_String_Secret, TRUE}, {KELA_String_Contents, Addr("aW")}});
    Open(s, 20, 20, 200, 16);
    const TextFont *font = InfoOf(s)->Extension->Font;
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(font->tf_Message.mn_Node.ln_Name, "kelpasswd.font");
    EXPECT_EQ(Text(s), "aW") << "the text itself is kept";
    kel_->KEL_Redraw(s, KELADF_DRAWUPDATE);
    const Gadget *g = GadgetOf(s);
    // What is not the field's background (read at its far end) is glyph.
    const LONG back = Pixel(g->LeftEdge + g->Width - 1, g->TopEdge + g->Height / 2);
    // Lists the pixels of an 8-pixel cell that differ from the background, each as column * 100 +
    // row relative to the cell: column 3, row 5 becomes 305. Two cells with the same picture thus
    // give equal lists wherever they lie.
    auto cell = [&](LONG x0) {
        std::vector<LONG> lit;
        for (LONG y = g->TopEdge; y < g->TopEdge + g->Height; y++)
            for (LONG x = x0; x < x0 + 8; x++)
                if (Pixel(x, y) != back) lit.push_back((x - x0) * 100 + (y - g->TopEdge));
        return lit;
    };
    // Finds the leftmost column with ink within the first 40; -1 means there was none.
    LONG first = -1;
    for (LONG x = g->LeftEdge; x < g->LeftEdge + 40 && first < 0; x++)
        for (LONG y = g->TopEdge; y < g->TopEdge + g->Height; y++)
            if (Pixel(x, y) != back) first = x;
    ASSERT_GE(first, 0);
    const LONG x0 = first - 2; // the dot's leftmost pixel is bit 2 of its cell
    const std::vector<LONG> a = cell(x0), b = cell(x0 + 8);
    EXPECT_EQ(a.size(), 5u) << "a plus of five pixels";
    EXPECT_EQ(a, b);
    // Two characters fill two cells, and the third must be empty, so nothing beyond the text is
    // drawn.
    EXPECT_TRUE(cell(x0 + 16).empty());
    Close(s);
    EXPECT_EQ(InfoOf(s)->Extension->Font, nullptr) << "the font goes with the set-up";
}

TEST_F(GadgetStringTest, SecretTextInATinyFontIsHiddenToo) {
    // A 2-pixel font with one empty glyph.
    static ULONG loc[2] = {0, 0};
    static UWORD rows[2] = {0, 0};
    TextFont tiny{};
    tiny.tf_YSize = 2;
    tiny.tf_XSize = 4;
    tiny.tf_CharData = rows;
    // Two bytes per row, which is one UWORD, so the two rows match the height of 2.
    tiny.tf_Modulo = 2;
    tiny.tf_CharLoc = loc;
    Object *s = Str({{KELA_String_Secret, TRUE}, {KELA_Area_Font, Addr(&tiny)}, {KELA_String_Contents, Addr("ab")}});
    Open(s, 20, 20, 200, 16);
    const TextFont *font = InfoOf(s)->Extension->Font;
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(font->tf_Message.mn_Node.ln_Name, "kelpasswd.font");
    EXPECT_EQ(font->tf_YSize, 2);
    const UWORD *glyph = static_cast<const UWORD *>(font->tf_CharData);
    // From the left, 0x1000 sets column 3 and 0x3800 columns 2 to 4: the top and the bar of the
    // plus. Its lower pixel has no place in two rows.
    EXPECT_EQ(glyph[0], 0x1000);
    EXPECT_EQ(glyph[1], 0x3800);
    Close(s);
}

} // namespace
