// Popstring.kel, Popobject.kel and Poplist.kel through the library opened by name, in a
// real application: the open and close protocol with its hooks and the application's
// queue, a pop-up window opened through the window system below the string, following
// its parent and closed while hidden, and the list's matching of the string.
#include "gadget_window_fixture.h"
#include <utility/hooks.h>
#include <string>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/list.h>
#include <kel/list.h>

using namespace kel::testing;

namespace {

// A hook that records its calls (the words of the message) and answers a set value.
struct Recorded {
    // Objects are given the address of this member, and its h_Data leads back to the whole record.
    Hook hook{};
    // May be changed between calls; 0 makes an opening hook refuse.
    ULONG answer = 1;
    std::vector<std::vector<ULONG>> calls;
    // Runs parallel to calls: the object at an index belongs to the message at the same index.
    std::vector<Object *> objects;
    // How many ULONGs are copied from each message. It must not be more than the caller provides,
    // or the copy reads past the message.
    int words = 1;
};

// Fixture for the three pop-up classes. Its hooks record instead of acting, so the tests can check
// when a hook ran, with which object and words, and what the pop-up does with the answer.
class PopupGadgetsTest : public GadgetWindowTest {
protected:
    Recorded *Hooked(int words, ULONG answer = 1) {
        // Each record is allocated on its own because the objects keep the address of its hook;
        // records held directly in the vector would move when it grows.
        auto &r = hooks_.emplace_back(std::make_unique<Recorded>());
        r->words = words;
        r->answer = answer;
        r->hook.h_Data = r.get();
        // The lambda captures nothing, as it has to become a plain function pointer. It finds its
        // record through h_Data.
        r->hook.h_Entry = [](Hook *h, APTR obj, APTR msg) -> ULONG {
            auto *self = static_cast<Recorded *>(h->h_Data);
            const auto *w = static_cast<const ULONG *>(msg);
            self->calls.emplace_back(w, w + self->words);
            self->objects.push_back(static_cast<Object *>(obj));
            return self->answer;
        };
        return r.get();
    }
    static Object *Button() {
        return New("Text.kel", {{KELA_Text_Contents, Addr("v")}, {KELA_Area_InputMode, 1}, {KELA_Area_Frame, 1}});
    }
    static Object *StringField(const char *text = "") {
        return New("String.kel", {{KELA_String_Contents, Addr(text)}, {KELA_Area_Frame, 4}});
    }
    void Press(Object *win, Object *button) { ClickAt(win, MidX(button), MidY(button)); }

    // Destroyed with the fixture, after its tear-down, so a hook called while objects are being
    // disposed still finds its record.
    std::vector<std::unique_ptr<Recorded>> hooks_;
};

TEST_F(PopupGadgetsTest, PopstringOpensThroughItsHookAndClosesThroughTheQueue) {
    // The opening hook gets one word, the string; the closing hook gets two, the string and
    // whether the close was a success.
    Recorded *open = Hooked(1), *close = Hooked(2);
    Object *string = StringField("x"), *button = Button();
    Object *ps = New("Popstring.kel", {{KELA_Popstring_String, Addr(string)}, {KELA_Popstring_Button, Addr(button)},
                                       {KELA_Popstring_OpenHook, Addr(&open->hook)},
                                       {KELA_Popstring_CloseHook, Addr(&close->hook)}});
    ASSERT_NE(ps, nullptr);
    Do(ps, {KELM_Popstring_Open});
    EXPECT_TRUE(open->calls.empty()) << "a hidden Popstring ignores open requests";
    Object *win = Show(Group({ps}));
    // By the time Press returns the queue has run, as the closing hook's call after the second
    // press shows. A bare Do, in contrast, leaves a close in the queue until the loop runs.
    Press(win, button);
    ASSERT_EQ(open->calls.size(), 1u);
    EXPECT_EQ(open->calls[0], (std::vector<ULONG>{Addr(string)}));
    EXPECT_EQ(open->objects[0], ps);
    // Toggle set: a second press cancels, after the current event.
    Press(win, button);
    ASSERT_EQ(close->calls.size(), 1u);
    EXPECT_EQ(close->calls[0], (std::vector<ULONG>{Addr(string), FALSE}));
    EXPECT_EQ(open->calls.size(), 1u);
    // The press before has already closed the pop-up, so this request finds nothing open when it
    // is carried out, and the count stays at 1.
    Do(ps, {KELM_Popstring_Close, TRUE});
    EXPECT_EQ(close->calls.size(), 1u) << "a close is queued, not carried out at once";
    RunLoopUntilIdle(app_);
    EXPECT_EQ(close->calls.size(), 1u) << "nothing is open: the close hook is not called";
    // Toggle clear: the button is disabled while the pop-up is open.
    Set(ps, {{KELA_Popstring_Toggle, FALSE}});
    Press(win, button);
    EXPECT_EQ(open->calls.size(), 2u);
    EXPECT_TRUE(Get(button, KELA_Area_Disabled));
    // With the button disabled no second press can cancel, so the close has to come through the
    // method. It also enables the button again.
    Do(ps, {KELM_Popstring_Close, TRUE});
    RunLoopUntilIdle(app_);
    EXPECT_EQ(close->calls.back(), (std::vector<ULONG>{Addr(string), TRUE}));
    EXPECT_FALSE(Get(button, KELA_Area_Disabled));
    // A refused open must not leave the button disabled, since no close would follow to enable it.
    open->answer = 0;
    Press(win, button);
    EXPECT_EQ(open->calls.size(), 3u);
    EXPECT_FALSE(Get(button, KELA_Area_Disabled)) << "enabled again after a failed open";
    Set(win, {{KELA_Window_Open, FALSE}});
}

TEST_F(PopupGadgetsTest, PopstringWithoutStringOrButton) {
    Object *button = Button();
    Object *ps = New("Popstring.kel", {{KELA_Popstring_Button, Addr(button)}});
    ASSERT_NE(ps, nullptr);
    // Without a string there is nothing to pass these methods to, and both must answer 0.
    EXPECT_EQ(Do(ps, {KELM_Area_GoActive}), 0u);
    EXPECT_EQ(Do(ps, {KELM_Area_Import, 0}), 0u);
    Dispose(ps);
    EXPECT_EQ(New("Popstring.kel", {{KELA_Popstring_String, Addr(StringField())}}), nullptr) << "a button is required";
}

TEST_F(PopupGadgetsTest, PopobjectWindowOpensBelowTheStringAndFollowsItsParent) {
    Recorded *strObj = Hooked(1), *objStr = Hooked(1), *windowHook = Hooked(1);
    // Its minimum width of 20 is far below the 200 given to the group, so a pop-up as wide as the
    // Popobject cannot owe its width to the content.
    Object *content = Area({{kAreaMinWidth, 20}, {kAreaMinHeight, 40}});
    Object *string = StringField(), *button = Button();
    Object *po = New("Popobject.kel", {{KELA_Popstring_String, Addr(string)}, {KELA_Popstring_Button, Addr(button)},
                                       {KELA_Popobject_Object, Addr(content)},
                                       {KELA_Popobject_StrObjHook, Addr(&strObj->hook)},
                                       {KELA_Popobject_ObjStrHook, Addr(&objStr->hook)},
                                       {KELA_Popobject_WindowHook, Addr(&windowHook->hook)}});
    ASSERT_NE(po, nullptr);
    Object *win = Show(Group({po}, true, {{KELA_Area_FixedWidth, 200}}));
    // A refusal by this hook must stop the open before any window is made, which the window hook,
    // still without a call, shows.
    strObj->answer = 0;
    Press(win, button);
    EXPECT_EQ(strObj->calls.size(), 1u);
    EXPECT_TRUE(windowHook->calls.empty()) << "the string-to-object hook refused the open";
    strObj->answer = 1;
    Press(win, button);
    ASSERT_EQ(windowHook->calls.size(), 1u);
    EXPECT_EQ(strObj->objects.back(), content);
    // The hook's first word is the window object of the pop-up. The hook is the test's way to
    // reach it.
    auto *popupObject = reinterpret_cast<Object *>(windowHook->calls[0][0]);
    ASSERT_TRUE(Get(popupObject, KELA_Window_Open));
    Window *parent = SystemWindow(win), *popup = SystemWindow(popupObject);
    const KEL_AreaData *a = AreaOf(po);
    // Positions in an area are relative to its window, so the parent's edges are added. With the
    // parent's top at 20, the object's at 15 and a height of 14, the pop-up starts at 49, directly
    // below.
    EXPECT_EQ(popup->LeftEdge, parent->LeftEdge + a->mad_Left);
    EXPECT_EQ(popup->TopEdge, parent->TopEdge + a->mad_Top + a->mad_Height);
    EXPECT_EQ(popup->Width, a->mad_Width);
    EXPECT_TRUE(AreaOf(content)->mad_Flags & KELADF_SHOWN) << "the object shows in the pop-up";
    // Moving the parent moves the pop-up with it.
    ASSERT_TRUE(tavro::driver::MoveWindow(parent, 30, 20));
    RunLoopUntilIdle(app_);
    // The same system window is read again: the pop-up was moved, not closed and reopened.
    EXPECT_EQ(popup->LeftEdge, parent->LeftEdge + a->mad_Left);
    EXPECT_EQ(popup->TopEdge, parent->TopEdge + a->mad_Top + a->mad_Height);
    // Closing with success calls the object-to-string hook; a cancel does not.
    Do(po, {KELM_Popstring_Close, TRUE});
    RunLoopUntilIdle(app_);
    EXPECT_EQ(objStr->calls.size(), 1u);
    EXPECT_EQ(objStr->calls[0], (std::vector<ULONG>{Addr(string)}));
    EXPECT_FALSE(AreaOf(content)->mad_Flags & KELADF_SHOWN);
    // Opens the pop-up for the second time; the next press cancels it. The open after Follow is
    // switched off is therefore the third, with index 2 in the window hook's calls.
    Press(win, button);
    Press(win, button);
    EXPECT_EQ(objStr->calls.size(), 1u) << "the second press closes without success";
    // Follow off: the pop-up stays where it was.
    Set(po, {{KELA_Popobject_Follow, FALSE}});
    Press(win, button);
    ASSERT_EQ(windowHook->calls.size(), 3u);
    // Each open makes a new window, so the earlier pointer must not be used any more.
    popup = SystemWindow(reinterpret_cast<Object *>(windowHook->calls[2][0]));
    // Copied as a value, since the structure itself would change along with a window that moved.
    const WORD left = popup->LeftEdge;
    ASSERT_TRUE(tavro::driver::MoveWindow(parent, -20, 0));
    RunLoopUntilIdle(app_);
    EXPECT_EQ(popup->LeftEdge, left);
    Set(win, {{KELA_Window_Open, FALSE}});
}

TEST_F(PopupGadgetsTest, HidingClosesThePopupAndTheNextDrawOpensItAgain) {
    Recorded *strObj = Hooked(1), *windowHook = Hooked(1);
    Object *content = Area();
    Object *button = Button();
    Object *po = New("Popobject.kel", {{KELA_Popstring_Button, Addr(button)}, {KELA_Popobject_Object, Addr(content)},
                                       {KELA_Popobject_StrObjHook, Addr(&strObj->hook)},
                                       {KELA_Popobject_WindowHook, Addr(&windowHook->hook)}});
    Object *win = Show(Group({po}));
    Press(win, button);
    ASSERT_EQ(windowHook->calls.size(), 1u);
    // Closing the parent window hides the Popobject; opening it again draws it.
    Set(win, {{KELA_Window_Open, FALSE}});
    RunLoopUntilIdle(app_);
    EXPECT_FALSE(AreaOf(content)->mad_Flags & KELADF_SHOWN) << "hiding closed the pop-up";
    EXPECT_EQ(windowHook->calls.size(), 1u);
    ASSERT_TRUE(Open(win));
    RunLoopUntilIdle(app_);
    EXPECT_EQ(windowHook->calls.size(), 2u) << "opened again, a new window";
    // The string-to-object hook ran for the first open alone. Opening again restores what was
    // there and does not consult it, so a refusal cannot come at this point.
    EXPECT_EQ(strObj->calls.size(), 1u) << "without asking the string again";
    const Window *popup = SystemWindow(reinterpret_cast<Object *>(windowHook->calls[1][0]));
    EXPECT_EQ(popup->TopEdge, SystemWindow(win)->TopEdge + AreaOf(po)->mad_Top + AreaOf(po)->mad_Height);
    EXPECT_TRUE(AreaOf(content)->mad_Flags & KELADF_SHOWN);
    Set(win, {{KELA_Window_Open, FALSE}});
}

TEST_F(PopupGadgetsTest, PoplistMatchesTheStringIgnoringCaseAndCopiesTheChoiceBack) {
    // The entries end with a null pointer. Both "beta" at 1 and "Beta" at 2 match "BETA" when case
    // is ignored, so the expected 1 also fixes which of them wins.
    const char *entries[] = {"Alpha", "beta", "Beta", "Gamma", nullptr};
    Object *string = StringField("BETA"), *button = Button();
    Object *pl = New("Poplist.kel", {{KELA_Popstring_String, Addr(string)}, {KELA_Popstring_Button, Addr(button)},
                                     {KELA_Poplist_Entries, Addr(entries)}});
    ASSERT_NE(pl, nullptr);
    auto *listview = reinterpret_cast<Object *>(Get(pl, KELA_Popobject_Object));
    ASSERT_NE(listview, nullptr);
    // The list is the first child of the listview, which the Poplist made itself.
    Object *list = reinterpret_cast<Object *>(Do(listview, {KELM_Family_GetChild, 0}));
    ASSERT_NE(list, nullptr);
    std::vector<ULONG> *acknowledged = Watch(string, KELA_String_Acknowledge);
    Object *win = Show(Group({pl}, true, {{KELA_Area_FixedWidth, 200}}));
    Press(win, button);
    EXPECT_EQ(LONG(Get(list, KELA_List_Active)), 1) << "the first entry that matches ignoring case";
    Do(pl, {KELM_Popstring_Close, FALSE});
    RunLoopUntilIdle(app_);
    // Entry 1 is still active from the first open, so -1 shows that a failed match clears the old
    // choice and does not merely leave it.
    Set(string, {{KELA_String_Contents, Addr("zeta")}});
    Press(win, button);
    EXPECT_EQ(LONG(Get(list, KELA_List_Active)), -1) << "no match opens without an active entry";
    // A choice closes with success: the entry goes into the string, after the current event.
    Set(list, {{KELA_List_Active, 3}});
    Do(pl, {KELM_Popstring_Close, TRUE});
    EXPECT_TRUE(acknowledged->empty());
    RunLoopUntilIdle(app_);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(Get(string, KELA_String_Contents))), "Gamma");
    // One acknowledge for one choice, and not before the queue has run.
    ASSERT_EQ(acknowledged->size(), 1u);
    Set(win, {{KELA_Window_Open, FALSE}});
}

TEST_F(PopupGadgetsTest, ADoubleClickInThePoplistsListChoosesAndCopiesTheEntryBack) {
    const char *entries[] = {"Alpha", "Beta", "Gamma", "Delta", nullptr};
    Object *string = StringField("Alpha"), *button = Button();
    Object *pl = New("Poplist.kel", {{KELA_Popstring_String, Addr(string)}, {KELA_Popstring_Button, Addr(button)},
                                     {KELA_Poplist_Entries, Addr(entries)}});
    ASSERT_NE(pl, nullptr);
    auto *listview = reinterpret_cast<Object *>(Get(pl, KELA_Popobject_Object));
    Object *list = reinterpret_cast<Object *>(Do(listview, {KELM_Family_GetChild, 0}));
    ASSERT_NE(list, nullptr);
    std::vector<ULONG> *acknowledged = Watch(string, KELA_String_Acknowledge);
    Object *win = Show(Group({pl}, true, {{KELA_Area_FixedWidth, 200}}));
    Press(win, button);
    ASSERT_TRUE(AreaOf(listview)->mad_Flags & KELADF_SHOWN);
    // Taken from the list's own render information, so it is the window the list is really drawn
    // in. This has to wait until the list is shown.
    Window *popup = AreaOf(list)->mad_RenderInfo->Window;
    ASSERT_NE(popup, SystemWindow(win)) << "the list is in a window of its own";
    // Row 2 of the list, as it stands in the pop-up window.
    const auto *data = static_cast<KEL_ListData *>(INST_DATA(kel_->KEL_GetClass("List.kel"), list));
    const KEL_AreaData *rows = AreaOf(data->ld_EntryArea);
    const LONG height = LONG(Get(list, KELA_List_EntryHeight));
    ASSERT_GT(height, 0);
    const WORD x = WORD(rows->mad_Left + rows->mad_AddLeft + 5);
    // The middle of the third row: with a height of 10 the offset is 25, inside the row from 20 to
    // 29.
    const WORD y = WORD(rows->mad_Top + rows->mad_AddTop + 2 * height + height / 2);
    // One click only makes the entry active: the pop-up stays and the string is kept.
    tavro::driver::ClickAt(popup, x, y);
    RunLoopUntilIdle(app_);
    EXPECT_EQ(LONG(Get(list, KELA_List_Active)), 2);
    EXPECT_TRUE(AreaOf(listview)->mad_Flags & KELADF_SHOWN);
    EXPECT_STREQ(reinterpret_cast<const char *>(Get(string, KELA_String_Contents)), "Alpha");
    // The second click of a pair closes with success.
    tavro::driver::ClickAt(popup, x, y);
    RunLoopUntilIdle(app_);
    EXPECT_FALSE(AreaOf(listview)->mad_Flags & KELADF_SHOWN) << "closed";
    EXPECT_STREQ(reinterpret_cast<const char *>(Get(string, KELA_String_Contents)), "Gamma");
    EXPECT_EQ(acknowledged->size(), 1u);
    Set(win, {{KELA_Window_Open, FALSE}});
}

TEST_F(PopupGadgetsTest, DisposingAPopobjectDisposesItsObjectOpenOrNot) {
    for (bool open : {false, true}) {
        Object *content = Area(), *button = Button();
        Object *po = New("Popobject.kel", {{KELA_Popstring_Button, Addr(button)}, {KELA_Popobject_Object, Addr(content)},
                                           {KELA_Popobject_CloseOnHide, FALSE}});
        ASSERT_NE(po, nullptr);
        if (open) {
            Object *win = Show(Group({po}));
            Press(win, button);
            ASSERT_TRUE(AreaOf(content)->mad_Flags & KELADF_SHOWN);
            // Disposes the group and the Popobject along with the window, so nothing is disposed
            // separately in this branch.
            DisposeWindow(win);
        } else {
            Dispose(po);
        }
    }
    EXPECT_EQ(New("Popobject.kel", {{KELA_Popstring_Button, Addr(Button())}}), nullptr) << "an object is required";
    // The fixture's tear-down finds every test area gone.
}

TEST_F(PopupGadgetsTest, AFullWindowPopupClosesFromItsCloseGadgetWithoutSuccess) {
    Recorded *objStr = Hooked(1), *windowHook = Hooked(1);
    Object *content = Area(), *button = Button();
    // With Light off the pop-up is an ordinary window, with a title bar to drag and a gadget to
    // close it.
    Object *po = New("Popobject.kel", {{KELA_Popstring_Button, Addr(button)}, {KELA_Popobject_Object, Addr(content)},
                                       {KELA_Popobject_Light, FALSE}, {KELA_Popobject_ObjStrHook, Addr(&objStr->hook)},
                                       {KELA_Popobject_WindowHook, Addr(&windowHook->hook)}});
    Object *win = Show(Group({po}));
    Press(win, button);
    ASSERT_EQ(windowHook->calls.size(), 1u);
    auto *popup = reinterpret_cast<Object *>(windowHook->calls[0][0]);
    Window *w = SystemWindow(popup);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Flags & WFLG_CLOSEGADGET) << "a full window has its close gadget";
    EXPECT_TRUE(w->Flags & WFLG_DRAGBAR);
    // Sets the attribute directly, standing for a click on the close gadget. The close is carried
    // out when the loop runs.
    Set(popup, {{KELA_Window_CloseRequest, TRUE}});
    RunLoopUntilIdle(app_);
    EXPECT_FALSE(AreaOf(content)->mad_Flags & KELADF_SHOWN) << "closed";
    EXPECT_TRUE(objStr->calls.empty()) << "the close gadget cancels";
    Set(win, {{KELA_Window_Open, FALSE}});
}

} // namespace
