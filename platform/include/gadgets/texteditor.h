#ifndef GADGETS_TEXTEDITOR_H
#define GADGETS_TEXTEDITOR_H
// "texteditor.gadget": lines of text edited with the keyboard, public so that programs
// can subclass it. It notifies its total, visible and first lines as they change and
// keeps a scroller given to it in step.
#include <classes/rivet.h>

#define TEXTEDITOR_Dummy 0x45000
#define GA_TEXTEDITOR_Contents (TEXTEDITOR_Dummy + 0x02)     // the whole text (copied); get: a copy to FreeVec
#define GA_TEXTEDITOR_CursorX (TEXTEDITOR_Dummy + 0x04)
#define GA_TEXTEDITOR_CursorY (TEXTEDITOR_Dummy + 0x05)
#define GA_TEXTEDITOR_ReadOnly (TEXTEDITOR_Dummy + 0x19)
#define GA_TEXTEDITOR_WrapBorder (TEXTEDITOR_Dummy + 0x1B)  // wrap lines at this many characters (0: at the box)
#define GA_TEXTEDITOR_HasChanged (TEXTEDITOR_Dummy + 0x0A)
#define GA_TEXTEDITOR_VertScroller (TEXTEDITOR_Dummy + 0x2A) // a scroller.gadget kept in step
#define GA_TEXTEDITOR_HorizScroller (TEXTEDITOR_Dummy + 0x2B)
#define GA_TEXTEDITOR_WordWrap (TEXTEDITOR_Dummy + 0x2C)     // BOOL (default TRUE)
#define GA_TEXTEDITOR_Prop_Entries (TEXTEDITOR_Dummy + 0x15) // lines in all
#define GA_TEXTEDITOR_Prop_Visible (TEXTEDITOR_Dummy + 0x16) // lines the box shows
#define GA_TEXTEDITOR_Prop_First (TEXTEDITOR_Dummy + 0x20)   // the first line shown; settable
#define GA_TEXTEDITOR_HorizFirst (TEXTEDITOR_Dummy + 0x2D)   // the first column shown without word wrap; settable

// Methods
#define GM_TEXTEDITOR_Command (TEXTEDITOR_Dummy + 0x23)  // "GETLINE" (a copy to FreeVec), "ERASE" ...
#define GM_TEXTEDITOR_ClearText (TEXTEDITOR_Dummy + 0x24)
#define GM_TEXTEDITOR_ExportText (TEXTEDITOR_Dummy + 0x25) // the whole text, a copy to FreeVec
#define GM_TEXTEDITOR_InsertText (TEXTEDITOR_Dummy + 0x26)
#define GM_TEXTEDITOR_MarkText (TEXTEDITOR_Dummy + 0x2C)

struct GP_TEXTEDITOR_Command {
    ULONG MethodID;
    struct GadgetInfo *GInfo;
    const char *command;
};
struct GP_TEXTEDITOR_ClearText {
    ULONG MethodID;
    struct GadgetInfo *GInfo;
};
struct GP_TEXTEDITOR_ExportText {
    ULONG MethodID;
};
struct GP_TEXTEDITOR_InsertText {
    ULONG MethodID;
    struct GadgetInfo *GInfo;
    const char *text;
    LONG pos; // GV_TEXTEDITOR_InsertText_*
};
struct GP_TEXTEDITOR_MarkText {
    ULONG MethodID;
    struct GadgetInfo *GInfo;
    ULONG startX, startY, stopX, stopY;
};
#define GV_TEXTEDITOR_InsertText_Cursor 0
#define GV_TEXTEDITOR_InsertText_Top 1
#define GV_TEXTEDITOR_InsertText_Bottom 2

#define TEXTEDITORCLASS "texteditor.gadget"

#endif
