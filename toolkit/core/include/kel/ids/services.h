// Value constants of the standard-object builders and the toolkit pens.
#pragma once

#include <kel/ids/table.h>

// clang-format off
#define KEL_IDS_SERVICES(ID, ALIAS, VALUE, REUSE) \
    VALUE(KELO_Label, 1, KELO)                         \
    VALUE(KELO_Button, 2, KELO)                        \
    VALUE(KELO_Checkmark, 3, KELO)                     \
    VALUE(KELO_Cycle, 4, KELO)                         \
    VALUE(KELO_Radio, 5, KELO)                         \
    VALUE(KELO_Slider, 6, KELO)                        \
    VALUE(KELO_String, 7, KELO)                        \
    VALUE(KELO_PopButton, 8, KELO)                     \
    VALUE(KELO_HSpace, 9, KELO)                        \
    VALUE(KELO_VSpace, 10, KELO)                       \
    VALUE(KELO_HBar, 11, KELO)                         \
    VALUE(KELO_VBar, 12, KELO)                         \
    VALUE(KELO_MenustripNM, 13, KELO)                  \
    VALUE(KELO_Menuitem, 14, KELO)                     \
    VALUE(KELO_BarTitle, 15, KELO)                     \
    VALUE(KELO_Dialvalue, 16, KELO)                    \
    VALUE(KELPEN_SHINE, 0, KELPEN)                     \
    VALUE(KELPEN_HALFSHINE, 1, KELPEN)                 \
    VALUE(KELPEN_BACKGROUND, 2, KELPEN)                \
    VALUE(KELPEN_HALFSHADOW, 3, KELPEN)                \
    VALUE(KELPEN_SHADOW, 4, KELPEN)                    \
    VALUE(KELPEN_TEXT, 5, KELPEN)                      \
    VALUE(KELPEN_FILL, 6, KELPEN)                      \
    VALUE(KELPEN_MARK, 7, KELPEN)                      \
    VALUE(KELO_Label_ButtonFrame, 0x100, KELO_Label)   \
    VALUE(KELO_Label_StringFrame, 0x200, KELO_Label)   \
    VALUE(KELO_Label_Left, 0x400, KELO_Label)          \
    VALUE(KELO_Label_Centered, 0x800, KELO_Label)      \
    VALUE(KELO_Label_FreeHeight, 0x1000, KELO_Label)   \
    VALUE(KELO_Label_Tiny, 0x2000, KELO_Label)         \
    VALUE(KELO_Label_NoUnderline, 0x4000, KELO_Label)  \
    VALUE(KELO_Label_NoVCenter, 0x8000, KELO_Label)
// clang-format on

KEL_IDS_SERVICES(KEL_DECLARE_ID, KEL_DECLARE_ALIAS, KEL_DECLARE_VALUE, KEL_DECLARE_REUSE)
