// Popobject.kel: a Popstring whose pop-up is a window directly below it, as wide as it,
// holding a given object. Hooks tie the object to the string; the window follows its
// parent window, closes while the Popstring is hidden and opens again at its next draw.
// Poplist.kel: a Popobject whose object is a list view of texts; opening makes the entry
// that equals the string (ignoring case) active, a double click copies it back.
#include "classes/gadgets/gadget_input.h"
#include "classes/gadgets/popstring.h"
#include <kel/attribute_table.h>
#include <strings.h>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/list.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

using namespace kel::area;
using namespace kel::gadgets;

namespace {

// The first three are options that New turns on before it applies the caller's tags. kReopen is
// state: hiding an open pop-up sets it, and a reopening draw or a close clears it.
constexpr ULONG kLight = 0x10000000, kCloseOnHide = 0x20000000, kFollow = 0x40000000, kReopen = 0x80000000;
constexpr ULONG kListFrame = 6;

// The object belongs to the Popobject from creation to disposal, while window and group are
// non-null just while a pop-up exists. The Popstring keeps pointers to openHook and closeHook, so
// they have to live in the instance data and not on a stack.
struct PopobjectData {
    KELP_Class *cl;
    Object *self, *object, *window, *group;
    Hook *windowHook, *strObjHook, *objStrHook;
    Hook openHook, closeHook;
    KEL_EventHandlerNode handler;
    ULONG flags;
    Object *application; // that the pop-up window was added to: kept for its removal
};

PopobjectData *Po(KELP_Class *cl, Object *obj) { return static_cast<PopobjectData *>(INST_DATA(cl, obj)); }

// The object can be given at creation and read back, but not exchanged later. The options and the
// three hooks can change at run time; a new hook counts from its next call.
constexpr kel::attr::Attribute kAttributes[] = {
    KEL_ATTR(KELA_Popobject_Object, PopobjectData, object, Long, IG),
    KEL_ATTR(KELA_Popobject_Light, PopobjectData, flags, Bit, ISG, kel::attr::NoRedraw, kLight),
    KEL_ATTR(KELA_Popobject_CloseOnHide, PopobjectData, flags, Bit, ISG, kel::attr::NoRedraw, kCloseOnHide),
    KEL_ATTR(KELA_Popobject_Follow, PopobjectData, flags, Bit, ISG, kel::attr::NoRedraw, kFollow),
    KEL_ATTR(KELA_Popobject_WindowHook, PopobjectData, windowHook, Long, ISG),
    KEL_ATTR(KELA_Popobject_StrObjHook, PopobjectData, strObjHook, Long, ISG),
    KEL_ATTR(KELA_Popobject_ObjStrHook, PopobjectData, objStrHook, Long, ISG),
};

// Below the Popstring, in screen coordinates.
struct Place {
    LONG x, y, width;
};
// Adds the string's place inside its window to the window's place on the screen. With the window
// at 100,50 and a string at 20,30 that is 15 high, the pop-up goes to x 120 and y 95. Returns
// false while the string has no window.
bool PlaceOf(Object *obj, Place *p) {
    KEL_RenderInfo *ri = Data(obj)->mad_RenderInfo;
    if (!ri || !ri->Window) return false;
    const KEL_AreaData *a = Data(obj);
    p->x = a->mad_Left + WORD(ri->Window->LeftEdge);
    p->y = a->mad_Top + WORD(ri->Window->TopEdge) + a->mad_Height;
    p->width = a->mad_Width;
    return true;
}

// The object has to leave the group before the window is disposed: the window frees its group and
// what is still in it, and the object is needed for the next opening. Without a window this does
// nothing, so callers need not check first.
void TakeDown(PopobjectData *d) {
    if (!d->window) return;
    Object *win = d->window;
    SetOne(win, KELA_Window_Open, FALSE);
    if (d->application) kel::DoMethod(d->application, OM_REMMEMBER, win);
    d->application = nullptr;
    if (d->group) kel::DoMethod(d->group, OM_REMMEMBER, d->object);
    IIntuition->DisposeObject(win);
    d->window = nullptr;
    d->group = nullptr;
}

// Builds window and group anew for an opening and returns 1 only if the window is really open,
// which the Popstring takes as success. On failure the fields are null again and the object stays
// with the Popobject.
ULONG OpenWindow(PopobjectData *d) {
    Object *obj = d->self;
    Place p{};
    Object *app = kel::ApplicationOf(obj);
    if (!PlaceOf(obj, &p) || !app) return 0;
    const bool light = d->flags & kLight;
    d->group = light ? KEL_NewObject("Group.kel", KELA_Area_InnerLeft, 0, KELA_Area_InnerRight, 0, KELA_Area_InnerTop, 0,
                                     KELA_Area_InnerBottom, 0, TAG_DONE)
                     : KEL_NewObject("Group.kel", TAG_DONE);
    if (!d->group) return 0;
    // For a light window TAG_IGNORE lets the five tags after it count. Otherwise TAG_SKIP with the
    // value 5 jumps over them, from DragBar to SizeGadget, so that number must follow if a tag is
    // added or removed there.
    const ULONG lightTag = light ? ULONG(TAG_IGNORE) : ULONG(TAG_SKIP);
    d->window = KEL_NewObject("Window.kel", KELA_Window_LeftEdge, ULONG(p.x), KELA_Window_TopEdge, ULONG(p.y),
                              KELA_Window_Width, ULONG(p.width), lightTag, 5, KELA_Window_DragBar, FALSE,
                              KELA_Window_DepthGadget, FALSE, KELA_Window_CloseGadget, FALSE, KELA_Window_Borderless,
                              TRUE, KELA_Window_SizeGadget, FALSE, KELA_Window_KeepOnAppDispose, TRUE,
                              KELA_Window_NoMenus, TRUE, KELA_Window_Screen, ULONG(Data(obj)->mad_RenderInfo->Screen),
                              KELA_Window_RootObject, ULONG(d->group), TAG_DONE);
    // No window has taken the group over, so it is freed by hand. The object joins the group only
    // after this point and cannot be freed along with it.
    if (!d->window) {
        IIntuition->DisposeObject(d->group);
        d->group = nullptr;
        return 0;
    }
    kel::DoMethod(d->group, OM_ADDMEMBER, d->object);
    kel::DoMethod(app, OM_ADDMEMBER, d->window);
    d->application = app;
    // The close request is queued at the application and not run inside the window's own
    // notification, because closing ends in TakeDown, which disposes that window. The 5 counts the
    // words after it, the 2 those of the pushed method.
    kel::DoMethod(d->window, KELM_Notify_Notify, KELA_Window_CloseRequest, TRUE, app, 5, KELM_Application_PushMethod,
                  obj, 2, KELM_Popstring_Close, FALSE);
    // Called with the object already inside the window but before the window opens, so a hook can
    // still set what must be in place at opening, as WindowFunc does.
    CallHook(d->windowHook, d->object, d->window);
    SetOne(d->window, KELA_Window_Open, TRUE);
    // The window is asked whether it opened, since the set above yields no answer here. If it did
    // not, the steps of TakeDown follow without the closing.
    ULONG open = 0;
    IIntuition->GetAttr(KELA_Window_Open, d->window, &open);
    if (open) return 1;
    kel::DoMethod(app, OM_REMMEMBER, d->window);
    d->application = nullptr;
    kel::DoMethod(d->group, OM_REMMEMBER, d->object);
    IIntuition->DisposeObject(d->window);
    d->window = nullptr;
    d->group = nullptr;
    return 0;
}

// Runs when the Popstring opens. The object is prepared from the string first; a hook that returns
// 0 stops the opening, while a missing hook lets it go on.
ULONG OpenFunc(Hook *hook, APTR, APTR message) {
    auto *d = static_cast<PopobjectData *>(hook->h_Data);
    auto *string = reinterpret_cast<Object *>(static_cast<ULONG *>(message)[0]);
    if (d->strObjHook && !CallHook(d->strObjHook, d->object, string)) return 0;
    return OpenWindow(d);
}

ULONG CloseFunc(Hook *hook, APTR, APTR message) {
    auto *d = static_cast<PopobjectData *>(hook->h_Data);
    const auto *w = static_cast<ULONG *>(message);
    // Word 0 is the string, word 1 the success flag. The object's choice is copied back only on
    // success, and before TakeDown, while the object still sits in its window.
    if (d->objStrHook && w[1]) CallHook(d->objStrHook, d->object, w[0]);
    TakeDown(d);
    // A pop-up closed while hidden must not come back at the next draw.
    d->flags &= ~kReopen;
    return 0;
}

ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    const TagItem *tags = TagsOf(msg);
    auto *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, msg));
    if (!made) {
        // The given object passes to the Popobject even when creation fails, so it is disposed
        // here. PoplistNew relies on this and does not free its list view itself.
        if (auto *given = reinterpret_cast<Object *>(tavro::GetTag(KELA_Popobject_Object, 0, tags)))
            IIntuition->DisposeObject(given);
        return 0;
    }
    PopobjectData *d = Po(cl, made);
    d->cl = cl;
    d->self = made;
    d->flags = kLight | kCloseOnHide | kFollow;
    kel::attr::Apply(kAttributes, made, d, tags, kel::attr::I);
    // A Popobject without an object is refused. The dispose is sent to this class and not to the
    // object's true class, because a subclass has not set up its own data yet.
    if (!d->object) {
        ULONG dispose = OM_DISPOSE;
        IIntuition->CoerceMethodA(cl, made, reinterpret_cast<Msg>(&dispose));
        return 0;
    }
    d->openHook.h_Entry = OpenFunc;
    d->openHook.h_Data = d;
    d->closeHook.h_Entry = CloseFunc;
    d->closeHook.h_Data = d;
    TagItem hooks[] = {{KELA_Popstring_OpenHook, ULONG(&d->openHook)},
                       {KELA_Popstring_CloseHook, ULONG(&d->closeHook)},
                       {TAG_DONE, 0}};
    // Sent to the superclass because the hook attributes are the Popstring's. As this comes after
    // its creation, these hooks replace any open or close hook among the caller's tags.
    kel::DoSuperMethod(cl, made, OM_SET, hooks, 0);
    return reinterpret_cast<ULONG>(made);
}

// Acts on a change of the parent window while a pop-up exists and following is on. It moves the
// pop-up to the place PlaceOf works out now and keeps its size.
void Follow(PopobjectData *d, const IntuiMessage *im) {
    if (!(d->flags & kFollow) || !im || im->Class != IDCMP_CHANGEWINDOW || !d->window) return;
    Place p{};
    if (!PlaceOf(d->self, &p)) return;
    KEL_RenderInfo *ri = Data(d->group)->mad_RenderInfo;
    Window *popup = ri ? ri->Window : nullptr;
    // A pop-up that is already in place is left alone, so a change that did not move the string
    // causes no window traffic.
    if (!popup || (popup->LeftEdge == p.x && popup->TopEdge == p.y)) return;
    IIntuition->ChangeWindowBox(popup, p.x, p.y, popup->Width, popup->Height);
    IIntuition->MoveWindowInFrontOf(popup, Data(d->self)->mad_RenderInfo->Window);
}

} // namespace

ULONG PopobjectGetSize() { return sizeof(PopobjectData); }

ULONG PopobjectDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    case OM_DISPOSE: {
        PopobjectData *d = Po(cl, obj);
        // An open pop-up gives the object back before both go.
        TakeDown(d);
        // After TakeDown the object is in no group, so no other dispose reaches it.
        if (d->object) IIntuition->DisposeObject(d->object);
        d->object = nullptr;
        return kel::DoSuper(cl, obj, msg);
    }
    case OM_SET: kel::attr::Apply(kAttributes, obj, Po(cl, obj), TagsOf(msg), kel::attr::S); return kel::DoSuper(cl, obj, msg);
    case OM_GET: return kel::attr::Get(kAttributes, cl, obj, msg);
    case KELM_Area_Setup:
        if (!kel::DoSuper(cl, obj, msg)) return FALSE;
        AddHandler(obj, cl, &Po(cl, obj)->handler, -5, 0, IDCMP_CHANGEWINDOW);
        return TRUE;
    case KELM_Area_Cleanup:
        // The handler node is part of the instance data, so it has to be unhooked before the
        // object can go away.
        RemHandler(obj, &Po(cl, obj)->handler);
        return kel::DoSuper(cl, obj, msg);
    case KELM_Area_HandleEvent: Follow(Po(cl, obj), reinterpret_cast<const IntuiMessage *>(Word(msg, 1))); return 0;
    case KELM_Area_Draw: {
        kel::DoSuper(cl, obj, msg);
        PopobjectData *d = Po(cl, obj);
        // Opened after the superclass has drawn, when the string has its new place. The flag is
        // cleared whatever OpenWindow returns, so there is one attempt for each hiding.
        if ((d->flags & kCloseOnHide) && (d->flags & kReopen) && IsShown(obj)) {
            OpenWindow(d);
            d->flags &= ~kReopen;
        }
        return 0;
    }
    case KELM_Area_Hide: {
        PopobjectData *d = Po(cl, obj);
        // This goes past the Popstring's close protocol: no text is copied back and the Popstring
        // still counts as open, which fits the reopening at the next draw.
        if ((d->flags & kCloseOnHide) && d->window) {
            TakeDown(d);
            d->flags |= kReopen;
        }
        return kel::DoSuper(cl, obj, msg);
    }
    default: return kel::DoSuper(cl, obj, msg);
    }
}

// ---- Poplist ----

namespace {

// The hooks carry a pointer to this data in h_Data, through which the callbacks reach the list.
// The list belongs to the list view, and that to the Popobject.
struct PoplistData {
    Hook objStr, strObj, window;
    Object *list;
};

PoplistData *Pl(KELP_Class *cl, Object *obj) { return static_cast<PoplistData *>(INST_DATA(cl, obj)); }

// The entries are read from the list itself, which the list view wraps.
ULONG StrObjFunc(Hook *hook, APTR listview, APTR message) {
    Object *list = static_cast<PoplistData *>(hook->h_Data)->list;
    auto *string = reinterpret_cast<Object *>(static_cast<ULONG *>(message)[0]);
    ULONG text = 0;
    IIntuition->GetAttr(KELA_String_Contents, string, &text);
    // Stays -1 when the string has no text or no entry matches. With the entries Red, Green and
    // Blue and the string "green", the loop stops at 1; of equal entries the first wins.
    LONG found = -1;
    for (LONG i = 0; text; i++) {
        ULONG word = 0;
        kel::DoMethod(list, KELM_List_GetEntry, i, &word);
        const auto *entry = reinterpret_cast<CONST_STRPTR>(word);
        // The list ends at the first null entry, so its length is never asked for.
        if (!entry) break;
        if (strcasecmp(entry, reinterpret_cast<CONST_STRPTR>(text)) == 0) {
            found = i;
            break;
        }
    }
    SetOne(static_cast<Object *>(listview), KELA_List_Active, ULONG(found));
    return TRUE;
}

ULONG ObjStrFunc(Hook *hook, APTR, APTR message) {
    Object *list = static_cast<PoplistData *>(hook->h_Data)->list;
    auto *string = reinterpret_cast<Object *>(static_cast<ULONG *>(message)[0]);
    ULONG entry = 0;
    kel::DoMethod(list, KELM_List_GetEntry, ULONG(-1), &entry);
    // If the list returns no entry, the string is emptied and not handed a null pointer.
    const ULONG text = entry ? entry : ULONG("");
    SetOne(string, KELA_String_Contents, text);
    // Set after the contents, so that whoever is notified of the acknowledgement already reads the
    // new text.
    SetOne(string, KELA_String_Acknowledge, text);
    return 0;
}

// OpenWindow calls this just before the window opens, so the list view is the default object from
// the start.
ULONG WindowFunc(Hook *, APTR listview, APTR message) {
    SetOne(reinterpret_cast<Object *>(static_cast<ULONG *>(message)[0]), KELA_Window_DefaultObject, ULONG(listview));
    return 0;
}

ULONG PoplistNew(KELP_Class *cl, Object *obj, Msg msg) {
    const TagItem *tags = TagsOf(msg);
    auto *list = reinterpret_cast<Object *>(tavro::GetTag(KELA_Poplist_List, 0, tags));
    if (!list)
        list = KEL_NewObject("List.kel", KELA_Area_Frame, kListFrame, KELA_List_KeepActiveVisible, TRUE,
                             KELA_List_SourceArray, tavro::GetTag(KELA_Poplist_Entries, 0, tags), TAG_DONE);
    if (!list) return 0;
    Object *listview = KEL_NewObject("Listview.kel", KELA_List_Self, ULONG(list), TAG_DONE);
    if (!listview) {
        // Until a list view exists nothing else owns the list, so it is freed here, also when the
        // caller gave it.
        IIntuition->DisposeObject(list);
        return 0;
    }
    // A list view that did not take the list in as its child still shows and owns it.
    if (!Parent(list)) kel::DoMethod(listview, OM_ADDMEMBER, list);
    Object *o = mmDoSuperNew(cl, obj, KELA_Popobject_Object, ULONG(listview), TAG_MORE, ULONG(tags));
    // Nothing is freed here: the superclass has already disposed the list view, and the list with
    // it, when it fails.
    if (!o) return 0;
    PoplistData *d = Pl(cl, o);
    d->list = list;
    for (Hook *h : {&d->objStr, &d->strObj, &d->window}) h->h_Data = d;
    d->objStr.h_Entry = ObjStrFunc;
    d->strObj.h_Entry = StrObjFunc;
    d->window.h_Entry = WindowFunc;
    TagItem hooks[] = {{KELA_Popobject_StrObjHook, ULONG(&d->strObj)},
                       {KELA_Popobject_ObjStrHook, ULONG(&d->objStr)},
                       {KELA_Popobject_WindowHook, ULONG(&d->window)},
                       {TAG_DONE, 0}};
    IIntuition->SetAttrsA(o, hooks);
    // A double click asks for a close with success. This runs through the application's queue to
    // CloseFunc, which calls ObjStrFunc and then takes the window down, after the list view's own
    // notification is over.
    kel::DoMethod(listview, KELM_Notify_Notify, KELA_List_DoubleClick, TRUE, o, 2, KELM_Popstring_Close, TRUE);
    return reinterpret_cast<ULONG>(o);
}

} // namespace

ULONG PoplistGetSize() { return sizeof(PoplistData); }

ULONG PoplistDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return PoplistNew(cl, obj, msg);
    case OM_GET: return kel::attr::Get({}, cl, obj, msg);
    default: return kel::DoSuper(cl, obj, msg);
    }
}
