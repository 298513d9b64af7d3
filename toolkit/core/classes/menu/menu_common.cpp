// What the three menu classes share: the title and shortcut rules, finding the strip at
// the top of a tree, reporting changes to it, and filling pop-up sub-lists.
#include "classes/menu/menus.h"
#include "../../frame/utility_helpers.h"
#include <proto/exec.h>
#include <proto/intuition.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

namespace kel::menus {

// Supplies the rules that menus and items share, so both treat texts, tree changes and pop-up
// records alike. Changes climb the parent links to a strip, while pop-up filling goes down:
// FillChildren sends each child the fill method, and the children call FillChildren again for
// their own lists. KeepText and FreeText form a pair and must get the same copy flag for a given
// text.
ShownTexts Shown(CONST_STRPTR title, CONST_STRPTR shortcut) {
    if (!title || IsMarker(title)) return {nullptr, IsMarker(shortcut) ? nullptr : shortcut};
    if (!IsMarker(shortcut)) return {title, shortcut};
    // A marker shortcut says the title may carry its key in front: the bytes Q, zero, Quit give
    // shortcut "Q" and label "Quit". Plain "Quit" has a second character, so it stays whole with
    // no shortcut.
    if (title[0] && !title[1]) return {title + 2, title};
    return {title, nullptr};
}

bool IsOfBuiltinClass(Object *obj, CONST_STRPTR name) {
    KELP_Class *wanted = LookupBuiltinClass(name);
    // Climbing the superclasses lets subclasses count too. A null object or a failed lookup gives
    // false.
    for (KELP_Class *cl = obj ? OCLASS(obj) : nullptr; cl; cl = cl->cl_Super)
        if (cl == wanted) return true;
    return false;
}

bool IsStrip(Object *obj) {
    // The class test must come first, as the instance data read below exists only in objects of
    // that class.
    if (!IsOfBuiltinClass(obj, "Menustrip.kel")) return false;
    return *static_cast<ULONG *>(INST_DATA(LookupBuiltinClass("Menustrip.kel"), obj)) == kStripMagic;
}

Object *TopStrip(Object *obj) {
    Object *top = obj;
    while (Object *parent = KEL_NOTIFYDATA(top)->nd_Parent) top = parent;
    // Null when obj has no parent, even if it is a strip itself, or when the tree does not end in
    // a strip.
    return top != obj && IsStrip(top) ? top : nullptr;
}

void ReportChange(Object *obj, ULONG level) {
    if (Object *strip = TopStrip(obj)) kel::DoMethod(strip, KELM_Menustrip_Update, obj, level);
}

void FillChildren(Object *obj, APTR pool, FlyRecord *record) {
    ULONG count = 0;
    IIntuition->GetAttr(KELA_Family_ChildCount, obj, &count);
    if (!count) return;
    // One record more than the children, for the empty one that ends the list: three children take
    // four. The memory belongs to the pool, and if it can't be had the entry stays without a
    // sub-list.
    auto *run = static_cast<FlyRecord *>(IExec->AllocPooled(pool, (count + 1) * sizeof(FlyRecord)));
    if (!run) return;
    record->kind = kFlySubList;
    record->shortcut = nullptr;
    record->subList = run;
    FlyRecord *next = run;
    for (Object *c = reinterpret_cast<Object *>(kel::DoMethod(obj, KELM_Family_GetChild, KELV_GetChild_Next, 0));
         c && next < run + count;
         c = reinterpret_cast<Object *>(kel::DoMethod(obj, KELM_Family_GetChild, KELV_GetChild_Next, c)))
        kel::DoMethod(c, KELM_Menu_FillFlymenu, pool, next++);
    *next = FlyRecord{};
}

CONST_STRPTR KeepText(bool copy, CONST_STRPTR old, CONST_STRPTR text) {
    return copy ? KELP_Duptext(const_cast<STRPTR>(old), text) : text;
}

void FreeText(bool copy, CONST_STRPTR text) {
    if (copy) KELP_Duptext(const_cast<STRPTR>(text), nullptr);
}

bool IsChildChange(ULONG methodID) {
    switch (methodID) {
    case KELM_Family_AddTail:
    case KELM_Family_AddHead:
    case KELM_Family_Insert:
    case KELM_Family_RemMember:
    case KELM_Family_Sort:
    case OM_ADDMEMBER:
    case OM_REMMEMBER: return true;
    }
    return false;
}

} // namespace kel::menus
