// Method, attribute and value IDs of the Area class, the base of every visible object, with
// Rectangle and the window border buttons.
#pragma once

#include <kel/ids/table.h>

// clang-format off
#define KEL_IDS_AREA(ID, ALIAS, VALUE, REUSE) \
    /* Area */                                                     \
    ID(KELM_Area_DragQuery, 0x80420261, Method)                    \
    ID(KELM_Area_ContextMenuChoice, 0x80420f0e, Method)            \
    ID(KELM_Area_Export, 0x80420f1c, Method)                       \
    ID(KELM_Area_DeleteBubble, 0x804211af, Method)                 \
    ID(KELM_Area_KillFrame, 0x80421407, Method)                    \
    ID(KELM_Area_DoDrag, 0x804216bb, Method)                       \
    ID(KELM_Area_CreateBubble, 0x80421c41, Method)                 \
    ID(KELM_Area_TextDim, 0x80422ad7, Method)                      \
    ID(KELM_Area_GoInactive, 0x80422c0c, Method)                   \
    ID(KELM_Area_DeleteDragImage, 0x80423037, Method)              \
    ID(KELM_Area_AskMinMax, 0x80423874, Method)                    \
    ID(KELM_Area_DrawBackground, 0x804238ca, Method)               \
    ID(KELM_Area_CheckShortHelp, 0x80423c79, Method)               \
    ALIAS(KELM_Area_KeepBubble, KELM_Area_CheckShortHelp)          \
    ID(KELM_Area_GoActive, 0x8042491a, Method)                     \
    ID(KELM_Area_AdjustLayout2, 0x80424d50, Method)                \
    ID(KELM_Area_CreateBitMapBuffer, 0x80424f05, Method)           \
    ID(KELM_Area_DragFinish, 0x804251f0, Method)                   \
    ID(KELM_Area_HandleEvent, 0x80426d66, Method)                  \
    ID(KELM_Area_Draw, 0x80426f3f, Method)                         \
    ID(KELM_Area_Setup, 0x80428354, Method)                        \
    ID(KELM_Area_Layout, 0x8042845b, Method)                       \
    ID(KELM_Area_WhichObject, 0x8042867c, Method)                  \
    ID(KELM_Area_Backfill, 0x80428d73, Method)                     \
    ID(KELM_Area_DeleteBitMapBuffer, 0x80428daf, Method)           \
    ID(KELM_Area_CreateShortHelp, 0x80428e93, Method)              \
    ALIAS(KELM_Area_GetBubbleText, KELM_Area_CreateShortHelp)      \
    ID(KELM_Area_Enable, 0x80428f6c, Method)                       \
    ID(KELM_Area_ContextMenuBuild, 0x80429d2e, Method)             \
    ID(KELM_Area_Disable, 0x8042af9f, Method)                      \
    ID(KELM_Area_DragBegin, 0x8042c03a, Method)                    \
    ID(KELM_Area_DragDrop, 0x8042c555, Method)                     \
    ID(KELM_Area_Show, 0x8042cc84, Method)                         \
    ID(KELM_Area_Import, 0x8042d012, Method)                       \
    ID(KELM_Area_MakeVisible, 0x8042d2d2, Method)                  \
    ID(KELM_Area_DeleteShortHelp, 0x8042d35a, Method)              \
    ALIAS(KELM_Area_FreeBubbleText, KELM_Area_DeleteShortHelp)     \
    ID(KELM_Area_Cleanup, 0x8042d985, Method)                      \
    ID(KELM_Area_FindGadget, 0x8042df61, Method)                   \
    ID(KELM_Area_ContextMenuAdd, 0x8042df9e, Method)               \
    ID(KELM_Area_CreateDragImage, 0x8042eb6f, Method)              \
    ID(KELM_Area_DragReport, 0x8042edad, Method)                   \
    ID(KELM_Area_Text, 0x8042ee70, Method)                         \
    ID(KELM_Area_Hide, 0x8042f20f, Method)                         \
    ID(KELM_Area_Hittest, 0x8042f8a4, Method)                      \
    ID(KELA_Area_CustomBackfill, 0x80420a63, Attribute)            \
    ID(KELA_Area_Draggable, 0x80420b6e, Attribute)                 \
    ALIAS(KELA_Area_MenuBarFlag, KELA_Area_Draggable)              \
    ID(KELA_Area_ControlChar, 0x8042120b, Attribute)               \
    ID(KELA_Area_CycleChain, 0x80421ce7, Attribute)                \
    ID(KELA_Area_Weight, 0x80421d1f, Attribute)                    \
    ID(KELA_Area_InnerTop, 0x80421eb6, Attribute)                  \
    ID(KELA_Area_TrackPointer, 0x804223c9, Attribute)              \
    ALIAS(KELA_Area_HoverHighlight, KELA_Area_TrackPointer)        \
    ID(KELA_Area_InnerLeft, 0x804228f8, Attribute)                 \
    ID(KELA_Area_LayoutFlag, 0x80422e90, Attribute)                \
    ALIAS(KELA_Area_CustomLayout, KELA_Area_LayoutFlag)            \
    ALIAS(KELA_Area_OwnGroupLayout, KELA_Area_LayoutFlag)          \
    ID(KELA_Area_Height, 0x80423237, Attribute)                    \
    ID(KELA_Area_Pressed, 0x80423535, Attribute)                   \
    ID(KELA_Area_Disabled, 0x80423661, Attribute)                  \
    ID(KELA_Area_FontName, 0x80423fc5, Attribute)                  \
    ID(KELA_Area_Top, 0x8042509b, Attribute)                       \
    ALIAS(KELA_Area_TopEdge, KELA_Area_Top)                        \
    ID(KELA_Area_Background, 0x8042545b, Attribute)                \
    ID(KELA_Area_RepeatCount, 0x80426435, Attribute)               \
    ID(KELA_Area_PointerInside, 0x80426498, Attribute)             \
    ALIAS(KELA_Area_Highlight, KELA_Area_PointerInside)            \
    ID(KELA_Area_Selected, 0x8042654b, Attribute)                  \
    ID(KELA_Area_WindowObject, 0x8042669e, Attribute)              \
    ID(KELA_Area_HorizWeight, 0x80426db9, Attribute)               \
    ID(KELA_Area_TabbedTitle, 0x80427219, Attribute)               \
    ID(KELA_Area_FixedHeightText, 0x804276f2, Attribute)           \
    ALIAS(KELA_Area_FixHeightTxt, KELA_Area_FixedHeightText)       \
    ID(KELA_Area_ShortHelp, 0x80428fe3, Attribute)                 \
    ID(KELA_Area_HeightLimit, 0x804293e4, Attribute)               \
    ID(KELA_Area_FillOnUpdate, 0x804294a3, Attribute)              \
    ALIAS(KELA_Area_FillArea, KELA_Area_FillOnUpdate)              \
    ID(KELA_Area_HorizGroupValue, 0x80429615, Attribute)           \
    ALIAS(KELA_Area_HorizDisappear, KELA_Area_HorizGroupValue)     \
    ID(KELA_Area_Floating, 0x80429753, Attribute)                  \
    ALIAS(KELA_Area_KeepFill, KELA_Area_Floating)                  \
    ALIAS(KELA_Area_OwnLayout, KELA_Area_Floating)                 \
    ID(KELA_Area_InnerRight, 0x804297ff, Attribute)                \
    ID(KELA_Area_VertWeight, 0x804298d0, Attribute)                \
    ID(KELA_Area_Visible, 0x80429ba8, Attribute)                   \
    ALIAS(KELA_Area_ShowMe, KELA_Area_Visible)                     \
    ID(KELA_Area_ContextMenuTrigger, 0x8042a2c1, Attribute)        \
    ID(KELA_Area_FixedWidth, 0x8042a3f1, Attribute)                \
    ALIAS(KELA_Area_FixWidth, KELA_Area_FixedWidth)                \
    ID(KELA_Area_FixedHeight, 0x8042a92b, Attribute)               \
    ALIAS(KELA_Area_FixHeight, KELA_Area_FixedHeight)              \
    ID(KELA_Area_DoubleBuffer, 0x8042a9c7, Attribute)              \
    ALIAS(KELA_Area_Transparent, KELA_Area_DoubleBuffer)           \
    ID(KELA_Area_Frame, 0x8042ac64, Attribute)                     \
    ALIAS(KELA_Area_FrameType, KELA_Area_Frame)                    \
    ID(KELA_Area_Width, 0x8042b59c, Attribute)                     \
    ID(KELA_Area_ContextMenu, 0x8042b704, Attribute)               \
    ID(KELA_Area_Right, 0x8042ba82, Attribute)                     \
    ID(KELA_Area_Font, 0x8042be50, Attribute)                      \
    ID(KELA_Area_Left, 0x8042bec6, Attribute)                      \
    ALIAS(KELA_Area_LeftEdge, KELA_Area_Left)                      \
    ID(KELA_Area_SelectedFrame, 0x8042caac, Attribute)             \
    ALIAS(KELA_Area_DrawSelected, KELA_Area_SelectedFrame)         \
    ALIAS(KELA_Area_ShowSelState, KELA_Area_SelectedFrame)         \
    ID(KELA_Area_FixedWidthText, 0x8042d044, Attribute)            \
    ALIAS(KELA_Area_FixWidthTxt, KELA_Area_FixedWidthText)         \
    ID(KELA_Area_VertGroupValue, 0x8042d12f, Attribute)            \
    ID(KELA_Area_FrameTitle, 0x8042d1c7, Attribute)                \
    ID(KELA_Area_Bottom, 0x8042e552, Attribute)                    \
    ID(KELA_Area_InnerOffsetTop, 0x8042eb12, Attribute)            \
    ID(KELA_Area_NoHorizFrame, 0x8042ed76, Attribute)              \
    ID(KELA_Area_WidthLimit, 0x8042f112, Attribute)                \
    ID(KELA_Area_DoubleBufferOption, 0x8042f282, Attribute)        \
    ID(KELA_Area_InnerBottom, 0x8042f2c0, Attribute)               \
    ID(KELA_Area_InnerOffsetLeft, 0x8042f7c3, Attribute)           \
    ID(KELA_Area_InputMode, 0x8042fb04, Attribute)                 \
    ID(KELA_Area_DropTarget, 0x8042fbce, Attribute)                \
    ALIAS(KELA_Area_Dropable, KELA_Area_DropTarget)                \
    /* Rectangle */                                                \
    ID(KELA_Rectangle_VertBar, 0x80422204, Attribute)              \
    ALIAS(KELA_Rectangle_VBar, KELA_Rectangle_VertBar)             \
    ID(KELA_Rectangle_MinWidth, 0x80425ab0, Attribute)             \
    ID(KELA_Rectangle_BarTitle, 0x80426689, Attribute)             \
    ID(KELA_Rectangle_MinHeight, 0x80428d55, Attribute)            \
    ID(KELA_Rectangle_AltPens, 0x8042a6f4, Attribute)              \
    ID(KELA_Rectangle_HorizBar, 0x8042c943, Attribute)             \
    ALIAS(KELA_Rectangle_HBar, KELA_Rectangle_HorizBar)            \
    ALIAS(KELA_Rectangle_HLine, KELA_Rectangle_HorizBar)           \
    ID(KELA_Rectangle_SwapPens, 0x8042f50d, Attribute)             \
    /* Winborder */                                                \
    ID(KELM_Winborder_ButtonRect, 0x80422ed3, Method)              \
    ALIAS(KELM_Winborder_GetGadgetBox, KELM_Winborder_ButtonRect)  \
    ID(KELM_Winborder_WhichButton, 0x80423930, Method)             \
    ALIAS(KELM_Winborder_WhichGadget, KELM_Winborder_WhichButton)  \
    ID(KELA_Winborder_DrawInfo, 0x80420438, Attribute)             \
    ID(KELA_Winborder_Window, 0x80427907, Attribute)               \
    ID(KELA_Winborder_ImageClass, 0x8042b426, Attribute)           \
    ID(KELA_Winborder_Buttons, 0x8042ddc6, Attribute)
// clang-format on

KEL_IDS_AREA(KEL_DECLARE_ID, KEL_DECLARE_ALIAS, KEL_DECLARE_VALUE, KEL_DECLARE_REUSE)
