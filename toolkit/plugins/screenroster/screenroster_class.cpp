// Screenroster.kel: the toolkit's public-screen descriptions in a list beside the buttons
// that make, copy, edit, delete, open, close and jump to them. The list holds bare
// description IDs and looks everything it shows up in the system's one store, which tells
// every shown list of each change through its application's queue, so that all lists in
// all programs show the same.
#include "screenroster.h"
#include "screenroster_icons.h"
#include <kel/kellocale.h>
#include <kel/object.h>
#include <kel/dataspace.h>
#include <kel/numbers_in_text.h>
#include <graphics/displayinfo.h>
#include <intuition/screens.h>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/list.h>
#include <kel/ids/notify.h>
#include <kel/ids/settings.h>
#include <kel/ids/widgets.h>

// Keeps a list of public-screen descriptions in step with the system's one store and turns button
// presses into commands on the selected description. Two dispatchers share the work: the private
// list class turns stored IDs into rows (Display) and orders them (Compare), while the group class
// owns the list, the buttons and the commands. OpenShared must have set gStore and gList before
// New runs. Changes come in through Update, which touches one row or rebuilds the list. A change
// of the active row goes out through UpdateSelection and UpdateGadgets. Records are read in place
// only while StoreHeld holds the store's lock.
#define SCREENROSTER_REVISION 1

namespace kel::screenroster {

Object *gStore = nullptr;

namespace {

// The private subclass of List.kel that New makes its list from; created by OpenShared at the
// first open and deleted at the last close.
KEL_CustomClass *gList = nullptr;
// Display looks the desktop's screen up under this name, whatever name its record carries.
constexpr char kDesktopName[] = "Quarn";
constexpr char kUnnamed[] = "(unnamed)";
constexpr size_t kNameSize = sizeof(KEL_PubScreenDesc::psd_Name);

// Takes the store's lock for the length of a scope, so that early returns such as those in Compare
// release it too. Scopes nest: Rebuild holds one while the inserts it makes call Compare, which
// opens another.
struct StoreHeld {
    StoreHeld() { kel::DoMethod(gStore, KELM_Semaphore_Obtain); }
    ~StoreHeld() { kel::DoMethod(gStore, KELM_Semaphore_Release); }
};

// The store's own record of a description (the current copy, then the saved one), read
// and written in place under its lock; NULL when the store has none of that size.
KEL_PubScreenDesc *Held(ULONG id) {
    auto *data = reinterpret_cast<UBYTE *>(kel::DoMethod(gStore, KELM_Dataspace_Find, id));
    // The long just before the data carries flags. A compressed record cannot be read as a struct,
    // so it counts as missing, as does one too short for a full description.
    if (!data || (reinterpret_cast<const ULONG *>(data)[-1] & KEL_DSF_COMPRESSED) ||
        KEL_DSDataLength(data) < sizeof(KEL_PubScreenDesc))
        return nullptr;
    return reinterpret_cast<KEL_PubScreenDesc *>(data);
}

// Differs from its saved copy in any byte.
bool Changed(const KEL_PubScreenDesc *current) {
    // The saved copy lies directly behind the current one. A record with room for only one
    // description has no saved copy to differ from and counts as unchanged.
    if (KEL_DSDataLength(current) < 2 * sizeof *current) return false;
    return memcmp(current, current + 1, sizeof *current) != 0;
}

// A name as a terminated text: the record's array need not hold a terminator.
void NameOf(const KEL_PubScreenDesc *desc, char (&out)[kNameSize + 1]) {
    memcpy(out, desc->psd_Name, kNameSize);
    out[kNameSize] = 0;
}

ScreenrosterData *DataOf(KELP_Class *cl, Object *obj) { return static_cast<ScreenrosterData *>(INST_DATA(cl, obj)); }

// Starting from 0 makes a position without an entry read as 0, which callers take as the end of
// the list or as no selection.
ULONG EntryAt(Object *list, LONG position) {
    ULONG e = 0;
    kel::DoMethod(list, KELM_List_GetEntry, ULONG(position), ULONG(&e));
    return e;
}

// A row is marked-up text: an escape in a name read from a file would be taken for markup
// (a picture to load, say), so it shows as a plain character instead.
void PlainName(char *name) {
    for (char *c = name; *c; c++)
        if (*c == 0x1b) *c = '?';
}

// The list of public screens and the names in it may be read only between the lock and the unlock.
// The walk ends at the node without a successor, which is the list's tail and no screen, or at the
// first name that matches ignoring case.
bool ScreenIsOpen(const char *name) {
    bool open = false;
    List *screens = IIntuition->LockPubScreenList();
    for (Node *n = screens ? screens->lh_Head : nullptr; n && n->ln_Succ && !open; n = n->ln_Succ)
        open = n->ln_Name && !strcasecmp(n->ln_Name, name);
    IIntuition->UnlockPubScreenList();
    return open;
}

// The row's description is copied under the store's lock; the window system is asked
// about screens outside it, so that no lock order against the screen code arises.
ULONG Display(Object *list, ULONG entry, CONST_STRPTR *texts) {
    // New sets this pointer only after the list object exists. Until then there are no column
    // buffers to write to, so a row comes out empty.
    auto *d = reinterpret_cast<ScreenrosterData *>(KEL_NOTIFYDATA(list)->nd_UserData);
    if (!d) {
        texts[0] = texts[1] = texts[2] = "";
        return 0;
    }
    // The three texts point into buffers that all rows of this list share, so they hold only until
    // the next call of Display.
    texts[0] = d->column1;
    texts[1] = d->column2;
    texts[2] = d->column3;
    // Entry 0 stands for the title row, which is why no description with the ID 0 may enter the
    // list.
    if (!entry) {
        snprintf(d->column1, sizeof d->column1, "\033b\033i%s", LocaleText(385));
        snprintf(d->column2, sizeof d->column2, "\033b\033i%s", LocaleText(386));
        snprintf(d->column3, sizeof d->column3, "\033b\033i%s", LocaleText(642));
        return 0;
    }
    const bool desktop = entry == KEL_PUBSCREEN_DESKTOPID;
    ULONG desktopMode = INVALID_ID;
    // The desktop's mode is taken from its live screen, before the store's lock is taken. If the
    // screen cannot be locked the mode stays INVALID_ID and the stored one is shown.
    if (desktop) {
        if (Screen *s = IIntuition->LockPubScreen(kDesktopName)) {
            desktopMode = IGraphics->GetVPModeID(&s->ViewPort);
            IIntuition->UnlockPubScreen(nullptr, s);
        }
    }
    KEL_PubScreenDesc desc;
    bool found = false, changed = false;
    {
        StoreHeld held;
        if (KEL_PubScreenDesc *own = Held(entry)) {
            // This writes to the store's own record, not to the copy. It comes before Changed, so
            // a desktop running in another mode than its saved one is marked as changed.
            if (desktop && desktopMode != INVALID_ID) own->psd_ModeID = desktopMode;
            memcpy(&desc, own, sizeof desc);
            changed = Changed(own);
            found = true;
        }
    }
    // The ID can outlive its description, for instance until the store's message about a deletion
    // has been handled.
    if (!found) {
        snprintf(d->column1, sizeof d->column1, "<gone>");
        d->column2[0] = d->column3[0] = 0;
        return 0;
    }
    NameInfo ni{};
    // The mode's name is printed with the array's size as its limit, so it needs no terminator. A
    // mode without a name falls back to depth, width and height in a localised text.
    if (IGraphics->GetDisplayInfoData(nullptr, &ni, sizeof ni, DTAG_NAME, desc.psd_ModeID) > 0 && ni.Name[0]) {
        snprintf(d->column2, sizeof d->column2, "%.*s", int(sizeof ni.Name), reinterpret_cast<char *>(ni.Name));
    } else {
        kel::PutNumbersInText(d->column2, sizeof d->column2, LocaleText(387),
                              {desc.psd_Depth, desc.psd_Width, desc.psd_Height});
    }
    char name[kNameSize + 1];
    NameOf(&desc, name);
    // The open screen is looked for with the name as stored; PlainName runs afterwards because a
    // replaced character would no longer match the real screen's name.
    const bool open = ScreenIsOpen(desktop ? kDesktopName : name);
    PlainName(name);
    // The escape embeds the image's address in hexadecimal. Outside Setup and Cleanup the images
    // are null and it carries 00000000. A changed description shows in bold, the desktop
    // underlined.
    snprintf(d->column1, sizeof d->column1, "\033O[%08lx] %s%s%s", static_cast<unsigned long>(ULONG(d->images[open ? kOpened : kClosed])),
             changed ? "\033b" : "", desktop ? "\033u" : "", name);
    snprintf(d->column3, sizeof d->column3, "$%08lx", static_cast<unsigned long>(desc.psd_ModeID));
    return 0;
}

// The desktop first, then the named descriptions ignoring case, then the unnamed ones.
LONG Compare(ULONG first, ULONG second) {
    StoreHeld held;
    const KEL_PubScreenDesc *a = Held(first), *b = Held(second);
    if (!a || a->psd_ID == KEL_PUBSCREEN_DESKTOPID) return -1;
    if (!b || b->psd_ID == KEL_PUBSCREEN_DESKTOPID) return 1;
    char na[kNameSize + 1], nb[kNameSize + 1];
    NameOf(a, na);
    NameOf(b, nb);
    const bool unnamedA = !strcmp(na, kUnnamed), unnamedB = !strcmp(nb, kUnnamed);
    if (unnamedA) return unnamedB ? 0 : 1;
    if (unnamedB) return -1;
    return strcasecmp(na, nb);
}

// The first long of a message is its method ID, so arguments start at w[1]. Only showing and
// ordering differ from List.kel; the rest goes to it unchanged.
ULONG List_Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const auto *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case KELM_List_Display: return Display(obj, w[1], reinterpret_cast<CONST_STRPTR *>(w[2]));
    case KELM_List_Compare: return ULONG(Compare(w[1], w[2]));
    }
    return kel::DoSuper(cl, obj, msg);
}

// The first entry with that ID, or whose description has that name ignoring case; -1.
LONG GetListPos(ScreenrosterData *d, ULONG id, CONST_STRPTR name) {
    for (LONG k = 0;; k++) {
        const ULONG e = EntryAt(d->list, k);
        if (!e) return -1;
        if (id && e == id) return k;
        if (name && LookUp(d, e)) {
            char own[kNameSize + 1];
            NameOf(&d->copy, own);
            if (!strcasecmp(own, name)) return k;
        }
    }
}

void Rebuild(ScreenrosterData *d) {
    // The selection is remembered by ID, since its position may differ after the rebuild. A
    // description that is gone gives 0 and is not selected again.
    const ULONG keep = LookUpActive(d);
    IIntuition->SetAttrs(d->list, KELA_List_Quiet, TRUE, TAG_DONE);
    kel::DoMethod(d->list, KELM_List_Clear);
    // This deselection is temporary, so it is kept from the notifications that New connects to the
    // active row.
    IIntuition->SetAttrs(d->list, KELA_Notify_NoNotify, TRUE, KELA_List_Active, ULONG(-1), TAG_DONE);
    {
        // Other programs change the store from their own tasks; the sorted insert's
        // comparisons take the same lock again.
        StoreHeld held;
        ULONG cursor = 0;
        // The cursor starts at 0 and the store moves it on until it returns no item. Items with
        // the ID 0 are left out, as 0 means the title to Display and the end of the list to
        // GetListPos.
        while (auto *item = reinterpret_cast<KEL_DataspaceItem *>(kel::DoMethod(gStore, KELM_Dataspace_Iterate, ULONG(&cursor))))
            if (item->di_ID) kel::DoMethod(d->list, KELM_List_InsertSingle, item->di_ID, ULONG(-2));
    }
    if (keep) {
        const LONG at = GetListPos(d, keep, nullptr);
        if (at >= 0) {
            IIntuition->SetAttrs(d->list, KELA_List_Quiet, FALSE, TAG_DONE);
            IIntuition->SetAttrs(d->list, KELA_List_Active, ULONG(at), TAG_DONE);
        }
    }
    // Also reached when nothing was selected or the old row is gone; without it the list would
    // stay quiet on those paths.
    IIntuition->SetAttrs(d->list, KELA_List_Quiet, FALSE, TAG_DONE);
}

// The loop starts at kCopy, so the New button is never turned off. Without a selection the others
// are all off; on the desktop only Copy and Jump stay on.
ULONG UpdateGadgets(ScreenrosterData *d) {
    const ULONG id = LookUpActive(d);
    for (int b = kCopy; b < kButtonCount; b++) {
        bool off = id == 0;
        if (id == KEL_PUBSCREEN_DESKTOPID) off = b != kCopy && b != kJump;
        IIntuition->SetAttrs(d->buttons[b], KELA_Area_Disabled, ULONG(off), TAG_DONE);
    }
    return 0;
}

// The argument 0 redraws the list and refreshes the buttons, -1 rebuilds the list, and any other
// value is the ID of one description that was added, changed or removed.
ULONG Update(ScreenrosterData *d, ULONG arg) {
    if (arg == 0) {
        kel::DoMethod(d->list, KELM_List_Redraw, ULONG(-2));
        return UpdateGadgets(d);
    }
    if (arg == ULONG(-1)) {
        Rebuild(d);
        return 0;
    }
    bool present;
    {
        // Only the presence is noted under the lock; the pointer found is not kept. Presence in
        // the store and in the list then decide: remove, insert, redraw, or nothing if it is in
        // neither.
        StoreHeld held;
        present = kel::DoMethod(gStore, KELM_Dataspace_Find, arg) != 0;
    }
    const LONG at = GetListPos(d, arg, nullptr);
    if (!present && at >= 0) {
        LONG active = -1;
        IIntuition->GetAttr(KELA_List_Active, d->list, reinterpret_cast<ULONG *>(&active));
        // Deselecting while the row still exists sends the change of the active row through the
        // notifications, so the buttons and the active name follow the removal.
        if (active == at) IIntuition->SetAttrs(d->list, KELA_List_Active, ULONG(-1), TAG_DONE);
        kel::DoMethod(d->list, KELM_List_Remove, ULONG(at));
    } else if (present && at < 0) {
        kel::DoMethod(d->list, KELM_List_InsertSingle, arg, ULONG(-3));
    } else if (present) {
        kel::DoMethod(d->list, KELM_List_Redraw, ULONG(at));
    }
    return 0;
}

// The active description's name; NULL for none, a gone one or the desktop's.
bool ActiveName(ScreenrosterData *d) {
    const ULONG id = LookUpActive(d);
    if (!id || id == KEL_PUBSCREEN_DESKTOPID) return false;
    // At most 35 characters are copied and the last byte is always the terminator. Callers hand
    // out a pointer to this buffer, so its text changes with the next call.
    memcpy(d->activeName, d->copy.psd_Name, sizeof d->activeName - 1);
    d->activeName[sizeof d->activeName - 1] = 0;
    return true;
}

// Nothing is stored for this attribute: setting it passes the value on to objects that asked to be
// notified, while OM_GET works the name out afresh.
ULONG UpdateSelection(Object *obj, ScreenrosterData *d) {
    const bool named = ActiveName(d);
    IIntuition->SetAttrs(obj, KELA_Screenroster_ActiveName, ULONG(named ? d->activeName : nullptr), TAG_DONE);
    return 0;
}

// When nothing matches, the position is -1, which clears the selection and returns 0.
ULONG Activate(ScreenrosterData *d, ULONG id, CONST_STRPTR name) {
    const LONG at = GetListPos(d, id, name);
    IIntuition->SetAttrs(d->list, KELA_List_Active, ULONG(at), TAG_DONE);
    return at != -1;
}

// The count passed on covers the method and its argument: the Close button sends 2 longs, the
// method and 1, while the Edit button sends 1. argCount is only tested for zero, so one argument
// is the most it can carry.
void NotifySelf(Object *source, ULONG attr, ULONG value, Object *self, ULONG method, ULONG argCount = 0, ULONG arg = 0) {
    if (argCount) kel::DoMethod(source, KELM_Notify_Notify, attr, value, ULONG(self), 2, method, arg);
    else kel::DoMethod(source, KELM_Notify_Notify, attr, value, ULONG(self), 1, method);
}

ULONG New(KELP_Class *cl, Object *obj) {
    // These text IDs follow the order of the Button enum, which also indexes the buttons; a new
    // button needs its place in both.
    static const LONG kTexts[kButtonCount] = {362, 363, 364, 365, 628, 629, 630};
    // The title row makes the list call Display with entry 0. Display fills the third column, the
    // mode ID, although the format hides it.
    Object *list = static_cast<Object *>(IIntuition->NewObject(
        gList->kcc_Class, nullptr, KELA_Area_CycleChain, 1, KELA_Area_Frame, 6, KELA_List_Format, ULONG(",,HIDDEN"),
        KELA_List_AutoVisible, 1, KELA_List_Title, 1, KELA_List_ContentHeight, 1, TAG_DONE));
    Object *buttons[kButtonCount];
    for (int b = 0; b < kButtonCount; b++) {
        buttons[b] = IKELMaster->KEL_MakeObject(2, ULONG(LocaleText(kTexts[b])));
        if (buttons[b]) IIntuition->SetAttrs(buttons[b], KELA_Area_CycleChain, 1, TAG_DONE);
    }
    Object *column = IKELMaster->KEL_NewObject(
        "Group.kel", KELA_Area_Weight, 0, KELA_Group_Child, ULONG(buttons[kNew]), KELA_Group_Child, ULONG(buttons[kCopy]),
        KELA_Group_Child, ULONG(buttons[kEdit]), KELA_Group_Child, ULONG(buttons[kDelete]), KELA_Group_Child,
        ULONG(IKELMaster->KEL_MakeObject(10, 0)), KELA_Group_Child, ULONG(buttons[kOpen]), KELA_Group_Child,
        ULONG(buttons[kClose]), KELA_Group_Child, ULONG(buttons[kJump]), TAG_DONE);
    Object *made = DoSuperNew(cl, obj, KELA_Group_Horiz, TRUE, KELA_Group_Child, ULONG(list), KELA_Group_Child,
                              ULONG(column), TAG_DONE);
    if (!made) return 0;
    ScreenrosterData *d = DataOf(cl, made);
    // Setup, Cleanup and Display rely on null for icons, images and editors that do not exist.
    memset(d, 0, sizeof *d);
    d->list = list;
    memcpy(d->buttons, buttons, sizeof buttons);
    // Must come before Update below, or the rows inserted there would find no instance data to be
    // shown with.
    KEL_NOTIFYDATA(list)->nd_UserData = ULONG(d);
    IIntuition->SetAttrs(list, KELA_Area_ShortHelp, ULONG(LocaleText(328)), TAG_DONE);
    // The commands run when Pressed turns false, that is when the button is let go. The argument
    // of OpenCloseJump picks the action: 0 opens, 1 closes, 2 jumps.
    NotifySelf(buttons[kNew], KELA_Area_Pressed, FALSE, made, KELM_Screenroster_NewScreen);
    NotifySelf(buttons[kCopy], KELA_Area_Pressed, FALSE, made, KELM_Screenroster_CloneScreen);
    NotifySelf(buttons[kEdit], KELA_Area_Pressed, FALSE, made, KELM_Screenroster_EditScreen);
    NotifySelf(buttons[kDelete], KELA_Area_Pressed, FALSE, made, KELM_Screenroster_DeleteScreen);
    NotifySelf(buttons[kOpen], KELA_Area_Pressed, FALSE, made, KELM_Screenroster_OpenCloseJump, 1, 0);
    NotifySelf(buttons[kClose], KELA_Area_Pressed, FALSE, made, KELM_Screenroster_OpenCloseJump, 1, 1);
    NotifySelf(buttons[kJump], KELA_Area_Pressed, FALSE, made, KELM_Screenroster_OpenCloseJump, 1, 2);
    NotifySelf(list, KELA_List_DoubleClick, KELV_AnyValue, made, KELM_Screenroster_EditScreen);
    // The list is filled before the notifications on its active row are connected, so the first
    // fill triggers none of them. The buttons are therefore set by a direct call.
    Update(d, ULONG(-1));
    UpdateGadgets(d);
    NotifySelf(list, KELA_List_Active, KELV_AnyValue, made, KELM_Screenroster_UpdateSelection);
    NotifySelf(list, KELA_List_Active, KELV_AnyValue, made, KELM_Screenroster_UpdateGadgets);
    return ULONG(made);
}

Object *Icon(const UBYTE *data, ULONG size) {
    return IKELMaster->KEL_NewObject("Pixmap.kel", KELA_Area_FixWidth, kIconSize, KELA_Area_FixHeight, kIconSize,
                                     KELA_Pixmap_Width, kIconSize, KELA_Pixmap_Height, kIconSize, KELA_Pixmap_Data,
                                     ULONG(data), KELA_Pixmap_Format, 2, KELA_Pixmap_Compression, 2,
                                     KELA_Pixmap_CompressedSize, size, TAG_DONE);
}

// The superclass goes first, and if it fails nothing has been made that would need undoing. A
// missing icon is no failure: its image stays null. The object becomes a client of the store last,
// when its images are ready.
ULONG Setup(KELP_Class *cl, Object *obj, Msg msg) {
    if (!kel::DoSuper(cl, obj, msg)) return 0;
    ScreenrosterData *d = DataOf(cl, obj);
    d->icons[kClosed] = Icon(kClosedIcon, kClosedIconSize);
    d->icons[kOpened] = Icon(kOpenIcon, kOpenIconSize);
    for (int k = 0; k < kIconCount; k++)
        if (d->icons[k]) d->images[k] = reinterpret_cast<Object *>(kel::DoMethod(d->list, KELM_List_CreateImage, ULONG(d->icons[k]), 0));
    kel::DoMethod(gStore, KELM_Screenspace_AddClient, ULONG(obj));
    return 1;
}

// Undoes Setup in reverse. The store is told first to send no more changes, open editors are ended
// without being used, and each image is deleted before the icon it was made from. The superclass
// comes last. The pointers are cleared because the object may be set up again.
ULONG Cleanup(KELP_Class *cl, Object *obj, Msg msg) {
    ScreenrosterData *d = DataOf(cl, obj);
    kel::DoMethod(gStore, KELM_Screenspace_RemoveClient, ULONG(obj));
    for (Object *editor : d->editors)
        if (editor) Finish(d, editor, 0);
    for (int k = 0; k < kIconCount; k++) {
        if (d->images[k]) kel::DoMethod(d->list, KELM_List_DeleteImage, ULONG(d->images[k]));
        if (d->icons[k]) IKELMaster->KEL_DisposeObject(d->icons[k]);
        d->images[k] = d->icons[k] = nullptr;
    }
    return kel::DoSuper(cl, obj, msg);
}

ULONG Screenroster_Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const auto *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj);
    case OM_GET: {
        auto *g = reinterpret_cast<opGet *>(msg);
        if (kel::AnswerOwnVersion(cl, obj, g->opg_AttrID, g->opg_Storage, KEL_PLUGIN_VERSION, SCREENROSTER_REVISION))
            return TRUE;
        if (g->opg_AttrID == KELA_Screenroster_ActiveName) {
            ScreenrosterData *d = DataOf(cl, obj);
            *g->opg_Storage = ActiveName(d) ? ULONG(d->activeName) : 0;
            return TRUE;
        }
        break;
    }
    // Dropped icons are handled here, and the message still goes on to the superclass with its
    // other attributes.
    case OM_SET:
        if (const TagItem *t = IUtility->FindTagItem(KELA_Notify_AppMessage, reinterpret_cast<opSet *>(msg)->ops_AttrList))
            ImportDropped(obj, reinterpret_cast<const void *>(t->ti_Data));
        break;
    case KELM_Screenroster_Update: return Update(DataOf(cl, obj), w[1]);
    case KELM_Screenroster_UpdateGadgets: return UpdateGadgets(DataOf(cl, obj));
    case KELM_Screenroster_UpdateSelection: return UpdateSelection(obj, DataOf(cl, obj));
    case KELM_Screenroster_Activate: return Activate(DataOf(cl, obj), w[1], reinterpret_cast<CONST_STRPTR>(w[2]));
    case KELM_Screenroster_NewScreen: return NewScreen(obj, DataOf(cl, obj));
    case KELM_Screenroster_CloneScreen: return CloneScreen(obj, DataOf(cl, obj));
    case KELM_Screenroster_EditScreen: return EditScreen(obj, DataOf(cl, obj));
    case KELM_Screenroster_DeleteScreen: return DeleteScreen(obj, DataOf(cl, obj));
    case KELM_Screenroster_OpenCloseJump: return OpenCloseJump(obj, DataOf(cl, obj), w[1]);
    case KELM_Screenroster_Finish: return Finish(DataOf(cl, obj), reinterpret_cast<Object *>(w[1]), w[2]);
    case KELM_Area_Setup: return Setup(cl, obj, msg);
    case KELM_Area_Cleanup: return Cleanup(cl, obj, msg);
    }
    return kel::DoSuper(cl, obj, msg);
}

// Only the first opener creates the shared objects. Without the store or the list class the open
// fails, so New can use both without a check.
BOOL OpenShared(bool first) {
    if (!first) return TRUE;
    gStore = IKELMaster->KEL_NewObject("Screenspace.kel", TAG_DONE);
    if (!gStore) return FALSE;
    gList = IKELMaster->KEL_CreateCustomClass(nullptr, "List.kel", nullptr, 4,
                                              reinterpret_cast<APTR>(kel::ClassDispatch<List_Dispatcher>::Custom));
    return gList != nullptr;
}

// The store is the system's and stays.
void CloseShared(bool last) {
    if (!last) return;
    if (gList) IKELMaster->KEL_DeleteCustomClass(gList);
    gList = nullptr;
    gStore = nullptr;
}

} // namespace

// Never returns null: without the locale interface, or for an unknown ID, the text is empty, so
// callers can pass it straight to a "%s".
CONST_STRPTR LocaleText(LONG id) {
    CONST_STRPTR t = IKELLocale ? reinterpret_cast<KELLocaleIFace *>(IKELLocale)->KELL_GetString(id) : nullptr;
    return t ? t : reinterpret_cast<CONST_STRPTR>("");
}

void Beep(Object *obj) {
    // An object that is not shown has no render info; DisplayBeep then gets null and flashes all
    // screens.
    KEL_RenderInfo *ri = obj ? KEL_AREADATA(obj)->mad_RenderInfo : nullptr;
    IIntuition->DisplayBeep(ri ? ri->Screen : nullptr);
}

Object *ApplicationOf(Object *obj) {
    ULONG app = 0;
    IIntuition->GetAttr(KELA_Notify_ApplicationObject, obj, &app);
    return reinterpret_cast<Object *>(app);
}

// On failure d->copy keeps the description of an earlier look-up, so its contents count only after
// a true result.
bool LookUp(ScreenrosterData *d, ULONG id) {
    if (!id) return false;
    StoreHeld held;
    const KEL_PubScreenDesc *desc = Held(id);
    if (desc) memcpy(&d->copy, desc, sizeof d->copy);
    return desc != nullptr;
}

// Position -1 asks the list for its active entry.
ULONG ActiveID(ScreenrosterData *d) { return EntryAt(d->list, -1); }

ULONG LookUpActive(ScreenrosterData *d) {
    const ULONG id = ActiveID(d);
    return id && LookUp(d, id) ? id : 0;
}

} // namespace kel::screenroster

using kel::screenroster::ScreenrosterData;
// Makes the class a subclass of Group.kel with one ScreenrosterData per object. The two hooks set
// up and drop what all its objects share.
KEL_PLUGIN_KEL_LOCALE(Screenroster, "Screenroster.kel", SCREENROSTER_REVISION, "Group.kel", ScreenrosterData,
                      kel::screenroster::Screenroster_Dispatcher, .openHook = kel::screenroster::OpenShared,
                      .closeHook = kel::screenroster::CloseShared)
