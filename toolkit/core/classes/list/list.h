#ifndef KEL_CLASSES_LIST_H
#define KEL_CLASSES_LIST_H
// List.kel: the entry store, its hooks, the List data record, the column records and the
// handlers of its methods. The store and the operations live in list_store.cpp and
// list_operations.cpp, the columns in list_columns.cpp, the title row in list_title.cpp,
// the entry area and its painter in list_render.cpp, input in list_input.cpp, hit tests,
// scrollers and drag and drop in list_view.cpp, the inline editor and the drag picture in
// list_edit.cpp, the class itself in list_class.cpp.
#include "classes/group/group.h"
#include <kel/list.h>
#include <kel/ids/group.h>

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

// The private classes of the title row and the entry area.
extern KEL_CustomClass *cl_titlegroup, *cl_titlebutton, *cl_listrender;

// Columns: one record per title button (the button's user data), in title order.
bool ParseColumn(CONST_STRPTR text, LONG position, LONG columns, ULONG title, KEL_ListColumn *c);
template <typename Visit> void ForEachColumn(Object *list, Visit visit) {
    Object *titles = Data(list)->ld_TitleGroup;
    if (!titles) return;
    kel::group::ForEachChild(titles, [&](Object *button) {
        if (auto *c = reinterpret_cast<KEL_ListColumn *>(KEL_NOTIFYDATA(button)->nd_UserData)) visit(c, button);
    });
}
// The first column record with that column number, or null.
KEL_ListColumn *ColumnNumbered(Object *list, LONG number);
// What a measure of one index is to the width ledger: part of a full pass, a new entry, or
// an entry whose texts changed.
enum class MeasureKind { Pass, Added, Changed };
// Measures index (-1: the title row) and widens the limits by it; the low 16 bits of the
// title-placed flag.
ULONG ColinfoUpdate(Object *list, LONG index, MeasureKind kind);
// The full width pass over the title row and every entry.
void ColinfoUpdateAll(Object *list);
// The limits the full pass would give, from the width ledger where it knows them (measuring
// only the entries added since), else by the pass itself.
void ColinfoRefresh(Object *list);
// Measures index for the ledger alone; false when the display hook was not called.
bool ColinfoMeasure(Object *list, LONG index);

// The width ledger (list_widths.cpp). A full pass begins it; a measure is started, gets
// each filled column's width by the column's place in the title row, and is committed; the
// List reports insertions (measured now or in a quiet spell, later), removals (before the
// entry goes) and reorderings; Refresh sets the limits from it, false when it does not know.
void LedgerBeginPass(Object *list);
void LedgerForget(Object *list);
void LedgerDelete(Object *list);
void LedgerStartMeasure(Object *list);
void LedgerMeasured(Object *list, size_t k, KEL_ListColumn *record, LONG width);
void LedgerCommit(Object *list, MeasureKind kind, LONG index);
// An entry taken out and another put at its index (an overwrite) moves no other entry.
void LedgerInserted(Object *list, LONG index, bool measured, bool replacing = false);
void LedgerRemoving(Object *list, LONG index, bool replacing = false);
// True (and forgotten there) when index is an entry of the quiet spell not measured yet.
bool LedgerTakePending(Object *list, LONG index);
// Entries changed places (a sort, a move, an insertion or removal before the last entry);
// widths measured at their old places are kept only when the texts follow the entries.
void LedgerReordered(Object *list);
bool LedgerRefresh(Object *list);
// Fills the display record and calls the display hook for index (-1: the title row);
// false when the hook was not called.
bool CallDisplay(Object *list, LONG index);

// The title row (list_title.cpp).
void UpdateTitle(Object *list);
// The width of the list plane: the title row's columns side by side.
LONG PlaneWidth(Object *list);
// The title row's height as laid out.
LONG TitleHeight(Object *list);

// The entry area and the painter (list_render.cpp).
void DrawDropMark(KEL_RenderInfo *ri, LONG x, LONG y, LONG width);
// The rows first..first+count-1 into the window, the first at offset from the inner top.
void PrintLines(Object *list, LONG first, LONG count, LONG offset);
void PrintSingleLine(Object *list, KEL_RenderInfo *ri, LONG index, LONG x, LONG y);
// The background of row index at (x, y) of ri, laid over a list plane that wide; with
// wholeRows ri is the line buffer, whose columns left and right of the plane are free.
void PaintRowBackground(Object *list, KEL_RenderInfo *ri, KEL_ImageHandle image, LONG x, LONG y, LONG index, LONG plane,
                        LONG rows = 1, bool wholeRows = false);
// The box of the entry area and its inner rectangle, window coordinates.
struct Inner {
    LONG left, top, width, height;
};
Inner EntryAreaInner(Object *list);
// Places the title row once after each layout.
void PlaceTitle(Object *list);
bool InitRenderClass();
bool InitTitleClasses();
ULONG m_List_Setup(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_List_Cleanup(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_List_AskMinMax(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_List_Show(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_List_Redraw(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_List_CreateImage(KELP_Class *cl, Object *obj, Msg msg);

// Methods pushed to the application, run after the current one.
void PushLater(Object *list, std::initializer_list<ULONG> words);
// Sets one attribute on the List, or on its Listview when it has one, with notification.
void NotifyClick(Object *list, ULONG attr, ULONG value);

// Geometry of the entry area as the operations need it.
LONG EntryAreaInnerWidth(Object *list);
LONG EntryAreaInnerHeight(Object *list);
bool InView(Object *list, LONG index);
// The toolkit redraw of the List (request 1) and of one line (the entry area's partial update).
void RedrawList(Object *list);
void UpdateLine(Object *list, LONG index);
// Paints the rows from `from` to the end of the view (the entry area's partial update).
void RepaintRows(Object *list, LONG from);
// No row: the first row moved in a quiet spell with no insertion or removal.
constexpr LONG kNoRow = 0x7fffffff;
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
ULONG m_List_HandleEvent(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_List_EditEntry(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_List_CreateDragMap(KELP_Class *cl, Object *obj, Msg msg);
// The view, scroller and drag-and-drop methods; 0 with *handled false for other IDs.
ULONG ListViewMethod(KELP_Class *cl, Object *obj, Msg msg, bool *handled);

#endif
