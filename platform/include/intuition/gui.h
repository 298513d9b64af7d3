#ifndef INTUITION_GUI_H
#define INTUITION_GUI_H
// The look of the window system's frames, asked with GetGUIAttrs.
#include <utility/tagitem.h>

#define GUIA_Dummy (TAG_USER + 0x4400000)
#define GUIA_WindowBorderTop (GUIA_Dummy + 0x09)    // 0x84400009: top border of a window without a title bar

#endif
