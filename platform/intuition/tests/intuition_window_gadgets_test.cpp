// Gadget objects in a window, used as a user uses them: a gadget class of the program's own
// driven through the gadget methods, a proportional gadget's knob dragged with the
// pointer, and a string gadget clicked into and typed at, with cursor keys, undo and an
// edit hook. Everything goes through the input path.
#include "intuition_fixture.h"
#include <intuition/gadgetclass.h>
#include <intuition/icclass.h>
#include <intuition/sghooks.h>
#include <utility/tagitem.h>
#include <string>
#include <vector>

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
        if (window_) {
            if (gadget_) IIntuition->RemoveGList(window_, gadget_, 1);
            Drain(window_->UserPort);
            IIntuition->CloseWindow(window_);
        }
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

// A gadget class of the program's own on "gadgetclass": it logs the gadget methods it is
// sent, draws a mark through the gadget info's rastport as it goes active, and ends on the
// release with a verify and a termination code.
struct MethodCall {
    ULONG method;
    WORD x, y;               // the pointer, relative to the gadget
    UWORD code;              // the input event's code (0xFFFF: none)
    UBYTE eventClass;
    Window *window;          // from the gadget info
    bool drawInfo, rastPort; // the gadget info had a draw info; a rastport was lent
};
std::vector<MethodCall> gMethods;

ULONG OwnGadgetDispatcher(Hook *h, APTR o, APTR m) {
    auto *cl = reinterpret_cast<IClass *>(h);
    const ULONG id = static_cast<Msg>(m)->MethodID;
    switch (id) {
    case GM_HITTEST: {
        auto *ht = static_cast<gpHitTest *>(m);
        gMethods.push_back({id, ht->gpht_Mouse.X, ht->gpht_Mouse.Y, 0xFFFF, 0, ht->gpht_GInfo->gi_Window,
                            ht->gpht_GInfo->gi_DrInfo != nullptr, false});
        return GMR_GADGETHIT;
    }
    case GM_GOACTIVE:
    case GM_HANDLEINPUT: {
        auto *in = static_cast<gpInput *>(m);
        MethodCall call{id, in->gpi_Mouse.X, in->gpi_Mouse.Y, in->gpi_IEvent ? in->gpi_IEvent->ie_Code : UWORD(0xFFFF),
                        in->gpi_IEvent ? in->gpi_IEvent->ie_Class : UBYTE(0), in->gpi_GInfo->gi_Window,
                        in->gpi_GInfo->gi_DrInfo != nullptr, false};
        if (id == GM_GOACTIVE) {
            if (RastPort *rp = IIntuition->ObtainGIRPort(in->gpi_GInfo)) {
                const Gadget *g = static_cast<Gadget *>(o);
                IGraphics->SetAPen(rp, 3);
                IGraphics->FillRastRect(rp, g->LeftEdge, g->TopEdge, WORD(g->LeftEdge + 3), WORD(g->TopEdge + 3));
                IIntuition->ReleaseGIRPort(rp);
                call.rastPort = true;
            }
        }
        gMethods.push_back(call);
        if (in->gpi_IEvent && in->gpi_IEvent->ie_Class == IECLASS_RAWMOUSE && in->gpi_IEvent->ie_Code == SELECTUP) {
            *in->gpi_Termination = 0x55;
            return GMR_NOREUSE | GMR_VERIFY;
        }
        return GMR_MEACTIVE;
    }
    case GM_GOINACTIVE:
        gMethods.push_back({id, 0, 0, 0xFFFF, 0, static_cast<gpGoInactive *>(m)->gpgi_GInfo->gi_Window, false, false});
        return 0;
    default: return IIntuition->DoSuperMethodA(cl, static_cast<Object *>(o), static_cast<Msg>(m));
    }
}

TEST_F(WindowGadgets, AProgramsGadgetClassIsHitActivatedFedAndEndedByThePointer) {
    IClass *own = IIntuition->MakeClass(nullptr, GADGETCLASS, nullptr, 4, 0);
    ASSERT_NE(own, nullptr);
    own->cl_Dispatcher.h_Entry = OwnGadgetDispatcher;
    gMethods.clear();
    Add(IIntuition->NewObject(own, nullptr, GA_Left, 30, GA_Top, 40, GA_Width, 50, GA_Height, 20, GA_ID, 5,
                              GA_RelVerify, TRUE, GA_Immediate, TRUE, TAG_DONE));
    tavro::driver::MovePointer(X(40), Y(45));
    tavro::driver::PressButton();
    tavro::driver::MovePointer(X(60), Y(50));
    tavro::driver::ReleaseButton();

    std::vector<ULONG> order;
    for (const MethodCall &c : gMethods) order.push_back(c.method);
    ASSERT_EQ(order, (std::vector<ULONG>{GM_HITTEST, GM_GOACTIVE, GM_HANDLEINPUT, GM_HANDLEINPUT, GM_GOINACTIVE}));
    EXPECT_EQ(gMethods[0].x, 10);
    EXPECT_EQ(gMethods[0].y, 5);
    EXPECT_EQ(gMethods[1].code, SELECTDOWN);
    EXPECT_EQ(gMethods[1].eventClass, IECLASS_RAWMOUSE);
    EXPECT_TRUE(gMethods[1].rastPort && gMethods[1].drawInfo);
    EXPECT_EQ(gMethods[2].x, 30) << "the move, relative to the gadget";
    EXPECT_EQ(gMethods[2].y, 10);
    EXPECT_EQ(gMethods[3].code, SELECTUP);
    for (const MethodCall &c : gMethods) EXPECT_EQ(c.window, window_);
    EXPECT_EQ(ScreenPen(window_->WScreen, X(31), Y(41)), 3) << "drawn through the lent rastport";

    std::vector<std::pair<ULONG, UWORD>> got;
    for (const Seen &s : Drain(window_->UserPort))
        if (s.address == gadget_) got.push_back({s.cls, s.code});
    EXPECT_EQ(got, (std::vector<std::pair<ULONG, UWORD>>{{IDCMP_GADGETDOWN, 0}, {IDCMP_GADGETUP, 0x55}}));

    IIntuition->RemoveGList(window_, gadget_, 1);
    IIntuition->DisposeObject(gadget_);
    gadget_ = nullptr;
    EXPECT_TRUE(IIntuition->FreeClass(own));
}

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

// ---- drawing classic gadget records, as GadTools makes them ----

// A bitmap of its own, as deep as the screen and cleared to pen 0 (the window's
// background), with a rastport in the window's font: what a gadget should show, drawn
// there with the graphics calls.
struct Reference {
    BitMap *bm = nullptr;
    RastPort rp{};
    LONG width, height;
    Reference(const Window *w, LONG width_, LONG height_) : width(width_), height(height_) {
        bm = IGraphics->AllocBitMap(ULONG(width), ULONG(height), 8, BMF_CLEAR, nullptr);
        IGraphics->InitRastPort(&rp);
        rp.BitMap = bm;
        IGraphics->SetFont(&rp, w->RPort->Font);
        IGraphics->SetDrMd(&rp, JAM1);
    }
    ~Reference() { IGraphics->FreeBitMap(bm); }
    void Text(LONG x, LONG top, const char *text, UWORD pen) {
        IGraphics->SetAPen(&rp, pen);
        IGraphics->Move(&rp, WORD(x), WORD(top + rp.TxBaseline));
        IGraphics->Text(&rp, text, UWORD(strlen(text)));
    }
};

// Pixels of the window at (x, y) on the screen that differ from the reference.
ULONG Differing(Window *w, const Reference &ref, LONG x, LONG y) {
    ULONG n = 0;
    for (LONG j = 0; j < ref.height; j++)
        for (LONG i = 0; i < ref.width; i++)
            n += IGraphics->GetPixel(&w->WScreen->RastPort, WORD(w->LeftEdge + x + i), WORD(w->TopEdge + y + j)) !=
                 IGraphics->GetPixel(const_cast<RastPort *>(&ref.rp), WORD(i), WORD(j));
    return n;
}

// A button drawn disabled and then enabled shows its border and label on the background
// again, whichever way it is enabled: the disabled pattern in its box is gone.
TEST_F(WindowGadgets, AnEnabledButtonShowsNoDisabledPattern) {
    WORD xy[] = {0, 0, 59, 0, 59, 13, 0, 13, 0, 0};
    Border border{};
    border.FrontPen = 2;
    border.DrawMode = JAM1;
    border.Count = 5;
    border.XY = xy;
    IntuiText label{};
    label.FrontPen = 1;
    label.DrawMode = JAM1;
    label.LeftEdge = 20;
    label.TopEdge = 3;
    label.IText = reinterpret_cast<UBYTE *>(const_cast<char *>("Go"));
    struct Way {
        const char *what;
        void (*enable)(Gadget *, Window *);
    } ways[] = {
        {"OnGadget", [](Gadget *g, Window *w) { IIntuition->OnGadget(g, w, nullptr); }},
        {"the flag cleared and RefreshGList",
         [](Gadget *g, Window *w) {
             g->Flags &= ~GFLG_DISABLED;
             IIntuition->RefreshGList(g, w, nullptr, 1);
         }},
    };
    Reference shown(window_, 60, 14);
    IIntuition->DrawBorder(&shown.rp, &border, 0, 0);
    shown.Text(20, 3, "Go", 1);
    for (const Way &way : ways) {
        SCOPED_TRACE(way.what);
        Gadget g{};
        g.LeftEdge = 30;
        g.TopEdge = 40;
        g.Width = 60;
        g.Height = 14;
        g.Flags = GFLG_GADGHCOMP | GFLG_DISABLED;
        g.Activation = GACT_RELVERIFY;
        g.GadgetType = GTYP_BOOLGADGET;
        g.GadgetRender = &border;
        g.GadgetText = &label;
        IIntuition->AddGList(window_, &g, ~0UL, 1, nullptr);
        IIntuition->RefreshGList(&g, window_, nullptr, 1);
        EXPECT_GT(Differing(window_, shown, 30, 40), 0u) << "drawn with the disabled pattern first";
        way.enable(&g, window_);
        EXPECT_EQ(Differing(window_, shown, 30, 40), 0u);
        IIntuition->RemoveGList(window_, &g, 1);
        IGraphics->EraseRect(window_->RPort, 30, 40, 89, 53);
    }
}

// A proportional gadget's label (a slider's name below it, as GadTools places one) is
// drawn as the same text in the same pen.
TEST_F(WindowGadgets, AProportionalGadgetsLabelIsDrawn) {
    Image knob{};
    PropInfo info{};
    info.Flags = AUTOKNOB | FREEVERT | PROPNEWLOOK;
    info.VertBody = MAXBODY / 4;
    IntuiText label{};
    label.FrontPen = 1;
    label.DrawMode = JAM1;
    label.TopEdge = 52;
    label.IText = reinterpret_cast<UBYTE *>(const_cast<char *>("Volume"));
    Gadget g{};
    g.LeftEdge = 30;
    g.TopEdge = 30;
    g.Width = 16;
    g.Height = 50;
    g.Flags = GFLG_GADGHNONE | GFLG_GADGIMAGE;
    g.Activation = GACT_RELVERIFY | GACT_IMMEDIATE;
    g.GadgetType = GTYP_PROPGADGET;
    g.GadgetRender = &knob;
    g.SpecialInfo = &info;
    g.GadgetText = &label;
    IIntuition->AddGList(window_, &g, ~0UL, 1, nullptr);
    IIntuition->RefreshGList(&g, window_, nullptr, 1);
    const LONG width = IGraphics->TextLength(window_->RPort, "Volume", 6) + 2;
    Reference shown(window_, width, window_->RPort->TxHeight);
    shown.Text(0, 0, "Volume", 1);
    EXPECT_GT(Differing(window_, Reference(window_, width, window_->RPort->TxHeight), 30, 82), 0u) << "ink at all";
    EXPECT_EQ(Differing(window_, shown, 30, 82), 0u);
    IIntuition->RemoveGList(window_, &g, 1);
}

} // namespace
