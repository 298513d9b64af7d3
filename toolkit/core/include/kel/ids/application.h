// Method, attribute and value IDs of the Application class and the classes it keeps:
// Process, Pubscreen, Configdata, Dataspace, Screenspace and Kccprefs.
#pragma once

#include <kel/ids/table.h>

// clang-format off
#define KEL_IDS_APPLICATION(ID, ALIAS, VALUE, REUSE) \
    /* Application */                                                      \
    ID(KELM_Application_SaveConfig, 0x80420b19, Method)                    \
    ID(KELM_Application_UnpushMethod, 0x804211dd, Method)                  \
    ID(KELM_Application_Save, 0x804227ef, Method)                          \
    ID(KELM_Application_RawKeyHandler, 0x8042295f, Method)                 \
    ID(KELM_Application_SetPushMethodDelay, 0x80423713, Method)            \
    ID(KELM_Application_WindowCheckO, 0x80423a3d, Method)                  \
    ID(KELM_Application_NewInput, 0x80423ba6, Method)                      \
    ID(KELM_Application_SetConfigItem, 0x80424a80, Method)                 \
    ID(KELM_Application_CheckRefresh, 0x80424d68, Method)                  \
    ID(KELM_Application_ConfigReady, 0x80425e4b, Method)                   \
    ID(KELM_Application_ShowHelp, 0x80426479, Method)                      \
    ID(KELM_Application_OpenPublic, 0x80426b99, Method)                    \
    ID(KELM_Application_SyncRexx, 0x80426e36, Method)                      \
    ID(KELM_Application_ReturnID, 0x804276ef, Method)                      \
    ID(KELM_Application_RefreshScreen, 0x804278d2, Method)                 \
    ID(KELM_Application_InputBuffered, 0x80427e59, Method)                 \
    ID(KELM_Application_SetMenuState, 0x80428bef, Method)                  \
    ID(KELM_Application_OpenConfigWindow, 0x804299ba, Method)              \
    ID(KELM_Application_ClosePublic, 0x80429d2f, Method)                   \
    ID(KELM_Application_PushMethod, 0x80429ef8, Method)                    \
    ID(KELM_Application_CloseConfigWindow, 0x8042a08c, Method)             \
    ID(KELM_Application_Activate, 0x8042a2e1, Method)                      \
    ID(KELM_Application_GetMenuState, 0x8042a58f, Method)                  \
    ID(KELM_Application_SetMenuCheck, 0x8042a707, Method)                  \
    ID(KELM_Application_ImageObject, 0x8042ba68, Method)                   \
    ID(KELM_Application_GetMenuCheck, 0x8042c0a7, Method)                  \
    ID(KELM_Application_RefreshConfig, 0x8042c58b, Method)                 \
    ID(KELM_Application_LoadConfig, 0x8042c862, Method)                    \
    ID(KELM_Application_Input, 0x8042d0f5, Method)                         \
    ID(KELM_Application_AboutKEL, 0x8042d21d, Method)                      \
    ALIAS(KELM_Application_AboutKel, KELM_Application_AboutKEL)            \
    ID(KELM_Application_SnapshotWindow, 0x8042df8a, Method)                \
    ID(KELM_Application_RemInputHandler, 0x8042e7af, Method)               \
    ID(KELM_Application_AddInputHandler, 0x8042f099, Method)               \
    ID(KELM_Application_IdentifyLayer, 0x8042f5e1, Method)                 \
    ID(KELM_Application_Load, 0x8042f90d, Method)                          \
    ID(KELM_Application_ConfigNotify, 0x8042fe91, Method)                  \
    ID(KELA_Application_Menu, 0x80420e1f, Attribute)                       \
    ID(KELA_Application_DropObject, 0x80421266, Attribute)                 \
    ALIAS(KELA_Application_AppMessageObject, KELA_Application_DropObject)  \
    ID(KELA_Application_Description, 0x80421fc6, Attribute)                \
    ID(KELA_Application_UseRexx, 0x80422387, Attribute)                    \
    ID(KELA_Application_IconTitle, 0x80422cb8, Attribute)                  \
    ID(KELA_Application_MoveDelay, 0x80422de1, Attribute)                  \
    ALIAS(KELA_Application_PointerBusy, KELA_Application_MoveDelay)        \
    ID(KELA_Application_DiskObject, 0x804235cb, Attribute)                 \
    ID(KELA_Application_SleepKeepTracking, 0x80423a69, Attribute)          \
    ID(KELA_Application_HelpFile2, 0x80423a6e, Attribute)                  \
    ID(KELA_Application_DoubleStart, 0x80423bc6, Attribute)                \
    ID(KELA_Application_Author, 0x80424842, Attribute)                     \
    ID(KELA_Application_MenuWindow, 0x80424cda, Attribute)                 \
    ID(KELA_Application_Menustrip, 0x804252d9, Attribute)                  \
    ID(KELA_Application_SpareWord, 0x8042540b, Attribute)                  \
    ID(KELA_Application_Sleep, 0x80425711, Attribute)                      \
    ID(KELA_Application_ForceQuit, 0x804257df, Attribute)                  \
    ID(KELA_Application_UseCommodities, 0x80425ee5, Attribute)             \
    ID(KELA_Application_Active, 0x804260ab, Attribute)                     \
    ID(KELA_Application_HideOnly, 0x80426a3b, Attribute)                   \
    ID(KELA_Application_PubScreenName, 0x80427690, Attribute)              \
    ID(KELA_Application_RexxHook, 0x80427c42, Attribute)                   \
    ID(KELA_Application_Task, 0x80427e1a, Attribute)                       \
    ID(KELA_Application_Title, 0x804281b8, Attribute)                      \
    ID(KELA_Application_Commands, 0x80428648, Attribute)                   \
    ID(KELA_Application_MenuAction, 0x80428961, Attribute)                 \
    ID(KELA_Application_BrokerHook, 0x80428f4b, Attribute)                 \
    ID(KELA_Application_HelpFile, 0x804293f4, Attribute)                   \
    ID(KELA_Application_WindowList, 0x80429abe, Attribute)                 \
    ID(KELA_Application_Instance, 0x80429dda, Attribute)                   \
    ID(KELA_Application_Iconified, 0x8042a07f, Attribute)                  \
    ID(KELA_Application_SingleTask, 0x8042a2c8, Attribute)                 \
    ID(KELA_Application_Version, 0x8042b33f, Attribute)                    \
    ID(KELA_Application_Window, 0x8042bfe0, Attribute)                     \
    ID(KELA_Application_Qualifier, 0x80421e5f, Attribute)                  \
    ID(KELA_Application_BrokerPri, 0x8042c8d0, Attribute)                  \
    ID(KELA_Application_Port, 0x8042d4ef, Attribute)                       \
    ID(KELA_Application_RexxString, 0x8042d711, Attribute)                 \
    ID(KELA_Application_Broker, 0x8042dbce, Attribute)                     \
    ID(KELA_Application_Base, 0x8042e07a, Attribute)                       \
    ID(KELA_Application_BrokerPort, 0x8042e0ad, Attribute)                 \
    ID(KELA_Application_SettingsParam, 0x8042e9a7, Attribute)              \
    ALIAS(KELA_Application_UsedClasses, KELA_Application_SettingsParam)    \
    ID(KELA_Application_Copyright, 0x8042ef4d, Attribute)                  \
    ID(KELA_Application_RexxMsg, 0x8042fd88, Attribute)                    \
    /* Process */                                                          \
    ID(KELM_Process_Launch, 0x80425df7, Method)                            \
    ID(KELM_Process_Kill, 0x804264cf, Method)                              \
    ID(KELM_Process_ParentContinue, 0x80427bbb, Method)                    \
    ID(KELM_Process_Signal, 0x8042e791, Method)                            \
    ID(KELA_Process_Child, 0x80420166, Attribute)                          \
    ID(KELA_Process_SourceObject, 0x804212a2, Attribute)                   \
    ID(KELA_Process_Priority, 0x80422a54, Attribute)                       \
    ID(KELA_Process_StackSize, 0x804230d0, Attribute)                      \
    ID(KELA_Process_Name, 0x8042732b, Attribute)                           \
    ID(KELA_Process_ContinueAtStart, 0x80428494, Attribute)                \
    ID(KELA_Process_AutoLaunch, 0x80428855, Attribute)                     \
    ID(KELA_Process_Task, 0x8042b123, Attribute)                           \
    ID(KELA_Process_SourceClass, 0x8042cf8b, Attribute)                    \
    /* Pubscreen */                                                        \
    ID(KELA_Pubscreen_Desc, 0x8042aa26, Attribute)                         \
    /* Configdata */                                                       \
    ID(KELM_Configdata_Check, 0x80421162, Method)                          \
    ID(KELM_Configdata_Get, 0x8042539a, Method)                            \
    ID(KELM_Configdata_Set, 0x80428b0e, Method)                            \
    ID(KELM_Configdata_Filter, 0x8042e075, Method)                         \
    ID(KELA_Configdata_ItemFilter, 0x80420444, Attribute)                  \
    ID(KELA_Configdata_LoadGlobal, 0x80425017, Attribute)                  \
    ID(KELA_Configdata_Version, 0x8042552d, Attribute)                     \
    ID(KELA_Configdata_PrefsObject, 0x8042801a, Attribute)                 \
    ALIAS(KELA_Configdata_PageFilter, KELA_Configdata_PrefsObject)         \
    ID(KELA_Configdata_Application, 0x8042aa87, Attribute)                 \
    ID(KELA_Configdata_Parent, 0x8042e03a, Attribute)                      \
    ALIAS(KELA_Configdata_Fallback, KELA_Configdata_Parent)                \
    /* Dataspace */                                                        \
    ID(KELM_Dataspace_Trim, 0x8042032e, Method)                            \
    ID(KELM_Dataspace_ReadIFF, 0x80420dfb, Method)                         \
    ID(KELM_Dataspace_Iterate, 0x80421873, Method)                         \
    ID(KELM_Dataspace_Compress, 0x80423277, Method)                        \
    ID(KELM_Dataspace_Add, 0x80423366, Method)                             \
    ID(KELM_Dataspace_Merge, 0x80423e2b, Method)                           \
    ID(KELM_Dataspace_WriteIFF, 0x80425e8e, Method)                        \
    ID(KELM_Dataspace_Find, 0x8042832c, Method)                            \
    ID(KELM_Dataspace_Compare, 0x8042b393, Method)                         \
    ID(KELM_Dataspace_Clear, 0x8042b6c9, Method)                           \
    ID(KELM_Dataspace_Remove, 0x8042dce1, Method)                          \
    ID(KELM_Dataspace_Uncompress, 0x8042f0a6, Method)                      \
    ID(KELA_Dataspace_PoolFlags, 0x80423006, Attribute)                    \
    ID(KELA_Dataspace_FilterIO, 0x80424be8, Attribute)                     \
    ID(KELA_Dataspace_Pool, 0x80424cf9, Attribute)                         \
    ID(KELA_Dataspace_Threshold, 0x80427228, Attribute)                    \
    ALIAS(KELA_Dataspace_PoolThreshold, KELA_Dataspace_Threshold)          \
    ID(KELA_Dataspace_FilterChanges, 0x8042b377, Attribute)                \
    ID(KELA_Dataspace_SkipUnchanged, 0x8042c3fc, Attribute)                \
    ID(KELA_Dataspace_PuddleSize, 0x8042ecef, Attribute)                   \
    ALIAS(KELA_Dataspace_PoolPuddle, KELA_Dataspace_PuddleSize)            \
    /* Screenspace */                                                      \
    ID(KELM_Screenspace_AddClient, 0x8042167c, Method)                     \
    ID(KELM_Screenspace_Preview, 0x80422911, Method)                       \
    ID(KELM_Screenspace_Default, 0x80425862, Method)                       \
    ID(KELM_Screenspace_AddScreen, 0x80425907, Method)                     \
    ID(KELM_Screenspace_Close, 0x80426f56, Method)                         \
    ID(KELM_Screenspace_Import, 0x8042a4aa, Method)                        \
    ID(KELM_Screenspace_NotifyClients, 0x8042a4b7, Method)                 \
    ID(KELM_Screenspace_Export, 0x8042adf2, Method)                        \
    ID(KELM_Screenspace_Open, 0x8042ec15, Method)                          \
    ID(KELM_Screenspace_RemoveClient, 0x8042f3ad, Method)                  \
    /* Kccprefs */                                                         \
    ID(KELM_Kccprefs_RegisterGadget, 0x80424828, Method)                   \
    ID(KELM_Kccprefs_GadgetsToConfig, 0x80425242, Method)                  \
    ID(KELM_Kccprefs_ConfigToGadgets, 0x80427043, Method)                  \
    ID(KELM_Kccprefs_SetContextMenus, 0x804289f2, Method)                  \
    ID(KELM_Kccprefs_CheckClass, 0x8042925a, Method)                       \
    ID(KELA_Kccprefs_Host, 0x804270f8, Attribute)                          \
    ALIAS(KELA_Kccprefs_Editor, KELA_Kccprefs_Host)
// clang-format on

KEL_IDS_APPLICATION(KEL_DECLARE_ID, KEL_DECLARE_ALIAS, KEL_DECLARE_VALUE, KEL_DECLARE_REUSE)
