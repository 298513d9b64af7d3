// Method, attribute and value IDs of the widget, image and pop-up menu plug-in classes.
#pragma once

#include <kel/ids/table.h>

// clang-format off
#define KEL_IDS_WIDGETS(ID, ALIAS, VALUE, REUSE) \
    /* Pixmap */                                                      \
    ID(KELM_Pixmap_DrawSection, 0x8042ce0f, Method)                   \
    ID(KELA_Pixmap_CLUT, 0x8042042a, Attribute)                       \
    ID(KELA_Pixmap_Alpha, 0x80421fef, Attribute)                      \
    ID(KELA_Pixmap_Height, 0x804288be, Attribute)                     \
    ID(KELA_Pixmap_Data, 0x80429ea0, Attribute)                       \
    ID(KELA_Pixmap_Format, 0x8042ab14, Attribute)                     \
    ID(KELA_Pixmap_UncompressedData, 0x8042b085, Attribute)           \
    ALIAS(KELA_Pixmap_Pixels, KELA_Pixmap_UncompressedData)           \
    ID(KELA_Pixmap_Width, 0x8042ccb8, Attribute)                      \
    ID(KELA_Pixmap_Compression, 0x8042ce74, Attribute)                \
    ID(KELA_Pixmap_CompressedSize, 0x8042e7e4, Attribute)             \
    VALUE(KELV_Pixmap_Compression_None, 0, KELV_Pixmap_Compression)   \
    VALUE(KELV_Pixmap_Compression_RLE, 1, KELV_Pixmap_Compression)    \
    VALUE(KELV_Pixmap_Compression_BZip2, 2, KELV_Pixmap_Compression)  \
    VALUE(KELV_Pixmap_Format_CLUT, 0, KELV_Pixmap_Format)             \
    VALUE(KELV_Pixmap_Format_RGB24, 1, KELV_Pixmap_Format)            \
    VALUE(KELV_Pixmap_Format_ARGB32, 2, KELV_Pixmap_Format)           \
    /* Bareimage */                                                   \
    ID(KELA_Bareimage_Data, 0xfed10014, Attribute)                    \
    /* Flymenu */                                                     \
    ID(KELM_Flymenu_BuildSubmenu, 0xad00200d, Method)                 \
    ALIAS(KELM_Flymenu_GetSubList, KELM_Flymenu_BuildSubmenu)         \
    ID(KELM_Flymenu_Unhandled, 0xad00200f, Method)                    \
    ID(KELM_Flymenu_Open, 0xad002010, Method)                         \
    ALIAS(KELM_Flymenu_Run, KELM_Flymenu_Open)                        \
    ID(KELM_Flymenu_AddResult, 0xad002011, Method)                    \
    ID(KELM_Flymenu_NextResult, 0xad002012, Method)                   \
    ALIAS(KELM_Flymenu_NextPick, KELM_Flymenu_NextResult)             \
    ID(KELA_Flymenu_HelpRequested, 0x80425b7c, Attribute)             \
    ID(KELA_Flymenu_Entries, 0xad002001, Attribute)                   \
    ID(KELA_Flymenu_MinWidth, 0xad002002, Attribute)                  \
    ID(KELA_Flymenu_MultiSelect, 0xad002003, Attribute)               \
    ID(KELA_Flymenu_Owner, 0xad002004, Attribute)                     \
    ID(KELA_Flymenu_Left, 0xad002005, Attribute)                      \
    ID(KELA_Flymenu_AlignX, 0xad002006, Attribute)                    \
    ID(KELA_Flymenu_Top, 0xad002007, Attribute)                       \
    ID(KELA_Flymenu_Active, 0xad002008, Attribute)                    \
    ID(KELA_Flymenu_AlignY, 0xad002009, Attribute)                    \
    ID(KELA_Flymenu_Mode, 0xad00200b, Attribute)                      \
    ID(KELA_Flymenu_Application, 0xad00200c, Attribute)               \
    ID(KELA_Flymenu_ShadowSize, 0xad002013, Attribute)                \
    ID(KELA_Flymenu_ReleaseMode, 0xad002014, Attribute)               \
    /* Menushow */                                                    \
    ID(KELM_Menushow_Pop, 0x804248d6, Method)                         \
    ID(KELM_Menushow_SetMenu, 0x8042f7a7, Method)                     \
    /* Picshow */                                                     \
    ID(KELM_Picshow_FadeTick, 0x80423372, Method)                     \
    ID(KELA_Picshow_FadeStep, 0x80420429, Attribute)                  \
    ID(KELA_Picshow_DarkenOnPress, 0x80423247, Attribute)             \
    ID(KELA_Picshow_Name, 0x80423d72, Attribute)                      \
    ID(KELA_Picshow_LightenOnHover, 0x8042966a, Attribute)            \
    ID(KELA_Picshow_Alpha, 0x8042b4db, Attribute)                     \
    /* Vumeter */                                                     \
    ID(KELA_Vumeter_Label, 0x80420dd5, Attribute)                     \
    /* Lamp */                                                        \
    ID(KELM_Lamp_SetRGB, 0x85b90008, Method)                          \
    ID(KELA_Lamp_Type, 0x85b90001, Attribute)                         \
    ID(KELA_Lamp_Color, 0x85b90002, Attribute)                        \
    ID(KELA_Lamp_ColorType, 0x85b90003, Attribute)                    \
    ID(KELA_Lamp_Red, 0x85b90004, Attribute)                          \
    ID(KELA_Lamp_Green, 0x85b90005, Attribute)                        \
    ID(KELA_Lamp_Blue, 0x85b90006, Attribute)                         \
    ID(KELA_Lamp_PenSpec, 0x85b90007, Attribute)                      \
    ID(KELC_Lamp_Color0, 0x85b9000a, ConfigItem)                      \
    ID(KELC_Lamp_Color1, 0x85b9000b, ConfigItem)                      \
    ID(KELC_Lamp_Color2, 0x85b9000c, ConfigItem)                      \
    ID(KELC_Lamp_Color3, 0x85b9000d, ConfigItem)                      \
    ID(KELC_Lamp_Color4, 0x85b9000e, ConfigItem)                      \
    ID(KELC_Lamp_Color5, 0x85b9000f, ConfigItem)                      \
    ID(KELC_Lamp_Color6, 0x85b90010, ConfigItem)                      \
    ID(KELC_Lamp_Color7, 0x85b90011, ConfigItem)                      \
    ID(KELC_Lamp_Color8, 0x85b90012, ConfigItem)                      \
    ID(KELC_Lamp_Color9, 0x85b90013, ConfigItem)                      \
    ID(KELC_Lamp_Color10, 0x85b90014, ConfigItem)                     \
    ID(KELC_Lamp_Color11, 0x85b90015, ConfigItem)                     \
    /* Objsys */                                                      \
    ID(KELA_Objsys_Gadget, 0x80420178, Attribute)                     \
    ID(KELA_Objsys_MinimumHeight, 0x80422c93, Attribute)              \
    ALIAS(KELA_Objsys_MinHeight, KELA_Objsys_MinimumHeight)           \
    ID(KELA_Objsys_ClassPointer, 0x80426999, Attribute)               \
    ID(KELA_Objsys_MaximumHeight, 0x8042757f, Attribute)              \
    ID(KELA_Objsys_Lifetime, 0x80428aa2, Attribute)                   \
    ID(KELA_Objsys_MinimumWidth, 0x80428fb2, Attribute)               \
    ALIAS(KELA_Objsys_MinWidth, KELA_Objsys_MinimumWidth)             \
    ID(KELA_Objsys_CreateEarly, 0x8042b8d7, Attribute)                \
    ID(KELA_Objsys_DrawInfoTag, 0x8042bae7, Attribute)                \
    ID(KELA_Objsys_ScreenTag, 0x8042bc71, Attribute)                  \
    ALIAS(KELA_Objsys_TagScreen, KELA_Objsys_ScreenTag)               \
    ID(KELA_Objsys_MaximumWidth, 0x8042bcb1, Attribute)               \
    ALIAS(KELA_Objsys_MaxWidth, KELA_Objsys_MaximumWidth)             \
    ID(KELA_Objsys_ClassName, 0x8042bfa3, Attribute)                  \
    ALIAS(KELA_Objsys_ClassID, KELA_Objsys_ClassName)                 \
    ID(KELA_Objsys_WindowTag, 0x8042e11d, Attribute)                  \
    ID(KELA_Objsys_KeepValue, 0x8042f4bd, Attribute)                  \
    ALIAS(KELA_Objsys_Remember, KELA_Objsys_KeepValue)                \
    VALUE(KELV_Objsys_Lifetime_Object, 0, KELV_Objsys_Lifetime)       \
    VALUE(KELV_Objsys_Lifetime_Setup, 1, KELV_Objsys_Lifetime)        \
    VALUE(KELV_Objsys_Lifetime_Show, 2, KELV_Objsys_Lifetime)         \
    /* Gauge */                                                       \
    ID(KELA_Gauge_Horizontal, 0x804232dd, Attribute)                  \
    ALIAS(KELA_Gauge_Horiz, KELA_Gauge_Horizontal)                    \
    ID(KELA_Gauge_TextEvery, 0x804253c8, Attribute)                   \
    ID(KELA_Gauge_FrameSpec, 0x8042881b, Attribute)                   \
    ID(KELA_Gauge_Maximum, 0x8042bcdb, Attribute)                     \
    ALIAS(KELA_Gauge_Max, KELA_Gauge_Maximum)                         \
    ID(KELA_Gauge_Text, 0x8042bf15, Attribute)                        \
    ALIAS(KELA_Gauge_InfoText, KELA_Gauge_Text)                       \
    ID(KELA_Gauge_Divisor, 0x8042d8df, Attribute)                     \
    ID(KELA_Gauge_BarImage, 0x8042e14a, Attribute)                    \
    ID(KELA_Gauge_Value, 0x8042f0dd, Attribute)                       \
    ALIAS(KELA_Gauge_Current, KELA_Gauge_Value)                       \
    /* Scale */                                                       \
    ID(KELA_Scale_HighValue, 0x80426288, Attribute)                   \
    ALIAS(KELA_Scale_Max, KELA_Scale_HighValue)                       \
    ID(KELA_Scale_LowValue, 0x80426c4a, Attribute)                    \
    ALIAS(KELA_Scale_Min, KELA_Scale_LowValue)                        \
    ID(KELA_Scale_Horizontal, 0x8042919a, Attribute)                  \
    /* Infobox */                                                     \
    ID(KELA_Infobox_Credits, 0xfed10001, Attribute)                   \
    ID(KELA_Infobox_LogoData, 0xfed10002, Attribute)                  \
    ID(KELA_Infobox_LogoOrder, 0xfed10003, Attribute)                 \
    ID(KELA_Infobox_LogoFile, 0xfed10004, Attribute)                  \
    /* Icon */                                                        \
    ID(KELA_Icon_DiskObject, 0x80000300, Attribute)                   \
    ID(KELA_Icon_File, 0x80000301, Attribute)                         \
    ID(KELA_Icon_Screen, 0x80000302, Attribute)                       \
    /* Win95 */                                                       \
    ID(KELM_Win95_SetNode, 0xffffffff, Method)
// clang-format on

KEL_IDS_WIDGETS(KEL_DECLARE_ID, KEL_DECLARE_ALIAS, KEL_DECLARE_VALUE, KEL_DECLARE_REUSE)
