// Gadget objects in a window, used as a user uses them: a proportional gadget's knob
// dragged with the pointer, and a string gadget clicked into and typed at, with cursor
// keys, undo and an edit hook. Everything goes through the input path.
#include "intuition_fixture.h"
#include <intuition/gadgetclass.h>
#include <intuition/icclass.h>
#include <intuition/sghooks.h>
#include <utility/tagitem.h>
#include <string>

using tavro::testing::IntuitionTest;
using tavro::testing::Seen;

namespace {

constexpr WORD kLeft = 40, kTop = 30;

class WindowGadgets : public IntuitionTest {
protected:
    void SetUp() override {
        IntuitionTest::SetUp();
        window_ = IIntuition->OpenWindowTags(nullptr, WA_Left, kLeft, WA_Top, kTop, WA_Width, 240, WA_Height, 160,
                                             WA_Title, reinterpret_cast<ULONG>("Gadgets"), WA_DragBar, TRUE,
                                             WA_Activate, TRUE, WA_IDCMP,
                                             IDCMP_GADGETUP | IDCMP_GADGETDOWN | IDCMP_IDCMPUPDATE, TAG_END);
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override {
        if (gadget_) IIntuition->RemoveGList(window_, gadget_, 1);
        Drain(window_->UserPort);
        IIntuition->CloseWindow(window_);
        IIntuition->DisposeObject(gadget_);
        IntuitionTest::TearDown();
    }
    void Add(APTR gadget) {
        gadget_ = static_cast<Gadget *>(gadget);
        ASSERT_NE(gadget_, nullptr);
        IIntuition->AddGList(window_, gadget_, ~0UL, 1, nullptr);
        IIntuition->RefreshGList(gadget_, window_, nullptr, 1);
    }
    ULONG Get(ULONG attr) {
        ULONG v = ~0UL;
        EXPECT_TRUE(IIntuition->GetAttr(attr, gadget_, &v));
        return v;
    }
    // A point of the window in display coordinates.
    static WORD X(WORD x) { return WORD(kLeft + x); }
    static WORD Y(WORD y) { return WORD(kTop + y); }

    Window *window_ = nullptr;
    Gadget *gadget_ = nullptr;
};

// What the window was told of the gadget: the last top an IDCMPUPDATE carried (read
// before the reply, which frees its tag list) and the number of GADGETUPs.
struct PropReport {
    ULONG lastTop = ~0UL;
    size_t ups = 0;
};
PropReport TakeReports(Window *w, Gadget *g) {
    PropReport r;
    while (auto *im = reinterpret_cast<IntuiMessage *>(IExec->GetMsg(w->UserPort))) {
        EXPECT_EQ(im->IDCMPWindow, w);
        if (im->Class == IDCMP_IDCMPUPDATE)
            for (auto *t = static_cast<const TagItem *>(im->IAddress); t && t->ti_Tag != TAG_DONE; t++)
                if (t->ti_Tag == PGA_Top) r.lastTop = t->ti_Data;
        if (im->Class == IDCMP_GADGETUP && im->IAddress == g) r.ups++;
        IExec->ReplyMsg(&im->ExecMessage);
    }
    return r;
}

TEST_F(WindowGadgets, AProportionalGadgetDraggedByThePointerReportsItsNewTop) {
    // 100 lines of which 10 show, on 100 pixels: the knob is the gadget's top tenth.
    Add(IIntuition->NewObject(nullptr, PROPGCLASS, GA_Left, 20, GA_Top, 20, GA_Width, 14, GA_Height, 100, GA_ID, 9,
                              GA_RelVerify, TRUE, PGA_Freedom, FREEVERT, PGA_Total, 100, PGA_Visible, 10, PGA_Top, 0,
                              PGA_NewLook, TRUE, ICA_TARGET, ICTARGET_IDCMP, TAG_DONE));
    tavro::driver::Drag(X(27), Y(24), X(27), Y(24 + 44));

    const PropReport report = TakeReports(window_, gadget_);
    const ULONG top = Get(PGA_Top);
    EXPECT_NEAR(double(top), 45.0, 2.0) << "half the free room down is about half of the 90 lines";
    EXPECT_EQ(report.lastTop, top) << "the window was told the new top";
    EXPECT_EQ(report.ups, 1u) << "one GADGETUP at the release";
    EXPECT_FALSE(gadget_->Flags & GFLG_SELECTED);

    // A drag far past the end stops at the last page.
    tavro::driver::Drag(X(27), Y(20 + 50), X(27), Y(150));
    Drain(window_->UserPort);
    EXPECT_EQ(Get(PGA_Top), 90u);
}

struct HookCall {
    ULONG kind;
    UWORD op;
    std::string work;
};
std::vector<HookCall> gCalls;

// Logs every call; typed letters are made capitals in the work buffer.
ULONG UpcaseHook(Hook *, APTR object, APTR message) {
    auto *w = static_cast<SGWork *>(object);
    const ULONG kind = *static_cast<ULONG *>(message);
    if (kind == SGH_KEY && w->EditOp == EO_INSERTCHAR) {
        char &c = w->WorkBuffer[w->BufferPos - 1];
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    }
    gCalls.push_back({kind, w->EditOp, std::string(w->WorkBuffer, w->NumChars)});
    return 0;
}

TEST_F(WindowGadgets, AStringGadgetEditsTypedTextWithCursorKeysAndUndoThroughItsHook) {
    gCalls.clear();
    Hook hook{};
    hook.h_Entry = UpcaseHook;
    Add(IIntuition->NewObject(nullptr, STRGCLASS, GA_Left, 20, GA_Top, 40, GA_Width, 160, GA_Height, 12, GA_ID, 4,
                              GA_RelVerify, TRUE, STRINGA_MaxChars, 32, STRINGA_TextVal, "ok", STRINGA_EditHook, &hook,
                              TAG_DONE));
    auto text = [&] { return std::string(reinterpret_cast<const char *>(Get(STRINGA_TextVal))); };

    // A click right of the text puts the cursor at its end.
    Click(X(150), Y(45));
    ASSERT_FALSE(gCalls.empty());
    EXPECT_EQ(gCalls.front().kind, ULONG(SGH_CLICK));
    ASSERT_TRUE(tavro::driver::TypeText(" go"));
    EXPECT_EQ(text(), "ok GO") << "typed, with the hook's capitals";
    tavro::driver::TypeKey(RAWKEY_CRSRLEFT);
    tavro::driver::TypeKey(RAWKEY_CRSRLEFT);
    tavro::driver::TypeKey(RAWKEY_BACKSPACE);
    EXPECT_EQ(text(), "okGO");
    ASSERT_TRUE(tavro::driver::TypeText("-"));
    EXPECT_EQ(text(), "ok-GO") << "inserted at the cursor";
    tavro::driver::TypeKey(RAWKEY_Q, IEQUALIFIER_RCOMMAND);
    EXPECT_EQ(text(), "ok") << "undo gives back the text as the edit began";
    tavro::driver::TypeKey(RAWKEY_CRSRRIGHT, IEQUALIFIER_LSHIFT);
    ASSERT_TRUE(tavro::driver::TypeText("!\n"));
    EXPECT_EQ(text(), "ok!");

    size_t ups = 0;
    UWORD code = 0;
    for (const Seen &s : Drain(window_->UserPort))
        if (s.cls == IDCMP_GADGETUP && s.address == gadget_) ups++, code = s.code;
    EXPECT_EQ(ups, 1u) << "return ends the edit with one GADGETUP";
    EXPECT_EQ(code, 0x0D) << "carrying the key that ended it";

    std::vector<UWORD> ops;
    for (const HookCall &c : gCalls)
        if (c.kind == SGH_KEY) ops.push_back(c.op);
    const std::vector<UWORD> expected = {EO_INSERTCHAR, EO_INSERTCHAR, EO_INSERTCHAR, EO_MOVECURSOR, EO_MOVECURSOR,
                                         EO_DELBACKWARD, EO_INSERTCHAR, EO_RESET,     EO_MOVECURSOR, EO_INSERTCHAR, EO_ENTER};
    EXPECT_EQ(ops, expected);
    tavro::driver::TypeText("x");
    EXPECT_EQ(text(), "ok!") << "no longer active after return";
}

} // namespace
