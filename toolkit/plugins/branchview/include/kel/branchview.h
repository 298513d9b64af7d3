/*
 * Lays down the node record and the numbers through which applications drive the tree list. Insert
 * links a TreeNode into its parent's tn_Children, or into the root list, and returns it; later
 * calls pass that pointer back, with 0 standing for the root. The visible rows are the pre-order
 * walk of the nodes whose ancestors are all open. A number's meaning depends on the method that
 * receives it: -3 selects all nodes for Open and Close, but the next sibling for GetEntry.
 */
#ifndef KEL_BRANCHVIEW_H
#define KEL_BRANCHVIEW_H
// The tree list "Branchview.kcc" and its path-inserting subclass "Branchname.kcc": the node
// record applications read directly, the IDs and the values of their arguments.
#include <exec/types.h>
#include <exec/nodes.h>
#include <exec/lists.h>


// The offsets are part of the interface. With four-byte alignment tn_User would move from +14 to
// +16 and shift every field after it.
TAVRO_PACK_BEGIN
struct TreeNode {
    // At the last node mln_Succ points to the list's tail, not to NULL, so a next sibling exists
    // only if mln_Succ->mln_Succ is non-null.
    struct MinNode tn_Node;   // +0 links in the list holding the node
    STRPTR tn_Name;           // +8
    // Locked may be changed here directly. Change Open through the Open and Close methods, since
    // writing the bit runs no hook.
    UWORD tn_Flags;           // +12 KELV_Branchview_Flag_* (low four bits public)
    // Holds what the construct hook returned. A node with 0 here is freed without a call to the
    // destruct hook.
    ULONG tn_User;            // +14
    // Nesting can reach 100000 levels, so walk it in a loop that climbs back by tn_Parent;
    // recursion could exhaust a task's stack.
    struct MinList tn_Children; // +18
    struct TreeNode *tn_Parent; // +30 NULL at the root level
};
// The record KELM_Branchview_TestPos fills.
struct KEL_BranchviewTestPos {
    struct TreeNode *tp_Node;
    UWORD tp_Type;
    LONG tp_Entry;
    // Bit 0 is set when the tested position lies above the list.
    UWORD tp_Flags;
};
TAVRO_PACK_END

// Node flags.
constexpr UWORD KELV_Branchview_Flag_Open = 0x0001;
constexpr UWORD KELV_Branchview_Flag_List = 0x0002;
// Arrow keys and double clicks leave such a node as it is, and the double click is not reported
// either.
constexpr UWORD KELV_Branchview_Flag_Locked = 0x0004;
constexpr UWORD KELV_Branchview_Flag_NoExpander = 0x0008;
// Goes into Insert's flags beside the node flags: an open list node placed before another is
// 0x1000 | 0x2 | 0x1 = 0x1003.
constexpr UWORD KELV_Branchview_Insert_Before = 0x1000;
// Takes effect only if the parent is open; otherwise the request is dropped, not kept for a later
// Open.
constexpr UWORD KELV_Branchview_Insert_Activate = 0x2000;

// Methods.
constexpr ULONG KELM_Branchview_Nop = 0x80020008, KELM_Branchview_Move = 0x80020009,
                KELM_Branchview_Rename = 0x8002000c, KELM_Branchview_GetNr = 0x8002000e,
                KELM_Branchview_ActiveChange = 0x8002000f, KELM_Branchview_Insert = 0x80020011,
                KELM_Branchview_Remove = 0x80020012, KELM_Branchview_Open = 0x8002001e,
                KELM_Branchview_Close = 0x8002001f, KELM_Branchview_PrivateQuery = 0x80020023,
                KELM_Branchview_Sort = 0x80020029, KELM_Branchview_DoubleClick = 0x8002002a,
                KELM_Branchview_GetEntry = 0x8002002b, KELM_Branchview_FindName = 0x8002003c,
                KELM_Branchview_TestPos = 0x8002004b, KELM_Branchview_SetDropMark = 0x8002004c,
                KELM_Branchview_Clear = 0x8002006d;
constexpr ULONG KELM_Win95_SetNode = 0xffffffff;

// Attributes.
constexpr ULONG KELA_Branchview_Quiet = 0x8002000a, KELA_Branchview_DoubleClick = 0x8002000d,
                KELA_Branchview_SortHook = 0x80020010, KELA_Branchview_TreeColumn = 0x80020013,
                KELA_Branchview_Format = 0x80020014, KELA_Branchview_Title = 0x80020015,
                KELA_Branchview_ConstructHook = 0x80020016, KELA_Branchview_DestructHook = 0x80020017,
                KELA_Branchview_DisplayHook = 0x80020018, KELA_Branchview_CloseImage = 0x8002001a,
                KELA_Branchview_OpenImage = 0x8002001b, KELA_Branchview_RedrawOnChange = 0x8002001c,
                KELA_Branchview_KeepSubListsOpen = 0x8002001d, KELA_Branchview_ActiveNode = 0x80020020,
                KELA_Branchview_LineStyle = 0x8002002c, KELA_Branchview_LevelSpace = 0x8002002d,
                KELA_Branchview_ShowOpened = 0x8002002e, KELA_Branchview_LinePen = 0x8002002f,
                KELA_Branchview_NoEmptyLists = 0x80020030, KELA_Branchview_DragDrop = 0x80020031,
                KELA_Branchview_OpenHook = 0x80020032, KELA_Branchview_CloseHook = 0x80020033,
                KELA_Branchview_CopyNames = 0x8002003d, KELA_Branchview_MovedNode = 0x8002006a,
                KELA_Branchview_ShadowPen = 0x800200a8, KELA_Branchview_MultiSelect = 0x800200c3;

// Settings items.
constexpr ULONG KELC_Branchview_CloseImage = 0x80020010, KELC_Branchview_OpenImage = 0x80020011,
                KELC_Branchview_KeepSubListsOpen = 0x80020012, KELC_Branchview_LineStyle = 0x80020013,
                KELC_Branchview_LevelSpace = 0x80020014, KELC_Branchview_ShowOpened = 0x80020015,
                KELC_Branchview_LinePen = 0x80020016, KELC_Branchview_ShadowPen = 0x80020020;

// Places and selectors.
constexpr LONG KELV_Branchview_Head = 0, KELV_Branchview_Tail = -1, KELV_Branchview_Active = -2,
               KELV_Branchview_All = -3, KELV_Branchview_Sorted = -4, KELV_Branchview_Pos_Next = -3,
               KELV_Branchview_Pos_Previous = -4, KELV_Branchview_Pos_Parent = -5,
               KELV_Branchview_Pos_RootList = -15;
// SameLevel keeps a lookup from descending: with roots "top" and "other", index 1 is top's first
// child without it and "other" with it.
constexpr ULONG KELV_Branchview_SameLevel = 0x8000, KELV_Branchview_GetNr_IsEmpty = 0x1000,
                KELV_Branchview_GetNr_Children = 0x2000, KELV_Branchview_Rename_Data = 0x100,
                KELV_Branchview_Rename_NoRedraw = 0x200;
// Sort rules.
constexpr LONG KELV_Branchview_Sort_Head = 0, KELV_Branchview_Sort_Tail = -1, KELV_Branchview_Sort_LeavesFirst = -2,
               KELV_Branchview_Sort_Name = -3, KELV_Branchview_Sort_ListsFirst = -4;
// Double-click settings.
constexpr LONG KELV_Branchview_DoubleClick_All = -2, KELV_Branchview_DoubleClick_Off = -1,
               KELV_Branchview_DoubleClick_Tree = -3;
// Drop types.
constexpr LONG KELV_Branchview_Drop_None = 0, KELV_Branchview_Drop_Above = 1, KELV_Branchview_Drop_Below = 2,
               KELV_Branchview_Drop_Onto = 3, KELV_Branchview_Drop_AfterLast = 4, KELV_Branchview_Drop_BeforeFirst = 5;

// Branchname.kcc.
constexpr ULONG KELA_Branchname_Separators = 0x80020021, KELM_Branchname_InsertPath = 0x80020022,
                KELA_Branchname_Depth1 = 0x80020024, KELA_Branchname_Depth2 = 0x80020025,
                KELA_Branchname_Depth3 = 0x80020026, KELA_Branchname_KeepSeparator = 0x80020027,
                KELA_Branchname_Order = 0x80020028;

#endif
