// Views and viewports, display-list records, extra records, sprites and animation lists.
#include "graphics_harness.h"
#include <string>
#include <vector>

namespace {

class Views : public Graphics {};

// Trace shared by the hooks below. Each call adds its letter, then "+" if it was given an object
// or "0" if not, so one string comparison checks the order, the number of calls and the argument.
std::string gHookCalls;
// Serves both the load and the kill hook; h_Data must point to the text that tells them apart.
ULONG RecordingHook(Hook *hook, APTR object, APTR) {
    gHookCalls += static_cast<const char *>(hook->h_Data);
    gHookCalls += object ? "+" : "0";
    return 0;
}

// Answers with an error on purpose: the library's own merge of the same view returns MCOP_OK, so
// MCOP_NO_MEM can be traced back to this hook.
ULONG MergingHook(Hook *, APTR object, APTR) {
    gHookCalls += object ? "M+" : "M0";
    return MCOP_NO_MEM;
}

// A view is shown through its monitor's hooks; a monitor that stops being shown is told so.
TEST_F(Views, ShowingAViewCallsItsMonitorsHooks) {
    MonitorSpec *ms = reinterpret_cast<MonitorSpec *>(IGraphics->GfxNew(MONITOR_SPEC_TYPE));
    ASSERT_NE(ms, nullptr);
    EXPECT_EQ(ms->ms_Node.xln_Subtype, MONITOR_SPEC_TYPE);
    // The monitor keeps pointers to these locals, so they have to outlive each ShowView that loads
    // or kills it.
    Hook load{}, kill{};
    load.h_Entry = RecordingHook;
    load.h_Data = const_cast<char *>("L");
    kill.h_Entry = RecordingHook;
    kill.h_Data = const_cast<char *>("K");
    ms->ms_LoadView = &load;
    ms->ms_KillView = &kill;

    BitMap bm{};
    RasInfo ri{};
    ri.BitMap = &bm;
    ViewPort vp;
    IGraphics->InitVPort(&vp);
    vp.RasInfo = &ri;
    vp.DWidth = 320;
    vp.DHeight = 200;
    View view;
    IGraphics->InitView(&view);
    view.ViewPort = &vp;
    view.Modes = V_HIRES;
    // The view's extra record names the monitor.
    auto *ve = reinterpret_cast<ViewExtra *>(IGraphics->GfxNew(VIEW_EXTRA_TYPE));
    ASSERT_NE(ve, nullptr);
    ve->Monitor = ms;
    // The view has no monitor field set here; the library gets from view to monitor through this
    // association, so it must exist before the view is merged or shown.
    IGraphics->GfxAssociate(&view, &ve->n);
    EXPECT_EQ(IGraphics->GfxLookUp(&view), &ve->n);

    // MakeVPort builds the viewport's own list in DspIns, and MrgCop then merges it into the
    // view's LOFCprList. Merging first would find nothing to merge.
    EXPECT_EQ(IGraphics->MakeVPort(&view, &vp), ULONG(MVP_OK));
    EXPECT_NE(vp.DspIns, nullptr);
    EXPECT_EQ(IGraphics->MrgCop(&view), ULONG(MCOP_OK));
    ASSERT_NE(view.LOFCprList, nullptr);
    // A monitor with a merge hook merges its views itself: the hook gets the view, and its
    // answer is the merge's.
    Hook merge{};
    merge.h_Entry = MergingHook;
    ms->ms_MergeView = &merge;
    // Kept to show that the hooked merge leaves the earlier list in place.
    const cprlist *merged = view.LOFCprList;
    gHookCalls.clear();
    EXPECT_EQ(IGraphics->MrgCop(&view), ULONG(MCOP_NO_MEM));
    EXPECT_EQ(gHookCalls, "M+");
    EXPECT_EQ(view.LOFCprList, merged) << "the library's own merge did not run";
    ms->ms_MergeView = nullptr;

    // The monitor in use before the test, which showing a plain view should bring back.
    MonitorSpec *before = GfxBase->current_monitor;
    gHookCalls.clear();
    IGraphics->ShowView(&view);
    EXPECT_EQ(GfxBase->ActiView, &view);
    EXPECT_EQ(GfxBase->Modes, V_HIRES);
    EXPECT_EQ(GfxBase->current_monitor, ms);
    EXPECT_EQ(gHookCalls, "L+");
    IGraphics->ShowView(&view);
    EXPECT_EQ(gHookCalls, "L+L+") << "the same monitor is only loaded again";

    // Back to a view on the built-in display: the board monitor is killed first.
    View plain;
    IGraphics->InitView(&plain);
    IGraphics->ShowView(&plain);
    // The kill hook runs only when the monitor changes, so K appears once here and not when the
    // same view was shown twice.
    EXPECT_EQ(gHookCalls, "L+L+K+");
    EXPECT_EQ(GfxBase->current_monitor, before);
    // Both views are locals, so GfxBase must stop pointing at them before the test returns.
    IGraphics->ShowView(nullptr);
    EXPECT_EQ(GfxBase->ActiView, nullptr);

    // The viewport's lists and the merged list are separate allocations; freeing one does not free
    // the other.
    IGraphics->FreeVPortCopLists(&vp);
    EXPECT_EQ(vp.DspIns, nullptr);
    IGraphics->FreeCprList(view.LOFCprList);
    // The view extra goes before the monitor it points to.
    IGraphics->GfxFree(&ve->n);
    EXPECT_EQ(IGraphics->GfxLookUp(&view), nullptr) << "freeing a record ends its association";
    IGraphics->GfxFree(&ms->ms_Node);
    // An unknown record type gives null.
    EXPECT_EQ(IGraphics->GfxNew(99), nullptr);
}

TEST_F(Views, ViewportsWithoutABitmapCannotBeBuilt) {
    View view;
    ViewPort vp;
    IGraphics->InitView(&view);
    IGraphics->InitVPort(&vp);
    view.ViewPort = &vp;
    // No RasInfo has been attached to this viewport, so there is no bitmap to display.
    EXPECT_EQ(IGraphics->MakeVPort(&view, &vp), ULONG(MVP_NO_DISPLAY));
    EXPECT_EQ(IGraphics->MrgCop(&view), ULONG(MCOP_NOP)) << "nothing built to merge";
    vp.Modes = V_VP_HIDE;
    EXPECT_EQ(IGraphics->MakeVPort(&view, &vp), ULONG(MVP_OK)) << "a hidden viewport needs nothing";
    // Success does not imply a list: a hidden viewport returns MVP_OK with DspIns still null.
    EXPECT_EQ(vp.DspIns, nullptr);
}

TEST_F(Views, UserDisplayListsRecordTheirInstructions) {
    ViewPort vp;
    IGraphics->InitVPort(&vp);
    // Allocated with AllocMem because FreeVPortCopLists releases it at the end; a local could not
    // be handed over.
    auto *ucl = static_cast<UCopList *>(IExec->AllocMem(sizeof(UCopList), MEMF_CLEAR));
    // Room for two instructions, so the third one below has to spill over.
    ASSERT_NE(IGraphics->UCopperListInit(ucl, 2), nullptr);
    IGraphics->CopperWait(ucl, 100, 0);
    // CopperWait and CopperMove write at the current position and CopperBump steps past it.
    // Without the bump the next instruction would overwrite this one.
    IGraphics->CopperBump(ucl);
    IGraphics->CopperMove(ucl, 0x180, 0x0F00);
    IGraphics->CopperBump(ucl);
    IGraphics->CopperWait(ucl, 10000, 255); // the buffer is full: the list goes on in another
    IGraphics->CopperBump(ucl);
    CopList *first = ucl->FirstCopList;
    // The wait and the move fill the first buffer, giving a count of 2; the second wait is alone
    // in the next buffer, with a count of 1.
    ASSERT_EQ(first->Count, 2);
    EXPECT_EQ(first->CopIns[0].OpCode, COPPER_WAIT);
    EXPECT_EQ(first->CopIns[0].Value1, 100);
    EXPECT_EQ(first->CopIns[1].OpCode, COPPER_MOVE);
    EXPECT_EQ(first->CopIns[1].Value1, 0x180);
    EXPECT_EQ(first->CopIns[1].Value2, 0x0F00);
    ASSERT_NE(first->Next, nullptr);
    EXPECT_EQ(first->Next->Count, 1);
    EXPECT_EQ(first->Next->CopIns[0].Value1, 10000);
    // The viewport owns its user lists: freeing its lists frees them too.
    vp.UCopIns = ucl;
    IGraphics->FreeVPortCopLists(&vp);
    EXPECT_EQ(vp.UCopIns, nullptr);
}

TEST_F(Views, VideoControlAndModeIds) {
    ColorMap *cm = IGraphics->GetColorMap(4);
    ViewPort vp;
    IGraphics->InitVPort(&vp);
    vp.Modes = V_HIRES | V_LACE;
    EXPECT_EQ(IGraphics->GetVPModeID(&vp), ULONG(DEFAULT_MONITOR_ID | HIRESLACE_KEY)) << "from the mode bits";
    vp.ColorMap = cm;
    ViewPortExtra vpe{};
    DisplayInfoHandle h = IGraphics->FindDisplayEntry(PAL_MONITOR_ID | SUPER_KEY);
    // Tags and values come in pairs up to TAG_DONE, and a result of 0 means that all of them were
    // accepted.
    EXPECT_EQ(IGraphics->VideoControlTags(cm, VTAG_ATTACH_CM_SET, &vp, VTAG_VIEWPORTEXTRA_SET, &vpe,
                                          VTAG_NORMAL_DISP_SET, h, VTAG_MODEID_SET, PAL_MONITOR_ID | SUPER_KEY, TAG_DONE),
              0u);
    EXPECT_EQ(cm->cm_vp, &vp);
    EXPECT_EQ(cm->cm_vpe, &vpe);
    EXPECT_EQ(cm->NormalDisplayInfo, h);
    // vp.Modes still says hires and lace, so the ID stored through the colour map takes precedence
    // over the mode bits.
    EXPECT_EQ(IGraphics->GetVPModeID(&vp), ULONG(PAL_MONITOR_ID | SUPER_KEY));
    EXPECT_NE(IGraphics->VideoControlTags(cm, 0x80007777, 1, TAG_DONE), 0u) << "an unknown tag is an error";
    IGraphics->FreeColorMap(cm);
}

TEST_F(Views, SpritesAreHandedOutOnce) {
    SimpleSprite a{}, b{}, c{};
    ASSERT_NE(GfxBase->SimpleSprites, nullptr);
    EXPECT_EQ(IGraphics->GetSprite(&a, 2), 2);
    EXPECT_EQ(IGraphics->GetSprite(&b, 2), -1) << "taken";
    // Asking for -1 means any free sprite. Only 2 is taken, so the lowest number, 0, is handed
    // out.
    WORD any = IGraphics->GetSprite(&b, -1);
    EXPECT_EQ(any, 0);
    EXPECT_EQ(GfxBase->SimpleSprites[2], &a);
    // Sprite numbers run from 0 to 7, so 8 is refused even though sprites are free.
    EXPECT_EQ(IGraphics->GetSprite(&c, 8), -1);
    IGraphics->MoveSprite(nullptr, &a, 40, 50);
    EXPECT_EQ(a.x, 40);
    EXPECT_EQ(a.y, 50);
    UWORD image[4] = {};
    IGraphics->ChangeSprite(nullptr, &a, image);
    // The sprite keeps the pointer it was given, not a copy of the image.
    EXPECT_EQ(a.posctldata, image);
    // GfxBase holds the address of a local sprite until it is freed, so each one taken is given
    // back before the test ends.
    IGraphics->FreeSprite(2);
    IGraphics->FreeSprite(any);
    EXPECT_EQ(GfxBase->SimpleSprites[2], nullptr);
    EXPECT_EQ(IGraphics->GetSprite(&c, 2), 2);
    IGraphics->FreeSprite(2);
}

// Lists the sprites between the head and tail markers, leaving the markers out. It also stops at a
// null link.
std::vector<VSprite *> Order(const GelsInfo &gi) {
    std::vector<VSprite *> out;
    for (VSprite *v = gi.gelHead->NextVSprite; v && v != gi.gelTail; v = v->NextVSprite) out.push_back(v);
    return out;
}

TEST_F(Views, AnimationListsStaySortedByPosition) {
    VSprite head{}, tail{}, s1{}, s2{}, s3{};
    GelsInfo gi{};
    RastPort rp{};
    rp.GelsInfo = &gi;
    // Links head and tail to each other; the inserts below place sprites between them.
    IGraphics->InitGels(&head, &tail, &gi);
    s1.Y = 50; s1.X = 5;
    s2.Y = 10; s2.X = 30;
    s3.Y = 10; s3.X = 20;
    IGraphics->InsertVSprite(&s1, &rp);
    IGraphics->InsertVSprite(&s2, &rp);
    IGraphics->InsertVSprite(&s3, &rp);
    // Y decides first and X breaks ties: s3 (20,10), s2 (30,10), then s1 (5,50), whatever the
    // order of insertion.
    EXPECT_EQ(Order(gi), (std::vector<VSprite *>{&s3, &s2, &s1}));

    // Objects move; sorting restores the order.
    s1.Y = 0;
    s3.X = 40;
    // Changing coordinates does not relink anything. Now s1 is at Y 0, and s3 at X 40 falls behind
    // s2 at X 30.
    IGraphics->SortGelList(&rp);
    EXPECT_EQ(Order(gi), (std::vector<VSprite *>{&s1, &s2, &s3}));

    // A bob asked to go leaves the list at the next frame; the others are drawn.
    Bob bob{};
    VSprite bobSprite{};
    bobSprite.Y = 5;
    bobSprite.Flags = VS_SAVEBACK;
    bob.BobVSprite = &bobSprite;
    // A bob is listed through its BobVSprite, which must be set beforehand. Y 5 puts it between s1
    // at 0 and s2 at 10.
    IGraphics->InsertBob(&bob, &rp);
    EXPECT_EQ(bobSprite.VSBob, &bob);
    EXPECT_EQ(Order(gi), (std::vector<VSprite *>{&s1, &bobSprite, &s2, &s3}));
    // Neither the rastport nor the bob has any image data, so flags and list order are checked
    // rather than pixels.
    IGraphics->DrawGelList(&rp, nullptr);
    EXPECT_TRUE(bob.Flags & BF_BDRAWN);
    EXPECT_TRUE(bobSprite.Flags & VS_BACKSAVED);
    // Setting the flag only marks the bob. The next DrawGelList unlinks it and clears BF_BDRAWN.
    bob.Flags |= BF_BOBSAWAY;
    IGraphics->DrawGelList(&rp, nullptr);
    EXPECT_EQ(Order(gi), (std::vector<VSprite *>{&s1, &s2, &s3}));
    EXPECT_FALSE(bob.Flags & BF_BDRAWN);
    IGraphics->RemoveVSprite(&s2);
    EXPECT_EQ(Order(gi), (std::vector<VSprite *>{&s1, &s3}));
}

TEST_F(Views, MasksAreTheUnionOfTheImagePlanes) {
    // Two planes, one word wide, two rows.
    WORD image[4] = {WORD(0x8001), 0x0100, 0x0010, WORD(0x8000)};
    // The collision mask needs one word per row here, the border line a single row's width.
    WORD coll[2] = {}, border[1] = {};
    VSprite vs{};
    vs.Width = 1;
    vs.Height = 2;
    vs.Depth = 2;
    vs.ImageData = image;
    vs.CollMask = coll;
    vs.BorderLine = border;
    IGraphics->InitMasks(&vs);
    // Planes follow one another in the image, so row 0 joins words 0 and 2: 0x8001 | 0x0010 =
    // 0x8011. The cast stops the negative WORD from being sign-extended in the comparison.
    EXPECT_EQ(UWORD(coll[0]), 0x8011);
    EXPECT_EQ(UWORD(coll[1]), 0x8100);
    // The border line joins all rows: 0x8011 | 0x8100 = 0x8111.
    EXPECT_EQ(UWORD(border[0]), 0x8111);
}

} // namespace
