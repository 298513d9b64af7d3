// The message requester (KEL_RequestA / KEL_Request) run inside a real application:
// the window it builds, its buttons with their keys, the answers of presses, keys and the
// close request, the title rules, and the platform's easy requester without an
// application. Also the file-requester wrappers and KELP_AppObject.
//
// The requester blocks its caller, so the test's application drives it from inside its
// own input loop: whenever KELM_Application_NewInput finds nothing to do while the
// requester window is open, the next scripted step runs (keys through the platform's
// input path, or a button's press as a gadget signals it).
#include "../../tests/window_fixture.h"
#include <task_harness.h>
#include <libraries/asl.h>
#include <tavro/host.h>
#include <string.h>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/window.h>

namespace {

// What the Text class was asked to make during a request, in order.
struct MadeText {
    Object *obj;
    std::string contents;
    std::map<ULONG, ULONG> tags;
};

struct Script {
    Object *window = nullptr;                  // the requester's, from its add-member call
    bool removed = false;                      // and taken out of the application again
    std::vector<std::function<void()>> steps;  // run one per idle pass while it is open
    size_t next = 0;
    int idleAfterSteps = 0;
    bool gaveUp = false;
    std::vector<MadeText> texts;
    bool recordTexts = false;
};
Script &Play() {
    static Script s;
    return s;
}

ULONG GetWord(Object *o, ULONG attr) {
    ULONG v = 0;
    IIntuition->GetAttr(attr, o, &v);
    return v;
}

ULONG ScriptedAppDispatcher(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    Script &s = Play();
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    // The test's own windows have no title; the requester's always has one.
    if (msg->MethodID == OM_ADDMEMBER && GetWord(reinterpret_cast<Object *>(w[1]), KELA_Window_Title))
        s.window = reinterpret_cast<Object *>(w[1]);
    if (msg->MethodID == OM_REMMEMBER && reinterpret_cast<Object *>(w[1]) == s.window) {
        s.removed = true;
        s.window = nullptr;
    }
    if (msg->MethodID != KELM_Application_NewInput) return PassOn(cl, obj, msg);
    const ULONG id = PassOn(cl, obj, msg);
    if (id != 0 || !s.window || !GetWord(s.window, KELA_Window_Open)) return id;
    *reinterpret_cast<ULONG *>(w[1]) = 0; // the step's answer is read on the next pass
    if (s.next < s.steps.size()) {
        s.steps[s.next++]();
    } else if (++s.idleAfterSteps > 50) {
        // The requester ignored the script: end it rather than hang the test.
        s.gaveUp = true;
        IIntuition->SetAttrs(s.window, KELA_Window_CloseRequest, TRUE, TAG_DONE);
    }
    return 0;
}

// The Text class's dispatcher with every creation noted on the way.
using HookFunction = ULONG (*)(Hook *, APTR, APTR);
HookFunction textEntry = nullptr;
ULONG TextSpy(Hook *hook, APTR obj, APTR message) {
    const ULONG made = textEntry(hook, obj, message);
    auto *msg = static_cast<Msg>(message);
    if (msg->MethodID == OM_NEW && made && Play().recordTexts) {
        MadeText t{reinterpret_cast<Object *>(made), {}, {}};
        const TagItem *cursor = reinterpret_cast<opSet *>(msg)->ops_AttrList;
        while (const TagItem *tag = tavro::NextTag(&cursor)) t.tags[tag->ti_Tag] = tag->ti_Data;
        if (t.tags.count(KELA_Text_Contents)) t.contents = reinterpret_cast<const char *>(t.tags[KELA_Text_Contents]);
        Play().texts.push_back(t);
    }
    return made;
}

class RequesterTest : public WindowTest {
protected:
    static inline Object *const kOwnApp = reinterpret_cast<Object *>(~0UL);
    static void SetUpTestSuite() {
        WindowTest::SetUpTestSuite();
        tavro::testing::InstallModule(ASL_LIBRARY_FILE, "Libs/asl.library");
    }
    void SetUp() override {
        WindowTest::SetUp();
        Play() = Script();
        tavro::ClearRequesterAnswers();
        tavro::TakeRequesterLog();
        scriptedClass_ = kel_->KEL_CreateCustomClass(nullptr, "Application.kel", nullptr, 0,
                                                 reinterpret_cast<APTR>(ScriptedAppDispatcher));
        ASSERT_NE(scriptedClass_, nullptr);
        TagItem tags[] = {{KELA_Application_Base, Addr("ReqTest")}, {KELA_Application_Title, Addr("Requester test")},
                          {TAG_DONE, 0}};
        app_ = static_cast<Object *>(IIntuition->NewObjectA(scriptedClass_->kcc_Class, nullptr, tags));
        ASSERT_NE(app_, nullptr);
        apps_.push_back(app_);
        textClass_ = kel_->KEL_GetClass("Text.kel");
        ASSERT_NE(textClass_, nullptr);
        textEntry = textClass_->cl_Dispatcher.h_Entry;
        textClass_->cl_Dispatcher.h_Entry = TextSpy;
    }
    void TearDown() override {
        if (textClass_) textClass_->cl_Dispatcher.h_Entry = textEntry;
        for (auto it = apps_.rbegin(); it != apps_.rend(); ++it) Dispose(*it);
        apps_.clear();
        ExpectNoObjectsLeft();
        if (scriptedClass_) kel_->KEL_DeleteCustomClass(scriptedClass_);
        scriptedClass_ = nullptr;
        Play() = Script();
        tavro::ClearRequesterAnswers();
        WindowTest::TearDown();
        EXPECT_FALSE(Held("asl.library")) << "the requester library outlived the toolkit's expunge";
    }

    // Runs the request with the steps; the answer, after checking the script was followed.
    // The application given is the test's own unless one (or null) is named.
    LONG Request(CONST_STRPTR buttons, std::vector<std::function<void()>> steps, CONST_STRPTR title = "Question",
                 Object *app = kOwnApp, Object *win = nullptr, CONST_STRPTR format = "Go on?",
                 const ULONG *args = nullptr) {
        Play().steps = std::move(steps);
        Play().recordTexts = true;
        const LONG answer = kel_->KEL_RequestA(app == kOwnApp ? app_ : app, win, 0, title, buttons, format, args);
        Play().recordTexts = false;
        EXPECT_FALSE(Play().gaveUp) << "the requester did not answer the script";
        EXPECT_EQ(Play().next, Play().steps.size()) << "the requester answered before the script ended";
        EXPECT_TRUE(Play().removed) << "the requester window stayed in the application";
        ULONG signals = 0;
        EXPECT_EQ(Do(app_, {KELM_Application_NewInput, Addr(&signals)}), 0u) << "a return ID was left behind";
        return answer;
    }
    static Object *RequesterWindow() { return Play().window; }
    // The buttons made, left to right (every Text object but the body).
    static std::vector<MadeText> Buttons() {
        std::vector<MadeText> out(Play().texts.begin() + (Play().texts.empty() ? 0 : 1), Play().texts.end());
        return out;
    }
    static Object *Button(size_t k) { return Buttons().at(k).obj; }
    // A press as a button gadget signals it: pressed, then released.
    static std::function<void()> Press(size_t k) {
        return [k] {
            Set(Button(k), {{KELA_Area_Pressed, TRUE}});
            Set(Button(k), {{KELA_Area_Pressed, FALSE}});
        };
    }
    static std::function<void()> Key(UWORD code) {
        return [code] { tavro::driver::TypeKey(code); };
    }
    static std::vector<Object *> Children(Object *group) {
        std::vector<Object *> out;
        auto *list = reinterpret_cast<MinList *>(Get(group, KELA_Group_ChildList));
        for (MinNode *n = list->mlh_Head; n->mln_Succ; n = n->mln_Succ) out.push_back(BASEOBJECT(n));
        return out;
    }
    static std::string SystemTitle(Object *win) {
        Window *w = SystemWindow(win);
        return w && w->Title ? reinterpret_cast<const char *>(w->Title) : "";
    }

    KEL_CustomClass *scriptedClass_ = nullptr;  // the scripted application's
    KELP_Class *textClass_ = nullptr;
};

TEST_F(RequesterTest, TheAnswerOfEachButtonKeyAndTheCloseRequest) {
    // A button string beyond its 1023-character copy loses what does not fit: here the
    // third label. The long label is mostly engine codes that take no room, so that its
    // button still fits on the screen.
    std::string overlong = "Yes|x";
    for (int k = 0; k < 550; k++) overlong += "\x1b" "c";
    overlong += "|No";
    struct Case {
        const char *buttons;
        std::vector<std::function<void()>> steps;
        LONG answer;
        const char *what;
    } cases[] = {
        {nullptr, {Press(0)}, 0, "the one OK button"},
        {nullptr, {Key(RAWKEY_ESC)}, 0, "closing the single-button requester"},
        {nullptr, {Key(RAWKEY_F1)}, 0, "F1 on the single button"},
        {"Yes|No", {Key(RAWKEY_Y)}, 1, "y of two plain labels"},
        {"Yes|No", {Key(RAWKEY_N)}, 0, "n of two plain labels"},
        {"Yes|No", {Key(RAWKEY_F1)}, 1, "F1"},
        {"Yes|No", {Key(RAWKEY_F2)}, 0, "F2"},
        {"Yes|No", {Key(RAWKEY_F3), Press(0)}, 1, "F3 is no button's"},
        {"_Ok|_Cancel", {Key(RAWKEY_Y), Press(1)}, 0, "labels with shortcuts take no y/n notification"},
        {"_Yes|_No", {Key(RAWKEY_N)}, 0, "a label's shortcut key presses its button"},
        {"_Yes|_No", {Press(0)}, 1, "first of two with shortcuts"},
        {"Yes|_No", {Key(RAWKEY_Y)}, 1, "y is set up before the second label's shortcut is seen"},
        {"Save|*Cancel|Quit", {Press(0)}, 1, "Save"},
        {"Save|*Cancel|Quit", {Press(1)}, 2, "Cancel"},
        {"Save|*Cancel|Quit", {Press(2)}, 0, "Quit"},
        {"Save|*Cancel|Quit", {Key(RAWKEY_F2)}, 2, "F2 of three"},
        {"Save|*Cancel|Quit", {Key(RAWKEY_ESC)}, 0, "closing the three-button requester"},
        {"Save|*Cancel|Quit", {Key(RAWKEY_Y), Key(RAWKEY_N), Press(0)}, 1, "y and n only for two buttons"},
        {"1|2|3|4|5|6|7|8|9|10", {Key(RAWKEY_F10), Key(RAWKEY_F9)}, 9, "function keys for the first nine only"},
        {overlong.c_str(), {Key(RAWKEY_F2)}, 0, "the cut label is the last"},
    };
    for (Case &c : cases) {
        Play() = Script();
        EXPECT_EQ(Request(c.buttons, c.steps), c.answer) << c.what;
        tavro::driver::ResetInput();
    }
}

TEST_F(RequesterTest, ButtonsCarryTheirLabelsKeysAndPlacesInTheRow) {
    struct Case {
        const char *buttons;
        std::vector<std::string> labels;
        std::vector<ULONG> keys;
        int active;  // the index of the active button, -1 none
    } cases[] = {
        {nullptr, {"OK"}, {0}, -1},
        {"_Yes|_No", {"_Yes", "_No"}, {'y', 'n'}, -1},
        {"Sa_ve|*_Quit|Ca_ncel", {"Sa_ve", "_Quit", "Ca_ncel"}, {'v', 'q', 'n'}, 1},
        {"*\33bBold|Plain", {"\33bBold", "Plain"}, {0, 0}, 0},
    };
    for (const Case &c : cases) {
        Play() = Script();
        std::vector<MadeText> seen;
        Object *active = nullptr, *defaultObject = nullptr;
        std::vector<Object *> row;
        std::vector<ULONG> keys;
        // Read while the requester is up: its objects go with it.
        auto inspect = [&] {
            Object *win = RequesterWindow();
            seen = Buttons();
            for (const MadeText &b : seen) keys.push_back(Get(b.obj, KELA_Area_ControlChar));
            active = reinterpret_cast<Object *>(Get(win, KELA_Window_ActiveObject));
            defaultObject = reinterpret_cast<Object *>(Get(win, KELA_Window_DefaultObject));
            std::vector<Object *> parts = Children(reinterpret_cast<Object *>(Get(win, KELA_Window_RootObject)));
            ASSERT_EQ(parts.size(), 2u) << "the body and the row";
            row = Children(parts[1]);
        };
        Request(c.buttons, {inspect, Press(0)});
        ASSERT_EQ(seen.size(), c.labels.size()) << (c.buttons ? c.buttons : "null");
        for (size_t k = 0; k < seen.size(); k++) {
            EXPECT_EQ(seen[k].contents, c.labels[k]);
            const ULONG preParse = seen[k].tags[KELA_Text_PreParse];
            EXPECT_STREQ(preParse ? reinterpret_cast<const char *>(preParse) : "", "\33c") << "centred";
            EXPECT_EQ(seen[k].tags[KELA_Area_InputMode], 1u);
            EXPECT_EQ(keys.at(k), c.keys[k]) << c.labels[k];
            EXPECT_EQ(seen[k].tags.count(KELA_Text_ShortcutMarker), c.keys[k] ? 1u : 0u) << c.labels[k];
        }
        EXPECT_EQ(active, c.active < 0 ? nullptr : seen[c.active].obj);
        if (seen.size() == 1) {
            // Centred between two stretching spaces on each side; the window's default.
            ASSERT_EQ(row.size(), 5u);
            EXPECT_EQ(row[2], seen[0].obj);
            EXPECT_EQ(defaultObject, seen[0].obj);
        } else {
            // Each button but the last followed by a fixed and a stretching space.
            ASSERT_EQ(row.size(), 3 * seen.size() - 2);
            for (size_t k = 0; k < seen.size(); k++) EXPECT_EQ(row[3 * k], seen[k].obj);
            EXPECT_EQ(defaultObject, nullptr);
        }
    }
}

TEST_F(RequesterTest, TheBodyIsFormattedAndBoundedAndTheTitleFallsBackToTheApplications) {
    const ULONG args[] = {Addr("Work"), 3};
    std::string title;
    auto noteTitle = [&] { title = SystemTitle(RequesterWindow()); };
    Request("OK", {noteTitle, Press(0)}, "Given", kOwnApp, nullptr, "%s holds %ld files", args);
    EXPECT_EQ(title, "Given");
    ASSERT_FALSE(Play().texts.empty());
    EXPECT_EQ(Play().texts[0].contents, "Work holds 3 files");
    EXPECT_EQ(Play().texts[0].tags[KELA_Text_LimitWidth], ULONG(TRUE));

    Play() = Script();
    Request("OK", {noteTitle, Press(0)}, nullptr);
    EXPECT_EQ(title, "Requester test") << "the application's title";

    // A body far beyond the buffer is cut at its end.
    Play() = Script();
    std::string longText(5000, 'x');
    const ULONG longArgs[] = {Addr(longText.c_str())};
    Request("OK", {Press(0)}, "Long", kOwnApp, nullptr, "%s", longArgs);
    ASSERT_FALSE(Play().texts.empty());
    EXPECT_EQ(Play().texts[0].contents, std::string(4095, 'x'));
}

TEST_F(RequesterTest, ItRunsInTheWindowsApplicationWhoseWindowsSleepMeanwhile) {
    Object *win = Win(Area());
    ASSERT_TRUE(Open(win));
    ULONG sleeping = 0;
    bool onItsScreen = false;
    LONG answer = Request("A|B|C", {[&] {
                              sleeping = Get(win, KELA_Window_Sleep);
                              onItsScreen = SystemWindow(RequesterWindow())->WScreen == screen_;
                          },
                                    Press(1)},
                          "Sleepy", nullptr, win);
    // No application given: the window's is used, which is app_ (its dispatcher ran the script).
    EXPECT_EQ(answer, 2);
    EXPECT_TRUE(sleeping);
    EXPECT_TRUE(onItsScreen) << "opened beside its reference window";
    EXPECT_FALSE(Get(win, KELA_Window_Sleep));
    EXPECT_TRUE(tavro::TakeRequesterLog().empty()) << "no platform requester";
    EXPECT_EQ(Get(win, KELA_Window_Open), ULONG(TRUE));
}

TEST_F(RequesterTest, WithoutAnApplicationThePlatformRequesterIsShown) {
    struct Case {
        const char *buttons;
        std::vector<std::string> shown;
        LONG scripted;
    } cases[] = {
        {nullptr, {"OK"}, 0},
        {"Save|*Cancel|Quit", {"Save", "*Cancel", "Quit"}, 2},
        {"_Yes|_No", {"_Yes", "_No"}, 1},
    };
    const ULONG args[] = {Addr("disk"), 7};
    for (const Case &c : cases) {
        tavro::QueueRequesterAnswers({c.scripted});
        EXPECT_EQ(kel_->KEL_Request(nullptr, nullptr, 0, "Plain", c.buttons, "%s %ld", args[0], args[1]), c.scripted);
        std::vector<tavro::RequesterRecord> log = tavro::TakeRequesterLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].title, "Plain");
        EXPECT_EQ(log[0].text, "disk 7");
        EXPECT_EQ(log[0].buttons, c.shown);
    }
    // A window of no application: the platform requester too, with the default title.
    Object *loose = New("Window.kel", {{KELA_Window_RootObject, Addr(Area())}});
    ASSERT_NE(loose, nullptr);
    tavro::QueueRequesterAnswers({1});
    EXPECT_EQ(kel_->KEL_RequestA(nullptr, loose, 0, nullptr, "A|B", "body", nullptr), 1);
    std::vector<tavro::RequesterRecord> log = tavro::TakeRequesterLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].title, "KEL Request");
    Dispose(loose);
}

TEST_F(RequesterTest, NoWorkBufferFallsBackToThePlatformRequester) {
    tavro::QueueRequesterAnswers({1});
    tavro::FailAllocationAfter(0);
    EXPECT_EQ(kel_->KEL_RequestA(app_, nullptr, 0, nullptr, "One|Two", "short of memory", nullptr), 1);
    tavro::FailAllocationAfter(-1);
    std::vector<tavro::RequesterRecord> log = tavro::TakeRequesterLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].title, "Requester test");
    EXPECT_EQ(log[0].text, "short of memory");
    EXPECT_EQ(Play().window, nullptr) << "no toolkit window";
}

TEST_F(RequesterTest, AppObjectFindsTheCallingTasksApplication) {
    // Both applications of the fixture run on this task: the first made is found.
    ASSERT_EQ(apps_.size(), 2u);
    EXPECT_EQ(kel_->KELP_AppObject(), apps_.front());
    Object *seenElsewhere = reinterpret_cast<Object *>(1);
    {
        tavro::testing::TaskGroup group;
        tavro::testing::Worker other(group, "other task");
        other.Run([&] { seenElsewhere = kel_->KELP_AppObject(); });
    }
    EXPECT_EQ(seenElsewhere, nullptr) << "another task has no application";
    for (auto it = apps_.rbegin(); it != apps_.rend(); ++it) Dispose(*it);
    apps_.clear();
    EXPECT_EQ(kel_->KELP_AppObject(), nullptr);
}

TEST_F(RequesterTest, FileRequestsGoThroughTheRequesterLibrary) {
    EXPECT_FALSE(kel_->KEL_AslRequest(reinterpret_cast<APTR>(0x1000), nullptr)) << "before any allocation";
    kel_->KEL_FreeAslRequest(reinterpret_cast<APTR>(0x1000)); // does nothing while the library is closed
    auto *fr = static_cast<FileRequester *>(
        kel_->KEL_AllocAslRequestTags(ASL_FileRequest, ASLFR_TitleText, Addr("Pick"), TAG_DONE));
    ASSERT_NE(fr, nullptr);
    tavro::RequesterChoice choice;
    choice.drawer = "RAM:";
    choice.file = "notes.txt";
    tavro::QueueRequesterChoices("file", {choice});
    EXPECT_TRUE(kel_->KEL_AslRequestTags(fr, TAG_DONE));
    EXPECT_STREQ(fr->fr_File, "notes.txt");
    EXPECT_FALSE(kel_->KEL_AslRequest(fr, nullptr)) << "cancelled without a choice";
    std::vector<tavro::RequesterRecord> log = tavro::TakeRequesterLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].title, "Pick");
    kel_->KEL_FreeAslRequest(fr);
}

} // namespace
