#ifndef KEL_CLASSES_LIST_H
#define KEL_CLASSES_LIST_H
// List.kel: the entry store, its hooks, the List data record, the column records and the
// handlers of the entry operations. The store and the operations live in list_store.cpp
// and list_operations.cpp, the columns in list_columns.cpp, the class in list_class.cpp.
#include "classes/group/group.h"
#include <kel/list.h>

extern KELP_Class *ListClass;

namespace kel::list {

inline KEL_ListData *Data(Object *obj) { return static_cast<KEL_ListData *>(INST_DATA(ListClass, obj)); }

// The entry store.
KEL_ListStore *Create(const struct TagItem *tags);
ULONG SetupA(KEL_ListStore *store, const struct TagItem *tags);
LONG Insert(KEL_ListStore *store, ULONG entry, LONG position);
// Takes the entry at index out (the entries behind move up) and hands it to the destruct hook.
void RemoveAt(KEL_ListStore *store, LONG index);
// Drops every entry, last to first, through the destruct hook; the array stays.
void DropAll(KEL_ListStore *store);
// Frees what the store holds: its own pool with everything in it.
void Delete(KEL_ListStore *store);
LONG Compare(KEL_ListStore *store, ULONG objectEntry, ULONG messageEntry);
// Sorts the entries in place through the compare hook; false when no work area could be had.
bool Sort(KEL_ListStore *store);
inline ULONG EntryAt(KEL_ListStore *store, LONG index) { return store->ls_Entries[index] & KEL_LISTENTRY_MASK; }

// The hook records every List copies (data word = the List object) and the default compare.
extern const struct Hook ConstructHookString, DestructHookString, ConstructHookMethod, DestructHookMethod,
    CompareHookMethod, DisplayHookMethod;
extern struct Hook strcmphook;
// The case-insensitive order of two strings (the platform's Stricmp order): positive when
// b sorts after a. InitStringOrder prepares it once per library load.
void InitStringOrder();
LONG CompareStrings(CONST_STRPTR a, CONST_STRPTR b);

// Columns.
void SetFormat(Object *list);   // parses the format text into column records
void FreeColumns(Object *list);
ULONG ColinfoUpdate(Object *list, LONG index);
void ColinfoUpdateAll(Object *list);

// Geometry of the entry area as the operations need it.
LONG EntryAreaInnerWidth(Object *list);
LONG EntryAreaInnerHeight(Object *list);
bool InView(Object *list, LONG index);
// The toolkit redraw of the List (request 1) and of one line (the entry area's partial update).
void RedrawList(Object *list);
void UpdateLine(Object *list, LONG index);
// Sets attributes on the List itself so that their notifications fire.
void Announce(Object *list, std::initializer_list<TagItem> tags);

} // namespace kel::list

ULONG m_List_Insert(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_List_Remove(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_List_Clear(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_List_Select(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_List_Overwrite(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_List_GetEntry(Object *obj, Msg msg);
ULONG m_List_Move(Object *obj, Msg msg);
ULONG m_List_Exchange(Object *obj, Msg msg);
ULONG m_List_Sort(Object *obj);
ULONG m_List_NextSelected(Object *obj, Msg msg);
ULONG m_List_Jump(Object *obj, Msg msg);

#endif
