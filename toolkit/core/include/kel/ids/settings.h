// Method, attribute and value IDs of the settings editor, its pages, the public-screen
// editor and the about window.
#pragma once

#include <kel/ids/table.h>

// clang-format off
#define KEL_IDS_SETTINGS(ID, ALIAS, VALUE, REUSE) \
    /* Settings */                                                      \
    ID(KELM_Settings_MenuAction, 0x8042016f, Method)                    \
    ALIAS(KELM_Settings_ContextChoice, KELM_Settings_MenuAction)        \
    ID(KELM_Settings_GetConfig, 0x80428604, Method)                     \
    ID(KELM_Settings_MergeConfig, 0x8042a106, Method)                   \
    ALIAS(KELM_Settings_UseConfig, KELM_Settings_MergeConfig)           \
    ID(KELM_Settings_SetGroup, 0x8042de52, Method)                      \
    ID(KELA_Settings_PageIdentity, 0x80426692, Attribute)               \
    ALIAS(KELA_Settings_Page, KELA_Settings_PageIdentity)               \
    ID(KELA_Settings_AppConfig, 0x80426f4d, Attribute)                  \
    ALIAS(KELA_Settings_Config, KELA_Settings_AppConfig)                \
    ID(KELA_Settings_SinglePage, 0x8042900d, Attribute)                 \
    ALIAS(KELA_Settings_ScreenOnly, KELA_Settings_SinglePage)           \
    ID(KELA_Settings_Application, 0x8042affc, Attribute)                \
    /* Setuppages */                                                    \
    ID(KELM_Setuppages_Init, 0x8042558b, Method)                        \
    ID(KELM_Setuppages_MakeTimeSlider, 0x804276de, Method)              \
    ID(KELM_Setuppages_GetControlTitle, 0x80428152, Method)             \
    ALIAS(KELM_Settings_ContextLabel, KELM_Setuppages_GetControlTitle)  \
    ID(KELM_Setuppages_UpdateDisabled, 0x8042b9f9, Method)              \
    ID(KELA_Setuppages_Page, 0x8042633c, Attribute)                     \
    ID(KELA_Setuppages_PerApplication, 0x80428f3b, Attribute)           \
    /* Screenedit */                                                    \
    ID(KELM_Screenedit_GetScreen, 0x80421671, Method)                   \
    ID(KELM_Screenedit_ActivateName, 0x8042cf5b, Method)                \
    ID(KELM_Screenedit_SetScreen, 0x8042e582, Method)                   \
    ID(KELM_Screenedit_Update, 0x8042fd1e, Method)                      \
    ID(KELA_Screenedit_Desc, 0x804221fa, Attribute)                     \
    /* Screenroster */                                                  \
    ID(KELM_Screenroster_Activate, 0x804218f3, Method)                  \
    ID(KELM_Screenroster_DeleteScreen, 0x8042213a, Method)              \
    ID(KELM_Screenroster_OpenCloseJump, 0x80422344, Method)             \
    ID(KELM_Screenroster_CloneScreen, 0x804249b5, Method)               \
    ID(KELM_Screenroster_Update, 0x80425e2e, Method)                    \
    ID(KELM_Screenroster_UpdateSelection, 0x804291c8, Method)           \
    ID(KELM_Screenroster_EditScreen, 0x8042ca95, Method)                \
    ID(KELM_Screenroster_NewScreen, 0x8042d0a2, Method)                 \
    ID(KELM_Screenroster_UpdateGadgets, 0x8042efff, Method)             \
    ID(KELM_Screenroster_Finish, 0x8042f24b, Method)                    \
    ID(KELA_Screenroster_ActiveName, 0x8042fe58, Attribute)             \
    /* Screenshelf */                                                   \
    ID(KELM_Screenshelf_SetMode, 0x8042a5e7, Method)                    \
    /* Kelinfo */                                                       \
    ID(KELA_Kelinfo_Application, 0x80422523, Attribute)                 \
    /* Infopage */                                                      \
    ID(KELM_Infopage_DeleteObsolete, 0x8042098e, Method)                \
    /* Samplebutton */                                                  \
    ID(KELM_Samplebutton_SetColor, 0x8001af00, Method)                  \
    /* Winborderdisp */                                                 \
    ID(KELA_Winborderdisp_DrawInfo, 0x87623100, Attribute)              \
    ID(KELA_Winborderdisp_Kind, 0x87623999, Attribute)                  \
    /* DispIDinfo */                                                    \
    ID(KELA_DispIDinfo_DisplayID, 0x80011010, Attribute)                \
    /* FancyGauge */                                                    \
    ID(KELA_FancyGauge_Step, 0xaaaaaaaa, Attribute)
// clang-format on

KEL_IDS_SETTINGS(KEL_DECLARE_ID, KEL_DECLARE_ALIAS, KEL_DECLARE_VALUE, KEL_DECLARE_REUSE)
