// Windows: shared user ports, activation and pop-up windows, the frame's gadgets driven by
// the pointer, boxes and limits, ticks, message fields, gadget lists, requesters, refresh,
// pointers and the scripted easy requesters and alerts.
#include "intuition_fixture.h"
#include <intuition/gui.h>
#include <intuition/pointerclass.h>
#include <tavro/host.h>
#include <tavro/drawn_requesters.h>
#include <interfaces/diskfont.h>
#include "task_harness.h"
#include <algorithm>

using tavro::testing::IntuitionTest;
using tavro::testing::Seen;
using tavro::testing::TaskGroup;

using IntuitionWindows = IntuitionTest;

namespace {

// The activation classes are part of the set, so a test that lists a window's messages in order
// has to count the ACTIVEWINDOW message that comes before the clicks and keys.
constexpr ULONG kInput = IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY | IDCMP_ACTIVEWINDOW | IDCMP_INACTIVEWINDOW;

// Opens a window with a title and a drag bar, so its borders are those of a titled window and the
// drag bar is in its gadget list. The two spare tag pairs default to TAG_IGNORE and stand after
// the fixed tags. The easy requester test passes a second WA_Title this way and expects the later
// one to count.
Window *Open(LONG left, LONG top, LONG width, LONG height, ULONG idcmp, ULONG tag = TAG_IGNORE, ULONG data = 0,
             ULONG tag2 = TAG_IGNORE, ULONG data2 = 0) {
    // Positions and sizes go through ULONG because tag data is unsigned. A negative LONG keeps its
    // bits on the way.
    return IIntuition->OpenWindowTags(nullptr, WA_Left, ULONG(left), WA_Top, ULONG(top), WA_Width, ULONG(width), WA_Height,
                                      ULONG(height), WA_IDCMP, idcmp, WA_Title, reinterpret_cast<ULONG>("Test"), WA_DragBar,
                                      TRUE, tag, data, tag2, data2, TAG_END);
}

// Counts the messages of one class wherever they stand in the list. This suits windows that also
// ask for ticks, which may fall between the other messages and make an exact sequence depend on
// timing.
size_t CountOf(const std::vector<Seen> &seen, ULONG cls) {
    return size_t(std::count_if(seen.begin(), seen.end(), [cls](const Seen &s) { return s.cls == cls; }));
}

// Finds a gadget of the frame by its system type. The GTYP_SYSGADGET bit is tested as well as the
// type bits, so a gadget of the program's own is not taken for one of the frame's. The result is
// null when the window has no such gadget.
Gadget *SysGadget(Window *w, UWORD type) {
    for (Gadget *g = w->FirstGadget; g; g = g->NextGadget)
        if ((g->GadgetType & GTYP_SYSGADGET) && (g->GadgetType & GTYP_SYSTYPEMASK) == type) return g;
    return nullptr;
}

// Starts at the layer next in front of back and follows the front links until front turns up or
// the list ends. Both windows must be on one screen. A window is not in front of itself, since the
// walk begins past its own layer.
bool InFrontOf(Window *front, Window *back) {
    for (Layer *l = back->WLayer->front; l; l = l->front)
        if (l == front->WLayer) return true;
    return false;
}

} // namespace

TEST_F(IntuitionWindows, TwoWindowsSharingAPortGetOnlyTheirOwnMessagesAndClosingOneLeavesTheOthers) {
    MsgPort *port = IExec->CreateMsgPort();
    // Opened with no message classes, the windows have no port of the window system's. The shared
    // port has to be set into UserPort before ModifyIDCMP turns the classes on.
    Window *a = Open(20, 30, 200, 100, 0);
    Window *b = Open(300, 30, 200, 100, 0);
    ASSERT_TRUE(a && b);
    a->UserPort = port;
    b->UserPort = port;
    ASSERT_TRUE(IIntuition->ModifyIDCMP(a, kInput));
    ASSERT_TRUE(IIntuition->ModifyIDCMP(b, kInput));
    EXPECT_EQ(a->UserPort, port) << "a port the program set stays";

    // Window a stands at 20, 30, so the pointer at 50, 80 is at 30, 50 inside it. The press
    // activates a, which puts ACTIVEWINDOW ahead of the button. The later click at 350, 80 lands
    // in b and takes activation away, which gives a its final INACTIVEWINDOW.
    MoveTo(50, 80);
    Press(IECODE_LBUTTON);
    Release(IECODE_LBUTTON);
    Key(0x20);
    Key(0x20 | IECODE_UP_PREFIX);
    Click(350, 80);

    // b goes with its messages still queued: a's are left, in order and whole.
    IIntuition->CloseWindow(b);
    std::vector<Seen> left = Drain(port);
    ASSERT_EQ(Classes(left), (std::vector<ULONG>{IDCMP_ACTIVEWINDOW, IDCMP_MOUSEBUTTONS, IDCMP_MOUSEBUTTONS, IDCMP_RAWKEY,
                                                 IDCMP_RAWKEY, IDCMP_INACTIVEWINDOW}));
    for (const Seen &s : left) EXPECT_EQ(s.window, a);
    EXPECT_EQ(left[1].code, SELECTDOWN);
    EXPECT_EQ(left[1].mouseX, 30);
    EXPECT_EQ(left[1].mouseY, 50);
    // Stamped with the event's time.
    EXPECT_GT(left[1].seconds, 0u);
    // Both stamps are turned into microseconds before they are compared, since micros alone starts
    // again at zero with each second. The ULL factor makes the sum 64 bits wide, as seconds times
    // a million does not fit in 32.
    EXPECT_GE(left[2].seconds * 1000000ULL + left[2].micros, left[1].seconds * 1000000ULL + left[1].micros);
    EXPECT_TRUE(left[1].qualifier & IEQUALIFIER_LEFTBUTTON);
    EXPECT_EQ(left[2].code, SELECTUP);
    EXPECT_EQ(left[3].code, 0x20);
    // The release of key 0x20 carries the up prefix 0x80, which makes 0xA0.
    EXPECT_EQ(left[4].code, 0xA0);
    // The port belongs to the program, so it outlives both windows. It is looked at once more
    // after the last close, and deleted only when no window refers to it.
    IIntuition->CloseWindow(a);
    EXPECT_EQ(IExec->GetMsg(port), nullptr);
    IExec->DeleteMsgPort(port);
}

TEST_F(IntuitionWindows, AWindowClosedWithMessagesOutLeavesThemForTheProgramToReply) {
    Window *w = Open(20, 30, 200, 100, kInput, WA_Activate, TRUE);
    ASSERT_NE(w, nullptr);
    Key(0x21);
    // The key's message stays queued behind this one. The close therefore meets both kinds at
    // once: a message still on the port and one in the program's hands.
    Message *held = IExec->GetMsg(w->UserPort); // ACTIVEWINDOW, taken and kept
    ASSERT_NE(held, nullptr);
    // The reply port has to stay usable after the window is closed, because the held message is
    // replied to only then.
    EXPECT_EQ(held->mn_ReplyPort, w->WindowPort) << "replies go back to the window system";
    EXPECT_GE(held->mn_Length, sizeof(IntuiMessage));
    IIntuition->CloseWindow(w);
    // The program replies after the window is gone; the message is freed then.
    IExec->ReplyMsg(held);
}

TEST_F(IntuitionWindows, APopUpWindowLeavesActivationAndInputWithTheWindowItOpenedOver) {
    // WA_ReportMouse is needed beside IDCMP_MOUSEMOVE for plain pointer moves to be reported. The
    // drain that follows leaves the queue empty, so the counts further down start from zero.
    Window *parent = Open(10, 20, 300, 200, kInput | IDCMP_MOUSEMOVE | IDCMP_INTUITICKS | IDCMP_EXTENDEDMOUSE, WA_Activate,
                          TRUE, WA_ReportMouse, TRUE);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(Classes(Drain(parent->UserPort)), std::vector<ULONG>{IDCMP_ACTIVEWINDOW});
    // The pop-up asks for activation with WA_Activate and for the same input classes as its
    // parent. Neither may have an effect, so a pop-up handled as a usual window would show up in
    // the checks below.
    Window *popUp = IIntuition->OpenWindowTags(
        nullptr, WA_Left, 400, WA_Top, 100, WA_Width, 120, WA_Height, 80, WA_Activate, TRUE, WA_RMBTrap, FALSE, WA_Borderless,
        TRUE, WA_PubScreen, reinterpret_cast<ULONG>(parent->WScreen), WA_IDCMP, kInput, 0x800000A0, 1, 0x800000AE, 255,
        0x800000B0, 1, TAG_END);
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(Base()->ActiveWindow, parent);
    EXPECT_TRUE(parent->Flags & WFLG_WINDOWACTIVE);
    EXPECT_FALSE(popUp->Flags & WFLG_WINDOWACTIVE);

    // Moves, clicks, keys, wheel turns and ticks over the pop-up reach the parent.
    MoveTo(450, 130);
    Press(IECODE_LBUTTON);
    Release(IECODE_LBUTTON);
    Key(0x45);
    tavro::driver::TurnWheel(0, -2);
    // At about ten ticks a second, 150000 microseconds are long enough for at least one tick to
    // come due.
    tavro::driver::Pause(150000);
    // Even an explicit call to activate the pop-up has to leave the parent active. The checks for
    // no INACTIVEWINDOW and for ActiveWindow cover this call as well as the click.
    IIntuition->ActivateWindow(popUp);
    std::vector<Seen> seen = Drain(parent->UserPort);
    EXPECT_EQ(CountOf(seen, IDCMP_INACTIVEWINDOW), 0u);
    EXPECT_EQ(CountOf(seen, IDCMP_MOUSEMOVE), 1u);
    ASSERT_EQ(CountOf(seen, IDCMP_MOUSEBUTTONS), 2u);
    EXPECT_EQ(CountOf(seen, IDCMP_RAWKEY), 1u);
    EXPECT_EQ(CountOf(seen, IDCMP_EXTENDEDMOUSE), 1u);
    EXPECT_GE(CountOf(seen, IDCMP_INTUITICKS), 1u);
    for (const Seen &s : seen) {
        if (s.cls == IDCMP_MOUSEBUTTONS) {
            // The pointer is at 450, 130 and the parent at 10, 20, which gives 440, 110. The
            // parent is 300 wide, so the x value lies past its right edge and must not be cut to
            // it.
            EXPECT_EQ(s.mouseX, 450 - 10) << "relative to the parent, outside it";
            EXPECT_EQ(s.mouseY, 130 - 20);
        }
        if (s.cls == IDCMP_EXTENDEDMOUSE) {
            EXPECT_EQ(s.code, IMSGCODE_INTUIWHEELDATA);
            EXPECT_EQ(s.wheel.WheelY, -2);
        }
    }
    // The pop-up asked for buttons and keys, so an empty port means they were passed to the parent
    // and not merely sent to both windows.
    EXPECT_TRUE(Drain(popUp->UserPort).empty());
    EXPECT_EQ(Base()->ActiveWindow, parent);

    // It stays in front of windows opened after it.
    Window *later = Open(380, 90, 100, 100, 0);
    ASSERT_NE(later, nullptr);
    EXPECT_TRUE(InFrontOf(popUp, later));
    IIntuition->CloseWindow(later);
    IIntuition->CloseWindow(popUp);
    EXPECT_EQ(Base()->ActiveWindow, parent);
    Drain(parent->UserPort);
    IIntuition->CloseWindow(parent);
}

// The steps build on one another: the drag sets the position that the size gadget is looked for
// at, and the size reached there places the later clicks. The queue is emptied between steps so
// that each list of classes belongs to one action.
TEST_F(IntuitionWindows, TheFramesGadgetsMoveSizeDepthAndCloseTheWindow) {
    Window *w = IIntuition->OpenWindowTags(nullptr, WA_Left, 40, WA_Top, 40, WA_Width, 200, WA_Height, 120, WA_Title,
                                           reinterpret_cast<ULONG>("Frame"), WA_DragBar, TRUE, WA_DepthGadget, TRUE,
                                           WA_CloseGadget, TRUE, WA_SizeGadget, TRUE, WA_MinWidth, 80, WA_MinHeight, 50,
                                           WA_MaxWidth, 400, WA_MaxHeight, 300, WA_Activate, TRUE, WA_IDCMP,
                                           IDCMP_CLOSEWINDOW | IDCMP_NEWSIZE | IDCMP_CHANGEWINDOW, TAG_END);
    ASSERT_NE(w, nullptr);
    Screen *s = w->WScreen;
    EXPECT_EQ(w->BorderTop, s->WBorTop + s->Font->ta_YSize + 1);
    EXPECT_EQ(w->BorderLeft, s->WBorLeft);
    EXPECT_GE(w->BorderRight, 18) << "the size gadget widens the right border";
    Gadget *close = SysGadget(w, GTYP_CLOSE), *depth = SysGadget(w, GTYP_WDEPTH), *drag = SysGadget(w, GTYP_WDRAGGING);
    Gadget *size = SysGadget(w, GTYP_SIZING);
    ASSERT_TRUE(close && depth && drag && size);
    EXPECT_EQ(w->FirstGadget, close) << "the frame's gadgets come first";
    // With GFLG_RELRIGHT the left edge is an offset from the window's right edge and so is
    // negative. The gadget keeps its place in the corner when the window is sized without its
    // LeftEdge being changed.
    EXPECT_TRUE(depth->Flags & GFLG_RELRIGHT);
    EXPECT_LT(depth->LeftEdge, 0);
    EXPECT_GE(depth->TopEdge, 0);
    EXPECT_TRUE(size->Flags & GFLG_RELBOTTOM);
    EXPECT_NE(depth->GadgetRender, nullptr) << "drawn with a system image";

    // Dragging the bar moves the window by the pointer's way.
    MoveTo(140, 45);
    Press(IECODE_LBUTTON);
    MoveTo(170, 65);
    Release(IECODE_LBUTTON);
    EXPECT_EQ(w->LeftEdge, 70);
    EXPECT_EQ(w->TopEdge, 60);
    EXPECT_EQ(w->WLayer->bounds.MinX, 70);
    std::vector<Seen> seen = Drain(w->UserPort);
    EXPECT_EQ(Classes(seen), std::vector<ULONG>{IDCMP_CHANGEWINDOW});

    // The size gadget sizes it, within the limits.
    MoveTo(70 + 200 - 4, 60 + 120 - 4);
    Press(IECODE_LBUTTON);
    MoveTo(70 + 250 - 4, 60 + 150 - 4);
    Release(IECODE_LBUTTON);
    EXPECT_EQ(w->Width, 250);
    EXPECT_EQ(w->Height, 150);
    EXPECT_EQ(Classes(Drain(w->UserPort)), (std::vector<ULONG>{IDCMP_NEWSIZE, IDCMP_CHANGEWINDOW}));
    MoveTo(70 + 250 - 4, 60 + 150 - 4);
    Press(IECODE_LBUTTON);
    // From 316, 206 this is a way of 323 and 273, which would make the window 573 by 423. The
    // limits given at the opening stop it at 400 by 300.
    MoveTo(639, 479);
    Release(IECODE_LBUTTON);
    EXPECT_EQ(w->Width, 400);
    EXPECT_EQ(w->Height, 300);
    Drain(w->UserPort);

    // The close gadget asks; a release outside it does not.
    MoveTo(w->LeftEdge + 5, w->TopEdge + 3);
    Press(IECODE_LBUTTON);
    // This point is still inside the window, so the gadget's own box decides whether the release
    // counts, not the window's.
    MoveTo(w->LeftEdge + 100, w->TopEdge + 50);
    Release(IECODE_LBUTTON);
    EXPECT_TRUE(Drain(w->UserPort).empty());
    Click(w->LeftEdge + 5, w->TopEdge + 3);
    EXPECT_EQ(Classes(Drain(w->UserPort)), std::vector<ULONG>{IDCMP_CLOSEWINDOW});
    EXPECT_TRUE(w->Flags & WFLG_WINDOWACTIVE) << "the program closes it itself";

    // The depth gadget sends a window in front to the back, and back to the front.
    Window *other = Open(w->LeftEdge + 50, w->TopEdge + 50, 100, 100, 0);
    ASSERT_NE(other, nullptr);
    // The window just opened lies in front, so w is brought forward first. The drain drops the
    // message of that change, and the first one read after the click belongs to the click.
    IIntuition->WindowToFront(w);
    Drain(w->UserPort);
    Click(WORD(w->LeftEdge + w->Width - 5), WORD(w->TopEdge + 3));
    EXPECT_TRUE(InFrontOf(other, w));
    EXPECT_EQ(Drain(w->UserPort)[0].code, CWCODE_DEPTH);
    Click(WORD(w->LeftEdge + w->Width - 5), WORD(w->TopEdge + 3));
    EXPECT_TRUE(InFrontOf(w, other));
    IIntuition->CloseWindow(other);
    IIntuition->CloseWindow(w);
}

TEST_F(IntuitionWindows, BoxesAreKeptOnTheScreenAndLimitsAreTakenOnlyWhenTheSizeFits) {
    Screen *s = Desktop();
    // The asked size is larger than the screen both ways. The size is cut to the screen's, and
    // then the left edge has to go from 600 to 0, the one place where a window of full width fits.
    Window *big = Open(600, 400, 2000, 1000, 0);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->Width, s->Width);
    EXPECT_EQ(big->Height, s->Height);
    EXPECT_EQ(big->LeftEdge, 0);
    IIntuition->CloseWindow(big);

    // The inner size is that of the area without the borders, so the frame is added to it. The
    // four words of WA_Zoom are left, top, width and height of the box that ZipWindow goes to.
    Window *w = IIntuition->OpenWindowTags(nullptr, WA_Left, 10, WA_Top, 10, WA_InnerWidth, 100, WA_InnerHeight, 50, WA_Title,
                                           reinterpret_cast<ULONG>("Inner"), WA_IDCMP, IDCMP_NEWSIZE | IDCMP_CHANGEWINDOW,
                                           WA_Zoom, reinterpret_cast<ULONG>((const WORD[]){5, 6, 300, 200}), TAG_END);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Width, 100 + w->BorderLeft + w->BorderRight);
    EXPECT_EQ(w->Height, 50 + w->BorderTop + w->BorderBottom);
    EXPECT_EQ(w->GZZWidth, 100);
    EXPECT_TRUE(w->Flags & WFLG_HASZOOM);
    const WORD width = w->Width;

    // The cases share one window and must stay in this order. The first sets the limits 20 and
    // 500, and the others have to leave them as they are, whether zeros mean no change or the call
    // is refused. That is why the same two values are checked after each case.
    struct Case {
        LONG minW, minH;
        ULONG maxW, maxH;
        BOOL taken;
    } cases[] = {
        {20, 20, 500, 400, TRUE},
        {0, 0, 0, 0, TRUE},                     // nothing changes
        {LONG(width) + 1, 20, 500, 400, FALSE},  // the window is narrower than the new minimum
        {20, 20, ULONG(width - 1), 400, FALSE},  // and wider than the new maximum
    };
    for (const Case &c : cases) {
        EXPECT_EQ(IIntuition->WindowLimits(w, c.minW, c.minH, c.maxW, c.maxH), c.taken) << c.minW << " " << c.maxW;
        EXPECT_EQ(w->MinWidth, 20);
        EXPECT_EQ(w->MaxWidth, 500);
    }

    // The size fits but the position does not, so the box is moved and not shrunk. On a screen of
    // 640 by 480 the left edge goes from 600 to 340 and the top from 470 to 380.
    IIntuition->ChangeWindowBox(w, 600, 470, 300, 100);
    EXPECT_EQ(w->Width, 300);
    EXPECT_EQ(w->LeftEdge, s->Width - 300) << "kept on the screen";
    EXPECT_EQ(w->TopEdge, s->Height - 100);
    EXPECT_EQ(Classes(Drain(w->UserPort)), (std::vector<ULONG>{IDCMP_NEWSIZE, IDCMP_CHANGEWINDOW}));
    // The zoom box is 300 wide, the same as the window now. The height is what shows the change:
    // 200 after the first call, and 100 again after the second goes back to the box the window had
    // before.
    IIntuition->ZipWindow(w);
    EXPECT_EQ(w->LeftEdge, 5);
    EXPECT_EQ(w->Width, 300);
    EXPECT_EQ(w->Height, 200);
    EXPECT_TRUE(w->Flags & WFLG_ZOOMED);
    IIntuition->ZipWindow(w);
    EXPECT_EQ(w->Height, 100);
    EXPECT_FALSE(w->Flags & WFLG_ZOOMED);
    Drain(w->UserPort);
    IIntuition->CloseWindow(w);
}

TEST_F(IntuitionWindows, TheActiveWindowGetsAboutTenTicksASecondOneAtATime) {
    Window *w = Open(10, 10, 100, 60, IDCMP_INTUITICKS, WA_Activate, TRUE);
    Window *other = Open(200, 10, 100, 60, IDCMP_INTUITICKS);
    ASSERT_TRUE(w && other);
    size_t ticks = 0;
    // The drain in each round replies to the tick, which lets the next one be sent. Ten rounds of
    // a tenth of a second should give ten ticks, and one more or less is allowed for where the
    // first falls.
    for (int i = 0; i < 10; i++) {
        tavro::driver::Pause(100000);
        ticks += CountOf(Drain(w->UserPort), IDCMP_INTUITICKS);
    }
    EXPECT_GE(ticks, 9u);
    EXPECT_LE(ticks, 11u);
    // Until the program replies, no more ticks queue up.
    tavro::driver::Pause(500000);
    // The flag stands for a tick that is still unanswered. In half a second about five would come
    // due, yet one is queued, and the reply made by the drain clears the flag.
    EXPECT_TRUE(w->Flags & WFLG_WINDOWTICKED);
    EXPECT_EQ(CountOf(Drain(w->UserPort), IDCMP_INTUITICKS), 1u);
    EXPECT_FALSE(w->Flags & WFLG_WINDOWTICKED);
    EXPECT_TRUE(Drain(other->UserPort).empty()) << "only the active window ticks";
    IIntuition->ModifyIDCMP(w, 0);
    EXPECT_EQ(w->UserPort, nullptr) << "the window system's own port goes with the last class";
    // The window is still active but has no port now. Ticks that come due in this time must pass
    // it by without a message being sent.
    tavro::driver::Pause(300000);
    IIntuition->CloseWindow(other);
    IIntuition->CloseWindow(w);
}

TEST_F(IntuitionWindows, KeysCarryTheirPreviousKeysAndRepeatsAreLimited) {
    // IDCMP_DELTAMOVE changes what the mouse fields of a MOUSEMOVE hold, which the last checks
    // rely on. WA_ReportMouse lets the move be reported at all.
    Window *w = Open(10, 10, 100, 60, IDCMP_RAWKEY | IDCMP_MOUSEMOVE | IDCMP_DELTAMOVE, WA_Activate, TRUE, WA_ReportMouse, TRUE);
    ASSERT_NE(w, nullptr);
    // Two keys down before the third: they come with it, with their qualifiers.
    Key(0x10, IEQUALIFIER_RSHIFT);
    Key(0x11, IEQUALIFIER_LSHIFT);
    Key(0x12, IEQUALIFIER_LSHIFT);
    Drain(w->UserPort);
    Key(0x14);
    // Five repeats are sent and nothing is replied to meanwhile, so three are queued and two are
    // lost. The limit holds for repeats alone: the pointer move after them still gets through.
    for (int i = 0; i < 5; i++) Key(0x13, IEQUALIFIER_REPEAT);
    MoveTo(20, 30);
    std::vector<Seen> seen = Drain(w->UserPort);
    ASSERT_EQ(Classes(seen), (std::vector<ULONG>{IDCMP_RAWKEY, IDCMP_RAWKEY, IDCMP_RAWKEY, IDCMP_RAWKEY, IDCMP_MOUSEMOVE}))
        << "three repeats at most wait for the program";
    EXPECT_EQ(seen[0].code, 0x14);
    // The four bytes are two pairs of code and qualifier, the latest key first. So 0x12 with its
    // qualifier stands at 0 and 1, and 0x11 with its own at 2 and 3.
    EXPECT_EQ(seen[0].prevKeys[0], 0x12);
    EXPECT_EQ(seen[0].prevKeys[1] & IEQUALIFIER_LSHIFT, IEQUALIFIER_LSHIFT);
    EXPECT_EQ(seen[0].prevKeys[2], 0x11);
    EXPECT_EQ(seen[0].prevKeys[3] & IEQUALIFIER_LSHIFT, IEQUALIFIER_LSHIFT);
    EXPECT_TRUE(seen[1].qualifier & IEQUALIFIER_REPEAT);
    // The window is at 10, 10, so the position inside it would be 10, 20. The values 20 and 30
    // tell the motion from the position.
    EXPECT_EQ(seen[4].mouseX, 20) << "with DELTAMOVE the position is the motion";
    EXPECT_EQ(seen[4].mouseY, 30);
    IIntuition->CloseWindow(w);
}

TEST_F(IntuitionWindows, GadgetListsTakeGadgetsAtAPositionAndReportTheirClicks) {
    Window *w = Open(10, 10, 200, 120, IDCMP_GADGETUP | IDCMP_GADGETDOWN | IDCMP_MOUSEBUTTONS, WA_Activate, TRUE);
    ASSERT_NE(w, nullptr);
    // The gadgets are on the stack and the window's list links to them directly. They have to be
    // taken out of the list before the window is closed and this function ends.
    Gadget first{}, second{};
    for (Gadget *g : {&first, &second}) {
        g->Width = 40;
        g->Height = 20;
        g->GadgetType = GTYP_BOOLGADGET;
        g->Flags = GFLG_GADGHCOMP;
        g->Activation = GACT_RELVERIFY | GACT_IMMEDIATE;
    }
    first.LeftEdge = 20;
    first.TopEdge = 30;
    first.GadgetID = 1;
    second.LeftEdge = 100;
    second.TopEdge = 30;
    second.GadgetID = 2;
    Gadget *frame = w->FirstGadget;
    // Position ~0 means the end of the list, and the call returns the place the gadget got. The
    // drag bar has place 0, so this one gets 1. Adding at 0 afterwards puts the other gadget ahead
    // of the frame's own.
    EXPECT_EQ(IIntuition->AddGadget(w, &second, ~0UL), 1) << "after the drag bar";
    EXPECT_EQ(IIntuition->AddGadget(w, &first, 0), 0);
    EXPECT_EQ(w->FirstGadget, &first);
    EXPECT_EQ(first.NextGadget, frame);
    // Adding a gadget links it into the list but does not draw it, so the drawing is asked for
    // separately. The count of 1 stops it from going on to the frame's gadgets.
    IIntuition->RefreshGList(&first, w, nullptr, 1);

    // The window is at 10, 10, so the click is at 30, 35 inside it, within the first gadget's box
    // of 20 to 59 across and 30 to 49 down. GACT_IMMEDIATE gives the GADGETDOWN and GACT_RELVERIFY
    // the GADGETUP.
    Click(10 + 30, 10 + 35);
    std::vector<Seen> seen = Drain(w->UserPort);
    ASSERT_EQ(Classes(seen), (std::vector<ULONG>{IDCMP_GADGETDOWN, IDCMP_GADGETUP}));
    EXPECT_EQ(seen[1].address, &first);

    // A release outside the gadget is no GADGETUP; a disabled gadget takes no click.
    MoveTo(10 + 110, 10 + 35);
    Press(IECODE_LBUTTON);
    MoveTo(10 + 180, 10 + 100);
    Release(IECODE_LBUTTON);
    EXPECT_EQ(Classes(Drain(w->UserPort)), std::vector<ULONG>{IDCMP_GADGETDOWN});
    // While the gadget is disabled the same click goes to the window as if nothing were there.
    // Press and release then come as two MOUSEBUTTONS messages in place of the gadget's classes.
    IIntuition->OffGadget(&second, w, nullptr);
    Click(10 + 110, 10 + 35);
    EXPECT_EQ(Classes(Drain(w->UserPort)), (std::vector<ULONG>{IDCMP_MOUSEBUTTONS, IDCMP_MOUSEBUTTONS}));
    IIntuition->OnGadget(&second, w, nullptr);

    // The removal returns the place the gadget had. With the first gadget gone the drag bar is at
    // 0 again, and the second gadget is found at 1. A gadget that is not in the list gives -1,
    // which is 0xFFFF in 16 bits.
    EXPECT_EQ(IIntuition->RemoveGList(w, &first, 1), 0);
    EXPECT_EQ(w->FirstGadget, frame);
    EXPECT_EQ(IIntuition->RemoveGadget(w, &second), 1);
    EXPECT_EQ(IIntuition->RemoveGadget(w, &second), 0xFFFF) << "no longer in the list";
    IIntuition->CloseWindow(w);
}

TEST_F(IntuitionWindows, ARequesterBlocksTheWindowsGadgetsUntilItEnds) {
    Window *w = Open(10, 10, 200, 120, IDCMP_GADGETUP | IDCMP_REQSET | IDCMP_REQCLEAR, WA_Activate, TRUE);
    ASSERT_NE(w, nullptr);
    Gadget button{};
    button.LeftEdge = 20;
    button.TopEdge = 30;
    button.Width = 40;
    button.Height = 20;
    button.GadgetType = GTYP_BOOLGADGET;
    button.Activation = GACT_RELVERIFY;
    IIntuition->AddGadget(w, &button, ~0UL);
    // The structure holds nothing defined until InitRequester clears it, so that call has to come
    // before Request. No size or gadgets are set: its one use here is to block the window.
    Requester sleep;
    IIntuition->InitRequester(&sleep);
    ASSERT_TRUE(IIntuition->Request(&sleep, w));
    EXPECT_TRUE(w->Flags & WFLG_INREQUEST);
    EXPECT_EQ(w->ReqCount, 1);
    Click(10 + 30, 10 + 35);
    std::vector<Seen> seen = Drain(w->UserPort);
    ASSERT_EQ(Classes(seen), std::vector<ULONG>{IDCMP_REQSET});
    EXPECT_EQ(seen[0].address, &sleep);
    IIntuition->EndRequest(&sleep, w);
    EXPECT_FALSE(w->Flags & WFLG_INREQUEST);
    // This is the same click as the one made while the requester was up. That it now gives a
    // GADGETUP shows the earlier silence came from the requester and not from a click that missed.
    // REQCLEAR stands first because the requester ended before the click.
    Click(10 + 30, 10 + 35);
    EXPECT_EQ(Classes(Drain(w->UserPort)), (std::vector<ULONG>{IDCMP_REQCLEAR, IDCMP_GADGETUP}));
    IIntuition->RemoveGadget(w, &button);
    IIntuition->CloseWindow(w);
}

TEST_F(IntuitionWindows, ASimpleRefreshWindowUncoveredAsksForARefresh) {
    Window *simple = Open(10, 10, 200, 120, IDCMP_REFRESHWINDOW, WA_SimpleRefresh, TRUE);
    Window *careless = Open(10, 200, 200, 120, IDCMP_REFRESHWINDOW, WA_SimpleRefresh, TRUE, WA_NoCareRefresh, TRUE);
    ASSERT_TRUE(simple && careless);
    // The cover lies at 50, 50 over the simple window. Moved down by 190 it reaches 50, 240, which
    // uncovers the simple window and covers part of the careless one. Closing it later uncovers
    // that one in turn.
    Window *cover = Open(50, 50, 100, 100, 0);
    ASSERT_NE(cover, nullptr);
    IIntuition->MoveWindow(cover, 0, 190);
    EXPECT_EQ(Classes(Drain(simple->UserPort)), std::vector<ULONG>{IDCMP_REFRESHWINDOW});
    // The flag marks damage that the program has not yet repaired. It stays set until EndRefresh
    // is called with TRUE, which says that the repair is complete.
    EXPECT_TRUE(simple->WLayer->Flags & LAYERREFRESH);
    IIntuition->BeginRefresh(simple);
    EXPECT_TRUE(simple->Flags & WFLG_WINDOWREFRESH);
    IIntuition->EndRefresh(simple, TRUE);
    EXPECT_FALSE(simple->WLayer->Flags & LAYERREFRESH);
    IIntuition->CloseWindow(cover);
    EXPECT_TRUE(Drain(careless->UserPort).empty()) << "NOCAREREFRESH windows are repaired without asking";
    EXPECT_FALSE(careless->WLayer->Flags & LAYERREFRESH);
    // Whatever is still queued is dropped here, so that the one message expected after the damage
    // below can come from nothing else.
    Drain(simple->UserPort);

    // Damage from the driver loses just those pixels and asks for a refresh.
    IGraphics->SetAPen(simple->RPort, 5);
    IGraphics->FillRastRect(simple->RPort, 10, 20, 100, 100);
    tavro::driver::DamageWindow(simple, Rectangle{20, 30, 40, 50});
    EXPECT_EQ(Classes(Drain(simple->UserPort)), std::vector<ULONG>{IDCMP_REFRESHWINDOW});
    // Both points are on row 40 of the window, inside the filled box. Column 30 is in the damaged
    // rectangle and has lost pen 5 for the background. Column 60 is outside it and keeps its
    // colour.
    EXPECT_EQ(ScreenPen(simple->WScreen, 10 + 30, 10 + 40), 0);
    EXPECT_EQ(ScreenPen(simple->WScreen, 10 + 60, 10 + 40), 5);
    IIntuition->BeginRefresh(simple);
    IIntuition->EndRefresh(simple, TRUE);
    IIntuition->CloseWindow(careless);
    IIntuition->CloseWindow(simple);
}

TEST_F(IntuitionWindows, AWindowShowsTheBusyPointerAPointerObjectOrTheDefault) {
    Window *w = Open(10, 10, 100, 60, 0, WA_Activate, TRUE);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(tavro::WindowPointerShown(w), tavro::WindowPointer::Default);
    // The busy pointer is expected at once, even though WA_PointerDelay is given with it.
    IIntuition->SetWindowPointer(w, WA_BusyPointer, TRUE, WA_PointerDelay, TRUE, TAG_END);
    EXPECT_EQ(tavro::WindowPointerShown(w), tavro::WindowPointer::Busy);
    BitMap *bm = IGraphics->AllocBitMap(16, 16, 2, BMF_CLEAR, nullptr);
    // The offsets are signed values put through ULONG, and the check of PointerHotX shows that -7
    // arrives as -7. The bitmap is 16 pixels wide, which is the one word given as the width.
    APTR pointer = IIntuition->NewObject(nullptr, reinterpret_cast<ClassID>("pointerclass"), POINTERA_BitMap,
                                         reinterpret_cast<ULONG>(bm), POINTERA_XOffset, ULONG(-7), POINTERA_YOffset, ULONG(-7),
                                         POINTERA_WordWidth, 1, TAG_END);
    ASSERT_NE(pointer, nullptr);
    IIntuition->SetWindowPointer(w, WA_Pointer, reinterpret_cast<ULONG>(pointer), TAG_END);
    EXPECT_EQ(tavro::WindowPointerShown(w), tavro::WindowPointer::Object);
    EXPECT_EQ(tavro::WindowPointerObject(w), pointer);
    EXPECT_EQ(Base()->PointerHotX, -7);
    // A call with no tags brings back the default pointer. It must come before the object is
    // disposed of, or the window would still refer to it. The bitmap goes after the object, which
    // was made from it.
    IIntuition->SetWindowPointer(w, TAG_END);
    EXPECT_EQ(tavro::WindowPointerShown(w), tavro::WindowPointer::Default);
    EXPECT_EQ(tavro::WindowPointerShown(nullptr), tavro::WindowPointer::NotAWindow);
    IIntuition->DisposeObject(pointer);
    IGraphics->FreeBitMap(bm);
    IIntuition->CloseWindow(w);
}

namespace {

// A requester asked for by a task of its own, as a program asks while the person looks.
struct Asked {
    const char *title;
    ULONG timeout; // a dos requester with this time-out, else an easy requester
    LONG answer;
};

// Wider than any screen on one line: the window breaks it at blanks.
const char kWideText[] = "The settings file could not be read because a line in it holds a value that is far too "
                         "long to be a name of a program or a drawer, so the defaults are used for every setting";

// A timed one is a recoverable alert of one line that gives up after its frames.
void AskEntry(ULONG data) {
    auto *a = reinterpret_cast<Asked *>(data);
    if (a->timeout) {
        // The written \0 at the end closes the text of the line. The zero the compiler adds after
        // it is then the byte that says no further line follows.
        static const char line[] = "\0\x10\x10Waits five seconds\0";
        // The time-out is counted in frames, taken as 50 a second: a value of 5 becomes 250
        // frames.
        a->answer = IIntuition->ShowTimedAlert(0x00010000, reinterpret_cast<CONST_STRPTR>(line), 0, a->timeout * 50);
        return;
    }
    // The wide text has no %s in it, so the file name handed to EasyRequest goes unused in that
    // case.
    const bool wide = !strcmp(a->title, "Wide");
    EasyStruct es{sizeof(EasyStruct), 0, reinterpret_cast<CONST_STRPTR>(a->title),
                  reinterpret_cast<CONST_STRPTR>(wide ? kWideText : "Replace \"%s\"?\nIt is there already."),
                  reinterpret_cast<CONST_STRPTR>("Yes|Now|Off"), nullptr, nullptr};
    a->answer = IIntuition->EasyRequest(nullptr, &es, nullptr, "notes.txt");
}

// Looks through the windows of the default public screen and returns the first with this title, or
// null when there is none or no screen could be locked. Windows without a title are passed over
// before the compare. The lock is gone on return, so the pointer is good just while its window is
// open, as when the requester is waiting.
Window *TitledWindow(const char *title) {
    Screen *s = IIntuition->LockPubScreen(nullptr);
    if (!s) return nullptr;
    Window *found = nullptr;
    for (Window *w = s->FirstWindow; w && !found; w = w->NextWindow)
        if (w->Title && !strcmp(reinterpret_cast<const char *>(w->Title), title)) found = w;
    IIntuition->UnlockPubScreen(nullptr, s);
    return found;
}

// Turns drawn requesters on for as long as the object lives. A failed ASSERT returns from the test
// at once, and the destructor still turns them off for the tests that follow.
struct DrawnRequesters {
    DrawnRequesters() { tavro::SetRequestersDrawn(true); }
    ~DrawnRequesters() { tavro::SetRequestersDrawn(false); }
};

} // namespace

TEST_F(IntuitionWindows, DrawnRequestersShowTheirTextAndButtonsAndTakeThePersonsAnswer) {
    DrawnRequesters drawn;
    Screen *s = Desktop();
    ASSERT_NE(s, nullptr);
    // A rastport without a bitmap, used to measure text in the screen's font. The 20 passed to
    // TextLength is the number of characters in the line after the file name has been put in.
    RastPort font;
    IGraphics->InitRastPort(&font);
    IGraphics->SetFont(&font, s->RastPort.Font);
    const LONG textWidth = IGraphics->TextLength(&font, "Replace \"notes.txt\"?", 20);
    const LONG fontHeight = font.TxHeight;
    // Three labels of one width, so the middle button sits in the middle of its row; the
    // first button answers 1, the next 2, the last 0.
    enum Act { Return, Escape, ClickLeft, ClickMiddle, ClickRight };
    struct Case {
        Act act;
        LONG answer;
    } const cases[] = {{Return, 1}, {Escape, 0}, {ClickLeft, 1}, {ClickMiddle, 2}, {ClickRight, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.act));
        // Reading the log also empties it, so the single record expected at the end of the case is
        // the one this case made.
        tavro::TakeRequesterLog();
        Asked asked{"Drawn", 0, -5};
        // Declared after asked, so it goes out of scope first, and the task's data is still there
        // while the group ends.
        TaskGroup group;
        group.Spawn("asker", 0, reinterpret_cast<APTR>(&AskEntry), {reinterpret_cast<ULONG>(&asked)}, 65536);
        // Gives the asker time to open its window and begin to wait. Without this the search below
        // could run before the window is there.
        tavro::driver::Settle();
        Window *w = TitledWindow("Drawn");
        ASSERT_NE(w, nullptr) << "the requester is a window of the default public screen";
        EXPECT_EQ(asked.answer, -5) << "it waits for the person";
        EXPECT_EQ(Base()->ActiveWindow, w);
        EXPECT_GE(w->Width - w->BorderLeft - w->BorderRight, textWidth) << "room for the longest line";
        // Pixels of the text pen on the first and second lines of text and in the buttons' row.
        DrawInfo *dri = IIntuition->GetScreenDrawInfo(s);
        const LONG textPen = dri->dri_Pens[TEXTPEN];
        IIntuition->FreeScreenDrawInfo(s, dri);
        // Counts the pixels of the text pen in a box given in window coordinates, with bottom and
        // right left out. It reads the screen itself, so what counts is what the person would see.
        auto inked = [&](LONG top, LONG bottom, LONG left, LONG right) {
            int n = 0;
            for (LONG y = top; y < bottom; y++)
                for (LONG x = left; x < right; x++) n += ScreenPen(s, w->LeftEdge + x, w->TopEdge + y) == textPen;
            return n;
        };
        const LONG inner = w->Width - w->BorderRight;
        // The layout has a margin of 12 below the buttons, and a button is the font's height plus
        // 6. With a font 8 high the button is 14, so the middle of the row is 19 pixels above the
        // bottom border.
        const LONG rowMid = w->Height - w->BorderBottom - 12 - (fontHeight + 6) / 2;
        EXPECT_GT(inked(w->BorderTop, w->BorderTop + 12 + fontHeight, w->BorderLeft, inner), 20) << "the first line";
        EXPECT_GT(inked(w->BorderTop + 12 + fontHeight, w->BorderTop + 12 + 2 * fontHeight, w->BorderLeft, inner), 20)
            << "the second line";
        // The multiplication comes before the division, so the rounded ends of neighbouring thirds
        // meet and no column is left out between them.
        for (LONG third = 0; third < 3; third++)
            EXPECT_GT(inked(rowMid - fontHeight / 2, rowMid + fontHeight / 2, w->BorderLeft + third * (inner - w->BorderLeft) / 3,
                            w->BorderLeft + (third + 1) * (inner - w->BorderLeft) / 3),
                      10)
                << "a label in each third of the button row";
        switch (c.act) {
        case Return: Key(RAWKEY_RETURN); Key(RAWKEY_RETURN | IECODE_UP_PREFIX); break;
        case Escape: Key(RAWKEY_ESC); Key(RAWKEY_ESC | IECODE_UP_PREFIX); break;
        // Past the margin of 12, another 4 pixels reach into the outermost button, on this side as
        // on the right. The middle click relies on the three labels being equally wide.
        case ClickLeft: tavro::driver::ClickAt(w, WORD(w->BorderLeft + 12 + 4), WORD(rowMid)); break;
        case ClickMiddle: tavro::driver::ClickAt(w, WORD(w->Width / 2), WORD(rowMid)); break;
        case ClickRight: tavro::driver::ClickAt(w, WORD(inner - 12 - 4), WORD(rowMid)); break;
        }
        // The answer is written by the other task. It may be read only after that task has ended,
        // and the same goes for looking whether the window is gone.
        group.WaitAll();
        EXPECT_EQ(asked.answer, c.answer);
        EXPECT_EQ(TitledWindow("Drawn"), nullptr) << "the window goes with the answer";
        const std::vector<tavro::RequesterRecord> log = tavro::TakeRequesterLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].text, "Replace \"notes.txt\"?\nIt is there already.");
        EXPECT_EQ(log[0].answer, c.answer);
    }

    // A line wider than the screen is broken at blanks, the window kept on the screen.
    {
        tavro::TakeRequesterLog();
        Asked asked{"Wide", 0, -5};
        TaskGroup group;
        group.Spawn("asker", 0, reinterpret_cast<APTR>(&AskEntry), {reinterpret_cast<ULONG>(&asked)}, 65536);
        tavro::driver::Settle();
        Window *w = TitledWindow("Wide");
        ASSERT_NE(w, nullptr);
        const LONG wideWidth = IGraphics->TextLength(&font, kWideText, UWORD(strlen(kWideText)));
        ASSERT_GT(wideWidth, s->Width) << "the text must not fit for this case";
        EXPECT_LE(w->LeftEdge + w->Width, s->Width);
        // As many lines as the text's width needs at the least: the window's height holds them.
        const LONG inner = w->Width - w->BorderLeft - w->BorderRight - 24;
        // Divides and rounds up: a text 1300 wide in an inner width of 600 gives (1300 + 599) /
        // 600 = 3 lines. The 24 taken off before are the margins of 12 on both sides.
        const LONG lines = (wideWidth + inner - 1) / inner;
        EXPECT_GE(w->Height - w->BorderTop - w->BorderBottom, 12 + lines * fontHeight + 12 + fontHeight + 6 + 12);
        Key(RAWKEY_ESC);
        Key(RAWKEY_ESC | IECODE_UP_PREFIX);
        group.WaitAll();
        EXPECT_EQ(asked.answer, 0);
        const std::vector<tavro::RequesterRecord> log = tavro::TakeRequesterLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].text, kWideText) << "the log keeps the text as given";
    }

    // A click beside the buttons answers nothing; nothing answered, the requester's
    // time-out does (-1), and a scripted answer opens no window.
    {
        tavro::TakeRequesterLog();
        // The alert's number, 0x00010000, turns up in the window's title as eight hex digits,
        // which is how the window is found.
        Asked asked{"Alert 00010000", 5, -5};
        TaskGroup group;
        group.Spawn("asker", 0, reinterpret_cast<APTR>(&AskEntry), {reinterpret_cast<ULONG>(&asked)}, 65536);
        tavro::driver::Settle();
        Window *w = TitledWindow("Alert 00010000");
        ASSERT_NE(w, nullptr);
        // Two pixels in from the borders is within the margin of 12, where there is no button. The
        // alert has to stay open after the click.
        tavro::driver::ClickAt(w, WORD(w->BorderLeft + 2), WORD(w->BorderTop + 2));
        EXPECT_EQ(asked.answer, -5);
        EXPECT_NE(TitledWindow("Alert 00010000"), nullptr);
        // No answer is given, so this waits until the 250 frames have run out.
        group.WaitAll();
        // The caller gets FALSE, the same value as for a refusal. The -1 in the log is what tells
        // a time-out from an answer.
        EXPECT_EQ(asked.answer, FALSE);
        EXPECT_EQ(TitledWindow("Alert 00010000"), nullptr);
        const std::vector<tavro::RequesterRecord> log = tavro::TakeRequesterLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].text, "Waits five seconds");
        EXPECT_EQ(log[0].answer, -1) << "the time-out ran out";
    }
    // Drawn requesters are still switched on here. A queued answer has to win over them, so the
    // call returns 2 without a window being opened.
    tavro::QueueRequesterAnswers({2});
    Asked scripted{"Scripted", 0, -5};
    {
        // The block ends the group before the answer is read, while scripted stands outside it and
        // can still be looked at afterwards.
        TaskGroup group;
        group.Spawn("asker", 0, reinterpret_cast<APTR>(&AskEntry), {reinterpret_cast<ULONG>(&scripted)}, 65536);
        tavro::driver::Settle();
        EXPECT_EQ(TitledWindow("Scripted"), nullptr);
    }
    EXPECT_EQ(scripted.answer, 2);
    tavro::TakeRequesterLog();
}

TEST_F(IntuitionWindows, EasyRequestersAreAnsweredByTheScriptAndLogged) {
    Window *w = Open(10, 10, 100, 60, 0, WA_Title, reinterpret_cast<ULONG>("Files"));
    ASSERT_NE(w, nullptr);
    tavro::TakeRequesterLog();
    // The title is null so that the window's own is used. The arguments run on from the text into
    // the buttons: the text takes the name and the size, and the third one goes to Keep %s.
    EasyStruct es{sizeof(EasyStruct), 0, nullptr, reinterpret_cast<CONST_STRPTR>("Delete \"%s\" (%ld bytes)?"),
                  reinterpret_cast<CONST_STRPTR>("Delete|Keep %s|Cancel"), nullptr, nullptr};
    // One answer is queued for two requesters. The first takes it, and the second finds the queue
    // empty and gets 0, the value of the last button.
    tavro::QueueRequesterAnswers({2});
    // Starts out non-zero so that the check can see the call write 0 to it.
    ULONG idcmp = 0xFFFF;
    EXPECT_EQ(IIntuition->EasyRequest(w, &es, &idcmp, "notes.txt", 1234, "it"), 2);
    EXPECT_EQ(idcmp, 0u);
    EXPECT_EQ(IIntuition->EasyRequest(nullptr, &es, nullptr, "a", 1, "b"), 0) << "unscripted: the last button";
    std::vector<tavro::RequesterRecord> log = tavro::TakeRequesterLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].kind, "intuition");
    EXPECT_EQ(log[0].title, "Files") << "the window's title when the requester has none";
    EXPECT_EQ(log[0].text, "Delete \"notes.txt\" (1234 bytes)?");
    EXPECT_EQ(log[0].buttons, (std::vector<std::string>{"Delete", "Keep it", "Cancel"}));
    EXPECT_EQ(log[0].answer, 2);
    EXPECT_EQ(log[1].title, "System Request");

    tavro::QueueRequesterAnswers({1});
    const ULONG args[] = {reinterpret_cast<ULONG>("x"), 5, reinterpret_cast<ULONG>("y")};
    // The same requester in separate steps: build, handle, free. The queued answer is handed out
    // by SysReqHandler, and the window has to be freed by the caller afterwards.
    Window *built = IIntuition->BuildEasyRequestArgs(w, &es, 0, const_cast<ULONG *>(args));
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(IIntuition->SysReqHandler(built, nullptr, TRUE), 1);
    IIntuition->FreeSysRequest(built);
    EXPECT_EQ(IIntuition->EasyRequestArgs(w, nullptr, nullptr, nullptr), 0) << "no description, no requester";
    // The log was emptied before this part, so the one record is the built requester's. The call
    // without a description has left none.
    EXPECT_EQ(tavro::TakeRequesterLog().size(), 1u);

    // A caller's shorter record, without screen and tags, is a requester all the same.
    EasyStruct shortRecord{20, 0, reinterpret_cast<CONST_STRPTR>("Old"), reinterpret_cast<CONST_STRPTR>("Plain"),
                           reinterpret_cast<CONST_STRPTR>("Fine"), nullptr, nullptr};
    EXPECT_EQ(IIntuition->EasyRequestArgs(nullptr, &shortRecord, nullptr, nullptr), 0);
    // A size of 20 takes in five fields of 4 bytes, up to the button text. With 16 the button text
    // is no longer part of the record. Both calls return 0, so the log is what shows that just the
    // first became a requester.
    shortRecord.es_StructSize = 16;
    EXPECT_EQ(IIntuition->EasyRequestArgs(nullptr, &shortRecord, nullptr, nullptr), 0) << "too short: refused";
    log = tavro::TakeRequesterLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].title, "Old");
    EXPECT_EQ(log[0].buttons, std::vector<std::string>{"Fine"});
    IIntuition->CloseWindow(w);
}

TEST_F(IntuitionWindows, AlertsAndAutoRequestersAreAnsweredAndLoggedToo) {
    tavro::TakeRequesterLog();
    // Two lines: x (16 bits), y (8 bits), the text, and whether another line follows.
    static const UBYTE text[] = {0, 64, 20, 'C', 'l', 'o', 'c', 'k', 0, 1, 0, 64, 30, 'S', 'y', 'n', 'c', 0, 0};
    // The two answers are for the first two alerts in turn: -1 stands for a time-out and 1 for
    // yes. The dead-end alert is left without one.
    tavro::QueueRequesterAnswers({-1, 1});
    EXPECT_FALSE(IIntuition->ShowTimedAlert(RECOVERY_ALERT | 0x1234, reinterpret_cast<CONST_STRPTR>(text), 40, 500))
        << "timed out";
    EXPECT_TRUE(IIntuition->ShowAlert(RECOVERY_ALERT, reinterpret_cast<CONST_STRPTR>(text), 40));
    EXPECT_FALSE(IIntuition->ShowAlert(DEADEND_ALERT, reinterpret_cast<CONST_STRPTR>(text), 40)) << "no reboot here";
    IntuiText body{1, 0, JAM1, 0, 0, nullptr, reinterpret_cast<UBYTE *>(const_cast<char *>("Insert disk")), nullptr};
    IntuiText yes{1, 0, JAM1, 0, 0, nullptr, reinterpret_cast<UBYTE *>(const_cast<char *>("Retry")), nullptr};
    IntuiText no{1, 0, JAM1, 0, 0, nullptr, reinterpret_cast<UBYTE *>(const_cast<char *>("Cancel")), nullptr};
    tavro::QueueRequesterAnswers({1});
    EXPECT_TRUE(IIntuition->AutoRequest(nullptr, &body, &yes, &no, 0, 0, 200, 60));
    std::vector<tavro::RequesterRecord> log = tavro::TakeRequesterLog();
    // Three alerts and the AutoRequest make four records, so the dead-end alert is logged too and
    // the AutoRequest is found at 3.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].kind, "alert");
    EXPECT_EQ(log[0].text, "Clock\nSync");
    EXPECT_EQ(log[0].answer, -1);
    EXPECT_EQ(log[3].text, "Insert disk");
    EXPECT_EQ(log[3].buttons, (std::vector<std::string>{"Retry", "Cancel"}));
}

TEST_F(IntuitionWindows, DoubleClicksAreTwoClicksWithinTheInterval) {
    struct Case {
        ULONG s1, m1, s2, m2;
        BOOL doubleClick;
    } cases[] = {
        {10, 0, 10, 300000, TRUE},
        {10, 900000, 11, 100000, TRUE}, // across a second
        {10, 0, 11, 0, FALSE},
        {10, 500000, 10, 400000, FALSE}, // the second before the first
    };
    // The gaps are 300000 microseconds, then 200000 from 10.9 to 11.1, a full second, and one that
    // runs backwards. The second case shows that seconds and micros must be taken together, as its
    // micros fall while time goes on.
    for (const Case &c : cases)
        EXPECT_EQ(IIntuition->DoubleClick(c.s1, c.m1, c.s2, c.m2), c.doubleClick) << c.s1 << "." << c.m1 << " " << c.s2 << "." << c.m2;
}

// With both classes asked for, a key press comes either as a character or as a raw key, not as
// both.
TEST_F(IntuitionWindows, TypedKeysComeAsCharactersWhereTheKeymapHasOne) {
    Window *w = Open(10, 10, 100, 60, IDCMP_VANILLAKEY | IDCMP_RAWKEY, WA_Activate, TRUE);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(tavro::driver::TypeText("aB"));
    tavro::driver::TypeKey(RAWKEY_CRSRLEFT);
    std::vector<Seen> seen = Drain(w->UserPort);
    std::vector<std::pair<ULONG, UWORD>> got;
    // Drops the raw key releases, so that the list holds one entry for each press.
    for (const Seen &s : seen)
        if (!(s.cls == IDCMP_RAWKEY && (s.code & IECODE_UP_PREFIX))) got.push_back({s.cls, s.code});
    // The shift key itself and the cursor key have no character: they stay raw keys.
    EXPECT_EQ(got, (std::vector<std::pair<ULONG, UWORD>>{
                       {IDCMP_VANILLAKEY, 'a'}, {IDCMP_RAWKEY, RAWKEY_LSHIFT}, {IDCMP_VANILLAKEY, 'B'},
                       {IDCMP_RAWKEY, RAWKEY_CRSRLEFT}}));
    IIntuition->CloseWindow(w);
}

TEST_F(IntuitionWindows, TitlesBackdropsBackfillsAndTheTopBorderWithoutATitle) {
    // A backfill hook that counts its calls and keeps the layer it was last called for. The entry
    // is a static function, so it finds its object through h_Data, which must be set before the
    // window is opened. The object has to outlive the window.
    struct Filler {
        Hook hook{};
        int calls = 0;
        Layer *layer = nullptr;
        static ULONG Entry(Hook *h, APTR, APTR message) {
            auto *self = static_cast<Filler *>(h->h_Data);
            self->calls++;
            self->layer = static_cast<BackFillMessage *>(message)->Layer;
            return 0;
        }
    } filler;
    filler.hook.h_Entry = &Filler::Entry;
    filler.hook.h_Data = &filler;
    Window *w = Open(10, 10, 200, 100, 0, WA_ScreenTitle, reinterpret_cast<ULONG>("Working"), WA_BackFill,
                     reinterpret_cast<ULONG>(&filler.hook));
    ASSERT_NE(w, nullptr);
    // Looked at right after the opening: the hook has to be used for the first filling of the
    // window, not just for later repairs.
    EXPECT_GE(filler.calls, 1);
    EXPECT_EQ(filler.layer, w->WLayer);
    Screen *s = w->WScreen;
    IIntuition->ActivateWindow(w);
    EXPECT_STREQ(reinterpret_cast<const char *>(s->Title), "Working") << "the active window's screen title shows";
    IIntuition->SetWindowTitles(w, reinterpret_cast<CONST_STRPTR>("Renamed"), TITLE_UNCHANGED);
    EXPECT_STREQ(reinterpret_cast<const char *>(w->Title), "Renamed");
    EXPECT_STREQ(reinterpret_cast<const char *>(s->Title), "Working");
    // The window is active, so a new screen title shows on the screen at once. TITLE_UNCHANGED
    // leaves the other title alone, in this call as in the one before.
    IIntuition->SetWindowTitles(w, TITLE_UNCHANGED, reinterpret_cast<CONST_STRPTR>("Done"));
    EXPECT_STREQ(reinterpret_cast<const char *>(s->Title), "Done");

    Window *backdrop = IIntuition->OpenWindowTags(nullptr, WA_Left, 0, WA_Top, 0, WA_Width, 300, WA_Height, 200, WA_Backdrop, TRUE,
                                                  WA_Borderless, TRUE, WA_Activate, TRUE, TAG_END);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_TRUE(InFrontOf(w, backdrop)) << "a backdrop window stays behind the others";
    // The backdrop window is active but has no screen title. The pointers themselves are compared:
    // the screen goes back to its own default string, not to a copy of it.
    EXPECT_EQ(s->Title, s->DefaultTitle) << "without a screen title of its own the screen's shows";
    // Bringing a backdrop window to the front must not lift it over w, which is a normal window.
    IIntuition->WindowToFront(backdrop);
    EXPECT_TRUE(InFrontOf(w, backdrop));

    // Opened without a title or gadgets, so its top border is the plain frame. The same height has
    // to come from the window, from the screen and from GetGUIAttrs, whose result of 1 is the
    // number of attributes it filled in.
    Window *plain = IIntuition->OpenWindowTags(nullptr, WA_Left, 300, WA_Top, 10, WA_Width, 100, WA_Height, 50, TAG_END);
    ASSERT_NE(plain, nullptr);
    ULONG top = 0;
    EXPECT_EQ(IIntuition->GetGUIAttrs(nullptr, IIntuition->GetScreenDrawInfo(s), GUIA_WindowBorderTop, reinterpret_cast<ULONG>(&top),
                                      TAG_END),
              1u);
    EXPECT_EQ(top, ULONG(plain->BorderTop)) << "a window without a title bar";
    EXPECT_EQ(top, ULONG(s->WBorTop));
    IIntuition->MoveWindowInFrontOf(w, plain);
    EXPECT_TRUE(InFrontOf(w, plain));
    IIntuition->MoveWindowInFrontOf(plain, w);
    EXPECT_TRUE(InFrontOf(plain, w));
    IIntuition->CloseWindow(plain);
    IIntuition->CloseWindow(backdrop);
    IIntuition->CloseWindow(w);
}

namespace {

// What the title bar of a window shows of its title, read back from the screen.
struct TitleShown {
    size_t characters = 0;   // the longest start of the title found whole, as the screen's font draws it
    LONG lastInk = -1;       // the title pen's rightmost column in the bar left of the next gadget
    LONG inkBelowBar = 0;    // pixels of the title pen inside the window
};

// Draws the title into a bitmap of its own and looks for that picture at every place in the title
// bar, character by character. The window must have a title, and its bar must not be covered,
// since the pixels come from the screen. The parameter next is a column counted from the window's
// left edge.
TitleShown ReadTitle(Window *w, UWORD titlePen, LONG next) {
    Screen *s = w->WScreen;
    TextFont *font = IGraphics->OpenFont(s->Font);
    // An EXPECT and a return stand here because ASSERT cannot be used in a function that returns a
    // value.
    EXPECT_NE(font, nullptr);
    TitleShown shown;
    if (!font) return shown;
    const char *title = reinterpret_cast<const char *>(w->Title);
    const UWORD length = UWORD(strlen(title));
    // The title as graphics.library draws it in the screen's font, pen 1 on pen 0.
    RastPort ref;
    IGraphics->InitRastPort(&ref);
    IGraphics->SetFont(&ref, font);
    const LONG refWidth = IGraphics->TextLength(&ref, title, length) + 16, rows = font->tf_YSize;
    ref.BitMap = IGraphics->AllocBitMap(ULONG(refWidth), ULONG(rows), 1, BMF_CLEAR, nullptr);
    IGraphics->SetAPen(&ref, 1);
    IGraphics->SetDrMd(&ref, JAM1);
    IGraphics->Move(&ref, 0, WORD(font->tf_Baseline));
    IGraphics->Text(&ref, title, length);
    RastPort screen;
    IGraphics->InitRastPort(&screen);
    // The rastport has the screen's bitmap and no layer, so nothing is clipped and positions are
    // those of the screen. The helper below adds the window's corner for this reason.
    screen.BitMap = s->RastPort.BitMap;
    auto at = [&](LONG x, LONG y) {
        return IGraphics->GetPixel(&screen, WORD(w->LeftEdge + x), WORD(w->TopEdge + y)) == titlePen;
    };
    for (LONG y0 = 0; y0 + rows <= w->BorderTop; y0++)
        for (LONG x0 = 0; x0 < w->Width; x0++) {
            // Counts how many characters match from this place on. The end of character k is the
            // length of the first k + 1 characters, and only the new columns between from and to
            // are compared, as those before have matched already.
            size_t k = 0;
            for (LONG from = 0; k < length; k++) {
                const LONG to = IGraphics->TextLength(&ref, title, UWORD(k + 1));
                bool same = x0 + to <= w->Width;
                for (LONG x = from; same && x < to; x++)
                    for (LONG y = 0; same && y < rows; y++)
                        same = at(x0 + x, y0 + y) == (IGraphics->GetPixel(&ref, WORD(x), WORD(y)) == 1);
                if (!same) break;
                from = to;
            }
            shown.characters = std::max(shown.characters, k);
        }
    // Inside the frame's lines: the bar's rows left of the next gadget, and the window's inside.
    for (LONG y = 1; y < w->BorderTop - 1; y++)
        for (LONG x = 1; x < next; x++)
            if (at(x, y)) shown.lastInk = std::max(shown.lastInk, x);
    for (LONG y = w->BorderTop; y < w->Height - w->BorderBottom; y++)
        for (LONG x = w->BorderLeft; x < w->Width - w->BorderRight; x++) shown.inkBelowBar += at(x, y);
    IGraphics->FreeBitMap(ref.BitMap);
    IGraphics->CloseFont(font);
    return shown;
}

} // namespace

// Every redraw of the frame draws the title in the screen's font, whatever font the program
// set into the window's rastport, as much of it as fits 4 pixels clear of the next gadget of
// the bar (the depth gadget, or the program's own), and draws the program's gadgets of the
// border again.
TEST_F(IntuitionWindows, FrameRedrawsShowTheTitleInTheScreensFontAndTheProgramsBorderGadgets) {
    // The font is copied in before it is opened by name below. TAVRO_SYS has to be set in the
    // environment, since the path is built from it.
    tavro::testing::InstallModule(std::string(getenv("TAVRO_SYS")) + "/Fonts/sans.font", "Fonts/sans.font");
    tavro::testing::OpenedLibrary<DiskfontIFace> diskfont("diskfont.library", 54);
    TextAttr tallAttr{const_cast<STRPTR>("sans.font"), 13, 0, 0};
    TextFont *tall = diskfont->OpenDiskFont(&tallAttr);
    ASSERT_NE(tall, nullptr);
    Screen *s = Desktop();
    ASSERT_NE(s, nullptr);
    // The check on the font means something only when the two heights differ. With equal heights,
    // a title drawn in the wrong font could be missed.
    ASSERT_NE(tall->tf_YSize, s->RastPort.Font->tf_YSize);
    DrawInfo *dri = IIntuition->GetScreenDrawInfo(s);
    const UWORD titlePen = dri->dri_Pens[FILLTEXTPEN];
    // Looks for a pen that none of the frame's parts use, starting at 1. If 1 and 2 are taken and
    // 3 is free, it stops at 3. Pixels of this pen can then come from the program's gadget alone.
    UWORD ownPen = 1;
    while (ownPen == dri->dri_Pens[FILLPEN] || ownPen == titlePen || ownPen == dri->dri_Pens[SHINEPEN] ||
           ownPen == dri->dri_Pens[SHADOWPEN] || ownPen == dri->dri_Pens[BACKGROUNDPEN] || ownPen == dri->dri_Pens[TEXTPEN])
        ownPen++;
    IIntuition->FreeScreenDrawInfo(s, dri);
    // Far wider than the window, so the title has to be cut in each case.
    const std::string title(60, 'M');
    // Where the depth gadget stands, for the program's gadget to stand left of it.
    Window *probe = Open(20, 20, 300, 80, 0, WA_DepthGadget, TRUE);
    ASSERT_NE(probe, nullptr);
    const WORD depthEdge = SysGadget(probe, GTYP_WDEPTH)->LeftEdge, bar = probe->BorderTop;
    IIntuition->CloseWindow(probe);

    enum Own { kNone, kGiven, kAdded };
    for (const Own kind : {kNone, kGiven, kAdded}) {
        const bool ownGadget = kind != kNone;
        SCOPED_TRACE(kind == kNone    ? "the depth gadget only"
                     : kind == kGiven ? "a gadget of the program's own beside the depth gadget, given at the opening"
                                      : "a gadget of the program's own beside the depth gadget, added after it");
        // A gadget of the top border, 20 pixels left of the depth gadget, filled with its own pen.
        UWORD data[2] = {};
        // No plane is picked from the image data, and the pen stands in the last number. The image
        // is therefore a solid box in ownPen, 20 wide and as high as the bar.
        Image fill{0, 0, 20, bar, 1, data, 0, UBYTE(ownPen), nullptr};
        Gadget own{};
        own.Flags = GFLG_GADGIMAGE | GFLG_GADGHNONE | GFLG_RELRIGHT;
        own.Activation = GACT_RELVERIFY | GACT_TOPBORDER;
        own.GadgetType = GTYP_BOOLGADGET;
        // Both edges are counted from the right, so 20 less than the depth gadget's puts this one
        // directly beside it, with no gap.
        own.LeftEdge = WORD(depthEdge - 20);
        own.Width = 20;
        own.Height = bar;
        own.GadgetRender = &fill;
        Window *w = IIntuition->OpenWindowTags(
            nullptr, WA_Left, 20, WA_Top, 20, WA_Width, 300, WA_Height, 80, WA_Title, reinterpret_cast<ULONG>(title.c_str()),
            WA_DragBar, TRUE, WA_DepthGadget, TRUE, WA_CloseGadget, TRUE, WA_SimpleRefresh, TRUE, WA_IDCMP, IDCMP_REFRESHWINDOW,
            WA_Activate, TRUE, WA_Gadgets, kind == kGiven ? reinterpret_cast<ULONG>(&own) : 0, TAG_END);
        ASSERT_NE(w, nullptr);
        if (kind == kAdded) {
            // A gadget added later is not drawn by being linked in, so it is refreshed once here.
            // The redraws below have to draw it again without such a call.
            IIntuition->AddGList(w, &own, ~0UL, 1, nullptr);
            IIntuition->RefreshGList(&own, w, nullptr, 1);
        }
        // Stands clear of the first window even after that has grown, so it never covers the title
        // bar that is read from the screen.
        Window *other = Open(400, 300, 100, 60, 0);
        ASSERT_NE(other, nullptr);
        ASSERT_EQ(SysGadget(w, GTYP_WDEPTH)->LeftEdge, depthEdge);
        // From here on the window's rastport holds a font of another height. A redraw that took
        // its font from there would show a title that does not match.
        IGraphics->SetFont(w->RPort, tall);

        // The redraws run one after another on the same window, so the larger size from SizeWindow
        // stays for those after it. The functions capture nothing, which is what lets them be kept
        // as plain pointers.
        struct Redraw {
            const char *what;
            void (*run)(Window *w, Window *other);
        } redraws[] = {
            {"opened active (and the gadget added)", [](Window *, Window *) {}},
            {"RefreshWindowFrame", [](Window *w, Window *) { IIntuition->RefreshWindowFrame(w); }},
            {"SetWindowTitles",
             [](Window *w, Window *) {
                 // Sets the title the window has already. The words stay the same, but the bar is
                 // drawn again.
                 IIntuition->SetWindowTitles(w, reinterpret_cast<CONST_STRPTR>(w->Title), TITLE_UNCHANGED);
             }},
            {"SizeWindow", [](Window *w, Window *) { IIntuition->SizeWindow(w, 10, 4); }},
            {"another window active and back",
             [](Window *w, Window *other) {
                 // The window must end up active, since the title is looked for in FILLTEXTPEN.
                 IIntuition->ActivateWindow(other);
                 IIntuition->ActivateWindow(w);
             }},
            {"damage and BeginRefresh",
             [](Window *w, Window *) {
                 // The damage takes in the whole bar and some rows below it. Nothing is drawn
                 // between BeginRefresh and EndRefresh, so the title and the gadget must come back
                 // without the program's help.
                 tavro::driver::DamageWindow(w, Rectangle{0, 0, WORD(w->Width - 1), WORD(w->BorderTop + 10)});
                 IIntuition->BeginRefresh(w);
                 IIntuition->EndRefresh(w, TRUE);
             }},
        };
        for (const Redraw &r : redraws) {
            SCOPED_TRACE(r.what);
            r.run(w, other);
            Drain(w->UserPort);
            // Turns the offset from the right edge into a column of the window: at a width of 300
            // an edge of -20 is column 279. It is worked out anew for each redraw because the
            // width changes on the way.
            const LONG next = w->Width - 1 + (ownGadget ? own.LeftEdge : depthEdge);
            const TitleShown shown = ReadTitle(w, titlePen, next);
            EXPECT_GE(shown.characters, 20u) << "the title in the screen's font";
            EXPECT_LT(shown.characters, title.size()) << "cut to its room";
            // The last ink has to lie in the 8 columns before the gap of 4. With the gadget at
            // column 279 that is 267 to 274, so the title is neither cut short too early nor run
            // up to the gadget.
            EXPECT_GE(shown.lastInk, next - 4 - 8) << "the title fills its room";
            EXPECT_LT(shown.lastInk, next - 4) << "and stops 4 pixels before the next gadget";
            // Ink of the title pen inside the window would mean that the title was drawn too tall
            // or too low for the bar.
            EXPECT_EQ(shown.inkBelowBar, 0);
            if (ownGadget) {
                LONG missing = 0;
                // Goes over the gadget's whole box, 20 columns from next and the full height of
                // the bar, and counts each pixel that is not in its pen. Part of the gadget
                // missing is enough to fail.
                for (LONG y = 0; y < w->BorderTop; y++)
                    for (LONG x = next; x < next + 20; x++) missing += ScreenPen(s, w->LeftEdge + x, w->TopEdge + y) != ownPen;
                EXPECT_EQ(missing, 0) << "the program's gadget is drawn";
            }
        }
        IIntuition->CloseWindow(other);
        IIntuition->CloseWindow(w);
    }
    // Closed after the windows, as their rastports had this font set.
    IGraphics->CloseFont(tall);
}
