// Method, attribute and value IDs of the look editors, description displays, pickers and the
// colour chooser.
#pragma once

#include <kel/ids/image.h>
#include <kel/ids/table.h>

// clang-format off
#define KEL_IDS_LOOKS(ID, ALIAS, VALUE, REUSE) \
    /* Borderedit */                                            \
    ID(KELM_Borderedit_Update, 0x8042a35e, Method)              \
    ID(KELA_Borderedit_CloseRequest, 0x80422034, Attribute)     \
    ID(KELA_Borderedit_Spec, 0x8042965c, Attribute)             \
    /* Borderview */                                            \
    ID(KELA_Borderview_Spec, 0x80421794, Attribute)             \
    ID(KELA_Borderview_ShowInner, 0x80428a94, Attribute)        \
    /* Backdropedit */                                          \
    ID(KELM_Backdropedit_NotifySpec, 0x8042b382, Method)        \
    ID(KELM_Backdropedit_Change, 0x8042bd5e, Method)            \
    ID(KELA_Backdropedit_GradientPage, 0x80420519, Attribute)   \
    ID(KELA_Backdropedit_Type, 0x80422f2b, Attribute)           \
    ID(KELA_Backdropedit_PenPage, 0x804231a4, Attribute)        \
    ID(KELA_Backdropedit_SameAsParent, 0x80426a55, Attribute)   \
    ID(KELA_Backdropedit_Spec, 0x804279e1, Attribute)           \
    ID(KELA_Backdropedit_CloseRequest, 0x80428417, Attribute)   \
    ID(KELA_Backdropedit_PatternPage, 0x8042b676, Attribute)    \
    /* Inkedit */                                               \
    ID(KELM_Inkedit_SpecChanged, 0x8042bdfe, Method)            \
    ID(KELA_Inkedit_Spec, 0x80420d9f, Attribute)                \
    ID(KELA_Inkedit_Extra, 0x80421cbb, Attribute)               \
    ID(KELA_Inkedit_CloseRequest, 0x8042e0b0, Attribute)        \
    /* Inkview */                                               \
    ID(KELM_Inkview_SetToolkitPen, 0x8042039d, Method)          \
    ID(KELM_Inkview_SetSystemPen, 0x804261e1, Method)           \
    ID(KELM_Inkview_SetColormapPen, 0x80426c80, Method)         \
    ID(KELM_Inkview_SetRGB, 0x8042c131, Method)                 \
    ID(KELA_Inkview_Dependent, 0x80428974, Attribute)           \
    ID(KELA_Inkview_RGB, 0x8042a1a9, Attribute)                 \
    ID(KELA_Inkview_Spec, 0x8042a204, Attribute)                \
    ID(KELA_Inkview_Pen, 0x8042a748, Attribute)                 \
    ID(KELA_Inkview_Reference, 0x8042dc24, Attribute)           \
    /* Glyphgallery */                                          \
    ID(KELM_Glyphgallery_Rescan, 0x80421fe9, Method)            \
    ID(KELM_Glyphgallery_AddMenuItems, 0x80423af3, Method)      \
    ID(KELM_Glyphgallery_MarkUsed, 0x8042b872, Method)          \
    ID(KELM_Glyphgallery_SetItem, 0x8042de43, Method)           \
    ID(KELA_Glyphgallery_Value, 0x80420eb3, Attribute)          \
    ID(KELA_Glyphgallery_Directory, 0x8042238d, Attribute)      \
    ID(KELA_Glyphgallery_Target, 0x80424937, Attribute)         \
    ID(KELA_Glyphgallery_UsedGroup, 0x80429cf3, Attribute)      \
    /* Huewheel */                                              \
    ID(KELM_Huewheel_FavDone, 0x804225f5, Method)               \
    ID(KELM_Huewheel_Animate, 0x8042da60, Method)               \
    ID(KELM_Huewheel_GadgetChanged, 0x8042dd3d, Method)         \
    ID(KELA_Huewheel_Sliders, 0x80420222, Attribute)            \
    ID(KELA_Huewheel_RingWidth, 0x8042188d, Attribute)          \
    ID(KELA_Huewheel_Red, 0x80422072, Attribute)                \
    ID(KELA_Huewheel_Blue, 0x80422856, Attribute)               \
    ID(KELA_Huewheel_Green32, 0x804236a7, Attribute)            \
    ID(KELA_Huewheel_Changed, 0x804238c2, Attribute)            \
    ID(KELA_Huewheel_Saturation, 0x804241cf, Attribute)         \
    ID(KELA_Huewheel_HueOffset, 0x80427041, Attribute)          \
    ID(KELA_Huewheel_Mode, 0x80427a63, Attribute)               \
    ID(KELA_Huewheel_Color2, 0x80428283, Attribute)             \
    ID(KELA_Huewheel_Blue32, 0x80429a03, Attribute)             \
    ID(KELA_Huewheel_Color1, 0x8042a8b7, Attribute)             \
    ID(KELA_Huewheel_Hue, 0x8042bdd5, Attribute)                \
    ID(KELA_Huewheel_Value, 0x8042be12, Attribute)              \
    ID(KELA_Huewheel_SaturationOffset, 0x8042be81, Attribute)   \
    ID(KELA_Huewheel_Red32, 0x8042c466, Attribute)              \
    ID(KELA_Huewheel_Linked, 0x8042c826, Attribute)             \
    ID(KELA_Huewheel_ValueOffset, 0x8042d7a8, Attribute)        \
    ID(KELA_Huewheel_Green, 0x8042d86d, Attribute)              \
    ID(KELA_Huewheel_ActiveColor, 0x8042fb03, Attribute)        \
    /* Tintedit */                                              \
    ID(KELM_Tintedit_ApplyNamedColour, 0x8042497e, Method)      \
    ID(KELA_Tintedit_Red, 0x80420eaa, Attribute)                \
    ID(KELA_Tintedit_Preview, 0x8042855b, Attribute)            \
    ID(KELA_Tintedit_Green, 0x804285ab, Attribute)              \
    ID(KELA_Tintedit_Compact, 0x80429a08, Attribute)            \
    ID(KELA_Tintedit_Blue, 0x8042b8a3, Attribute)               \
    ID(KELA_Tintedit_ModeID, 0x8042ec59, Attribute)             \
    ID(KELA_Tintedit_RGB, 0x8042f899, Attribute)                \
    /* Tintfield */                                             \
    ID(KELA_Tintfield_Green, 0x80424466, Attribute)             \
    ID(KELA_Tintfield_RGB, 0x8042677a, Attribute)               \
    ID(KELA_Tintfield_Pen, 0x8042713a, Attribute)               \
    ID(KELA_Tintfield_Red, 0x804279f6, Attribute)               \
    ID(KELA_Tintfield_Blue, 0x8042d3b0, Attribute)              \
    ID(KELA_Tintfield_PenSource, 0x8042dc22, Attribute)         \
    /* Palette */                                               \
    ID(KELA_Palette_Groupable, 0x80423e67, Attribute)           \
    ID(KELA_Palette_Entries, 0x8042a3d8, Attribute)             \
    ID(KELA_Palette_Names, 0x8042c3a2, Attribute)               \
    /* Picker */                                                \
    ID(KELM_Picker_Open, 0x8001abc5, Method)                    \
    ID(KELM_Picker_Close, 0x8001abc6, Method)                   \
    ID(KELA_Picker_Result, 0x8042ce8c, Attribute)               \
    /* Popdisplay */                                            \
    ID(KELA_Popdisplay_OpenScreens, 0x804238a7, Attribute)      \
    ID(KELA_Popdisplay_Frontmost, 0x804261a3, Attribute)        \
    ID(KELA_Popdisplay_Default, 0x804295ca, Attribute)          \
    ID(KELA_Popdisplay_Described, 0x804298bf, Attribute)        \
    /* Pictureview */                                           \
    ID(KELA_Pictureview_UseDefaultSize, 0x8042186d, Attribute)  \
    ID(KELA_Pictureview_Spec, 0x8042a547, Attribute)            \
    /* Pixelsize */                                             \
    ID(KELM_Pixelsize_Check, 0x8001abc0, Method)                \
    ID(KELM_Pixelsize_SetState, 0x8001abc1, Method)             \
    ID(KELA_Pixelsize_Min, 0x8001abc2, Attribute)               \
    ID(KELA_Pixelsize_Max, 0x8001abc3, Attribute)               \
    REUSE(KELM_Glyphgallery_ApplyRow, KELM_Imageclass_Query)
// clang-format on

KEL_IDS_LOOKS(KEL_DECLARE_ID, KEL_DECLARE_ALIAS, KEL_DECLARE_VALUE, KEL_DECLARE_REUSE)
