// Window.kel: the menu of the border pop-up button (iconify, snapshot, the embedded menu
// bar's border, the public screen to move to, the settings, the about window) and the
// move of the application to the next public screen. The menu is a private subclass of
// the pop-up menu plug-in that exists for one call: it fills its entries from the
// window's buttons and state, with the toolkit's texts, and makes the list of stored
// screens only when the user opens it.
#include "classes/window/window.h"
#include "classes/menu/menus.h"
#include "classes/application/application.h"
#include <kel/dataspace.h>
#include <kel/kellocale.h>
#include <proto/intuition.h>
#include <tavro/tagwalk.h>
#include <string.h>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/notify.h>
#include <kel/ids/widgets.h>
#include <kel/ids/window.h>

using namespace kel::window;
using kel::menus::FlyRecord;

namespace {

// Runs one pop-up menu from creation to disposal and carries out the user's choice.
// HandleWinborderMenu makes a temporary class and one object; BorderMenuNew fills the records
// through FillMenu, and running the menu returns the chosen record, whose item word Act decodes.
// Copied texts and screen lists live in the object's pool, so the choice must be handled before
// the object is disposed of. Work that runs later goes through the application's queue with data
// that outlives the menu. The jump to the next screen needs no menu and is also reachable from
// outside.
constexpr ULONG kScreenItem = 36;
constexpr ULONG kWindowTag = 0x12341236;
constexpr ULONG kFlyX = 0xad002005, kFlyY = 0xad002007, kFlyXMode = 0xad002006, kFlyYMode = 0xad002009,
                kFlyKind = 0xad00200b, kFlyApplication = 0xad00200c, kFlyList = 0xad002001;
constexpr ULONG kOnDemand = 0x80, kInert = 0x20;
// One array holds two lists. The main list uses at most 10 records from index 0 and the embedded
// menu list uses 20 to 25, so zeroed records remain behind both. New entries must keep that gap.
constexpr int kRecords = 30, kEmbeddedList = 20;
constexpr ULONG kMaxName = 63;

// These codes share the record's item word with pointers to screen names: Act takes anything from
// 101 upwards as a pointer. New codes must therefore stay below kFirstScreenName.
enum Action : ULONG { kNothing = 0, kIconify = 1, kSnapshot = 2, kUnsnapshot = 3, kSettings = 5, kAbout = 6,
                      kNextScreen = 7, kPositionOff = 8, kPositionRight = 12, kFirstScreenName = 101 };

// The numbers are string IDs and follow the order of the names: kTextEmbedded is 591 and
// kTextNoScreens 600. Inserting a name shifts those behind it; kTextSettings restarts at 602, so
// 601 is skipped.
enum Text : LONG { kTextIconify = 588, kTextSnapshot, kTextUnsnapshot, kTextEmbedded, kTextOff, kTextTop, kTextBottom,
                   kTextLeft, kTextRight, kTextJump, kTextNext, kTextDatabase, kTextNoScreens, kTextSettings = 602,
                   kTextAbout };

void jump(Object *win);

struct BorderMenuData {
    APTR pool;
    FlyRecord records[kRecords];
};

// At most max characters are read, so a fixed-size field without a terminator can be copied too.
// The copy is always terminated and lives as long as its pool; null means the pool had no memory.
STRPTR CopyInPool(APTR pool, CONST_STRPTR text, ULONG max = ~0UL) {
    const ULONG length = ULONG(strnlen(text, max));
    auto *copy = static_cast<STRPTR>(IExec->AllocPooled(pool, length + 1));
    if (!copy) return nullptr;
    memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

// The toolkit's texts, copied into the menu's pool: the library is closed again before
// the menu shows them, and its texts live only while it is open.
struct Locale {
    APTR pool;
    Library *base = nullptr;
    KELLocaleIFace *iface = nullptr;
    explicit Locale(APTR menuPool) : pool(menuPool) {
        base = IExec->OpenLibrary(KELLOCALENAME, KELLOCALE_VERSION);
        if (base) iface = reinterpret_cast<KELLocaleIFace *>(IExec->GetInterface(base, "main", 1, nullptr));
    }
    ~Locale() {
        // The interface belongs to the library, so it is dropped before the library is closed.
        if (iface) IExec->DropInterface(reinterpret_cast<Interface *>(iface));
        if (base) IExec->CloseLibrary(base);
    }
    // Requires iface to be set, so callers test it first. A failed copy gives an empty label
    // instead of a null one.
    CONST_STRPTR Get(LONG id) const {
        STRPTR copy = CopyInPool(pool, iface->KELL_GetString(id));
        return copy ? copy : "";
    }
};

FlyRecord Entry(CONST_STRPTR label, ULONG action, ULONG flags = 0) {
    FlyRecord r{};
    r.kind = kel::menus::kFlyEntry, r.label = label, r.flags = flags;
    // The item field is used as a plain number here, not as an object; Act reads it back as an
    // action code or a name pointer.
    r.item = reinterpret_cast<Object *>(action);
    return r;
}
FlyRecord Bar() {
    FlyRecord r{};
    r.kind = kel::menus::kFlyBar;
    return r;
}
FlyRecord Sub(CONST_STRPTR label, FlyRecord *list, ULONG flags = 0) {
    FlyRecord r{};
    r.kind = kel::menus::kFlySubList, r.label = label, r.subList = list, r.flags = flags;
    return r;
}

ULONG WindowFlag(Object *win, ULONG attr) {
    ULONG v = 0;
    IIntuition->GetAttr(attr, win, &v);
    return v;
}

// The "Jump to screen" sub-list: "Next", the named public screens, the stored ones.
FlyRecord *ScreenList(APTR pool, const Locale &texts) {
    // The lock is held over both passes, so the count still fits when the records are filled in
    // and the node names stay valid until they are copied.
    List *screens = IIntuition->LockPubScreenList();
    if (!screens) return nullptr;
    ULONG named = 0;
    for (Node *n = screens->lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (n->ln_Name && n->ln_Name[0]) named++;
    // Next, two bars and Database make 4 records besides the names, and the fifth extra one stays
    // zeroed at the end. With 3 named screens that is 8 records, 7 of them used.
    auto *list = static_cast<FlyRecord *>(IExec->AllocPooled(pool, (named + 5) * sizeof(FlyRecord)));
    if (list) {
        memset(list, 0, (named + 5) * sizeof(FlyRecord));
        FlyRecord *r = list;
        *r++ = Entry(texts.Get(kTextNext), kNextScreen);
        *r++ = Bar();
        for (Node *n = screens->lh_Head; n->ln_Succ; n = n->ln_Succ) {
            if (!n->ln_Name || !n->ln_Name[0]) continue;
            if (STRPTR name = CopyInPool(pool, n->ln_Name)) *r++ = Entry(name, reinterpret_cast<ULONG>(name));
        }
        *r++ = Bar();
        *r++ = Sub(texts.Get(kTextDatabase), nullptr, kOnDemand);
    }
    IIntuition->UnlockPubScreenList();
    return list;
}

void FillMenu(BorderMenuData *d, Object *win, const Locale &texts) {
    WindowData *wd = WinData(win);
    FlyRecord *r = d->records;
    if (WindowFlag(win, KELA_Window_BorderButton1)) *r++ = Entry(texts.Get(kTextIconify), kIconify);
    // A window without an ID gets no snapshot entries, since its geometry is remembered under that
    // ID.
    if (WindowFlag(win, KELA_Window_BorderButton4) && wd->id) {
        *r++ = Entry(texts.Get(kTextSnapshot), kSnapshot);
        *r++ = Entry(texts.Get(kTextUnsnapshot), kUnsnapshot);
    }
    if (wd->menustrip) {
        FlyRecord *e = &d->records[kEmbeddedList];
        static constexpr Text kPositions[] = {kTextOff, kTextTop, kTextBottom, kTextLeft, kTextRight};
        for (ULONG k = 0; k < 5; k++) {
            // The index doubles as the menu position and is carried as kPositionOff + k: Bottom is
            // k = 2, so its action is 10 and Act subtracts 8 to get 2 back. The order of
            // kPositions must therefore match the numbering of menuPosition.
            const ULONG flags =
                kel::menus::kFlyFlagCheckmark | (wd->menuPosition == k ? kel::menus::kFlyFlagChecked : 0);
            *e++ = Entry(texts.Get(kPositions[k]), kPositionOff + k, flags);
            if (k == 0) *e++ = Bar();
        }
        *r++ = Bar();
        *r++ = Sub(texts.Get(kTextEmbedded), &d->records[kEmbeddedList]);
    }
    if (WindowFlag(win, KELA_Window_BorderButton2))
        if (FlyRecord *screens = ScreenList(d->pool, texts)) {
            *r++ = Bar();
            *r++ = Sub(texts.Get(kTextJump), screens);
            *r++ = Bar();
        }
    if (WindowFlag(win, KELA_Window_BorderButton8)) *r++ = Entry(texts.Get(kTextSettings), kSettings);
    if (WindowFlag(win, KELA_Window_BorderMenuAbout)) *r++ = Entry(texts.Get(kTextAbout), kAbout);
}

// The stored screens, made when the user opens "Database". Creating the screen service
// finds the one the system shares; it is held exclusively, since walking its list takes
// the list's own lock, which a shared hold would wait for, and it is not disposed: only
// the library's expunge ends it.
ULONG StoredScreens(BorderMenuData *d) {
    Locale texts(d->pool);
    Object *space = KEL_NewObject("Screenspace.kel", TAG_DONE);
    ULONG count = 0, cursor = 0;
    if (space) {
        kel::DoMethod(space, KELM_Semaphore_Obtain);
        while (kel::DoMethod(space, KELM_Dataspace_Iterate, &cursor)) count++;
    }
    // Each call allocates a new list, and earlier ones stay in the pool until the menu is disposed
    // of. With no stored screens nothing is allocated here and the fallback entry below is used.
    FlyRecord *list = count ? static_cast<FlyRecord *>(IExec->AllocPooled(d->pool, (count + 1) * sizeof(FlyRecord)))
                            : nullptr;
    if (list) {
        memset(list, 0, (count + 1) * sizeof(FlyRecord));
        FlyRecord *r = list;
        cursor = 0;
        while (auto *item = reinterpret_cast<KEL_DataspaceItem *>(kel::DoMethod(space, KELM_Dataspace_Iterate, &cursor))) {
            // Bounds the writes by the first pass's count, which keeps the last record zeroed.
            // Skipping instead of leaving the loop lets the iteration run to its end.
            if (r - list >= LONG(count)) continue;
            // The name starts 8 bytes into the item's data and is read for at most 32 characters.
            // It is copied because the list is used after the semaphore has been released.
            const auto *name = reinterpret_cast<CONST_STRPTR>(KEL_DSITEM_DATA(item) + 8);
            if (STRPTR copy = CopyInPool(d->pool, name, 32)) *r++ = Entry(copy, reinterpret_cast<ULONG>(copy));
        }
        if (r == list) list = nullptr;
    }
    if (space) kel::DoMethod(space, KELM_Semaphore_Release);
    if (list) return reinterpret_cast<ULONG>(list);
    list = static_cast<FlyRecord *>(IExec->AllocPooled(d->pool, 2 * sizeof(FlyRecord)));
    if (!list) return 0;
    memset(list, 0, 2 * sizeof(FlyRecord));
    // The fixed text covers the case where the locale interface could not be had, in which Get
    // must not be called. The entry carries kNothing, which Act ignores.
    list[0] = Entry(texts.iface ? texts.Get(kTextNoScreens) : "No screens stored", kNothing, kInert);
    return reinterpret_cast<ULONG>(list);
}

ULONG BorderMenuNew(KELP_Class *cl, Object *obj, Msg msg) {
    auto *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, msg));
    if (!made) return 0;
    auto *d = static_cast<BorderMenuData *>(INST_DATA(cl, made));
    memset(d, 0, sizeof *d);
    d->pool = IExec->AllocSysObjectTags(ASOT_MEMPOOL, ASOPOOL_MFlags, MEMF_SHARED | MEMF_CLEAR, ASOPOOL_Puddle, 1024,
                                        ASOPOOL_Threshold, 512, TAG_DONE);
    if (!d->pool) {
        ULONG dispose = OM_DISPOSE;
        // Goes straight to the superclass: without a pool this class has nothing of its own to
        // free yet.
        kel::DoSuper(cl, made, reinterpret_cast<Msg>(&dispose));
        return 0;
    }
    auto *win = reinterpret_cast<Object *>(
        tavro::GetTag(kWindowTag, 0, reinterpret_cast<const opSet *>(msg)->ops_AttrList));
    Locale texts(d->pool);
    // Without a window or the texts the object is still returned, but no list is set on it.
    if (win && texts.iface) {
        FillMenu(d, win, texts);
        IIntuition->SetAttrs(made, kFlyList, d->records, TAG_DONE);
    }
    return reinterpret_cast<ULONG>(made);
}

ULONG BorderMenuDispatcher(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    switch (msg->MethodID) {
    case OM_NEW: return BorderMenuNew(cl, obj, msg);
    case OM_DISPOSE:
        // The pool holds the copied texts and the screen lists, so freeing it releases them all at
        // once. It is null when creation failed before the pool was made.
        if (APTR pool = static_cast<BorderMenuData *>(INST_DATA(cl, obj))->pool)
            IExec->FreeSysObject(ASOT_MEMPOOL, pool);
        break;
    case KELM_Flymenu_GetSubList: return StoredScreens(static_cast<BorderMenuData *>(INST_DATA(cl, obj)));
    }
    return kel::DoSuper(cl, obj, msg);
}

// The menu's place: below the pop-up button, or at the pointer without one.
void MenuPosition(WindowData *d, struct Window *w, LONG *x, LONG *y) {
    // The gadget's box is added to the window's position and its top border to give screen
    // coordinates. In the fallback only x follows the pointer, which is relative to the window: a
    // left edge of 100 and MouseX 30 give 130; y is the window's top edge.
    UWORD box[4] = {};
    if (d->winborder && kel::DoMethod(d->winborder, KELM_Winborder_GetGadgetBox, 4, box)) {
        *x = w->LeftEdge + WORD(box[0]);
        *y = w->TopEdge + w->BorderTop + WORD(box[1]);
        return;
    }
    *x = w->LeftEdge + w->MouseX;
    *y = w->TopEdge;
}

bool IsApplication(Object *app) {
    // Walks up the superclasses so that objects of derived classes count too. AppData may only be
    // used on an object that passes this test.
    for (KELP_Class *c = OCLASS(app); c; c = c->cl_Super)
        if (c == ApplicationClass) return true;
    return false;
}

// The name chosen in the menu lies in the menu's pool, which is gone by the time a queued method
// runs. This copy lives in the application's pool instead; null means there is no suitable
// application, pool or memory.
STRPTR CopyForApplication(Object *app, CONST_STRPTR name) {
    if (!app || !IsApplication(app)) return nullptr;
    APTR pool = AppData(app)->pool;
    return pool ? CopyInPool(pool, name) : nullptr;
}

void Act(Object *win, ULONG action) {
    Object *app = kel::ApplicationOf(win);
    // Must come before the switch, because from here on the value is an address. Without a copy of
    // the name nothing is pushed.
    if (action >= kFirstScreenName) {
        if (STRPTR copy = CopyForApplication(app, reinterpret_cast<CONST_STRPTR>(action)))
            Push(win, app, 3, {KELM_Application_SetConfigItem, kScreenItem, reinterpret_cast<ULONG>(copy)});
        return;
    }
    switch (action) {
    // A pushed method runs from the application's queue, not inside this call, while the menu
    // object still exists. The count given to Push is the number of words in the list, the method
    // ID included.
    case kIconify: Push(win, win, 2, {KELM_Window_ActionIconify, 1}); break;
    case kSnapshot: kel::DoMethod(win, KELM_Window_Snapshot, 1); break;
    case kUnsnapshot: kel::DoMethod(win, KELM_Window_Snapshot, 0); break;
    case kSettings: Push(win, app, 2, {KELM_Application_OpenConfigWindow, 0}); break;
    case kAbout: Push(win, app, 2, {KELM_Application_AboutKEL, reinterpret_cast<ULONG>(win)}); break;
    case kNextScreen: jump(win); break;
    default:
        if (action >= kPositionOff && action <= kPositionRight)
            Push(win, win, 3, {KELM_Notify_Set, KELA_Window_Menustrip, action - kPositionOff});
        break;
    }
}

} // namespace

namespace kel::window {

ULONG HandleWinborderMenu(Object *win) {
    WindowData *d = WinData(win);
    struct Window *w = d->ri ? d->ri->Window : nullptr;
    if (!w) return 0;
    LONG x, y;
    MenuPosition(d, w, &x, &y);
    KEL_CustomClass *cl = KEL_CreateCustomClass(nullptr, "Flymenu.kel", nullptr, sizeof(BorderMenuData),
                                                reinterpret_cast<APTR>(&BorderMenuDispatcher));
    if (!cl) {
        IIntuition->DisplayBeep(nullptr);
        return 0;
    }
    Object *menu = static_cast<Object *>(IIntuition->NewObject(
        cl->kcc_Class, nullptr, kFlyApplication, kel::ApplicationOf(win), kFlyX, x, kFlyY, y, kFlyXMode, 1, kFlyYMode,
        1, kFlyKind, 3, kWindowTag, win, TAG_DONE));
    if (!menu) {
        KEL_DeleteCustomClass(cl);
        IIntuition->DisplayBeep(nullptr);
        return 0;
    }
    KEL_NOTIFYDATA(menu)->nd_UserData = reinterpret_cast<ULONG>(cl);
    // The result points into the menu's own records or pool, so Act has to run before the menu is
    // disposed of. A null result means there is nothing to carry out.
    const auto *chosen = reinterpret_cast<const FlyRecord *>(kel::DoMethod(menu, KELM_Flymenu_Run, w));
    if (chosen) Act(win, reinterpret_cast<ULONG>(chosen->item));
    KEL_DisposeObject(menu);
    // The class can only go after its last object, so this must follow the disposal.
    KEL_DeleteCustomClass(cl);
    return 0;
}

} // namespace kel::window

namespace {

// Moves the application to the public screen after the window's one in the system's list,
// wrapping round to the first named screen.
void jump(Object *win) {
    WindowData *d = WinData(win);
    List *screens = IIntuition->LockPubScreenList();
    if (!screens) return;
    char name[kMaxName + 1] = {};
    CONST_STRPTR first = nullptr;
    bool seen = false;
    // Stops as soon as a name is taken. With screens A, B and C and the window on B, B sets seen
    // and C is copied.
    for (Node *n = screens->lh_Head; n->ln_Succ && !name[0]; n = n->ln_Succ) {
        if (!n->ln_Name || !n->ln_Name[0]) continue;
        if (!first) first = n->ln_Name;
        if (seen) strncpy(name, n->ln_Name, kMaxName);
        else if (reinterpret_cast<PubScreenNode *>(n)->psn_Screen == d->screen) seen = true;
    }
    // Reached without a name when the window's screen is the last named one or is not in the list.
    // With A, B and C and the window on C, this picks A. It must happen before the unlock, since
    // first points into the list.
    if (!name[0] && first) strncpy(name, first, kMaxName);
    IIntuition->UnlockPubScreenList();
    // Sent directly and not pushed, because the name is in a local buffer that ends with this
    // function.
    if (name[0]) ToApplication(win, KELM_Application_SetConfigItem, kScreenItem, reinterpret_cast<ULONG>(name));
}

} // namespace

// Gives code outside this file access to jump, which is local to it.
void WindowJumpToNextScreen(Object *win) { jump(win); }
