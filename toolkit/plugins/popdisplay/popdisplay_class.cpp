// Popdisplay.kel: a pop-up chooser for the name of a public screen. Each time it opens it
// lists the open public screens and, if asked, the toolkit's described ones (each name
// once, compared ignoring case), with the «Default» and «Frontmost» entries first, and
// selects the name its string holds; the chosen name goes back into the string.
#include <kel/plugin_frame.h>
#include <kel/dataspace.h>
#include <kel/screens.h>
#include <intuition/screens.h>
#include <tavro/tagwalk.h>
#include <cstring>
#include <strings.h>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/list.h>
#include <kel/ids/looks.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

#define POPDISPLAY_REVISION 20

namespace {

// One bit for each option. New sets them in PopdisplayData::options, and StrObjFunc tests them
// each time the list is filled.
constexpr ULONG kOpenScreens = 0x80000000, kDescribed = 0x40000000, kDefault = 0x20000000, kFrontmost = 0x10000000;
// Latin-1 guillemets; these two texts are not translated.
constexpr char kDefaultEntry[] = "\xab" "Default" "\xbb";
// The literal is split because F is a hex digit: in one piece, the escape would run on into the
// word and no longer mean the single byte 0xab.
constexpr char kFrontmostEntry[] = "\xab" "Frontmost" "\xbb";

// The hooks live in the instance data, so the addresses handed to the superclass stay good as long
// as the object does.
struct PopdisplayData {
    Hook openHook, closeHook, windowHook;
    Object *listview;
    ULONG options;
    Object *list;
};

PopdisplayData *Data(KELP_Class *cl, Object *obj) { return static_cast<PopdisplayData *>(INST_DATA(cl, obj)); }

// The position goes to the list as it is: 0 puts the entry before all others, while InsertName
// passes -2 for the ordered place among the names.
void Insert(Object *list, const char *name, LONG position) {
    kel::DoMethod(list, KELM_List_InsertSingle, ULONG(name), ULONG(position));
}

// A screen's name goes into the list, whose rows are drawn as marked-up text: a name with
// the escape character in it would be taken for markup (a picture file to load, say), so
// it is not offered.
void InsertName(Object *list, const char *name) {
    if (!strchr(name, 0x1b)) Insert(list, name, -2);
}

// Asks for rows 0, 1, 2 and so on until the list leaves e null, which marks the end. e is reset in
// each round, so an old pointer can't hide that end.
bool Listed(Object *list, const char *name) {
    for (LONG i = 0;; i++) {
        const char *e = nullptr;
        kel::DoMethod(list, KELM_List_GetEntry, ULONG(i), ULONG(&e));
        if (!e) return false;
        if (!strcasecmp(e, name)) return true;
    }
}

// Same walk as Listed, but gives the row number. The -1 for a name not found goes straight into
// KELA_List_Active, where it means that no row is selected.
LONG IndexOf(Object *list, const char *name) {
    for (LONG i = 0;; i++) {
        const char *e = nullptr;
        kel::DoMethod(list, KELM_List_GetEntry, ULONG(i), ULONG(&e));
        if (!e) return -1;
        if (!strcasecmp(e, name)) return i;
    }
}

// Runs after the open screens are in, so the spelling of an open screen wins: with Beta open and
// beta described, only Beta is listed. The store stays locked for the whole walk, because the
// items are read in place.
void AddDescribed(Object *list) {
    Object *store = IKELMaster->KEL_NewObject("Screenspace.kel", TAG_DONE);
    if (!store) return;
    kel::DoMethod(store, KELM_Semaphore_Obtain);
    ULONG cursor = 0;
    while (auto *item = reinterpret_cast<KEL_DataspaceItem *>(kel::DoMethod(store, KELM_Dataspace_Iterate, ULONG(&cursor)))) {
        // Only a whole, plainly held description has a name to read.
        if ((item->di_Length & KEL_DSF_COMPRESSED) || item->di_Length < sizeof(KEL_PubScreenDesc)) continue;
        const auto *desc = reinterpret_cast<const KEL_PubScreenDesc *>(KEL_DSITEM_DATA(item));
        // One byte longer than the field, so a name that fills psd_Name completely still ends in a
        // zero.
        char name[sizeof desc->psd_Name + 1];
        memcpy(name, desc->psd_Name, sizeof desc->psd_Name);
        name[sizeof desc->psd_Name] = 0;
        // Checks against the list itself, so two descriptions whose names differ only in case also
        // give one row.
        if (name[0] && !Listed(list, name)) InsertName(list, name);
    }
    kel::DoMethod(store, KELM_Semaphore_Release);
}

ULONG StrObjFunc(Hook *hook, APTR, APTR message) {
    auto *d = static_cast<PopdisplayData *>(hook->h_Data);
    auto *string = reinterpret_cast<Object *>(static_cast<ULONG *>(message)[0]);
    Object *list = d->list;
    // Every opening refills the list. Without the clear, the rows of the last opening would stay
    // and appear twice.
    kel::DoMethod(list, KELM_List_Clear);
    if (d->options & kOpenScreens) {
        List *screens = IIntuition->LockPubScreenList();
        // The last node of an Exec list is a marker whose ln_Succ is null, so the loop stops there
        // without reading its name.
        for (Node *n = screens ? screens->lh_Head : nullptr; n && n->ln_Succ; n = n->ln_Succ)
            if (n->ln_Name) InsertName(list, n->ln_Name);
        IIntuition->UnlockPubScreenList();
    }
    if (d->options & kDescribed) AddDescribed(list);
    // These go in after the names and both at position 0, so the later one ends up on top:
    // «Default» is row 0 and «Frontmost» row 1. Swapping the two lines would swap the rows.
    if (d->options & kFrontmost) Insert(list, kFrontmostEntry, 0);
    if (d->options & kDefault) Insert(list, kDefaultEntry, 0);
    const char *text = nullptr;
    if (string) IIntuition->GetAttr(KELA_String_Contents, string, reinterpret_cast<ULONG *>(&text));
    // An empty string selects row 0, whatever that is: «Default» if offered, otherwise «Frontmost»
    // or the first name.
    const LONG active = !text || !text[0] ? 0 : IndexOf(list, text);
    IIntuition->SetAttrs(list, KELA_List_Active, ULONG(active), TAG_DONE);
    return TRUE;
}

// Reads the selected row. With none selected, e stays null and the string keeps its text.
// «Default» is written as an empty string, which StrObjFunc maps back to row 0 at the next
// opening; «Frontmost» is written literally and found again by IndexOf.
ULONG ObjStrFunc(Hook *hook, APTR, APTR message) {
    auto *d = static_cast<PopdisplayData *>(hook->h_Data);
    auto *string = reinterpret_cast<Object *>(static_cast<ULONG *>(message)[0]);
    const char *e = nullptr;
    kel::DoMethod(d->list, KELM_List_GetEntry, ULONG(-1), ULONG(&e));
    if (!e || !string) return 0;
    IIntuition->SetAttrs(string, KELA_String_Contents, ULONG(strcasecmp(e, kDefaultEntry) ? e : ""), TAG_DONE);
    return 0;
}

ULONG WindowFunc(Hook *, APTR object, APTR message) {
    auto *window = reinterpret_cast<Object *>(static_cast<ULONG *>(message)[0]);
    if (window) IIntuition->SetAttrs(window, KELA_Window_DefaultObject, ULONG(object), TAG_DONE);
    return 0;
}

ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    const TagItem *given = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    Object *list = IKELMaster->KEL_NewObject("List.kel", KELA_Area_Frame, 6, KELA_List_ConstructHook, ULONG(-1),
                                             KELA_List_DestructHook, ULONG(-1), KELA_List_AutoVisible, TRUE, TAG_DONE);
    Object *view = list ? IKELMaster->KEL_NewObject("Listview.kel", KELA_Listview_List, ULONG(list), TAG_DONE) : nullptr;
    if (!view) {
        // No listview has taken the list over at this point, so it must be disposed of here.
        if (list) IIntuition->DisposeObject(list);
        return 0;
    }
    Object *made = DoSuperNew(cl, obj, KELA_Popobject_Object, ULONG(view), TAG_MORE, ULONG(given), TAG_DONE);
    if (!made) return 0;
    // The instance data exists only once the superclass has made the object, so the hooks are
    // filled in here and handed over afterwards with SetAttrs.
    PopdisplayData *d = Data(cl, made);
    d->listview = view;
    d->list = list;
    d->openHook.h_Entry = StrObjFunc;
    d->closeHook.h_Entry = ObjStrFunc;
    d->windowHook.h_Entry = WindowFunc;
    d->openHook.h_Data = d->closeHook.h_Data = d->windowHook.h_Data = d;
    IIntuition->SetAttrs(made, KELA_Popobject_StrObjHook, ULONG(&d->openHook), KELA_Popobject_ObjStrHook,
                         ULONG(&d->closeHook), KELA_Popobject_WindowHook, ULONG(&d->windowHook), TAG_DONE);
    // A double click closes the pop-up with TRUE, the successful close that lets ObjStrFunc write
    // the name back. The 2 counts the values after it: the method and its argument.
    kel::DoMethod(view, KELM_Notify_Notify, KELA_Listview_DoubleClick, TRUE, ULONG(made), 2, KELM_Popstring_Close, TRUE);
    const struct {
        ULONG tag, bit;
        bool byDefault;
    } options[] = {{KELA_Popdisplay_OpenScreens, kOpenScreens, true},
                   {KELA_Popdisplay_Described, kDescribed, false},
                   {KELA_Popdisplay_Default, kDefault, false},
                   {KELA_Popdisplay_Frontmost, kFrontmost, false}};
    d->options = 0;
    // Only the lowest bit of a tag's value counts. With just KELA_Popdisplay_Default set to TRUE,
    // the open screens stay on by default and options becomes 0xA0000000. The options are read
    // here only; Dispatcher has no OM_SET case that would change them later.
    for (const auto &o : options)
        if (tavro::GetTag(o.tag, o.byDefault ? 1 : 0, given) & 1) d->options |= o.bit;
    return ULONG(made);
}

ULONG Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    case OM_GET: {
        auto *g = reinterpret_cast<opGet *>(msg);
        if (kel::AnswerOwnVersion(cl, obj, g->opg_AttrID, g->opg_Storage, KEL_PLUGIN_VERSION, POPDISPLAY_REVISION))
            return TRUE;
        // Attributes other than the class's own version and revision are left to the superclass.
        break;
    }
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

KEL_PLUGIN_KEL(Popdisplay, "Popdisplay.kel", POPDISPLAY_REVISION, "Popobject.kel", PopdisplayData, Dispatcher)
