// Method, attribute and value IDs of the Notify, Family, Semaphore, Applist and Cclist
// classes, and the values every notification and destination uses.
#pragma once

#include <kel/ids/table.h>

// clang-format off
#define KEL_IDS_NOTIFY(ID, ALIAS, VALUE, REUSE) \
    /* Notify */                                              \
    ID(KELM_Notify_FindObject, 0x8042038f, Method)            \
    ID(KELM_Notify_NoNotifySet, 0x8042216f, Method)           \
    ID(KELM_Notify_SetAsString, 0x80422590, Method)           \
    ID(KELM_Notify_GetConfigItem, 0x80423edb, Method)         \
    ID(KELM_Notify_WriteString, 0x80424bf4, Method)           \
    ID(KELM_Notify_Set, 0x8042549a, Method)                   \
    ID(KELM_Notify_WriteLong, 0x80428d86, Method)             \
    ID(KELM_Notify_KillNotifyObj, 0x8042b145, Method)         \
    ID(KELM_Notify_CallHook, 0x8042b96b, Method)              \
    ID(KELM_Notify_FindUData, 0x8042c196, Method)             \
    ID(KELM_Notify_SetUData, 0x8042c920, Method)              \
    ID(KELM_Notify_Notify, 0x8042c9cb, Method)                \
    ID(KELM_Notify_SetUDataOnce, 0x8042ca19, Method)          \
    ID(KELM_Notify_KillNotify, 0x8042d240, Method)            \
    ID(KELM_Notify_MultiSet, 0x8042d356, Method)              \
    ID(KELM_Notify_GlobalSetup, 0x8042d532, Method)           \
    ID(KELM_Notify_GetSettingsClassID, 0x8042e1cd, Method)    \
    ID(KELM_Notify_GetUData, 0x8042ed0c, Method)              \
    ID(KELA_Notify_UserData, 0x80420313, Attribute)           \
    ID(KELA_Notify_NoNotifyMethod, 0x80420a74, Attribute)     \
    ID(KELA_Notify_HelpNode, 0x80420b85, Attribute)           \
    ID(KELA_Notify_AppMessage, 0x80421955, Attribute)         \
    ALIAS(KELA_Area_AppMessage, KELA_Notify_AppMessage)       \
    ID(KELA_Notify_Version, 0x80422301, Attribute)            \
    ID(KELA_Notify_NoNotify, 0x804237f9, Attribute)           \
    ID(KELA_Notify_Revision, 0x80427eaa, Attribute)           \
    ID(KELA_Notify_HelpLine, 0x8042a825, Attribute)           \
    ID(KELA_Notify_ApplicationObject, 0x8042d3ee, Attribute)  \
    ID(KELA_Notify_ObjectID, 0x8042d76e, Attribute)           \
    ID(KELA_Notify_Parent, 0x8042e35f, Attribute)             \
    ID(KELV_AnyValue, 0x49893131, Special)                    \
    ALIAS(KELV_Notify_Value, KELV_AnyValue)                   \
    ID(KELV_Notify_NotValue, 0x49893133, Special)             \
    ID(KELV_Notify_Marked, 0xabcd1234, Special)               \
    VALUE(KELV_Dest_Self, 1, KELV_Dest)                       \
    VALUE(KELV_Dest_Window, 2, KELV_Dest)                     \
    VALUE(KELV_Dest_Application, 3, KELV_Dest)                \
    VALUE(KELV_Dest_Parent, 4, KELV_Dest)                     \
    VALUE(KELV_Dest_Grandparent, 5, KELV_Dest)                \
    VALUE(KELV_Dest_GreatGrandparent, 6, KELV_Dest)           \
    /* Family */                                              \
    ID(KELM_Family_Sort, 0x80421c49, Method)                  \
    ID(KELM_Family_Insert, 0x80424d34, Method)                \
    ID(KELM_Family_Transfer, 0x8042c14a, Method)              \
    ID(KELM_Family_MutualExclude, 0x8042c399, Method)         \
    ID(KELM_Family_GetChild, 0x8042c556, Method)              \
    ID(KELM_Family_AddTail, 0x8042d752, Method)               \
    ID(KELM_Family_AddHead, 0x8042e200, Method)               \
    ID(KELM_Family_RemMember, 0x8042f8a9, Method)             \
    ID(KELA_Family_Forward, 0x80421422, Attribute)            \
    ALIAS(KELA_Group_Forward, KELA_Family_Forward)            \
    ALIAS(KELA_Group_PassToChildren, KELA_Family_Forward)     \
    ID(KELA_Family_List, 0x80424b9e, Attribute)               \
    ID(KELA_Family_ChildCount, 0x8042b25a, Attribute)         \
    ID(KELA_Family_Child, 0x8042c696, Attribute)              \
    VALUE(KELV_GetChild_Last, -1, KELV_GetChild)              \
    VALUE(KELV_GetChild_Next, -2, KELV_GetChild)              \
    VALUE(KELV_GetChild_Previous, -3, KELV_GetChild)          \
    VALUE(KELV_GetChild_Iterate, -4, KELV_GetChild)           \
    /* Semaphore */                                           \
    ID(KELM_Semaphore_Release, 0x80421f2d, Method)            \
    ID(KELM_Semaphore_AttemptShared, 0x80422551, Method)      \
    ID(KELM_Semaphore_Attempt, 0x80426ce2, Method)            \
    ID(KELM_Semaphore_Obtain, 0x804276f0, Method)             \
    ID(KELM_Semaphore_ObtainShared, 0x8042ea02, Method)       \
    ID(KELA_Semaphore_Priority, 0x8042106f, Attribute)        \
    ID(KELA_Semaphore_Name, 0x8042c21b, Attribute)            \
    /* Applist */                                             \
    ID(KELM_Applist_GetHead, 0x80420918, Method)              \
    ID(KELM_Applist_Forward, 0x8042615c, Method)              \
    ID(KELM_Applist_Find, 0x8042e50f, Method)                 \
    /* Cclist */                                              \
    ID(KELM_Cclist_AddKCC, 0x80421bc7, Method)                \
    ID(KELM_Cclist_Update, 0x8042f821, Method)
// clang-format on

KEL_IDS_NOTIFY(KEL_DECLARE_ID, KEL_DECLARE_ALIAS, KEL_DECLARE_VALUE, KEL_DECLARE_REUSE)
