// Screens: the desktop screen, public screens with their visitors, screen tags and their
// errors, draw info, the screen list, screen notification and pictures of screens.
#include "intuition_fixture.h"
#include "png_reader.h"
#include "task_harness.h"
#include <tavro/host.h>
#include <tavro/png.h>
#include <cstdlib>
#include <graphics/displayinfo.h>

using tavro::testing::IntuitionTest;
using tavro::testing::TaskGroup;

using IntuitionScreens = IntuitionTest;

namespace {

// The tests open screens and windows through tag lists and check them by their fields, attributes,
// pens on the screen, or a PNG written out and read back. Where another party is needed, a second
// task runs an entry function and shares a plain struct with the test; RunReadyTasks lets that
// task reach its wait before the test reads the struct, and a signal tells it to finish. Locks,
// windows and notifications are given back before the screen they concern is closed, because
// CloseScreen refuses while a screen is in use. One test replaces a method of the shared interface
// and puts it back at once.
Screen *OpenPublic(const char *name, ULONG *error = nullptr, ULONG extraTag = TAG_IGNORE, ULONG extraData = 0) {
    // The extra tag sits just before TAG_END. With the default TAG_IGNORE its data is skipped, so
    // one call serves with and without an additional tag.
    return IIntuition->OpenScreenTags(nullptr, SA_Type, PUBLICSCREEN, SA_PubName, reinterpret_cast<ULONG>(name), SA_Width, 320,
                                      SA_Height, 200, SA_Depth, 4, SA_ErrorCode, reinterpret_cast<ULONG>(error), extraTag,
                                      extraData, TAG_END);
}

// Looks at the list itself, so it also finds screens that are still private, which LockPubScreen
// by name does not. The comparison here is case-sensitive, and an empty list gives false.
bool InPublicList(const char *name) {
    bool found = false;
    List *list = IIntuition->LockPubScreenList();
    // An Exec list ends at a tail node whose ln_Succ is null, so that node is never read as a
    // screen. The loop runs to the end instead of returning on a match, so the unlock below is
    // always reached.
    for (Node *n = list->lh_Head; n->ln_Succ; n = n->ln_Succ) found = found || strcmp(n->ln_Name, name) == 0;
    IIntuition->UnlockPubScreenList();
    return found;
}

} // namespace

TEST_F(IntuitionScreens, TheDesktopIsAPublicScreenWithTheClassicFields) {
    // A null name asks for the default public screen.
    Screen *s = IIntuition->LockPubScreen(nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(IIntuition->LockPubScreen(reinterpret_cast<CONST_STRPTR>("quarn")), s) << "names are matched ignoring case";
    // Each successful LockPubScreen needs its own unlock, and two were taken above.
    IIntuition->UnlockPubScreen(nullptr, s);
    IIntuition->UnlockPubScreen(nullptr, s);
    EXPECT_EQ(s->Flags & SCREENTYPE, DESKTOPSCREEN);
    EXPECT_TRUE(InPublicList(DESKTOP_SCREEN_NAME));
    char name[MAXPUBSCREENNAME + 1];
    IIntuition->GetDefaultPubScreen(reinterpret_cast<STRPTR>(name));
    EXPECT_STREQ(name, DESKTOP_SCREEN_NAME);

    ASSERT_NE(s->Font, nullptr);
    EXPECT_GT(s->Font->ta_YSize, 0);
    // The height covers the font and the border above and below it, but not the trim line: that is
    // the row at y = BarHeight, checked in the trim pen further down.
    EXPECT_EQ(s->BarHeight, s->Font->ta_YSize + 2 * s->BarVBorder);
    EXPECT_GT(s->WBorTop, 0);
    EXPECT_GT(s->WBorLeft, 0);
    EXPECT_NE(s->RastPort.BitMap, nullptr);
    // The screen has an embedded BitMap as well as the one its RastPort points to, and the two
    // must agree on the depth.
    EXPECT_EQ(s->BitMap.Depth, s->RastPort.BitMap->Depth);
    EXPECT_EQ(s->LayerInfo.BitMap, s->RastPort.BitMap);
    ASSERT_NE(s->ViewPort.ColorMap, nullptr);
    EXPECT_EQ(s->ViewPort.DWidth, s->Width);
    EXPECT_NE(IGraphics->GetVPModeID(&s->ViewPort), INVALID_ID);
    EXPECT_NE(s->BarLayer, nullptr);
    EXPECT_TRUE(s->Flags & SHOWTITLE);
    // The title bar is drawn in the bar pens.
    DrawInfo *dri = IIntuition->GetScreenDrawInfo(s);
    ASSERT_NE(dri, nullptr);
    // A point near the right edge on row 1 keeps clear of the title text at the left.
    EXPECT_EQ(ScreenPen(s, s->Width - 2, 1), dri->dri_Pens[BARBLOCKPEN]);
    EXPECT_EQ(ScreenPen(s, 5, s->BarHeight), dri->dri_Pens[BARTRIMPEN]);
    IIntuition->FreeScreenDrawInfo(s, dri);
}

TEST_F(IntuitionScreens, APublicScreenIsPrivateUntilMadePublicAndItsNameIsUnique) {
    // Starting from 99 shows that a successful open writes 0 and does not just leave the variable
    // alone.
    ULONG error = 99;
    Screen *s = OpenPublic("Work", &error);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(error, 0u);
    EXPECT_TRUE(InPublicList("Work"));
    EXPECT_EQ(IIntuition->LockPubScreen(reinterpret_cast<CONST_STRPTR>("Work")), nullptr) << "private until made public";

    ULONG again = 0;
    // Uniqueness ignores case, as the lookup by name does, so "WORK" collides with "Work". The
    // refused open returns null and leaves nothing to close.
    EXPECT_EQ(OpenPublic("WORK", &again), nullptr);
    EXPECT_EQ(again, ULONG(OSERR_PUBNOTUNIQUE));

    // Flags of 0 take the private state away. The result is 1 when the change was made and 0 when
    // it was refused, as the visitor test below shows.
    EXPECT_EQ(IIntuition->PubScreenStatus(s, 0), 1);
    Screen *locked = IIntuition->LockPubScreen(reinterpret_cast<CONST_STRPTR>("Work"));
    EXPECT_EQ(locked, s);
    // The lock must go back before CloseScreen, since a held lock keeps a public screen open.
    IIntuition->UnlockPubScreen(nullptr, locked);
    EXPECT_TRUE(IIntuition->CloseScreen(s));
    EXPECT_FALSE(InPublicList("Work"));
}

TEST_F(IntuitionScreens, AScreenWithAVisitorWindowCannotCloseOrTurnPrivate) {
    const BYTE sig = IExec->AllocSignal(-1);
    ASSERT_GE(sig, 0);
    // No SA_PubTask is given, so the signal goes to the task that opens the screen, which is this
    // one and the owner of the signal bit.
    Screen *s = OpenPublic("Visited", nullptr, SA_PubSig, ULONG(sig));
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(IIntuition->PubScreenStatus(s, 0), 1);
    Window *w = IIntuition->OpenWindowTags(nullptr, WA_PubScreenName, reinterpret_cast<ULONG>("Visited"), WA_Width, 100,
                                           WA_Height, 60, WA_Title, reinterpret_cast<ULONG>("Guest"), TAG_END);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->WScreen, s);
    EXPECT_TRUE(w->Flags & WFLG_VISITOR);

    // The refused close leaves the screen whole: the calls below go on using it.
    EXPECT_FALSE(IIntuition->CloseScreen(s));
    EXPECT_EQ(IIntuition->PubScreenStatus(s, PSNF_PRIVATE), 0) << "refused while a visitor is on it";
    // A private screen would give null here, so getting s back proves the refused change had no
    // effect.
    EXPECT_EQ(IIntuition->LockPubScreen(reinterpret_cast<CONST_STRPTR>("Visited")), s) << "still public";
    IIntuition->UnlockPubScreen(nullptr, s);

    // Clears the bit first, so that finding it set afterwards can only come from CloseWindow.
    // SetSignal returns the old bits, which lets the check below read and clear in one call.
    IExec->SetSignal(0, 1UL << sig);
    IIntuition->CloseWindow(w);
    EXPECT_TRUE(IExec->SetSignal(0, 1UL << sig) & (1UL << sig)) << "the owner hears that the last visitor left";
    EXPECT_EQ(IIntuition->PubScreenStatus(s, PSNF_PRIVATE), 1);
    EXPECT_TRUE(IIntuition->CloseScreen(s));
    // The signal is freed only after the screen has closed, as the screen names it until then.
    IExec->FreeSignal(sig);
}

TEST_F(IntuitionScreens, AScreenWithAnyWindowOpenCannotClose) {
    Screen *s = IIntuition->OpenScreenTags(nullptr, SA_Width, 200, SA_Height, 100, SA_Depth, 2, TAG_END);
    ASSERT_NE(s, nullptr);
    Window *w = IIntuition->OpenWindowTags(nullptr, WA_CustomScreen, reinterpret_cast<ULONG>(s), TAG_END);
    ASSERT_NE(w, nullptr);
    // A window put on the screen with WA_CustomScreen is not a visitor, yet it blocks the close
    // just the same. The visitor flag alone does not decide whether a screen may go.
    EXPECT_FALSE(w->Flags & WFLG_VISITOR);
    EXPECT_FALSE(IIntuition->CloseScreen(s));
    IIntuition->CloseWindow(w);
    EXPECT_TRUE(IIntuition->CloseScreen(s));
    // The pointer is stale by now, so the call has to answer FALSE for an address that is no
    // longer a screen.
    EXPECT_FALSE(IIntuition->CloseScreen(s)) << "a screen closes once";
}

TEST_F(IntuitionScreens, BadScreenTagsGiveTheirErrorCodes) {
    struct Case {
        // Depth 13 is refused although the tests below open screens of 16 and 24 bits, so
        // OSERR_TOODEEP is not a matter of passing one maximum.
        ULONG tag, data, error;
    } cases[] = {
        {SA_Depth, 13, OSERR_TOODEEP},
        {SA_Depth, 40, OSERR_TOODEEP},
        {SA_DisplayID, 0x7FFF0000, OSERR_UNKNOWNMODE},
        {SA_Width, 100000, OSERR_NOMEM},
    };
    for (const Case &c : cases) {
        ULONG error = 0;
        Screen *s = IIntuition->OpenScreenTags(nullptr, c.tag, c.data, SA_ErrorCode, reinterpret_cast<ULONG>(&error), TAG_END);
        EXPECT_EQ(s, nullptr) << std::hex << c.tag << "=" << c.data;
        EXPECT_EQ(error, c.error) << std::hex << c.tag << "=" << c.data;
        // Runs only if a case opened a screen against expectation, so that the stray screen does
        // not disturb what follows.
        if (s) IIntuition->CloseScreen(s);
    }
}

TEST_F(IntuitionScreens, DeepAndInterleavedScreensGetMatchingBitmaps) {
    Screen *deep = IIntuition->OpenScreenTags(nullptr, SA_Width, 64, SA_Height, 32, SA_Depth, 24, TAG_END);
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(IGraphics->GetBitMapAttr(deep->RastPort.BitMap, BMA_DEPTH), 24u);
    DrawInfo *dri = IIntuition->GetScreenDrawInfo(deep);
    // At 24 bits a pixel holds a colour instead of a pen number, and drawing code learns this from
    // the draw info's flag.
    EXPECT_TRUE(dri->dri_Flags & DRIF_DIRECTCOLOR);
    EXPECT_TRUE(IIntuition->CloseScreen(deep));

    Screen *inter = IIntuition->OpenScreenTags(nullptr, SA_Width, 64, SA_Height, 32, SA_Depth, 3, SA_Interleaved, TRUE, TAG_END);
    ASSERT_NE(inter, nullptr);
    EXPECT_TRUE(IGraphics->GetBitMapAttr(inter->RastPort.BitMap, BMA_FLAGS) & BMF_INTERLEAVED);
    EXPECT_TRUE(IIntuition->CloseScreen(inter));
}

TEST_F(IntuitionScreens, DrawInfoHasVersionThreePensAndTakesAPensArray) {
    // The expected defaults, indexed by pen number. SHINEPEN is index 3, so its default is 2.
    const UWORD pens[] = {0, 1, 1, 2, 1, 3, 1, 0, 2, 1, 2, 1, UWORD(~0)};
    // Replaces just the first three pens, DETAILPEN, BLOCKPEN and TEXTPEN. The ~0 ends the array
    // there, and the later pens are left to their defaults.
    const UWORD custom[] = {5, 6, 7, UWORD(~0)};
    Screen *s = IIntuition->OpenScreenTags(nullptr, SA_Depth, 3, SA_Width, 160, SA_Height, 100, SA_Pens,
                                           reinterpret_cast<ULONG>(custom), TAG_END);
    ASSERT_NE(s, nullptr);
    DrawInfo *dri = IIntuition->GetScreenDrawInfo(s);
    ASSERT_NE(dri, nullptr);
    EXPECT_GE(dri->dri_Version, 3);
    EXPECT_EQ(dri->dri_NumPens, NUMDRIPENS);
    EXPECT_EQ(dri->dri_Depth, 3);
    EXPECT_EQ(dri->dri_Pens[DETAILPEN], 5);
    EXPECT_EQ(dri->dri_Pens[BLOCKPEN], 6);
    EXPECT_EQ(dri->dri_Pens[TEXTPEN], 7);
    EXPECT_EQ(dri->dri_Pens[SHINEPEN], pens[SHINEPEN]) << "the pens after the array keep their defaults";
    // The pen array handed out is closed by the same ~0, one place after its last pen.
    EXPECT_EQ(dri->dri_Pens[NUMDRIPENS], UWORD(~0));
    // Three planes give 8 pens, so a default of 8 or more could not be shown on this screen.
    for (int pen : {SELECTPEN, HALFSHINEPEN, HALFSHADOWPEN}) EXPECT_LT(dri->dri_Pens[pen], 8) << pen;
    EXPECT_EQ(dri->dri_Font->tf_YSize, s->Font->ta_YSize);
    // Pens of the draw info are held, so pen allocation does not hand them out.
    const LONG got = IGraphics->ObtainPen(s->ViewPort.ColorMap, 5, 0, 0, 0, PEN_EXCLUSIVE);
    // Pen 5 is this screen's DETAILPEN and therefore already held. An exclusive request for it has
    // to fail with -1.
    EXPECT_EQ(got, -1);
    IIntuition->FreeScreenDrawInfo(s, dri);
    EXPECT_TRUE(IIntuition->CloseScreen(s));
}

TEST_F(IntuitionScreens, ScreensLikeTheDesktopTakeItsSizeDepthAndMode) {
    Screen *desk = Desktop();
    Screen *s = IIntuition->OpenScreenTags(nullptr, SA_LikeDesktop, TRUE, SA_Title, reinterpret_cast<ULONG>("Clone"), TAG_END);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Width, desk->Width);
    EXPECT_EQ(s->Height, desk->Height);
    EXPECT_EQ(s->RastPort.BitMap->Depth, desk->RastPort.BitMap->Depth);
    EXPECT_EQ(IGraphics->GetVPModeID(&s->ViewPort), IGraphics->GetVPModeID(&desk->ViewPort));
    EXPECT_STREQ(reinterpret_cast<const char *>(s->Title), "Clone");
    ULONG value = 0;
    // The last argument is the size of the caller's variable: four bytes for the width, a single
    // byte for the compositing flag below. The result is 1 for an attribute that was answered.
    EXPECT_EQ(IIntuition->GetScreenAttr(s, SA_Width, &value, sizeof value), 1u);
    EXPECT_EQ(value, ULONG(desk->Width));
    // Starts at 0xFF so that the 0 below must have been written by the call.
    UBYTE composited = 0xFF;
    EXPECT_EQ(IIntuition->GetScreenAttr(s, SA_Compositing, &composited, 1), 1u);
    EXPECT_EQ(composited, 0);
    // An unknown attribute is answered with 0 and not with an invented value.
    EXPECT_EQ(IIntuition->GetScreenAttr(s, 0x80001234, &value, sizeof value), 0u);
    EXPECT_TRUE(IIntuition->CloseScreen(s));
}

TEST_F(IntuitionScreens, TheScreenListRunsFrontToBackUnderTheBaseLock) {
    Screen *a = IIntuition->OpenScreenTags(nullptr, SA_Width, 64, SA_Height, 32, SA_Depth, 1, TAG_END);
    Screen *b = IIntuition->OpenScreenTags(nullptr, SA_Width, 64, SA_Height, 32, SA_Depth, 1, SA_Behind, TRUE, TAG_END);
    ASSERT_TRUE(a && b);
    // Takes a snapshot: the chain from FirstScreen is walked only while the base lock is held,
    // since screens may be opened, closed or reordered otherwise. The comparisons then work on the
    // copied pointers after the unlock.
    auto order = [&] {
        std::vector<Screen *> out;
        const ULONG lock = IIntuition->LockIBase(0);
        for (Screen *s = Base()->FirstScreen; s; s = s->NextScreen) out.push_back(s);
        IIntuition->UnlockIBase(lock);
        return out;
    };
    std::vector<Screen *> list = order();
    // The desktop is in the list too, besides a and b.
    ASSERT_GE(list.size(), 3u);
    EXPECT_EQ(list.front(), a);
    EXPECT_EQ(list.back(), b) << "opened behind";
    IIntuition->ScreenToFront(b);
    EXPECT_EQ(order().front(), b);
    IIntuition->ScreenToBack(b);
    EXPECT_EQ(order().back(), b);
    EXPECT_TRUE(IIntuition->CloseScreen(a));
    EXPECT_TRUE(IIntuition->CloseScreen(b));
    // Both screens are closed, so their pointers are only compared here and must not be read
    // through.
    for (Screen *s : order()) EXPECT_TRUE(s != a && s != b);
}

namespace {

// A client of screen notification on its own task: it replies to every message, and on the
// desktop's "about to close" it first closes the window it was given.
struct NotifyClient {
    // Made by the client's own task, because a port signals the task that created it.
    MsgPort *port = nullptr;
    // Set by the test before it asks for the close, and null when the client should leave the
    // window open. The client clears it after closing, so it closes the window once.
    Window *windowToClose = nullptr;
    std::vector<std::pair<ULONG, ULONG>> seen; // class, code
    bool openWhenTold = false;                  // the screen of a "before close" was still open
    Task *task = nullptr;
    BYTE stopSignal = -1;
    bool ready = false;
};

void NotifyClientEntry(ULONG data) {
    auto *c = reinterpret_cast<NotifyClient *>(data);
    c->port = IExec->CreateMsgPort();
    c->stopSignal = IExec->AllocSignal(-1);
    c->task = IExec->FindTask(nullptr);
    // Set last: once the test sees it, the port, the task and the stop signal are all filled in.
    c->ready = true;
    for (;;) {
        const ULONG got = IExec->Wait((1UL << c->port->mp_SigBit) | (1UL << c->stopSignal));
        // Empties the port on each wake-up, because one signal bit can stand for several messages.
        while (Message *m = IExec->GetMsg(c->port)) {
            auto *snm = reinterpret_cast<ScreenNotifyMessage *>(m);
            c->seen.push_back({snm->snm_Class, snm->snm_Code});
            if (snm->snm_Class == SNOTIFY_BEFORE_CLOSESCREEN)
                c->openWhenTold = IIntuition->GetScreenDrawInfo(static_cast<Screen *>(snm->snm_Object)) != nullptr;
            if (snm->snm_Class == SNOTIFY_BEFORE_CLOSEDESKTOP && c->windowToClose) {
                IIntuition->CloseWindow(c->windowToClose);
                c->windowToClose = nullptr;
            }
            // The reply comes after the client's work, since a close that waits for it goes on as
            // soon as it arrives. The message goes back to its sender with this, so its fields are
            // read beforehand.
            IExec->ReplyMsg(m);
        }
        // The stop is looked at only after the port was emptied, so messages that came along with
        // it still get their reply.
        if (got & (1UL << c->stopSignal)) break;
    }
    // A signal can be freed only by the task that allocated it, so the client does this itself.
    IExec->FreeSignal(c->stopSignal);
    IExec->DeleteMsgPort(c->port);
}

} // namespace

TEST_F(IntuitionScreens, TheDesktopWaitsForNotifiedClientsBeforeItCloses) {
    TaskGroup group;
    NotifyClient client;
    group.Spawn("notify client", 5, reinterpret_cast<APTR>(&NotifyClientEntry), {reinterpret_cast<ULONG>(&client)});
    tavro::testing::RunReadyTasks();
    // The registration below needs the client's port, which exists only once the client has run.
    ASSERT_TRUE(client.ready);
    APTR reg = IIntuition->StartScreenNotifyTags(SNA_PubName, reinterpret_cast<ULONG>(DESKTOP_SCREEN_NAME), SNA_Notify,
                                                 0xC00C, SNA_MsgPort, reinterpret_cast<ULONG>(client.port), TAG_END);
    ASSERT_NE(reg, nullptr);

    // First the client keeps a window open: the desktop stays and says so.
    Window *stay = IIntuition->OpenWindowTags(nullptr, WA_Width, 80, WA_Height, 40, TAG_END);
    ASSERT_NE(stay, nullptr);
    // The window is still on the desktop and windowToClose is null, so the client replies without
    // closing anything and the desktop must refuse.
    EXPECT_FALSE(IIntuition->CloseDesktopScreen());
    // Lets the client take the message sent after the attempt, which it may not have collected
    // when the call returns.
    tavro::testing::RunReadyTasks();
    ASSERT_EQ(client.seen.size(), 2u);
    EXPECT_EQ(client.seen[0].first, ULONG(SNOTIFY_BEFORE_CLOSEDESKTOP));
    // The code of the "after" message carries the outcome: 0 here because the desktop stayed, 1
    // below when it really closed.
    EXPECT_EQ(client.seen[1], (std::pair<ULONG, ULONG>{SNOTIFY_AFTER_CLOSEDESKTOP, 0}));

    // Then it closes its window while it is told: the close waited for it, so it succeeds.
    client.seen.clear();
    // Hands the window over: the client closes it, so the test must not touch it again.
    client.windowToClose = stay;
    EXPECT_TRUE(IIntuition->CloseDesktopScreen());
    tavro::testing::RunReadyTasks();
    ASSERT_EQ(client.seen.size(), 2u);
    EXPECT_EQ(client.seen[1], (std::pair<ULONG, ULONG>{SNOTIFY_AFTER_CLOSEDESKTOP, 1}));
    EXPECT_FALSE(InPublicList(DESKTOP_SCREEN_NAME));

    client.seen.clear();
    EXPECT_NE(IIntuition->OpenDesktopScreen(), 0u);
    tavro::testing::RunReadyTasks();
    // Opening is reported by one message only, whereas a close gives one before and one after.
    ASSERT_EQ(client.seen.size(), 1u);
    EXPECT_EQ(client.seen[0].first, ULONG(SNOTIFY_AFTER_OPENDESKTOP));
    EXPECT_TRUE(IIntuition->EndScreenNotify(reg));
    // The client is stopped last, because until the registration has ended it must be there to
    // reply.
    IExec->Signal(client.task, 1UL << client.stopSignal);
}

TEST_F(IntuitionScreens, AScreenClosesOnlyOnceItsWatcherHasReplied) {
    TaskGroup group;
    NotifyClient client;
    group.Spawn("screen watcher", 5, reinterpret_cast<APTR>(&NotifyClientEntry), {reinterpret_cast<ULONG>(&client)});
    tavro::testing::RunReadyTasks();
    ASSERT_TRUE(client.ready);
    // Every screen, as a watcher that frees what it holds on a screen before it goes.
    APTR reg = IIntuition->StartScreenNotifyTags(SNA_Notify, SNOTIFY_BEFORE_CLOSESCREEN | SNOTIFY_WAIT_REPLY, SNA_MsgPort,
                                                 reinterpret_cast<ULONG>(client.port), SNA_Priority, 0, TAG_END);
    ASSERT_NE(reg, nullptr);
    Screen *s = IIntuition->OpenScreenTags(nullptr, SA_Width, 64, SA_Height, 32, SA_Depth, 1, TAG_END);
    ASSERT_NE(s, nullptr);
    // No RunReadyTasks is needed: the call itself blocks until the watcher has run and replied, so
    // its notes can be read as soon as CloseScreen returns.
    EXPECT_TRUE(IIntuition->CloseScreen(s));
    // The close waited: the watcher had its message, with the screen still open, before it ended.
    ASSERT_EQ(client.seen.size(), 1u);
    EXPECT_EQ(client.seen[0].first, ULONG(SNOTIFY_BEFORE_CLOSESCREEN));
    EXPECT_TRUE(client.openWhenTold);
    // Draw info is refused for a closed screen. That is what gives openWhenTold its meaning: the
    // watcher got draw info, so the screen was still there.
    EXPECT_EQ(IIntuition->GetScreenDrawInfo(s), nullptr) << "gone after the reply";
    EXPECT_TRUE(IIntuition->EndScreenNotify(reg));
    IExec->Signal(client.task, 1UL << client.stopSignal);
}

TEST_F(IntuitionScreens, EndingANotificationIsRefusedWhileAMessageIsOut) {
    MsgPort *port = IExec->CreateMsgPort();
    // This task is both the client and the one that opens and closes the screen.
    // SNOTIFY_WAIT_REPLY is left out for that reason: with it, the task would wait for a reply
    // that only it can send.
    APTR reg = IIntuition->StartScreenNotifyTags(SNA_Notify, SNOTIFY_AFTER_OPENSCREEN | SNOTIFY_AFTER_CLOSESCREEN, SNA_MsgPort,
                                                 reinterpret_cast<ULONG>(port), SNA_UserData, 77, TAG_END);
    ASSERT_NE(reg, nullptr);
    Screen *s = IIntuition->OpenScreenTags(nullptr, SA_Width, 32, SA_Height, 32, SA_Depth, 1, TAG_END);
    ASSERT_NE(s, nullptr);
    auto *m = reinterpret_cast<ScreenNotifyMessage *>(IExec->GetMsg(port));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->snm_Class, ULONG(SNOTIFY_AFTER_OPENSCREEN));
    EXPECT_EQ(m->snm_Object, s);
    EXPECT_EQ(m->snm_UserData, reinterpret_cast<APTR>(77));
    // A refusal leaves the registration in force, which is why the close below still produces its
    // message.
    EXPECT_FALSE(IIntuition->EndScreenNotify(reg)) << "busy while the message is out";
    IExec->ReplyMsg(&m->snm_Message);
    EXPECT_TRUE(IIntuition->CloseScreen(s));
    m = reinterpret_cast<ScreenNotifyMessage *>(IExec->GetMsg(port));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->snm_Class, ULONG(SNOTIFY_AFTER_CLOSESCREEN));
    IExec->ReplyMsg(&m->snm_Message);
    EXPECT_TRUE(IIntuition->EndScreenNotify(reg));
    // The port goes only after the registration has ended, as otherwise later messages would be
    // put to a deleted port.
    IExec->DeleteMsgPort(port);
}

TEST_F(IntuitionScreens, APictureOfAScreenWithTwoWindowsShowsTheirFramesAndTitles) {
    Screen *s = IIntuition->OpenScreenTags(nullptr, SA_Width, 320, SA_Height, 200, SA_Depth, 3, SA_Title,
                                           reinterpret_cast<ULONG>("Picture"), TAG_END);
    ASSERT_NE(s, nullptr);
    // This window covers x 10 to 159 and y 20 to 109, the front one x 120 to 299 and y 70 to 169.
    // They overlap at x 120 to 159 and y 70 to 109, where the last picture check looks.
    Window *back = IIntuition->OpenWindowTags(nullptr, WA_CustomScreen, reinterpret_cast<ULONG>(s), WA_Left, 10, WA_Top, 20,
                                              WA_Width, 150, WA_Height, 90, WA_Title, reinterpret_cast<ULONG>("Back window"),
                                              WA_DragBar, TRUE, WA_DepthGadget, TRUE, WA_CloseGadget, TRUE, TAG_END);
    Window *front = IIntuition->OpenWindowTags(nullptr, WA_CustomScreen, reinterpret_cast<ULONG>(s), WA_Left, 120, WA_Top, 70,
                                               WA_Width, 180, WA_Height, 100, WA_Title, reinterpret_cast<ULONG>("Front"),
                                               WA_DragBar, TRUE, WA_SizeGadget, TRUE, WA_Activate, TRUE, TAG_END);
    ASSERT_TRUE(back && front);
    DrawInfo *dri = IIntuition->GetScreenDrawInfo(s);
    // Points into the draw info, so that is freed only after the last pen has been looked up.
    const UWORD *pens = dri->dri_Pens;
    // What the picture shows is read from the file: each pen as the screen's colour.
    const std::string file = tavro::testing::TreeRoot() + "/two-windows.png";
    ASSERT_TRUE(tavro::WriteScreenPNG(s, file.c_str()));
    tavro::testing::PngPicture png;
    ASSERT_TRUE(tavro::testing::ReadPng(file, &png));
    ASSERT_EQ(png.width, 320u);
    ASSERT_EQ(png.height, 200u);
    auto colour = [&](UWORD pen) {
        // GetRGB32 gives each channel as 32 bits with the value at the top. Shifting right by 24
        // keeps the highest 8 bits, and the three are packed as 0xRRGGBB to match the picture's
        // pixels.
        ULONG rgb[3];
        IGraphics->GetRGB32(s->ViewPort.ColorMap, pen, 1, rgb);
        return ((rgb[0] >> 24) << 16) | ((rgb[1] >> 24) << 8) | (rgb[2] >> 24);
    };
    // If these colours were the same, the checks below would pass whatever had been drawn.
    ASSERT_NE(colour(pens[FILLPEN]), colour(pens[BACKGROUNDPEN]));
    ASSERT_NE(colour(pens[SHINEPEN]), colour(pens[SHADOWPEN]));
    // The active window's title bar is filled, the other's is not; both have their edges.
    EXPECT_EQ(png.At(120 + 100, 70 + 2), colour(pens[FILLPEN]));
    EXPECT_EQ(png.At(10 + 120, 20 + 2), colour(pens[BACKGROUNDPEN]));
    EXPECT_EQ(png.At(10, 20 + 50), colour(pens[SHINEPEN]));
    // The window is 150 wide, so its last column is 149 from its left edge. The front window's is
    // 179, being 180 wide.
    EXPECT_EQ(png.At(10 + 149, 20 + 40), colour(pens[SHADOWPEN]));
    EXPECT_EQ(png.At(120 + 179, 70 + 50), colour(pens[SHADOWPEN]));
    // Each title's text shows in its bar.
    auto textPixels = [&](Window *w, UWORD pen) {
        // Counts pixels of the text pen in a strip of the title bar 40 wide, leaving out the bar's
        // first and last row so that the window's edge lines are not taken for text.
        int n = 0;
        for (LONG y = 1; y < w->BorderTop - 1; y++)
            for (LONG x = 24; x < 24 + 40; x++) n += png.At(ULONG(w->LeftEdge + x), ULONG(w->TopEdge + y)) == colour(pen);
        return n;
    };
    EXPECT_GT(textPixels(front, pens[FILLTEXTPEN]), 10);
    EXPECT_GT(textPixels(back, pens[TEXTPEN]), 10);
    // Where the front window covers the back one, the front window shows.
    EXPECT_EQ(png.At(121, 72), colour(pens[FILLPEN]));
    // Reads the pen from the screen at the same spot, so a mistake in writing the picture can be
    // told from one in drawing. The point is on both windows: column 1, row 2 of the front one and
    // column 111, row 52 of the back one.
    EXPECT_EQ(ScreenPen(s, 121, 72), pens[FILLPEN]) << "the picture is what the screen holds";
    IIntuition->FreeScreenDrawInfo(s, dri);
    // Both windows go first, since an open window would make CloseScreen refuse.
    IIntuition->CloseWindow(front);
    IIntuition->CloseWindow(back);
    EXPECT_TRUE(IIntuition->CloseScreen(s));
}

// A new screen shows its background pen's colour everywhere below its bar, pens or direct
// colour alike: in a direct-colour bitmap zero bytes are black, not pen 0.
TEST_F(IntuitionScreens, ANewScreenShowsItsBackgroundPenAtEveryDepth) {
    // The first two depths hold pen numbers, the last two direct colours, so both ways of filling
    // the background are covered.
    for (ULONG depth : {3u, 8u, 16u, 24u}) {
        // SA_Quiet keeps the title bar from being drawn, so even the point (0, 0) must show the
        // background.
        Screen *s = IIntuition->OpenScreenTags(nullptr, SA_Width, 160, SA_Height, 100, SA_Depth, depth, SA_Quiet, TRUE,
                                               TAG_END);
        ASSERT_NE(s, nullptr) << depth;
        DrawInfo *dri = IIntuition->GetScreenDrawInfo(s);
        ULONG rgb[3];
        IGraphics->GetRGB32(s->ViewPort.ColorMap, dri->dri_Pens[BACKGROUNDPEN], 1, rgb);
        const ULONG want = ((rgb[0] >> 24) << 16) | ((rgb[1] >> 24) << 8) | (rgb[2] >> 24);
        IIntuition->FreeScreenDrawInfo(s, dri);
        ASSERT_NE(want, 0u) << "the background pen's colour must tell from a cleared bitmap";
        const std::string file = tavro::testing::TreeRoot() + "/background-" + std::to_string(depth) + ".png";
        ASSERT_TRUE(tavro::WriteScreenPNG(s, file.c_str()));
        tavro::testing::PngPicture png;
        ASSERT_TRUE(tavro::testing::ReadPng(file, &png));
        // 16 bits keep 5 or 6 bits a channel.
        const int slack = depth == 16 ? 8 : 0;
        // Both opposite corners and the middle: (159, 99) is the last pixel of a 160 by 100
        // screen, so a fill that stops short shows up.
        for (auto [x, y] : {std::pair{0u, 0u}, std::pair{80u, 50u}, std::pair{159u, 99u}}) {
            const ULONG got = png.At(x, y);
            // Channels are compared one by one, because a small difference in red would be a huge
            // one in the packed value. Dropping three low bits changes a channel by at most 7:
            // 0xAA kept in 5 bits can come back as 0xA8, two off and within the slack of 8.
            for (int shift : {16, 8, 0})
                EXPECT_LE(std::abs(int(got >> shift & 0xFF) - int(want >> shift & 0xFF)), slack)
                    << depth << " bits at " << x << "," << y << ": 0x" << std::hex << got << " for 0x" << want;
        }
        EXPECT_TRUE(IIntuition->CloseScreen(s));
    }
}

namespace {

// Holds a screen lock on its own task until told to let go.
struct ScreenHolder {
    Screen *screen = nullptr;
    BYTE releaseSignal = -1;
    Task *task = nullptr;
    // True only while the lock is really held. The test asserts it before timing its own attempt,
    // which would otherwise prove nothing.
    bool holding = false;
};

void ScreenHolderEntry(ULONG data) {
    auto *h = reinterpret_cast<ScreenHolder *>(data);
    h->releaseSignal = IExec->AllocSignal(-1);
    h->task = IExec->FindTask(nullptr);
    h->holding = IIntuition->LockScreen(h->screen, 0) != 0;
    // Waits even if the lock was refused, so the test's signal finds the task in either case.
    IExec->Wait(1UL << h->releaseSignal);
    // The lock belongs to the task that took it, which is why the test asks by signal and does not
    // unlock on the holder's behalf.
    if (h->holding) IIntuition->UnlockScreen(h->screen);
    h->holding = false;
    IExec->FreeSignal(h->releaseSignal);
}

} // namespace

TEST_F(IntuitionScreens, AScreenLockWaitsOnlyAsLongAsItIsAskedTo) {
    Screen *s = IIntuition->OpenScreenTags(nullptr, SA_Width, 64, SA_Height, 32, SA_Depth, 1, TAG_END);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(IIntuition->LockScreen(s, 0));
    ASSERT_TRUE(IIntuition->LockScreen(s, 0)) << "the holder may lock again";
    // Locks by the same task nest, and each needs its own unlock. With one left over, the holder
    // task below could not get the screen.
    IIntuition->UnlockScreen(s);
    IIntuition->UnlockScreen(s);
    {
        TaskGroup group;
        ScreenHolder holder;
        holder.screen = s;
        group.Spawn("screen holder", 5, reinterpret_cast<APTR>(&ScreenHolderEntry), {reinterpret_cast<ULONG>(&holder)});
        tavro::testing::RunReadyTasks();
        ASSERT_TRUE(holder.holding);
        const UQUAD before = tavro::ClockMicros();
        EXPECT_FALSE(IIntuition->LockScreen(s, 1000000)) << "someone else holds it";
        const UQUAD waited = tavro::ClockMicros() - before;
        // The limit is in microseconds, so 1000000 is one second. The attempt must use up the
        // whole time before it gives in, and may overrun by no more than a tenth of a second.
        EXPECT_GE(waited, 1000000u);
        EXPECT_LT(waited, 1100000u);
        IExec->Signal(holder.task, 1UL << holder.releaseSignal);
        // The holder has finished here, so the screen is free for the lock below, and its struct
        // is no longer used when the block ends.
        group.WaitAll();
    }
    EXPECT_TRUE(IIntuition->LockScreen(s, 1000000));
    IIntuition->UnlockScreen(s);
    EXPECT_FALSE(IIntuition->LockScreen(nullptr, 0));
    EXPECT_TRUE(IIntuition->CloseScreen(s));
}

TEST_F(IntuitionScreens, DisplayBeepsAreCounted) {
    // The counter is a running total that earlier tests may have raised, so only the difference is
    // checked.
    const unsigned long before = tavro::DisplayBeepCount();
    IIntuition->DisplayBeep(nullptr);
    IIntuition->DisplayBeep(Desktop());
    // A null screen means all screens, but it still counts as one beep, so the two calls add
    // exactly 2.
    EXPECT_EQ(tavro::DisplayBeepCount(), before + 2);
}

namespace {

using OpenScreenMethod = Screen *(IntuitionIFace *, const NewScreen *, const TagItem *);
// Kept outside the test because a plain function put into an interface slot cannot capture
// anything. It must be set before the replaced slot is called.
OpenScreenMethod *gOriginalOpenScreen = nullptr;
std::vector<std::string> gPubNamesOpened; // the SA_PubName of each screen the slot opened

Screen *WatchingOpenScreen(IntuitionIFace *self, const NewScreen *ns, const TagItem *tags) {
    std::string pubName;
    for (const TagItem *t = tags; t && t->ti_Tag != TAG_DONE; t++)
        if (t->ti_Tag == SA_PubName && t->ti_Data) pubName = reinterpret_cast<const char *>(t->ti_Data);
    // An entry is added on every call, empty if no name was given, so the vector's length is also
    // the number of screens opened.
    gPubNamesOpened.push_back(pubName);
    // Passes the arguments on unchanged, so a real screen is opened and the caller notices
    // nothing.
    return gOriginalOpenScreen(self, ns, tags);
}

} // namespace

TEST_F(IntuitionScreens, TheDesktopOpensThroughTheOpenScreenSlot) {
    // The desktop has to be gone first, otherwise the window would simply open on it and the slot
    // would not be called.
    ASSERT_TRUE(IIntuition->CloseDesktopScreen());
    auto *iface = reinterpret_cast<Interface *>(IIntuition);
    gOriginalOpenScreen = reinterpret_cast<OpenScreenMethod *>(
        IExec->SetMethod(iface, IFACE_SLOT_OFFSET(105), reinterpret_cast<APTR>(WatchingOpenScreen)));
    ASSERT_NE(gOriginalOpenScreen, nullptr);
    gPubNamesOpened.clear();

    // A window without a screen brings the desktop back, through the replaced slot.
    Window *w = IIntuition->OpenWindowTags(nullptr, WA_Width, 80, WA_Height, 40, TAG_END);
    // The original method is put back right after the one call under test and before any check
    // that could leave the test early, so later tests do not run through the watching function.
    IExec->SetMethod(iface, IFACE_SLOT_OFFSET(105), reinterpret_cast<APTR>(gOriginalOpenScreen));
    ASSERT_NE(w, nullptr);
    // Comparing whole vectors checks two things at once: the slot was called exactly once, and
    // with the desktop's name.
    EXPECT_EQ(gPubNamesOpened, std::vector<std::string>{DESKTOP_SCREEN_NAME});
    EXPECT_EQ(w->WScreen->Flags & SCREENTYPE, DESKTOPSCREEN);
    Screen *pub = IIntuition->LockPubScreen(nullptr);
    EXPECT_EQ(pub, w->WScreen) << "the screen the slot made is the public desktop";
    IIntuition->UnlockPubScreen(nullptr, pub);
    // With the desktop already open, the call returns the address of the existing screen.
    EXPECT_EQ(IIntuition->OpenDesktopScreen(), reinterpret_cast<ULONG>(w->WScreen)) << "and it is not opened twice";
    EXPECT_EQ(gPubNamesOpened.size(), 1u);
    IIntuition->CloseWindow(w);
}
