// Pagelist: the settings editor's list of pages. Entries are made from the editor's
// insert records in the list's own pool; each shows an icon and the page's name. Icons
// are made once the list is set up, on the first display of their row, and go at every
// cleanup.
#include <kel/plugin_frame.h>
#include <kel/object.h>
#include <kel/list.h>
#include <cstdio>
#include <cstring>
#include <kel/area.h>
#include <kel/renderinfo.h>
#include <kel/ids/area.h>
#include <kel/ids/list.h>
#include <kel/ids/notify.h>
#include <kel/ids/settings.h>
#include <kel/ids/widgets.h>
#include <kel/ids/window.h>
#include "page_entry.h"
#include "class_library.h"
#include "known_classes.h"
#include "pagelist_icons.h"
#include <strings.h>

namespace kel::settings {

namespace {

constexpr ULONG kMaxHashed = 49;
constexpr ULONG kFactors[10] = {3, 5, 7, 11, 13, 17, 19, 23, 27, 31};

struct PagelistData {
    Hook construct, destruct, display, compare;
    char name[64]; // the name column when it is not the entry's name
    bool setUp; // no icon is made before the list's first setup
    Object *self; // the list the display hook makes images with
    LONG helpEntry; // whose bubble text was made last
    char help[512];
};

// An empty column with 2 pixels of spacing, the icon with 5, then the name.
constexpr char kFormat[] = "DELTA=2,DELTA=5 ISOBJECT,";
constexpr LONG kLineHeight = 22;

ULONG ConstructFunc(Hook *, APTR pool, APTR message) {
    const auto *in = static_cast<const PageInsert *>(message);
    if (!in || !in->name) return 0;
    const size_t length = strlen(in->name);
    auto *e = static_cast<PageEntry *>(IExec->AllocVecPooled(pool, sizeof(PageEntry) + length));
    if (!e) return 0;
    memset(e, 0, sizeof *e);
    e->page = in->page;
    e->kind = in->kind;
    memcpy(e->name, in->name, length + 1);
    if (e->kind >= 0) {
        e->identity = ULONG(e->kind) + 2;
        return ULONG(e);
    }
    // A custom class is listed only with a preferences class, and in one application's
    // settings only when its settings are not global only.
    ClassLibrary c;
    if (!OpenClassLibrary(in->name, &c)) {
        IExec->FreeVecPooled(pool, e);
        return 0;
    }
    if (!QueryClass(c, kQueryPrefsClass) || (in->appConfig && QueryClass(c, kQueryGlobalOnly))) {
        CloseClassLibrary(&c);
        IExec->FreeVecPooled(pool, e);
        return 0;
    }
    e->library = c.library;
    e->iface = c.iface;
    if (e->name[0] >= 'a' && e->name[0] <= 'z') e->name[0] &= ~0x20;
    if (char *dot = strrchr(e->name, '.')) *dot = 0;
    const FixedClass *fixed = FixedClassNamed(e->name);
    e->identity = fixed ? fixed->identity : NameHash(e->name);
    return ULONG(e);
}

ULONG DestructFunc(Hook *, APTR pool, APTR entry) {
    auto *e = static_cast<PageEntry *>(entry);
    ClassLibrary c{e->library, e->iface};
    CloseClassLibrary(&c);
    IExec->FreeVecPooled(pool, entry);
    return 0;
}

// The external list keeps its names in order, ignoring case.
ULONG CompareFunc(Hook *, APTR existing, APTR fresh) {
    return ULONG(LONG(strcasecmp(static_cast<PageEntry *>(fresh)->name, static_cast<PageEntry *>(existing)->name)));
}

// The page's own icon for a built-in page, the custom-class icon for a class that gives
// no image of its own; none for any other kind.
Object *MakeIcon(const PageEntry *e) {
    if (e->library) {
        ClassLibrary c{e->library, e->iface};
        if (auto *own = reinterpret_cast<Object *>(QueryClass(c, kQueryImage))) return own;
    }
    const PageIcon *icon = e->kind >= 0 && e->kind < 15 ? &kPageIcons[e->kind]
                           : e->kind == -2              ? &kCustomClassIcon
                                                        : nullptr;
    if (!icon) return nullptr;
    return IKELMaster->KEL_NewObject("Pixmap.kel", KELA_Area_FixWidth, kPageIconWidth, KELA_Area_FixHeight,
                                     kPageIconHeight, KELA_Pixmap_Width, kPageIconWidth, KELA_Pixmap_Height,
                                     kPageIconHeight, KELA_Pixmap_Data, ULONG(icon->data), KELA_Pixmap_Format, 2,
                                     KELA_Pixmap_Compression, 2, KELA_Pixmap_CompressedSize, icon->size, TAG_DONE);
}

ULONG DisplayFunc(Hook *hook, APTR textsArg, APTR entry) {
    auto *d = static_cast<PagelistData *>(hook->h_Data);
    auto **texts = static_cast<APTR *>(textsArg);
    auto *e = static_cast<PageEntry *>(entry);
    if (!e) {
        texts[0] = texts[2] = const_cast<char *>("");
        texts[1] = nullptr;
        return 0;
    }
    if (d->setUp && !e->iconTried) {
        e->iconTried = TRUE;
        e->icon = MakeIcon(e);
    }
    if (d->setUp && e->icon && !e->image)
        e->image = reinterpret_cast<Object *>(kel::DoMethod(d->self, KELM_List_CreateImage, ULONG(e->icon), 0));
    texts[0] = const_cast<char *>("");
    texts[1] = e->image;
    // The fixed classes' names in the shine pen; a known long name shorter.
    texts[2] = e->name;
    if (e->kind == -2 && FixedClassNamed(e->name)) {
        snprintf(d->name, sizeof d->name, "\0333%s", e->name);
        texts[2] = d->name;
    } else if (CONST_STRPTR label = e->kind == -2 ? ShortLabelOf(e->name) : nullptr) {
        texts[2] = const_cast<char *>(label);
    }
    return 0;
}

// Every icon and its list image go with the list's cleanup; the next setup makes them
// again, for the screen the window opens on then.
void DropIcons(Object *list) {
    for (LONG k = 0;; k++) {
        PageEntry *e = nullptr;
        kel::DoMethod(list, KELM_List_GetEntry, ULONG(k), ULONG(&e));
        if (!e) break;
        if (e->image) kel::DoMethod(list, KELM_List_DeleteImage, ULONG(e->image));
        if (e->icon) IKELMaster->KEL_DisposeObject(e->icon);
        e->image = e->icon = nullptr;
        e->iconTried = FALSE;
    }
}

// The window whose keys go to the list while no object of it is active.
void SetDefaultObject(Object *list, Object *value) {
    const KEL_RenderInfo *ri = KEL_AREADATA(list)->mad_RenderInfo;
    if (ri && ri->WindowObject) IIntuition->SetAttrs(ri->WindowObject, KELA_Window_DefaultObject, ULONG(value), TAG_DONE);
}

PageEntry *EntryAt(Object *list, LONG position) {
    PageEntry *e = nullptr;
    kel::DoMethod(list, KELM_List_GetEntry, ULONG(position), ULONG(&e));
    return e;
}

PageEntry *Active(Object *list) { return EntryAt(list, -1); }

LONG EntryUnder(Object *list, ULONG x, ULONG y) {
    KEL_ListTestPos r{};
    r.tp_Entry = -1;
    kel::DoMethod(list, KELM_List_TestPos, x, y, ULONG(&r));
    return r.tp_Entry;
}

// Bubble texts are marked-up text: an escape in a library's texts shows as a plain character.
void Plain(char *text) {
    for (char *c = text; *c; c++)
        if (*c == 0x1b) *c = '?';
}

// A page's name; for a class its name, version, date and copyright from the library's
// identification string, and the class's own description when it gives one.
CONST_STRPTR ShortHelp(PagelistData *d, Object *list, ULONG x, ULONG y) {
    const LONG at = EntryUnder(list, x, y);
    PageEntry *e = at >= 0 ? EntryAt(list, at) : nullptr;
    if (!e) return nullptr;
    d->helpEntry = at;
    if (const FixedClass *fixed = e->kind == -2 ? FixedClassNamed(e->name) : nullptr) {
        snprintf(d->help, sizeof d->help, "%s", fixed->help);
        return d->help;
    }
    if (!e->library || !e->iface) {
        snprintf(d->help, sizeof d->help, "%s", e->name);
        return d->help;
    }
    char work[256];
    STRPTR name = nullptr, version = nullptr, date = nullptr, rest = nullptr;
    if (!IKELMaster->KELP_ParseVersionString(reinterpret_cast<CONST_STRPTR>(e->library->lib_IdString), work, sizeof work,
                                             &name, &version, &date, &rest)) {
        snprintf(d->help, sizeof d->help, "%s", e->library->lib_Node.ln_Name ? e->library->lib_Node.ln_Name : e->name);
        Plain(d->help);
        return d->help;
    }
    for (STRPTR *t : {&name, &version, &date, &rest}) {
        if (!*t) *t = const_cast<STRPTR>("");
        Plain(*t);
    }
    int n = snprintf(d->help, sizeof d->help, "\033b%s %s (%s)\033n\n%s", name, version, date, rest);
    ClassLibrary c{e->library, e->iface};
    if (const auto *more = reinterpret_cast<const char *>(QueryClass(c, kQueryDescription));
        more && n >= 0 && size_t(n) < sizeof d->help) {
        char *tail = d->help + n;
        snprintf(tail, sizeof d->help - size_t(n), "\n%s", more);
        Plain(tail);
    }
    return d->help;
}

// A choice of the page menu acts on the active page's items: a built-in page by its
// number, a custom class's through its page object.
ULONG MenuChoice(Object *obj, Object *item) {
    PageEntry *e = Active(obj);
    auto *editor = reinterpret_cast<Object *>(KEL_NOTIFYDATA(obj)->nd_UserData);
    if (!e || !editor) return 0;
    if (e->kind >= 0) kel::DoMethod(editor, KELM_Settings_MenuAction, ULONG(-(e->kind + 1)), 0, ULONG(item));
    else kel::DoMethod(editor, KELM_Settings_MenuAction, 0, ULONG(e->page), ULONG(item));
    return 0;
}

ULONG Pagelist_Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const auto *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: break;
    case KELM_Area_ContextMenuChoice: return MenuChoice(obj, reinterpret_cast<Object *>(w[1]));
    case KELM_Area_ContextMenuBuild: {
        // Only over a row, and for a built-in page or an installed class: the fixed
        // classes' pages have no items of ours to act on.
        if (EntryUnder(obj, w[1], w[2]) < 0) return 0;
        const PageEntry *e = Active(obj);
        if (!e || (e->kind < 0 && e->identity <= 254)) return 0;
        return kel::DoSuper(cl, obj, msg);
    }
    case KELM_Area_CreateShortHelp:
        return ULONG(ShortHelp(static_cast<PagelistData *>(INST_DATA(cl, obj)), obj, w[1], w[2]));
    case KELM_Area_CheckShortHelp:
        return EntryUnder(obj, w[2], w[3]) == static_cast<PagelistData *>(INST_DATA(cl, obj))->helpEntry;
    case KELM_Area_DeleteShortHelp: return 0;
    case KELM_Area_Setup: {
        static_cast<PagelistData *>(INST_DATA(cl, obj))->setUp = true;
        IIntuition->SetAttrs(obj, KELA_List_Format, ULONG(kFormat), KELA_List_MinLineHeight, kLineHeight, TAG_DONE);
        return kel::DoSuper(cl, obj, msg) ? TRUE : FALSE;
    }
    case KELM_Area_Cleanup: DropIcons(obj); return kel::DoSuper(cl, obj, msg);
    case KELM_Area_Show:
        if (!kel::DoSuper(cl, obj, msg)) return 0;
        SetDefaultObject(obj, obj);
        return TRUE;
    case KELM_Area_Hide: SetDefaultObject(obj, nullptr); return kel::DoSuper(cl, obj, msg);
    default: return kel::DoSuper(cl, obj, msg);
    }
    Object *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, msg));
    if (!made) return 0;
    auto *d = static_cast<PagelistData *>(INST_DATA(cl, made));
    d->construct.h_Entry = reinterpret_cast<HOOKFUNC>(ConstructFunc);
    d->destruct.h_Entry = reinterpret_cast<HOOKFUNC>(DestructFunc);
    d->display.h_Entry = reinterpret_cast<HOOKFUNC>(DisplayFunc);
    d->compare.h_Entry = reinterpret_cast<HOOKFUNC>(CompareFunc);
    for (Hook *h : {&d->construct, &d->destruct, &d->display, &d->compare}) h->h_Data = d;
    d->self = made;
    d->helpEntry = -1;
    IIntuition->SetAttrs(made, KELA_Area_Frame, 6, KELA_List_FitColumns, TRUE, KELA_List_ConstructHook,
                         ULONG(&d->construct), KELA_List_DestructHook, ULONG(&d->destruct), KELA_List_DisplayHook,
                         ULONG(&d->display), KELA_List_CompareHook, ULONG(&d->compare), KELA_List_AutoVisible, TRUE,
                         KELA_Area_ShortHelp, 1, TAG_DONE);
    return ULONG(made);
}

} // namespace

ULONG NameHash(CONST_STRPTR name) {
    ULONG length = 0;
    while (length < kMaxHashed && name[length] && name[length] != '.') length++;
    ULONG h = length;
    for (ULONG k = 0; k < length; k++)
        h = 13 * h + ULONG(UBYTE(name[k]) & ~0x20u) * kFactors[(length + 1 + k) % 10];
    return h;
}

const ULONG kPagelistSize = sizeof(PagelistData);
APTR PagelistDispatcher() { return reinterpret_cast<APTR>(kel::ClassDispatch<Pagelist_Dispatcher>::Custom); }

} // namespace kel::settings
