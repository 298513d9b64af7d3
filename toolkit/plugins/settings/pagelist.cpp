// Pagelist: the settings editor's list of pages. Entries are made from the editor's
// insert records in the list's own pool; each shows the page's name.
#include <kel/plugin_frame.h>
#include <kel/object.h>
#include <cstring>
#include <kel/ids/area.h>
#include <kel/ids/list.h>
#include <kel/ids/notify.h>
#include <kel/ids/settings.h>
#include "page_entry.h"
#include "class_library.h"
#include <strings.h>

namespace kel::settings {

namespace {

constexpr ULONG kMaxHashed = 49;
constexpr ULONG kFactors[10] = {3, 5, 7, 11, 13, 17, 19, 23, 27, 31};

struct PagelistData {
    Hook construct, destruct, display, compare;
};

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
    e->identity = NameHash(e->name);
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

ULONG DisplayFunc(Hook *, APTR textsArg, APTR entry) {
    auto **texts = static_cast<CONST_STRPTR *>(textsArg);
    texts[0] = entry ? static_cast<PageEntry *>(entry)->name : "";
    return 0;
}

PageEntry *Active(Object *list) {
    PageEntry *e = nullptr;
    kel::DoMethod(list, KELM_List_GetEntry, ULONG(-1), ULONG(&e));
    return e;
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
    if (msg->MethodID == KELM_Area_ContextMenuChoice)
        return MenuChoice(obj, reinterpret_cast<Object *>(reinterpret_cast<const ULONG *>(msg)[1]));
    if (msg->MethodID != OM_NEW) return kel::DoSuper(cl, obj, msg);
    Object *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, msg));
    if (!made) return 0;
    auto *d = static_cast<PagelistData *>(INST_DATA(cl, made));
    d->construct.h_Entry = reinterpret_cast<HOOKFUNC>(ConstructFunc);
    d->destruct.h_Entry = reinterpret_cast<HOOKFUNC>(DestructFunc);
    d->display.h_Entry = reinterpret_cast<HOOKFUNC>(DisplayFunc);
    d->compare.h_Entry = reinterpret_cast<HOOKFUNC>(CompareFunc);
    for (Hook *h : {&d->construct, &d->destruct, &d->display, &d->compare}) h->h_Data = d;
    IIntuition->SetAttrs(made, KELA_Area_Frame, 6, KELA_List_FitColumns, TRUE, KELA_List_ConstructHook,
                         ULONG(&d->construct), KELA_List_DestructHook, ULONG(&d->destruct), KELA_List_DisplayHook,
                         ULONG(&d->display), KELA_List_CompareHook, ULONG(&d->compare), KELA_List_AutoVisible, TRUE,
                         TAG_DONE);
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
