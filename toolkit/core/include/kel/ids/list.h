// Method, attribute and value IDs of the List and Listview classes.
#pragma once

#include <kel/ids/table.h>

// clang-format off
#define KEL_IDS_LIST(ID, ALIAS, VALUE, REUSE) \
    /* List */                                                 \
    ID(KELM_List_HideObject, 0x80420f58, Method)               \
    ALIAS(KELM_List_DeleteImage, KELM_List_HideObject)         \
    ID(KELM_List_EntryPosition, 0x80420fff, Method)            \
    ALIAS(KELM_List_EntryVisible, KELM_List_EntryPosition)     \
    ID(KELM_List_Compare, 0x80421b68, Method)                  \
    ID(KELM_List_ColumnVisibility, 0x80421e29, Method)         \
    ALIAS(KELM_List_ShowColumn, KELM_List_ColumnVisibility)    \
    ID(KELM_List_Sort, 0x80422275, Method)                     \
    ID(KELM_List_EditEntry, 0x804236a5, Method)                \
    ID(KELM_List_ColumnsChanged, 0x80423791, Method)           \
    ALIAS(KELM_List_FormatChanged, KELM_List_ColumnsChanged)   \
    ID(KELM_List_CreateDragMap, 0x80424534, Method)            \
    ID(KELM_List_Exchange, 0x8042468c, Method)                 \
    ID(KELM_List_Select, 0x804252d8, Method)                   \
    ID(KELM_List_Display, 0x80425377, Method)                  \
    ID(KELM_List_Move, 0x804253c2, Method)                     \
    ID(KELM_List_InsertSingle, 0x804254d5, Method)             \
    ID(KELM_List_DeleteDragMap, 0x80425a68, Method)            \
    ID(KELM_List_NextSelected, 0x80425f17, Method)             \
    ID(KELM_List_TestPos, 0x80425f48, Method)                  \
    ID(KELM_List_Remove, 0x8042647e, Method)                   \
    ID(KELM_List_PlaceVertScroller, 0x804265cc, Method)        \
    ID(KELM_List_Insert, 0x80426c87, Method)                   \
    ID(KELM_List_Redraw, 0x80427993, Method)                   \
    ID(KELM_List_Destruct, 0x80427d51, Method)                 \
    ID(KELM_List_GetEntry, 0x804280ec, Method)                 \
    ID(KELM_List_Overwrite, 0x8042860b, Method)                \
    ID(KELM_List_CreateImage, 0x80429804, Method)              \
    ID(KELM_List_SetDropMark, 0x80429e97, Method)              \
    ID(KELM_List_CheckHorizScroller, 0x8042a030, Method)       \
    ID(KELM_List_Clear, 0x8042ad89, Method)                    \
    ID(KELM_List_Jump, 0x8042baab, Method)                     \
    ID(KELM_List_StopEdit, 0x8042ce3a, Method)                 \
    ALIAS(KELM_List_EditDone, KELM_List_StopEdit)              \
    ID(KELM_List_Construct, 0x8042d662, Method)                \
    ID(KELM_List_ColumnWidth, 0x8042e09e, Method)              \
    ID(KELA_List_RenderWidth, 0x80420538, Attribute)           \
    ALIAS(KELA_List_InnerWidth, KELA_List_RenderWidth)         \
    ID(KELA_List_ClickAgain, 0x804214c2, Attribute)            \
    ID(KELA_List_Entries, 0x80421654, Attribute)               \
    ID(KELA_List_SelectChange, 0x8042178f, Attribute)          \
    ID(KELA_List_VisibleLines, 0x8042191f, Attribute)          \
    ID(KELA_List_TotalWidth, 0x80422b31, Attribute)            \
    ID(KELA_List_TitleClick, 0x80422fd9, Attribute)            \
    ID(KELA_List_Pool, 0x80423431, Attribute)                  \
    ID(KELA_List_RightButtonSelect, 0x804234c4, Attribute)     \
    ALIAS(KELA_List_CreateFlagA, KELA_List_RightButtonSelect)  \
    ID(KELA_List_AdjustWidth, 0x8042354a, Attribute)           \
    ID(KELA_List_First, 0x804238d4, Attribute)                 \
    ID(KELA_List_Active, 0x8042391c, Attribute)                \
    ID(KELA_List_Format, 0x80423c0a, Attribute)                \
    ID(KELA_List_Title, 0x80423e66, Attribute)                 \
    ID(KELA_List_AutoColumnWidth, 0x8042408a, Attribute)       \
    ALIAS(KELA_List_FitColumns, KELA_List_AutoColumnWidth)     \
    ID(KELA_List_DoubleClick, 0x80424635, Attribute)           \
    ALIAS(KELA_Listview_DoubleClick, KELA_List_DoubleClick)    \
    ID(KELA_List_EntryHeight, 0x80425880, Attribute)           \
    ID(KELA_List_CompareHook, 0x80425c14, Attribute)           \
    ID(KELA_List_DragType, 0x80425cd3, Attribute)              \
    ID(KELA_List_DragSortable, 0x80426099, Attribute)          \
    ID(KELA_List_Input, 0x8042682d, Attribute)                 \
    ALIAS(KELA_Listview_Input, KELA_List_Input)                \
    ID(KELA_List_DropMark, 0x80426c8f, Attribute)              \
    ALIAS(KELA_List_CursorPos, KELA_List_DropMark)             \
    ID(KELA_List_VisibleHeight, 0x804273e9, Attribute)         \
    ID(KELA_List_MultiSelect, 0x80427e08, Attribute)           \
    ID(KELA_List_HorizScroller, 0x804280a6, Attribute)         \
    ID(KELA_List_Value3, 0x804281f5, Attribute)                \
    ID(KELA_List_UseWinBorder, 0x804284c1, Attribute)          \
    ID(KELA_List_AdjustHeight, 0x8042850d, Attribute)          \
    ID(KELA_List_DropMarkColumn, 0x804288d4, Attribute)        \
    ALIAS(KELA_List_CreateFlagB, KELA_List_DropMarkColumn)     \
    ID(KELA_List_ConstructHook, 0x8042894f, Attribute)         \
    ID(KELA_List_DragData, 0x80428dde, Attribute)              \
    ID(KELA_List_DestructHook, 0x804297ce, Attribute)          \
    ID(KELA_List_GrowthStep, 0x80429ca2, Attribute)            \
    ID(KELA_List_TopPixel, 0x80429df3, Attribute)              \
    ID(KELA_List_ClickOffset, 0x8042a18c, Attribute)           \
    ID(KELA_List_VisibleWidth, 0x8042a1b5, Attribute)          \
    ID(KELA_List_KeepActiveVisible, 0x8042a445, Attribute)     \
    ALIAS(KELA_List_AutoVisible, KELA_List_KeepActiveVisible)  \
    ALIAS(KELA_List_ShowActive, KELA_List_KeepActiveVisible)   \
    ID(KELA_List_PoolPuddleSize, 0x8042a4eb, Attribute)        \
    ID(KELA_List_EntryArray, 0x8042a616, Attribute)            \
    ID(KELA_List_LeftPixel, 0x8042a871, Attribute)             \
    ID(KELA_List_TotalHeight, 0x8042a8f5, Attribute)           \
    ID(KELA_List_LastDropPosition, 0x8042aba6, Attribute)      \
    ID(KELA_List_VertScrollerPlace, 0x8042b1b4, Attribute)     \
    ID(KELA_List_ReturnColumn, 0x8042b296, Attribute)          \
    ID(KELA_List_DisplayHook, 0x8042b4d5, Attribute)           \
    ID(KELA_List_ActiveTop, 0x8042b56e, Attribute)             \
    ID(KELA_List_ContentHeight, 0x8042bc08, Attribute)         \
    ALIAS(KELA_List_MinEntryHeight, KELA_List_ContentHeight)   \
    ID(KELA_List_Self, 0x8042bcce, Attribute)                  \
    ALIAS(KELA_Listview_List, KELA_List_Self)                  \
    ID(KELA_List_SourceList, 0x8042beba, Attribute)            \
    ID(KELA_List_SourceArray, 0x8042c0a0, Attribute)           \
    ID(KELA_List_CopyHook, 0x8042c0b3, Attribute)              \
    ID(KELA_List_MultiTestHook, 0x8042c2c6, Attribute)         \
    ID(KELA_List_PoolThreshSize, 0x8042c48c, Attribute)        \
    ID(KELA_List_ShowCursor, 0x8042c53e, Attribute)            \
    ID(KELA_List_DragEntries, 0x8042c6f3, Attribute)           \
    ID(KELA_List_InsertPosition, 0x8042d0cd, Attribute)        \
    ID(KELA_List_ClickColumn, 0x8042d1b3, Attribute)           \
    ID(KELA_List_MinLineHeight, 0x8042d1c3, Attribute)         \
    ID(KELA_List_Quiet, 0x8042d8c7, Attribute)                 \
    ID(KELA_List_DropMarkBelow, 0x8042ea2a, Attribute)         \
    ALIAS(KELA_List_CursorExact, KELA_List_DropMarkBelow)      \
    /* Listview */                                             \
    ID(KELM_Listview_Check, 0x80425124, Method)
// clang-format on

KEL_IDS_LIST(KEL_DECLARE_ID, KEL_DECLARE_ALIAS, KEL_DECLARE_VALUE, KEL_DECLARE_REUSE)
