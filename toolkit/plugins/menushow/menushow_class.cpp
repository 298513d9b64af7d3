// Menushow.kel: a window's menu strip shown inside the window as a row (or column) of
// menu titles that highlight under the pointer and open their menu as a Flymenu.kel
// pop-up when clicked or their key is pressed; moving onto another title while a menu is
// open switches to that title's menu.
#include <kel/plugin_frame.h>
#include <kel/area.h>
#include <kel/renderinfo.h>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/notify.h>
#include <kel/ids/widgets.h>
#include <kel/ids/window.h>
#include <intuition/intuition.h>
#include <tavro/tagwalk.h>

// Turns a menu strip into a group of Text.kel titles, each holding its menu as user data, followed
// by a filler without any. Menushow_Dispatcher routes the methods: SetMenu rebuilds the children
// and subscribes to the strip's changes, HandleEvent picks a title from a key, pointer change or
// button press, and Pop takes that title's menu from opening to disposal within one call.
// PopupDispatcher belongs to the pop-up's own class and reaches back to the display to queue the
// next Pop. Strip, highlighted title and event handler live in MenushowData; Setup registers the
// handler and Cleanup removes it.
extern KEL_CustomClass *Menushow_Class;

namespace {

constexpr ULONG kRevision = 291;
constexpr ULONG kEvents = 0x40080408; // pointer-object change, window inactive, raw keys, buttons
// The application's settings: the menu strip's background and the menu titles' release mode.
constexpr ULONG kStripBackgroundItem = 211, kTitleReleaseModeItem = 218;
// Has static storage because its address is handed to title objects as an attribute value.
constexpr char kGhosted[] = "\x1bg";

// The strip is borrowed: this class stores the pointer and its notifications but does not dispose
// the strip. current is the highlighted title or null, and has to be reset whenever the titles are
// disposed.
struct MenushowData {
    Object *strip;
    Object *current;
    KEL_EventHandlerNode handler;
    // Pop treats 2 as opening upwards and 4 as opening leftwards; other values follow the group's
    // direction.
    UBYTE placement;
};

MenushowData *Data(KELP_Class *cl, Object *obj) { return static_cast<MenushowData *>(INST_DATA(cl, obj)); }

// The result starts at 0, so an attribute the object does not answer reads as 0.
ULONG GetOf(Object *o, ULONG attr) {
    ULONG value = 0;
    kel::DoMethod(o, OM_GET, attr, &value);
    return value;
}
void SetOf(Object *o, ULONG attr, ULONG value) {
    TagItem tags[] = {{attr, value}, {TAG_DONE, 0}};
    kel::DoMethod(o, OM_SET, reinterpret_cast<ULONG>(tags), 0);
}

// A member is a title when it carries its menu as user data.
Object *MenuOf(Object *title) { return reinterpret_cast<Object *>(KEL_NOTIFYDATA(title)->nd_UserData); }

// The children of a group (the display) or a family (the strip), in order.
template <typename F> void ForEachChild(Object *o, ULONG listAttr, F f) {
    ULONG list = 0;
    if (!kel::DoMethod(o, OM_GET, listAttr, &list) || !list) return;
    // NextObject moves the cursor on before it hands out a child, so f may take that child out of
    // the list.
    APTR cursor = reinterpret_cast<List *>(list)->lh_Head;
    while (Object *child = static_cast<Object *>(IIntuition->NextObject(&cursor))) f(child);
}
template <typename F> void ForEachMember(Object *display, F f) { ForEachChild(display, KELA_Group_ChildList, f); }
template <typename F> void ForEachMenu(Object *strip, F f) { ForEachChild(strip, KELA_Family_List, f); }

// Accepts null. The filler carries no user data and therefore fails this test, which keeps it out
// of highlighting, key search and menu switching.
bool IsTitle(Object *o) { return o && MenuOf(o); }

// Leaves at most one title highlighted. which is only compared, not dereferenced, so null, a
// foreign object or a title that is already gone simply clears all highlights and leaves current
// null. Pop relies on this.
void Highlight(Object *obj, MenushowData *d, Object *which) {
    d->current = nullptr;
    ForEachMember(obj, [&](Object *m) {
        if (!IsTitle(m)) return;
        if (m == which) {
            SetOf(m, KELA_Area_Highlight, 1);
            d->current = m;
        } else {
            SetOf(m, KELA_Area_Highlight, 0);
        }
    });
}

// Repeats the call until it answers 0, because SetMenu registers the same attribute and target
// three times.
void ForgetStrip(Object *obj, Object *strip) {
    if (!strip) return;
    while (kel::DoMethod(strip, KELM_Notify_KillNotifyObj, KELA_Menustrip_Changed, obj)) {
    }
}

// strip is a strip object, null for a bar with just the filler, or one of two markers: -1 rebuilds
// from the strip already stored, -2 leaves the titles in place and refreshes only their ghosting.
// The result is 1 after a complete rebuild, and 0 for -2 or on failure.
ULONG SetMenu(KELP_Class *cl, Object *obj, Object *strip) {
    MenushowData *d = Data(cl, obj);
    if (reinterpret_cast<LONG>(strip) == -2) {
        ForEachMember(obj, [&](Object *m) {
            if (IsTitle(m)) SetOf(m, KELA_Text_PreParse, GetOf(MenuOf(m), KELA_Menu_Enabled) ? 0 : reinterpret_cast<ULONG>(kGhosted));
        });
        return 0;
    }
    if (reinterpret_cast<LONG>(strip) == -1) strip = d->strip;
    // Old registrations go first; otherwise each rebuild from the same strip would add three more
    // and one change would trigger several rebuilds.
    ForgetStrip(obj, d->strip);
    if (strip != d->strip) ForgetStrip(obj, strip);
    d->strip = strip;
    // The titles are about to be disposed, so the pointer to the highlighted one must not survive
    // them.
    d->current = nullptr;
    // The group's children may change only between InitChange and ExitChange. The loop below then
    // removes and disposes members, filler included, until none is returned.
    if (!kel::DoMethod(obj, KELM_Group_InitChange)) return 0;
    while (Object *m = reinterpret_cast<Object *>(kel::DoMethod(obj, OM_REMMEMBER, ~0UL))) IKELMaster->KEL_DisposeObject(m);
    bool ok = true;
    const bool horizontal = GetOf(obj, KELA_Group_Horiz) != 0;
    if (strip) {
        // Changed values 3 and 2 rebuild the titles through the -1 marker, while 1 takes the -2
        // path. The 2 after obj counts the method and its argument.
        kel::DoMethod(strip, KELM_Notify_Notify, KELA_Menustrip_Changed, 3, obj, 2, KELM_Menushow_SetMenu, ~0UL);
        kel::DoMethod(strip, KELM_Notify_Notify, KELA_Menustrip_Changed, 2, obj, 2, KELM_Menushow_SetMenu, ~0UL);
        kel::DoMethod(strip, KELM_Notify_Notify, KELA_Menustrip_Changed, 1, obj, 2, KELM_Menushow_SetMenu, ULONG(-2));
        ForEachMenu(strip, [&](Object *menu) {
            const char *title = reinterpret_cast<const char *>(GetOf(menu, KELA_Menu_Title));
            const char *shortcut = reinterpret_cast<const char *>(GetOf(menu, KELA_Menuitem_Shortcut));
            const bool enabled = GetOf(menu, KELA_Menu_Enabled) != 0;
            // Declared outside the branch below because shortcut may point into it until the key
            // is set on the title.
            char key[2] = {0, 0};
            // A shortcut of -1 means the key is stored in the title text. For "E", NUL, "Edit",
            // the key becomes 'E' and title moves on two bytes to "Edit", so a one-letter title
            // used this way must have a second string after its NUL. A longer title stays whole
            // and gets no key.
            if (reinterpret_cast<LONG>(shortcut) == -1) {
                shortcut = nullptr;
                if (title && title[0] && !title[1]) {
                    key[0] = title[0];
                    shortcut = key;
                    title += 2;
                }
            }
            Object *t = IKELMaster->KEL_NewObject("Text.kel", KELA_Text_Contents, title, KELA_Area_FrameType, 16,
                                                   KELA_Area_Highlight, 0, KELA_Text_SetMin, horizontal ? 0 : 1,
                                                   KELA_Text_SetMax, 1, KELA_Notify_UserData, menu, KELA_Text_PreParse,
                                                   enabled ? nullptr : kGhosted, TAG_DONE);
            // One failed title does not stop the others: it is left out, and SetMenu reports 0 at
            // the end.
            if (!t) {
                ok = false;
                return;
            }
            if (shortcut && shortcut[0]) {
                // The UBYTE casts keep characters above 127 from being sign-extended into large
                // attribute values.
                TagItem keys[] = {{KELA_Text_HiChar, UBYTE(shortcut[0])}, {KELA_Area_ControlChar, UBYTE(shortcut[0])}, {TAG_DONE, 0}};
                kel::DoMethod(t, OM_SET, reinterpret_cast<ULONG>(keys), 0);
            }
            kel::DoMethod(obj, OM_ADDMEMBER, t);
        });
    }
    Object *filler = horizontal ? IKELMaster->KEL_NewObject("Text.kel", KELA_Text_Contents, " ", KELA_Area_FrameType, 16,
                                                            KELA_Area_Highlight, 0, TAG_DONE)
                                : IKELMaster->KEL_NewObject("Rectangle.kel", KELA_Area_FixWidth, 4, TAG_DONE);
    if (filler) kel::DoMethod(obj, OM_ADDMEMBER, filler);
    kel::DoMethod(obj, KELM_Group_ExitChange);
    return ok ? 1 : 0;
}

// The pop-up of one title's menu: it only watches the pointer leave the menu for another
// title, and then asks for that title's menu after this one has closed.
ULONG PopupDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    if (msg->MethodID != KELM_Flymenu_Unhandled) return kel::DoSuper(cl, obj, msg);
    const auto *m = reinterpret_cast<const IntuiMessage *>(reinterpret_cast<const ULONG *>(msg)[1]);
    // Pop stores the display and its class in these two fields; when either is null the event is
    // ignored.
    Object *display = KEL_NOTIFYDATA(obj)->nd_Parent;
    auto *showClass = reinterpret_cast<KEL_CustomClass *>(KEL_NOTIFYDATA(obj)->nd_UserData);
    if (!m || m->Class != IDCMP_MOUSEMOVE || !display || !showClass) return 0;
    const KEL_AreaData *a = KEL_AREADATA(display);
    if (!a->mad_RenderInfo || !a->mad_RenderInfo->Window) return 0;
    const Window *w = a->mad_RenderInfo->Window;
    // Converts the pointer position to the display window's coordinates, which the mad_ boxes use.
    // With the window at left edge 20, a MouseX of 75 becomes 55.
    const LONG x = m->MouseX - w->LeftEdge, y = m->MouseY - w->TopEdge;
    // Right and bottom edges are exclusive: a box at 10 with width 30 covers 10 to 39.
    if (x < a->mad_Left || y < a->mad_Top || x >= a->mad_Left + a->mad_Width || y >= a->mad_Top + a->mad_Height) return 0;
    // INST_DATA needs the display's class here, since cl is the pop-up's class.
    MenushowData *d = static_cast<MenushowData *>(INST_DATA(showClass->kcc_Class, display));
    Object *other = nullptr;
    ForEachMember(display, [&](Object *t) {
        const KEL_AreaData *ta = KEL_AREADATA(t);
        // The current title is skipped, so moving back onto the title whose menu is open does not
        // reopen it.
        if (!other && IsTitle(t) && t != d->current && x >= ta->mad_Left && y >= ta->mad_Top &&
            x < ta->mad_Left + ta->mad_Width && y < ta->mad_Top + ta->mad_Height)
            other = t;
    });
    if (!other) return 0;
    KEL_GlobalInfo *gi = KEL_NOTIFYDATA(display)->nd_GlobalInfo;
    if (!gi || !gi->gi_ApplicationObject) return 0;
    // Queued instead of called directly, because the Pop that owns this pop-up is still running
    // and has yet to dispose it.
    kel::DoMethod(gi->gi_ApplicationObject, KELM_Application_PushMethod, display, 2, KELM_Menushow_Pop, other);
    return 1;
}

// Returns 0 on every path; choices reach the strip through TriggerFlymenu, not through the result.
ULONG Pop(KELP_Class *cl, Object *obj, Object *title) {
    MenushowData *d = Data(cl, obj);
    if (title != d->current) Highlight(obj, d, title);
    // A queued title may have been disposed by a rebuild in the meantime. Highlight then finds no
    // match and leaves current null, so this test has to come before title is dereferenced.
    if (!d->current || !d->strip) return 0;
    bool inStrip = false;
    // Also checks that the title's menu is still in the strip, since a menu can leave it before
    // the titles are rebuilt.
    ForEachMenu(d->strip, [&](Object *menu) { inStrip |= menu == MenuOf(title); });
    if (!inStrip) return 0;
    const KEL_AreaData *ta = KEL_AREADATA(title);
    KEL_RenderInfo *ri = ta->mad_RenderInfo;
    if (!ri || !ri->Window) return 0;
    LONG x = ta->mad_Left + ri->Window->LeftEdge, y = ta->mad_Top + ri->Window->TopEdge;
    // Placements 2 and 4 keep the title's top left corner as anchor and set an alignment of 2
    // below. Otherwise the anchor moves past the title: with window top 30, title top 12 and
    // height 14, a row opens its menu at y = 56.
    if (d->placement != 2 && d->placement != 4) {
        if (GetOf(obj, KELA_Group_Horiz)) y += ta->mad_Height;
        else x += ta->mad_Width;
    }
    KEL_GlobalInfo *gi = KEL_NOTIFYDATA(obj)->nd_GlobalInfo;
    Object *app = gi ? gi->gi_ApplicationObject : nullptr;
    ULONG releaseMode = 0;
    if (app) kel::DoMethod(app, KELM_Notify_GetConfigItem, kTitleReleaseModeItem, &releaseMode);
    KEL_CustomClass *popupClass = IKELMaster->KEL_CreateCustomClass(
        nullptr, "Flymenu.kel", nullptr, 4, reinterpret_cast<APTR>(kel::ClassDispatch<PopupDispatcher>::Custom));
    if (!popupClass) return 0;
    Object *popup = static_cast<Object *>(IIntuition->NewObject(
        popupClass->kcc_Class, nullptr, KELA_Flymenu_Application, app, KELA_Flymenu_Owner, title, KELA_Flymenu_Left, x,
        KELA_Flymenu_Top, y, KELA_Flymenu_AlignX, d->placement == 4 ? 2 : 1, KELA_Flymenu_AlignY,
        d->placement == 2 ? 2 : 1, KELA_Flymenu_Mode, 3, KELA_Flymenu_MultiSelect, 1, KELA_Flymenu_ReleaseMode,
        releaseMode, TAG_DONE));
    if (!popup) {
        IKELMaster->KEL_DeleteCustomClass(popupClass);
        return 0;
    }
    // The display's class and the display, for the pop-up's pointer watch.
    KEL_NOTIFYDATA(popup)->nd_UserData = reinterpret_cast<ULONG>(Menushow_Class);
    KEL_NOTIFYDATA(popup)->nd_Parent = obj;
    kel::DoMethod(popup, KELM_Notify_GlobalSetup, gi);
    // The strip builds the entry list and must get it back through DeleteFlymenuList; with no
    // list, the pop-up and its class are torn down at once.
    ULONG entries = kel::DoMethod(d->strip, KELM_Menustrip_CreateFlymenuList, MenuOf(title), 0);
    if (!entries) {
        KEL_NOTIFYDATA(popup)->nd_Parent = nullptr;
        IKELMaster->KEL_DisposeObject(popup);
        IKELMaster->KEL_DeleteCustomClass(popupClass);
        return 0;
    }
    SetOf(popup, KELA_Flymenu_Entries, entries);
    kel::DoMethod(popup, KELM_Flymenu_Open, ri->Window);
    Object *windowObject = ri->WindowObject;
    // Several choices can arrive, as MultiSelect is on. Each is triggered before the list is
    // deleted, because e is read as an entry here.
    while (ULONG e = kel::DoMethod(popup, KELM_Flymenu_NextResult))
        kel::DoMethod(d->strip, KELM_Menustrip_TriggerFlymenu, reinterpret_cast<const ULONG *>(e)[5], e, windowObject);
    kel::DoMethod(d->strip, KELM_Menustrip_DeleteFlymenuList, entries);
    // Clears the link to the display first, so PopupDispatcher ignores pointer moves during
    // disposal. The object must go before its class.
    KEL_NOTIFYDATA(popup)->nd_Parent = nullptr;
    IKELMaster->KEL_DisposeObject(popup);
    IKELMaster->KEL_DeleteCustomClass(popupClass);
    return 0;
}

// May return an object outside this display, or null; Highlight copes with both.
Object *UnderPointer(Object *obj) {
    KEL_RenderInfo *ri = KEL_AREADATA(obj)->mad_RenderInfo;
    return ri && ri->WindowObject ? reinterpret_cast<Object *>(GetOf(ri->WindowObject, KELA_Window_MouseObject)) : nullptr;
}

ULONG HandleEvent(KELP_Class *cl, Object *obj, Msg msg) {
    MenushowData *d = Data(cl, obj);
    const auto *im = reinterpret_cast<const IntuiMessage *>(reinterpret_cast<const ULONG *>(msg)[1]);
    if (!im) return 0;
    switch (im->Class) {
    case IDCMP_RAWKEY: {
        // Ignores key repeats, so holding a key down does not open the menu again and again.
        if (im->Qualifier & IEQUALIFIER_REPEAT) return 0;
        const LONG c = IKELMaster->KELP_IMsgToChar(im, 0, 0);
        if (c <= 0) return 0;
        Object *found = nullptr;
        ForEachMember(obj, [&](Object *t) {
            if (found || !IsTitle(t)) return;
            const LONG hi = LONG(GetOf(t, KELA_Text_HiChar) & 0xFF);
            // A title key 'E' matches typed 'E' and 'e', but a key 'e' matches only 'e'. The first
            // matching title wins.
            if (hi && (hi == c || LONG(IUtility->ToLower(ULONG(hi))) == c)) found = t;
        });
        if (!found) return 0;
        if (found != d->current) Highlight(obj, d, found);
        kel::DoMethod(obj, KELM_Menushow_Pop, found);
        return 1;
    }
    case KEL_IDCMP_MOUSEOBJECT: {
        Object *under = UnderPointer(obj);
        if (under != d->current) Highlight(obj, d, under);
        return 0;
    }
    case IDCMP_MOUSEBUTTONS:
        // Releases carry the up prefix in Code and so fail this test; only presses open a menu.
        if (im->Code != IECODE_LBUTTON && im->Code != IECODE_RBUTTON) return 0;
        // Brings the highlight up to date before it is used, so a press on the filler clears
        // current and opens nothing.
        if (Object *under = UnderPointer(obj); under != d->current) Highlight(obj, d, under);
        if (!d->current) return 0;
        kel::DoMethod(obj, KELM_Menushow_Pop, d->current);
        return 1;
    default: return 0;
    }
}

ULONG Setup(KELP_Class *cl, Object *obj, Msg msg) {
    MenushowData *d = Data(cl, obj);
    KEL_GlobalInfo *gi = KEL_NOTIFYDATA(obj)->nd_GlobalInfo;
    ULONG background = 0;
    if (gi && gi->gi_ApplicationObject &&
        kel::DoMethod(gi->gi_ApplicationObject, KELM_Notify_GetConfigItem, kStripBackgroundItem, &background)) {
        // Set before the superclass runs its setup, so that setup already sees the configured
        // background.
        TagItem tags[] = {{KELA_Area_Background, background}, {TAG_DONE, 0}};
        kel::DoSuperMethod(cl, obj, OM_SET, reinterpret_cast<ULONG>(tags), 0);
    }
    // On failure nothing has been registered yet, so there is no handler to take back.
    if (!kel::DoSuper(cl, obj, msg)) return 0;
    d->handler.ehn_Priority = -1;
    d->handler.ehn_Flags = KELEHF_ONLYWHENSHOWN;
    d->handler.ehn_Object = obj;
    d->handler.ehn_Class = cl;
    d->handler.ehn_Events = kEvents;
    KEL_RenderInfo *ri = KEL_AREADATA(obj)->mad_RenderInfo;
    if (ri && ri->WindowObject) kel::DoMethod(ri->WindowObject, KELM_Window_AddEventHandler, &d->handler);
    return 1;
}

ULONG Cleanup(KELP_Class *cl, Object *obj, Msg msg) {
    KEL_RenderInfo *ri = KEL_AREADATA(obj)->mad_RenderInfo;
    // Removed before the superclass cleans up, while the render info still leads to the window the
    // handler was added to.
    if (ri && ri->WindowObject) kel::DoMethod(ri->WindowObject, KELM_Window_RemEventHandler, &Data(cl, obj)->handler);
    return kel::DoSuper(cl, obj, msg);
}

ULONG Menushow_Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: {
        const TagItem *given = reinterpret_cast<opSet *>(msg)->ops_AttrList;
        Object *made = DoSuperNew(cl, obj, KELA_Group_Horiz, 1, KELA_Area_FrameType, 15, KELA_Area_Font, ULONG(-10),
                                  TAG_MORE, reinterpret_cast<ULONG>(given), TAG_DONE);
        if (!made) return 0;
        // During OM_NEW obj is not yet the new object, so the instance data must be taken from
        // made.
        MenushowData *d = Data(cl, made);
        *d = {};
        SetMenu(cl, made, nullptr);
        d->placement = UBYTE(tavro::GetTag(KELA_Window_Menustrip, 0, given));
        return reinterpret_cast<ULONG>(made);
    }
    // Without this the strip, which can outlive the display, would keep notifying a disposed
    // object.
    case OM_DISPOSE: ForgetStrip(obj, Data(cl, obj)->strip); break;
    case OM_GET:
        if (kel::AnswerOwnVersion(cl, obj, w[1], reinterpret_cast<ULONG *>(w[2]), KEL_PLUGIN_VERSION, kRevision)) return 1;
        break;
    case KELM_Area_Setup: return Setup(cl, obj, msg);
    case KELM_Area_Cleanup: return Cleanup(cl, obj, msg);
    case KELM_Area_HandleEvent: return HandleEvent(cl, obj, msg);
    case KELM_Menushow_SetMenu: return SetMenu(cl, obj, reinterpret_cast<Object *>(w[1]));
    case KELM_Menushow_Pop: return Pop(cl, obj, reinterpret_cast<Object *>(w[1]));
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

// 291 repeats kRevision, which OM_GET answers with, so a change to one belongs in both.
KEL_PLUGIN_KEL(Menushow, "Menushow.kel", 291, "Group.kel", MenushowData, Menushow_Dispatcher)
