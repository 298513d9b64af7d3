#ifndef DATATYPES_TEXTCLASS_H
#define DATATYPES_TEXTCLASS_H
// The text class ("text.datatype", group GID_TEXT): the whole text in a buffer and the
// line list a layout makes of it, drawn record by record.
#include <datatypes/datatypes.h>
#include <exec/lists.h>

#define TEXTDTCLASS "text.datatype"

#define TDTA_Dummy (DTA_Dummy + 300)
#define TDTA_Buffer (TDTA_Dummy + 0)     // STRPTR the text (owned by the object)
#define TDTA_BufferLen (TDTA_Dummy + 1)  // ULONG
#define TDTA_LineList (TDTA_Dummy + 2)   // struct MinList * of struct Line
#define TDTA_WordSelect (TDTA_Dummy + 3)
#define TDTA_WordDelim (TDTA_Dummy + 4)
#define TDTA_WordWrap (TDTA_Dummy + 5)   // BOOL

TAVRO_PACK_BEGIN
// One run of text on one row, with one style and one pen pair.
struct Line {
    struct MinNode ln_Link; // +0
    STRPTR ln_Text;         // +8 into the buffer
    ULONG ln_TextLen;       // +12
    UWORD ln_XOffset;       // +16 pixels from the row's start
    UWORD ln_YOffset;       // +18
    UWORD ln_Width;         // +20
    UWORD ln_Height;        // +22
    UWORD ln_Flags;         // +24 LNF_*
    BYTE ln_FgPen;          // +26
    BYTE ln_BgPen;          // +27
    ULONG ln_Style;         // +28 FSF_* of graphics
    APTR ln_Data;           // +32
};
TAVRO_PACK_END
TAVRO_LAYOUT(Line, 36);
TAVRO_OFFSET(Line, ln_Text, 8);
TAVRO_OFFSET(Line, ln_XOffset, 16);
TAVRO_OFFSET(Line, ln_Flags, 24);
TAVRO_OFFSET(Line, ln_FgPen, 26);
TAVRO_OFFSET(Line, ln_Style, 28);

#define LNF_LF 0x0001 // the record ends its row

#endif
