#ifndef INTUITION_IMAGECLASS_H
#define INTUITION_IMAGECLASS_H
// Image classes: attributes, the system images, methods and their messages.
#include <intuition/intuition.h>

struct DrawInfo;

// imageclass attributes
#define IA_Dummy (TAG_USER + 0x20000)
#define IA_Left (IA_Dummy + 0x01)
#define IA_Top (IA_Dummy + 0x02)
#define IA_Width (IA_Dummy + 0x03)
#define IA_Height (IA_Dummy + 0x04)
#define IA_FGPen (IA_Dummy + 0x05)
#define IA_BGPen (IA_Dummy + 0x06)
#define IA_Data (IA_Dummy + 0x07)
#define IA_LineWidth (IA_Dummy + 0x08)
#define IA_Pens (IA_Dummy + 0x0E)
#define IA_Resolution (IA_Dummy + 0x0F)
#define IA_APattern (IA_Dummy + 0x10)
#define IA_APatSize (IA_Dummy + 0x11)
#define IA_Mode (IA_Dummy + 0x12)
#define IA_Font (IA_Dummy + 0x13)
#define IA_Outline (IA_Dummy + 0x14)
#define IA_Recessed (IA_Dummy + 0x15)
#define IA_DoubleEmboss (IA_Dummy + 0x16)
#define IA_EdgesOnly (IA_Dummy + 0x17)
#define IA_SupportsDisable (IA_Dummy + 0x1A)
#define IA_FrameType (IA_Dummy + 0x1B) // FRAME_*
// sysiclass attributes
#define SYSIA_Size (IA_Dummy + 0x0B)     // SYSISIZE_*
#define SYSIA_Depth (IA_Dummy + 0x0C)
#define SYSIA_Which (IA_Dummy + 0x0D)    // one of the images below
#define SYSIA_DrawInfo (IA_Dummy + 0x18)
#define SYSIA_ReferenceFont (IA_Dummy + 0x19)

// SYSIA_Size
#define SYSISIZE_MEDRES 0
#define SYSISIZE_LOWRES 1
#define SYSISIZE_HIRES 2

// System images (SYSIA_Which)
#define DEPTHIMAGE 0x00
#define ZOOMIMAGE 0x01
#define SIZEIMAGE 0x02
#define CLOSEIMAGE 0x03
#define SDEPTHIMAGE 0x05
#define LEFTIMAGE 0x0A
#define UPIMAGE 0x0B
#define RIGHTIMAGE 0x0C
#define DOWNIMAGE 0x0D
#define CHECKIMAGE 0x0E
#define MXIMAGE 0x0F
#define MENUCHECK 0x10
#define COMMANDKEYIMAGE 0x11
// Title-bar buttons
#define POPUPIMAGE 0x13    // opens the window's pop-up menu
#define SETTINGSIMAGE 0x14 // opens the program's settings
#define SNAPSHOTIMAGE 0x15 // remembers the window's place
#define ICONIFYIMAGE 0x16  // a small window outline inside a larger one
#define JUMPIMAGE 0x26     // three stepped boxes: moves the window to another screen

// frameiclass frame types (IA_FrameType)
#define FRAME_DEFAULT 0
#define FRAME_BUTTON 1
#define FRAME_RIDGE 2
#define FRAME_ICONDROPBOX 3

// Image methods
#define IM_DRAW 0x202
#define IM_HITTEST 0x203
#define IM_ERASE 0x204
#define IM_MOVE 0x205
#define IM_DRAWFRAME 0x206
#define IM_FRAMEBOX 0x207
#define IM_HITFRAME 0x208
#define IM_ERASEFRAME 0x209
#define IM_DOMAINFRAME 0x20A

TAVRO_PACK_BEGIN
// IM_DRAW, IM_DRAWFRAME (with the dimensions) and IM_MOVE
struct impDraw {
    ULONG MethodID;
    struct RastPort *imp_RPort;
    struct {
        WORD X;
        WORD Y;
    } imp_Offset;
    ULONG imp_State;              // IDS_*
    struct DrawInfo *imp_DrInfo;
    struct {
        WORD Width;
        WORD Height;
    } imp_Dimensions;             // IM_DRAWFRAME only
};
// IM_ERASE and IM_ERASEFRAME
struct impErase {
    ULONG MethodID;
    struct RastPort *imp_RPort;
    struct {
        WORD X;
        WORD Y;
    } imp_Offset;
    struct {
        WORD Width;
        WORD Height;
    } imp_Dimensions;
};
// IM_HITTEST and IM_HITFRAME
struct impHitTest {
    ULONG MethodID;
    struct {
        WORD X;
        WORD Y;
    } imp_Point;
    struct {
        WORD Width;
        WORD Height;
    } imp_Dimensions;
};
// IM_FRAMEBOX: the frame needed around a contents box
struct impFrameBox {
    ULONG MethodID;
    struct IBox *imp_ContentsBox;
    struct IBox *imp_FrameBox;    // filled in
    struct DrawInfo *imp_DrInfo;
    ULONG imp_FrameFlags;         // FRAMEF_*
};
TAVRO_PACK_END
TAVRO_LAYOUT(impDraw, 24);
TAVRO_OFFSET(impDraw, imp_Offset, 8);
TAVRO_OFFSET(impDraw, imp_State, 12);
TAVRO_OFFSET(impDraw, imp_DrInfo, 16);
TAVRO_LAYOUT(impErase, 16);
TAVRO_LAYOUT(impHitTest, 12);
TAVRO_LAYOUT(impFrameBox, 20);

#define FRAMEF_SPECIFY 0x0001 // the frame box given is the one wanted

#endif
