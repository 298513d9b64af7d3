// Drag and drop (KELP_HandleDrag) on a real window: the pointer and the buttons come
// through the input path, driven by a task of lower priority while the gesture runs; the
// drag image is read back from the screen.
#include "../../tests/window_fixture.h"
#include <task_harness.h>
#include <opened_library.h>
#include <proto/dos.h>
#include <kel/ids/area.h>
#include <kel/ids/group.h>
#include <kel/ids/window.h>

struct DOSIFace *IDOS = nullptr;
#include <functional>
#include <map>
#include <set>

namespace {

struct DragCall {
    Object *obj;
    ULONG method;
    ULONG args[5];
};

struct DragState {
    std::vector<DragCall> calls;
    std::set<Object *> accepting;
    std::map<Object *, std::vector<ULONG>> reportAnswers; // taken from the front, then 1
};
DragState &Drags() {
    static DragState state;
    return state;
}

// A test area that records the drag methods and accepts the drops the test chooses.
ULONG DragAreaDispatcher(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    DragState &s = Drags();
    switch (msg->MethodID) {
    case KELM_Area_DragQuery:
    case KELM_Area_DragBegin:
    case KELM_Area_DragReport:
    case KELM_Area_DragFinish:
    case KELM_Area_DragDrop: {
        s.calls.push_back({obj, msg->MethodID, {w[1], w[2], w[3], w[4], w[5]}});
        if (msg->MethodID == KELM_Area_DragQuery) return s.accepting.count(obj);
        if (msg->MethodID != KELM_Area_DragReport) return 0;
        std::vector<ULONG> &answers = s.reportAnswers[obj];
        if (answers.empty()) return 1;
        const ULONG answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    }
    return PassOn(cl, obj, msg);
}

constexpr ULONG kDragLookItem = 148;
constexpr UBYTE kSourcePen = 5, kTargetPen = 3, kPlainPen = 4;

class DragDropTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        dos_ = std::make_unique<tavro::testing::OpenedLibrary<DOSIFace>>("dos.library", 36);
        IDOS = dos_->iface;
        Drags() = DragState();
        dragClass_ = kel_->KEL_CreateCustomClass(nullptr, nullptr, areaClass_, 0, reinterpret_cast<APTR>(DragAreaDispatcher));
        ASSERT_NE(dragClass_, nullptr);
    }
    void TearDown() override {
        dos_.reset();
        IDOS = nullptr;
        // The windows go before the class of their objects, and it before its superclass.
        for (auto it = apps_.rbegin(); it != apps_.rend(); ++it) Dispose(*it);
        apps_.clear();
        if (dragClass_) kel_->KEL_DeleteCustomClass(dragClass_);
        Drags() = DragState();
        WindowTest::TearDown();
    }
    Object *DragArea(ULONG pen, std::vector<TagItem> more = {}) {
        std::vector<TagItem> tags = {{kAreaMinWidth, 60}, {kAreaMaxWidth, 60}, {kAreaMinHeight, 40},
                                     {kAreaMaxHeight, 40}, {kAreaPen, pen}};
        tags.insert(tags.end(), more.begin(), more.end());
        tags.push_back({TAG_DONE, 0});
        return static_cast<Object *>(IIntuition->NewObjectA(dragClass_->kcc_Class, nullptr, tags.data()));
    }
    // Source, target (accepts drops) and a plain object in a row, in an open window.
    void OpenRow(std::vector<TagItem> targetTags = {}, Screen *screen = nullptr) {
        on_ = screen ? screen : screen_;
        targetTags.push_back({KELA_Area_Dropable, TRUE});
        source_ = DragArea(kSourcePen);
        target_ = DragArea(kTargetPen, targetTags);
        plain_ = DragArea(kPlainPen);
        row_ = Group({source_, target_, plain_}, true, {{KELA_Group_Spacing, 10}});
        win_ = Win(row_, {{KELA_Window_LeftEdge, 100}, {KELA_Window_TopEdge, 80}, {KELA_Window_Screen, Addr(on_)}}, false);
        ASSERT_TRUE(Open(win_));
        RunLoopUntilIdle(app_);
        Drags().accepting.insert(target_);
    }
    // The screen position of a point of an object's box.
    LONG ScreenX(Object *o, LONG dx) { return SystemWindow(win_)->LeftEdge + AreaOf(o)->mad_Left + dx; }
    LONG ScreenY(Object *o, LONG dy) { return SystemWindow(win_)->TopEdge + AreaOf(o)->mad_Top + dy; }

    // A pixel of the screen the row is on: its pen, or its colour on a deep screen.
    LONG Pen(LONG x, LONG y) {
        RastPort rp;
        IGraphics->InitRastPort(&rp);
        rp.BitMap = on_->RastPort.BitMap;
        return IGraphics->GetPixel(&rp, WORD(x), WORD(y));
    }
    // The pens of the screen around the window.
    std::vector<LONG> Snapshot() {
        Window *w = SystemWindow(win_);
        std::vector<LONG> pens;
        for (LONG y = w->TopEdge - 50; y < w->TopEdge + w->Height + 50; y++)
            for (LONG x = w->LeftEdge - 50; x < w->LeftEdge + w->Width + 50; x++) pens.push_back(Pen(x, y));
        return pens;
    }

    // Presses the left button on the source at (10, 10) of its box and runs the gesture
    // while the script plays the rest of it; the gesture's answer.
    Object *Gesture(std::function<void()> script, Object *confine = nullptr) {
        tavro::driver::MovePointer(WORD(ScreenX(source_, 10)), WORD(ScreenY(source_, 10)));
        tavro::driver::PressButton();
        RunLoopUntilIdle(app_);
        tavro::testing::TaskGroup group;
        tavro::testing::Worker driver(group, "drag driver", -5);
        while (!driver.Idle()) tavro::testing::RunReadyTasks();
        driver.Run(script);
        Object *dropped = kel_->KELP_HandleDrag(source_, nullptr, confine, 10, 10);
        while (!driver.Idle()) IDOS->Delay(1);
        tavro::driver::ResetInput();
        RunLoopUntilIdle(app_);
        return dropped;
    }
    void MoveTo(Object *o, LONG dx, LONG dy) { tavro::driver::MovePointer(WORD(ScreenX(o, dx)), WORD(ScreenY(o, dy))); }

    // Of the 4 x 4 pixels of the image that lie under (12..15, 12..15) of the pointer's
    // image, how many show the source.
    int SourcePixelsNearPointer(LONG source = kSourcePen) {
        const LONG x = tavro::driver::PointerX() - 10, y = tavro::driver::PointerY() - 10;
        int n = 0;
        for (LONG dy = 12; dy < 16; dy++)
            for (LONG dx = 12; dx < 16; dx++) n += Pen(x + dx, y + dy) == source;
        return n;
    }

    static std::vector<DragCall> CallsOf(Object *o, ULONG method = 0) {
        std::vector<DragCall> out;
        for (const DragCall &c : Drags().calls)
            if (c.obj == o && (!method || c.method == method)) out.push_back(c);
        return out;
    }
    static std::vector<ULONG> MethodsOf(Object *o) {
        std::vector<ULONG> out;
        for (const DragCall &c : CallsOf(o))
            if (c.method != KELM_Area_DragQuery) out.push_back(c.method);
        return out;
    }
    static void ExpectPaired(Object *o) {
        EXPECT_EQ(CallsOf(o, KELM_Area_DragBegin).size(), CallsOf(o, KELM_Area_DragFinish).size());
    }

    std::unique_ptr<tavro::testing::OpenedLibrary<DOSIFace>> dos_;
    KEL_CustomClass *dragClass_ = nullptr;
    Screen *on_ = nullptr;
    Object *source_ = nullptr, *target_ = nullptr, *plain_ = nullptr, *row_ = nullptr, *win_ = nullptr;
};

TEST_F(DragDropTest, DroppingOnAnAcceptorFinishesThenDrops) {
    OpenRow();
    const std::vector<LONG> before = Snapshot();
    LONG dropX = 0, dropY = 0;
    Object *result = Gesture([&] {
        // Overlapping steps, a jump, and steps back over the source.
        for (int k = 0; k < 6; k++) tavro::driver::MovePointerBy(3, 2);
        MoveTo(target_, 30, 20);
        for (int k = 0; k < 4; k++) tavro::driver::MovePointerBy(-2, 1);
        dropX = tavro::driver::PointerX(), dropY = tavro::driver::PointerY();
        tavro::driver::ReleaseButton();
    });
    EXPECT_EQ(result, target_);
    const std::vector<ULONG> methods = MethodsOf(target_);
    ASSERT_GE(methods.size(), 4u);
    EXPECT_EQ(methods.front(), KELM_Area_DragBegin);
    EXPECT_EQ(methods[methods.size() - 2], KELM_Area_DragFinish);
    EXPECT_EQ(methods.back(), KELM_Area_DragDrop);
    const std::vector<DragCall> finish = CallsOf(target_, KELM_Area_DragFinish);
    EXPECT_EQ(finish.back().args[0], Addr(source_));
    EXPECT_EQ(finish.back().args[1], 1u);
    const DragCall drop = CallsOf(target_, KELM_Area_DragDrop).back();
    EXPECT_EQ(drop.args[0], Addr(source_));
    EXPECT_EQ(LONG(drop.args[1]), dropX);
    EXPECT_EQ(LONG(drop.args[2]), dropY);
    const DragCall report = CallsOf(target_, KELM_Area_DragReport).back();
    EXPECT_EQ(LONG(report.args[1]), dropX - SystemWindow(win_)->LeftEdge) << "reports are in window coordinates";
    ExpectPaired(target_);
    EXPECT_TRUE(AppCalls(KELM_Area_DragDrop).empty());
    EXPECT_EQ(Snapshot(), before) << "the saved backgrounds were put back";
}

TEST_F(DragDropTest, TheRightButtonCancels) {
    OpenRow();
    Object *result = Gesture([&] {
        MoveTo(target_, 30, 20);
        tavro::driver::PressButton(IECODE_RBUTTON);
    });
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(MethodsOf(target_), (std::vector<ULONG>{KELM_Area_DragBegin, KELM_Area_DragReport, KELM_Area_DragFinish}));
    EXPECT_EQ(CallsOf(target_, KELM_Area_DragFinish).back().args[1], 0u);
    EXPECT_TRUE(AppCalls(KELM_Area_DragDrop).empty());
}

TEST_F(DragDropTest, ADropOnNothingGoesToTheApplication) {
    OpenRow();
    Object *result = Gesture([&] {
        MoveTo(target_, 30, 20);
        MoveTo(plain_, 30, 20);
        tavro::driver::ReleaseButton();
    });
    EXPECT_EQ(result, nullptr);
    const std::vector<AppCall> drops = AppCalls(KELM_Area_DragDrop);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].args[0], Addr(source_));
    EXPECT_EQ(LONG(drops[0].args[1]), ScreenX(plain_, 30));
    EXPECT_EQ(CallsOf(target_, KELM_Area_DragFinish).back().args[1], 0u) << "the target left behind was finished";
    EXPECT_FALSE(CallsOf(plain_, KELM_Area_DragQuery).empty()) << "the plain object was asked";
    EXPECT_TRUE(CallsOf(plain_, KELM_Area_DragBegin).empty());
    ExpectPaired(target_);
}

TEST_F(DragDropTest, ReportAnswersDecideWhetherTheTargetStays) {
    struct Case {
        const char *name;
        std::vector<ULONG> answers;
        std::vector<ULONG> expected; // the target's methods before the drop
        std::vector<ULONG> updates;  // the update flags of its reports
    } cases[] = {
        {"abort, then asked again", {0},
         {KELM_Area_DragBegin, KELM_Area_DragReport, KELM_Area_DragFinish, KELM_Area_DragBegin, KELM_Area_DragReport},
         {0, 0}},
        {"refresh", {3, 1}, {KELM_Area_DragBegin, KELM_Area_DragReport, KELM_Area_DragReport}, {0, 1}},
    };
    for (const Case &c : cases) {
        OpenRow();
        Drags().reportAnswers[target_] = c.answers;
        Object *result = Gesture([&] {
            MoveTo(target_, 30, 20);
            if (c.answers[0] == 0) MoveTo(target_, 32, 21);
            tavro::driver::ReleaseButton();
        });
        EXPECT_EQ(result, target_) << c.name;
        std::vector<ULONG> methods = MethodsOf(target_);
        ASSERT_GE(methods.size(), 2u) << c.name;
        methods.resize(methods.size() - 2); // the finish and the drop
        EXPECT_EQ(methods, c.expected) << c.name;
        std::vector<ULONG> updates;
        for (const DragCall &r : CallsOf(target_, KELM_Area_DragReport)) updates.push_back(r.args[3]);
        EXPECT_EQ(updates, c.updates) << c.name;
        if (c.answers[0] == 0) {
            EXPECT_EQ(CallsOf(target_, KELM_Area_DragQuery).size(), 2u) << "moving on within it queries again";
        }
        ExpectPaired(target_);
        Set(win_, {{KELA_Window_Open, FALSE}});
        Drags() = DragState();
    }
}

TEST_F(DragDropTest, OnlyALockedTargetHearsOfTimerTicks) {
    for (ULONG answer : {2u, 1u}) {
        OpenRow();
        Drags().reportAnswers[target_] = std::vector<ULONG>(20, answer);
        size_t whileResting = 0;
        Gesture([&] {
            MoveTo(target_, 30, 20);
            const size_t reports = CallsOf(target_, KELM_Area_DragReport).size();
            tavro::driver::Pause(350000);
            whileResting = CallsOf(target_, KELM_Area_DragReport).size() - reports;
            tavro::driver::ReleaseButton();
        });
        if (answer == 2) EXPECT_GE(whileResting, 2u) << "reports on the ticks while the pointer rests";
        else EXPECT_EQ(whileResting, 0u);
        Set(win_, {{KELA_Window_Open, FALSE}});
        Drags() = DragState();
    }
}

TEST_F(DragDropTest, TheLookDecidesWhereTheImageIsGhosted) {
    struct Case {
        ULONG look;
        bool overTarget, elsewhere;
    } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}};
    for (const Case &c : cases) {
        OpenRow();
        SetConfig(kDragLookItem, c.look);
        int onTarget = -1, onPlain = -1;
        Gesture([&] {
            MoveTo(target_, 20, 10);
            onTarget = SourcePixelsNearPointer();
            MoveTo(plain_, 20, 10);
            onPlain = SourcePixelsNearPointer();
            tavro::driver::ReleaseButton();
        });
        EXPECT_EQ(onTarget, c.overTarget ? 8 : 16) << "look " << c.look << " over the target";
        EXPECT_EQ(onPlain, c.elsewhere ? 8 : 16) << "look " << c.look << " elsewhere";
        Set(win_, {{KELA_Window_Open, FALSE}});
    }
}

TEST_F(DragDropTest, AConfinedImageStaysInsideTheBox) {
    OpenRow();
    const std::vector<LONG> before = Snapshot();
    const LONG left = ScreenX(row_, 0), top = ScreenY(row_, 0);
    const LONG right = left + AreaOf(row_)->mad_Width - 1, bottom = top + AreaOf(row_)->mad_Height - 1;
    struct Seen {
        LONG minX = 100000, maxX = -1, minY = 100000, maxY = -1;
    };
    // Where the source's pen shows on the screen, outside the source itself.
    auto scan = [&](Seen *seen) {
        Window *w = SystemWindow(win_);
        for (LONG y = w->TopEdge - 40; y < w->TopEdge + w->Height + 40; y++)
            for (LONG x = w->LeftEdge - 40; x < w->LeftEdge + w->Width + 40; x++) {
                if (Pen(x, y) != kSourcePen) continue;
                if (x >= ScreenX(source_, 0) && x < ScreenX(source_, 60) && y >= ScreenY(source_, 0) && y < ScreenY(source_, 40))
                    continue;
                seen->minX = std::min(seen->minX, x), seen->maxX = std::max(seen->maxX, x);
                seen->minY = std::min(seen->minY, y), seen->maxY = std::max(seen->maxY, y);
            }
    };
    // The source's pixels lie inside the drag frame of the image by the contents offset.
    struct Image {
        BitMap *bitmap;
        WORD width, height, touchX, touchY;
    };
    auto *image = reinterpret_cast<Image *>(Do(source_, {KELM_Area_CreateDragImage, 0, 0, 0}));
    ASSERT_NE(image, nullptr);
    const LONG inLeft = image->touchX, inTop = image->touchY;
    const LONG inRight = image->width - AreaOf(source_)->mad_Width - inLeft;
    const LONG inBottom = image->height - AreaOf(source_)->mad_Height - inTop;
    Do(source_, {KELM_Area_DeleteDragImage, Addr(image)});
    Seen farRight, above;
    Gesture(
        [&] {
            tavro::driver::MovePointer(WORD(right + 200), WORD(bottom + 100));
            scan(&farRight);
            tavro::driver::MovePointer(WORD(ScreenX(plain_, 20)), WORD(top - 60));
            scan(&above);
            tavro::driver::ReleaseButton();
        },
        row_);
    EXPECT_EQ(farRight.maxX, right - inRight);
    EXPECT_EQ(farRight.maxY, bottom - inBottom);
    EXPECT_GE(farRight.minX, left + inLeft);
    EXPECT_EQ(above.minY, top + inTop) << "the image stops at the top edge, not the pointer";
    EXPECT_LE(above.maxY, bottom - inBottom);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(DragDropTest, DisabledObjectsAreNeverAsked) {
    OpenRow({{KELA_Area_Disabled, TRUE}});
    Object *result = Gesture([&] {
        MoveTo(target_, 30, 20);
        tavro::driver::ReleaseButton();
    });
    EXPECT_EQ(result, nullptr);
    EXPECT_TRUE(CallsOf(target_).empty());
    EXPECT_EQ(AppCalls(KELM_Area_DragDrop).size(), 1u);
}


TEST_F(DragDropTest, OnADeepScreenTheGhostIsBlended) {
    Screen *deep = IIntuition->OpenScreenTags(nullptr, SA_Width, 640, SA_Height, 480, SA_Depth, 24, TAG_END);
    ASSERT_NE(deep, nullptr);
    for (ULONG look : {0u, 3u}) {
        OpenRow({}, deep);
        SetConfig(kDragLookItem, look);
        const LONG sourceColour = Pen(ScreenX(source_, 30), ScreenY(source_, 20));
        const LONG targetColour = Pen(ScreenX(target_, 30), ScreenY(target_, 20));
        const std::vector<LONG> before = Snapshot();
        int solid = -1;
        LONG ghost = -1;
        Gesture([&] {
            MoveTo(target_, 20, 10);
            solid = SourcePixelsNearPointer(sourceColour);
            ghost = Pen(tavro::driver::PointerX() + 3, tavro::driver::PointerY() + 3);
            tavro::driver::ReleaseButton();
        });
        if (look == 0) {
            EXPECT_EQ(solid, 16);
        } else {
            EXPECT_EQ(solid, 0);
            EXPECT_NE(ghost, targetColour) << "half the source shows";
        }
        EXPECT_EQ(Snapshot(), before) << "look " << look;
        Set(win_, {{KELA_Window_Open, FALSE}});
        // The window goes before its screen does.
        Do(app_, {OM_REMMEMBER, Addr(win_)});
        Dispose(win_);
    }
    EXPECT_TRUE(IIntuition->CloseScreen(deep));
}

} // namespace
