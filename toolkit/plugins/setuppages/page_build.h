#ifndef KEL_SETUPPAGES_PAGE_BUILD_H
#define KEL_SETUPPAGES_PAGE_BUILD_H
// The building blocks of the built-in settings pages and the making of a page object from
// them, shared by Setuppages.kel and its subclass Setuppages2.kel.
#include <kel/plugin_frame.h>
#include <initializer_list>
#include "setuppages.h"

namespace kel::setuppages {

CONST_STRPTR LocaleText(LONG id);

// A control whose item is a rule's dependent follows the governing control's value.
struct DependencyRule {
    ULONG attribute;
    WORD governing, dependent;
    BYTE disabledIf0, disabledIf1, disabledOtherwise, pad;
};
const DependencyRule *RuleFor(UWORD item);

// The records a page builder collects before the page object exists, in record order.
struct Pending {
    ControlRecord records[kMaxRecords];
    ULONG count;
    ULONG perApplication; // the page's creation value, for controls that differ by it
    void Add(Object *control, Object *label, UWORD item, UWORD help) {
        if (count < kMaxRecords) records[count++] = {control, label, item, help};
    }
};

// What a builder hands the superclass: the page's layout tag and its top-level children.
struct PageTree {
    ULONG layoutTag, layoutValue;
    ULONG count;
    Object *children[4];
};

// The page object of `cl` from the tree, with the caller's creation tags after the page's
// own; the records go into the SetuppagesData of `recordClass` after any already there,
// and governing controls re-run the disabling. NULL when the group refused.
Object *MakePage(KELP_Class *cl, KELP_Class *recordClass, Object *obj, opSet *msg, const PageTree &tree,
                 const Pending &pending);

Object *Checkmark();
Object *PlainText(LONG id);
Object *Label(LONG id, ULONG flags);
Object *VSpace(LONG n);
Object *HSpace(LONG n);
Object *Chained(Object *o);
Object *StringGadget(ULONG maxLength);
Object *CycleOf(CONST_STRPTR *entries);
Object *SliderOf(LONG min, LONG max);
Object *GroupOf(std::initializer_list<TagItem> tags, std::initializer_list<Object *> children);
Object *Framed(LONG title, std::initializer_list<TagItem> tags, std::initializer_list<Object *> children);
Object *FramePicker();
Object *PenPicker();
// The background editor's picker; `picture` makes it a Poppicture.kel instead of a
// Popbackdrop.kel.
Object *BackgroundPicker(ULONG sameAsParent, bool picture = false);
Object *FontPopup(bool fixedOnly);
// A mark of a choice group, told apart from the group's other children by its user data.
Object *Mark();
Object *ChoiceOf(std::initializer_list<LONG> texts);
Object *NoWeight(Object *o);
// Fills the NULL-terminated text arrays from their 0-terminated locale IDs, once per
// loaded plug-in.
struct LocaleArray {
    CONST_STRPTR *texts;
    const LONG *ids;
};
void LocalizeOnce(bool &done, std::initializer_list<LocaleArray> arrays);

} // namespace kel::setuppages

#endif
