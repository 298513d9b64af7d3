// The building blocks of the settings pages.
#include "page_build.h"
#include <kel/kellocale.h>
#include <kel/object.h>
#include <cstring>
#include <kel/ids/area.h>
#include <kel/ids/filelists.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/image.h>
#include <kel/ids/looks.h>
#include <kel/ids/notify.h>
#include <kel/ids/services.h>
#include <kel/ids/settings.h>
#include <kel/ids/window.h>

namespace kel::setuppages {

namespace {
// Each row ties one dependent item to the attribute of its governing item, followed by the
// disabled flags for value 0, value 1 and other values. The row for 131 and 60 carries 1, 1, 0, so
// 60 counts as disabled at 0 and 1 and enabled from 2 up. A dependent may appear only once,
// because RuleFor stops at the first match. Rows sharing a governing item, such as the five for
// 217, must name the same attribute, because MakePage uses only the first of them.
constexpr DependencyRule kRules[] = {
    {KELA_Area_Selected, 27, 12, 1, 0, 0, 0},  {KELA_Cycle_Active, 131, 60, 1, 1, 0, 0},
    {KELA_Cycle_Active, 131, 76, 1, 1, 0, 0},  {KELA_Area_Selected, 137, 139, 1, 0, 0, 0},
    {KELA_Area_Selected, 138, 140, 1, 0, 0, 0}, {KELA_Area_Selected, 141, 142, 1, 0, 0, 0},
    {KELA_Cycle_Active, 158, 164, 1, 0, 0, 0}, {KELA_Cycle_Active, 158, 165, 1, 0, 0, 0},
    {KELA_Area_Selected, 160, 161, 1, 0, 0, 0}, {KELA_Cycle_Active, 217, 211, 1, 0, 0, 0},
    {KELA_Cycle_Active, 217, 213, 1, 0, 0, 0}, {KELA_Cycle_Active, 217, 214, 1, 0, 0, 0},
    {KELA_Cycle_Active, 217, 215, 1, 0, 0, 0}, {KELA_Cycle_Active, 217, 212, 1, 0, 0, 0},
};

} // namespace

// Appends at the end, so record order is call order. A full table or a NULL control leaves the
// data untouched and gives false; a NULL label is accepted.
bool AddRecord(SetuppagesData *d, Object *control, Object *label, UWORD item, UWORD help) {
    if (d->count >= kMaxRecords || !control) return false;
    d->records[d->count++] = {control, label, item, help};
    return true;
}


// The result points into the constant table and stays valid; NULL means that no other control
// governs the item.
const DependencyRule *RuleFor(UWORD item) {
    for (const DependencyRule &r : kRules)
        if (UWORD(r.dependent) == item) return &r;
    return nullptr;
}

// Never returns NULL: without the locale interface, or when it has no string, the caller gets an
// empty text and can pass the result straight into a tag.
CONST_STRPTR LocaleText(LONG id) {
    CONST_STRPTR t = IKELLocale ? reinterpret_cast<KELLocaleIFace *>(IKELLocale)->KELL_GetString(id) : nullptr;
    return t ? t : reinterpret_cast<CONST_STRPTR>("");
}

// Builder helpers for the page trees.
Object *Checkmark() {
    Object *o = IKELMaster->KEL_MakeObject(KELO_Checkmark, 0);
    if (o) IIntuition->SetAttrs(o, KELA_Image_FontMatch, 1, KELA_Area_CycleChain, TRUE, TAG_DONE);
    return o;
}
// The text is handed over with copying turned off, so the string must outlive the object.
Object *PlainText(LONG id) {
    return IKELMaster->KEL_NewObject("Text.kel", KELA_Text_Contents, ULONG(LocaleText(id)), KELA_Text_Copy, FALSE,
                                     TAG_DONE);
}
Object *Label(LONG id, ULONG flags) { return IKELMaster->KEL_MakeObject(KELO_Label, ULONG(LocaleText(id)), flags); }
Object *VSpace(LONG n) { return IKELMaster->KEL_MakeObject(KELO_VSpace, n); }
Object *HSpace(LONG n) { return IKELMaster->KEL_MakeObject(KELO_HSpace, n); }
// NULL passes through unchanged, which lets the builders nest a creation call directly and leaves
// the failure to show in the enclosing group.
Object *Chained(Object *o) {
    if (o) IIntuition->SetAttrs(o, KELA_Area_CycleChain, TRUE, TAG_DONE);
    return o;
}
Object *StringGadget(ULONG maxLength) { return Chained(IKELMaster->KEL_MakeObject(KELO_String, 0, maxLength)); }
Object *CycleOf(CONST_STRPTR *entries) { return Chained(IKELMaster->KEL_MakeObject(KELO_Cycle, 0, ULONG(entries))); }

// A group of the children in order; tags before them as given.
Object *GroupOf(std::initializer_list<TagItem> tags, std::initializer_list<Object *> children) {
    // Tags and children share the 48 slots with the closing TAG_DONE, and nothing checks the
    // bound, so together they may number at most 47.
    TagItem list[48];
    size_t n = 0;
    for (const TagItem &t : tags) list[n++] = t;
    for (Object *c : children) list[n++] = {KELA_Group_Child, ULONG(c)};
    list[n] = {TAG_DONE, 0};
    return IKELMaster->KEL_NewObjectA("Group.kel", list);
}
Object *Framed(LONG title, std::initializer_list<TagItem> tags, std::initializer_list<Object *> children) {
    // Three slots go to the frame, its title and the background and one to TAG_DONE, which leaves
    // 44 for the caller's tags and children.
    TagItem list[48];
    size_t n = 0;
    list[n++] = {KELA_Area_Frame, 9};
    list[n++] = {KELA_Area_FrameTitle, ULONG(LocaleText(title))};
    list[n++] = {KELA_Area_Background, 35};
    for (const TagItem &t : tags) list[n++] = t;
    for (Object *c : children) list[n++] = {KELA_Group_Child, ULONG(c)};
    list[n] = {TAG_DONE, 0};
    return IKELMaster->KEL_NewObjectA("Group.kel", list);
}
Object *FramePicker() {
    Object *o = IKELMaster->KEL_NewObject("Popborder.kel", KELA_Window_Title, ULONG(LocaleText(480)),
                                          KELA_Area_CycleChain, 1, TAG_DONE);
    if (o) IIntuition->SetAttrs(o, KELA_Area_ShortHelp, ULONG(LocaleText(294)), TAG_DONE);
    return o;
}
Object *PenPicker() {
    Object *o = IKELMaster->KEL_NewObject("Popink.kel", KELA_Area_CycleChain, 1, KELA_Window_Title,
                                          ULONG(LocaleText(479)), TAG_DONE);
    if (o) IIntuition->SetAttrs(o, KELA_Area_ShortHelp, ULONG(LocaleText(292)), TAG_DONE);
    return o;
}

Object *BackgroundPicker(ULONG sameAsParent, bool picture) {
    Object *o = IKELMaster->KEL_NewObject(picture ? "Poppicture.kel" : "Popbackdrop.kel", KELA_Backdropedit_Type, 2, KELA_Backdropedit_SameAsParent,
                                          sameAsParent, KELA_Window_Title, ULONG(LocaleText(478)),
                                          KELA_Area_CycleChain, 1, TAG_DONE);
    if (o) IIntuition->SetAttrs(o, KELA_Area_ShortHelp, ULONG(LocaleText(291)), TAG_DONE);
    return o;
}
// A font name and size, typed or chosen in the font requester.
Object *FontPopup(bool fixedOnly) {
    constexpr ULONG kFixedWidthOnly = 0x80080030;
    // When any font will do, TAG_IGNORE takes the place of the fixed-width tag, so the 1 after it
    // is skipped and one call serves both cases.
    return IKELMaster->KEL_NewObject("Askpop.kel", KELA_Popstring_String, ULONG(StringGadget(107)),
                                     KELA_Popstring_Button, ULONG(IKELMaster->KEL_MakeObject(KELO_PopButton, ULONG("42"))),
                                     KELA_Askpop_Type, 1, fixedOnly ? kFixedWidthOnly : ULONG(TAG_IGNORE), 1, TAG_DONE);
}
Object *Mark() {
    return IKELMaster->KEL_NewObject("Image.kel", KELA_Notify_UserData, KELA_Cycle_Active, KELA_Image_Spec, 16,
                                     KELA_Image_FontMatch, 1, KELA_Area_ShowSelState, 0, KELA_Area_InputMode, 2,
                                     TAG_DONE);
}
// A group of marks and texts of which one is chosen; its value is the chosen mark's number.
Object *ChoiceOf(std::initializer_list<LONG> texts) {
    // Three leading tags, two per text and the terminator must fit: six texts fill 3 + 12 + 1 = 16
    // slots, so six is the limit.
    TagItem list[16];
    size_t n = 0;
    list[n++] = {KELA_Group_Columns, 2};
    list[n++] = {KELA_Area_CycleChain, 1};
    list[n++] = {KELA_Group_VertSpacing, 2};
    for (LONG t : texts) {
        // Mark and text go in as a pair, which in two columns puts each mark beside its own text.
        list[n++] = {KELA_Group_Child, ULONG(Mark())};
        list[n++] = {KELA_Group_Child, ULONG(PlainText(t))};
    }
    list[n] = {TAG_DONE, 0};
    return IKELMaster->KEL_NewObjectA("Choicegroup.kel", list);
}
Object *NoWeight(Object *o) {
    if (o) IIntuition->SetAttrs(o, KELA_Area_Weight, 0, TAG_DONE);
    return o;
}
Object *SliderOf(LONG min, LONG max) { return Chained(IKELMaster->KEL_MakeObject(KELO_Slider, 0, min, max)); }

void LocalizeOnce(bool &done, std::initializer_list<LocaleArray> arrays) {
    // The flag is tested and set with task switching off, so two tasks building pages at once
    // cannot both fill the arrays.
    IExec->Forbid();
    if (!done) {
        for (const LocaleArray &a : arrays) {
            int k = 0;
            // An ID of zero or below ends the list. IDs 5, 6, 0 fill two texts and put the NULL in
            // the third slot, so a text array needs room for one entry more than its real IDs.
            for (; a.ids[k] > 0; k++) a.texts[k] = LocaleText(a.ids[k]);
            a.texts[k] = nullptr;
        }
        done = true;
    }
    IExec->Permit();
}

Object *MakePage(KELP_Class *cl, KELP_Class *recordClass, Object *obj, opSet *msg, const PageTree &tree,
                 const Pending &pending) {
    // Eight slots suffice for the layout tag, up to four children and the two closing entries.
    TagItem list[8];
    size_t n = 0;
    list[n++] = {tree.layoutTag, tree.layoutValue};
    // A child that could not be made goes on as none, so that the group refuses.
    for (ULONG k = 0; k < tree.count; k++) list[n++] = {KELA_Group_Child, ULONG(tree.children[k])};
    list[n++] = {TAG_MORE, ULONG(msg->ops_AttrList)};
    list[n] = {TAG_DONE, 0};
    Object *made = reinterpret_cast<Object *>(kel::DoSuperMethod(cl, obj, OM_NEW, ULONG(list), 0));
    if (!made) return nullptr;
    // The records live in the instance data of recordClass, which may be a superclass of cl, so
    // the new object must be an instance of both.
    auto *d = static_cast<SetuppagesData *>(INST_DATA(recordClass, made));
    // Records below this index were there before this call; starting the later loop here avoids
    // registering their notifications again.
    const ULONG first = d->count;
    for (ULONG k = 0; k < pending.count; k++) {
        const ControlRecord &r = pending.records[k];
        AddRecord(d, r.control, r.label, r.item, r.help);
    }
    // Runs to the stored count, not the pending one, because AddRecord may have turned some
    // records down.
    for (ULONG k = first; k < d->count; k++)
        for (const DependencyRule &r : kRules)
            if (UWORD(r.governing) == d->records[k].item) {
                // Any change of the governing attribute calls the update method on the page
                // itself; the 2 counts the method and its argument that follow. This only
                // registers the call and disables nothing by itself.
                kel::DoMethod(d->records[k].control, KELM_Notify_Notify, r.attribute, KELV_AnyValue, ULONG(made), 2,
                              KELM_Setuppages_UpdateDisabled, ULONG(-1));
                // One notification per control is enough: without the break, item 217 would
                // register the same call five times.
                break;
            }
    return made;
}

} // namespace kel::setuppages
