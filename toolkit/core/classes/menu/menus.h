#ifndef KEL_CLASSES_MENUS_H
#define KEL_CLASSES_MENUS_H
// Menustrip.kel, Menu.kel and Menuitem.kel: a strip holds menus, a menu holds items, an
// item may hold items as its sub-menu. Changes are reported up to the strip at the top of
// the tree, which counts them and publishes them through KELA_Menustrip_Changed.
#include "classes/notify/family.h"

namespace kel::menus {

// The strip's first instance word while it exists; menus and items look for it.
inline constexpr ULONG kStripMagic = 0x77777777;

// Change levels: a state to patch in place, texts or capabilities to rebuild, children.
inline constexpr ULONG kStateChanged = 1, kLooksChanged = 2, kChildrenChanged = 3;
// An attribute table's change column holds the level a row's change implies (state or
// looks); of several changes the highest counts.
inline ULONG LevelOf(UBYTE takes) { return (takes & kLooksChanged) ? kLooksChanged : (takes & kStateChanged); }

// A title or shortcut of all bits set: a separator bar, or a shortcut the title carries.
inline constexpr ULONG kMarker = 0xffffffff;
inline bool IsMarker(CONST_STRPTR text) { return reinterpret_cast<ULONG>(text) == kMarker; }

// One record of a pop-up item list, seven words.
struct FlyRecord {
    ULONG kind;           // kFly*
    CONST_STRPTR shortcut;
    CONST_STRPTR label;
    ULONG flags;          // kFlyFlag*
    FlyRecord *subList;   // kFlySubList
    Object *item;         // the Menuitem.kel object of an entry
    ULONG exclude;
};
static_assert(sizeof(FlyRecord) == 28);
inline constexpr ULONG kFlyEnd = 0, kFlyTitle = 1, kFlyEntry = 2, kFlyBar = 4, kFlySubList = 5;
inline constexpr ULONG kFlyFlagToggle = 1, kFlyFlagCheckmark = 2, kFlyFlagDisabled = 4, kFlyFlagChecked = 8;

// The label shown and the one-key shortcut for a title and shortcut text: a shortcut of
// -1 with a title of the form "X", NUL, label takes X as the key; any other -1 means none.
struct ShownTexts {
    CONST_STRPTR label;
    CONST_STRPTR shortcut;
};
ShownTexts Shown(CONST_STRPTR title, CONST_STRPTR shortcut);

// The strip at the top of the object's tree, or null when the top is not a strip.
Object *TopStrip(Object *obj);
bool IsStrip(Object *obj);
// Whether the object's class is the built-in class of that name or a subclass of it.
bool IsOfBuiltinClass(Object *obj, CONST_STRPTR name);
// Reports a change of that level to the strip at the top, when there is one.
void ReportChange(Object *obj, ULONG level);

// Fills the record's sub-list from the object's children (menus and items share it).
void FillChildren(Object *obj, APTR pool, FlyRecord *record);

// The texts a menu or item keeps: with the copy flag, private copies in the shared pool.
CONST_STRPTR KeepText(bool copy, CONST_STRPTR old, CONST_STRPTR text);
void FreeText(bool copy, CONST_STRPTR text);

// Family methods that change a tree's children.
bool IsChildChange(ULONG methodID);

} // namespace kel::menus

#endif
