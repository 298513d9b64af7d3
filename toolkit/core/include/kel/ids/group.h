// Method, attribute and value IDs of the Group class and its relatives: Balance, Register,
// Virtgroup, Scrollgroup.
#pragma once

#include <kel/ids/table.h>

// clang-format off
#define KEL_IDS_GROUP(ID, ALIAS, VALUE, REUSE) \
    /* Group */                                                      \
    ID(KELM_Group_InitChange, 0x80420887, Method)                    \
    ID(KELM_Group_HandleInput, 0x80422a1a, Method)                   \
    ALIAS(KELM_Area_HandleInput, KELM_Group_HandleInput)             \
    ALIAS(KELM_Area_RawInput, KELM_Group_HandleInput)                \
    ID(KELM_Group_Balance, 0x80425906, Method)                       \
    ID(KELM_Group_Sort, 0x80427417, Method)                          \
    ID(KELM_Group_Distribute, 0x80429a3c, Method)                    \
    ID(KELM_Group_Parent, 0x8042a0d6, Method)                        \
    ID(KELM_Group_FindExtraTitle, 0x8042b1e8, Method)                \
    ID(KELM_Group_BuildCycleList, 0x8042b22e, Method)                \
    ALIAS(KELM_Group_CollectCycleChain, KELM_Group_BuildCycleList)   \
    ID(KELM_Group_Detach, 0x8042b503, Method)                        \
    ALIAS(KELM_Group_Disconnect, KELM_Group_Detach)                  \
    ID(KELM_Group_ClearCycleFlags, 0x8042c520, Method)               \
    ID(KELM_Group_ExitChange, 0x8042d1cc, Method)                    \
    ID(KELM_Group_ExitChange2, 0x8042e541, Method)                   \
    ID(KELM_Group_Transfer, 0x8042fb67, Method)                      \
    ID(KELM_Group_MoveMember, 0x8042ff4e, Method)                    \
    ID(KELA_Group_ChildCount, 0x80420322, Attribute)                 \
    ID(KELA_Group_SameHeight, 0x8042037e, Attribute)                 \
    ID(KELA_Group_SameSize, 0x80420860, Attribute)                   \
    ID(KELA_Group_PageMode, 0x80421a5f, Attribute)                   \
    ID(KELA_Group_Child, 0x804226e6, Attribute)                      \
    ID(KELA_Group_ActivePage, 0x80424199, Attribute)                 \
    ID(KELA_Group_ChildList, 0x80424748, Attribute)                  \
    ID(KELA_Group_Horiz, 0x8042536b, Attribute)                      \
    ID(KELA_Group_SpecKind, 0x804256e2, Attribute)                   \
    ALIAS(KELA_Group_EditorTitle, KELA_Group_SpecKind)               \
    ID(KELA_Group_Spacing, 0x8042866d, Attribute)                    \
    ID(KELA_Group_SameWidth, 0x8042b3ec, Attribute)                  \
    ID(KELA_Group_Rows, 0x8042b68f, Attribute)                       \
    ID(KELA_Group_VertAlign, 0x8042c008, Attribute)                  \
    ID(KELA_Group_LayoutHook, 0x8042c3b2, Attribute)                 \
    ID(KELA_Group_HorizSpacing, 0x8042c651, Attribute)               \
    ID(KELA_Group_HorizAlign, 0x8042cc64, Attribute)                 \
    ID(KELA_Group_PageLimit, 0x8042d777, Attribute)                  \
    ALIAS(KELA_Group_PageMaxLimit, KELA_Group_PageLimit)             \
    ID(KELA_Group_VertSpacing, 0x8042e1bf, Attribute)                \
    ID(KELA_Group_Mode, 0x8042e866, Attribute)                       \
    ID(KELA_Group_Columns, 0x8042f416, Attribute)                    \
    /* Balance */                                                    \
    ID(KELA_Balance_Quiet, 0x80427486, Attribute)                    \
    /* Register */                                                   \
    ID(KELA_Register_Titles, 0x804297ec, Attribute)                  \
    /* Virtgroup */                                                  \
    ID(KELM_Virtgroup_InstallClip, 0x80425b5c, Method)               \
    ID(KELM_Virtgroup_Smoothie, 0x8042acbc, Method)                  \
    ID(KELM_Virtgroup_AutoMove, 0x8042b368, Method)                  \
    ID(KELM_Virtgroup_Correct, 0x8042bcd2, Method)                   \
    ID(KELM_Virtgroup_RemoveClip, 0x8042da52, Method)                \
    ID(KELM_Virtgroup_Update, 0x8042ffbf, Method)                    \
    ID(KELA_Virtgroup_ReportTo, 0x80420e88, Attribute)               \
    ID(KELA_Virtgroup_VertVirtual, 0x80422da9, Attribute)            \
    ID(KELA_Virtgroup_Height, 0x80423038, Attribute)                 \
    ID(KELA_Virtgroup_Top, 0x80425200, Attribute)                    \
    ID(KELA_Virtgroup_Width, 0x80427c49, Attribute)                  \
    ID(KELA_Virtgroup_MouseScroll, 0x80427f7e, Attribute)            \
    ID(KELA_Virtgroup_Left, 0x80429371, Attribute)                   \
    ID(KELA_Virtgroup_Smooth, 0x8042b7c7, Attribute)                 \
    ID(KELA_Virtgroup_HorizVirtual, 0x8042dcde, Attribute)           \
    /* Scrollgroup */                                                \
    ID(KELM_Scrollgroup_Inform, 0x804218a6, Method)                  \
    ID(KELM_Scrollgroup_SetBars, 0x80422ccd, Method)                 \
    ID(KELA_Scrollgroup_Contents, 0x80421261, Attribute)             \
    ALIAS(KELA_Scrollgroup_Content, KELA_Scrollgroup_Contents)       \
    ID(KELA_Scrollgroup_FreeVert, 0x804224f2, Attribute)             \
    ID(KELA_Scrollgroup_NoVertBar, 0x804264c3, Attribute)            \
    ID(KELA_Scrollgroup_FreeHoriz, 0x804292f3, Attribute)            \
    ALIAS(KELA_Scrollgroup_HorizScroll, KELA_Scrollgroup_FreeHoriz)  \
    ALIAS(KELA_Scrollgroup_ScrollHoriz, KELA_Scrollgroup_FreeHoriz)  \
    ID(KELA_Scrollgroup_HorizBar, 0x8042b63d, Attribute)             \
    ID(KELA_Scrollgroup_NoHorizBar, 0x8042cab1, Attribute)           \
    ID(KELA_Scrollgroup_VertBar, 0x8042cdc0, Attribute)              \
    ID(KELA_Scrollgroup_AutoBars, 0x8042f50e, Attribute)             \
    /* Titlegroup */                                                 \
    ID(KELM_Titlegroup_Place, 0x80017fdc, Method)                    \
    ID(KELM_Titlegroup_SetFormat, 0x80017fdd, Method)                \
    ID(KELM_Titlegroup_GetFormat, 0x80017fde, Method)
// clang-format on

KEL_IDS_GROUP(KEL_DECLARE_ID, KEL_DECLARE_ALIAS, KEL_DECLARE_VALUE, KEL_DECLARE_REUSE)
