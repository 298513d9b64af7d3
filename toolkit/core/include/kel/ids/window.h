// Method, attribute and value IDs of the Window class and the Menustrip, Menu and Menuitem
// classes.
#pragma once

#include <kel/ids/table.h>

// clang-format off
#define KEL_IDS_WINDOW(ID, ALIAS, VALUE, REUSE) \
    /* Window */                                                    \
    ID(KELM_Window_AddEventHandler, 0x804203b7, Method)             \
    ID(KELM_Window_GetMenuCheckMark, 0x80420414, Method)            \
    ID(KELM_Window_GetMenuCheckMark2, 0x804205b2, Method)           \
    ID(KELM_Window_GetMenuState, 0x80420d2f, Method)                \
    ID(KELM_Window_GetMenuState2, 0x80421526, Method)               \
    ID(KELM_Window_ToBack, 0x8042152e, Method)                      \
    ID(KELM_Window_HideBubble, 0x8042174e, Method)                  \
    ID(KELM_Window_HandleRMB, 0x80421786, Method)                   \
    ID(KELM_Window_SetMenuCheckMark, 0x80422243, Method)            \
    ID(KELM_Window_ScreenToFront, 0x804227a4, Method)               \
    ID(KELM_Window_SetMenuState, 0x80422b5e, Method)                \
    ID(KELM_Window_ActionIconify, 0x80422cc0, Method)               \
    ID(KELM_Window_SetMenuCheckMark2, 0x804233d4, Method)           \
    ID(KELM_Window_LockMode, 0x80423e12, Method)                    \
    ID(KELM_Window_ShowHelp, 0x80424240, Method)                    \
    ID(KELM_Window_ToFront, 0x8042554f, Method)                     \
    ID(KELM_Window_Recalc, 0x80425ebe, Method)                      \
    ID(KELM_Window_SetCycleChain, 0x80426510, Method)               \
    ID(KELM_Window_ResyncBubbles, 0x80426688, Method)               \
    ID(KELM_Window_SetMenuState2, 0x80426697, Method)               \
    ID(KELM_Window_ShowBubble, 0x8042671f, Method)                  \
    ID(KELM_Window_CheckRefresh, 0x80426771, Method)                \
    ID(KELM_Window_RemEventHandler, 0x8042679e, Method)             \
    ID(KELM_Window_Input, 0x80426a85, Method)                       \
    ID(KELM_Window_HandleWinborderMenu, 0x80427358, Method)         \
    ID(KELM_Window_CalcMinMax, 0x80427c9b, Method)                  \
    ID(KELM_Window_ScreenToBack, 0x8042913d, Method)                \
    ID(KELM_Window_HandOver, 0x8042926f, Method)                    \
    ID(KELM_Window_Snapshot, 0x8042945e, Method)                    \
    ID(KELM_Window_Cleanup, 0x8042ab26, Method)                     \
    ALIAS(KELM_Window_AfterClose, KELM_Window_Cleanup)              \
    ID(KELM_Window_Setup, 0x8042c34c, Method)                       \
    ALIAS(KELM_Window_BeforeOpen, KELM_Window_Setup)                \
    ID(KELA_Window_ID, 0x804201bd, Attribute)                       \
    ID(KELA_Window_RefWindow, 0x804201f4, Attribute)                \
    ID(KELA_Window_DragBar, 0x8042045d, Attribute)                  \
    ID(KELA_Window_SystemWindow, 0x80421591, Attribute)             \
    ALIAS(KELA_Area_Window, KELA_Window_SystemWindow)               \
    ID(KELA_Window_DepthGadget, 0x80421923, Attribute)              \
    ID(KELA_Window_AltLeftEdge, 0x80422d65, Attribute)              \
    ID(KELA_Window_BorderButton2, 0x80422f40, Attribute)            \
    ID(KELA_Window_BorderButton16, 0x8042324e, Attribute)           \
    ID(KELA_Window_ScreenTitle, 0x804234b0, Attribute)              \
    ID(KELA_Window_DrawInfo, 0x80423726, Attribute)                 \
    ID(KELA_Window_StoredFlagB, 0x8042372a, Attribute)              \
    ID(KELA_Window_BorderButton4, 0x80423c55, Attribute)            \
    ID(KELA_Window_UseLeftBorderScroller, 0x8042433e, Attribute)    \
    ID(KELA_Window_SizeRight, 0x80424780, Attribute)                \
    ID(KELA_Window_InputEvent, 0x804247d8, Attribute)               \
    ID(KELA_Window_DisabledKeys, 0x80424c36, Attribute)             \
    ALIAS(KELA_Window_PassKeys, KELA_Window_DisabledKeys)           \
    ID(KELA_Window_UseBottomBorderScroller, 0x80424e79, Attribute)  \
    ID(KELA_Window_ExtraValue, 0x804253aa, Attribute)               \
    ID(KELA_Window_Height, 0x80425846, Attribute)                   \
    ID(KELA_Window_CloseTimer, 0x80425d29, Attribute)               \
    ID(KELA_Window_AltWidth, 0x804260f4, Attribute)                 \
    ID(KELA_Window_Window, 0x80426a42, Attribute)                   \
    ID(KELA_Window_LeftEdge, 0x80426c65, Attribute)                 \
    ID(KELA_Window_RefreshBackground, 0x80427028, Attribute)        \
    ID(KELA_Window_MenuAction, 0x80427521, Attribute)               \
    ID(KELA_Window_PublicScreen, 0x804278e4, Attribute)             \
    ID(KELA_Window_ActiveObject, 0x80427925, Attribute)             \
    ID(KELA_Window_TopEdge, 0x80427c66, Attribute)                  \
    ID(KELA_Window_DoubleClicked, 0x80427ea7, Attribute)            \
    ID(KELA_Window_AppWindow, 0x804280cf, Attribute)                \
    ID(KELA_Window_MenustripObject, 0x8042855e, Attribute)          \
    ID(KELA_Window_Menustrip, 0x8042861b, Attribute)                \
    ID(KELA_Window_BackfillHook, 0x80428863, Attribute)             \
    ID(KELA_Window_Open, 0x80428aa0, Attribute)                     \
    ID(KELA_Window_Activate, 0x80428d2f, Attribute)                 \
    ID(KELA_Window_ApplicationObject, 0x80428dbb, Attribute)        \
    ID(KELA_Window_DefaultObject, 0x804294d7, Attribute)            \
    ID(KELA_Window_Borderless, 0x80429b79, Attribute)               \
    ID(KELA_Window_BorderMenuAbout, 0x80429c1e, Attribute)          \
    ID(KELA_Window_NoMenus, 0x80429df5, Attribute)                  \
    ALIAS(KELA_Window_ImmediateRoot, KELA_Window_NoMenus)           \
    ID(KELA_Window_CloseGadget, 0x8042a110, Attribute)              \
    ALIAS(KELA_Window_HasCloseButton, KELA_Window_CloseGadget)      \
    ID(KELA_Window_AltFrame, 0x8042a1c8, Attribute)                 \
    ID(KELA_Window_Transparency, 0x8042ac47, Attribute)             \
    ID(KELA_Window_Title, 0x8042ad3d, Attribute)                    \
    ID(KELA_Window_KeepOnAppDispose, 0x8042b5aa, Attribute)         \
    ALIAS(KELA_Window_StoredSwitch, KELA_Window_KeepOnAppDispose)   \
    ID(KELA_Window_ActivationRank, 0x8042b7a9, Attribute)           \
    ID(KELA_Window_BorderButton1, 0x8042bc26, Attribute)            \
    ID(KELA_Window_StoredFlagA, 0x8042bd0e, Attribute)              \
    ID(KELA_Window_SleepKeepTracking, 0x8042be05, Attribute)        \
    ID(KELA_Window_MouseObject, 0x8042bf9b, Attribute)              \
    ALIAS(KELA_Area_PointerObject, KELA_Window_MouseObject)         \
    ID(KELA_Window_UseRightBorderScroller, 0x8042c05e, Attribute)   \
    ID(KELA_Window_Backdrop, 0x8042c0bb, Attribute)                 \
    ID(KELA_Window_RootObject, 0x8042cba5, Attribute)               \
    ID(KELA_Window_AltHeight, 0x8042cce3, Attribute)                \
    ID(KELA_Window_NewMenu, 0x8042db94, Attribute)                  \
    ID(KELA_Window_Width, 0x8042dcae, Attribute)                    \
    ID(KELA_Window_Screen, 0x8042df4f, Attribute)                   \
    ID(KELA_Window_BorderButton8, 0x8042e262, Attribute)            \
    ID(KELA_Window_SizeGadget, 0x8042e33d, Attribute)               \
    ID(KELA_Window_Sleep, 0x8042e7db, Attribute)                    \
    ID(KELA_Window_CloseRequest, 0x8042e86e, Attribute)             \
    ID(KELA_Window_AltTopEdge, 0x8042e99b, Attribute)               \
    ID(KELA_Window_DoubleClick, 0x8042f057, Attribute)              \
    ID(KELA_Window_RememberGeometry, 0x8042f6b6, Attribute)         \
    ID(KELA_Window_InputObject, 0x8042f814, Attribute)              \
    ID(KELA_Window_AllowMenuBar, 0x8042fe69, Attribute)             \
    /* Menustrip */                                                 \
    ID(KELM_Menustrip_TriggerFlymenu, 0x80420859, Method)           \
    ID(KELM_Menustrip_Popup, 0x80420e76, Method)                    \
    ID(KELM_Menustrip_DeleteFlymenuList, 0x80421c0e, Method)        \
    ID(KELM_Menustrip_CreateFlymenuList, 0x8042b4c5, Method)        \
    ID(KELM_Menustrip_ExitChange, 0x8042ce4d, Method)               \
    ID(KELM_Menustrip_InitChange, 0x8042dcd9, Method)               \
    ID(KELM_Menustrip_Update, 0x8042ed51, Method)                   \
    ID(KELA_Menustrip_Changed, 0x80424f8b, Attribute)               \
    ID(KELA_Menustrip_ChangeCount, 0x804250ec, Attribute)           \
    ID(KELA_Menustrip_Enabled, 0x8042815b, Attribute)               \
    /* Menu */                                                      \
    ID(KELM_Menu_WriteStructure, 0x804241d4, Method)                \
    ID(KELM_Menu_FindShortcut, 0x8042d045, Method)                  \
    ID(KELM_Menu_FillFlymenu, 0x8042fbcf, Method)                   \
    ID(KELA_Menu_Title, 0x8042a0e3, Attribute)                      \
    ID(KELA_Menu_CopyStrings, 0x8042dbe2, Attribute)                \
    ID(KELA_Menu_Enabled, 0x8042ed48, Attribute)                    \
    /* Menuitem */                                                  \
    ID(KELA_Menuitem_Exclude, 0x80420bc6, Attribute)                \
    ID(KELA_Menuitem_Title, 0x804218be, Attribute)                  \
    ID(KELA_Menuitem_Shortcut, 0x80422030, Attribute)               \
    ID(KELA_Menuitem_Toggle, 0x80424d5c, Attribute)                 \
    ID(KELA_Menuitem_Checked, 0x8042562a, Attribute)                \
    ID(KELA_Menuitem_Checkit, 0x80425ace, Attribute)                \
    ALIAS(KELA_Menuitem_Toggles, KELA_Menuitem_Checkit)             \
    ID(KELA_Menuitem_Picked, 0x80426f32, Attribute)                 \
    ID(KELA_Menuitem_Enabled, 0x8042ae0f, Attribute)                \
    ID(KELA_Menuitem_CommandString, 0x8042b9cc, Attribute)          \
    ID(KELA_Menuitem_CopyStrings, 0x8042dc1b, Attribute)            \
    ALIAS(KELA_Menuitem_Checkable, KELA_Menuitem_CopyStrings)       \
    VALUE(KEL_IDCMP_MOUSEOBJECT, 0x40000000, KEL_IDCMP)             \
    VALUE(KEL_EHF_ALLKEYS, 1, KEL_EHF)                              \
    VALUE(KEL_EHF_OBJECTSTATE, 2, KEL_EHF)                          \
    VALUE(KEL_EHR_EAT, 1, KEL_EHR)                                  \
    VALUE(KEL_AppWindowID, 0x63779339, KEL_AppWindow)
// clang-format on

KEL_IDS_WINDOW(KEL_DECLARE_ID, KEL_DECLARE_ALIAS, KEL_DECLARE_VALUE, KEL_DECLARE_REUSE)
