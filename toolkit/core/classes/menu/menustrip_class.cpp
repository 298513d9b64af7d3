// Menustrip.kel: the top of a menu tree. It counts and publishes the changes its menus
// and items report, builds the pop-up item lists of the tree, picks items without the
// platform's menus and shows the tree as a pop-up menu.
#include "classes/menu/menus.h"
#include <kel/attribute_table.h>
#include "classes/application/application.h"
#include <kel/area.h>
#include <kel/renderinfo.h>
#include <intuition/intuition.h>
#include <proto/exec.h>
#include <proto/intuition.h>
#include <tavro/tagwalk.h>
#include <kel/ids/application.h>
#include <kel/ids/notify.h>
#include <kel/ids/widgets.h>
#include <kel/ids/window.h>

using namespace kel::menus;

namespace {

struct StripData {
    ULONG magic;
    ULONG enabled;
    LONG nesting;
    LONG pending;
};

// Every change reported to any strip moves it; caches compare it with their own copy.
ULONG MenuChangeCount = 0;

constexpr ULONG kPopupBehaviourItem = 219;
constexpr ULONG kFlatten = 1;

StripData *Data(KELP_Class *cl, Object *obj) { return static_cast<StripData *>(INST_DATA(cl, obj)); }
ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }
ULONG SetAttr(Object *obj, ULONG attr, ULONG value) { return IIntuition->SetAttrs(obj, attr, value, TAG_DONE); }

Object *FirstChild(Object *obj) {
    return reinterpret_cast<Object *>(kel::DoMethod(obj, KELM_Family_GetChild, KELV_GetChild_Next, 0));
}
Object *NextChild(Object *obj, Object *after) {
    return reinterpret_cast<Object *>(kel::DoMethod(obj, KELM_Family_GetChild, KELV_GetChild_Next, after));
}
ULONG ChildCount(Object *obj) {
    ULONG n = 0;
    IIntuition->GetAttr(KELA_Family_ChildCount, obj, &n);
    return n;
}

// The strip's own set is bypassed: only the notifications on the level run.
void Publish(KELP_Class *cl, Object *obj, ULONG level) {
    TagItem tags[] = {{KELA_Menustrip_Changed, level}, {TAG_DONE, 0}};
    opSet set = {OM_SET, tags, nullptr};
    kel::DoSuper(cl, obj, reinterpret_cast<Msg>(&set));
}

ULONG Update(KELP_Class *cl, Object *obj, ULONG level) {
    StripData *d = Data(cl, obj);
    MenuChangeCount++;
    if (d->nesting == 0) Publish(cl, obj, level);
    else if (LONG(level) > d->pending) d->pending = LONG(level);
    return 0;
}

ULONG InitChange(KELP_Class *cl, Object *obj) {
    StripData *d = Data(cl, obj);
    if (d->nesting++ == 0) d->pending = 0;
    return 0;
}

ULONG ExitChange(KELP_Class *cl, Object *obj) {
    StripData *d = Data(cl, obj);
    if (d->nesting == 0) return 0;
    if (--d->nesting == 0) Publish(cl, obj, ULONG(d->pending));
    return 0;
}

// Attributes of menus and items; the strip answers none of them for its children.
constexpr ULONG kMenuLevelAttributes[] = {
    KELA_Menu_Title, KELA_Menu_Enabled, KELA_Menuitem_Title, KELA_Menuitem_Shortcut,
    KELA_Menuitem_Exclude, KELA_Menuitem_Enabled, KELA_Menuitem_Checkit, KELA_Menuitem_Checked,
    KELA_Menuitem_Toggle, KELA_Menuitem_CommandString, KELA_Menuitem_Picked,
};

bool GetChangeCount(Object *, const void *, ULONG *store) { return *store = MenuChangeCount, true; }

constexpr kel::attr::Attribute kAttributes[] = {
    KEL_ATTR(KELA_Menustrip_Enabled, StripData, enabled, Long, ISG).WithSet([](Object *, void *data, ULONG v) {
        static_cast<StripData *>(data)->enabled = v != 0;
        return true;
    }),
    kel::attr::Own(KELA_Menustrip_ChangeCount, kel::attr::G, nullptr, GetChangeCount),
};

ULONG Get(KELP_Class *cl, Object *obj, opGet *msg) {
    ULONG *store = msg->opg_Storage;
    if (!store) return 0;
    if (kel::attr::Answer(kAttributes, cl, obj, Data(cl, obj), msg->opg_AttrID, store)) return 1;
    if (kel::attr::Listed(kMenuLevelAttributes, msg->opg_AttrID)) return 0;
    return kel::DoSuper(cl, obj, reinterpret_cast<Msg>(msg));
}

void ReadEnabled(StripData *d, const TagItem *tags) {
    while (TagItem *t = tavro::NextTag(&tags)) kel::attr::Store(kAttributes, nullptr, d, t, kel::attr::IS);
}

ULONG New(KELP_Class *cl, Object *obj, opSet *msg) {
    auto *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, reinterpret_cast<Msg>(msg)));
    if (!made) return 0;
    StripData *d = Data(cl, made);
    d->magic = kStripMagic;
    d->enabled = TRUE;
    ReadEnabled(d, msg->ops_AttrList);
    return reinterpret_cast<ULONG>(made);
}

ULONG Dispose(KELP_Class *cl, Object *obj, Msg msg) {
    Data(cl, obj)->magic = 0;
    return kel::DoSuper(cl, obj, msg);
}

// ---- pop-up item lists ----

CONST_STRPTR TitleOf(Object *obj) {
    ULONG title = 0;
    if (!IIntuition->GetAttr(KELA_Menu_Title, obj, &title)) IIntuition->GetAttr(KELA_Menuitem_Title, obj, &title);
    return reinterpret_cast<CONST_STRPTR>(title);
}

// {root or null, flags}: the list's pool handle lies in the word before the first record.
ULONG CreateFlymenuList(Object *strip, Msg msg) {
    Object *root = reinterpret_cast<Object *>(Word(msg, 1));
    const ULONG flags = Word(msg, 2);
    APTR pool = IExec->AllocSysObjectTags(ASOT_MEMPOOL, ASOPOOL_MFlags, MEMF_SHARED | MEMF_CLEAR, ASOPOOL_Puddle, 2000,
                                          ASOPOOL_Threshold, 1000, ASOPOOL_Name, "Menustrip.kel pool", TAG_DONE);
    if (!pool) return 0;
    if (!root) root = strip;
    bool titleLine = false;
    CONST_STRPTR title = nullptr;
    if (ChildCount(root) == 1 && (flags & kFlatten)) {
        root = FirstChild(root);
        title = TitleOf(root);
        titleLine = true;
    }
    const ULONG count = ChildCount(root) + (titleLine ? 1 : 0);
    auto *block = static_cast<ULONG *>(IExec->AllocPooled(pool, (count + 1) * sizeof(FlyRecord) + 4));
    if (!block) {
        IExec->FreeSysObject(ASOT_MEMPOOL, pool);
        return 0;
    }
    block[0] = reinterpret_cast<ULONG>(pool);
    auto *list = reinterpret_cast<FlyRecord *>(block + 1);
    FlyRecord *next = list;
    if (titleLine) *next++ = FlyRecord{kFlyTitle, nullptr, title, 0, nullptr, nullptr, 0};
    for (Object *c = FirstChild(root); c && next < list + count; c = NextChild(root, c))
        kel::DoMethod(c, KELM_Menu_FillFlymenu, pool, next++);
    *next = FlyRecord{};
    return reinterpret_cast<ULONG>(list);
}

ULONG DeleteFlymenuList(Msg msg) {
    if (auto *list = reinterpret_cast<ULONG *>(Word(msg, 1)))
        IExec->FreeSysObject(ASOT_MEMPOOL, reinterpret_cast<APTR>(list[-1]));
    return 0;
}

// ---- picks without the platform's menus ----

bool Flag(Object *item, ULONG attr) {
    ULONG v = 0;
    IIntuition->GetAttr(attr, item, &v);
    return v != 0;
}

void RememberMenuWindow(Object *app, Object *window) {
    for (KELP_Class *c = app ? OCLASS(app) : nullptr; c; c = c->cl_Super)
        if (c == ApplicationClass) AppData(app)->menuWindow = window;
}

// {item, pop-up record or null, window or null}. A key pick of a checkable item that
// does not toggle sets its mark, as a pick from the menus does; a toggling one inverts it.
ULONG TriggerFlymenu(Object *strip, Msg msg) {
    auto *item = reinterpret_cast<Object *>(Word(msg, 1));
    auto *record = reinterpret_cast<const FlyRecord *>(Word(msg, 2));
    auto *window = reinterpret_cast<Object *>(Word(msg, 3));
    if (!item) return 0;
    const bool checkable = Flag(item, KELA_Menuitem_Checkit), toggles = Flag(item, KELA_Menuitem_Toggle);
    bool checked;
    if (record) checked = (record->flags & kFlyFlagChecked) != 0;
    else checked = checkable && !toggles ? true : !Flag(item, KELA_Menuitem_Checked);
    MenuItem picked{};
    if (Flag(item, KELA_Menuitem_Enabled)) picked.Flags |= ITEMENABLED;
    if (checkable) picked.Flags |= CHECKIT;
    if (toggles) picked.Flags |= MENUTOGGLE;
    if (checked) picked.Flags |= CHECKED;
    Object *app = kel::ApplicationOf(window ? window : strip);
    RememberMenuWindow(app, window);
    SetAttr(item, KELA_Menuitem_Picked, reinterpret_cast<ULONG>(&picked));
    if (window) {
        const ULONG udata = KEL_NOTIFYDATA(item)->nd_UserData;
        if (app) {
            kel::DoMethod(app, KELM_Application_ReturnID, udata);
            SetAttr(app, KELA_Application_MenuAction, udata);
        }
        SetAttr(window, KELA_Window_MenuAction, udata);
    }
    return 0;
}

// ---- the pop-up menu ----

// The Area data of a shown object, or null.
KEL_AreaData *ShownArea(Object *obj) {
    for (KELP_Class *c = obj ? OCLASS(obj) : nullptr; c; c = c->cl_Super)
        if (c == AreaClass) {
            auto *area = static_cast<KEL_AreaData *>(INST_DATA(c, obj));
            return area->mad_Flags & KELADF_VISIBLE ? area : nullptr;
        }
    return nullptr;
}

// {object, x, y}: the user data of the item picked, or 0.
ULONG Popup(Object *strip, Msg msg) {
    auto *obj = reinterpret_cast<Object *>(Word(msg, 1));
    const LONG x = LONG(Word(msg, 2)), y = LONG(Word(msg, 3));
    const ULONG count = ChildCount(strip);
    KEL_AreaData *area = count ? ShownArea(obj) : nullptr;
    struct Window *w = area && area->mad_RenderInfo ? area->mad_RenderInfo->Window : nullptr;
    if (!w) return 0;
    auto *list = reinterpret_cast<FlyRecord *>(
        kel::DoMethod(strip, KELM_Menustrip_CreateFlymenuList, count == 1 ? FirstChild(strip) : nullptr, 0));
    if (!list) return 0;
    ULONG behaviour = 0;
    kel::DoMethod(obj, KELM_Notify_GetConfigItem, kPopupBehaviourItem, &behaviour);
    Object *app = kel::ApplicationOf(obj);
    Object *popup = KEL_NewObject("Flymenu.kel", 0xad002001, list, 0xad00200c, app, 0xad002004, obj, 0xad002005,
                                  w->LeftEdge + x, 0xad002007, w->TopEdge + y, 0xad002006, 1, 0xad002009, 1,
                                  0xad00200b, 3, 0xad002003, 0, 0xad002014, behaviour, 0xad002013, 3, TAG_DONE);
    ULONG answer = 0;
    if (popup) {
        KEL_NOTIFYDATA(popup)->nd_Parent = obj;
        kel::DoMethod(popup, KELM_Notify_GlobalSetup, kel::GlobalInfoOf(obj));
        kel::DoMethod(popup, KELM_Flymenu_Run, w);
        auto *chosen = reinterpret_cast<const FlyRecord *>(kel::DoMethod(popup, KELM_Flymenu_NextPick));
        if (chosen && chosen->item) answer = KEL_NOTIFYDATA(chosen->item)->nd_UserData;
        KEL_NOTIFYDATA(popup)->nd_Parent = nullptr;
        KEL_DisposeObject(popup);
    }
    kel::DoMethod(strip, KELM_Menustrip_DeleteFlymenuList, list);
    return answer;
}

// {one-character upper-case string}: the first menu that knows the key answers.
ULONG FindShortcut(Object *obj, Msg msg) {
    for (Object *c = FirstChild(obj); c; c = NextChild(obj, c))
        if (ULONG found = kel::DoMethodA(c, msg)) return found;
    return 0;
}

} // namespace

ULONG MenustripGetSize() { return sizeof(StripData); }

ULONG MenustripDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG id = msg->MethodID;
    switch (id) {
    case OM_NEW: return New(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_DISPOSE: return Dispose(cl, obj, msg);
    case OM_SET: ReadEnabled(Data(cl, obj), reinterpret_cast<opSet *>(msg)->ops_AttrList); break;
    case OM_GET: return Get(cl, obj, reinterpret_cast<opGet *>(msg));
    case KELM_Menustrip_InitChange: return InitChange(cl, obj);
    case KELM_Menustrip_ExitChange: return ExitChange(cl, obj);
    case KELM_Menustrip_Update: return Update(cl, obj, Word(msg, 2));
    case KELM_Menustrip_CreateFlymenuList: return CreateFlymenuList(obj, msg);
    case KELM_Menustrip_DeleteFlymenuList: return DeleteFlymenuList(msg);
    case KELM_Menustrip_TriggerFlymenu: return TriggerFlymenu(obj, msg);
    case KELM_Menustrip_Popup: return Popup(obj, msg);
    case KELM_Menu_FindShortcut: return FindShortcut(obj, msg);
    // A record describes one menu or item; the strip has none to fill.
    case KELM_Menu_WriteStructure:
    case KELM_Menu_FillFlymenu: return 0;
    }
    if (IsChildChange(id)) {
        const ULONG answer = kel::DoSuper(cl, obj, msg);
        if (answer || id == KELM_Family_Sort) Update(cl, obj, kChildrenChanged);
        return answer;
    }
    return kel::DoSuper(cl, obj, msg);
}
