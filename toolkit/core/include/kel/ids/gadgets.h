// Method, attribute and value IDs of the gadget classes: Gadget, String, Text, Cycle,
// Radio, Prop, Scrollbar, Numeric, Slider and the pop-up classes.
#pragma once

#include <kel/ids/table.h>

// clang-format off
#define KEL_IDS_GADGETS(ID, ALIAS, VALUE, REUSE) \
    /* Gadget */                                            \
    ID(KELA_Gadget_External, 0x804232d2, Attribute)         \
    ID(KELA_Gadget_Window, 0x804282bc, Attribute)           \
    ALIAS(KELA_Gadget_SystemWindow, KELA_Gadget_Window)     \
    ID(KELA_Gadget_Gadget, 0x8042ec1a, Attribute)           \
    ALIAS(KELA_Gadget_Object, KELA_Gadget_Gadget)           \
    /* String */                                            \
    ID(KELM_String_ActiveChanged, 0x80424137, Method)       \
    ID(KELA_String_Acknowledge, 0x8042026c, Attribute)      \
    ID(KELA_String_PopObject, 0x80420d71, Attribute)        \
    ID(KELA_String_AttachedObject, 0x80420fd2, Attribute)   \
    ID(KELA_String_HookAlone, 0x80421569, Attribute)        \
    ID(KELA_String_Reject, 0x8042179c, Attribute)           \
    ID(KELA_String_AdvanceOnReturn, 0x804226de, Attribute)  \
    ID(KELA_String_MaxLen, 0x80424984, Attribute)           \
    ID(KELA_String_EditHook, 0x80424c33, Attribute)         \
    ID(KELA_String_Integer, 0x80426e8a, Attribute)          \
    ID(KELA_String_ReportActive, 0x80427467, Attribute)     \
    ID(KELA_String_Format, 0x80427484, Attribute)           \
    ID(KELA_String_Secret, 0x80428769, Attribute)           \
    ID(KELA_String_Object, 0x804288e1, Attribute)           \
    ID(KELA_String_BufferPos, 0x80428b6c, Attribute)        \
    ID(KELA_String_Contents, 0x80428ffd, Attribute)         \
    ID(KELA_String_DisplayPos, 0x8042ccbf, Attribute)       \
    ID(KELA_String_Accept, 0x8042e3e1, Attribute)           \
    /* Text */                                              \
    ID(KELA_Text_FitMaxHeight, 0x80420d8b, Attribute)       \
    ALIAS(KELA_Text_LimitHeight, KELA_Text_FitMaxHeight)    \
    ALIAS(KELA_Text_SetVMax, KELA_Text_FitMaxHeight)        \
    ID(KELA_Text_ShortcutMarker, 0x804214f5, Attribute)     \
    ID(KELA_Text_ShortcutChar, 0x804218ff, Attribute)       \
    ID(KELA_Text_FitMaxWidth, 0x80424d0a, Attribute)        \
    ALIAS(KELA_Text_LimitWidth, KELA_Text_FitMaxWidth)      \
    ALIAS(KELA_Text_SetMax, KELA_Text_FitMaxWidth)          \
    ID(KELA_Text_FitMinWidth, 0x80424e10, Attribute)        \
    ALIAS(KELA_Text_SetMin, KELA_Text_FitMinWidth)          \
    ID(KELA_Text_PreParse, 0x8042566d, Attribute)           \
    ID(KELA_Text_Overflowed, 0x80425a86, Attribute)         \
    ID(KELA_Text_Copy, 0x80427727, Attribute)               \
    ID(KELA_Text_CentreVertically, 0x804281e0, Attribute)   \
    ALIAS(KELA_Text_VCenter, KELA_Text_CentreVertically)    \
    ID(KELA_Text_ChoiceIndex, 0x80428398, Attribute)        \
    ID(KELA_Text_Choices, 0x80428b9d, Attribute)            \
    ID(KELA_Text_OverflowMode, 0x80428bbd, Attribute)       \
    ID(KELA_Text_UnderlineChar, 0x8042e6d0, Attribute)      \
    ALIAS(KELA_Text_HiChar, KELA_Text_UnderlineChar)        \
    ALIAS(KELA_Text_Shortcut, KELA_Text_UnderlineChar)      \
    ID(KELA_Text_Contents, 0x8042f8dc, Attribute)           \
    /* Cycle */                                             \
    ID(KELM_Cycle_GetEntry, 0x80427cfc, Method)             \
    ID(KELA_Cycle_Entries, 0x80420629, Attribute)           \
    ID(KELA_Cycle_Active, 0x80421788, Attribute)            \
    ALIAS(KELA_Cycle_Choice, KELA_Cycle_Active)             \
    ID(KELA_Cycle_ArrowStyle, 0x8042a47a, Attribute)        \
    ID(KELA_Cycle_EntriesText, 0x8042f880, Attribute)       \
    /* Radio */                                             \
    ID(KELA_Radio_Active, 0x80429b41, Attribute)            \
    ID(KELA_Radio_Entries, 0x8042b6a1, Attribute)           \
    /* Prop */                                              \
    ID(KELM_Prop_Decrease, 0x80420dd1, Method)              \
    ID(KELM_Prop_Increase, 0x8042cac0, Method)              \
    ID(KELA_Prop_GadgetTop, 0x804205dc, Attribute)          \
    ID(KELA_Prop_Dragging, 0x80422cd7, Attribute)           \
    ID(KELA_Prop_Smooth, 0x804236ce, Attribute)             \
    ID(KELA_Prop_NoWriteBack, 0x804274a6, Attribute)        \
    ID(KELA_Prop_DeltaFactor, 0x80427c5e, Attribute)        \
    ID(KELA_Prop_FromGadget, 0x80429839, Attribute)         \
    ID(KELA_Prop_SliderLook, 0x80429c3a, Attribute)         \
    ID(KELA_Prop_AutoHide, 0x8042bdd6, Attribute)           \
    ID(KELA_Prop_Move, 0x8042c5f4, Attribute)               \
    ID(KELA_Prop_First, 0x8042d4b2, Attribute)              \
    ID(KELA_Prop_UseWinBorder, 0x8042deee, Attribute)       \
    ID(KELA_Prop_Horiz, 0x8042f4f3, Attribute)              \
    ID(KELA_Prop_Entries, 0x8042fbdb, Attribute)            \
    ID(KELA_Prop_Visible, 0x8042fea6, Attribute)            \
    /* Propg */                                             \
    ID(KELA_Propg_Pot, 0x80872543, Attribute)               \
    ID(KELA_Propg_KnobImage, 0x83132018, Attribute)         \
    ID(KELA_Propg_BackImage, 0x83132019, Attribute)         \
    ID(KELA_Propg_DeltaFactor, 0x83132020, Attribute)       \
    ID(KELA_Propg_RenderInfo, 0x83132022, Attribute)        \
    ID(KELA_Propg_Frame, 0x83132024, Attribute)             \
    /* Scrollbar */                                         \
    ID(KELA_Scrollbar_Type, 0x8042fb6b, Attribute)          \
    /* Numeric */                                           \
    ID(KELM_Numeric_ScaleToValue, 0x8042032c, Method)       \
    ID(KELM_Numeric_StringifyValue, 0x8042148f, Method)     \
    ID(KELM_Numeric_SetAutoReset, 0x80421ecc, Method)       \
    ID(KELM_Numeric_ValueToScale2, 0x804224b1, Method)      \
    ID(KELM_Numeric_ValueToScale, 0x80423e4f, Method)       \
    ID(KELM_Numeric_Decrease, 0x804243a7, Method)           \
    ID(KELM_Numeric_Stringify, 0x80424891, Method)          \
    ID(KELM_Numeric_Increase, 0x80426ecd, Method)           \
    ID(KELM_Numeric_GetPixelSize, 0x8042a2f2, Method)       \
    ID(KELM_Numeric_SetDefault, 0x8042ab0a, Method)         \
    ID(KELA_Numeric_MeasureAll, 0x80421594, Attribute)      \
    ID(KELA_Numeric_SwapUpDown, 0x804252dd, Attribute)      \
    ALIAS(KELA_Numeric_RevUpDown, KELA_Numeric_SwapUpDown)  \
    ID(KELA_Numeric_Default, 0x804263e8, Attribute)         \
    ID(KELA_Numeric_Format, 0x804263e9, Attribute)          \
    ID(KELA_Numeric_AutoReset, 0x80426652, Attribute)       \
    ID(KELA_Numeric_SwapLeftRight, 0x804294a7, Attribute)   \
    ID(KELA_Numeric_Value, 0x8042ae3a, Attribute)           \
    ID(KELA_Numeric_ZeroFormat, 0x8042c730, Attribute)      \
    ID(KELA_Numeric_ValueNoRedraw, 0x8042d608, Attribute)   \
    ID(KELA_Numeric_Max, 0x8042d78a, Attribute)             \
    ID(KELA_Numeric_Min, 0x8042e404, Attribute)             \
    ID(KELA_Numeric_Reverse, 0x8042f2a0, Attribute)         \
    /* Slider */                                            \
    ID(KELA_Slider_NoText, 0x80420b26, Attribute)           \
    ID(KELA_Slider_StretchKnob, 0x80425293, Attribute)      \
    ID(KELA_Slider_Span, 0x8042b69d, Attribute)             \
    ID(KELA_Slider_Horiz, 0x8042fad1, Attribute)            \
    /* Popstring */                                         \
    ID(KELM_Popstring_ReallyClose, 0x8042303d, Method)      \
    ID(KELM_Popstring_Open, 0x804258ba, Method)             \
    ID(KELM_Popstring_Close, 0x8042dc52, Method)            \
    ID(KELA_Popstring_Toggle, 0x80422b7a, Attribute)        \
    ID(KELA_Popstring_String, 0x804239ea, Attribute)        \
    ID(KELA_Popstring_CloseHook, 0x804256bf, Attribute)     \
    ID(KELA_Popstring_OpenHook, 0x80429d00, Attribute)      \
    ID(KELA_Popstring_Button, 0x8042d0b9, Attribute)        \
    /* Popobject */                                         \
    ID(KELA_Popobject_Follow, 0x80424cb5, Attribute)        \
    ID(KELA_Popobject_CloseOnHide, 0x804252ec, Attribute)   \
    ID(KELA_Popobject_Object, 0x804293e3, Attribute)        \
    ID(KELA_Popobject_Light, 0x8042a5a3, Attribute)         \
    ID(KELA_Popobject_ObjStrHook, 0x8042db44, Attribute)    \
    ID(KELA_Popobject_WindowHook, 0x8042f194, Attribute)    \
    ID(KELA_Popobject_StrObjHook, 0x8042fbe1, Attribute)    \
    /* Poplist */                                           \
    ID(KELA_Poplist_Entries, 0x8042084c, Attribute)         \
    ID(KELA_Poplist_List, 0x80426211, Attribute)
// clang-format on

KEL_IDS_GADGETS(KEL_DECLARE_ID, KEL_DECLARE_ALIAS, KEL_DECLARE_VALUE, KEL_DECLARE_REUSE)
